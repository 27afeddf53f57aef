// The Traffic loaders over fixture months written through the store: the
// three slices, the key of each loader, the site, the account code, and a
// month file that cannot be read.
#include "main/reports/engine/traffic_raw_queries.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/store/call_store.h"
#include "store/store_entries.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Entry;

// Values of a queue entry the store's test helper leaves unnamed.
using test::fAuthorize;
using test::fDestinationGroup;
using test::fNameThai;

// Each test writes calls with Store, sets the report with Range and then reads through run. Range
// also starts the build, so it has to come after any change to the site and before the reading;
// SetUp has already called it once with a range that crosses a month end.
class TrafficRawQueries : public ::testing::Test {
 protected:
  test::TempApp app;
  SummaryBuildSwitches switches;
  TrafficRun run;
  ReportInputs in;

  void SetUp() override {
    app.Make_Folder("Record");
    switches.bMaster = false;  // the month files alone
    // Administrators see account codes as stored. The test of hidden codes turns this off for
    // itself.
    in.administrator = true;
    Range("30/01/2024", "09:00:00", "02/02/2024", "17:00:00");
  }

  void Store(const std::vector<std::string>& entries) {
    // A failed ASSERT leaves only this helper, which is why it returns void; the calling test runs
    // on and then fails on its missing rows as well.
    ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);
  }

  // Replaces the whole range, group, title and list. Left to its defaults it makes a destination
  // report, which is why tests of other loaders name their group and title.
  void Range(std::string sd, std::string st, std::string ed, std::string et, std::string group = "DES",
             std::string title = "[ ALL ]") {
    run.criteria.str_Report_Start_Date = std::move(sd);
    run.criteria.str_Report_Start_Time = std::move(st);
    run.criteria.str_Report_End_Date = std::move(ed);
    run.criteria.str_Report_End_Time = std::move(et);
    run.criteria.str_Report_Group = std::move(group);
    run.criteria.str_Report_Title = title;
    run.criteria.str_Report_Select_List.Clear();
    run.criteria.str_Report_Select_List.Set(1, title);
    run.criteria.str_Report_Select_List.Set(2, "[ Internal ]");
    // Fills in all sites only when none is set, so a test may choose its site first and call Range
    // afterwards without losing it.
    if (run.criteria.str_Report_PABX.empty()) run.criteria.str_Report_PABX = "0";
    // Comes last because the build is started from the criteria above. A test that edits the
    // criteria afterwards has to start the build again.
    Start_Traffic_Build(run, false);
  }

  // The Users of the calls one reading hands on, in order.
  std::vector<std::string> Users(TrafficRawKey kind, std::string_view key, TrafficSlice slice,
                                 std::string month = "Report-012024.db") {
    std::vector<std::string> users;
    Traffic_Read_Raw(run, in, kind, key, slice, month, [&](const CallRow& c) { users.push_back(c.User); });
    return users;
  }
  // Joins the readings month by month and, within a month, slice by slice. A call that fell into
  // two slices would appear twice, so comparing the joined list also shows that the slices do not
  // overlap.
  std::vector<std::string> All_Slices(TrafficRawKey kind, std::string_view key,
                                      const std::vector<std::string>& months) {
    std::vector<std::string> users;
    for (const auto& m : months)
      for (TrafficSlice s : {TrafficSlice::First_Day, TrafficSlice::Days_Between, TrafficSlice::Last_Day})
        for (auto& u : Users(kind, key, s, m)) users.push_back(u);
    return users;
  }
};

using RawNames = std::vector<std::string>;

