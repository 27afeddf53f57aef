// The Summary report's raw queries over fixture month files written through
// the store: slices of the range, the statement's clauses, the record's own
// tests, where each call is added, what is skipped, and failed files.
#include "main/reports/engine/summary_query.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/store/call_store.h"
#include "reports/summary_directory_fixture.h"
#include "store/store_entries.h"
#include "support/money.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Entry;

using test::fDepThai;
using test::fDepEnglish;

using test::Money;

// A slice text must match exactly, so a leading blank gives no slice. Dates are numbers of the
// form yyyymmdd and times of the form hhmmss: 20240115 with 90000 is the 15th at 09:00:00.
TEST(SummarySlices, SliceTextsAndTheirBounds) {
  EXPECT_EQ(Summary_Slice_Of("1"), SummarySlice::First);
  EXPECT_EQ(Summary_Slice_Of("2"), SummarySlice::Between);
  EXPECT_EQ(Summary_Slice_Of("3"), SummarySlice::Last);
  EXPECT_FALSE(Summary_Slice_Of("4").has_value());
  EXPECT_FALSE(Summary_Slice_Of(" 1").has_value());
  // Two consecutive days have no day between them.
  const ReportWindow two{20240115, 90000, 20240116, 170000};
  EXPECT_FALSE(Summary_Slice_Bounds(SummarySlice::Between, "Report-012024.db", two).has_value());
  EXPECT_TRUE(Summary_Slice_Bounds(SummarySlice::Last, "Report-012024.db", two).has_value());
  // All three in one read: from the first slice's start to the last one's
  // end; a range ending on its first day (or before it) is the first slice.
  const auto bounds = [](const ReportWindow& w) {
    const std::optional<MonthSlice> m = Summary_Slice_Bounds(SummarySlice::All, "Report-012024.db", w);
    return m ? std::vector<std::int64_t>{m->first_date, m->first_time, m->last_date, m->last_time}
             : std::vector<std::int64_t>{};
  };
  EXPECT_EQ(bounds(two), (std::vector<std::int64_t>{20240115, 90000, 20240116, 170000}));
  EXPECT_EQ(bounds({20240101, 0, 20240131, 235959}), (std::vector<std::int64_t>{20240101, 0, 20240131, 235959}));
  const ReportWindow one_day{20240115, 90000, 20240115, 170000};
  const ReportWindow backwards{20240115, 90000, 20240110, 170000};
  // Reading everything at once must cover what the three separate slices cover. When the range
  // does not go past its first day, the first slice holds all of it, so both sets of bounds have
  // to be equal.
  for (const ReportWindow& w : {one_day, backwards}) {
    const auto first = Summary_Slice_Bounds(SummarySlice::First, "Report-012024.db", w);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(bounds(w), (std::vector<std::int64_t>{first->first_date, first->first_time, first->last_date,
                                                     first->last_time}));
  }
}

