#pragma once
// Whether a month's pre-summed files may stand in for its calls. The month
// file is the truth; a summary file beside it is derived from it and serves
// a report only while it follows it: its kind is built, the file is there,
// and it has summed every row the month file holds (its mark). A reader
// never brings a summary up to date; a month whose summary does not follow
// it is read from its calls. Shared by the report planners that read
// summary files.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "main/reports/engine/month_reader.h"
#include "main/store/database.h"
#include "main/store/schemas.h"

namespace ovira {

// 1 when both "dd/mm/yyyy" dates lie in the same month, 2 when the end lies
// in the month right after the start's (December to January included), 3
// otherwise. Year and month are read by position.
int Do_Count_Report_Months(std::string_view start_date, std::string_view end_date);

// Summary files know neither the site of a call nor the find filter: they
// may serve a run only when it covers every site (PABX "0") and no find
// filter is on (a blank find label).
bool Summary_Files_Fit_Run(std::string_view report_pabx, std::string_view find_label);

// One summary file of a month.
struct SummaryFileState {
  bool present = false;  // the file is there
  bool serves = false;   // present, its kind built, and it follows its month
  bool operator==(const SummaryFileState&) const = default;
};

// One month file of a report and its summary files.
struct MonthSources {
  std::string month_file;  // "Report-MMYYYY.db"
  bool raw = false;        // the month file is there
  std::array<SummaryFileState, kSummaryKinds.size()> kinds{};  // by SummaryKind

  SummaryFileState& Of(SummaryKind kind) { return kinds[static_cast<std::size_t>(kind)]; }
  const SummaryFileState& Of(SummaryKind kind) const { return kinds[static_cast<std::size_t>(kind)]; }
};

// Looks at `month_file` and its summary files of the given kinds in the
// record folder. With `check_marks` off only presence is looked at and no
// file serves. Otherwise a present file of a built kind serves when its
// month file is there, it holds its [Data] table (an empty file, or one
// without the table, holds no figures) and its mark equals the month file's
// highest [Data] rowid. A mark below it misses calls; a mark above it counts
// calls the month no longer holds. A summary file made before files carried
// a mark has no mark table and is taken as following its month, as the
// store takes it. Summary files whose month file is gone never serve: the
// month file is the truth, and the report says it is missing
// (Month_File_Gone).
// A file that cannot be read for this test does not serve (its month is
// read from the calls, which names the month file if it stays unreadable).
// Every file is opened read-only and closed again.
MonthSources Look_At_Month_Sources(const std::string& month_file, std::span<const SummaryKind> kinds,
                                   const SummaryBuildSwitches& switches, bool check_marks,
                                   int busy_timeout_ms = kDatabaseBusyTimeoutMs);

// True when the month file is missing while a summary file of a kind
// looked at (or of any other kind) still lies beside it.
bool Month_File_Gone(const MonthSources& sources);

// True when the month file holds a call stamped after (end_date, end_time)
// (yyyymmdd, hhmmss), found by one read down the call-time index. An
// exchange whose clock runs ahead of this machine stamps such calls before
// their time comes. False when the file is missing; a file that cannot be
// read counts as holding one, so its month is read call by call.
bool Month_Has_Calls_After(const std::string& month_file, std::int64_t end_date, std::int64_t end_time,
                           int busy_timeout_ms = kDatabaseBusyTimeoutMs);

}  // namespace ovira
