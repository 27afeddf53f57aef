// One call into the Traffic grids: its rows and columns, the report's
// window and special filters, and the selection of every group.
#include "main/reports/engine/traffic_bucketing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/reports/engine/selection_lists.h"
#include "shared/duration_text.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// Builds the call that the tests start from and then change in one or two fields. Date and time
// are packed numbers: 20240305 is 05/03/2024, a Tuesday, and 141000 is 14:10:00, so the default
// call belongs to hour row 14. Show "1" makes it a connected call; a test sets "0" for a missed
// one.
CallRow Bucketing_Call(std::int64_t date = 20240305, std::int64_t long_time = 141000, int destype = 3) {
  CallRow c;
  c.Show = "1";
  c.User = "201";
  c.Extension = "201";
  c.DialNumber = "021234567";
  c.Date = date;
  c.LongTime = long_time;
  c.Trunk = "01";
  // Counts seconds in spite of its name: 65 reads as 1:05 once it is formatted.
  c.LongMin = 65;
  c.Total = Decimal::From_Text("3.00");
  c.DestinationGroup = "1101";
  c.Destype = destype;
  c.DepEnglish = "[ PABX ]\\[ Sales ]\\< 201 >";
  c.DepThai = "[ PABX ]\\[ ขาย ]\\< 201 >";
  return c;
}

// Keeps one run and one set of inputs for the length of a test. Build starts that run again but
// leaves the other criteria and the inputs as they stand, so a test that loops over cases has to
// reset what the last case set.
class TrafficBucketing : public ::testing::Test {
 protected:
  test::TempApp app;
  TrafficRun run;
  ReportInputs in;

  // Group 3001 thereby becomes the own zone, which the destination tests expect to count as Local
  // and not as Long Dx.
  void SetUp() override { in.str_Current_Zone = "3001"; }

  // A build over March 2024 by the group and entries given (entry 1 is
  // also the title).
  void Build(std::string group = "DES", std::vector<std::string> entries = {"[ ALL ]", "[ Internal ]"}) {
    // Sets the group, the window, the title and the list and touches no other criterion. The
    // special filter test depends on that, because it fills in its filter fields before it calls
    // Build.
    run.criteria.str_Report_Group = std::move(group);
    run.criteria.str_Report_Start_Date = "01/03/2024";
    run.criteria.str_Report_Start_Time = "08:00:00";
    run.criteria.str_Report_End_Date = "31/03/2024";
    run.criteria.str_Report_End_Time = "17:00:00";
    // Lists differ in length from case to case, so without this the tail of a longer earlier list
    // would stay selected.
    run.criteria.str_Report_Select_List.Clear();
    // The caller must pass at least one entry, because front() of an empty vector is undefined.
    run.criteria.str_Report_Title = entries.front();
    // The selection list counts from 1: entries[0] goes to entry 1, which says how to select, and
    // the chosen items follow from entry 2.
    for (std::size_t i = 0; i < entries.size(); ++i) run.criteria.str_Report_Select_List.Set(i + 1, entries[i]);
    // The false asks for English labels. A failed assertion here leaves Build alone; the calling
    // test is marked as failed but runs on.
    ASSERT_EQ(Start_Traffic_Build(run, false).step, TrafficBuildStep::Read);
  }

  // Finds the row by its label, as the row number depends on the start date. It throws when no row
  // fits, so a missing day fails the test instead of being read as an empty row. The reference
  // points into run.grids and must not be kept across another Build.
  const TrafficRow& Day(const std::string& label) const {
    for (const auto& r : run.grids.str_Traffic_Day_Grid)
      if (r.label == label) return r;
    throw std::runtime_error("no day row " + label);
  }
};