TEST(SummaryQueryValues, ExcludedClassesFollowAutoModeTheTicksAndTheAddedClasses) {
  SummaryClassTicks one_and_four_clear = kAllSummaryClasses;
  // The ticks are indexed from 0, so positions 0 and 3 are classes 1 and 4.
  one_and_four_clear[0] = one_and_four_clear[3] = false;
  struct Case {
    const char* name;
    bool autom, kept;
    SummaryClassTicks ticks;
    const char* added;
    std::vector<int> excluded;
  };
  // Outside auto mode the ticks are ignored. In auto mode without a kept grid the clear boxes are
  // left out, and the added class has no say. With a kept grid the added class decides instead:
  // for "4" the other classes from 1 to 8 are left out, even the ticked ones, since their figures
  // are already in the grid. With nothing added, nothing is left out.
  const Case cases[] = {
      {"not in auto mode", false, false, one_and_four_clear, "", {}},
      {"auto, no kept grid: the clear boxes", true, false, one_and_four_clear, "4", {1, 4}},
      {"auto, kept grid, class 4 added", true, true, one_and_four_clear, "4", {1, 2, 3, 5, 6, 7, 8}},
      {"auto, kept grid, nothing added", true, true, one_and_four_clear, "", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Summary_Excluded_Classes(c.autom, c.kept, c.ticks, c.added), c.excluded) << c.name;
  // "0" asks for all sites and stays as it is, while site 1 becomes the empty text because its
  // calls are stored with an empty Space. Other numbers pass through unchanged.
  EXPECT_EQ(Space_Filter_Of("0"), "0");
  EXPECT_EQ(Space_Filter_Of("1"), "");
  EXPECT_EQ(Space_Filter_Of("3"), "3");
}

// An item is the text between "<" and a ">" after it, without blanks; a label lacking that pair
// gives the empty text. A department is what stands before the closing "\< ... >" part. If nothing
// stands before it there is no department, which is told apart from an empty one by returning no
// value.
TEST(SummaryQueryValues, ItemsAndDepartmentsCutFromLabelsAndPaths) {
  EXPECT_EQ(Summary_Extension_Item("  <  1234  > : Reception"), "1234");
  EXPECT_EQ(Summary_Extension_Item("< 101 >"), "101");
  EXPECT_EQ(Summary_Extension_Item("[ PABX ]\\[ Sales ]"), "");
  EXPECT_EQ(Summary_Extension_Item("> 1 <"), "");
  EXPECT_EQ(Department_Of_Extension_Path("[ PABX ]\\[ Sales ]\\< 1234 >"), "[ PABX ]\\[ Sales ]");
  EXPECT_EQ(Department_Of_Extension_Path("[ PABX ]\\[ ขาย ]\\< 12 >"), "[ PABX ]\\[ ขาย ]");
  EXPECT_FALSE(Department_Of_Extension_Path("[ PABX ]\\[ Sales ]").has_value());
  EXPECT_FALSE(Department_Of_Extension_Path("< 12 >").has_value());
  EXPECT_FALSE(Department_Of_Extension_Path("\\< 12 >").has_value());
  EXPECT_FALSE(Department_Of_Extension_Path("").has_value());
}

// A folder of fixture months and one run over them.
class SummaryQueryTest : public ::testing::Test {
 protected:
  // Declared first, so the folder exists before the other members are built and outlives them.
  test::TempApp app;
  SummaryBuildSwitches switches;
  SummaryRun run;
  ReportInputs inputs;

  // The range is set before the build is started and has to outlast that call, because tests that
  // start a second build do not set it again.
  void SetUp() override {
    app.Make_Folder("Record");
    switches.bMaster = false;  // the month files alone
    Range("01/01/2024", "00:00:00", "31/01/2024", "23:59:59");
    Clear_Find_Criteria(inputs.find);
    Start_Summary_Build(run);
  }

  void Store(const std::vector<std::string>& entries) {
    // A failed ASSERT returns from this helper only; the test is marked failed but runs on.
    ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);
  }
  // Dates are dd/mm/yyyy texts. The start time belongs to the first day and the end time to the
  // last one; the two are not hours applied to each day in between.
  void Range(const char* sd, const char* st, const char* ed, const char* et) {
    run.criteria.str_Report_Start_Date = sd;
    run.criteria.str_Report_Start_Time = st;
    run.criteria.str_Report_End_Date = ed;
    run.criteria.str_Report_End_Time = et;
  }
  // The users of the records a query hands to its target, in read order.
  std::vector<std::string> Seen(SummarySlice slice, const CallQuery& q = {},
                                const std::string& file = "Report-012024.db") {
    std::vector<std::string> users;
    // The target receives a call after the statement and the record tests have let it through. It
    // notes the user and answers row 0, and as grid rows count from 1, nothing is added to the
    // grid.
    Run_Summary_Raw_Query(run, inputs, slice, file, q, [&](SummaryRun&, const CallRow& c) {
      users.push_back(c.User);
      return std::size_t{0};
    });
    return users;
  }
  // Joins the three slices in the order of the range. Because the slices do not overlap, a user
  // who shows up twice has two calls.
  std::vector<std::string> Seen_All(const CallQuery& q = {}) {
    std::vector<std::string> all;
    for (SummarySlice s : kSummarySlices)
      for (auto& u : Seen(s, q)) all.push_back(std::move(u));
    return all;
  }
  // Counts the entries of /proc/self/fd, which exists on Linux. The iterator's own descriptor is
  // part of each count, so it cancels out when two counts are compared; a connection left open
  // would make the second one larger.
  static int Open_Descriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
  }
};

using QueryUsers = std::vector<std::string>;

