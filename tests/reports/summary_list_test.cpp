// The Summary list: item rows, blank rows, the flat totals, the department
// groups with their table and running totals, as golden row tables.
#include "main/reports/engine/summary_list.h"

#include <gtest/gtest.h>

#include "reports/summary_list_rows.h"
#include "support/money.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ovira {
namespace {

using test::Money;

using test::Csv_Of;
using test::GridCall;
using test::Grid_Of;

// A flat grid: a department with calls in classes 1, 3 and 9, an extension
// with small amounts and missed calls, an extension with class-9 calls only
// and an item whose name is not bracketed.
SummaryGrid Flat_Grid() {
  // Grid_Of numbers rows from 1 in label order, so the first number of a call picks its label.
  // Class 1 of Sales gets 3605 + 30 = 3635 seconds, the 60:35 of the Time tables, and its free
  // call adds to Count but not to Cost. Trunk 5 is shown as an item and counted in "Record Total :
  // 4", yet its 2.00 is in no totals cell: 1,244.75 + 0.10 = 1,244.85.
  return Grid_Of({"[ PABX ]\\[ Sales ]", "< 201 > : Reception", "< 202 >", "Trunk 5"},
                 {{1, 1, "1234.50", 3605},
                  {1, 1, "0", 30},
                  {1, 3, "10.25", 59},
                  {1, 9, "50.00", 600},
                  {1, 9, nullptr},
                  {2, 2, nullptr},
                  {2, 2, nullptr},
                  {2, 4, "0.05", 5},
                  {2, 8, "0.05", 65},
                  {3, 9, "7.00", 10},
                  {4, 5, "2.00", 20}});
}

// Fills the list into a state and a table made new for this call, so one build can't leak into the
// next. Tests that need the same state or table filled twice call Fill_Summary_List themselves.
ReportTable List_Build(const SummaryGrid& grid, const SummaryListOptions& o, SummaryListState* state_out = nullptr) {
  SummaryListState state;
  ReportTable table;
  Fill_Summary_List(grid, o, state, table);
  // The copy is made after the fill and replaces whatever the caller's state held.
  if (state_out) *state_out = state;
  return table;
}

// Sets just the measure and the grouping; the other options keep their defaults. The golden tables
// depend on those defaults, such as the 7.00 percent VAT in the headings and the English texts, so
// changing a default changes the expected rows.
SummaryListOptions List_Options(SummaryMeasure m, bool by_department = false) {
  SummaryListOptions o;
  o.measure = m;
  o.by_department = by_department;
  return o;
}

// Departments stand in rows 1, 4 and 5, and the extensions below a department belong to it until
// the next one. Store has no extension, which gives the empty group. Extension 301 gets 1200.00 +
// 34.50 = 1,234.50 and 3540 + 75 = 3615 seconds, shown as 60:15; its missed call is in class 6 and
// so appears under Over Sea.
SummaryGrid Department_Grid() {
  return Grid_Of({"[ PABX ]\\[ Sales ]", "< 201 > : Reception", "< 202 >", "[ PABX ]\\[ Store ]",
                  "[ PABX ]\\[ Accounts ]", "< 301 >"},
                 {{2, 1, "100.00", 125},
                  {2, 3, "0.05", 59},
                  {2, 9, "40.00", 600},
                  {2, 2, nullptr},
                  {3, 9, "3.00", 30},
                  {3, 9, nullptr},
                  {6, 4, "1200.00", 3540},
                  {6, 4, "34.50", 75},
                  {6, 6, nullptr}});
}

// Every measure in both displays, with VAT 7.00 and all classes ticked, and
// with "In Record only", class 3 unticked and VAT 0. Class-9 calls show in
// no cell and no total; a class left unticked still shows its item cells.
TEST(SummaryList, GoldenRowTables) {
  // One full build and the CSV it must give. VAT cells are rounded from exact values: 1,244.85 at
  // 7 percent is 87.1395, written 87.14, and Accounts has 1,234.50 at 7 percent, which is 86.415
  // and written 86.42.
  struct Case {
    const char* name;
    SummaryMeasure measure;
    // Also picks the grid: Department_Grid when true, Flat_Grid when false.
    bool by_department;
    // Switches three settings together: rows without figures are held back, class 3 is unticked
    // and the VAT setting becomes "0".
    bool in_record_only;
    // The raw string opens right at the first row, so its first "B" is row 0 of the table, and the
    // line break before the closing bracket ends the last row.
    const char* csv;
  };
  // Things that are easy to break here: an item or department row writes "-" for a class without
  // figures, while the Record Total and overall rows write a zero. An unticked class 3 still shows
  // 0.05 in the item row of 201, but 0.00 in its Record Total and "-" in the department table.
  // Outside Cost the VAT cells stay empty, except for a group without item rows, such as Store,
  // whose two VAT cells hold zeros.
  const Case cases[] = {
      {"flat Cost, VAT 7.00", SummaryMeasure::Cost, false, false,
       R"(B
B
H,,, Item,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Total
B
I,,,[ Sales ],,"1,234.50",-,10.25,-,-,-,-,-,"1,244.75",87.13,"1,331.88"
I,,,< 201 > : Reception,,-,-,-,0.05,-,-,-,0.05,0.10,0.01,0.11
I,,,< 202 >,,-,-,-,-,-,-,-,-,0.00,0.00,0.00
I,,,Trunk 5,,-,-,-,-,2.00,-,-,-,2.00,,
B
T,,,Record Total : 4,,"1,234.50",0.00,10.25,0.05,0.00,0.00,0.00,0.05,"1,244.85",87.14,"1,331.99"
B
B
)"},
      {"flat Cost, In Record only, class 3 unticked, VAT 0", SummaryMeasure::Cost, false, true,
       R"(B
B
H,,, Item,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Total
B
I,,,[ Sales ],,"1,234.50",-,10.25,-,-,-,-,-,"1,234.50",0.00,"1,234.50"
I,,,< 201 > : Reception,,-,-,-,0.05,-,-,-,0.05,0.10,0.00,0.10
I,,,Trunk 5,,-,-,-,-,2.00,-,-,-,2.00,,
B
T,,,Record Total : 3,,"1,234.50",0.00,0.00,0.05,0.00,0.00,0.00,0.05,"1,234.60",0.00,"1,234.60"
B
B
)"},
      {"flat Count, VAT 7.00", SummaryMeasure::Count, false, false,
       R"(B
B
H,,, Item,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Total
B
I,,,[ Sales ],,2,-,1,-,-,-,-,-,3,,
I,,,< 201 > : Reception,,-,-,-,1,-,-,-,1,2,,
I,,,< 202 >,,-,-,-,-,-,-,-,-,0,,
I,,,Trunk 5,,-,-,-,-,1,-,-,-,1,,
B
T,,,Record Total : 4,,2,0,1,1,0,0,0,1,5,,
B
B
)"},
      {"flat Count, In Record only, class 3 unticked, VAT 0", SummaryMeasure::Count, false, true,
       R"(B
B
H,,, Item,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Total
B
I,,,[ Sales ],,2,-,1,-,-,-,-,-,2,,
I,,,< 201 > : Reception,,-,-,-,1,-,-,-,1,2,,
I,,,Trunk 5,,-,-,-,-,1,-,-,-,1,,
B
T,,,Record Total : 3,,2,0,0,1,0,0,0,1,4,,
B
B
)"},
      {"flat Time, VAT 7.00", SummaryMeasure::Time, false, false,
       R"(B
B
H,,, Item,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Total
B
I,,,[ Sales ],,60:35,-,0:59,-,-,-,-,-,61:34,,
I,,,< 201 > : Reception,,-,-,-,0:05,-,-,-,1:05,1:10,,
I,,,< 202 >,,-,-,-,-,-,-,-,-,0:00,,
I,,,Trunk 5,,-,-,-,-,0:20,-,-,-,0:20,,
B
T,,,Record Total : 4,,60:35,0:00,0:59,0:05,0:00,0:00,0:00,1:05,62:44,,
B
B
)"},
      {"flat Time, In Record only, class 3 unticked, VAT 0", SummaryMeasure::Time, false, true,
       R"(B
B
H,,, Item,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Total
B
I,,,[ Sales ],,60:35,-,0:59,-,-,-,-,-,60:35,,
I,,,< 201 > : Reception,,-,-,-,0:05,-,-,-,1:05,1:10,,
I,,,Trunk 5,,-,-,-,-,0:20,-,-,-,0:20,,
B
T,,,Record Total : 3,,60:35,0:00,0:00,0:05,0:00,0:00,0:00,1:05,61:45,,
B
B
)"},
      {"flat Missed, VAT 7.00", SummaryMeasure::Missed, false, false,
       R"(B
B
H,,, Item,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Total
B
I,,,[ Sales ],,-,-,-,-,-,-,-,-,0,,
I,,,< 201 > : Reception,,-,2,-,-,-,-,-,-,2,,
I,,,< 202 >,,-,-,-,-,-,-,-,-,0,,
I,,,Trunk 5,,-,-,-,-,-,-,-,-,0,,
B
T,,,Record Total : 4,,0,2,0,0,0,0,0,0,2,,
B
B
)"},
      {"flat Missed, In Record only, class 3 unticked, VAT 0", SummaryMeasure::Missed, false, true,
       R"(B
B
H,,, Item,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Total
B
I,,,< 201 > : Reception,,-,2,-,-,-,-,-,-,2,,
B
T,,,Record Total : 1,,0,2,0,0,0,0,0,0,2,,
B
B
)"},
      {"department Cost, VAT 7.00", SummaryMeasure::Cost, true, false,
       R"(B
B
H,,, Item  :  [ Sales ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
I,,,< 201 > : Reception,,100.00,-,0.05,-,-,-,-,-,100.05,7.00,107.05
I,,,< 202 >,,-,-,-,-,-,-,-,-,0.00,0.00,0.00
B
S,,,Record Total : 2,,100.00,0.00,0.05,0.00,0.00,0.00,0.00,0.00,100.05,7.00,107.05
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
H,,, Item  :  [ Accounts ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
I,,,< 301 >,,-,-,-,"1,234.50",-,-,-,-,"1,234.50",86.42,"1,320.92"
B
S,,,Record Total : 1,,0.00,0.00,0.00,"1,234.50",0.00,0.00,0.00,0.00,"1,234.50",86.42,"1,320.92"
B
B
B
B
H,,,Summary All Department,,,,,,,,,,,,
B
H,,, Department,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
S,,,[ Sales ],,100.00,-,0.05,-,-,-,-,-,100.05,7.00,107.05
S,,,[ Store ],,-,-,-,-,-,-,-,-,0.00,0.00,0.00
S,,,[ Accounts ],,-,-,-,"1,234.50",-,-,-,-,"1,234.50",86.42,"1,320.92"
B
B
T,,,All Item Total : 3 Dep.,,100.00,0.00,0.05,"1,234.50",0.00,0.00,0.00,0.00,"1,334.55",93.42,"1,427.97"
B
B
)"},
      {"department Cost, In Record only, class 3 unticked, VAT 0", SummaryMeasure::Cost, true, true,
       R"(B
B
H,,, Item  :  [ Sales ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Included
B
I,,,< 201 > : Reception,,100.00,-,0.05,-,-,-,-,-,100.00,0.00,100.00
B
S,,,Record Total : 1,,100.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,100.00,0.00,100.00
B
B
B
B
H,,, Item  :  [ Store ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Included
B
S,,,Record Total : 0,,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00
B
B
B
B
H,,, Item  :  [ Accounts ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Included
B
I,,,< 301 >,,-,-,-,"1,234.50",-,-,-,-,"1,234.50",0.00,"1,234.50"
B
S,,,Record Total : 1,,0.00,0.00,0.00,"1,234.50",0.00,0.00,0.00,0.00,"1,234.50",0.00,"1,234.50"
B
B
B
B
H,,,Summary All Department,,,,,,,,,,,,
B
H,,, Department,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Included
B
S,,,[ Sales ],,100.00,-,-,-,-,-,-,-,100.00,0.00,100.00
S,,,[ Store ],,-,-,-,-,-,-,-,-,0.00,0.00,0.00
S,,,[ Accounts ],,-,-,-,"1,234.50",-,-,-,-,"1,234.50",0.00,"1,234.50"
B
B
T,,,All Item Total : 3 Dep.,,100.00,0.00,0.00,"1,234.50",0.00,0.00,0.00,0.00,"1,334.50",0.00,"1,334.50"
B
B
)"},
      {"department Count, VAT 7.00", SummaryMeasure::Count, true, false,
       R"(B
B
H,,, Item  :  [ Sales ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
I,,,< 201 > : Reception,,1,-,1,-,-,-,-,-,2,,
I,,,< 202 >,,-,-,-,-,-,-,-,-,0,,
B
S,,,Record Total : 2,,1,0,1,0,0,0,0,0,2,,
B
B
B
B
H,,, Item  :  [ Store ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
S,,,Record Total : 0,,0,0,0,0,0,0,0,0,0,0,0
B
B
B
B
H,,, Item  :  [ Accounts ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
I,,,< 301 >,,-,-,-,2,-,-,-,-,2,,
B
S,,,Record Total : 1,,0,0,0,2,0,0,0,0,2,,
B
B
B
B
H,,,Summary All Department,,,,,,,,,,,,
B
H,,, Department,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
S,,,[ Sales ],,1,-,1,-,-,-,-,-,2,,
S,,,[ Store ],,-,-,-,-,-,-,-,-,0,0,0
S,,,[ Accounts ],,-,-,-,2,-,-,-,-,2,,
B
B
T,,,All Item Total : 3 Dep.,,1,0,1,2,0,0,0,0,4,,
B
B
)"},
      {"department Count, In Record only, class 3 unticked, VAT 0", SummaryMeasure::Count, true, true,
       R"(B
B
H,,, Item  :  [ Sales ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Included
B
I,,,< 201 > : Reception,,1,-,1,-,-,-,-,-,1,,
B
S,,,Record Total : 1,,1,0,0,0,0,0,0,0,1,,
B
B
B
B
H,,, Item  :  [ Store ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Included
B
S,,,Record Total : 0,,0,0,0,0,0,0,0,0,0,0,0
B
B
B
B
H,,, Item  :  [ Accounts ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Included
B
I,,,< 301 >,,-,-,-,2,-,-,-,-,2,,
B
S,,,Record Total : 1,,0,0,0,2,0,0,0,0,2,,
B
B
B
B
H,,,Summary All Department,,,,,,,,,,,,
B
H,,, Department,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Included
B
S,,,[ Sales ],,1,-,-,-,-,-,-,-,1,,
S,,,[ Store ],,-,-,-,-,-,-,-,-,0,0,0
S,,,[ Accounts ],,-,-,-,2,-,-,-,-,2,,
B
B
T,,,All Item Total : 3 Dep.,,1,0,0,2,0,0,0,0,3,,
B
B
)"},
      {"department Time, VAT 7.00", SummaryMeasure::Time, true, false,
       R"(B
B
H,,, Item  :  [ Sales ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
I,,,< 201 > : Reception,,2:05,-,0:59,-,-,-,-,-,3:04,,
I,,,< 202 >,,-,-,-,-,-,-,-,-,0:00,,
B
S,,,Record Total : 2,,2:05,0:00,0:59,0:00,0:00,0:00,0:00,0:00,3:04,,
B
B
B
B
H,,, Item  :  [ Store ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
S,,,Record Total : 0,,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00
B
B
B
B
H,,, Item  :  [ Accounts ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
I,,,< 301 >,,-,-,-,60:15,-,-,-,-,60:15,,
B
S,,,Record Total : 1,,0:00,0:00,0:00,60:15,0:00,0:00,0:00,0:00,60:15,,
B
B
B
B
H,,,Summary All Department,,,,,,,,,,,,
B
H,,, Department,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
S,,,[ Sales ],,2:05,-,0:59,-,-,-,-,-,3:04,,
S,,,[ Store ],,-,-,-,-,-,-,-,-,0:00,0:00,0:00
S,,,[ Accounts ],,-,-,-,60:15,-,-,-,-,60:15,,
B
B
T,,,All Item Total : 3 Dep.,,2:05,0:00,0:59,60:15,0:00,0:00,0:00,0:00,63:19,,
B
B
)"},
      {"department Time, In Record only, class 3 unticked, VAT 0", SummaryMeasure::Time, true, true,
       R"(B
B
H,,, Item  :  [ Sales ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Included
B
I,,,< 201 > : Reception,,2:05,-,0:59,-,-,-,-,-,2:05,,
B
S,,,Record Total : 1,,2:05,0:00,0:00,0:00,0:00,0:00,0:00,0:00,2:05,,
B
B
B
B
H,,, Item  :  [ Store ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Included
B
S,,,Record Total : 0,,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00
B
B
B
B
H,,, Item  :  [ Accounts ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Included
B
I,,,< 301 >,,-,-,-,60:15,-,-,-,-,60:15,,
B
S,,,Record Total : 1,,0:00,0:00,0:00,60:15,0:00,0:00,0:00,0:00,60:15,,
B
B
B
B
H,,,Summary All Department,,,,,,,,,,,,
B
H,,, Department,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Included
B
S,,,[ Sales ],,2:05,-,-,-,-,-,-,-,2:05,,
S,,,[ Store ],,-,-,-,-,-,-,-,-,0:00,0:00,0:00
S,,,[ Accounts ],,-,-,-,60:15,-,-,-,-,60:15,,
B
B
T,,,All Item Total : 3 Dep.,,2:05,0:00,0:00,60:15,0:00,0:00,0:00,0:00,62:20,,
B
B
)"},
      {"department Missed, VAT 7.00", SummaryMeasure::Missed, true, false,
       R"(B
B
H,,, Item  :  [ Sales ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
I,,,< 201 > : Reception,,-,1,-,-,-,-,-,-,1,,
I,,,< 202 >,,-,-,-,-,-,-,-,-,0,,
B
S,,,Record Total : 2,,0,1,0,0,0,0,0,0,1,,
B
B
B
B
H,,, Item  :  [ Store ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
S,,,Record Total : 0,,0,0,0,0,0,0,0,0,0,0,0
B
B
B
B
H,,, Item  :  [ Accounts ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
I,,,< 301 >,,-,-,-,-,-,1,-,-,1,,
B
S,,,Record Total : 1,,0,0,0,0,0,1,0,0,1,,
B
B
B
B
H,,,Summary All Department,,,,,,,,,,,,
B
H,,, Department,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
S,,,[ Sales ],,-,1,-,-,-,-,-,-,1,,
S,,,[ Store ],,-,-,-,-,-,-,-,-,0,0,0
S,,,[ Accounts ],,-,-,-,-,-,1,-,-,1,,
B
B
T,,,All Item Total : 3 Dep.,,0,1,0,0,0,1,0,0,2,,
B
B
)"},
      {"department Missed, In Record only, class 3 unticked, VAT 0", SummaryMeasure::Missed, true, true,
       R"(B
B
H,,, Item  :  [ Sales ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Included
B
I,,,< 201 > : Reception,,-,1,-,-,-,-,-,-,1,,
B
S,,,Record Total : 1,,0,1,0,0,0,0,0,0,1,,
B
B
B
B
H,,, Item  :  [ Store ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Included
B
S,,,Record Total : 0,,0,0,0,0,0,0,0,0,0,0,0
B
B
B
B
H,,, Item  :  [ Accounts ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Included
B
I,,,< 301 >,,-,-,-,-,-,1,-,-,1,,
B
S,,,Record Total : 1,,0,0,0,0,0,1,0,0,1,,
B
B
B
B
H,,,Summary All Department,,,,,,,,,,,,
B
H,,, Department,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 0 %,VAT Included
B
S,,,[ Sales ],,-,1,-,-,-,-,-,-,1,,
S,,,[ Store ],,-,-,-,-,-,-,-,-,0,0,0
S,,,[ Accounts ],,-,-,-,-,-,1,-,-,1,,
B
B
T,,,All Item Total : 3 Dep.,,0,1,0,0,0,1,0,0,2,,
B
B
)"},
  };
  for (const Case& c : cases) {
    // Options are built anew for each case, so the unticked class and the zero VAT of one case
    // don't reach the next.
    SummaryListOptions o = List_Options(c.measure, c.by_department);
    o.in_record_only = c.in_record_only;
    if (c.in_record_only) {
      // The ticked array counts from 0, so index 2 is class 3.
      o.ticked[2] = false;
      // The heading repeats the setting as text, hence "VAT 0 %" and not "VAT 0.00 %".
      o.vat_add_in_report = "0";
    }
    // Compares the whole table as one string, so row order, row kinds and blank rows count as much
    // as the figures. EXPECT lets the remaining cases run after a mismatch, and the case name
    // tells which one failed.
    EXPECT_EQ(Csv_Of(List_Build(c.by_department ? Department_Grid() : Flat_Grid(), o)), c.csv) << c.name;
  }
}

// The figures beside the totals rows count the ticked classes 1 to 8 of
// the rows the totals sum; class-9 calls are in none.
TEST(SummaryList, TotalsFiguresLeaveClassNineOut) {
  const ReportTable flat = List_Build(Flat_Grid(), List_Options(SummaryMeasure::Cost));
  // In order: 7 calls, of which 5 connected and 2 missed, then cost and seconds. Sales gives three
  // connected calls in classes 1 and 3, and extension 201 gives two connected and two missed. The
  // time is 3605 + 30 + 59 + 5 + 65 = 3764 seconds, or 62:44. Trunk 5 is not in these figures.
  EXPECT_EQ(flat.grand_total, (ReportFigures{7, 5, 2, Money("1244.85"), 3764}));
  // Row 9 is the totals row: two blanks, the heading, a blank, four items in rows 4 to 7, a blank,
  // then the totals.
  EXPECT_EQ(flat.rows[9].figures, flat.grand_total);

  SummaryListState state;
  const ReportTable dep = List_Build(Department_Grid(), List_Options(SummaryMeasure::Count, true), &state);
  // The figures hold cost and time although the list shows Count: 100.00 + 0.05 + 1200.00 + 34.50
  // = 1334.55 and 125 + 59 + 3540 + 75 = 3799 seconds. Four connected and two missed calls make 6.
  EXPECT_EQ(dep.grand_total, (ReportFigures{6, 4, 2, Money("1334.55"), 3799}));
  // The running totals follow the measure shown, so for Count they hold the 4 connected calls and
  // leave the 2 missed ones out.
  EXPECT_EQ(state.running.dbl_Total_Count_All, 4);
  // Index 0 is class 1, so the 2 at index 3 are the two class-4 calls of extension 301.
  EXPECT_EQ(state.running.dbl_Total_Count_Type, (std::array<std::int64_t, 8>{1, 0, 1, 2, 0, 0, 0, 0}));
}

// A row's VAT is the percent of its total, each cell rounded on its own
// when written; the totals row sums the unrounded values.
TEST(SummaryList, VatPerRowAndInTheTotalsRow) {
  struct Case {
    // The VAT percent as the text a user would set, spaces and bad input included.
    const char* setting;
    std::vector<const char*> amounts;  // one item row each, class 1
    // Must not be longer than amounts, since entry i is checked against the item row made from
    // amount i.
    std::vector<std::pair<std::string, std::string>> rows;  // VAT, with VAT
    const char* heading;
    std::array<const char*, 3> totals;  // total, VAT, with VAT
  };
  // Two rows of 0.05 show the rounding rule: each has a VAT of 0.0035, written 0.00, but the total
  // takes 0.0070 and writes 0.01. An empty setting counts as 7.00, spaces around a number are
  // dropped, and text that is no number counts as 0 percent yet still appears in the heading. A
  // negative total gives a negative VAT.
  const Case cases[] = {
      {"7.00", {"123.45"}, {{"8.64", "132.09"}}, "VAT 7.00 %", {"123.45", "8.64", "132.09"}},
      {"7.00", {"0.05", "0.05"}, {{"0.00", "0.05"}, {"0.00", "0.05"}}, "VAT 7.00 %", {"0.10", "0.01", "0.11"}},
      {"", {"100"}, {{"7.00", "107.00"}}, "VAT 7.00 %", {"100.00", "7.00", "107.00"}},
      {" 10 ", {"2500"}, {{"250.00", "2,750.00"}}, "VAT 10 %", {"2,500.00", "250.00", "2,750.00"}},
      {"abc", {"100"}, {{"0.00", "100.00"}}, "VAT abc %", {"100.00", "0.00", "100.00"}},
      {"7.00", {"-10.00"}, {{"-0.70", "-10.70"}}, "VAT 7.00 %", {"-10.00", "-0.70", "-10.70"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> labels;
    std::vector<GridCall> calls;
    for (std::size_t i = 0; i < c.amounts.size(); ++i) {
      // The names are in angle brackets because an item without brackets, like Trunk 5 in the flat
      // grid, gets no VAT cells and is left out of the totals.
      labels.push_back("< " + std::to_string(200 + i) + " >");
      // Grid rows count from 1, so amount i goes to row i + 1, the row of the label just added.
      calls.push_back({i + 1, 1, c.amounts[i], 60});
    }
    SummaryListOptions o = List_Options(SummaryMeasure::Cost);
    o.vat_add_in_report = c.setting;
    const ReportTable t = List_Build(Grid_Of(labels, calls), o);
    // Row 2 is the heading, after two blank rows.
    EXPECT_EQ(t.rows[2].Cell(kSummaryVatCell), c.heading) << c.setting;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      // Items start at row 4, after the heading and one more blank row.
      EXPECT_EQ(t.rows[4 + i].Cell(kSummaryVatCell), c.rows[i].first) << c.setting << " row " << i;
      EXPECT_EQ(t.rows[4 + i].Cell(kSummaryWithVatCell), c.rows[i].second) << c.setting << " row " << i;
    }
    // Two blank rows follow the totals row, so it is third from the end however many items a case
    // has.
    const ReportRow& total = t.rows[t.rows.size() - 3];
    EXPECT_EQ(total.Cell(kSummaryTotalCell), c.totals[0]) << c.setting;
    EXPECT_EQ(total.Cell(kSummaryVatCell), c.totals[1]) << c.setting;
    EXPECT_EQ(total.Cell(kSummaryWithVatCell), c.totals[2]) << c.setting;
  }
}

// The running totals take each group once, in the measure shown; the
// overall row is written from them.
TEST(SummaryList, RunningTotalsAddEveryGroupOfTheMeasureShown) {
  // Two departments with one extension each. Both extensions have a cost in class 1 and a missed
  // call in class 2, so the two builds below read different figures from the same grid.
  const SummaryGrid grid = Grid_Of({"[ PABX ]\\[ A ]", "< 1 >", "[ PABX ]\\[ B ]", "< 2 >"},
                                   {{2, 1, "100.00", 60}, {2, 2, nullptr}, {4, 1, "50.00", 30}, {4, 2, nullptr}});
  SummaryListState state;
  state.running.dbl_Total_Cost_All = Money("999");  // an earlier build's figures are dropped
  ReportTable t = List_Build(grid, List_Options(SummaryMeasure::Cost, true), &state);
  // Starts from zeros and sets the Cost fields alone. Since the whole struct is compared, a count,
  // time or missed figure added during a Cost build would fail the test.
  SummaryRunningTotals want;
  want.dbl_Total_Cost_Type[0] = Money("150");
  want.dbl_Total_Cost_All = Money("150");
  // 7 percent of 150 is 10.5, and 150 + 10.5 gives the 160.5 below; the running values are kept
  // unrounded.
  want.dbl_Total_Cost_VAT = Money("10.5");
  want.dbl_Total_Cost_With_VAT = Money("160.5");
  EXPECT_EQ(state.running, want);
  // The overall row is followed by two blank rows, as the flat totals row is.
  const ReportRow& overall = t.rows[t.rows.size() - 3];
  EXPECT_EQ(overall.kind, RowKind::Total);
  EXPECT_EQ(overall.Cell(kSummaryNameCell), "All Item Total : 2 Dep.");
  // The running value 160.5 is written with two decimals.
  EXPECT_EQ(overall.Cell(kSummaryWithVatCell), "160.50");

  // Same grid, another measure; the returned table is not needed, as the checks below read the
  // state.
  List_Build(grid, List_Options(SummaryMeasure::Missed, true), &state);
  SummaryRunningTotals missed;
  // Index 1 is class 2, with one missed call from each of the two groups. The Cost fields must be
  // zero again for the comparison below to hold.
  missed.dbl_Total_MisCall_Type[1] = 2;
  missed.dbl_Total_MisCall_All = 2;
  EXPECT_EQ(state.running, missed);
  // ASSERT stops the test here if a group is missing, before the lines below read row 2.
  ASSERT_EQ(state.groups.Size(), 2u);
  // The key is the department name as shown, without the root in front of it.
  EXPECT_EQ(state.groups.Row(2).key, "[ B ]");
  // The cells of a group row start at class 1: index 1 is class 2, index 8 the total and index 9
  // the VAT.
  EXPECT_EQ(state.groups.Row(2).cells[1], "1");
  EXPECT_EQ(state.groups.Row(2).cells[8], "1");
  EXPECT_EQ(state.groups.Row(2).cells[9], "");  // no VAT outside Cost
  EXPECT_EQ(state.int_Multi_Dep_Sub_Count, 2u);
}

// Departments without extension rows, one at the end of the grid included,
// close as empty groups; extensions above any department still close a
// group, with no table row.
TEST(SummaryList, DepartmentsWithoutExtensionsAndExtensionsWithoutDepartment) {
  SummaryListState state;
  // Extension 9 stands above the first department. Its one call is missed, so in a Time list the
  // row is still written, with 0:00 as its total.
  const ReportTable t = List_Build(Grid_Of({"< 9 >", "[ PABX ]\\[ A ]", "[ PABX ]\\[ B ]"}, {{1, 3, nullptr}}),
                                   List_Options(SummaryMeasure::Time, true), &state);
  // The table starts directly with the item row, as the blank rows and heading come with a
  // department. The leading group gets its own Record Total but isn't counted in "2 Dep.", and its
  // VAT cells stay empty because it has an item row, while A and B show zeros there.
  EXPECT_EQ(Csv_Of(t), R"(I,,,< 9 >,,-,-,-,-,-,-,-,-,0:00,,
B
S,,,Record Total : 1,,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,,
B
B
B
B
H,,, Item  :  [ A ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
S,,,Record Total : 0,,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00
B
B
B
B
H,,, Item  :  [ B ],,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
S,,,Record Total : 0,,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00
B
B
B
B
H,,,Summary All Department,,,,,,,,,,,,
B
H,,, Department,,Internal.,Incoming.,Local,Mobile,Long Dx.,Over Sea.,Tie Line,TelNet,Total,VAT 7.00 %,VAT Included
B
S,,,[ A ],,-,-,-,-,-,-,-,-,0:00,0:00,0:00
S,,,[ B ],,-,-,-,-,-,-,-,-,0:00,0:00,0:00
B
B
T,,,All Item Total : 2 Dep.,,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,,
B
B
)");
  // A missed call adds nothing to the time, so the running totals equal a new struct.
  EXPECT_EQ(state.running, SummaryRunningTotals{});
}

// Covers the two functions behind an item row on their own: the one that makes the shown name and
// the one that decides whether a row is written.
TEST(SummaryList, ItemRowsShowTheNameWithoutTheRootAndHoldBackRowsWithoutCalls) {
  // The root "[ PABX ]\" is cut out wherever it stands and as often as it occurs, at the end of a
  // name too. The match is case-sensitive, so "[ pabx ]\" stays.
  const std::pair<const char*, const char*> names[] = {
      {"[ PABX ]\\[ Sales ]", "[ Sales ]"},
      {"[ PABX ]\\[ PABX ]\\[ Sales ]", "[ Sales ]"},
      {"[ pabx ]\\[ Sales ]", "[ pabx ]\\[ Sales ]"},
      {"< 201 > : [ PABX ]\\", "< 201 > : "},
      {"< 201 >", "< 201 >"},
  };
  for (const auto& [in, want] : names) EXPECT_EQ(Summary_Shown_Name(in), want) << in;

  struct Case {
    const char* name;
    SummaryMeasure measure;
    GridCall call;
    // Applies to class 2, the class used by every case here but the last.
    bool ticked;
    // The expected result with "In Record only" on; with it off the row must be written in all
    // cases.
    bool shown;
  };
  // A row is kept when the figure of the measure shown is above zero in the ticked classes. One
  // free call of 10 seconds is therefore held back for Cost but kept for Count and Time, and a
  // negative cost is held back just like a zero.
  const Case cases[] = {
      {"a cost in a ticked class", SummaryMeasure::Cost, {1, 2, "0.01", 1}, true, true},
      {"a negative cost", SummaryMeasure::Cost, {1, 2, "-5.00", 10}, true, false},
      {"a call without charge", SummaryMeasure::Cost, {1, 2, "0", 10}, true, false},
      {"the same call counted", SummaryMeasure::Count, {1, 2, "0", 10}, true, true},
      {"its talk time", SummaryMeasure::Time, {1, 2, "0", 10}, true, true},
      {"no talk time", SummaryMeasure::Time, {1, 2, "1.00", 0}, true, false},
      {"a missed call", SummaryMeasure::Missed, {1, 2, nullptr}, true, true},
      {"a call in an unticked class", SummaryMeasure::Count, {1, 2, "1.00", 10}, false, false},
      {"a call of no known class", SummaryMeasure::Count, {1, 9, "1.00", 10}, true, false},
  };
  for (const Case& c : cases) {
    SummaryListOptions o = List_Options(c.measure);
    o.in_record_only = true;
    // Index 1 is class 2.
    o.ticked[1] = c.ticked;
    const SummaryGrid g = Grid_Of({"< 201 >"}, {c.call});
    ReportRow row;
    // The return value tells whether the row is to be written; false means it is held back.
    EXPECT_EQ(Summary_Item_Row(g.Row(1), o, row), c.shown) << c.name;
    o.in_record_only = false;
    // The same grid row is built again into the same ReportRow, and with the option off it must be
    // accepted even without figures. ASSERT keeps the two checks below from reading a row that was
    // refused.
    ASSERT_TRUE(Summary_Item_Row(g.Row(1), o, row)) << c.name;
    EXPECT_EQ(row.kind, RowKind::Item);
    EXPECT_EQ(row.fore, kColourBlue);
  }
}

TEST(SummaryList, NoTickedClassShowsNoItemWithInRecordOnlyAndZeroTotalsWithout) {
  SummaryListOptions o = List_Options(SummaryMeasure::Count);
  // Sets all classes to unticked, since an empty initializer makes every flag false.
  o.ticked = {};
  o.in_record_only = true;
  ReportTable t = List_Build(Flat_Grid(), o);
  EXPECT_EQ(t.Count_Rows(RowKind::Item), 0u);
  // Two blanks, the heading, a blank, no items, a blank, the totals row and two blanks make 8.
  EXPECT_EQ(t.rows.size(), 8u);
  // The first "T," in the text is the start of the totals row, because no heading cell has a
  // capital T right before a comma. A new caption ending in T would break this search.
  EXPECT_EQ(Csv_Of(t).substr(Csv_Of(t).find("T,")), "T,,,Record Total : 0,,0,0,0,0,0,0,0,0,0,,\nB\nB\n");

  o.in_record_only = false;
  t = List_Build(Flat_Grid(), o);
  // The record count is the number of item rows written, not of rows with figures, so it is 4
  // although nothing is ticked.
  EXPECT_EQ(t.rows[9].Cell(kSummaryNameCell), "Record Total : 4");
  // Row 4 is Sales, which has calls, but its total adds ticked classes only.
  EXPECT_EQ(t.rows[4].Cell(kSummaryTotalCell), "0");
  EXPECT_EQ(t.grand_total, ReportFigures{});
}

TEST(SummaryList, ColumnsShowTickedClassesAndVatOnlyForCost) {
  SummaryListOptions o = List_Options(SummaryMeasure::Cost);
  // Index 4 is class 5, whose column is checked below.
  o.ticked[4] = false;
  o.show_vat = true;
  std::vector<ReportColumn> cols = Summary_List_Columns(o);
  ASSERT_EQ(cols.size(), 15u);
  EXPECT_FALSE(cols[0].visible);  // Sum_View_1 is 0 by default
  EXPECT_EQ(cols[2].width_twips, 20 * kSummaryTwipsPerUnit);
  // Summary_Class_Cell takes the class number from 1, unlike the ticked array.
  EXPECT_FALSE(cols[Summary_Class_Cell(5)].visible);
  EXPECT_TRUE(cols[Summary_Class_Cell(4)].visible);
  EXPECT_TRUE(cols[kSummaryVatCell].visible);
  EXPECT_EQ(cols[kSummaryWithVatCell].width_twips, 6 * kSummaryTwipsPerUnit);
  // Either condition is enough to hide the VAT columns: a measure other than Cost, even with
  // show_vat on, or show_vat off, even for Cost.
  for (const auto& [measure, vat] : {std::pair{SummaryMeasure::Count, true}, std::pair{SummaryMeasure::Cost, false}}) {
    o.measure = measure;
    o.show_vat = vat;
    cols = Summary_List_Columns(o);
    EXPECT_FALSE(cols[kSummaryVatCell].visible);
    EXPECT_FALSE(cols[kSummaryWithVatCell].visible);
    // A hidden VAT column also gets width 0, not just the visible flag cleared.
    EXPECT_EQ(cols[kSummaryWithVatCell].width_twips, 0);
  }
}

TEST(SummaryList, ThaiTextsFollowTheLanguageAndCaptionsTheEdition) {
  SummaryListOptions o = List_Options(SummaryMeasure::Cost);
  o.language = "Thai";
  ReportTable t = List_Build(Flat_Grid(), o);
  EXPECT_EQ(t.rows[2].Cell(kSummaryNameCell), " รายการ");
  // The class captions don't follow the language; they come from class_captions, which is still at
  // its default here.
  EXPECT_EQ(t.rows[2].Cell(Summary_Class_Cell(1)), "Internal.");
  // The spaces at the end belong to the text and must stay.
  EXPECT_EQ(t.rows[2].Cell(kSummaryTotalCell), "รวม   ");
  EXPECT_EQ(t.rows[2].Cell(kSummaryWithVatCell), "รวมทั้งหมด");
  EXPECT_EQ(t.rows[9].Cell(kSummaryNameCell), "รวมทั้งหมด : 4");

  o.by_department = true;
  // With the Thai captions set as well, the class cells change too, as the check of class 1 below
  // shows.
  o.class_captions = kSummaryThaiCaptions;
  t = List_Build(Department_Grid(), o);
  EXPECT_EQ(t.rows[2].Cell(kSummaryNameCell), " รายการ  :  [ Sales ]");
  EXPECT_EQ(t.rows[2].Cell(Summary_Class_Cell(1)), "โทรภายใน");
  // Collects the name cells of heading and totals rows in table order, so the last three are the
  // summary title, the heading of the department table and the overall row.
  std::vector<std::string> names;
  for (const ReportRow& r : t.rows)
    if (r.kind == RowKind::Heading || r.kind == RowKind::Total) names.push_back(r.Cell(kSummaryNameCell));
  EXPECT_EQ(names.back(), "รายการทั้งหมด : 3 แผนก");
  EXPECT_EQ(names[names.size() - 3], "สรุปยอดรวมรายการทุกแผนก");
  EXPECT_EQ(names[names.size() - 2], " รายการแผนก");

  o.language = "thai";  // only the exact word selects Thai
  // by_department is still on, so the first row of the flat grid, [ Sales ], opens a group and its
  // name appears in the heading.
  t = List_Build(Flat_Grid(), o);
  EXPECT_EQ(t.rows[2].Cell(kSummaryNameCell), " Item  :  [ Sales ]");
}

// Keep returns the number of the row it filled, counted from 1, or 0 when the table is full.
TEST(SummaryList, GroupTableHandsOutRowsFromOneUpToItsLimit) {
  SummaryGroupTable g;
  EXPECT_EQ(g.Keep("[ A ]"), 1u);
  EXPECT_EQ(g.Keep(""), 2u);  // an empty key leaves its row free
  EXPECT_EQ(g.Keep("[ A ]"), 2u);  // the same key twice takes two rows
  // Rows 1 and 2 are taken, so this fills the table up to its last row; ASSERT stops at the first
  // wrong number instead of reporting it for each further row.
  for (std::size_t r = 3; r <= kSummaryGroupRows; ++r) ASSERT_EQ(g.Keep("[ D ]"), r);
  EXPECT_EQ(g.Keep("[ Late ]"), 0u);
  // The refused key changed nothing: the size stays at the limit.
  EXPECT_EQ(g.Size(), kSummaryGroupRows);
  // Row 0 doesn't exist, so the 0 that Keep returns for a full table can't be used as a row number
  // by mistake.
  EXPECT_THROW(g.Row(0), std::out_of_range);
  EXPECT_THROW(g.Row(kSummaryGroupRows + 1), std::out_of_range);
}

// Calls Fill_Summary_List directly, because List_Build would hand over a new state and table each
// time and nothing would be refilled.
TEST(SummaryList, RefillingReplacesRowsAndKeepsWhatTheBuildNoted) {
  SummaryListState state;
  ReportTable t;
  // Noted before the first fill, as a build does when a source can't be read; both fills must
  // leave the note in place.
  t.Leave_Out("Report-012024.db", "unreadable", "A month could not be read.");
  const SummaryListOptions o = List_Options(SummaryMeasure::Cost, true);
  Fill_Summary_List(Department_Grid(), o, state, t);
  const std::string first = Csv_Of(t);
  const SummaryRunningTotals running = state.running;
  // The second fill gets the state and table of the first. Rows or totals that were added to
  // instead of replaced would show up here as doubled figures.
  Fill_Summary_List(Department_Grid(), o, state, t);
  EXPECT_EQ(Csv_Of(t), first);
  EXPECT_EQ(state.running, running);
  // Three departments, not six: the groups of the first fill are gone.
  EXPECT_EQ(state.groups.Size(), 3u);
  EXPECT_TRUE(t.Incomplete());
  // The note was neither dropped nor repeated by the two fills.
  EXPECT_EQ(t.left_out.size(), 1u);
}

}  // namespace
}  // namespace ovira
