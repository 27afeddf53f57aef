#pragma once
// The Traffic report counts calls by when they happened: per hour band of
// the day, per calendar day, per weekday and per month, each row with the
// same figures for every call class. The four grids belong to one run; a
// build resets and labels them for the run's dates, works out how the
// selection list applies, and the loaders then add the calls one by one.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/report_criteria.h"
#include "main/reports/engine/report_table.h"
#include "shared/decimal.h"

namespace ovira {

// Call classes 1 to 10 have figures; the views show 1 to 8.
inline constexpr int kTrafficClasses = 10;
// The day grid walks at most 2,000 days from the start and then labels the
// end date; the month grid at most 600 months and then the one after.
inline constexpr std::size_t kTrafficWalkedDays = 2000;
inline constexpr std::size_t kTrafficWalkedMonths = 600;

// The figures of one call class in one row.
struct TrafficCell {
  std::int64_t connected = 0;  // connected calls
  std::int64_t missed = 0;     // every other call
  Decimal cost;                // of the connected calls, two decimals after every call
  std::int64_t seconds = 0;    // talk time of the connected calls

  bool operator==(const TrafficCell&) const = default;
};

struct TrafficRow {
  std::string label;
  std::array<TrafficCell, kTrafficClasses> classes{};

  // Class d, 1 to 10.
  TrafficCell& Class(int d) { return classes.at(static_cast<std::size_t>(d - 1)); }
  const TrafficCell& Class(int d) const { return classes.at(static_cast<std::size_t>(d - 1)); }
};

struct TrafficGrids {
  std::vector<TrafficRow> str_Traffic_Hour_Grid;     // 24 rows, "00:00 - 00:59" to "23:00 - 23:59"
  std::vector<TrafficRow> str_Traffic_Day_Grid;      // the days of the range, "dd/mm/yyyy"
  std::vector<TrafficRow> str_Traffic_Weekday_Grid;  // Sunday to Saturday
  std::vector<TrafficRow> str_Traffic_Month_Grid;    // the months of the range, "MM-YYYY"
  // Where a day (yyyymmdd) and a month (yyyymm) have their rows.
  std::unordered_map<std::int64_t, std::size_t> day_rows;
  std::unordered_map<std::int64_t, std::size_t> month_rows;
  bool days_capped = false;  // the range has days without a row of their own
};

// The calendar walk: the days from the start on, at most 2,000 of them
// before the end date, then the end date itself. A start after the end
// gives the end date alone.
std::vector<std::int64_t> Traffic_Day_Walk(std::int64_t start_date, std::int64_t end_date);
// The month walk over yyyymm: the months from the start month on, at most
// 600 before the last row, which holds the end month when the walk reached
// it and otherwise the 601st month. A start month after the end month gives
// the start month alone.
std::vector<std::int64_t> Traffic_Month_Walk(std::int64_t start_month, std::int64_t end_month);

// The day after a yyyymmdd of the calendar; the weekday of one, 1 Sunday
// to 7 Saturday.
std::int64_t Next_Day_Number(std::int64_t yyyymmdd);
int Weekday_Number(std::int64_t yyyymmdd);

// The weekday row labels, English or Thai.
const std::array<std::string, 7>& Traffic_Weekday_Labels(bool thai);

// All four grids reset and labelled for the range (dates yyyymmdd).
void Reset_Traffic_Grids(TrafficGrids& grids, std::int64_t start_date, std::int64_t end_date, bool thai);

// How the selection list applies to the calls of a build.
struct TrafficSelection {
  // "ALL", "SOME", "DEP", "EXT" or "DES"; empty for a trunk report.
  std::string str_Traffic_Select_Mode;
  // The trunk entries of a trunk report ("< 03 > : Line 3"), in order.
  std::vector<std::string> str_Traffic_Trunk_List;
  // An extension report whose entries 1 to 20 are all filled tests the call's own
  // extension against the keys of the whole list at once.
  bool bTraffic_Select_Packed = false;
  std::set<std::string> packed_keys;  // "< 201 >" of every entry
};

// One Traffic run: a window's, a mail run's or a web request's. It owns its
// criteria, grids, selection and table; nothing is shared with the call
// pipeline or with another run.
struct TrafficRun {
  ReportCriteria criteria;
  TrafficGrids grids;
  TrafficSelection selection;
  ReportTable table;
  // Worked out once per build from the criteria.
  ReportWindow window;
  SpecialFilters special;
  // What the loaders of the build read, summed; the files that failed.
  MonthPlan plan;
  MonthReadOutcome read;
  std::set<std::string> failed_files;
  // Calls left out because their call class is outside 1 to 10.
  std::size_t class_skipped = 0;
  std::string first_class_skipped;  // a description of the first one
};

enum class TrafficBuildStep {
  Read,             // read the month files and show the view
  Empty_Selection,  // nothing chosen: show the label, an empty list, no view
  Nothing_To_Show,  // a grouping this report cannot show: no reading, no view
};

struct TrafficBuildStart {
  TrafficBuildStep step = TrafficBuildStep::Read;
  // The title line's text after the window's "Report :  " word, when the
  // build sets it.
  std::optional<std::string> label_title;
};

// A title as the title line shows it: "[ PABX ]\[" becomes "[".
std::string Traffic_Label_Title(std::string_view title);

// Starts a build: everything of the last build is dropped, the grids are
// labelled for the dates of the criteria, and the selection of the
// criteria's group is worked out (a single trunk becomes the title and
// entry 1). A range with more days than rows is noted and marks the report
// incomplete.
TrafficBuildStart Start_Traffic_Build(TrafficRun& run, bool thai);

// Ends a build: what the loaders could not read, and the calls skipped for
// their class, go into the table and the diagnostic log.
void Finish_Traffic_Build(TrafficRun& run);

}  // namespace ovira