TEST_F(SummaryQueryTest, EachSliceReadsItsPartOfTheRangeBothEndsIncluded) {
  // Calls lie on the first and last second of the hours used below and one second outside them, so
  // an end that was left out by mistake would show.
  Store({Entry({{test::fUser, "14"}, {test::fDate, "14/01/2024"}, {test::fLongTime, "12:00:00"}}),
         Entry({{test::fUser, "15 early"}, {test::fDate, "15/01/2024"}, {test::fLongTime, "08:59:59"}}),
         Entry({{test::fUser, "15 start"}, {test::fDate, "15/01/2024"}, {test::fLongTime, "09:00:00"}}),
         Entry({{test::fUser, "15 end"}, {test::fDate, "15/01/2024"}, {test::fLongTime, "17:00:00"}}),
         Entry({{test::fUser, "15 late"}, {test::fDate, "15/01/2024"}, {test::fLongTime, "17:00:01"}}),
         Entry({{test::fUser, "16"}, {test::fDate, "16/01/2024"}, {test::fLongTime, "00:00:00"}}),
         Entry({{test::fUser, "17 end"}, {test::fDate, "17/01/2024"}, {test::fLongTime, "17:00:00"}}),
         Entry({{test::fUser, "17 late"}, {test::fDate, "17/01/2024"}, {test::fLongTime, "17:00:01"}})});
  struct Case {
    const char* name;
    const char *sd, *st, *ed, *et;
    QueryUsers first, between, last;
  };
  // In the three-day case the first slice runs from 09:00:00 to the end of the 15th, so the call
  // at 17:00:01 is in it: the end time holds for the 17th alone. There 17:00:00 is in and 17:00:01
  // is out, and the 16th is taken whole.
  const Case cases[] = {
      {"one day", "15/01/2024", "09:00:00", "15/01/2024", "17:00:00", {"15 start", "15 end"}, {}, {}},
      {"three days", "15/01/2024", "09:00:00", "17/01/2024", "17:00:00",
       {"15 start", "15 end", "15 late"}, {"16"}, {"17 end"}},
      {"two days: nothing between", "15/01/2024", "17:00:00", "16/01/2024", "00:00:00",
       {"15 end", "15 late"}, {}, {"16"}},
      {"a start after the end: the start day from the start time", "16/01/2024", "00:00:00", "15/01/2024",
       "23:59:59", {"16"}, {}, {}},
  };
  for (const auto& c : cases) {
    Range(c.sd, c.st, c.ed, c.et);
    EXPECT_EQ(Seen(SummarySlice::First), c.first) << c.name;
    EXPECT_EQ(Seen(SummarySlice::Between), c.between) << c.name;
    EXPECT_EQ(Seen(SummarySlice::Last), c.last) << c.name;
  }
  EXPECT_TRUE(run.read.Complete());
}

TEST_F(SummaryQueryTest, ClausesNarrowBySiteDialCodeAndLeftOutClasses) {
  Store({Entry({{test::fUser, "site1"}, {test::fDialCode, "02"}}),
         Entry({{test::fUser, "site2"}, {test::fSpace, "2"}, {test::fDialCode, "02"}}),
         Entry({{test::fUser, "nocode"}, {test::fDestype, "4"}}),
         Entry({{test::fUser, "class1"}, {test::fDestype, "1"}, {test::fDialCode, "053"}})});
  {
    // Written to the file directly to get real NULLs into the columns. The block closes this
    // connection before the queries open the file.
    SQLite::Database db(Record_File("Report-012024.db"), SQLite::OPEN_READWRITE);
    db.exec("INSERT INTO Data (User, Date, LongTime, Space, DialCode, Destype) "
            "VALUES ('nullcode', 20240110, 100000, NULL, NULL, NULL)");
  }
  SummaryClassTicks no_local = kAllSummaryClasses;
  // Position 2 is class 3, the class of the two site calls, which name none themselves.
  no_local[2] = false;
  struct Case {
    const char* name;
    std::string space, dial_code;
    bool autom;
    SummaryClassTicks ticks;
    QueryUsers users;
  };
  // A NULL has to count as the empty text: it belongs to site 1 and to the calls without a dial
  // code. It also has to pass the class clause, although in SQL a plain comparison with NULL is
  // not true and would drop the record. For the dial code "ALL" means no restriction, while the
  // empty text asks for calls without a code.
  const Case cases[] = {
      {"everything", "0", "ALL", false, kAllSummaryClasses, {"nullcode", "site1", "site2", "nocode", "class1"}},
      {"site 1 is the empty Space", "", "ALL", false, kAllSummaryClasses, {"nullcode", "site1", "nocode", "class1"}},
      {"site 2", "2", "ALL", false, kAllSummaryClasses, {"site2"}},
      {"one dial code", "0", "02", false, kAllSummaryClasses, {"site1", "site2"}},
      {"the empty code: calls without one", "0", "", false, kAllSummaryClasses, {"nullcode", "nocode"}},
      {"auto mode leaves out the clear class", "0", "ALL", true, no_local, {"nullcode", "nocode", "class1"}},
      {"unticked boxes outside auto mode", "0", "ALL", false, no_local,
       {"nullcode", "site1", "site2", "nocode", "class1"}},
  };
  for (const auto& c : cases) {
    run.str_Space_Filter = c.space;
    run.dial_code = c.dial_code;
    run.bSummary_Auto = c.autom;
    run.ticked = c.ticks;
    std::vector<std::string> seen;
    // The NULL class is skipped and counted, after the statement let it through.
    run.skipped = {};
    for (const auto& u : Seen_All()) seen.push_back(u);
    // The lists name what the statement selects. The NULL class becomes known as unusable when the
    // record is read, so that call is counted as skipped and never reaches the target; it is taken
    // out of the expected users before they are compared.
    const bool null_read = std::find(c.users.begin(), c.users.end(), "nullcode") != c.users.end();
    EXPECT_EQ(run.skipped.class_out_of_range, null_read ? 1u : 0u) << c.name;
    QueryUsers want = c.users;
    if (null_read) want.erase(std::find(want.begin(), want.end(), "nullcode"));
    EXPECT_EQ(seen, want) << c.name;
  }
}

