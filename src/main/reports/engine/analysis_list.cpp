/*
 * Turns a run's call sums into the ranked rows of the report table. Refresh_Analysis_List drives
 * it: the selection is planned first, because the plan decides whether calls are summed at all,
 * and the run's sections are then written as rows. A section is ranked through indexes, so its
 * sums keep their order, and its total is added up while its rows are written. Rows are appended
 * one after another, so the order of the calls is the layout of the list. Columns, headings and
 * cells are matched by position alone and must change together.
 */
#include "main/reports/engine/analysis_list.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "main/reports/engine/report_title.h"
#include "shared/text.h"

namespace ovira {

namespace {

// Indexed by call class minus one, so class 1 is "Internal" and class 8 "Tel Net". The Thai titles
// below must keep the same order.
const std::array<std::string, kAnalyzeClasses> kEnglishClassTitles = {
    "Internal", "Incoming", "Local", "Mobile", "Long Dx", "Over Sea", "Tie Line", "Tel Net"};
const std::array<std::string, kAnalyzeClasses> kThaiClassTitles = {
    "โทรภายใน", "โทรเข้า", "โทรในจังหวัด", "โทรมือถือ", "โทรต่างจังหวัด", "โทรต่างประเทศ", "Tie Line", "TelNet"};

// Headings of cells 2 to 9.
const std::array<std::string, 8> kEnglishHeadings = {" Item", "", "Destination", "Calls",
                                                     "Connect", "Miscall", "Cost", "Time"};
const std::array<std::string, 8> kThaiHeadings = {" ลำดับ", "", "เบอร์ปลายทาง", "จำนวนครั้ง",
                                                  "โทรติด", "โทรไม่ติด", "รวมเงิน", "รวมเวลา"};

// Brings each measure down to one whole number, cost as its Decimal units, so that a single
// comparison can rank by whichever was chosen. A value outside the enumeration measures 0, which
// leaves such a ranking in its first order.
std::int64_t Measure_Of(const ReportFigures& f, AnalyzeMeasure m) {
  switch (m) {
    case AnalyzeMeasure::Calls: return f.calls;
    case AnalyzeMeasure::Connect: return f.connected;
    case AnalyzeMeasure::Miscall: return f.missed;
    case AnalyzeMeasure::Cost: return f.cost.Units();
    case AnalyzeMeasure::Time: return f.seconds;
  }
  return 0;
}

// "#,##0".
std::string Count_Grouped(std::int64_t n) {
  const std::string digits = Format_Count(n < 0 ? -n : n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits from it to the end make whole groups of three:
    // 1234567 has 6 left at i = 1 and 3 at i = 4, giving 1,234,567. The test on i keeps 123 from
    // starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

std::string Count_Or_Dash(std::int64_t n) { return n == 0 ? "-" : Count_Grouped(n); }

// A row always starts with all ten cells, because the callers write to cells by index, up to
// kAnalyzeTimeCell, without checking the size.
std::vector<std::string> Blank_Cells() { return std::vector<std::string>(kAnalyzeListColumns); }

ReportRow& Add_Blue_Row(ReportTable& t, RowKind kind, std::vector<std::string> cells) {
  ReportRow& r = t.Add_Row(kind, std::move(cells));
  r.fore = kColourBlue;
  return r;
}

void Add_Blue_Blank(ReportTable& t) { Add_Blue_Row(t, RowKind::Blank, Blank_Cells()); }

// Fills trunk_list from the chosen items, where "[" starts a group and "<" a trunk. The branch
// taken depends on the label: all or some trunks, one group, or one trunk. A label of any other
// form leaves the outcome at None.
void Plan_Trunks(const ReportCriteria& c, const std::string& prefix, AnalyzeSelectionPlan& plan) {
  const SelectionList& list = c.str_Report_Select_List;
  std::vector<std::string> items = Chosen_Analyze_Items(list);
  if (items.empty()) {
    plan.outcome = AnalyzeSelectionOutcome::Empty;
    plan.label = prefix + Shown_Report_Title(c.str_Report_Title);
    return;
  }
  // The branches below go by this text, not by the items. With one trunk chosen it is replaced by
  // that trunk's title, so a title starting with "<" reaches the last branch and is the only trunk
  // listed.
  std::string label = Trim_Blanks(list.Entry(1));
  if (items.size() == 1 && items[0].starts_with('<')) {
    // One trunk chosen: it becomes the title and the selection label.
    plan.title = list.Entry(2);
    plan.label = prefix + Shown_Report_Title(plan.title);
    label = Trim_Blanks(plan.title);
  }
  std::vector<std::string>& trunks = plan.selection.trunk_list;
  if (label == "[ All Trunk ]" || label == "[ Some Trunk ]") {
    // True when the first item is a group and no later item is, so the report label can carry
    // entry 2 instead of staying empty. The items are known not to be empty here, which items[0]
    // and begin() + 1 rely on.
    const bool one_group = items[0].starts_with('[') &&
                           std::none_of(items.begin() + 1, items.end(),
                                        [](const std::string& i) { return i.starts_with('['); });
    if (one_group) plan.label = prefix + list.Entry(2);
    for (const auto& i : items)
      if (i.starts_with('<')) trunks.push_back(i);
    plan.outcome = AnalyzeSelectionOutcome::Walk;
  } else if (label.starts_with('[')) {
    // One trunk group: the trunks listed right after it.
    auto at = std::find(items.begin(), items.end(), label);
    // Takes the unbroken run of trunks behind the group: from [A], <1>, <2>, [B], <3> the label
    // [A] gives <1> and <2>. A group not among the items leaves trunk_list empty, and the outcome
    // is still Walk.
    if (at != items.end())
      for (++at; at != items.end() && at->starts_with('<'); ++at) trunks.push_back(*at);
    plan.outcome = AnalyzeSelectionOutcome::Walk;
  } else if (label.starts_with('<')) {
    trunks.push_back(label);
    plan.outcome = AnalyzeSelectionOutcome::Walk;
  }
}

}  // namespace

std::vector<std::size_t> Rank_Analyze_Rows(const std::vector<AnalyzeKeySums>& rows, AnalyzeMeasure m) {
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indexes, not rows. The comparison must stay strict for the sort to be valid, and the
  // stable sort is what keeps equal rows in first-seen order: calls of 3, 7, 3 give the order 1,
  // 0, 2.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return Measure_Of(rows[a].figures, m) > Measure_Of(rows[b].figures, m);
  });
  return order;
}

AnalyzeSelectionPlan Plan_Analyze_Selection(const ReportCriteria& c, bool thai_window) {
  const std::string prefix = thai_window ? "รายงาน :  " : "Report :  ";
  AnalyzeSelectionPlan plan;
  const std::string& group = c.str_Report_Group;
  const std::string label = Trim_Blanks(c.str_Report_Select_List.Entry(1));
  const bool nothing_chosen = Trim_Blanks_View(c.str_Report_Select_List.Entry(2)).empty();
  std::string& mode = plan.selection.mode;
  if (group == "TRK") {
    Plan_Trunks(c, prefix, plan);
    return plan;
  }
  if (group == "DEP") {
    mode = label == "[ All Department ]" ? "ALL" : label == "[ Some Department ]" ? "SOME" : "DEP";
  } else if (group == "EXT") {
    mode = label == "[ All Extension ]" ? "ALL" : label.starts_with('[') ? "SOME" : "EXT";
  } else if (group == "DES") {
    // A destination selection is walked whatever entry 2 holds, so it returns before the test for
    // an empty choice below.
    mode = label == "[ ALL ]" ? "ALL" : label == "[ Some Destination ]" ? "SOME" : "DES";
    plan.outcome = AnalyzeSelectionOutcome::Walk;
    return plan;
  } else {
    return plan;
  }
  // The mode equals the group only when entry 1 itself names one department or extension, and then
  // entry 2 may be blank. With "[ All Department ]" and a blank entry 2 the mode is ALL, so the
  // outcome is Empty.
  if (nothing_chosen && mode != group) {
    plan.outcome = AnalyzeSelectionOutcome::Empty;
    plan.label = prefix + Shown_Report_Title(c.str_Report_Title);
    return plan;
  }
  plan.outcome = AnalyzeSelectionOutcome::Walk;
  return plan;
}

std::vector<ReportColumn> Analyze_List_Columns(const std::array<int, kAnalyzeListColumns>& widths) {
  static const std::array<std::pair<const char*, CellAlign>, kAnalyzeListColumns> kColumns = {{
      {"", CellAlign::Left},
      {"Space", CellAlign::Right},
      {"Number", CellAlign::Right},
      {"Space", CellAlign::Left},
      {"Call_Number", CellAlign::Left},
      {"Call", CellAlign::Center},
      {"CallOk", CellAlign::Center},
      {"MisCall", CellAlign::Center},
      {"Money", CellAlign::Right},
      {"Time", CellAlign::Right},
  }};
  std::vector<ReportColumn> cols;
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    // A hidden column is still added, with width 0, so that cell numbers keep matching column
    // numbers. A width of 14 units becomes 4032 twips.
    const int units = std::max(widths[i], 0);
    cols.push_back({kColumns[i].first, kColumns[i].second, units * kAnalyzeTwipsPerUnit, units > 0});
  }
  return cols;
}

