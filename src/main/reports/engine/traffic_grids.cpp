/*
 * Prepares a Traffic run before its calls are counted and closes it afterwards.
 * Start_Traffic_Build clears the results of an earlier build, works out the window and filters,
 * lays out the labelled rows, and turns the selection list into the mode, trunk list or packed
 * keys the call tests read. The day and month walks supply both the rows and the maps that find
 * them by date number. Finish_Traffic_Build belongs after the reading, because it reports what was
 * read and what was skipped.
 */
#include "main/reports/engine/traffic_grids.h"

#include <chrono>
#include <cstdio>

#include "main/reports/engine/report_title.h"
#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

// Splits a number such as 20240315 by division: 2024, then 202403 % 100 = 3, then 15. Nothing is
// checked here, so the date must be valid already.
std::chrono::year_month_day Ymd_Of(std::int64_t d) {
  return std::chrono::year{static_cast<int>(d / 10000)} / std::chrono::month{static_cast<unsigned>(d / 100 % 100)} /
         std::chrono::day{static_cast<unsigned>(d % 100)};
}

std::int64_t Number_Of(std::chrono::year_month_day ymd) {
  return static_cast<int>(ymd.year()) * 10000LL + static_cast<unsigned>(ymd.month()) * 100LL +
         static_cast<unsigned>(ymd.day());
}

std::string Day_Label(std::int64_t d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld/%02lld/%04lld", static_cast<long long>(d % 100),
                static_cast<long long>(d / 100 % 100), static_cast<long long>(d / 10000));
  return buf;
}

std::string Month_Label(std::int64_t ym) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld-%04lld", static_cast<long long>(ym % 100), static_cast<long long>(ym / 100));
  return buf;
}

// December rolls into the next year: 202412 gives (2024 + 1) * 100 + 1 = 202501.
std::int64_t Next_Month(std::int64_t ym) { return ym % 100 >= 12 ? (ym / 100 + 1) * 100 + 1 : ym + 1; }

// Entries from `first` on, each trimmed, up to the first empty one.
std::vector<std::string> Entries_From(const SelectionList& list, std::size_t first) {
  std::vector<std::string> out;
  for (std::size_t i = first; i <= list.Last(); ++i) {
    std::string e = Trim_Blanks(list.Entry(i));
    if (e.empty()) break;
    out.push_back(std::move(e));
  }
  return out;
}

bool Begins(std::string_view text, char c) { return !text.empty() && text.front() == c; }

// The trunk list of a trunk report, or the step that ends the build.
TrafficBuildStart Trunk_Selection(TrafficRun& run) {
  TrafficBuildStart start;
  SelectionList& list = run.criteria.str_Report_Select_List;
  std::vector<std::string>& trunks = run.selection.str_Traffic_Trunk_List;
  // The trunks or groups chosen stand from entry 2 on, so an empty second entry means nothing was
  // chosen.
  const std::string entry2 = Trim_Blanks(list.Entry(2));
  if (entry2.empty()) {
    start.step = TrafficBuildStep::Empty_Selection;
    start.label_title = Traffic_Label_Title(run.criteria.str_Report_Title);
    return start;
  }
  if (Begins(entry2, '<') && Trim_Blanks(list.Entry(3)).empty()) {
    // One trunk chosen: it becomes the report's title.
    run.criteria.str_Report_Title = list.Entry(2);
    // Entry 1 is read again below, so this copy must come first: it then starts with "<" and leads
    // to the branch for a single trunk. The run's own criteria are changed, title included.
    list.Set(1, list.Entry(2));
    start.label_title = Traffic_Label_Title(run.criteria.str_Report_Title);
  }
  const std::string entry1 = Trim_Blanks(list.Entry(1));
  // Entry 2 is known to be filled, so the list has at least one item and front() below is valid.
  const std::vector<std::string> items = Entries_From(list, 2);
  if (entry1 == "[ All Trunk ]" || entry1 == "[ Some Trunk ]") {
    bool later_group = false;
    for (std::size_t i = 1; i < items.size(); ++i) later_group = later_group || Begins(items[i], '[');
    // One group standing first, with no other group after it, gives the label its name: "[ A ]",
    // "< 1 >", "< 2 >" is shown as "[ A ]", but a later "[ B ]" leaves the label title unset here.
    if (Begins(items.front(), '[') && !later_group) start.label_title = items.front();
    for (const auto& e : items)
      if (Begins(e, '<')) trunks.push_back(e);
  } else if (Begins(entry1, '[')) {
    // A trunk group: its trunks follow its own entry in the list.
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i] != entry1) continue;
      // Takes the trunks up to the next entry that is not one: for "[ A ]" in "[ A ]", "< 1 >", "<
      // 2 >", "[ B ]", "< 3 >" these are 1 and 2. Only the first place the group appears is used.
      for (std::size_t j = i + 1; j < items.size() && Begins(items[j], '<'); ++j) trunks.push_back(items[j]);
      break;
    }
  } else if (Begins(entry1, '<')) {
    trunks.push_back(entry1);
  } else {
    start.step = TrafficBuildStep::Nothing_To_Show;
  }
  return start;
}