// Values must be compared whole and as they stand. "1234" finds neither 123 nor 12345; "50%" does
// not find "50x", as % is no wildcard here; letter case counts; and a quote inside a value does
// not end it.
TEST_F(SummaryQueryTest, ValuesMatchLiterallyAndWholly) {
  Store({Entry({{test::fUser, "1234"}, {test::fDepartment, "[ PABX ]\\O'Neil 50%\\< 1234 >"}}),
         Entry({{test::fUser, "12345"}, {test::fDepartment, "[ PABX ]\\O'Neil 50x\\< 12345 >"}}),
         Entry({{test::fUser, "123"}, {test::fDepartment, "[ PABX ]\\o'neil 50%\\< 123 >"}}),
         Entry({{test::fUser, "'1"}, {test::fDialCode, "0'%"}})});
  CallQuery by_user;
  by_user.equals.push_back({"User", "1234"});
  EXPECT_EQ(Seen_All(by_user), QueryUsers{"1234"});
  CallQuery by_department;
  // The path is given without its extension part, which the stored text carries at its end.
  by_department.equals.push_back({"Department", "[ PABX ]\\O'Neil 50%"});
  EXPECT_EQ(Seen_All(by_department), QueryUsers{"1234"});
  run.dial_code = "0'%";
  EXPECT_EQ(Seen_All(), QueryUsers{"'1"});
  // Used as a pattern, this would match the stored code 0'%; compared as a value it matches
  // nothing.
  run.dial_code = "0%";
  EXPECT_EQ(Seen_All(), QueryUsers{});
  // A column name cannot be bound like a value and becomes part of the statement's text, so a name
  // that is not a plain column has to raise an exception.
  CallQuery bad;
  bad.not_equals.push_back({"Destype\" OR 1=1 --", "3"});
  EXPECT_THROW(Seen(SummarySlice::First, bad), std::invalid_argument);
}

TEST_F(SummaryQueryTest, RecordTestsDropCallsBeforeTheyAreAdded) {
  Store({Entry({{test::fUser, "kept"}, {test::fDialNumber, "021111"}, {test::fTotal, "5.00"}}),
         Entry({{test::fUser, "other number"}, {test::fDialNumber, "0899"}}),
         Entry({{test::fUser, "cheap"}, {test::fDialNumber, "024444"}, {test::fTotal, "0.50"}}),
         Entry({{test::fUser, "missed"}, {test::fShow, "0"}, {test::fDialNumber, "025555"}, {test::fTotal, "-"}})});
  {
    // Calls without a user (the store itself never writes one).
    SQLite::Database db(Record_File("Report-012024.db"), SQLite::OPEN_READWRITE);
    // Both dial numbers begin with 02 and pass the find test below, so what keeps these calls out
    // is the blank or NULL user.
    db.exec("INSERT INTO Data (User, DialNumber, Date, LongTime, Destype, Show) "
            "VALUES ('  ', '022222', 20240110, 100000, '3', '1'), (NULL, '023333', 20240110, 100000, '3', '1')");
  }
  inputs.find_label = "Find";
  inputs.find.str_Find_In_DialNumber = "1";
  // Drops 0899 and lets through the numbers holding 02.
  inputs.find.str_Find_Pattern_1 = "02";
  EXPECT_EQ(Seen_All(), (QueryUsers{"kept", "cheap", "missed"}));

  run.criteria.str_Check_Min_Cost = "1";
  run.criteria.str_Min_Cost = "1.00";  // a missed call costs nothing, so it goes too
  EXPECT_EQ(Seen_All(), QueryUsers{"kept"});

  // With the cost limit off again, the time period is what removes the three calls that passed the
  // find test.
  run.criteria.str_Check_Min_Cost = "0";
  run.criteria.str_Check_Time_Period = "1";
  run.criteria.str_Time_Period_Start = "22:00:00";
  run.criteria.str_Time_Period_End = "06:00:00";
  EXPECT_EQ(Seen_All(), QueryUsers{});
  // Calls dropped by the user's criteria, or for lack of a user, are not skipped calls. That count
  // is kept for calls the report should hold but cannot place, and it marks the table incomplete.
  EXPECT_EQ(run.skipped.Total(), 0u);
}

