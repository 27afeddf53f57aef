#pragma once
// Everything the main program holds between events, in one object per
// program run. Tests create a fresh one; nothing here is a global.
#include "main/intake/current_call.h"
#include "main/intake/directory_tables.h"
#include "main/store/directory_database.h"
#include "main/store/schemas.h"
#include "shared/announce.h"
#include "shared/appearance_settings.h"
#include "shared/email_settings.h"
#include "shared/list_column_layout.h"
#include "shared/number_lists.h"
#include "shared/port_code_maps.h"
#include "shared/record_helpers.h"
#include "shared/reload_find_settings.h"
#include "shared/report_view_settings.h"
#include "shared/settings_file.h"
#include "shared/sites.h"
#include "shared/special_rates.h"
#include "shared/system_settings.h"
#include "shared/timer_settings.h"
#include "shared/user_levels.h"

namespace ovira {

struct MainState {
  // Settings groups, loaded at start-up and changed by the settings windows.
  SystemKeysInMemory system_keys;  // language, current zone and format, fonts, paper
  SystemSettings system;
  UserLevelSettings user_levels;
  LogOnState log_on;
  EmailConfig email;
  EmailSendTime email_send_time;
  SiteSettings sites;
  CurrentSite current_site;
  CollectorStatusLink status_link;
  TimerSettings timers;
  CallingShowFlags calling_show;
  ReportShowSettings report_show;
  ReportViewWidths report_views;
  AppearanceSettings appearance;
  ListColumnLayout list_layout;
  ReloadSettings reload;
  FindCriteria find;

  SummaryBuildSwitches summary_switches;

  // The directory: its database connection and the tables held in memory.
  DirectoryDatabase directory_database;
  DirectoryTables directory;

  // Lists read per call.
  PortCodeMaps port_codes;
  NumberLists number_lists;
  SpecialRateLists special_rates;
  SiteRecentRecordRings recent_rings;  // ASTRA TSE-4 repeat filter, one pair of rings per site (M4.7)

  // The message window's state and the call being processed.
  AnnounceState announce;
  CurrentCall current_call;
};

}  // namespace ovira
