// The Analysis chart's layout over lists built by the list writer: lines
// per page, line places, class ranges and scales, and the pages.
#include "main/reports/chart/analysis_chart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovira {
namespace {

// Connected is set equal to calls, so a key built here has no missed calls. The Miscall case in
// the bar test relies on that to get a largest value of 0.
AnalyzeKeySums Key(std::string number, std::int64_t calls, const char* cost, std::int64_t seconds) {
  AnalyzeKeySums k;
  k.number = std::move(number);
  k.figures.calls = calls;
  k.figures.connected = calls;
  k.figures.cost = Decimal::From_Text(cost);
  k.figures.seconds = seconds;
  return k;
}

// The class number counts from 1, while a class's scale sits at that number less one: class 3 is
// read back as scale[2].
AnalyzeClassSums Class_Of(int cls, std::vector<AnalyzeKeySums> rows) {
  AnalyzeClassSums s;
  s.call_class = cls;
  s.rows = std::move(rows);
  return s;
}

// The measure picks the figure written to the value column, so callers must pass the same one to
// Chart_Rows_Of when they read the list back.
ReportTable List_Of(const std::vector<AnalyzeClassSums>& sections, AnalyzeMeasure m) {
  ReportTable t;
  AnalyzeListOptions o;
  o.measure = m;
  Fill_Analyze_List(t, sections, o);
  return t;
}

// Takes class numbers from 1 to kAnalyzeClasses. A 0 would wrap to a huge index once cast to
// size_t.
std::array<bool, kAnalyzeClasses> Ticked(std::initializer_list<int> classes) {
  std::array<bool, kAnalyzeClasses> t{};
  for (int c : classes) t[static_cast<std::size_t>(c - 1)] = true;
  return t;
}

TEST(AnalysisChartLayout, LinesPerPageFromTheBackgroundHeight) {
  // The first line needs 1000 and each further one 400, with part lines dropped: 15399 gives 1 +
  // 14399 / 400 = 36. From 15800 on the count stays at 38.
  const std::pair<int, int> cases[] = {{0, 0},     {999, 0},    {1000, 1},  {1399, 1},
                                       {1400, 2},  {15399, 36}, {15400, 37}, {15800, 38}, {100000, 38}};
  for (const auto& [height, lines] : cases) EXPECT_EQ(Chart_Lines_Per_Page(height), lines) << height;
}

TEST(AnalysisChartLayout, LinesSitSideBySideFromTheirWidths) {
  const ChartLinePlace p = Place_Chart_Line(2, 1000, 500, ChartLineWidths{});
  EXPECT_EQ(p.top, 500 + 800);
  EXPECT_EQ(p.item_left, 1000 + 3 * 288);
  EXPECT_EQ(p.item_width, 7 * 288);
  EXPECT_EQ(p.destination_left, p.item_left + 7 * 288 + 100);
  EXPECT_EQ(p.destination_width, 14 * 288);
  EXPECT_EQ(p.value_left, p.destination_left + 14 * 288 + 100);
  EXPECT_EQ(p.bar_left, p.value_left + 6 * 288 + 100);
}

TEST(AnalysisChartLayout, FullBarFromOrientationAndDestinationWidth) {
  // A wider destination column takes its room from the bar. Going from 14 to 20 costs 1560 in
  // portrait, 260 a unit, and 1800 in landscape, 300 a unit.
  EXPECT_EQ(Chart_Full_Bar(true, 14), 5040);
  EXPECT_EQ(Chart_Full_Bar(false, 14), 8960);
  EXPECT_EQ(Chart_Full_Bar(true, 20), 3480);
  EXPECT_EQ(Chart_Full_Bar(false, 20), 7160);
}

TEST(AnalysisChartLayout, ValueTextsAsNumbers) {
  // Grouping commas and outer spaces are ignored, and a colon means minutes and seconds, so 10:05
  // is 10 * 60 + 5 = 605. Text without a number counts as 0, which lets heading rows pass through
  // the same conversion.
  const std::pair<const char*, double> cases[] = {{"1,234", 1234},  {"1,234.50", 1234.5}, {"2:00", 120},
                                                  {"1:30", 90},     {"10:05", 605},      {"-", 0},
                                                  {"Calls", 0},     {"", 0},             {" 12 ", 12}};
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(Chart_Value_Of(text), value) << text;
}

// Bars of one class, the largest value filling the full length.
std::vector<int> Bars_Of(const std::vector<AnalyzeKeySums>& keys, AnalyzeMeasure m) {
  const ReportTable list = List_Of({Class_Of(3, keys)}, m);
  const auto rows = Chart_Rows_Of(list, m);
  const std::size_t n = Chart_Row_Count(list.rows.size());
  const ChartScale scale = Scale_Chart(rows, n, Ticked({3}), 5040);
  std::vector<int> bars;
  // Lines without a bar are left out, so a zero value shortens the result instead of adding a 0 to
  // it.
  for (const ChartLine& l : Chart_Page(rows, n, scale, 0, kChartMaxLines))
    if (l.bar) bars.push_back(l.bar_width);
  return bars;
}

TEST(AnalysisChartLayout, BarsScaleByTheClassLargestValue) {
  struct Case {
    const char* name;
    AnalyzeMeasure m;
    std::vector<AnalyzeKeySums> keys;
    std::vector<int> bars;
  };
  // Each length is the value's share of the largest one times 5040: 90 of 120 seconds gives 3780,
  // and 2.50 of 10.00 gives 1260.
  const Case cases[] = {
      {"time from seconds", AnalyzeMeasure::Time, {Key("a", 1, "1", 120), Key("b", 1, "1", 90)}, {5040, 3780}},
      {"cost", AnalyzeMeasure::Cost, {Key("a", 1, "10.00", 1), Key("b", 1, "2.50", 1)}, {5040, 1260}},
      {"grouped counts", AnalyzeMeasure::Calls, {Key("a", 2000, "1", 1), Key("b", 1000, "1", 1)}, {5040, 2520}},
      {"a zero value draws no bar", AnalyzeMeasure::Cost, {Key("a", 1, "4.00", 1), Key("b", 1, "0", 1)}, {5040}},
      {"largest value 0 gives no length", AnalyzeMeasure::Miscall, {Key("a", 1, "1", 1)}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Bars_Of(c.keys, c.m), c.bars) << c.name;
}

TEST(AnalysisChartLayout, AClassWhoseLargestValueIsZeroHasNoLength) {
  // The rows of a class drawn with a scale of 0: every bar 0 long.
  std::vector<ChartRowText> rows = {{"Local.", "", ""}, {"Item", "Destination", "Cost"}, {"1", "a", "0.00"},
                                    {"2", "b", "0.00"}, {"", "Total", "0.00"}};
  // The scale must be taken while rank 1 still reads 0.00, since the value is changed below to
  // show that a scale of 0 keeps even a positive value at length 0.
  const ChartScale scale = Scale_Chart(rows, rows.size(), Ticked({3}), 5040);
  EXPECT_EQ(scale[2].per_unit, 0);
  rows[2].value = "3.00";  // a value the scale never saw
  for (const ChartLine& l : Chart_Page(rows, rows.size(), scale, 0, 10)) EXPECT_EQ(l.bar_width, 0);
}

TEST(AnalysisChartLayout, RangesFollowTheTickedClassesSections) {
  const ReportTable list = List_Of({Class_Of(1, {Key("a", 4, "1", 1), Key("b", 2, "1", 1)}), Class_Of(5, {}),
                                    Class_Of(6, {Key("c", 8, "1", 1)})},
                                   AnalyzeMeasure::Calls);
  const auto rows = Chart_Rows_Of(list, AnalyzeMeasure::Calls);
  const std::size_t n = Chart_Row_Count(list.rows.size());
  // A section is its destination rows plus 7 fixed ones, so 2, 0 and 1 destinations give 9, 7 and
  // 8. The list's closing blank rows are not counted.
  ASSERT_EQ(n, 9u + 7u + 8u);
  const ChartScale scale = Scale_Chart(rows, n, Ticked({1, 5, 6}), 8960);
  // Ranges count rows from 1 and include the last. The first section starts at row 1, later ones
  // at their title, after two blank rows: 9 + 2 + 1 = 12, and 16 + 2 + 1 = 19. Rows 10 and 11 thus
  // belong to no class.
  EXPECT_EQ(scale[0].first, 1);
  EXPECT_EQ(scale[0].last, 9);
  EXPECT_EQ(scale[4].first, 12);  // its title row
  EXPECT_EQ(scale[4].last, 16);
  EXPECT_EQ(scale[5].first, 19);
  EXPECT_EQ(scale[5].last, 24);
  EXPECT_DOUBLE_EQ(scale[0].per_unit, 8960.0 / 4);
  EXPECT_DOUBLE_EQ(scale[4].per_unit, 8960.0);  // no rank 1: the full length per unit
  EXPECT_DOUBLE_EQ(scale[5].per_unit, 8960.0 / 8);
  // A class that is not ticked keeps the range 0 to 0, which matches no row because rows count
  // from 1.
  EXPECT_EQ(scale[1].first, 0);
  EXPECT_EQ(scale[1].last, 0);
}

TEST(AnalysisChartLayout, PagesMoveByRowsAndStopAtTheLastClassTotal) {
  std::vector<AnalyzeKeySums> keys;
  // Calls run from 50 down to 1, so the keys are already in rank order and the key of rank r has
  // 51 - r calls.
  for (int i = 50; i >= 1; --i) keys.push_back(Key("n" + std::to_string(i), i, "1", 1));
  const ReportTable list = List_Of({Class_Of(2, keys)}, AnalyzeMeasure::Calls);
  const auto rows = Chart_Rows_Of(list, AnalyzeMeasure::Calls);
  const std::size_t n = Chart_Row_Count(list.rows.size());
  ASSERT_EQ(n, 57u);
  const int lines = Chart_Lines_Per_Page(8000);  // 18
  const int max = Chart_Scroll_Max(n, lines);
  // The last scroll position is the one that puts the final row on the bottom line, here first row
  // 39 of 57.
  EXPECT_EQ(max, 57 - 18);
  const ChartScale scale = Scale_Chart(rows, n, Ticked({2}), 5040);

  const auto first = Chart_Page(rows, n, scale, 0, lines);
  ASSERT_EQ(first.size(), 18u);
  EXPECT_EQ(first[2].text.item, "Incoming.");
  EXPECT_FALSE(first[2].bar);
  EXPECT_EQ(first[3].text.item, "Item");
  EXPECT_EQ(first[3].text.value, "Calls");
  EXPECT_FALSE(first[3].bar);
  // Two blank rows, the title, the heading and another blank come first, so rank 1 is at index 5.
  EXPECT_EQ(first[5].text.item, "1");
  EXPECT_EQ(first[5].text.destination, "n50");
  EXPECT_EQ(first[5].bar_width, 5040);

  const auto last = Chart_Page(rows, n, scale, max, lines);
  ASSERT_EQ(last.size(), 18u);
  EXPECT_EQ(last.back().text.destination, "Total");
  EXPECT_EQ(last.back().text.value, "1,275");
  EXPECT_FALSE(last.back().bar);
  // Index 15 of a page starting at row 39 is row 54, where rank 50 stands (5 + 49). A blank row
  // and the total follow it.
  EXPECT_EQ(last[15].text.item, "50");
  EXPECT_EQ(last[15].bar_width, 101);  // 1/50 of 5040, rounded

  // Past the last position the page ends at row n.
  EXPECT_EQ(Chart_Page(rows, n, scale, max + 5, lines).size(), 13u);
}

TEST(AnalysisChartLayout, ShortListsAndRowsOutsideEveryClass) {
  const ReportTable empty = List_Of({}, AnalyzeMeasure::Calls);
  EXPECT_EQ(Chart_Row_Count(empty.rows.size()), 0u);
  // With fewer rows than lines the maximum stays at 0 and does not go negative.
  EXPECT_EQ(Chart_Scroll_Max(0, 38), 0);
  const std::vector<ChartRowText> four = {{"", "", ""}, {"", "", ""}, {"1", "a", "3"}, {"", "", ""}};
  // A count of 2 gives no lines at all, not two blank ones, and the ranked row beyond the count is
  // not drawn either.
  EXPECT_TRUE(Chart_Page(four, 2, ChartScale{}, 0, 38).empty());

  // A destination row that no ticked class covers draws no bar.
  const ReportTable list = List_Of({Class_Of(3, {Key("a", 4, "1", 1)})}, AnalyzeMeasure::Calls);
  const auto rows = Chart_Rows_Of(list, AnalyzeMeasure::Calls);
  const std::size_t n = Chart_Row_Count(list.rows.size());
  // A default scale has no range that holds a row, so even rank 1 with its 4 calls stays without a
  // bar.
  for (const ChartLine& l : Chart_Page(rows, n, ChartScale{}, 0, 38)) EXPECT_FALSE(l.bar);
}

}  // namespace
}  // namespace ovira