// The department and extension reports of "ALL" or "SOME" with nothing
// chosen build nothing.
bool Nothing_Chosen(const TrafficRun& run) {
  const std::string& mode = run.selection.str_Traffic_Select_Mode;
  return (mode == "ALL" || mode == "SOME") && Trim_Blanks(run.criteria.str_Report_Select_List.Entry(2)).empty();
}

void Pack_Extension_Keys(TrafficRun& run) {
  const std::vector<std::string> entries = Entries_From(run.criteria.str_Report_Select_List, 1);
  // The count includes the label in entry 1, so a label and 19 extensions are enough to pack.
  // Shorter lists are walked entry by entry for each call.
  if (entries.size() < 20) return;
  run.selection.bTraffic_Select_Packed = true;
  for (const auto& e : entries)
    if (Begins(e, '<')) run.selection.packed_keys.insert(CheckExtension(e));
}

}  // namespace

std::int64_t Next_Day_Number(std::int64_t d) {
  // Going through a day count lets the calendar handle month ends and leap years: 20240228 gives
  // 20240229, and 20231231 gives 20240101.
  return Number_Of(std::chrono::year_month_day{std::chrono::sys_days{Ymd_Of(d)} + std::chrono::days{1}});
}

int Weekday_Number(std::int64_t d) {
  // The library counts Sunday as 0, so the result runs from 1 to 7: 20240315, a Friday, gives 6.
  return static_cast<int>(std::chrono::weekday{std::chrono::sys_days{Ymd_Of(d)}}.c_encoding()) + 1;
}

std::vector<std::int64_t> Traffic_Day_Walk(std::int64_t start_date, std::int64_t end_date) {
  std::vector<std::int64_t> days;
  // A walk towards a date not in the calendar would never meet it and would stop only at the cap.
  // A reversed or invalid range therefore leaves just the end date.
  if (start_date <= end_date && Valid_Date_Number(start_date) && Valid_Date_Number(end_date)) {
    for (std::int64_t d = start_date; days.size() < kTrafficWalkedDays && d != end_date; d = Next_Day_Number(d))
      days.push_back(d);
  }
  // The end date is added outside the loop, so it has a row even when the cap cuts the walk short,
  // and the list can hold one day more than the cap.
  days.push_back(end_date);
  return days;
}

std::vector<std::int64_t> Traffic_Month_Walk(std::int64_t start_month, std::int64_t end_month) {
  std::vector<std::int64_t> months;
  std::int64_t m = start_month;
  if (start_month <= end_month) {
    for (; months.size() < kTrafficWalkedMonths && m != end_month; m = Next_Month(m)) months.push_back(m);
  }
  // Adds the month where the walk stopped. That is the end month in a range within the cap, the
  // next month in order when the cap was reached, and the start month when the range is reversed.
  months.push_back(m);
  return months;
}

const std::array<std::string, 7>& Traffic_Weekday_Labels(bool thai) {
  // Sunday stands first to agree with Weekday_Number, whose result less one is the row index.
  static const std::array<std::string, 7> english = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                     "Thursday", "Friday", "Saturday"};
  static const std::array<std::string, 7> thai_labels = {"วันอาทิตย์", "วันจันทร์", "วันอังคาร", "วันพุธ",
                                                         "วันพฤหัสบดี", "วันศุกร์", "วันเสาร์"};
  return thai ? thai_labels : english;
}