TEST_F(SummaryQueryTest, SpecialLimitsCompareAsNumbers) {
  Store({Entry({{test::fUser, "a"}, {test::fTotal, "10.00"}, {test::fLongMin, "1:05"}}),
         Entry({{test::fUser, "b"}, {test::fTotal, "9.50"}, {test::fLongMin, "0:59"}}),
         Entry({{test::fUser, "c"}, {test::fTotal, "1,000.00"}, {test::fLongMin, "10:00"}})});
  struct Case {
    const char* name;
    const char *cost_on, *cost, *time_on, *time;
    QueryUsers users;
  };
  // Compared as texts, "10.00" would come before "5" and be lost. A time limit is written as
  // minutes, a point and seconds: 1.05 is 65 seconds, which call a with 1:05 just reaches, so the
  // limit itself is included. 9.59 is 599 seconds, and only the 600 of call c are enough.
  const Case cases[] = {
      {"5 is five baht, not five satang", "1", "5", "0", "", {"a", "b", "c"}},
      {"9.6 baht", "1", "9.6", "0", "", {"a", "c"}},
      {"one minute: 0:59 is short of it", "0", "", "1", "1.00", {"a", "c"}},
      {"1.05 is a minute and five seconds", "0", "", "1", "1.05", {"a", "c"}},
      {"9.59 minutes", "0", "", "1", "9.59", {"c"}},
  };
  for (const auto& c : cases) {
    // Both switches are set in each case, so no limit is left over from the case before.
    run.criteria.str_Check_Min_Cost = c.cost_on;
    run.criteria.str_Min_Cost = c.cost;
    run.criteria.str_Check_Min_Time = c.time_on;
    run.criteria.str_Min_Time = c.time;
    EXPECT_EQ(Seen_All(), c.users) << c.name;
  }
}

TEST_F(SummaryQueryTest, ConnectedAndMissedCallsAddToTheirClassColumns) {
  // Class 3 should end at 1234.50 with two connected calls, since "-" costs nothing but the call
  // still counts. Its time is 150 + 45 = 195 seconds, shown as 3:15, and the call with Show "0"
  // goes to the missed column.
  Store({Entry({{test::fDestype, "3"}, {test::fTotal, "1,234.50"}, {test::fLongMin, "2:30"}}),
         Entry({{test::fDestype, "3"}, {test::fTotal, "-"}, {test::fLongMin, "0:45"}}),
         Entry({{test::fDestype, "3"}, {test::fShow, "0"}, {test::fTotal, "-"}, {test::fLongMin, "0:00"}}),
         Entry({{test::fDestype, "9"}, {test::fTotal, "7.00"}, {test::fLongMin, "1:00"}})});
  run.grid.Row(1).label = "< 201 >";
  for (SummarySlice s : kSummarySlices) Do_Sum_Raw_Extension(run, inputs, "201", s, "Report-012024.db");
  EXPECT_EQ(run.grid.Column_Text(1, 3), "1234.50");
  EXPECT_EQ(run.grid.Column_Text(1, 13), "2");
  EXPECT_EQ(run.grid.Column_Text(1, 23), "3:15");
  EXPECT_EQ(run.grid.Column_Text(1, 33), "1");
  EXPECT_EQ(run.grid.Row(1).Class(9), (SummaryFigures{Money("7.00"), 1, 60, 0}));
  // The row total leaves class 9 out: with it, the cost would be 1241.50 and the count 3.
  EXPECT_EQ(Summary_Row_Total(run.grid.Row(1)), (SummaryFigures{Money("1234.50"), 2, 195, 1}));
  EXPECT_EQ(run.grid.Row(1).label, "< 201 >");
}

// Three calls fit: 1.00 + 2.00 + 4.00 = 7.00, at 1:05 each. The call of 10 January is before the
// range, the one at 10:00:01 on the last day is a second late, and 12345 is another extension.
// This query adds to row 1 without looking at the label.
TEST_F(SummaryQueryTest, OneExtensionOverThreeMonthsAddsEverySliceIntoRowOne) {
  Store({Entry({{test::fUser, "1234"}, {test::fDate, "20/01/2024"}, {test::fTotal, "1.00"}}),
         Entry({{test::fUser, "1234"}, {test::fDate, "10/01/2024"}, {test::fTotal, "1.00"}}),  // before the range
         Entry({{test::fUser, "12345"}, {test::fDate, "20/01/2024"}, {test::fTotal, "50.00"}})});
  Store({Entry({{test::fUser, "1234"}, {test::fDate, "14/02/2024"}, {test::fTotal, "2.00"}}, "Report-022024.db")});
  Store({Entry({{test::fUser, "1234"}, {test::fDate, "05/03/2024"}, {test::fLongTime, "10:00:00"},
                {test::fTotal, "4.00"}}, "Report-032024.db"),
         Entry({{test::fUser, "1234"}, {test::fDate, "05/03/2024"}, {test::fLongTime, "10:00:01"},
                {test::fTotal, "8.00"}}, "Report-032024.db")});
  Range("15/01/2024", "00:00:00", "05/03/2024", "10:00:00");
  run.grid.Row(1).label = "< 1234 > : Reception";
  for (const char* file : {"Report-012024.db", "Report-022024.db", "Report-032024.db"})
    for (SummarySlice s : kSummarySlices) Do_Sum_Raw_Extension(run, inputs, "1234", s, file);
  EXPECT_EQ(run.grid.Row(1).Class(3), (SummaryFigures{Money("7.00"), 3, 3 * 65, 0}));
  EXPECT_EQ(run.grid.Row(1).label, "< 1234 > : Reception");
  EXPECT_TRUE(run.grid.Row(2).Class(3).Is_Zero());
  // Reads are counted, not files: three slices of three months, including those that bring no
  // call, such as the last day of the range looked for in January.
  EXPECT_EQ(run.read.files_read, 9u);
}

