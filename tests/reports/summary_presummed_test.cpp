// The Summary report's pre-summed queries: the figures of a summary-file
// row, the row each item goes to, and the MExt, MDep and DDep files written
// through the call store, which must give the grid the raw calls give.
#include "main/reports/engine/summary_presummed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/store/database.h"
#include "summary_store_fixture.h"
#include "support/money.h"

namespace ovira {
namespace {

using test::Entry;

using test::Money;

// Builds the texts of one summary-file row in which class c alone has figures. Cost, count, time
// and missed lie side by side from (c - 1) * 4, so class 6 fills positions 20 to 23. c counts from
// 1: a 0 would wrap around in the unsigned arithmetic and index far outside the array.
std::array<std::string, kSummaryValueColumnCount> One_Class(int c, const char* cost, const char* count,
                                                           const char* time, const char* missed) {
  std::array<std::string, kSummaryValueColumnCount> v;
  // "-" has to read as zero, since the tests expect no figures in the classes left at this text.
  v.fill("-");
  const std::size_t at = static_cast<std::size_t>(c - 1) * 4;
  v[at] = cost;
  v[at + 1] = count;
  v[at + 2] = time;
  v[at + 3] = missed;
  return v;
}

TEST(SummaryFileFigures, TextsReadAsNumbersAndAnythingElseAsZero) {
  struct Case {
    const char *cost, *count, *time, *missed;
    SummaryFigures want;
  };
  // Times become seconds: 1:30 is 90 and 61:05 is 61 * 60 + 5 = 3665, so the minutes may pass 59.
  // Blanks around a text and the comma in a cost are accepted. Words, empty texts and a negative
  // count such as -2 give zero instead of stopping the read.
  const Case cases[] = {
      {"12.5", "2", "1:30", "3", {Money("12.50"), 2, 90, 3}},
      {" 1234.50 ", " 7 ", " 61:05 ", " 0 ", {Money("1234.50"), 7, 3665, 0}},
      {"0.005", "1", "0:01", "1", {Money("0.01"), 1, 1, 1}},  // a cost is taken to the cent
      {"-", "-", "-", "-", {}},
      {"", "", "", "", {}},
      {"abc", "x", "0", "-2", {}},
      {"1,000.25", "3", "1:5", "1", {Money("1000.25"), 3, 0, 1}},  // a time is minutes and two digits
  };
  for (const auto& c : cases) {
    const auto figures = Summary_File_Figures(One_Class(6, c.cost, c.count, c.time, c.missed));
    // Figures are indexed from 0 while classes count from 1, so class 6 is figures[5].
    EXPECT_EQ(figures[5], c.want) << c.cost << " " << c.count << " " << c.time << " " << c.missed;
    for (int other : {1, 2, 3, 4, 5, 7, 8})
      EXPECT_TRUE(figures[static_cast<std::size_t>(other - 1)].Is_Zero()) << "class " << other;
  }
}

// For class n the grid shows the cost in column n, the connected count in n + 10, the time in n +
// 20 and the missed count in n + 30. Class 2 ends at 1234.50 + 0.75 = 1235.25, 1 + 2 = 3 calls and
// 105 + 30 = 135 seconds, shown as 2:15.
TEST(SummaryFileFigures, AddedToTheGridCellsOfTheirClassesOnly) {
  SummaryGrid grid;
  grid.Row(1).label = "[ PABX ]\\Sales";
  grid.Add_Connected(1, 2, Money("1234.50"), 105);
  // Class 9 gets a call beforehand so that the test can see it survive: the file's figures stop at
  // class 8.
  grid.Add_Connected(1, 9, Money("9.00"), 60);
  Add_Summary_File_Figures(grid, 1, Summary_File_Figures(One_Class(2, "0.75", "2", "0:30", "4")));
  EXPECT_EQ(grid.Column_Text(1, 2), "1235.25");
  EXPECT_EQ(grid.Column_Text(1, 12), "3");
  EXPECT_EQ(grid.Column_Text(1, 22), "2:15");
  EXPECT_EQ(grid.Column_Text(1, 32), "4");
  Add_Summary_File_Figures(grid, 1, Summary_File_Figures(One_Class(2, "-", "0", "0", "0")));
  EXPECT_EQ(grid.Column_Text(1, 2), "1235.25");
  EXPECT_EQ(grid.Row(1).Class(9), (SummaryFigures{Money("9.00"), 1, 60, 0}));
  for (int column : {10, 20, 30, 40}) EXPECT_EQ(grid.Column_Text(1, column), "0");
  EXPECT_EQ(grid.Row(1).label, "[ PABX ]\\Sales");
}

// The answer is a row counted from 1, or 0 when no row holds the item. "101" passes over row 1,
// where 1010 merely begins with it, and stops at row 2 although row 3 matches too. Row 5 has no
// label, which ends the search before row 6.
TEST(SummaryFileRows, AnExtensionFindsTheFirstItemRowHoldingItInBrackets) {
  SummaryGrid grid;
  grid.Row(1).label = "Reception < 1010 >";
  grid.Row(2).label = "Reception < 101 >";
  grid.Row(3).label = "< 101 > : again";
  grid.Row(4).label = "<101>";
  grid.Row(6).label = "< 55 > : below the first empty row";
  struct Case {
    const char* item;
    std::size_t row;
  };
  const Case cases[] = {{"101", 2}, {"1010", 1}, {"10", 0}, {"55", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(Summary_Extension_File_Row(grid, c.item), c.row) << c.item;
}

// Calls of January 2024 over three departments, connected and missed, in
// several classes and on several days.
class SummaryPresummedTest : public test::SummaryStoreTest {
 protected:
  // Makes one stored call of January 2024; day needs two digits because the month and year are
  // appended to it. Show "1" is a connected call and "0" a missed one.
  static std::string Call(const std::string& user, const std::string& department, const std::string& day,
                          const std::string& time, const std::string& destype, const std::string& total,
                          const std::string& long_min, const std::string& show = "1") {
    // Both path columns get this same text, so the department found for a call does not depend on
    // which of them a query reads.
    const std::string path = department + "\\< " + user + " >";
    return Entry({{test::fUser, user},
                  {test::fExtension, user},
                  {test::fDepartment, path},
                  {test::fDepEnglish, path},
                  {test::fDate, day + "/01/2024"},
                  {test::fLongTime, time},
                  {test::fDestype, destype},
                  {test::fTotal, total},
                  {test::fLongMin, long_min},
                  {test::fShow, show}});
  }
  // The calls sit on the edges the tests need: 09:59:59 beside 10:00:00, 12:00:00 beside 12:00:01,
  // the first and last second of a day, extension 2010 beside 201, a quote in a department name,
  // and missed calls that still carry a cost and a time.
  void Store_January() {
    Store({Call("201", "[ PABX ]\\Sales", "04", "08:00:00", "3", "3.00", "1:05"),
           Call("201", "[ PABX ]\\Sales", "05", "09:59:59", "4", "12.25", "2:40"),
           Call("201", "[ PABX ]\\Sales", "05", "10:00:00", "4", "1.10", "0:20"),
           Call("202", "[ PABX ]\\Sales", "06", "00:00:00", "3", "0.50", "0:30", "0"),
           Call("202", "[ PABX ]\\Sales", "09", "23:59:59", "6", "1,200.75", "45:00"),
           Call("2010", "[ PABX ]\\Sales", "09", "12:00:00", "1", "-", "0:10"),
           Call("301", "[ PABX ]\\Stock", "10", "12:00:00", "3", "2.00", "1:00"),
           Call("301", "[ PABX ]\\Stock", "10", "12:00:01", "3", "4.00", "1:00"),
           Call("301", "[ PABX ]\\Stock", "11", "08:00:00", "8", "5.55", "3:03", "0"),
           Call("401", "[ PABX ]\\O'Brien", "07", "08:00:00", "5", "7.77", "7:07"),
           Call("401", "[ PABX ]\\O'Brien", "08", "08:00:00", "9", "9.00", "1:00")});
  }
  // Adds the raw calls of the given slices to r. The labels must be in place before this is
  // called, because the index that leads a department path to its row is built from them here.
  // Leaving out a slice lets a test supply those days from a summary file.
  void Raw_Department_Tree(SummaryRun& r, std::initializer_list<SummarySlice> slices) {
    r.str_Grid_Row_Index = SummaryRowIndex::Build(r.grid, SummaryRowIndex::Form::Department);
    for (SummarySlice s : slices) Do_Sum_Raw_Department_Tree(r, inputs, s, "Report-012024.db");
  }
  // The summary files hold classes 1 to 8; class 9 is in no total.
  static void Expect_Same_Classes_1_To_8(const SummaryGrid& a, const SummaryGrid& b, const char* what) {
    // A failed ASSERT leaves this helper alone, not the calling test; it keeps the loop from
    // comparing rows that one grid does not have.
    ASSERT_EQ(a.Named_Rows(), b.Named_Rows()) << what;
    for (std::size_t r = 1; r <= a.Named_Rows(); ++r)
      for (int c = 1; c <= kSummaryTickedClasses; ++c)
        EXPECT_EQ(a.Row(r).Class(c), b.Row(r).Class(c)) << what << ": row " << r << ", class " << c;
  }
};

TEST_F(SummaryPresummedTest, MonthDepartmentFileGivesTheGridTheRawCallsGive) {
  Store_January();
  Labels({"[ PABX ]\\Stock", "[ PABX ]\\Sales", "[ PABX ]\\O'Brien", "[ PABX ]\\sales", "[ PABX ]\\Sales "});
  // Taken once the labels are set, so that both runs have the same rows to fill.
  SummaryRun raw = Twin();
  Do_Sum_Month_Department_File(run, "Report-012024.db");
  Raw_Department_Tree(raw, {SummarySlice::First, SummarySlice::Between, SummarySlice::Last});
  Expect_Same_Classes_1_To_8(run.grid, raw.grid, "MDep against the raw calls");
  // Class 4 of Sales: 12.25 + 1.10 = 13.35 and 160 + 20 = 180 seconds.
  EXPECT_EQ(run.grid.Row(2).Class(4), (SummaryFigures{Money("13.35"), 2, 180, 0}));
  // The missed call of the 6th raises the missed count alone; its 0.50 and its 30 seconds must not
  // show up in cost or time.
  EXPECT_EQ(run.grid.Row(2).Class(3), (SummaryFigures{Money("3.00"), 1, 65, 1}));
  EXPECT_EQ(run.grid.Row(2).Class(6), (SummaryFigures{Money("1200.75"), 1, 2700, 0}));
  EXPECT_TRUE(run.grid.Row(3).Class(9).Is_Zero());  // the file holds no class 9
  EXPECT_FALSE(raw.grid.Row(3).Class(9).Is_Zero());
  EXPECT_TRUE(Summary_Row_Total(run.grid.Row(4)).Is_Zero());  // letter case counts
  EXPECT_TRUE(Summary_Row_Total(run.grid.Row(5)).Is_Zero());  // so do blanks
  EXPECT_EQ(run.read.files_read, 1u);
  // One row for each of the three departments stored.
  EXPECT_EQ(run.read.rows_read, 3u);

  // A whole-month file is added whole, whatever the range.
  SummaryRun one_day = Twin();
  // The 15th has no call at all, so a reader that applied the range would leave this grid empty.
  // The run must also start without the figures already in run.grid, or they would count twice.
  one_day.criteria.str_Report_Start_Date = one_day.criteria.str_Report_End_Date = "15/01/2024";
  Do_Sum_Month_Department_File(one_day, "Report-012024.db");
  Expect_Same_Classes_1_To_8(one_day.grid, run.grid, "MDep over a one-day range");
}

TEST_F(SummaryPresummedTest, MonthExtensionFileGivesTheGridTheRawCallsGive) {
  Store_January();
  // Extension 401 has calls but no row here, and 999 a row but no calls; neither may disturb the
  // others.
  Labels({"< 201 > : Anna", "Reception < 2010 >", "< 301 >", "< 202 > : Ben", "< 999 > : nobody"});
  SummaryRun raw = Twin();
  Do_Sum_Month_Extension_File(run, "Report-012024.db");
  // The raw side asks for one row at a time, with the extension cut from that row's label, while
  // the file side reads the month once and finds the rows itself.
  for (std::size_t r = 1; r <= raw.grid.Named_Rows(); ++r)
    for (SummarySlice s : kSummarySlices)
      Do_Sum_Raw_Extension_Row(raw, inputs, r, Summary_Extension_Item(raw.grid.Row(r).label), s, "Report-012024.db");
  Expect_Same_Classes_1_To_8(run.grid, raw.grid, "MExt against the raw calls");
  EXPECT_EQ(run.grid.Row(2).Class(1), (SummaryFigures{Decimal(), 1, 10, 0}));  // 2010 is not 201
  EXPECT_EQ(run.grid.Row(1).Class(4).connected, 2);
  EXPECT_TRUE(Summary_Row_Total(run.grid.Row(5)).Is_Zero());
}

TEST_F(SummaryPresummedTest, DayFileAddsTheDaysStrictlyBetweenAndTheRawEndsComplete) {
  Store_January();
  Labels({"[ PABX ]\\Sales", "[ PABX ]\\Stock", "[ PABX ]\\O'Brien"});
  struct Case {
    const char *sd, *st, *ed, *et;
    // What the DDep file alone adds to Sales (classes 3 and 6) and O'Brien (class 5).
    SummaryFigures sales3, sales6, obrien5;
  };
  const Case cases[] = {
      // Days 6 to 9: the missed class-3 call of the 6th, the class-6 call of the 9th, the 7th's call.
      {"05/01/2024", "10:00:00", "10/01/2024", "12:00:00", {Decimal(), 0, 0, 1}, {Money("1200.75"), 1, 2700, 0},
       {Money("7.77"), 1, 427, 0}},
      // Day 7 alone lies between the 6th and the 8th.
      {"06/01/2024", "00:00:00", "08/01/2024", "23:59:59", {}, {}, {Money("7.77"), 1, 427, 0}},
      // Consecutive days and a single day have no day between them.
      {"06/01/2024", "00:00:00", "07/01/2024", "23:59:59", {}, {}, {}},
      {"09/01/2024", "00:00:00", "09/01/2024", "23:59:59", {}, {}, {}},
  };
  for (const auto& c : cases) {
    // The range has to be set before the twins are made, as they are summed over it.
    Range(c.sd, c.st, c.ed, c.et);
    SummaryRun days = Twin();
    Do_Sum_Day_Department_File(days, "Report-012024.db");
    EXPECT_EQ(days.grid.Row(1).Class(3), c.sales3) << c.sd << " to " << c.ed;
    EXPECT_EQ(days.grid.Row(1).Class(6), c.sales6) << c.sd << " to " << c.ed;
    EXPECT_EQ(days.grid.Row(3).Class(5), c.obrien5) << c.sd << " to " << c.ed;
    EXPECT_TRUE(Summary_Row_Total(days.grid.Row(2)).Is_Zero()) << c.sd << " to " << c.ed;  // Stock's calls lie on the 10th and 11th

    // The first and last day from the raw calls complete the range.
    Raw_Department_Tree(days, {SummarySlice::First, SummarySlice::Last});
    SummaryRun raw = Twin();
    Raw_Department_Tree(raw, {SummarySlice::First, SummarySlice::Between, SummarySlice::Last});
    Expect_Same_Classes_1_To_8(days.grid, raw.grid, c.sd);
  }
}

TEST_F(SummaryPresummedTest, AFailedFileIsNamedOnceAMissingOneAddsNothing) {
  Store_January();
  Labels({"[ PABX ]\\Sales"});
  // Text that is no database stands under February's file name; March gets no file at all, so the
  // loop meets a good, a damaged and a missing month.
  app.Write("Record/" + Summary_File_Name(SummaryKind::MDep, "Report-022024.db"), std::string(4096, 'x'));
  const int fds_before = Open_Descriptors();
  for (const char* file : {"Report-012024.db", "Report-022024.db", "Report-032024.db"})
    Do_Sum_Month_Department_File(run, file);
  // A second try at the damaged file must not add a second entry to the list of failures.
  Do_Sum_Month_Department_File(run, "Report-022024.db");
  EXPECT_EQ(Open_Descriptors(), fds_before);
  EXPECT_EQ(run.grid.Row(1).Class(4).connected, 2);
  EXPECT_EQ(run.read.files_read, 1u);
  // A missing month is counted apart from a failed one: March is here, and February is in the
  // failed list.
  EXPECT_EQ(run.read.files_missing, 1u);
  ASSERT_EQ(run.read.failed.size(), 1u);
  EXPECT_EQ(run.read.failed[0].month_file, "MDep-022024.db");
  // Ending the build is what carries the failure into the table, as its incomplete mark and its
  // notice.
  Finish_Summary_Build(run);
  EXPECT_TRUE(run.table.Incomplete());
  ASSERT_EQ(run.table.notices.size(), 1u);
  EXPECT_NE(run.table.notices[0].find("MDep-022024.db"), std::string::npos);
  EXPECT_TRUE(app.Diag_Has("report", "cannot read summary file MDep-022024.db"));
}

}  // namespace
}  // namespace ovira