void Add_Analyze_Section(ReportTable& table, const AnalyzeClassSums& sums, const AnalyzeListOptions& o) {
  Add_Blue_Blank(table);
  Add_Blue_Blank(table);
  std::vector<std::string> title = Blank_Cells();
  // A class outside 1 to 8 has no title. Its row is added all the same, blank, so the section
  // keeps its number of rows.
  if (sums.call_class >= 1 && sums.call_class <= kAnalyzeClasses) {
    const auto& titles = o.thai_window ? kThaiClassTitles : kEnglishClassTitles;
    title[kAnalyzeItemCell] = titles[static_cast<std::size_t>(sums.call_class - 1)] + ".";
  }
  Add_Blue_Row(table, RowKind::Heading, std::move(title));
  std::vector<std::string> heading = Blank_Cells();
  // Either flag gives Thai headings, while the class title and the total label follow thai_window
  // alone. The eight texts fill cells 2 to 9, exactly to the end of the row.
  const auto& texts = o.thai_headings || o.thai_window ? kThaiHeadings : kEnglishHeadings;
  std::copy(texts.begin(), texts.end(), heading.begin() + kAnalyzeItemCell);
  Add_Blue_Row(table, RowKind::Heading, std::move(heading));
  Add_Blue_Blank(table);

  ReportFigures total;
  std::int64_t rank = 0;
  // Rows with equal values still get ranks of their own: calls of 7, 3 and 3 are numbered 1, 2 and
  // 3.
  for (std::size_t i : Rank_Analyze_Rows(sums.rows, o.measure)) {
    const AnalyzeKeySums& row = sums.rows[i];
    const ReportFigures& f = row.figures;
    std::vector<std::string> cells = Blank_Cells();
    cells[kAnalyzeItemCell] = Count_Grouped(++rank);
    cells[kAnalyzeDestinationCell] = Trim_Blanks(row.number);
    cells[5] = Count_Grouped(f.calls);
    cells[6] = Count_Or_Dash(f.connected);
    cells[7] = Count_Or_Dash(f.missed);
    cells[8] = Format_Money(f.cost, true);
    cells[kAnalyzeTimeCell] = Format_Duration(f.seconds);
    Add_Blue_Row(table, RowKind::Item, std::move(cells));
    total += f;
  }

  Add_Blue_Blank(table);
  std::vector<std::string> cells = Blank_Cells();
  cells[kAnalyzeDestinationCell] = o.thai_window ? "รวมทั้งหมด" : "Total";
  // Unlike the rows above, the total shows a zero count as 0, not as a dash.
  cells[5] = Count_Grouped(total.calls);
  cells[6] = Count_Grouped(total.connected);
  cells[7] = Count_Grouped(total.missed);
  cells[8] = Format_Money(total.cost, true);
  cells[kAnalyzeTimeCell] = Format_Duration(total.seconds);
  // A total row of its own class: the list has no total over all classes.
  table.Add_Figures_Row(RowKind::Subtotal, std::move(cells), total).fore = kColourBlue;
}

void Fill_Analyze_List(ReportTable& table, const std::vector<AnalyzeClassSums>& sections,
                       const AnalyzeListOptions& o) {
  // Replaces the columns but only appends rows, so rows already in the table, such as load notes,
  // stay above the list.
  table.columns = Analyze_List_Columns(o.widths);
  for (const AnalyzeClassSums& s : sections) Add_Analyze_Section(table, s, o);
  Add_Blue_Blank(table);
  Add_Blue_Blank(table);
}

AnalyzeSelectionPlan Refresh_Analysis_List(AnalysisRun& run, const AnalysisInputs& inputs,
                                           const AnalyzeListOptions& o) {
  AnalyzeSelectionPlan plan = Plan_Analyze_Selection(run.criteria, o.thai_window);
  if (plan.outcome == AnalyzeSelectionOutcome::Walk) {
    Refresh_Analysis(run, plan.selection, inputs);
  } else {
    // Nothing to read: no class is summed or listed.
    run.table = run.load_notes;
    // Sections of an earlier refresh would otherwise be listed again by the fill below, which runs
    // for every outcome and here adds only the columns and the closing blank rows.
    run.sections.clear();
  }
  Fill_Analyze_List(run.table, run.sections, o);
  return plan;
}

}  // namespace ovira