TEST_F(SummaryQueryTest, RowQueriesAddToTheirRowAndTheSameExtensionInTwoRowsToEach) {
  Store({Entry({{test::fUser, "201"}, {test::fTotal, "1.00"}}),
         Entry({{test::fUser, "202"}, {test::fTotal, "2.00"}, {test::fDepartment, "[ PABX ]\\Stock\\< 202 >"}})});
  run.grid.Row(1).label = "< 201 >";
  run.grid.Row(2).label = "< 201 > : again";
  run.grid.Row(3).label = "[ PABX ]\\Stock";
  for (SummarySlice s : kSummarySlices) {
    // The caller names the row here, so rows 1 and 2 both receive the call of 201; a search by
    // label would stop at the first of them.
    Do_Sum_Raw_Extension_Row(run, inputs, 1, Summary_Extension_Item(run.grid.Row(1).label), s, "Report-012024.db");
    Do_Sum_Raw_Extension_Row(run, inputs, 2, Summary_Extension_Item(run.grid.Row(2).label), s, "Report-012024.db");
    Do_Sum_Raw_Department_Row(run, inputs, 3, "[ PABX ]\\Stock", s, "Report-012024.db");
  }
  EXPECT_EQ(run.grid.Row(1).Class(3).cost, Money("1.00"));
  EXPECT_EQ(run.grid.Row(2).Class(3).cost, Money("1.00"));
  EXPECT_EQ(run.grid.Row(3).Class(3).cost, Money("2.00"));
  // A row past the end of the grid must raise an exception instead of writing outside it.
  EXPECT_THROW(Do_Sum_Raw_Extension_Row(run, inputs, kSummaryGridRows + 1, "201", SummarySlice::First,
                                        "Report-012024.db"),
               std::out_of_range);
}

