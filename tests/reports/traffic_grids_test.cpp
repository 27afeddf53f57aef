// The Traffic grids of a build: the calendar and month walks, the day cap
// and its notice, and how the build reads the selection list of each group.
#include "main/reports/engine/traffic_grids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/reports/engine/traffic_bucketing.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// Takes the labels in row order, so a comparison checks the order and the number of rows as well
// as their text.
std::vector<std::string> Grids_Labels(const std::vector<TrafficRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.label);
  return out;
}

// Prepares a run without starting it. The window covers whole days, so in these tests the times
// refuse no call. The first entry also becomes the title, and a test may overwrite the title
// afterwards to separate the two.
TrafficRun Run_Of(std::string start, std::string end, std::string group = "DES",
                  std::vector<std::string> entries = {"[ ALL ]", "[ Internal ]"}) {
  TrafficRun run;
  run.criteria.str_Report_Group = std::move(group);
  run.criteria.str_Report_Start_Date = std::move(start);
  run.criteria.str_Report_End_Date = std::move(end);
  run.criteria.str_Report_Start_Time = "00:00:00";
  run.criteria.str_Report_End_Time = "23:59:59";
  if (!entries.empty()) run.criteria.str_Report_Title = entries.front();
  for (std::size_t i = 0; i < entries.size(); ++i) run.criteria.str_Report_Select_List.Set(i + 1, entries[i]);
  return run;
}

TEST(TrafficWalks, DayAndMonthRowsFollowTheCalendar) {
  struct Case {
    const char* name;
    const char* start;
    const char* end;
    std::vector<std::string> days;
    std::vector<std::string> months;
  };
  // The end date is set as the last day row whatever the start is. With the start after the end it
  // is therefore the one row left, 05/01/2024, while the month row comes from the start, 03-2024.
  // The year 2000 has a 29 February because it divides by 400.
  const Case cases[] = {
      {"leap February", "27/02/2020", "02/03/2020",
       {"27/02/2020", "28/02/2020", "29/02/2020", "01/03/2020", "02/03/2020"}, {"02-2020", "03-2020"}},
      {"common February", "27/02/2021", "02/03/2021", {"27/02/2021", "28/02/2021", "01/03/2021", "02/03/2021"},
       {"02-2021", "03-2021"}},
      {"a century leap year", "28/02/2000", "01/03/2000", {"28/02/2000", "29/02/2000", "01/03/2000"},
       {"02-2000", "03-2000"}},
      {"year end", "30/12/2020", "02/01/2021", {"30/12/2020", "31/12/2020", "01/01/2021", "02/01/2021"},
       {"12-2020", "01-2021"}},
      {"thirty-day month", "29/04/2021", "02/05/2021", {"29/04/2021", "30/04/2021", "01/05/2021", "02/05/2021"},
       {"04-2021", "05-2021"}},
      {"one day", "15/06/2024", "15/06/2024", {"15/06/2024"}, {"06-2024"}},
      {"start after end: the end date and the start month", "10/03/2024", "05/01/2024", {"05/01/2024"},
       {"03-2024"}},
  };
  // Each case starts a fresh run, so the number of day rows depends on its own dates alone.
  for (const auto& c : cases) {
    TrafficRun run = Run_Of(c.start, c.end);
    ASSERT_EQ(Start_Traffic_Build(run, false).step, TrafficBuildStep::Read) << c.name;
    EXPECT_EQ(Grids_Labels(run.grids.str_Traffic_Day_Grid), c.days) << c.name;
    EXPECT_EQ(Grids_Labels(run.grids.str_Traffic_Month_Grid), c.months) << c.name;
    ASSERT_EQ(run.grids.str_Traffic_Hour_Grid.size(), 24u) << c.name;
    EXPECT_EQ(run.grids.str_Traffic_Hour_Grid.front().label, "00:00 - 00:59");
    EXPECT_EQ(run.grids.str_Traffic_Hour_Grid[15].label, "15:00 - 15:59");
    EXPECT_FALSE(run.table.Incomplete()) << c.name;
  }
}