// One call at 14:10 on Tuesday 05/03/2024 must reach hour row 14, its own day row, weekday row 2
// (Sunday is row 0) and month row 0, the sole month of the window.
TEST_F(TrafficBucketing, AMissedCallCountsInItsFourRowsWithoutCostOrTime) {
  Build();
  CallRow c = Bucketing_Call(20240305, 141000, 3);
  // The call still carries a cost of 3.00 and 65 seconds, so the zero cost and time expected below
  // show that a missed call's figures are ignored.
  c.Show = "0";
  ASSERT_TRUE(Traffic_Add_Call(run, in, c));
  const TrafficGrids& g = run.grids;
  for (const TrafficRow* row : {&g.str_Traffic_Hour_Grid[14], &Day("05/03/2024"), &g.str_Traffic_Weekday_Grid[2],
                                &g.str_Traffic_Month_Grid[0]}) {
    EXPECT_EQ(row->Class(3).missed, 1) << row->label;
    EXPECT_EQ(row->Class(3).connected, 0) << row->label;
    EXPECT_TRUE(row->Class(3).cost.Is_Zero()) << row->label;
    EXPECT_EQ(row->Class(3).seconds, 0) << row->label;
  }
  EXPECT_EQ(g.str_Traffic_Hour_Grid[14].label, "14:00 - 14:59");
  EXPECT_EQ(g.str_Traffic_Weekday_Grid[2].label, "Tuesday");
  EXPECT_EQ(g.str_Traffic_Month_Grid[0].label, "03-2024");
  // The hour before and the day before stay untouched, so the call was not spread over
  // neighbouring rows.
  EXPECT_EQ(g.str_Traffic_Hour_Grid[13].Class(3), TrafficCell{});
  EXPECT_EQ(Day("04/03/2024").Class(3), TrafficCell{});
}

// Three calls of class 6 share one cell: 12.00 + 1250.50 + 0 gives 1262.50, and 65 + 3599 + 1 =
// 3665 seconds gives 61:05. Classes 9 and 10, sent at the same hour, must land in cells of their
// own.
TEST_F(TrafficBucketing, ConnectedCallsAddCostAndTimeToTheirClassOnly) {
  Build();
  CallRow a = Bucketing_Call(20240311, 90000, 6);
  a.Total = Decimal::From_Text("12.00");
  CallRow b = a;
  b.Total = Decimal::From_Text("1250.50");
  // 3599 seconds, one short of an hour. The sum therefore passes sixty minutes and shows that
  // minutes run on past 59 and do not turn into hours.
  b.LongMin = 59 * 60 + 59;
  CallRow free = a;
  // A call without cost still counts as connected, which is why the class 6 count below is 3 and
  // not 2.
  free.Total = Decimal();  // stored as "-"
  free.LongMin = 1;
  CallRow nine = Bucketing_Call(20240311, 90000, 9);
  CallRow ten = Bucketing_Call(20240311, 90000, 10);
  for (const CallRow* c : {&a, &b, &free, &nine, &ten}) ASSERT_TRUE(Traffic_Add_Call(run, in, *c));
  const TrafficRow& hour = run.grids.str_Traffic_Hour_Grid[9];
  EXPECT_EQ(hour.Class(6).connected, 3);
  EXPECT_EQ(hour.Class(6).cost, Decimal::From_Text("1262.50"));
  EXPECT_EQ(Format_Duration(hour.Class(6).seconds), "61:05");  // 1:05 + 59:59 + 0:01
  EXPECT_EQ(hour.Class(9).connected, 1);
  EXPECT_EQ(hour.Class(10).connected, 1);
  EXPECT_EQ(hour.Class(3), TrafficCell{});
  EXPECT_EQ(run.grids.str_Traffic_Weekday_Grid[1].Class(6).connected, 3);  // a Monday
}

