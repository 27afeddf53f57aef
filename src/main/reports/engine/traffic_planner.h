#pragma once
// Which files the Traffic report reads for each month of its range, and
// with which query. Every month can be read raw, one stored call at a time
// through the per-call tests; a department report may instead add whole
// rows of the month's pre-summed DDep and HDep files. Those rows carry no
// site, no dialled number and no call detail, so they serve only:
//  - a department report over all sites with no find filter and none of the
//    limit filters in force;
//  - while the DDep and HDep kinds are built, and every month with stored
//    calls has both files;
//  - for a month the range takes in whole (the first month only when the
//    range starts at its first second, the last only when nothing of it can
//    lie after the range's end);
//  - and only when both files have summed every call their month file holds
//    now; a file that is behind its month, or carries no mark of how far it
//    has summed, leaves that month to be read raw.
// The month file is the truth: a month without one is not read at all, and
// when summary files of it remain the report names the month file missing.
//
// The plan is a pure function of what was found on disk; the executor runs
// it into the run's grids. Nothing ends the reading early: a file that
// cannot be read is named, the other reads go on, and the build ends with
// the report marked incomplete (Finish_Traffic_Build).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/report_criteria.h"
#include "main/reports/engine/report_run.h"
#include "main/reports/engine/traffic_grids.h"
#include "main/reports/engine/traffic_raw_queries.h"
#include "main/store/schemas.h"

namespace ovira {

// What one month of the range has on disk.
struct TrafficMonthFiles {
  std::string month_file;  // "Report-MMYYYY.db"
  bool month = false;      // the month file exists
  bool day_file = false;   // its DDep file exists
  bool hour_file = false;  // its HDep file exists
  // The file has summed every row its month file holds now.
  bool day_current = false;
  bool hour_current = false;
  // The month file is missing while summary files of it remain: its calls
  // are lost, and the report says so.
  bool gone = false;
};

// Everything the plan depends on besides the criteria.
struct TrafficPlanInputs {
  bool find_filter = false;          // the main window's find label is not blank
  SummaryBuildSwitches switches;     // which summary kinds the store keeps
  std::vector<TrafficMonthFiles> months;  // the range's months in order
  // A stored call of the last month lies after the range's end (an exchange
  // clock ahead of this machine): that month's last part is read raw even
  // when month flag 2 holds.
  bool calls_after_end = false;
};

enum class TrafficReadKind {
  Raw,            // one slice of a month file through a raw query
  Day_Summary,    // the month's DDep file
  Hour_Summary,   // the month's HDep file
};

struct TrafficRead {
  TrafficReadKind kind = TrafficReadKind::Raw;
  std::string month_file;  // the month the read belongs to
  // Raw reads only: the query, its key and the slice.
  TrafficRawKey query = TrafficRawKey::All;
  std::string key;
  TrafficSlice slice = TrafficSlice::First_Day;

  bool operator==(const TrafficRead&) const = default;
};

struct TrafficSourcePlan {
  std::vector<TrafficRead> reads;  // in the order they are run
  bool presummed_gate = false;     // the pre-summed files may serve this report
  // Set when the report's title holds no key to read by (an extension or
  // trunk title without "<" and ">"): nothing is read and the report is
  // incomplete.
  std::optional<std::string> key_problem;
};

// The key of an extension report: the title itself when it begins with "[",
// else the text between its first "<" (or its start, when it has none) and
// its first ">", trimmed. None when no ">" follows.
std::optional<std::string> Traffic_Extension_Key(const std::string& title);

// The keys of a trunk report: the title when it begins with "[" (every
// trunk); otherwise the trunk number between "<" and ">" and, when the
// title carries a port name after ":" that differs from the number, that
// name as a second key. None when no ">" follows.
std::optional<std::vector<std::string>> Traffic_Trunk_Keys(const std::string& title);

// The plan of one build: the reads of every month, by report group.
TrafficSourcePlan Plan_Traffic_Sources(const ReportCriteria& criteria, const TrafficPlanInputs& inputs);

// What is on disk for each month of the list. The marks are read only when
// `read_marks` is set (a report that can never use the summaries need not
// open them); a file whose mark cannot be read counts as behind.
std::vector<TrafficMonthFiles> Probe_Traffic_Month_Files(const MonthPlan& months, bool read_marks,
                                                         const MonthReadOptions& options = {});

// Runs the plan's reads into the run's grids. A read that fails is named
// in the run and the next read is run.
void Run_Traffic_Plan(TrafficRun& run, const ReportInputs& inputs, const TrafficSourcePlan& plan,
                      const MonthReadOptions& options = {});

// The whole reading of one build, between Start_Traffic_Build and
// Finish_Traffic_Build: the month list of the range (kept in run.plan), what
// is on disk, the plan, and its reads.
void Do_Traffic_Plan_Sources(TrafficRun& run, const ReportInputs& inputs, const SummaryBuildSwitches& switches,
                             const MonthReadOptions& options = {});

}  // namespace ovira