TEST(TrafficWalks, WeekdayRowsAreSundayToSaturdayInTheWindowsLanguage) {
  TrafficRun run = Run_Of("01/01/2024", "01/01/2024");
  Start_Traffic_Build(run, false);
  EXPECT_EQ(Grids_Labels(run.grids.str_Traffic_Weekday_Grid),
            (std::vector<std::string>{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}));
  // The same run is started again with the second argument true, which swaps the weekday labels to
  // Thai without a change to the criteria.
  Start_Traffic_Build(run, true);
  EXPECT_EQ(run.grids.str_Traffic_Weekday_Grid.front().label, "วันอาทิตย์");
  EXPECT_EQ(run.grids.str_Traffic_Weekday_Grid.back().label, "วันเสาร์");
  // Numbers run from 1 for Sunday to 7 for Saturday, while the grid rows count from 0: Tuesday is
  // number 3 but row 2.
  EXPECT_EQ(Weekday_Number(20240305), 3);  // a Tuesday
  EXPECT_EQ(Weekday_Number(20240303), 1);
  EXPECT_EQ(Weekday_Number(20240309), 7);
}

TEST(TrafficWalks, MoreThan2001DaysKeepTheCapWithANoticeAndTheIncompleteMark) {
  // Collects the diagnostic line that the capped build writes and that is looked up below.
  test::TempApp app;
  // 01/01/2020 + 2000 days is 23/06/2025: a range to 23/06/2025 has 2,001 days.
  TrafficRun exact = Run_Of("01/01/2020", "23/06/2025");
  Start_Traffic_Build(exact, false);
  ASSERT_EQ(exact.grids.str_Traffic_Day_Grid.size(), 2001u);
  EXPECT_EQ(exact.grids.str_Traffic_Day_Grid[1999].label, "22/06/2025");
  EXPECT_EQ(exact.grids.str_Traffic_Day_Grid[2000].label, "23/06/2025");
  EXPECT_FALSE(exact.grids.days_capped);
  EXPECT_FALSE(exact.table.Incomplete());
  EXPECT_TRUE(exact.table.notices.empty());

  // This range has 2,003 days. The first 2,000 rows run to 22/06/2025 and the last is kept for the
  // end date, so 23/06 and 24/06 have no row. The exact range above fills the same 2,001 rows
  // without a gap and so needs no notice.
  TrafficRun over = Run_Of("01/01/2020", "25/06/2025");
  Start_Traffic_Build(over, false);
  ASSERT_EQ(over.grids.str_Traffic_Day_Grid.size(), 2001u);
  EXPECT_EQ(over.grids.str_Traffic_Day_Grid[1999].label, "22/06/2025");
  EXPECT_EQ(over.grids.str_Traffic_Day_Grid[2000].label, "25/06/2025");  // the end date right after
  EXPECT_TRUE(over.grids.days_capped);
  EXPECT_TRUE(over.table.Incomplete());
  ASSERT_EQ(over.table.notices.size(), 1u);
  EXPECT_NE(over.table.notices[0].find("2001"), std::string::npos);
  EXPECT_TRUE(app.Diag_Has("report", "more days than rows"));

  // A call on a day without a row counts in the hour grid alone.
  ReportInputs in;
  CallRow call;
  call.Show = "1";
  call.User = "201";
  // 24/06/2025 lies inside the report window but is one of the two days without a row. The call is
  // still accepted, yet it must not reach the weekday and month rows either, so after a cap the
  // hour total can be higher than the others.
  call.Date = 20250624;
  call.LongTime = 101500;
  call.Destype = 1;
  EXPECT_TRUE(Traffic_Add_Call(over, in, call));
  EXPECT_EQ(over.grids.str_Traffic_Hour_Grid[10].Class(1).connected, 1);
  for (const auto* grid : {&over.grids.str_Traffic_Day_Grid, &over.grids.str_Traffic_Weekday_Grid,
                           &over.grids.str_Traffic_Month_Grid})
    for (const auto& row : *grid) EXPECT_EQ(row.Class(1).connected, 0) << row.label;
}

TEST(TrafficWalks, MonthRowsStopAfterSixHundredAndOne) {
  // 51 years of 12 months and one more make 613. Counting 600 months on from 200001 gives 205001.
  // Unlike the day rows, the last place here is not kept for the end of the range.
  const std::vector<std::int64_t> months = Traffic_Month_Walk(200001, 205101);  // 613 months
  ASSERT_EQ(months.size(), 601u);
  EXPECT_EQ(months[599], 204912);
  EXPECT_EQ(months[600], 205001);  // the 601st month; the end month has no row
  // A range under the cap keeps its end month, and the step from 202012 goes to 202101.
  EXPECT_EQ(Traffic_Month_Walk(202011, 202102), (std::vector<std::int64_t>{202011, 202012, 202101, 202102}));
}