TEST_F(TrafficRawQueries, SlicesOfTheRange) {
  struct Case {
    const char* name;
    const char* sd;
    const char* st;
    const char* ed;
    const char* et;
    TrafficSlice slice;
    // Dates and times are plain numbers, year first: 30/01/2024 is 20240130 and 09:00:00 is 90000.
    // Without a value, the slice has no days and is not read.
    std::optional<std::array<std::int64_t, 4>> part;  // first date, time, last date, time
  };
  // The first slice runs from the start time to 235959, the middle takes whole days and the last
  // runs from 0 to the end time. For 30/01 to 02/02 the middle is 20240131 to 20240201. A one-day
  // range has only its first slice, which then carries both times; a two-day range has no middle.
  const Case cases[] = {
      {"first day", "30/01/2024", "09:00:00", "02/02/2024", "17:00:00", TrafficSlice::First_Day,
       std::array<std::int64_t, 4>{20240130, 90000, 20240130, 235959}},
      {"days between over a month end", "30/01/2024", "09:00:00", "02/02/2024", "17:00:00",
       TrafficSlice::Days_Between, std::array<std::int64_t, 4>{20240131, 0, 20240201, 235959}},
      {"days between over a year end", "31/12/2023", "09:00:00", "02/01/2024", "17:00:00",
       TrafficSlice::Days_Between, std::array<std::int64_t, 4>{20240101, 0, 20240101, 235959}},
      {"days between over a leap day", "28/02/2024", "09:00:00", "01/03/2024", "17:00:00",
       TrafficSlice::Days_Between, std::array<std::int64_t, 4>{20240229, 0, 20240229, 235959}},
      {"last day", "30/01/2024", "09:00:00", "02/02/2024", "17:00:00", TrafficSlice::Last_Day,
       std::array<std::int64_t, 4>{20240202, 0, 20240202, 170000}},
      {"one day: both times", "05/01/2024", "09:00:00", "05/01/2024", "17:00:00", TrafficSlice::First_Day,
       std::array<std::int64_t, 4>{20240105, 90000, 20240105, 170000}},
      {"one day: nothing between", "05/01/2024", "09:00:00", "05/01/2024", "17:00:00", TrafficSlice::Days_Between,
       std::nullopt},
      {"one day: no last day", "05/01/2024", "09:00:00", "05/01/2024", "17:00:00", TrafficSlice::Last_Day,
       std::nullopt},
      {"two days: nothing between", "05/01/2024", "09:00:00", "06/01/2024", "17:00:00", TrafficSlice::Days_Between,
       std::nullopt},
  };
  for (const auto& c : cases) {
    Range(c.sd, c.st, c.ed, c.et);
    // The slice follows the window and is not clipped to the month named here: January's name
    // still gives a middle that ends on 20240201.
    const auto part = Traffic_Slice_Of(run.window, c.slice, "Report-012024.db");
    ASSERT_EQ(part.has_value(), c.part.has_value()) << c.name;
    // The assertion above has already made sure that both sides agree, so an absent slice is a
    // passed case and has nothing to compare.
    if (!part) continue;
    EXPECT_EQ((std::array<std::int64_t, 4>{part->first_date, part->first_time, part->last_date, part->last_time}),
              *c.part)
        << c.name;
  }
}

TEST_F(TrafficRawQueries, EachSliceReadsItsOwnRowsBoundsIncluded) {
  // Uses the range from SetUp, which starts on 30/01/2024 at 09:00:00. The calls at 08:59:59 and
  // 09:00:00 stand one second either side of the bound, and the one at midnight is the first
  // second of the middle slice.
  Store({Entry({{test::fUser, "before start"}, {test::fDate, "30/01/2024"}, {test::fLongTime, "08:59:59"}}),
         Entry({{test::fUser, "at start"}, {test::fDate, "30/01/2024"}, {test::fLongTime, "09:00:00"}}),
         Entry({{test::fUser, "between"}, {test::fDate, "31/01/2024"}, {test::fLongTime, "00:00:00"}})});
  Store({Entry({{test::fUser, "feb between"}, {test::fDate, "01/02/2024"}, {test::fLongTime, "23:59:59"}},
               "Report-022024.db"),
         Entry({{test::fUser, "at end"}, {test::fDate, "02/02/2024"}, {test::fLongTime, "17:00:00"}},
               "Report-022024.db"),
         Entry({{test::fUser, "after end"}, {test::fDate, "02/02/2024"}, {test::fLongTime, "17:00:01"}},
               "Report-022024.db")});
  EXPECT_EQ(Users(TrafficRawKey::All, "", TrafficSlice::First_Day), RawNames{"at start"});
  EXPECT_EQ(Users(TrafficRawKey::All, "", TrafficSlice::Days_Between), RawNames{"between"});
  // The last day is 02/02/2024, so January's file has no rows for it; an empty reading is a normal
  // result.
  EXPECT_EQ(Users(TrafficRawKey::All, "", TrafficSlice::Last_Day), RawNames{});
  EXPECT_EQ(Users(TrafficRawKey::All, "", TrafficSlice::Days_Between, "Report-022024.db"), RawNames{"feb between"});
  EXPECT_EQ(Users(TrafficRawKey::All, "", TrafficSlice::Last_Day, "Report-022024.db"), RawNames{"at end"});

  // One day: the first slice alone, from the start time to the end time.
  Range("30/01/2024", "09:00:00", "30/01/2024", "09:00:00");
  // Start and end are the same second, which still lets the call at 09:00:00 through because both
  // bounds count. The call on 31/01 shows that the other two slices add nothing.
  EXPECT_EQ(All_Slices(TrafficRawKey::All, "", {"Report-012024.db"}), RawNames{"at start"});
}