TEST_F(TrafficBucketing, TimeCellsAddAsTheOneDurationAdderDoes) {
  Build();
  // Each pair of stored durations, added into one cell, reads as the adder's sum.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"0:45", "0:30"}, {"59:59", "0:01"}, {"-", "1:05"}, {"", "0"}, {"1:45", "0:30"}, {"125:30", "0:45"}};
  // Each pair gets a day of its own, from 01/03 to 06/03, because the day row must hold that
  // pair's sum alone. The hour row would mix the six pairs, as the calls share 10:00.
  std::int64_t date = 20240301;
  for (const auto& [x, y] : pairs) {
    for (const std::string& d : {x, y}) {
      CallRow c = Bucketing_Call(date, 100000, 1);
      // A text that yields no duration counts as 0 seconds. For the first pair the cell gets 45 +
      // 30 = 75 seconds, which must read the same as the adder's result for "0:45" and "0:30".
      c.LongMin = Duration_Text_Seconds(d).value_or(0);
      ASSERT_TRUE(Traffic_Add_Call(run, in, c));
    }
    const std::string label = Bucketing_Call(date).Date_Text();
    EXPECT_EQ(Format_Duration(Day(label).Class(1).seconds), Set_Add_Time_vim_LongMin(x, y)) << x << " + " << y;
    ++date;
  }
}

