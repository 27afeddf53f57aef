// "Show Dep. only" over the Summary list: the flat list collapsed to the
// department line and built in full again, refused for the list by
// sub-department; and the Thai list by sub-department of many groups.
#include "main/reports/engine/summary_dep_only.h"

#include <gtest/gtest.h>

#include "reports/summary_list_rows.h"

#include <string>
#include <vector>

namespace ovira {
namespace {

using test::Csv_Of;
using test::GridCall;
using test::Grid_Of;

// One department's report: its extensions, with class 2 left without calls
// so that the totals row holds zeros.
SummaryGrid Sales_Grid() {
  return Grid_Of({"< 201 > : Reception", "< 202 >", "< 203 >"},
                 {{1, 1, "1200.00", 100},
                  {1, 3, "0.50", 20},
                  {1, 4, nullptr},
                  {2, 1, "30.00", 45},
                  {3, 8, "4.25", 65},
                  {3, 8, nullptr}});
}

SummaryListOptions Options(SummaryMeasure m, bool by_department = false) {
  SummaryListOptions o;
  o.measure = m;
  o.by_department = by_department;
  return o;
}

constexpr const char* kSalesLabel = "[ PABX ]\\[ Sales ]";

// Each measure: the heading block, the department line carrying the totals
// (zeros as "-") and the totals row as the full list left it, item count
// included.
TEST(SummaryDepOnly, CollapsesTheFlatListToTheDepartmentLine) {
  struct Case {
    const char* name;
    SummaryMeasure measure;
    const char* language;
    const char* csv;
  };
  const Case cases[] = {
      {"Cost", SummaryMeasure::Cost, "English",
       R"(B
B
H,,, Item,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Total
B
I,,,[ Sales ],,"1,230.00",-,0.50,-,-,-,-,4.25,"1,234.75",86.43,"1,321.18"
B
T,,,Record Total : 3,,"1,230.00",0.00,0.50,0.00,0.00,0.00,0.00,4.25,"1,234.75",86.43,"1,321.18"
B
B
)"},
      {"Count, Thai", SummaryMeasure::Count, "Thai",
       R"(B
B
H,,, รายการ,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,รวม   ,VAT 7.00 %,รวมทั้งหมด
B
I,,,[ Sales ],,2,-,1,-,-,-,-,1,4,,
B
T,,,รวมทั้งหมด : 3,,2,0,1,0,0,0,0,1,4,,
B
B
)"},
      {"Time", SummaryMeasure::Time, "English",
       R"(B
B
H,,, Item,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Total
B
I,,,[ Sales ],,2:25,-,0:20,-,-,-,-,1:05,3:50,,
B
T,,,Record Total : 3,,2:25,0:00,0:20,0:00,0:00,0:00,0:00,1:05,3:50,,
B
B
)"},
      {"Missed", SummaryMeasure::Missed, "English",
       R"(B
B
H,,, Item,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Total
B
I,,,[ Sales ],,-,-,-,1,-,-,-,1,2,,
B
T,,,Record Total : 3,,0,0,0,1,0,0,0,1,2,,
B
B
)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SummaryListOptions o = Options(c.measure);
    o.language = c.language;
    SummaryListState state;
    ReportTable table;
    EXPECT_EQ(Show_Summary_List(Sales_Grid(), o, true, kSalesLabel, state, table), SummaryListShown::DepartmentOnly);
    EXPECT_EQ(Csv_Of(table), c.csv);
    EXPECT_EQ(table.rows[4].figures, table.rows[6].figures);
    EXPECT_EQ(table.grand_total, table.rows[6].figures);
  }
}

// On and off over the same grid: off gives the full list again, row for row
// as a plain build, and the box never touches the grid or the state.
TEST(SummaryDepOnly, OffBuildsTheFullListAgainFromTheSameGrid) {
  const SummaryGrid grid = Sales_Grid();
  const SummaryListOptions o = Options(SummaryMeasure::Cost);
  SummaryListState plain_state;
  ReportTable plain;
  Fill_Summary_List(grid, o, plain_state, plain);
  ASSERT_EQ(plain.rows.size(), 11u);

  SummaryListState state;
  ReportTable table;
  EXPECT_EQ(Show_Summary_List(grid, o, true, kSalesLabel, state, table), SummaryListShown::DepartmentOnly);
  EXPECT_EQ(table.rows.size(), 9u);
  EXPECT_EQ(table.grand_total, plain.grand_total);

  EXPECT_EQ(Show_Summary_List(grid, o, false, kSalesLabel, state, table), SummaryListShown::Full);
  EXPECT_EQ(Csv_Of(table), Csv_Of(plain));
  EXPECT_EQ(table.grand_total, plain.grand_total);
  EXPECT_EQ(state.running, plain_state.running);

  // On again: the same single line as the first time.
  ReportTable again;
  Show_Summary_List(grid, o, true, kSalesLabel, state, again);
  Show_Summary_List(grid, o, true, kSalesLabel, state, table);
  EXPECT_EQ(Csv_Of(table), Csv_Of(again));
}

// A list with no item row stays as it is; a list of one item row loses no
// row but its line takes the label and the totals; rows "In Record only"
// holds back count in neither.
TEST(SummaryDepOnly, ListsWithoutOrWithOneItemRow) {
  SummaryListState state;
  ReportTable table;
  const SummaryGrid empty;
  EXPECT_EQ(Show_Summary_List(empty, Options(SummaryMeasure::Cost), true, kSalesLabel, state, table),
            SummaryListShown::Full);
  EXPECT_EQ(table.rows.size(), 8u);
  EXPECT_EQ(table.rows[5].Cell(kSummaryNameCell), "Record Total : 0");

  SummaryListOptions o = Options(SummaryMeasure::Time);
  o.in_record_only = true;
  const SummaryGrid grid = Grid_Of({"< 201 >", "< 202 >"}, {{2, 5, "3.00", 61}});
  EXPECT_EQ(Show_Summary_List(grid, o, true, "[ PABX ]\\[ Store ]", state, table), SummaryListShown::DepartmentOnly);
  ASSERT_EQ(table.rows.size(), 9u);
  EXPECT_EQ(table.rows[4].Cell(kSummaryNameCell), "[ Store ]");
  EXPECT_EQ(table.rows[4].Cell(Summary_Class_Cell(5)), "1:01");
  EXPECT_EQ(table.rows[4].Cell(Summary_Class_Cell(1)), "-");
  EXPECT_EQ(table.rows[6].Cell(Summary_Class_Cell(1)), "0:00");
  EXPECT_EQ(table.rows[6].Cell(kSummaryNameCell), "Record Total : 1");
}

// The line's name is the selection's label with the exchange step taken off
// every "[ PABX ]\[", letter case counting.
TEST(SummaryDepOnly, DepartmentLineName) {
  const struct {
    const char* label;
    const char* name;
  } cases[] = {
      {"[ PABX ]\\[ Sales ]", "[ Sales ]"},
      {"[ PABX ]\\[ Sales ]\\[ Desk ]", "[ Sales ]\\[ Desk ]"},
      {"[ Sales ]", "[ Sales ]"},
      {"[ pabx ]\\[ Sales ]", "[ pabx ]\\[ Sales ]"},
      {"[ PABX ]\\ Sales", "[ PABX ]\\ Sales"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Summary_Dep_Only_Name(c.label), c.name) << c.label;
}

// The list by sub-department: the box is not offered, asking for it builds
// the full list with a notice, and a department list handed to the
// collapse is left whole.
TEST(SummaryDepOnly, RefusedForTheListBySubDepartment) {
  const SummaryGrid grid = Grid_Of({"[ PABX ]\\[ Sales ]", "< 201 >", "< 202 >", "[ PABX ]\\[ Store ]"},
                                   {{2, 1, "10.00", 30}, {3, 4, "2.00", 40}});
  const SummaryListOptions o = Options(SummaryMeasure::Cost, true);
  EXPECT_FALSE(Summary_Dep_Only_Offered(o));
  EXPECT_TRUE(Summary_Dep_Only_Offered(Options(SummaryMeasure::Cost)));

  SummaryListState plain_state;
  ReportTable plain;
  Fill_Summary_List(grid, o, plain_state, plain);

  SummaryListState state;
  ReportTable table;
  EXPECT_EQ(Show_Summary_List(grid, o, true, kSalesLabel, state, table), SummaryListShown::DepOnlyRefused);
  EXPECT_EQ(Csv_Of(table), Csv_Of(plain));
  EXPECT_EQ(state.running, plain_state.running);
  EXPECT_EQ(state.int_Multi_Dep_Sub_Count, 2u);
  ASSERT_EQ(table.notices.size(), 1u);
  EXPECT_FALSE(table.Incomplete());

  ReportTable whole = plain;
  EXPECT_FALSE(Collapse_Summary_To_Department(whole, kSalesLabel));
  EXPECT_EQ(Csv_Of(whole), Csv_Of(plain));

  // A department list of no group at all is no flat list either.
  ReportTable none;
  Fill_Summary_List(SummaryGrid{}, o, state, none);
  const std::string before = Csv_Of(none);
  EXPECT_FALSE(Collapse_Summary_To_Department(none, kSalesLabel));
  EXPECT_EQ(Csv_Of(none), before);
}


// The Thai texts over a department list of many groups, empty departments
// among them (first, in the middle and last): every group heading, the
// closing block's heading rows and the overall row, with the Thai captions.
TEST(SummaryDepOnly, ThaiDepartmentListOfManyGroupsWithEmptyDepartments) {
  const SummaryGrid grid =
      Grid_Of({"[ PABX ]\\[ Board ]", "[ PABX ]\\[ Sales ]", "< 201 >", "< 202 >", "[ PABX ]\\[ Store ]",
               "[ PABX ]\\[ Hall ]", "< 301 >", "[ PABX ]\\[ Hall ]\\[ Desk ]", "< 401 >", "[ PABX ]\\[ Yard ]"},
              {{3, 1, "5.00", 10}, {3, 2, nullptr}, {4, 3, "1.00", 5}, {7, 5, "2.00", 20}, {9, 1, "1.00", 1}});
  SummaryListOptions o = Options(SummaryMeasure::Count, true);
  o.language = "Thai";
  o.class_captions = kSummaryThaiCaptions;
  o.vat_add_in_report = "10";
  SummaryListState state;
  ReportTable table;
  EXPECT_EQ(Show_Summary_List(grid, o, false, "", state, table), SummaryListShown::Full);
  EXPECT_EQ(Csv_Of(table), R"(B
B
H,,, รายการ  :  [ Board ],,โทรภายใน,โทรเข้า,ในจังหวัด,โทรมือถือ,ต่างจังหวัด,ต่างประเทศ,Tie Line,TelNet,รวม   ,VAT 10 %,รวมทั้งหมด
B
S,,,รวมทั้งหมด : 0,,0,0,0,0,0,0,0,0,0,0,0
B
B
B
B
H,,, รายการ  :  [ Sales ],,โทรภายใน,โทรเข้า,ในจังหวัด,โทรมือถือ,ต่างจังหวัด,ต่างประเทศ,Tie Line,TelNet,รวม   ,VAT 10 %,รวมทั้งหมด
B
I,,,< 201 >,,1,-,-,-,-,-,-,-,1,,
I,,,< 202 >,,-,-,1,-,-,-,-,-,1,,
B
S,,,รวมทั้งหมด : 2,,1,0,1,0,0,0,0,0,2,,
B
B
B
B
H,,, รายการ  :  [ Store ],,โทรภายใน,โทรเข้า,ในจังหวัด,โทรมือถือ,ต่างจังหวัด,ต่างประเทศ,Tie Line,TelNet,รวม   ,VAT 10 %,รวมทั้งหมด
B
S,,,รวมทั้งหมด : 0,,0,0,0,0,0,0,0,0,0,0,0
B
B
B
B
H,,, รายการ  :  [ Hall ],,โทรภายใน,โทรเข้า,ในจังหวัด,โทรมือถือ,ต่างจังหวัด,ต่างประเทศ,Tie Line,TelNet,รวม   ,VAT 10 %,รวมทั้งหมด
B
I,,,< 301 >,,-,-,-,-,1,-,-,-,1,,
B
S,,,รวมทั้งหมด : 1,,0,0,0,0,1,0,0,0,1,,
B
B
B
B
H,,, รายการ  :  [ Hall ]\[ Desk ],,โทรภายใน,โทรเข้า,ในจังหวัด,โทรมือถือ,ต่างจังหวัด,ต่างประเทศ,Tie Line,TelNet,รวม   ,VAT 10 %,รวมทั้งหมด
B
I,,,< 401 >,,1,-,-,-,-,-,-,-,1,,
B
S,,,รวมทั้งหมด : 1,,1,0,0,0,0,0,0,0,1,,
B
B
B
B
H,,, รายการ  :  [ Yard ],,โทรภายใน,โทรเข้า,ในจังหวัด,โทรมือถือ,ต่างจังหวัด,ต่างประเทศ,Tie Line,TelNet,รวม   ,VAT 10 %,รวมทั้งหมด
B
S,,,รวมทั้งหมด : 0,,0,0,0,0,0,0,0,0,0,0,0
B
B
B
B
H,,,สรุปยอดรวมรายการทุกแผนก,,,,,,,,,,,,
B
H,,, รายการแผนก,,โทรภายใน,โทรเข้า,ในจังหวัด,โทรมือถือ,ต่างจังหวัด,ต่างประเทศ,Tie Line,TelNet,รวม   ,VAT 10 %,รวมทั้งหมด
B
S,,,[ Board ],,-,-,-,-,-,-,-,-,0,0,0
S,,,[ Sales ],,1,-,1,-,-,-,-,-,2,,
S,,,[ Store ],,-,-,-,-,-,-,-,-,0,0,0
S,,,[ Hall ],,-,-,-,-,1,-,-,-,1,,
S,,,[ Hall ]\[ Desk ],,1,-,-,-,-,-,-,-,1,,
S,,,[ Yard ],,-,-,-,-,-,-,-,-,0,0,0
B
B
T,,,รายการทั้งหมด : 6 แผนก,,2,0,1,0,1,0,0,0,4,,
B
B
)");
  EXPECT_EQ(state.int_Multi_Dep_Sub_Count, 6u);
}

}  // namespace
}  // namespace ovira