TEST_F(TrafficRawQueries, TheKeyOfEachLoader) {
  Store({Entry({{test::fUser, "201"}, {test::fDepartment, "[ PABX ]\\[ Sales ]\\< 201 >"}, {test::fTrunk, "01"},
                {fDestinationGroup, "1101"}}),
         Entry({{test::fUser, "202"}, {test::fDepartment, "[ PABX ]\\[ Sales ]\\[ Desk ]\\< 202 >"},
                {test::fTrunk, "Line 1"}, {fDestinationGroup, "3001"}}),
         Entry({{test::fUser, "301"}, {test::fDepartment, "[ PABX ]\\[ O'Brien ]\\< 301 >"}, {test::fTrunk, "011"},
                {fDestinationGroup, "1101"}})});
  // The title matters here, not only the key: the extension loader falls back on the titled
  // department when its key is a bracketed text other than all extensions.
  Range("01/01/2024", "00:00:00", "31/01/2024", "23:59:59", "EXT", "[ PABX ]\\[ Sales ]");
  const auto month = std::vector<std::string>{"Report-012024.db"};
  struct Case {
    const char* name;
    TrafficRawKey kind;
    std::string key;
    RawNames users;
  };
  // Plain keys match whole values: "01" does not find trunk "011", and the Sales department does
  // not find 202, who sits in its Desk. A bracketed "Some" key reads every row and leaves the
  // choice to later tests. "[ Anything ]" gives 201 because that is the only extension directly in
  // the titled department.
  const Case cases[] = {
      {"every department", TrafficRawKey::Department, "[ All Department ]", {"201", "202", "301"}},
      {"some departments: every row, the bucketing chooses", TrafficRawKey::Department, "[ Some Department ]",
       {"201", "202", "301"}},
      {"one department, not its sub-departments", TrafficRawKey::Department, "[ PABX ]\\[ Sales ]", {"201"}},
      {"a quote in the key is a value", TrafficRawKey::Department, "[ PABX ]\\[ O'Brien ]", {"301"}},
      {"every extension", TrafficRawKey::Extension, "[ All Extension ]", {"201", "202", "301"}},
      {"the extensions of the titled department", TrafficRawKey::Extension, "[ Anything ]", {"201"}},
      {"one extension", TrafficRawKey::Extension, "202", {"202"}},
      {"one trunk by number", TrafficRawKey::Trunk, "01", {"201"}},
      {"one trunk by name", TrafficRawKey::Trunk, "Line 1", {"202"}},
      {"every trunk", TrafficRawKey::Trunk, "[ Some Trunk ]", {"201", "202", "301"}},
      {"one destination group", TrafficRawKey::Destination, "1101", {"201", "301"}},
      {"every call", TrafficRawKey::All, "[ PABX ]\\[ Sales ]", {"201", "202", "301"}},
  };
  for (const auto& c : cases) EXPECT_EQ(All_Slices(c.kind, c.key, month), c.users) << c.name;
}

TEST_F(TrafficRawQueries, TheSiteOfTheReport) {
  // The second call has no site of its own and counts as site 1. Site 5 has no case, so it may
  // appear only in the report over all sites.
  Store({Entry({{test::fUser, "site 1"}, {test::fSpace, "1"}}), Entry({{test::fUser, "site 1 blank"}}),
         Entry({{test::fUser, "site 4"}, {test::fSpace, "4"}}), Entry({{test::fUser, "site 5"}, {test::fSpace, "5"}})});
  struct Case {
    const char* pabx;
    RawNames users;
  };
  const Case cases[] = {
      {"0", {"site 1", "site 1 blank", "site 4", "site 5"}}, {"1", {"site 1", "site 1 blank"}}, {"4", {"site 4"}}};
  for (const auto& c : cases) {
    // Set before Range, which keeps it and starts the build with it.
    run.criteria.str_Report_PABX = c.pabx;
    Range("01/01/2024", "00:00:00", "31/01/2024", "23:59:59");
    EXPECT_EQ(All_Slices(TrafficRawKey::All, "", {"Report-012024.db"}), c.users) << c.pabx;
  }
}