TEST_F(SummaryQueryTest, OneDepartmentAddsEachExtensionToTheRowOfItsPath) {
  const std::string sales = "[ PABX ]\\[ Sales ]";
  const std::string sales_thai = "[ PABX ]\\[ ขาย ]";
  // Chosen by its English path, the department's calls are found by its
  // Thai one.
  inputs.department_rows = {test::Directory_Row("Dep", "", "", sales, "", sales_thai)};
  Store({Entry({{test::fUser, "201"}, {test::fDepartment, sales + "\\< 201 >"}, {fDepEnglish, sales + "\\< 201 >"},
                {fDepThai, sales_thai + "\\< 201 >"}, {test::fTotal, "1.00"}}),
         Entry({{test::fUser, "203"}, {test::fDepartment, sales + "\\< 203 >"}, {fDepEnglish, sales + "\\< 203 >"},
                {fDepThai, sales_thai + "\\< 203 >"}, {test::fTotal, "3.00"}}),
         Entry({{test::fUser, "203"}, {test::fDepartment, sales + "\\< 203 >"}, {fDepEnglish, sales + "\\< 203 >"},
                {fDepThai, sales_thai + "\\< 203 >"}, {test::fTotal, "4.00"}}),
         Entry({{test::fUser, "301"}, {test::fDepartment, "[ PABX ]\\[ Stock ]\\< 301 >"},
                {fDepEnglish, "[ PABX ]\\[ Stock ]\\< 301 >"}, {fDepThai, "[ PABX ]\\[ Stock ]\\< 301 >"},
                {test::fTotal, "9.00"}})});
  // Starts afresh for each variant, because a new build has to drop the rows and figures of the
  // last one. The inputs are captured by reference, so a language set between two calls takes
  // effect.
  const auto build = [&](const char* mode, const char* group) {
    Start_Summary_Build(run);
    run.str_Build_Mode = mode;
    run.criteria.str_Report_Group = group;
    run.grid.Row(1).label = sales + "\\< 201 >";
    run.grid.Row(2).label = sales + "\\< 202 >";
    for (SummarySlice s : kSummarySlices) Do_Sum_Raw_Department(run, inputs, sales, s, "Report-012024.db");
  };
  // 201 finds its path in row 1, and 202 has no calls. 203 has no row: its first call writes the
  // path into row 3 and its second finds it there, giving 3.00 + 4.00 = 7.00 and 2 * 65 = 130
  // seconds. The call of 301 belongs to another department.
  build("DEP", "DEP");
  EXPECT_EQ(run.grid.Row(1).Class(3).cost, Money("1.00"));
  EXPECT_TRUE(run.grid.Row(2).Class(3).Is_Zero());
  EXPECT_EQ(run.grid.Row(3).label, sales + "\\< 203 >");  // the first free row, once
  EXPECT_EQ(run.grid.Row(3).Class(3), (SummaryFigures{Money("7.00"), 2, 130, 0}));
  EXPECT_EQ(run.grid.Named_Rows(), 3u);

  // The paths now come from the Thai column and match neither English label, so row 1 stays empty
  // and 201 opens row 3.
  inputs.str_Language = "Thai";
  build("DEP", "DEP");
  EXPECT_TRUE(run.grid.Row(1).Class(3).Is_Zero());
  EXPECT_EQ(run.grid.Row(3).label, "[ PABX ]\\[ ขาย ]\\< 201 >");

  inputs.str_Language = "English";
  // Calls are placed by their path when both the build mode and the report group are "DEP". With
  // either one different, nothing is added and no row is opened.
  for (auto [mode, group] : {std::pair{"ALL", "DEP"}, std::pair{"DEP", "EXT"}}) {
    build(mode, group);
    EXPECT_TRUE(run.grid.Row(1).Class(3).Is_Zero()) << mode << group;
    EXPECT_EQ(run.grid.Named_Rows(), 2u) << mode << group;
  }
}