TEST_F(TrafficBucketing, TheReportWindowTestsTimesOnItsFirstAndLastDayOnly) {
  Build();
  struct Case {
    std::int64_t date, time;
    bool counted;
  };
  // Both ends belong to the window: 08:00:00 on the first day and 17:00:00 on the last day count,
  // while 07:59:59 (75959, as a number has no leading zero) and 17:00:01 do not. On the 15th even
  // midnight counts. The calls of 29/02 and 01/04 fall at noon, so it is their date that refuses
  // them.
  const Case cases[] = {
      {20240301, 75959, false}, {20240301, 80000, true},  {20240315, 0, true},       {20240315, 235959, true},
      {20240331, 170000, true}, {20240331, 170001, false}, {20240229, 120000, false}, {20240401, 120000, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Traffic_Add_Call(run, in, Bucketing_Call(c.date, c.time)), c.counted) << c.date << " " << c.time;

  // A report of one day applies both times.
  run.criteria.str_Report_End_Date = "01/03/2024";
  // Started directly and not through Build, which would put the end date back to 31/03/2024.
  ASSERT_EQ(Start_Traffic_Build(run, false).step, TrafficBuildStep::Read);
  EXPECT_FALSE(Traffic_Add_Call(run, in, Bucketing_Call(20240301, 75959)));
  EXPECT_TRUE(Traffic_Add_Call(run, in, Bucketing_Call(20240301, 170000)));
  EXPECT_FALSE(Traffic_Add_Call(run, in, Bucketing_Call(20240301, 170001)));
}

// The column a is copied into the minimum cost, the minimum time and the period start alike; the
// check switches decide which of them applies. Each case therefore turns on one filter and leaves
// the other two at "0".
TEST_F(TrafficBucketing, SpecialFiltersCompareMoneyAndSeconds) {
  struct Case {
    const char* name;
    const char* check;  // "cost", "time" or "period"
    const char* a;
    const char* b;
    const char* total;
    std::int64_t seconds;
    std::int64_t long_time;
    bool counted;
  };
  // A minimum time of "1.30" means 1 minute 30 seconds, so 89 seconds fail and 90 pass. Values
  // must be compared as numbers: as text, "10:05" would sort before "1:30" and 605 seconds would
  // be refused. A period needs both bounds to hold on the same clock: 23:00 is after 22:00 but
  // also after 06:00, so it is refused.
  const Case cases[] = {
      // A minimum typed without decimals is whole baht, not hundredths.
      {"5 refuses 4.99", "cost", "5", "", "4.99", 60, 120000, false},
      {"5 passes 5.00", "cost", "5", "", "5.00", 60, 120000, true},
      {"5 refuses 0.05", "cost", "5", "", "0.05", 60, 120000, false},
      {"1.00 refuses 0.99", "cost", "1.00", "", "0.99", 60, 120000, false},
      {"1.00 passes 1,250.00", "cost", "1.00", "", "1250.00", 60, 120000, true},
      {"1:30 refuses 1:29", "time", "1.30", "", "0", 89, 120000, false},
      {"1:30 passes 1:30", "time", "1.30", "", "0", 90, 120000, true},
      {"1:30 passes 10:05", "time", "1.30", "", "0", 605, 120000, true},
      {"period passes its end", "period", "08:00:00", "17:00:00", "0", 60, 170000, true},
      {"period refuses a second after", "period", "08:00:00", "17:00:00", "0", 60, 170001, false},
      {"period passes its start", "period", "08:00:00", "17:00:00", "0", 60, 80000, true},
      {"period never crosses midnight", "period", "22:00:00", "06:00:00", "0", 60, 230000, false},
  };
  for (const auto& c : cases) {
    // Clears the filter values of the case before. The fields set below must be in place before
    // Build, which starts the run.
    run.criteria = ReportCriteria{};
    const std::string check = c.check;
    run.criteria.str_Check_Min_Cost = check == "cost" ? "1" : "0";
    run.criteria.str_Check_Min_Time = check == "time" ? "1" : "0";
    run.criteria.str_Check_Time_Period = check == "period" ? "1" : "0";
    run.criteria.str_Min_Cost = c.a;
    run.criteria.str_Min_Time = c.a;
    run.criteria.str_Time_Period_Start = c.a;
    run.criteria.str_Time_Period_End = c.b;
    Build();
    CallRow call = Bucketing_Call(20240312, c.long_time);
    call.Total = Money_Of(c.total);
    call.LongMin = c.seconds;
    EXPECT_EQ(Traffic_Add_Call(run, in, call), c.counted) << c.name;
  }
}

// Both calls pass the window and the selection, so the find pattern alone decides between them.
// The number 0812345678 holds no "02" at any position.
TEST_F(TrafficBucketing, TheFindPatternsComeFirst) {
  Build();
  in.find_label = "Find : 02";
  in.find.str_Find_In_DialNumber = "1";
  in.find.str_Find_Pattern_1 = "02";
  CallRow other = Bucketing_Call();
  other.DialNumber = "0812345678";
  EXPECT_TRUE(Traffic_Add_Call(run, in, Bucketing_Call()));
  EXPECT_FALSE(Traffic_Add_Call(run, in, other));
  // The patterns stay filled in, yet a blank label means that no find is in force, so the call
  // refused a moment ago now counts.
  in.find_label = " ";
  EXPECT_TRUE(Traffic_Add_Call(run, in, other));
}

// Entry 1 picks the way of selecting: with "all" the list is not consulted, so a Sales call counts
// though Stores is listed; with "some" the call must match a listed entry; any other title is
// itself the one department or extension wanted.
TEST_F(TrafficBucketing, DepartmentAndExtensionSelections) {
  struct Case {
    const char* name;
    std::string group;
    std::vector<std::string> entries;
    std::string department;  // of the call, English
    std::string user;
    bool counted;
  };
  // A call's path ends in its extension, which the department entries lack. Matching has to set
  // that last part aside and compare the rest whole: the desk path begins with Sales and still
  // must not count under it.
  const std::string sales = "[ PABX ]\\[ Sales ]\\< 201 >";
  const std::string desk = "[ PABX ]\\[ Sales ]\\[ Desk ]\\< 205 >";
  const Case cases[] = {
      {"all departments", "DEP", {"[ All Department ]", "[ PABX ]\\[ Stores ]"}, sales, "201", true},
      {"some: a listed department", "DEP", {"[ Some Department ]", "[ PABX ]\\[ Stores ]", "[ PABX ]\\[ Sales ]"},
       sales, "201", true},
      {"some: a sub-department is not its parent", "DEP", {"[ Some Department ]", "[ PABX ]\\[ Sales ]"}, desk,
       "205", false},
      {"one department", "DEP", {"[ PABX ]\\[ Sales ]"}, sales, "201", true},
      {"one department, another one's call", "DEP", {"[ PABX ]\\[ Stores ]"}, sales, "201", false},
      {"some extensions", "EXT", {"[ Some Extension ]", "< 202 > : Bob", "< 201 > : Ann"}, sales, "201", true},
      {"some extensions: a longer number is another", "EXT", {"[ Some Extension ]", "< 20 > : Short"}, sales, "201",
       false},
      {"one extension", "EXT", {"< 201 > : Ann"}, sales, "201", true},
      {"one extension, another's call", "EXT", {"< 202 > : Bob"}, sales, "201", false},
  };
  for (const auto& c : cases) {
    Build(c.group, c.entries);
    CallRow call = Bucketing_Call();
    call.DepEnglish = c.department;
    call.User = c.user;
    EXPECT_EQ(Traffic_Add_Call(run, in, call), c.counted) << c.name;
  }

  // The Thai windows read the Thai path.
  in.str_Language = "Thai";
  // The call's English path says Sales and its Thai path ขาย, so this entry can match only when
  // the Thai path is read.
  Build("DEP", {"[ PABX ]\\[ ขาย ]"});
  EXPECT_TRUE(Traffic_Add_Call(run, in, Bucketing_Call()));
}

// The list has 27 entries: the title, the numbers 300 to 324, and 201. That is long enough for the
// packed form, in which the call is looked up by key and not compared entry by entry.
TEST_F(TrafficBucketing, ALongExtensionListTestsTheCallsOwnExtension) {
  std::vector<std::string> entries = {"[ Some Extension ]"};
  for (int i = 0; i < 25; ++i) entries.push_back("< " + std::to_string(300 + i) + " > : Person");
  entries.push_back("< 201 > : Ann");
  Build("EXT", entries);
  // Without this check the test could pass by way of the short-list comparison and prove nothing
  // about the packed one.
  ASSERT_TRUE(run.selection.bTraffic_Select_Packed);
  EXPECT_TRUE(Traffic_Add_Call(run, in, Bucketing_Call()));
  CallRow other = Bucketing_Call();
  // Extension stays "201", so the two different results below show that User is the field tested.
  // "20" is the beginning of the listed 201 and must still be refused.
  other.User = "20";
  EXPECT_FALSE(Traffic_Add_Call(run, in, other));
  other.User = "324";
  EXPECT_TRUE(Traffic_Add_Call(run, in, other));
}

TEST_F(TrafficBucketing, TrunkEntriesMatchTheWholeNumberOrName) {
  struct Case {
    const char* trunk;
    bool counted;
  };
  Build("TRK", {"[ Some Trunk ]", "< 1 > : Line 1", "< 20 > : Port A"});
  const Case cases[] = {
      {"1", true},       {"Line 1", true}, {"20", true},     {"Port A", true},
      {"10", false},     {"2", false},     {"Line 10", false}, {"Line", false},
      {"", false},       {"Port", false},
  };
  for (const auto& c : cases) {
    CallRow call = Bucketing_Call();
    call.Trunk = c.trunk;
    EXPECT_EQ(Traffic_Add_Call(run, in, call), c.counted) << "'" << c.trunk << "'";
  }
  // A trunk group heading with no trunk under it still starts as a readable build, since Build
  // asserts that step. Its trunk list is empty, and an empty list must refuse the call and not let
  // it through.
  Build("TRK", {"[ Some Trunk ]", "[ Empty group ]"});
  EXPECT_TRUE(run.selection.str_Traffic_Trunk_List.empty());
  EXPECT_FALSE(Traffic_Add_Call(run, in, Bucketing_Call()));
}

// With a class as title, a call has to belong to that class and its group has to be listed: group
// 1101 listed under "[ Internal ]" is still refused. International calls are told apart by the
// dialled prefix, three digits such as 001 or the four digits 1549.
TEST_F(TrafficBucketing, DestinationClassesAndCarriers) {
  struct Case {
    const char* name;
    std::vector<std::string> entries;  // entry 1 is the title
    const char* group;
    const char* dialled;
    bool counted;
  };
  // Group 3001 equals the zone from SetUp, so it is refused under "[ Long Dx ]" and counted under
  // "[ Local ]", also when the classes are listed under "[ Some Destination ]". Under "[ Over Sea
  // ]" the list holds carriers and not groups, and a group that is not international stays out
  // even when its dialled prefix would fit.
  const Case cases[] = {
      {"internal", {"[ Internal ]", "< 1001 > : Ext"}, "1001", "201", true},
      {"internal, group not listed", {"[ Internal ]", "< 1002 > : Ext"}, "1001", "201", false},
      {"internal title, local call", {"[ Internal ]", "< 1101 > : City"}, "1101", "021", false},
      {"local", {"[ Local ]", "< 1101 > : City"}, "1101", "021", true},
      {"local: the own zone", {"[ Local ]", "< 3001 > : Zone"}, "3001", "032", true},
      {"local: group 9999", {"[ Local ]", "< 9999 > : Other"}, "9999", "1", true},
      {"long distance: not the own zone", {"[ Long Dx ]", "< 3001 > : Zone"}, "3001", "032", false},
      {"long distance", {"[ Long Dx ]", "< 3002 > : Far"}, "3002", "053", true},
      {"incoming", {"[ Incoming ]", "< 2001 > : In"}, "2001", "", true},
      {"mobile", {"[ Mobile ]", "< 3501 > : Cell"}, "3501", "081", true},
      {"tie line", {"[ Tie Line ]", "< 5001 > : Tie"}, "5001", "8", true},
      {"tel net", {"[ Tel Net ]", "< 6001 > : Net"}, "6001", "9", true},
      {"a carrier by its prefix", {"[ CAT - 001 ]", "< 4001 > : Japan"}, "4001", "00181", true},
      {"another carrier's call", {"[ CAT - 001 ]", "< 4001 > : Japan"}, "4001", "00981", false},
      {"TT&T by four digits", {"[ TT&T - 1549 ]", "< 4001 > : Japan"}, "4001", "154981", true},
      {"other carriers", {"[ OTHER - XXX ]", "< 4001 > : Japan"}, "4001", "00381", true},
      {"other carriers: not TT&T", {"[ OTHER - XXX ]", "< 4001 > : Japan"}, "4001", "154981", false},
      {"over sea: the carrier listed", {"[ Over Sea ]", "[ CAT - 001 ]", "[ TT&T - 1549 ]"}, "4001", "154981", true},
      {"over sea: the carrier not listed", {"[ Over Sea ]", "[ CAT - 001 ]"}, "4001", "00381", false},
      {"over sea: only international", {"[ Over Sea ]", "[ OTHER - XXX ]"}, "3002", "00381", false},
      {"some: the class listed", {"[ Some Destination ]", "[ Mobile ]", "[ Local ]"}, "3001", "032", true},
      {"some: the own zone is local", {"[ Some Destination ]", "[ Long Dx ]"}, "3001", "032", false},
      {"some: an unknown group is local", {"[ Some Destination ]", "[ Local ]"}, "7000", "7", true},
      {"every destination", {"[ ALL ]", "[ Internal ]"}, "7000", "7", true},
      {"a title of no kind", {"< 1001 > : Ext", "< 1001 > : Ext"}, "1001", "201", false},
  };
  for (const auto& c : cases) {
    Build("DES", c.entries);
    CallRow call = Bucketing_Call();
    call.DestinationGroup = c.group;
    call.DialNumber = c.dialled;
    EXPECT_EQ(Traffic_Add_Call(run, in, call), c.counted) << c.name;
  }
  // Three digits decide the first name, whatever follows them. "15" is too short to be 1549 and
  // falls to the other carriers.
  EXPECT_EQ(Traffic_Carrier_Name("0091"), "[ CAT - 009 ]");
  EXPECT_EQ(Traffic_Carrier_Name("1549"), "[ TT&T - 1549 ]");
  EXPECT_EQ(Traffic_Carrier_Name("15"), "[ OTHER - XXX ]");
}

TEST_F(TrafficBucketing, DestinationListsMadeFromTheCodeTables) {
  // The criteria window expands a class chosen alone into its groups from
  // the code tables; the calls of those groups, and no others, count.
  RateCodeTables tables;
  // Cell 7 carries the group number that the expansion has to collect, as the calls below are
  // matched by it.
  const auto row = [](std::string name, std::string group) {
    CodeRow r;
    r.Cell(1) = name;
    r.Cell(2) = name;
    r.Cell(7) = group;
    return r;
  };
  tables.Longdx.rows = {row("Zone", "3001"), row("Far", "3002"), row("Near", "3003")};
  tables.Local.rows = {row("City", "1101")};
  // Two rows share group 4001, as one group may cover several codes.
  tables.International.rows = {row("Japan", "4001"), row("Japan 2", "4001"), row("Laos", "4002")};
  SelectionContext ctx;
  ctx.str_Current_Zone = "3001";
  // The context holds a pointer to the tables, so they must outlive it.
  ctx.code_tables = &tables;

  struct Case {
    const char* label;
    const char* group;
    const char* dialled;
    bool counted;
  };
  // Groups 3009 and 4003 are in no table and must be refused even though the dialled digits fit
  // the class. Group 3001 stands in the long distance table but is the own zone, so it moves to
  // Local. For 4002 the carrier decides: 00785 has the prefix 007, 00185 does not.
  const Case cases[] = {
      {"[ Long Dx ]", "3002", "053", true},   {"[ Long Dx ]", "3001", "032", false},
      {"[ Long Dx ]", "3009", "053", false},  {"[ Local ]", "3001", "032", true},
      {"[ Local ]", "1101", "021", true},     {"[ TOT - 007 ]", "4002", "00785", true},
      {"[ TOT - 007 ]", "4002", "00185", false}, {"[ TOT - 007 ]", "4003", "00785", false},
  };
  // Build cannot be used in this loop, as it would clear the list that the expansion has just
  // filled.
  for (const auto& c : cases) {
    run.criteria = ReportCriteria{};
    run.criteria.str_Report_Group = "DES";
    run.criteria.str_Report_Title = c.label;
    run.criteria.str_Report_Select_List.Set(1, c.label);
    std::string caption = c.label, title;
    Fill_Selection_By_Group(run.criteria, {{c.label, true}}, caption, title, ctx);
    // Entry 2 proves that the class was expanded. With an empty list the refused cases would pass
    // for the wrong reason.
    ASSERT_FALSE(run.criteria.str_Report_Select_List.Entry(2).empty()) << c.label;
    run.criteria.str_Report_Start_Date = "01/03/2024";
    run.criteria.str_Report_End_Date = "31/03/2024";
    run.criteria.str_Report_Start_Time = "00:00:00";
    run.criteria.str_Report_End_Time = "23:59:59";
    ASSERT_EQ(Start_Traffic_Build(run, false).step, TrafficBuildStep::Read);
    CallRow call = Bucketing_Call();
    call.DestinationGroup = c.group;
    call.DialNumber = c.dialled;
    EXPECT_EQ(Traffic_Add_Call(run, in, call), c.counted) << c.label << " " << c.group;
  }
}

TEST_F(TrafficBucketing, ACallClassOutsideOneToTenIsLeftOutAndLogged) {
  Build();
  // Values just outside both ends of the range, a large one and a negative one. The call of class
  // 10 after them shows that the upper end itself is counted.
  for (int destype : {0, 11, 9999, -1})
    EXPECT_FALSE(Traffic_Add_Call(run, in, Bucketing_Call(20240305, 100000, destype)));
  EXPECT_TRUE(Traffic_Add_Call(run, in, Bucketing_Call(20240305, 100000, 10)));
  for (const auto& row : run.grids.str_Traffic_Hour_Grid) EXPECT_EQ(row.label.empty(), false);
  EXPECT_EQ(run.grids.str_Traffic_Hour_Grid[10].Class(10).connected, 1);
  EXPECT_EQ(run.class_skipped, 4u);
  // The refused calls are merely counted while the build reads; finishing the run writes one line
  // for the four of them, with the date and time 05/03/2024 10:00:00 that they share.
  Finish_Traffic_Build(run);
  const auto lines = app.Diag_Texts("report");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("left out 4 calls whose call class is outside 1 to 10"), std::string::npos);
  EXPECT_NE(lines[0].find("05/03/2024 10:00:00"), std::string::npos);
}

}  // namespace
}  // namespace ovira