TEST_F(TrafficRawQueries, RowsWithoutAnExtensionAreNotHandedOnAndCodesAreHidden) {
  // The third call is stored with Show "0" and is still handed on; the loader drops rows for a
  // missing extension, not for this value.
  Store({Entry({{test::fUser, "201"}, {fAuthorize, "4711"}, {test::fNameEnglish, "Ann"}, {fNameThai, "แอน"}}),
         Entry({{test::fUser, "202"}, {fAuthorize, "4712"}}), Entry({{test::fUser, "203"}, {test::fShow, "0"}})});
  {
    // A row the store would never write: no extension at all.
    SQLite::Database db(Record_File("Report-012024.db"), SQLite::OPEN_READWRITE);
    // Written with SQL in the stored form, the date as 20240131 and the time as 91500 for
    // 09:15:00. The enclosing block closes the connection before the loaders open the file.
    db.exec("INSERT INTO Data (Show, User, Date, LongTime, Destype) VALUES ('1', '', 20240131, 91500, '3')");
  }
  // The end lies in February so that 31/01/2024 falls into the middle slice, the only one read
  // below. With a range ending on 31/01 the row without an extension would sit in the last slice,
  // and its absence would prove nothing.
  Range("01/01/2024", "00:00:00", "29/02/2024", "23:59:59");
  // Reads the file again at each call and sees the current state of in, so the changes to role and
  // language below take effect without a new Range.
  const auto codes = [&] {
    std::vector<std::string> out;
    Traffic_Read_Raw(run, in, TrafficRawKey::All, "", TrafficSlice::Days_Between, "Report-012024.db",
                     [&](const CallRow& c) { out.push_back(c.User + "=" + c.Authorize); });
    return out;
  };
  in.administrator = true;
  EXPECT_EQ(codes(), (RawNames{"201=4711", "202=4712", "203="}));
  in.administrator = false;
  // The code gives way to the caller's name between "< " and " >". A code without a name leaves
  // the two blanks, as for 202, and a call without a code stays empty and gets no brackets.
  EXPECT_EQ(codes(), (RawNames{"201=< Ann >", "202=<  >", "203="}));
  in.str_Language = "Thai";
  EXPECT_EQ(codes()[0], "201=< แอน >");
}