void Reset_Traffic_Grids(TrafficGrids& g, std::int64_t start_date, std::int64_t end_date, bool thai) {
  g = TrafficGrids{};
  for (int h = 0; h < 24; ++h) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:00 - %02d:59", h, h);
    g.str_Traffic_Hour_Grid.push_back(TrafficRow{buf, {}});
  }
  const std::vector<std::int64_t> days = Traffic_Day_Walk(start_date, end_date);
  for (std::int64_t d : days) {
    // The size before the push is the index of the row about to be added, so the map entry must be
    // made first.
    g.day_rows.emplace(d, g.str_Traffic_Day_Grid.size());
    g.str_Traffic_Day_Grid.push_back(TrafficRow{Day_Label(d), {}});
  }
  // A list longer than the cap has a gap only if the day after the last walked one is not the end
  // date; a range of exactly one day more than the cap is complete.
  g.days_capped = days.size() > kTrafficWalkedDays && Next_Day_Number(days[kTrafficWalkedDays - 1]) != end_date;
  for (const auto& w : Traffic_Weekday_Labels(thai)) g.str_Traffic_Weekday_Grid.push_back(TrafficRow{w, {}});
  for (std::int64_t m : Traffic_Month_Walk(start_date / 100, end_date / 100)) {
    g.month_rows.emplace(m, g.str_Traffic_Month_Grid.size());
    g.str_Traffic_Month_Grid.push_back(TrafficRow{Month_Label(m), {}});
  }
}

std::string Traffic_Label_Title(std::string_view title) { return Shown_Report_Title(title); }

TrafficBuildStart Start_Traffic_Build(TrafficRun& run, bool thai) {
  run.table = ReportTable{};
  run.selection = TrafficSelection{};
  run.plan = MonthPlan{};
  run.read = MonthReadOutcome{};
  run.failed_files.clear();
  run.class_skipped = 0;
  run.first_class_skipped.clear();
  // The window must be worked out before the grids are reset, since its dates decide their rows.
  run.window = Report_Window_Of(run.criteria);
  run.special = Special_Filters_Of(run.criteria);
  Reset_Traffic_Grids(run.grids, run.window.start_date, run.window.end_date, thai);

  TrafficBuildStart start;
  const std::string& group = run.criteria.str_Report_Group;
  const std::string entry1 = Trim_Blanks(run.criteria.str_Report_Select_List.Entry(1));
  // This refers into the selection cleared above, so the assignments below set the run's own mode.
  std::string& mode = run.selection.str_Traffic_Select_Mode;
  if (group == "DEP" || group == "EXT") {
    // The group's name stays as the mode when a single department or extension is chosen, which
    // then stands in entry 1.
    mode = group;
    if (group == "DEP") {
      if (entry1 == "[ All Department ]") mode = "ALL";
      else if (entry1 == "[ Some Department ]") mode = "SOME";
    } else {
      if (entry1 == "[ All Extension ]") mode = "ALL";
      else if (Begins(entry1, '[')) mode = "SOME";  // the fixed label or a department of extensions
    }
    // This needs the final mode: a single choice has no need of a second entry.
    if (Nothing_Chosen(run)) {
      start.step = TrafficBuildStep::Empty_Selection;
      start.label_title = Traffic_Label_Title(run.criteria.str_Report_Title);
      return start;
    }
    if (group == "EXT" && mode != "EXT") Pack_Extension_Keys(run);
  } else if (group == "TRK") {
    start = Trunk_Selection(run);
    if (start.step != TrafficBuildStep::Read) return start;
  } else if (group == "DES") {
    mode = "DES";
    // Destination_Admits goes by the report title, not by this mode.
    if (entry1 == "[ ALL ]") mode = "ALL";
    else if (entry1 == "[ Some Destination ]") mode = "SOME";
  } else {
    start.step = TrafficBuildStep::Nothing_To_Show;
    return start;
  }

  // Reached only by builds that go on to read, so one that ends early gets no notice. The limit
  // named is one above the cap because the last day has its own row too.
  if (run.grids.days_capped) {
    const std::string notice = "The date range has more than " + std::to_string(kTrafficWalkedDays + 1) +
                               " days; the days after the first " + std::to_string(kTrafficWalkedDays) +
                               " but before the last have no row of their own, so the report is incomplete.";
    // The row at the cap less one is the last day walked; the end date's row follows it.
    run.table.Leave_Out("days after " + run.grids.str_Traffic_Day_Grid[kTrafficWalkedDays - 1].label,
                        "more days than the day grid has rows", notice);
    Diag_Log(DiagEvent::Report, "traffic report from " + run.criteria.str_Report_Start_Date + " to " +
                                    run.criteria.str_Report_End_Date + " has more days than rows; marked incomplete");
  }
  return start;
}

void Finish_Traffic_Build(TrafficRun& run) {
  Note_Read_Outcome(run.table, run.plan, run.read);
  // One line covers the whole build, with the first call as a sample, instead of a line for each
  // call left out.
  if (run.class_skipped > 0)
    Diag_Log(DiagEvent::Report, "traffic report left out " + std::to_string(run.class_skipped) +
                                    " calls whose call class is outside 1 to 10 (first: " + run.first_class_skipped +
                                    ")");
}

}  // namespace ovira