TEST_F(SummaryQueryTest, UnplaceableCallsAreSkippedCountedAndLoggedOncePerBuild) {
  const std::string sales = "[ PABX ]\\[ Sales ]";
  const std::string one = sales + "\\< 1 >";
  // One call can be placed and five cannot: classes 0, 10 and "x" are no class from 1 to 9, "new
  // path" needs a free row, and "no path" has an empty text in the column that is read.
  Store({Entry({{test::fUser, "ok"}, {test::fDepartment, one}, {fDepEnglish, one}, {fDepThai, one}}),
         Entry({{test::fUser, "class 0"}, {test::fDestype, "0"}, {test::fDepartment, one}, {fDepEnglish, one},
                {fDepThai, one}}),
         Entry({{test::fUser, "class 10"}, {test::fDestype, "10"}, {test::fDepartment, one}, {fDepEnglish, one},
                {fDepThai, one}}),
         Entry({{test::fUser, "no class"}, {test::fDestype, "x"}, {test::fDepartment, one}, {fDepEnglish, one},
                {fDepThai, one}}),
         Entry({{test::fUser, "new path"}, {test::fDepartment, sales + "\\< 2 >"}, {fDepEnglish, sales + "\\< 2 >"},
                {fDepThai, sales + "\\< 2 >"}}),
         Entry({{test::fUser, "no path"}, {test::fDepartment, sales + "\\< 3 >"}, {fDepEnglish, ""},
                {fDepThai, sales + "\\< 3 >"}})});
  run.str_Build_Mode = "DEP";
  run.criteria.str_Report_Group = "DEP";
  // Labels in all rows leave none free. The one matching path stands in the last row, so the
  // search must reach the end of the grid before it gives up.
  for (std::size_t r = 1; r <= kSummaryGridRows; ++r) run.grid.Row(r).label = "< x" + std::to_string(r) + " >";
  run.grid.Row(kSummaryGridRows).label = sales + "\\< 1 >";
  for (SummarySlice s : kSummarySlices) Do_Sum_Raw_Department(run, inputs, sales, s, "Report-012024.db");
  EXPECT_EQ(run.grid.Row(kSummaryGridRows).Class(3).connected, 1);
  EXPECT_EQ(run.skipped.class_out_of_range, 3u);
  EXPECT_EQ(run.skipped.grid_full, 1u);
  EXPECT_EQ(run.skipped.no_extension_mark, 1u);
  EXPECT_TRUE(app.Diag_Texts("report").empty());  // nothing logged before the build ends

  // The skipped calls are gathered while the queries run and reported here in one line, however
  // many there are. They also mark the table incomplete and are listed in it as one entry.
  Finish_Summary_Build(run);
  const auto lines = app.Diag_Texts("report");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("skipped 5 stored calls"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("3 with a call class outside 1 to 9"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("1 with no free grid row"), std::string::npos) << lines[0];
  EXPECT_TRUE(run.table.Incomplete());
  ASSERT_EQ(run.table.left_out.size(), 1u);
  EXPECT_EQ(run.table.left_out[0].what, "5 stored calls");

  // A build with nothing to skip logs nothing and is complete.
  Start_Summary_Build(run);
  run.grid.Row(1).label = sales + "\\< 1 >";
  run.grid.Row(2).label = sales + "\\< 2 >";
  run.grid.Row(3).label = "< 3 >";
  // No call belongs to this department, so the second build has nothing to skip. For the log to
  // stay at one line, starting the build must also have cleared the counts of the first.
  for (SummarySlice s : kSummarySlices) Do_Sum_Raw_Department_Row(run, inputs, 1, "nothing", s, "Report-012024.db");
  Finish_Summary_Build(run);
  EXPECT_EQ(app.Diag_Texts("report").size(), 1u);
  EXPECT_FALSE(run.table.Incomplete());
}

TEST_F(SummaryQueryTest, AllDepartmentsInOnePassThroughTheRowIndex) {
  const auto call = [](const char* user, const std::string& path) {
    return Entry({{test::fUser, user}, {test::fDepartment, path}, {fDepEnglish, path}});
  };
  Store({call("sales", "[ PABX ]\\[ Sales ]\\< 1 >"), call("sales too", "[ PABX ]\\[ Sales ]\\< 2 >"),
         call("stock", "[ PABX ]\\[ Stock ]\\< 3 >"), call("no mark", "[ PABX ]\\[ Sales ]"),
         call("mark first", "< 4 >"), call("other", "[ PABX ]\\[ Other ]\\< 5 >")});
  run.grid.Row(1).label = "[ PABX ]\\[ Stock ]";
  run.grid.Row(2).label = "[ PABX ]\\[ Sales ]";
  // Built after the labels are written, since the index is made from them and the pass below finds
  // its rows through it.
  run.str_Grid_Row_Index = SummaryRowIndex::Build(run.grid, SummaryRowIndex::Form::Department);
  for (SummarySlice s : kSummarySlices) Do_Sum_Raw_Department_Tree(run, inputs, s, "Report-012024.db");
  EXPECT_EQ(run.grid.Row(1).Class(3).connected, 1);
  EXPECT_EQ(run.grid.Row(2).Class(3).connected, 2);
  // Unlike the query for a single department, this pass opens no rows: the call of "Other" finds
  // none and is left out.
  EXPECT_EQ(run.grid.Named_Rows(), 2u);
  // Only the text without "<" is counted: a department without a row, and
  // "< 4 >", the call of an extension without a department, belong to no
  // row and are no fault.
  EXPECT_EQ(run.skipped.no_extension_mark, 1u);
  Finish_Summary_Build(run);
  ASSERT_EQ(app.Diag_Texts("report").size(), 1u);
  EXPECT_NE(app.Diag_Texts("report")[0].find("1 without \"<\" in the department text"), std::string::npos);
}

TEST_F(SummaryQueryTest, AFailedFileIsNamedOnceMarksTheBuildAndLeavesNoConnectionOpen) {
  Store({Entry({{test::fDate, "31/01/2024"}})});
  Store({Entry({{test::fDate, "01/03/2024"}}, "Report-032024.db")});
  app.Write("Record/Report-022024.db", std::string(4096, 'x'));  // damaged
  Range("01/01/2024", "00:00:00", "31/03/2024", "23:59:59");
  run.grid.Row(1).label = "< 201 >";
  // Taken before the reads, to show that the damaged file's connection is closed on the failing
  // path too.
  const int fds_before = Open_Descriptors();
  for (const char* file : {"Report-012024.db", "Report-022024.db", "Report-032024.db"})
    for (SummarySlice s : kSummarySlices) Do_Sum_Raw_Extension(run, inputs, "201", s, file);
  EXPECT_EQ(Open_Descriptors(), fds_before);
  EXPECT_EQ(run.grid.Row(1).Class(3).connected, 2);  // March is read after the damaged February

  Finish_Summary_Build(run);
  EXPECT_TRUE(run.table.Incomplete());
  ASSERT_EQ(run.read.failed.size(), 1u);
  EXPECT_EQ(run.read.failed[0].month_file, "Report-022024.db");
  ASSERT_EQ(run.table.notices.size(), 1u);
  EXPECT_NE(run.table.notices[0].find("Report-022024.db"), std::string::npos);
  EXPECT_TRUE(app.Diag_Has("report", "cannot read month file Report-022024.db"));
}

}  // namespace
}  // namespace ovira
