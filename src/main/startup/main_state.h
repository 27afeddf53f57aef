#pragma once
// Everything the main program holds between events, in one object per
// program run, split by subsystem. Tests create a fresh one; nothing here is
// a global.
#include "main/call/current_call.h"
#include "main/intake/directory_lookup_status.h"
#include "main/intake/directory_tables.h"
#include "main/intake/hand_off_intake.h"
#include "main/intake/save_schedule.h"
#include "main/intake/record_loop.h"
#include "main/parsers/parser_contract.h"
#include "main/parsers/transfer_legs.h"
#include "main/rating/calculation_file.h"
#include "main/store/call_output.h"
#include "main/rating/charge_calculation.h"
#include "main/rating/longdx_matrix.h"
#include "main/rating/rate_code_tables.h"
#include "main/store/call_store.h"
#include "main/startup/property_list.h"
#include "main/store/directory_database.h"
#include "main/startup/display_ring.h"
#include "main/startup/main_timers.h"
#include "main/startup/site_link.h"
#include "main/startup/window_registry.h"
#include "main/startup/work_modes.h"
#include "main/reports/engine/report_criteria.h"
#include "main/store/schemas.h"
#include "shared/announce.h"
#include "shared/main_settings.h"
#include "shared/option_loader_chain.h"
#include "shared/record_helpers.h"

namespace ovira {

// The program state by subsystem. Each part is what one kind of reader
// needs: a report or settings window takes the settings part (MainSettings,
// in shared/ so that every layer may read it), the web server the queue and
// output, the timers the run state. MainState holds them all; a MainState&
// converts to a reference to any one part.

// The directory: its database connection and the tables held in memory.
struct MainDirectory {
  DirectoryDatabase directory_database;
  DirectoryTables directory;
  DirectoryLookupStatus directory_lookup;  // per-call lookups' status text and keys logged as unknown
};

// Rating: the rate-code tables, tariff sets and long-distance bands.
struct MainRating {
  RateCodeTables rate_tables;
  CalculationTable calculation;
  LongDxMatrix longdx;
  ChargeSettings charge;
};

// Intake and parsing: the batch array, the intake timer's and the record
// loop's state, the transfer-leg rings and repeat filter, the record
// counters, and the call being processed with the rate row chosen for it.
struct MainIntake {
  PoolingArray pooling;
  IntakeState intake;
  RecordLoopState record_loop;
  SiteRecentRecordRings recent_rings;  // ASTRA TSE-4 repeat filter, one pair of rings per site
  LegRings leg_rings;
  ParserCounters counters;
  ReloadCarry reload_carry;  // the reload's held ALCATEL 4400-3 first line per site; emptied when a reload begins
  CurrentCall current_call;
  CodeRecord current_code;
};

// Queue and output: the summary-build switches; the queue writer's modes, output record, raw-archive
// sites and call slips; the month being rebuilt into fresh files, if any;
// the store's connection and remembered summary rows from run to run; the
// pending queue with its journal and the store scheduling counters; the live
// list's last 2000 calls.
struct MainQueueOutput {
  SummaryBuildSwitches summary_switches;  // fixed values, set at start-up
  CallOutputState call_output;
  MonthRebuild month_rebuild;
  CallStoreSession store_session;
  PendingQueue pending_queue;
  PendingStoreSchedule pending_schedule;
  DisplayRing display_ring;
};

// Run state: start-up, work modes, timers and shutdown, and the message
// window's state.
struct MainRun {
  MainRunState run;                  // work state, REC/SET, start-up flags, menu and label state
  WindowRegistry windows{run};       // the open report and settings windows, for the idle close
  ReportCriteria report_criteria;    // the report criteria kept between report windows
  FirstRunChoices first_run;         // answers of the first-run window (empty on later starts)
  DayCounterCaptions day_counters;   // today's record and error counts, kept over a restart
  SiteLinkState site_link;           // what the collectors report on the status channel
  MainTimerState main_timers;        // midnight jobs' guards, silent ticks per collector, link lamp
  AnnounceState announce;
  CallingShowFlags calling_show_kept;  // the live list's call-kind switches during a reload
  // The extension property list while it is built or shown, its column
  // widths, and the department-list export's choice ("Text", "Excel", "").
  std::vector<PropertyRow> property_rows;
  PropertyWidths property_widths;
  std::string str_Department_Export_Choice;
};

struct MainState : MainSettings, MainDirectory, MainRating, MainIntake, MainQueueOutput, MainRun {};

}  // namespace ovira
