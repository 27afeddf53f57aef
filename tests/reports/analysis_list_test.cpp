// The Analysis list: the ranking of one class, the selection a run reads
// with, and the rows of each class section as golden tables.
#include "main/reports/engine/analysis_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovira {
namespace {

// The missed figure is derived as calls less connected, so a case states only two of the three
// counts: 4 calls with 2 connected gives 2 missed. The cost comes in as text and is parsed
// straight to a Decimal, so 12.50 never goes through floating point.
AnalyzeKeySums Key(std::string number, std::int64_t calls, std::int64_t connected, const char* cost,
                   std::int64_t seconds) {
  AnalyzeKeySums k;
  k.number = std::move(number);
  k.figures.calls = calls;
  k.figures.connected = connected;
  k.figures.missed = calls - connected;
  k.figures.cost = Decimal::From_Text(cost);
  k.figures.seconds = seconds;
  return k;
}

// Each row as its kind (H heading, I item, B blank, S class total) and its
// ten cells joined by "|"; a blank row with every cell empty is "B".
std::vector<std::string> Rows_Of(const ReportTable& t) {
  std::vector<std::string> out;
  for (const ReportRow& r : t.rows) {
    // Kinds other than the first three fall through to "S". A row kind added later would therefore
    // read as a class total in these tables until it gets a letter here.
    std::string line = r.kind == RowKind::Heading ? "H"
                       : r.kind == RowKind::Item  ? "I"
                       : r.kind == RowKind::Blank ? "B"
                                                  : "S";
    bool empty = true;
    std::string cells;
    // Each cell is preceded by its bar, so text in cell index 2 reads "H|||Local." followed by
    // seven bars for the empty cells after it.
    for (std::size_t c = 0; c < kAnalyzeListColumns; ++c) {
      cells += "|" + r.Cell(c);
      empty = empty && r.Cell(c).empty();
    }
    // A blank row that has text in some cell keeps its bars. Stray text there then shows up as a
    // mismatch instead of being folded into a plain "B".
    out.push_back(r.kind == RowKind::Blank && empty ? line : line + cells);
  }
  return out;
}

// The number doubles as the name of a row in the expected order, so the rows of one case need
// distinct numbers for a swap to be seen.
struct RankCase {
  const char* name;
  AnalyzeMeasure measure;
  std::vector<AnalyzeKeySums> rows;
  std::vector<std::string> expected;  // numbers in rank order
};

class AnalysisRankingTest : public ::testing::TestWithParam<RankCase> {};

TEST_P(AnalysisRankingTest, RanksLargestFirstAndKeepsFirstAppearanceOnTies) {
  const RankCase& c = GetParam();
  std::vector<std::string> got;
  // The ranking gives back positions in c.rows, not rows, so each is turned into its number here.
  // Comparing the whole list also catches a row that was dropped or listed twice.
  for (std::size_t i : Rank_Analyze_Rows(c.rows, c.measure)) got.push_back(c.rows[i].number);
  EXPECT_EQ(got, c.expected);
}

// The Cost case tells amounts from texts: compared as text, 9.99 would lead, but as an amount it
// comes last, after 100.00 and the two rows of 12.50. Those two tie, and a stays before d because
// it was given first. In Miscall all rows have 3 calls, so only the derived missed counts 0, 3 and
// 1 can give the order b, c, a.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalysisRankingTest,
    ::testing::Values(
        RankCase{"Cost", AnalyzeMeasure::Cost,
                 {Key("a", 1, 1, "12.50", 0), Key("b", 1, 1, "9.99", 0), Key("c", 1, 1, "100.00", 0),
                  Key("d", 1, 1, "12.50", 0)},
                 {"c", "a", "d", "b"}},
        // 10:05, 9:59 and 10:50 ranked from their seconds, not their texts.
        RankCase{"Time", AnalyzeMeasure::Time,
                 {Key("a", 1, 1, "0", 605), Key("b", 1, 1, "0", 599), Key("c", 1, 1, "0", 650)},
                 {"c", "a", "b"}},
        RankCase{"EqualCallsKeepOrder", AnalyzeMeasure::Calls,
                 {Key("a", 2, 2, "0", 0), Key("b", 5, 5, "0", 0), Key("c", 2, 0, "0", 0), Key("d", 2, 1, "0", 0)},
                 {"b", "a", "c", "d"}},
        RankCase{"Miscall", AnalyzeMeasure::Miscall,
                 {Key("a", 3, 3, "0", 0), Key("b", 3, 0, "0", 0), Key("c", 3, 2, "0", 0)},
                 {"b", "c", "a"}},
        // More distinct values than a list box could hold are all ranked.
        RankCase{"ManyDistinctValues", AnalyzeMeasure::Calls,
                 [] {
                   std::vector<AnalyzeKeySums> v;
                   // Calls equal the number, so no two rows tie and the only right order is the
                   // input reversed, from 40000 down to 1.
                   for (int i = 1; i <= 40000; ++i) v.push_back(Key(std::to_string(i), i, i, "0", 0));
                   return v;
                 }(),
                 [] {
                   std::vector<std::string> v;
                   for (int i = 40000; i >= 1; --i) v.push_back(std::to_string(i));
                   return v;
                 }()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnalysisListTest, SectionRanksFormatsAndTotals) {
  AnalyzeClassSums sums;
  sums.call_class = 3;
  // The rows are given out of cost order: the second costs nothing and must drop to third, below
  // 12.50. The first number is padded with spaces, which must be gone from its cell.
  sums.rows = {Key(" 021234567 ", 1234, 1234, "1234.5", 65), Key("029999999", 3, 0, "0", 0),
               Key("025550000", 4, 2, "12.50", 600)};
  ReportTable t;
  AnalyzeListOptions o;
  o.measure = AnalyzeMeasure::Cost;
  Fill_Analyze_List(t, {sums}, o);
  // Five rows come before the first item, and a blank and the total follow the last one. A zero
  // count of connected or missed calls reads "-" in an item, but zero cost and time read 0.00 and
  // 0:00. The total adds the figures themselves: 1234.5 + 0 + 12.50 is 1,247.00, and 65 + 0 + 600
  // seconds is 665, shown as 11:05.
  const std::vector<std::string> expected = {
      "B",
      "B",
      "H|||Local.|||||||",
      "H||| Item||Destination|Calls|Connect|Miscall|Cost|Time",
      "B",
      "I|||1||021234567|1,234|1,234|-|1,234.50|1:05",
      "I|||2||025550000|4|2|2|12.50|10:00",
      "I|||3||029999999|3|-|3|0.00|0:00",
      "B",
      "S|||||Total|1,241|1,236|5|1,247.00|11:05",
      "B",
      "B",
  };
  EXPECT_EQ(Rows_Of(t), expected);
  // Row 9 is the class total: five rows of headings and blanks, three items and a blank come
  // before it. Its unformatted figures must be kept beside the cell texts.
  EXPECT_EQ(t.rows[9].figures.calls, 1241);
  EXPECT_EQ(t.rows[9].figures.seconds, 665);
  EXPECT_EQ(t.grand_total, ReportFigures{});  // no total over all classes
  for (const ReportRow& r : t.rows) EXPECT_EQ(r.fore, kColourBlue);
}

// With no keys the section still has its headings and a total, and that total shows plain zeros
// where an item would show "-". The class heading stays English under either Thai switch.
TEST(AnalysisListTest, EmptyClassAndThaiHeadings) {
  AnalyzeClassSums empty;
  empty.call_class = 1;
  ReportTable english;
  Fill_Analyze_List(english, {empty}, AnalyzeListOptions{});
  EXPECT_EQ(Rows_Of(english), (std::vector<std::string>{
                                  "B", "B", "H|||Internal.|||||||",
                                  "H||| Item||Destination|Calls|Connect|Miscall|Cost|Time", "B", "B",
                                  "S|||||Total|0|0|0|0.00|0:00", "B", "B"}));

  AnalyzeListOptions thai_language;
  // This switch alone turns the column headings Thai; the total keeps its English caption.
  thai_language.thai_headings = true;
  ReportTable t1;
  Fill_Analyze_List(t1, {empty}, thai_language);
  EXPECT_EQ(Rows_Of(t1)[2], "H|||Internal.|||||||");
  EXPECT_EQ(Rows_Of(t1)[3], "H||| ลำดับ||เบอร์ปลายทาง|จำนวนครั้ง|โทรติด|โทรไม่ติด|รวมเงิน|รวมเวลา");
  EXPECT_EQ(Rows_Of(t1)[6], "S|||||Total|0|0|0|0.00|0:00");

  AnalyzeListOptions thai_window;
  // The window switch turns the column headings Thai even though thai_headings is off, and it
  // changes the caption of the total as well.
  thai_window.thai_window = true;
  empty.call_class = 8;
  ReportTable t2;
  Fill_Analyze_List(t2, {empty}, thai_window);
  EXPECT_EQ(Rows_Of(t2)[2], "H|||TelNet.|||||||");
  EXPECT_EQ(Rows_Of(t2)[3], "H||| ลำดับ||เบอร์ปลายทาง|จำนวนครั้ง|โทรติด|โทรไม่ติด|รวมเงิน|รวมเวลา");
  EXPECT_EQ(Rows_Of(t2)[6], "S|||||รวมทั้งหมด|0|0|0|0.00|0:00");
}

TEST(AnalysisListTest, RanksPastAThousandReadGrouped) {
  AnalyzeClassSums sums;
  sums.call_class = 4;
  // All figures are equal, so whatever the measure, the rows keep the order they were given in.
  for (int i = 0; i < 1000; ++i) sums.rows.push_back(Key(std::to_string(i), 1, 1, "1", 1));
  ReportTable t;
  Fill_Analyze_List(t, {sums}, AnalyzeListOptions{});
  // Items start at row 5, so the thousandth is row 5 + 999. Its number is 999 because the numbers
  // count from 0 while the ranks count from 1.
  EXPECT_EQ(t.rows[5 + 999].Cell(kAnalyzeItemCell), "1,000");
  EXPECT_EQ(t.rows[5 + 999].Cell(kAnalyzeDestinationCell), "999");
}

TEST(AnalysisListTest, ColumnsTakeTheirWidthsInUnitsOf288Twips) {
  // A width of zero or less hides its column, and -3 gives a width of 0, not -864 twips. Alignment
  // goes by the column's position and not by its width: columns 5 and 8 are 4 and 6 units wide,
  // and differ in alignment.
  const auto cols = Analyze_List_Columns({0, 2, 7, 1, 14, 4, 4, 4, 6, -3});
  ASSERT_EQ(cols.size(), 10u);
  EXPECT_FALSE(cols[0].visible);
  EXPECT_EQ(cols[4].width_twips, 14 * 288);
  EXPECT_EQ(cols[4].align, CellAlign::Left);
  EXPECT_EQ(cols[5].align, CellAlign::Center);
  EXPECT_EQ(cols[8].align, CellAlign::Right);
  EXPECT_FALSE(cols[9].visible);
  EXPECT_EQ(cols[9].width_twips, 0);
}

ReportCriteria List_Criteria(std::string group, std::string title, const std::vector<std::string>& entries) {
  ReportCriteria c;
  c.str_Report_Group = std::move(group);
  c.str_Report_Title = std::move(title);
  // The select list counts from 1. Entry 1 is the label that says how to select, and the entries
  // after it are what was chosen.
  for (std::size_t i = 0; i < entries.size(); ++i) c.str_Report_Select_List.Set(i + 1, entries[i]);
  return c;
}

// A case gives the chosen entries and the whole plan expected from them. An empty mode, label or
// title is also checked, as something the plan must leave unset.
struct SelectionCase {
  const char* name;
  const char* group;
  std::vector<std::string> entries;
  AnalyzeSelectionOutcome outcome;
  std::string mode;
  std::vector<std::string> trunks;
  std::string label;  // the label the build sets, empty when none
  std::string title;  // the rewritten title, empty when none
};

class AnalysisSelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(AnalysisSelectionTest, PlansModeTrunksAndLabel) {
  const SelectionCase& s = GetParam();
  // The title is the same for all cases, so a label reading "Report :  [ Sales ]" was taken from
  // the last part of this title, while one naming a trunk or group came from the entries.
  const ReportCriteria c = List_Criteria(s.group, "[ PABX ]\\[ Sales ]", s.entries);
  const AnalyzeSelectionPlan p = Plan_Analyze_Selection(c, false);
  EXPECT_EQ(p.outcome, s.outcome);
  EXPECT_EQ(p.selection.mode, s.mode);
  EXPECT_EQ(p.selection.trunk_list, s.trunks);
  EXPECT_EQ(p.label, s.label);
  EXPECT_EQ(p.title, s.title);
}

using O = AnalyzeSelectionOutcome;
// An All or Some label with nothing after it gives Empty, and an entry of spaces counts as
// nothing. Trunk entries are trimmed and the group names among them are left out of the trunk
// list. Under the label "[ G ]" only the trunks between "[ G ]" and the next group are taken, so <
// 11 > of F and < 14 > of H stay out. If G is not among the entries the outcome is still Walk,
// with no trunks. A single trunk under Some rewrites both label and title; a single group under
// All changes the label alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalysisSelectionTest,
    ::testing::Values(
        SelectionCase{"DepAll", "DEP", {"[ All Department ]", "[ A ]"}, O::Walk, "ALL", {}, "", ""},
        SelectionCase{"DepSome", "DEP", {"[ Some Department ]", "[ A ]"}, O::Walk, "SOME", {}, "", ""},
        SelectionCase{"DepAllNothingChosen", "DEP", {"[ All Department ]", "  "}, O::Empty, "ALL", {},
                      "Report :  [ Sales ]", ""},
        SelectionCase{"DepOneDepartment", "DEP", {"[ Sales ]"}, O::Walk, "DEP", {}, "", ""},
        SelectionCase{"ExtAll", "EXT", {"[ All Extension ]", "< 101 >"}, O::Walk, "ALL", {}, "", ""},
        SelectionCase{"ExtDepartmentLabel", "EXT", {"[ Sales ]", "< 101 >"}, O::Walk, "SOME", {}, "", ""},
        SelectionCase{"ExtSomeNothingChosen", "EXT", {"[ Some Extension ]"}, O::Empty, "SOME", {},
                      "Report :  [ Sales ]", ""},
        SelectionCase{"ExtOneExtension", "EXT", {"< 101 > Ann"}, O::Walk, "EXT", {}, "", ""},
        SelectionCase{"DesAll", "DES", {"[ ALL ]"}, O::Walk, "ALL", {}, "", ""},
        SelectionCase{"DesSome", "DES", {"[ Some Destination ]", "Local"}, O::Walk, "SOME", {}, "", ""},
        SelectionCase{"DesOther", "DES", {"[ Local ]", "< 1100 >"}, O::Walk, "DES", {}, "", ""},
        SelectionCase{"OtherGroup", "BIL", {"[ ALL ]", "x"}, O::None, "", {}, "", ""},
        SelectionCase{"TrkNothingChosen", "TRK", {"[ All Trunk ]"}, O::Empty, "", {}, "Report :  [ Sales ]", ""},
        SelectionCase{"TrkSingleUnderSome", "TRK", {"[ Some Trunk ]", "< 12 >"}, O::Walk, "", {"< 12 >"},
                      "Report :  < 12 >", "< 12 >"},
        SelectionCase{"TrkSome", "TRK", {"[ Some Trunk ]", " < 12 > ", "[ G ]", "< 13 >"}, O::Walk, "",
                      {"< 12 >", "< 13 >"}, "", ""},
        SelectionCase{"TrkOneGroupUnderAll", "TRK", {"[ All Trunk ]", "[ G ] ", "< 12 >", "< 13 >"}, O::Walk, "",
                      {"< 12 >", "< 13 >"}, "Report :  [ G ] ", ""},
        SelectionCase{"TrkGroupLabel", "TRK", {"[ G ]", "[ F ]", "< 11 >", "[ G ]", "< 12 >", "< 13 >", "[ H ]",
                      "< 14 >"}, O::Walk, "", {"< 12 >", "< 13 >"}, "", ""},
        SelectionCase{"TrkGroupLabelNotChosen", "TRK", {"[ G ]", "[ F ]", "< 11 >"}, O::Walk, "", {}, "", ""},
        SelectionCase{"TrkNeitherGroupNorTrunk", "TRK", {"Trunks", "< 11 >", "< 12 >"}, O::None, "", {}, "",
                      ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnalysisListTest, SingleTrunkRewriteLeavesCriteriaAndThaiLabel) {
  // The title starts as "[ Some Trunk ]" and the plan wants "< 12 >" in its place. That rewrite
  // has to travel in the plan, so the criteria are compared with a copy taken before the call.
  const ReportCriteria c = List_Criteria("TRK", "[ Some Trunk ]", {"[ Some Trunk ]", "< 12 >"});
  const ReportCriteria before = c;
  const AnalyzeSelectionPlan p = Plan_Analyze_Selection(c, true);
  EXPECT_EQ(p.label, "รายงาน :  < 12 >");
  EXPECT_EQ(c.str_Report_Title, before.str_Report_Title);
  EXPECT_EQ(c.str_Report_Select_List, before.str_Report_Select_List);
}

// The two blank rows at the end belong to the list and not to a class section, so they appear even
// with no section at all. The ten columns are set up in this case too.
TEST(AnalysisListTest, EmptySelectionListsOnlyTheTwoClosingRows) {
  ReportTable t;
  Fill_Analyze_List(t, {}, AnalyzeListOptions{});
  EXPECT_EQ(Rows_Of(t), (std::vector<std::string>{"B", "B"}));
  EXPECT_EQ(t.columns.size(), 10u);
}

}  // namespace
}  // namespace ovira