TEST(TrafficBuild, ASecondBuildKeepsNothingOfTheFirst) {
  TrafficRun run = Run_Of("01/03/2024", "31/03/2024");
  Start_Traffic_Build(run, false);
  ReportInputs in;
  CallRow call;
  call.Show = "1";
  call.User = "201";
  call.Date = 20240305;
  call.LongTime = 90000;
  call.Destype = 1;
  ASSERT_TRUE(Traffic_Add_Call(run, in, call));
  // Set by hand so that the check after the second start shows the mark being cleared and not
  // merely never set.
  run.table.Mark_Incomplete();

  run.criteria.str_Report_Start_Date = "01/04/2024";
  run.criteria.str_Report_End_Date = "02/04/2024";
  // The first build left a call at 09:00 on Tuesday 05/03/2024. The start must empty those cells
  // as well as replace the day rows, or March figures would appear in the April report.
  Start_Traffic_Build(run, false);
  EXPECT_EQ(Grids_Labels(run.grids.str_Traffic_Day_Grid), (std::vector<std::string>{"01/04/2024", "02/04/2024"}));
  EXPECT_EQ(run.grids.str_Traffic_Hour_Grid[9].Class(1), TrafficCell{});
  EXPECT_EQ(run.grids.str_Traffic_Weekday_Grid[2].Class(1), TrafficCell{});
  EXPECT_FALSE(run.table.Incomplete());
  // day_rows is keyed by the packed date. A key left over from 5 March would name a day that has
  // no row any more.
  EXPECT_EQ(run.grids.day_rows.count(20240305), 0u);
}