TEST_F(TrafficRawQueries, TheLoadersFillTheGrids) {
  // One connected call, one call with Show "0", which the grids count as missed, and one on a
  // trunk the report does not choose. The first two share the hour from 10 to 11 but fall on
  // different days.
  Store({Entry({{test::fUser, "201"}, {test::fDate, "30/01/2024"}, {test::fLongTime, "10:00:00"}, {test::fTrunk, "01"},
                {test::fDestype, "5"}, {test::fTotal, "7.25"}, {test::fLongMin, "2:30"}}),
         Entry({{test::fUser, "202"}, {test::fDate, "31/01/2024"}, {test::fLongTime, "10:30:00"},
                {test::fTrunk, "01"}, {test::fDestype, "5"}, {test::fShow, "0"}}),
         Entry({{test::fUser, "203"}, {test::fDate, "31/01/2024"}, {test::fTrunk, "02"}})});
  Range("30/01/2024", "09:00:00", "02/02/2024", "17:00:00", "TRK", "[ Some Trunk ]");
  run.criteria.str_Report_Select_List.Set(2, "< 01 > : Line 1");
  // Range had put another entry second in the list, so the build is started again to take in the
  // trunk just set.
  ASSERT_EQ(Start_Traffic_Build(run, false).step, TrafficBuildStep::Read);
  for (TrafficSlice s : {TrafficSlice::First_Day, TrafficSlice::Days_Between, TrafficSlice::Last_Day}) {
    Traffic_Sum_Raw_Trunk(run, in, "01", s, "Report-012024.db");
    Traffic_Sum_Raw_Trunk(run, in, "01", s, "Report-022024.db");  // no such month: nothing
  }
  Finish_Traffic_Build(run);
  // The row number is the hour of the call, so 10:00:00 and 10:30:00 both land in row 10.
  const TrafficRow& ten = run.grids.str_Traffic_Hour_Grid[10];
  EXPECT_EQ(ten.Class(5).connected, 1);
  EXPECT_EQ(ten.Class(5).missed, 1);
  EXPECT_EQ(ten.Class(5).cost, Decimal::From_Text("7.25"));
  // The length "2:30" is 2 x 60 + 30 = 150 seconds; the missed call adds none.
  EXPECT_EQ(ten.Class(5).seconds, 150);
  // Day rows count from the start of the range: 30/01 is row 0 and 31/01 row 1. Month rows do the
  // same, with January as row 0.
  EXPECT_EQ(run.grids.str_Traffic_Day_Grid[1].Class(5).missed, 1);  // 31/01/2024
  EXPECT_EQ(run.grids.str_Traffic_Month_Grid[0].Class(5).connected, 1);
  EXPECT_EQ(run.grids.str_Traffic_Hour_Grid[9].Class(3).connected, 0);  // trunk 02 is not chosen
  // A month file that does not exist leaves the report complete, unlike one that exists and cannot
  // be read.
  EXPECT_FALSE(run.table.Incomplete());

  // The other four loaders read through the same slices.
  Start_Traffic_Build(run, false);
  Traffic_Sum_Raw_Department(run, in, "[ All Department ]", TrafficSlice::Days_Between, "Report-012024.db");
  Traffic_Sum_Raw_Extension(run, in, "202", TrafficSlice::Days_Between, "Report-012024.db");
  // No stored call has this group, so the loader adds nothing to the count.
  Traffic_Sum_Raw_Destination(run, in, "9999", TrafficSlice::Days_Between, "Report-012024.db");
  Traffic_Sum_Raw_All(run, in, "", TrafficSlice::Days_Between, "Report-012024.db");
  EXPECT_EQ(run.grids.str_Traffic_Hour_Grid[10].Class(5).missed, 3);  // department, extension, all
}

TEST_F(TrafficRawQueries, AFileThatCannotBeReadIsNamedOnceAndTheNextIsRead) {
  Store({Entry({{test::fUser, "jan"}, {test::fDate, "15/01/2024"}})});
  Store({Entry({{test::fUser, "mar"}, {test::fDate, "15/03/2024"}}, "Report-032024.db")});
  // The file exists but does not begin with the SQLite header, so reading it fails. That is a
  // different case from a month with no file.
  app.Write("Record/Report-022024.db", std::string(4096, 'x'));  // damaged
  Range("01/01/2024", "00:00:00", "31/03/2024", "23:59:59");
  // Each month is asked for in all three slices, so the damaged file comes up three times before
  // March is read.
  for (const char* month : {"Report-012024.db", "Report-022024.db", "Report-032024.db"})
    for (TrafficSlice s : {TrafficSlice::First_Day, TrafficSlice::Days_Between, TrafficSlice::Last_Day})
      Traffic_Sum_Raw_All(run, in, "", s, month);
  Finish_Traffic_Build(run);
  EXPECT_EQ(run.grids.str_Traffic_Month_Grid[0].Class(3).connected, 1);
  // March stays in row 2, two months after the start; the month that was left out keeps its place
  // in the grid.
  EXPECT_EQ(run.grids.str_Traffic_Month_Grid[2].Class(3).connected, 1);
  EXPECT_TRUE(run.table.Incomplete());
  // One entry after three failed slices shows that the file is named once, not once for each
  // reading. The assertion also guards the index on the next line.
  ASSERT_EQ(run.table.left_out.size(), 1u);
  EXPECT_EQ(run.table.left_out[0].what, "Report-022024.db");
  ASSERT_EQ(run.table.notices.size(), 1u);
  EXPECT_NE(run.table.notices[0].find("Report-022024.db"), std::string::npos);
  EXPECT_TRUE(app.Diag_Has("report", "cannot read month file Report-022024.db"));
}

}  // namespace
}  // namespace ovira
