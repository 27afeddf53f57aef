// ">> Sort Calls" over the Summary list: the tie order, the flat view, the
// department view with its summary section in both languages, the builder's
// double sort of each group, and what a click on the box runs.
#include "main/reports/engine/summary_sorted_views.h"

#include <gtest/gtest.h>

#include "reports/summary_list_rows.h"

#include <string>
#include <vector>

namespace ovira {
namespace {

using test::Csv_Of;
using test::GridCall;
using test::Grid_Of;

SummaryListOptions Sorted_Options(SummaryMeasure m, bool by_department = false, bool sort_calls = true) {
  SummaryListOptions o;
  o.measure = m;
  o.by_department = by_department;
  o.sort_calls = sort_calls;
  return o;
}

// A flat grid of extensions "< 1 >", "< 2 >", ... with the given number of
// connected class-1 calls each.
SummaryGrid Count_Grid(const std::vector<int>& counts) {
  std::vector<std::string> labels;
  std::vector<GridCall> calls;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    labels.push_back("< " + std::to_string(i + 1) + " >");
    for (int n = 0; n < counts[i]; ++n) calls.push_back({i + 1, 1, "1.00", 10});
  }
  return Grid_Of(labels, calls);
}

// The names of the rows the sort moves, top to bottom.
std::vector<std::string> Item_Names(const ReportTable& t) {
  std::vector<std::string> names;
  for (const ReportRow& r : t.rows)
    if (Summary_Sorted_Item_Row(r)) names.push_back(r.Cell(kSummaryNameCell));
  return names;
}

std::vector<std::string> Names(const std::vector<int>& positions) {
  std::vector<std::string> names;
  for (int p : positions) names.push_back("< " + std::to_string(p) + " >");
  return names;
}

ReportTable Built(const SummaryGrid& grid, const SummaryListOptions& o, SummaryListState* state_out = nullptr) {
  SummaryListState state;
  ReportTable table;
  Fill_Sorted_Summary_List(grid, o, state, table);
  if (state_out) *state_out = state;
  return table;
}

ReportTable Unsorted(const SummaryGrid& grid, const SummaryListOptions& o) {
  SummaryListState state;
  ReportTable table;
  Fill_Summary_List(grid, o, state, table);
  return table;
}

// Largest value first; equal values by their positions read as text, the
// larger text first.
TEST(SummarySortedViews, TieOrderOfEqualValues) {
  struct Case {
    const char* name;
    std::vector<int> counts;     // the item at position p has counts[p - 1]
    std::vector<int> positions;  // the positions, top to bottom, after one sort
  };
  const Case cases[] = {
      {"larger first, then ties by position text", {5, 12, 5}, {2, 3, 1}},
      {"three equal", {4, 4, 4}, {3, 2, 1}},
      {"ties at 2 and 10: 2 first", {9, 5, 8, 8, 8, 8, 8, 8, 8, 5}, {1, 9, 8, 7, 6, 5, 4, 3, 2, 10}},
      {"ties at 1 and 10: 10 first", {5, 9, 9, 9, 9, 9, 9, 9, 9, 5}, {9, 8, 7, 6, 5, 4, 3, 2, 10, 1}},
      {"twelve equal", std::vector<int>(12, 3), {9, 8, 7, 6, 5, 4, 3, 2, 12, 11, 10, 1}},
      {"zero after every larger value", {0, 1, 0, 2}, {4, 2, 3, 1}},
      {"one item", {7}, {1}},
  };
  for (const Case& c : cases) {
    ReportTable t = Unsorted(Count_Grid(c.counts), Sorted_Options(SummaryMeasure::Count));
    Sort_Summary_Flat_View(t, Sorted_Options(SummaryMeasure::Count));
    EXPECT_EQ(Item_Names(t), Names(c.positions)) << c.name;
  }

  struct Pair {
    std::size_t a, b;
    bool a_first;
  };
  const Pair pairs[] = {{2, 10, true}, {10, 2, false}, {10, 1, true}, {1, 10, false}, {9, 12, true},
                        {100, 99, false}, {3, 3, false}};
  for (const Pair& p : pairs) EXPECT_EQ(Summary_Tie_Before(p.a, p.b), p.a_first) << p.a << " vs " << p.b;
}

// Each measure orders by the value its total cell shows: Cost by the total
// with VAT (VAT columns shown or not), Time by the duration, Mis Call by
// the missed calls; only the ticked classes count.
TEST(SummarySortedViews, FlatOrderByTheMeasureShown) {
  // Row 1: 100.00 in class 1, 2 missed in class 2, 59:59 in class 1.
  // Row 2: 99.00 in class 3, 1 missed in class 1, 125:07 in class 3.
  // Row 3: 1,234.50 in class 2, 3:00 in class 2.
  // Row 4: nothing.
  const SummaryGrid grid = Grid_Of({"< 1 >", "< 2 >", "< 3 >", "< 4 >"},
                                   {{1, 1, "100.00", 3599},
                                    {1, 2, nullptr},
                                    {1, 2, nullptr},
                                    {2, 3, "99.00", 7507},
                                    {2, 1, nullptr},
                                    {3, 2, "1234.50", 180}});
  struct Case {
    const char* name;
    SummaryMeasure measure;
    SummaryClassTicks ticked;
    bool show_vat;
    const char* vat;
    std::vector<int> positions;
  };
  const SummaryClassTicks only_1 = {true, false, false, false, false, false, false, false};
  const SummaryClassTicks not_2 = {true, false, true, true, true, true, true, true};
  const Case cases[] = {
      {"Cost, VAT shown", SummaryMeasure::Cost, kAllSummaryClasses, true, "7.00", {3, 1, 2, 4}},
      {"Cost, VAT hidden", SummaryMeasure::Cost, kAllSummaryClasses, false, "7.00", {3, 1, 2, 4}},
      {"Cost, class 2 unticked", SummaryMeasure::Cost, not_2, true, "7.00", {1, 2, 4, 3}},
      {"Count", SummaryMeasure::Count, kAllSummaryClasses, false, "", {3, 2, 1, 4}},
      {"Time: 125:07 above 59:59", SummaryMeasure::Time, kAllSummaryClasses, false, "", {2, 1, 3, 4}},
      {"Time, only class 1", SummaryMeasure::Time, only_1, false, "", {1, 4, 3, 2}},
      {"Mis Call", SummaryMeasure::Missed, kAllSummaryClasses, false, "", {1, 2, 4, 3}},
      {"Mis Call, only class 1", SummaryMeasure::Missed, only_1, false, "", {2, 4, 3, 1}},
  };
  for (const Case& c : cases) {
    SummaryListOptions o = Sorted_Options(c.measure);
    o.ticked = c.ticked;
    o.show_vat = c.show_vat;
    o.vat_add_in_report = c.vat;
    EXPECT_EQ(Item_Names(Built(grid, o)), Names(c.positions)) << c.name;
  }
}

// Amounts are compared as numbers: a total past the width of eight digits
// and totals below zero take their place by value.
TEST(SummarySortedViews, CostOrderIsByValueBeyondEightDigitsAndBelowZero) {
  const SummaryGrid grid = Grid_Of({"< 1 >", "< 2 >", "< 3 >", "< 4 >", "< 5 >"}, {{1, 1, "-5.00", 10},
                                                                                   {2, 1, "123456789.00", 10},
                                                                                   {3, 1, "-10.70", 10},
                                                                                   {4, 1, "99999999.99", 10},
                                                                                   {5, 1, "0.01", 10}});
  EXPECT_EQ(Item_Names(Built(grid, Sorted_Options(SummaryMeasure::Cost))), Names({2, 4, 5, 1, 3}));
  // A total with VAT is compared as its cell shows it, to the satang: with
  // a VAT of -50 %, 0.02 and 0.01 both show 0.01 and take the tie order.
  SummaryListOptions half = Sorted_Options(SummaryMeasure::Cost);
  half.vat_add_in_report = "-50";
  const ReportTable t = Built(Grid_Of({"< 1 >", "< 2 >", "< 3 >"}, {{1, 1, "0.02", 1}, {2, 1, "0.01", 1}}), half);
  ASSERT_EQ(t.rows[4].Cell(kSummaryWithVatCell), "0.01");
  ASSERT_EQ(t.rows[5].Cell(kSummaryWithVatCell), "0.01");
  EXPECT_EQ(Item_Names(t), Names({2, 1, 3}));
}

// The whole flat list after a Cost sort: items move with every figure cell
// (grouping kept), the heading, the totals row and the blank rows stay, and
// a row whose name is not bracketed keeps its place.
TEST(SummarySortedViews, FlatCostListSortedInPlace) {
  const SummaryGrid grid = Grid_Of({"< 201 >", "Trunk 5", "< 202 > : Reception", "[ PABX ]\\[ Sales ]"},
                                   {{1, 1, "100.00", 60},
                                    {2, 5, "500.00", 20},
                                    {3, 1, "1234.50", 3605},
                                    {3, 2, "0.05", 5},
                                    {4, 3, "99.00", 59}});
  SummaryListOptions o = Sorted_Options(SummaryMeasure::Cost);
  const ReportTable t = Built(grid, o);
  EXPECT_EQ(Csv_Of(t), R"(B
B
H,,, Item,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Total
B
I,,,< 202 > : Reception,,"1,234.50",0.05,-,-,-,-,-,-,"1,234.55",86.42,"1,320.97"
I,,,Trunk 5,,-,-,-,-,500.00,-,-,-,500.00,,
I,,,< 201 >,,100.00,-,-,-,-,-,-,-,100.00,7.00,107.00
I,,,[ Sales ],,-,-,99.00,-,-,-,-,-,99.00,6.93,105.93
B
T,,,Record Total : 4,,"1,334.50",0.05,99.00,0.00,0.00,0.00,0.00,0.00,"1,433.55",100.35,"1,533.90"
B
B
)");
  // The figures beside each row moved with it.
  EXPECT_EQ(t.rows[4].figures.cost, Decimal::From_Text("1234.55"));
  EXPECT_EQ(t.rows[7].figures.seconds, 59);
}

// Lists the sort leaves alone: an empty list, a list with no item row, a
// list of one department line.
TEST(SummarySortedViews, FlatListsWithoutItemsStayAsTheyAre) {
  const SummaryListOptions o = Sorted_Options(SummaryMeasure::Count);
  ReportTable empty;
  Sort_Summary_Flat_View(empty, o);
  EXPECT_TRUE(empty.rows.empty());

  SummaryListOptions record_only = o;
  record_only.in_record_only = true;
  ReportTable no_items = Unsorted(Count_Grid({0, 0}), record_only);
  const std::string before = Csv_Of(no_items);
  Sort_Summary_Flat_View(no_items, o);
  EXPECT_EQ(Csv_Of(no_items), before);
}

// A department grid: Sales with three extensions, Store without any, Hall
// with two; the groups' totals put Hall before Sales in the summary.
SummaryGrid Sorted_Department_Grid() {
  std::vector<GridCall> calls = {{2, 1, "100.00", 300}, {3, 1, "250.00", 59},  {4, 4, "75.00", 7507},
                                 {3, 2, "10.00", 60},   {7, 6, "1234.50", 3599}};
  for (int n = 0; n < 1500; ++n) calls.push_back({8, 2, nullptr});
  for (int n = 0; n < 3; ++n) calls.push_back({4, 1, "0.00", 1});
  return Grid_Of({"[ PABX ]\\[ Sales ]", "< 201 >", "< 202 >", "< 203 >", "[ PABX ]\\[ Store ]", "[ PABX ]\\[ Hall ]",
                  "< 301 >", "< 302 >"},
                 calls);
}

// The sorted department list: each group in its own block, the summary
// section's group rows by their group totals, every other row in place.
TEST(SummarySortedViews, DepartmentCostListWithSummarySection) {
  SummaryListOptions o = Sorted_Options(SummaryMeasure::Cost, true);
  o.show_vat = true;
  EXPECT_EQ(Csv_Of(Built(Sorted_Department_Grid(), o)), R"(B
B
H,,, Item  :  [ Sales ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
I,,,< 202 >,,250.00,10.00,-,-,-,-,-,-,260.00,18.20,278.20
I,,,< 201 >,,100.00,-,-,-,-,-,-,-,100.00,7.00,107.00
I,,,< 203 >,,-,-,-,75.00,-,-,-,-,75.00,5.25,80.25
B
S,,,Record Total : 3,,350.00,10.00,0.00,75.00,0.00,0.00,0.00,0.00,435.00,30.45,465.45
B
B
B
B
H,,, Item  :  [ Store ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
S,,,Record Total : 0,,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00
B
B
B
B
H,,, Item  :  [ Hall ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
I,,,< 301 >,,-,-,-,-,-,"1,234.50",-,-,"1,234.50",86.42,"1,320.92"
I,,,< 302 >,,-,-,-,-,-,-,-,-,0.00,0.00,0.00
B
S,,,Record Total : 2,,0.00,0.00,0.00,0.00,0.00,"1,234.50",0.00,0.00,"1,234.50",86.42,"1,320.92"
B
B
B
B
H,,,Summary All Department,,,,,,,,,,,,
B
H,,, Department,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
S,,,[ Hall ],,-,-,-,-,-,"1,234.50",-,-,"1,234.50",86.42,"1,320.92"
S,,,[ Sales ],,350.00,10.00,-,75.00,-,-,-,-,435.00,30.45,465.45
S,,,[ Store ],,-,-,-,-,-,-,-,-,0.00,0.00,0.00
B
B
T,,,All Item Total : 3 Dep.,,350.00,10.00,0.00,75.00,0.00,"1,234.50",0.00,0.00,"1,669.50",116.87,"1,786.37"
B
B
)");
}

// The Thai list sorted by missed calls: the same rows move, the texts are
// Thai, and a group total shown grouped ("1,500") is ordered by its value.
TEST(SummarySortedViews, ThaiDepartmentMisCallListWithSummarySection) {
  SummaryListOptions o = Sorted_Options(SummaryMeasure::Missed, true);
  o.language = "Thai";
  o.class_captions = kSummaryThaiCaptions;
  SummaryListState state;
  const ReportTable t = Built(Sorted_Department_Grid(), o, &state);
  EXPECT_EQ(Csv_Of(t), R"(B
B
H,,, รายการ  :  [ Sales ],,โทรภายใน,โทรเข้า,ในจังหวัด,โทรมือถือ,ต่างจังหวัด,ต่างประเทศ,Tie Line,TelNet,รวม   ,VAT 7.00 %,รวมทั้งหมด
B
I,,,< 201 >,,-,-,-,-,-,-,-,-,0,,
I,,,< 202 >,,-,-,-,-,-,-,-,-,0,,
I,,,< 203 >,,-,-,-,-,-,-,-,-,0,,
B
S,,,รวมทั้งหมด : 3,,0,0,0,0,0,0,0,0,0,,
B
B
B
B
H,,, รายการ  :  [ Store ],,โทรภายใน,โทรเข้า,ในจังหวัด,โทรมือถือ,ต่างจังหวัด,ต่างประเทศ,Tie Line,TelNet,รวม   ,VAT 7.00 %,รวมทั้งหมด
B
S,,,รวมทั้งหมด : 0,,0,0,0,0,0,0,0,0,0,0,0
B
B
B
B
H,,, รายการ  :  [ Hall ],,โทรภายใน,โทรเข้า,ในจังหวัด,โทรมือถือ,ต่างจังหวัด,ต่างประเทศ,Tie Line,TelNet,รวม   ,VAT 7.00 %,รวมทั้งหมด
B
I,,,< 302 >,,-,1500,-,-,-,-,-,-,1500,,
I,,,< 301 >,,-,-,-,-,-,-,-,-,0,,
B
S,,,รวมทั้งหมด : 2,,0,"1,500",0,0,0,0,0,0,"1,500",,
B
B
B
B
H,,,สรุปยอดรวมรายการทุกแผนก,,,,,,,,,,,,
B
H,,, รายการแผนก,,โทรภายใน,โทรเข้า,ในจังหวัด,โทรมือถือ,ต่างจังหวัด,ต่างประเทศ,Tie Line,TelNet,รวม   ,VAT 7.00 %,รวมทั้งหมด
B
S,,,[ Hall ],,-,"1,500",-,-,-,-,-,-,"1,500",,
S,,,[ Store ],,-,-,-,-,-,-,-,-,0,0,0
S,,,[ Sales ],,-,-,-,-,-,-,-,-,0,,
B
B
T,,,รายการทั้งหมด : 3 แผนก,,0,"1,500",0,0,0,0,0,0,"1,500",,
B
B
)");
  EXPECT_EQ(state.int_Multi_Dep_Sub_Count, 3u);
  EXPECT_EQ(state.running.dbl_Total_MisCall_All, 1500);
}

// Where the department view starts and where a run ends: only the runs
// from the start row on, each within its own block; a run the list ends in
// without a blank row stays.
TEST(SummarySortedViews, DepartmentViewFromAStartRow) {
  const SummaryListOptions o = Sorted_Options(SummaryMeasure::Count, true);
  const SummaryGrid grid = Grid_Of({"[ PABX ]\\[ A ]", "< 1 >", "< 2 >", "[ PABX ]\\[ B ]", "< 3 >", "< 4 >"},
                                   {{3, 1, "1", 1}, {6, 1, "1", 1}});
  const ReportTable unsorted = Unsorted(grid, o);
  // A's block: rows 1-4 head it, items at 5 and 6; B's start row is 14.
  ASSERT_EQ(unsorted.rows[13].Cell(kSummaryNameCell), "");
  ASSERT_EQ(unsorted.rows[14].Cell(kSummaryNameCell), "< 3 >");
  struct Case {
    const char* name;
    std::size_t start_row;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"from row 1: both groups and the summary", 1, {"< 2 >", "< 1 >", "< 4 >", "< 3 >", "[ B ]", "[ A ]"}},
      {"row 0 counts as row 1", 0, {"< 2 >", "< 1 >", "< 4 >", "< 3 >", "[ B ]", "[ A ]"}},
      {"from B's start row", 14, {"< 1 >", "< 2 >", "< 4 >", "< 3 >", "[ B ]", "[ A ]"}},
      {"from B's second item: the rest of its run", 16, {"< 1 >", "< 2 >", "< 3 >", "< 4 >", "[ B ]", "[ A ]"}},
      {"after the last row", 1000, {"< 1 >", "< 2 >", "< 3 >", "< 4 >", "[ A ]", "[ B ]"}},
  };
  for (const Case& c : cases) {
    ReportTable t = unsorted;
    Sort_Summary_Department_View(t, o, c.start_row);
    EXPECT_EQ(Item_Names(t), c.items) << c.name;
    EXPECT_EQ(t.rows.size(), unsorted.rows.size()) << c.name;
  }

  // A list that ends in item rows: the open run is not written back.
  ReportTable open;
  for (const char* name : {"", "< 1 >", "< 2 >"}) {
    std::vector<std::string> cells(kSummaryListColumns);
    cells[kSummaryNameCell] = name;
    open.Add_Row(RowKind::Item, cells).figures.connected = name[0] == '<' ? name[2] - '0' : 0;
  }
  Sort_Summary_Department_View(open, o, 1);
  EXPECT_EQ(Item_Names(open), (std::vector<std::string>{"< 1 >", "< 2 >"}));
  open.Add_Blank_Row();
  Sort_Summary_Department_View(open, o, 1);
  EXPECT_EQ(Item_Names(open), (std::vector<std::string>{"< 2 >", "< 1 >"}));
}

// Equal totals: the builder sorts each group when it closes it and again
// from the top, so a group's ties end in grid order while the summary
// section, sorted once, has its ties reversed. A click on the box sorts an
// unsorted list once, and each further sort swaps the ties again.
TEST(SummarySortedViews, TiesAfterTheBuilderAndAfterEachClick) {
  const SummaryGrid grid =
      Grid_Of({"[ PABX ]\\[ A ]", "< 1 >", "< 2 >", "< 3 >", "[ PABX ]\\[ B ]", "< 4 >"},
              {{2, 1, "1", 1}, {3, 1, "1", 1}, {4, 1, "1", 1}, {6, 1, "1", 1}, {6, 1, "1", 1}, {6, 1, "1", 1}});
  const std::vector<std::string> grid_order = {"< 1 >", "< 2 >", "< 3 >", "< 4 >", "[ A ]", "[ B ]"};
  const std::vector<std::string> sorted_once = {"< 3 >", "< 2 >", "< 1 >", "< 4 >", "[ B ]", "[ A ]"};
  const std::vector<std::string> sorted_twice = {"< 1 >", "< 2 >", "< 3 >", "< 4 >", "[ A ]", "[ B ]"};
  const SummaryListOptions o = Sorted_Options(SummaryMeasure::Count, true);

  EXPECT_EQ(Item_Names(Built(grid, o)), (std::vector<std::string>{"< 1 >", "< 2 >", "< 3 >", "< 4 >", "[ B ]", "[ A ]"}));

  SummaryListState state;
  ReportTable t = Unsorted(grid, o);
  EXPECT_EQ(Item_Names(t), grid_order);
  Run_Summary_Sort(grid, o, false, "", state, t);
  EXPECT_EQ(Item_Names(t), sorted_once);
  Run_Summary_Sort(grid, o, false, "", state, t);
  EXPECT_EQ(Item_Names(t), sorted_twice);
}

// Unticking the box builds the list again from the grid in grid order, with
// fresh running totals, group table and summary section, in either display.
TEST(SummarySortedViews, UntickingBuildsTheListAgainInGridOrder) {
  for (bool by_department : {false, true}) {
    const SummaryListOptions ticked = Sorted_Options(SummaryMeasure::Cost, by_department, true);
    const SummaryListOptions unticked = Sorted_Options(SummaryMeasure::Cost, by_department, false);
    SummaryListState plain_state;
    ReportTable plain;
    Fill_Summary_List(Sorted_Department_Grid(), unticked, plain_state, plain);

    SummaryListState state;
    ReportTable t = Built(Sorted_Department_Grid(), ticked, &state);
    ASSERT_NE(Csv_Of(t), Csv_Of(plain)) << by_department;
    if (by_department) {  // left over from elsewhere; the flat display keeps no running totals
      state.running.dbl_Total_Cost_All = Decimal::From_Text("999");
      state.groups.Keep("[ Old ]");
    }
    EXPECT_EQ(Run_Summary_Sort(Sorted_Department_Grid(), unticked, false, "", state, t), SummaryListShown::Full);
    EXPECT_EQ(Csv_Of(t), Csv_Of(plain)) << by_department;
    EXPECT_EQ(state.running, plain_state.running) << by_department;
    EXPECT_EQ(state.int_Multi_Dep_Sub_Count, plain_state.int_Multi_Dep_Sub_Count) << by_department;
    EXPECT_EQ(state.groups.Size(), plain_state.groups.Size()) << by_department;
  }
}

// The option buttons name the measure: the first of Cost, Count Calls and
// Time that is selected, else Mis Call.
TEST(SummarySortedViews, ChosenMeasureOfTheOptionButtons) {
  struct Case {
    std::array<bool, 4> buttons;
    SummaryMeasure measure;
  };
  const Case cases[] = {
      {{true, false, false, false}, SummaryMeasure::Cost},   {{false, true, false, false}, SummaryMeasure::Count},
      {{false, false, true, false}, SummaryMeasure::Time},   {{false, false, false, true}, SummaryMeasure::Missed},
      {{false, false, false, false}, SummaryMeasure::Missed}, {{false, true, true, true}, SummaryMeasure::Count},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Summary_Chosen_Measure(c.buttons), c.measure)
        << c.buttons[0] << c.buttons[1] << c.buttons[2] << c.buttons[3];
}

// What a click runs, by display, measure and "Show Dep. only": the view of
// the display and the measure; the department line only for a flat list.
TEST(SummarySortedViews, DispatchChoiceByDisplayMeasureAndDepOnly) {
  using D = SummarySortDisplay;
  using M = SummaryMeasure;
  struct Case {
    bool by_department;
    M measure;
    bool dep_only;
    SummarySortChoice want;
  };
  const Case cases[] = {
      {false, M::Cost, false, {D::Flat, M::Cost, false}},
      {false, M::Count, true, {D::Flat, M::Count, true}},
      {false, M::Time, false, {D::Flat, M::Time, false}},
      {false, M::Missed, true, {D::Flat, M::Missed, true}},
      {true, M::Cost, false, {D::Department, M::Cost, false}},
      {true, M::Count, true, {D::Department, M::Count, false}},
      {true, M::Time, true, {D::Department, M::Time, false}},
      {true, M::Missed, false, {D::Department, M::Missed, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Summary_Sort_Choice(Sorted_Options(c.measure, c.by_department), c.dep_only), c.want)
        << c.by_department << " " << static_cast<int>(c.measure) << " " << c.dep_only;
  }
}

// A click with "Show Dep. only" ticked: a flat list is sorted or rebuilt and
// collapsed again to the department line; the department display is never
// collapsed, only sorted, with the notice that the box does not apply.
TEST(SummarySortedViews, ClickAppliesShowDepOnlyToTheFlatListOnly) {
  const SummaryGrid flat = Count_Grid({1, 3, 2});
  const char* label = "[ PABX ]\\[ Sales ]";
  for (bool ticked : {true, false}) {
    const SummaryListOptions o = Sorted_Options(SummaryMeasure::Count, false, ticked);
    SummaryListState state;
    ReportTable t;
    EXPECT_EQ(Show_Summary_List(flat, o, true, label, state, t), SummaryListShown::DepartmentOnly);
    EXPECT_EQ(Run_Summary_Sort(flat, o, true, label, state, t), SummaryListShown::DepartmentOnly) << ticked;
    EXPECT_EQ(Item_Names(t), (std::vector<std::string>{"[ Sales ]"})) << ticked;
    EXPECT_EQ(t.rows[4].Cell(kSummaryTotalCell), "6") << ticked;
  }

  const SummaryListOptions o = Sorted_Options(SummaryMeasure::Count, true);
  SummaryListState state;
  ReportTable t = Unsorted(Sorted_Department_Grid(), o);
  EXPECT_EQ(Run_Summary_Sort(Sorted_Department_Grid(), o, true, label, state, t), SummaryListShown::DepOnlyRefused);
  EXPECT_EQ(Item_Names(t), (std::vector<std::string>{"< 203 >", "< 202 >", "< 201 >", "< 301 >", "< 302 >",
                                                     "[ Sales ]", "[ Hall ]", "[ Store ]"}));
  EXPECT_EQ(t.notices.size(), 1u);
}

}  // namespace
}  // namespace ovira