// Checks how entry 1, the title and the rest of the list become a mode, a plain list of trunks
// and, in some cases, a new label. An expected label of {} means that the build offers none.
TEST(TrafficBuild, SelectionByGroup) {
  struct Case {
    const char* name;
    std::string group;
    std::vector<std::string> entries;  // entry 1 (also the title) on
    TrafficBuildStep step;
    std::string mode;
    std::vector<std::string> trunks;
    std::optional<std::string> label;
  };
  // Trunk lists mix group headings with trunks, and the headings are dropped from the result. One
  // group alone lends its heading as the label; two groups give none. When the title names a
  // group, just the trunks between its heading and the next one are taken: for "[ CO Lines ]"
  // these are 01 and 02, while 07 before it and 05 after "[ Y ]" stay out.
  const Case cases[] = {
      {"all departments, none listed", "DEP", {"[ All Department ]"}, TrafficBuildStep::Empty_Selection, "ALL", {},
       "[ All Department ]"},
      {"all departments", "DEP", {"[ All Department ]", "[ PABX ]\\[ Sales ]"}, TrafficBuildStep::Read, "ALL", {}, {}},
      {"some departments", "DEP", {"[ Some Department ]", "[ PABX ]\\[ Sales ]"}, TrafficBuildStep::Read, "SOME", {},
       {}},
      {"one department", "DEP", {"[ PABX ]\\[ Sales ]"}, TrafficBuildStep::Read, "DEP", {}, {}},
      {"some extensions, none listed", "EXT", {"[ Some Extension ]"}, TrafficBuildStep::Empty_Selection, "SOME", {},
       "[ Some Extension ]"},
      {"a department of extensions", "EXT", {"[ PABX ]\\[ Sales ]", "< 201 > : Ann", "< 202 > : Bob"},
       TrafficBuildStep::Read, "SOME", {}, {}},
      {"one extension", "EXT", {"< 201 > : Ann"}, TrafficBuildStep::Read, "EXT", {}, {}},
      {"no trunk", "TRK", {"[ All Trunk ]"}, TrafficBuildStep::Empty_Selection, "", {}, "[ All Trunk ]"},
      {"one trunk group", "TRK", {"[ Some Trunk ]", "[ CO Lines ]", "< 01 > : Line 1", "< 02 > : Line 2"},
       TrafficBuildStep::Read, "", {"< 01 > : Line 1", "< 02 > : Line 2"}, "[ CO Lines ]"},
      {"two trunk groups", "TRK", {"[ Some Trunk ]", "[ A ]", "< 01 > : A1", "[ B ]", "< 09 > : B9"},
       TrafficBuildStep::Read, "", {"< 01 > : A1", "< 09 > : B9"}, {}},
      {"a trunk group as the label", "TRK", {"[ CO Lines ]", "[ X ]", "< 07 >", "[ CO Lines ]", "< 01 >", "< 02 >",
                                             "[ Y ]", "< 05 >"},
       TrafficBuildStep::Read, "", {"< 01 >", "< 02 >"}, {}},
      {"a single trunk becomes the title", "TRK", {"[ Some Trunk ]", "< 03 > : Line 3"}, TrafficBuildStep::Read, "",
       {"< 03 > : Line 3"}, "< 03 > : Line 3"},
      {"a trunk label of no kind", "TRK", {"Line", "x", "y"}, TrafficBuildStep::Nothing_To_Show, "", {}, {}},
      {"every destination", "DES", {"[ ALL ]", "[ Internal ]"}, TrafficBuildStep::Read, "ALL", {}, {}},
      {"some destinations", "DES", {"[ Some Destination ]", "[ Local ]"}, TrafficBuildStep::Read, "SOME", {}, {}},
      {"dialled numbers", "DIAL", {"[ ALL ]", "x"}, TrafficBuildStep::Nothing_To_Show, "", {}, {}},
  };
  for (const auto& c : cases) {
    TrafficRun run = Run_Of("01/03/2024", "02/03/2024", c.group, c.entries);
    const TrafficBuildStart start = Start_Traffic_Build(run, false);
    EXPECT_EQ(start.step, c.step) << c.name;
    EXPECT_EQ(run.selection.str_Traffic_Select_Mode, c.mode) << c.name;
    EXPECT_EQ(run.selection.str_Traffic_Trunk_List, c.trunks) << c.name;
    EXPECT_EQ(start.label_title, c.label) << c.name;
    EXPECT_EQ(run.grids.str_Traffic_Day_Grid.size(), 2u) << c.name;  // labelled whatever the outcome
  }

  // A single trunk is also written back into the criteria: both the title and entry 1 change from
  // "[ Some Trunk ]" to the trunk itself.
  TrafficRun single = Run_Of("01/03/2024", "02/03/2024", "TRK", {"[ Some Trunk ]", "< 03 > : Line 3"});
  Start_Traffic_Build(single, false);
  EXPECT_EQ(single.criteria.str_Report_Title, "< 03 > : Line 3");
  EXPECT_EQ(single.criteria.str_Report_Select_List.Entry(1), "< 03 > : Line 3");

  // The first part of a path is dropped when others follow it, so three parts become two. A path
  // of one part is returned whole, since nothing would remain.
  EXPECT_EQ(Traffic_Label_Title("[ PABX ]\\[ Sales ]\\[ Desk ]"), "[ Sales ]\\[ Desk ]");
  EXPECT_EQ(Traffic_Label_Title("[ Sales ]"), "[ Sales ]");
  TrafficRun empty_dep = Run_Of("01/03/2024", "02/03/2024", "DEP", {"[ Some Department ]"});
  // Title and entry 1 now differ, which shows that the label of an empty selection comes from the
  // title, shortened in the same way: "[ PABX ]\\[ Sales ]" becomes "[ Sales ]".
  empty_dep.criteria.str_Report_Title = "[ PABX ]\\[ Sales ]";
  EXPECT_EQ(Start_Traffic_Build(empty_dep, false).label_title, "[ Sales ]");
}

// Pins the length at which the test by key begins. The title counts as an entry: 18 extensions
// make 19 entries and are compared one by one, and one extension more makes 20 and is packed.
TEST(TrafficBuild, ALongExtensionListIsTestedByKey) {
  std::vector<std::string> entries = {"[ Some Extension ]"};
  for (int i = 0; i < 18; ++i) entries.push_back("< " + std::to_string(300 + i) + " > : Person");
  TrafficRun short_list = Run_Of("01/03/2024", "02/03/2024", "EXT", entries);  // entries 1 to 19
  Start_Traffic_Build(short_list, false);
  EXPECT_FALSE(short_list.selection.bTraffic_Select_Packed);

  entries.push_back("< 401 > : Last");
  TrafficRun long_list = Run_Of("01/03/2024", "02/03/2024", "EXT", entries);  // entries 1 to 20
  Start_Traffic_Build(long_list, false);
  EXPECT_TRUE(long_list.selection.bTraffic_Select_Packed);
  // The keys are the 19 extensions without the title entry. A key is the number in its brackets,
  // with the person's name cut off, so "< 401 > : Last" is found as "< 401 >".
  EXPECT_EQ(long_list.selection.packed_keys.size(), 19u);
  EXPECT_EQ(long_list.selection.packed_keys.count("< 401 >"), 1u);
}

}  // namespace
}  // namespace ovira
