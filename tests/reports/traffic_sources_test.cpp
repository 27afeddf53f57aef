// The Traffic report's reading over fixture months written through the call
// store: the pre-summed department files give the grids the stored calls
// give, a summary that cannot serve leaves its month to the calls, and a
// file that cannot be read is named while the rest is still read.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/reports/engine/traffic_planner.h"
#include "main/reports/engine/traffic_presummed.h"
#include "main/store/call_store.h"
#include "main/store/database.h"
#include "reports/traffic_plan_words.h"
#include "store/store_entries.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Entry;

using test::fDestinationGroup;
using test::fDepEnglish;

// One stored call: "dd/mm/yyyy", "hh:mm:ss", into its own month's file.
std::string Sources_Call(const std::string& user, const std::string& department, const std::string& date,
                         const std::string& time, const std::string& destype, const std::string& total,
                         const std::string& long_min, const std::string& show = "1", const std::string& space = "") {
  const std::string path = department + "\\< " + user + " >";
  return Entry({{test::fUser, user},
                {test::fExtension, user},
                {test::fDepartment, path},
                {fDepEnglish, path},
                {test::fDate, date},
                {test::fLongTime, time},
                {test::fTime, time.substr(0, 5)},
                {test::fDestype, destype},
                {test::fTotal, total},
                {test::fLongMin, long_min},
                {test::fShow, show},
                {test::fSpace, space}},
               "Report-" + date.substr(3, 2) + date.substr(6, 4) + ".db");
}

class TrafficSources : public ::testing::Test {
 public:  // the case tables' steps store through it
  test::TempApp app;
  SummaryBuildSwitches switches;  // as the store keeps the files: DDep and HDep among them
  ReportInputs in;

  void SetUp() override {
    app.Make_Folder("Record");
    in.administrator = true;
  }

  void Store(const std::vector<std::string>& entries, const SummaryBuildSwitches& with) {
    ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{with}).ok);
  }

  // February to April 2024: two chosen departments, one not chosen, a
  // sub-department of a chosen one, connected and missed calls of several
  // classes, at the months' first and last seconds.
  void Store_Quarter() {
    Store({Sources_Call("201", "[ PABX ]\\Sales", "01/02/2024", "00:00:00", "3", "3.00", "1:05"),
           Sources_Call("201", "[ PABX ]\\Sales", "05/02/2024", "09:59:59", "4", "12.25", "2:40"),
           Sources_Call("202", "[ PABX ]\\Sales", "05/02/2024", "10:00:00", "4", "1.10", "0:20"),
           Sources_Call("202", "[ PABX ]\\Sales", "29/02/2024", "23:59:59", "3", "0.50", "0:30", "0"),
           Sources_Call("401", "[ PABX ]\\O'Brien", "01/03/2024", "08:00:00", "6", "1,200.75", "45:00"),
           Sources_Call("401", "[ PABX ]\\O'Brien", "14/03/2024", "13:30:00", "5", "7.77", "7:07"),
           Sources_Call("201", "[ PABX ]\\Sales", "15/03/2024", "12:00:00", "1", "-", "0:10"),
           Sources_Call("201", "[ PABX ]\\Sales", "31/03/2024", "23:00:00", "8", "5.55", "3:03", "0"),
           Sources_Call("301", "[ PABX ]\\Stock", "15/03/2024", "12:00:00", "3", "2.00", "1:00"),
           Sources_Call("205", "[ PABX ]\\Sales\\East", "16/03/2024", "12:00:00", "3", "4.00", "1:00"),
           Sources_Call("202", "[ PABX ]\\Sales", "02/04/2024", "07:15:00", "2", "0.00", "4:00"),
           Sources_Call("401", "[ PABX ]\\O'Brien", "20/04/2024", "18:45:00", "7", "0.35", "0:45"),
           Sources_Call("401", "[ PABX ]\\O'Brien", "30/04/2024", "23:59:59", "3", "3.00", "2:00"),
           Sources_Call("201", "[ PABX ]\\Sales", "30/04/2024", "11:00:00", "9", "9.00", "1:00")},
          switches);
  }

  static TrafficRun Department_Run(const char* sd, const char* st, const char* ed, const char* et,
                                   std::array<bool, 3> flags) {
    TrafficRun run;
    ReportCriteria& c = run.criteria;
    c.str_Report_Group = "DEP";
    c.str_Report_Title = "[ Some Department ]";
    c.str_Report_Select_List.Set(1, "[ Some Department ]");
    c.str_Report_Select_List.Set(2, "[ PABX ]\\Sales");
    c.str_Report_Select_List.Set(3, "[ PABX ]\\O'Brien");
    c.str_Report_Start_Date = sd;
    c.str_Report_Start_Time = st;
    c.str_Report_End_Date = ed;
    c.str_Report_End_Time = et;
    c.str_Report_PABX = "0";
    c.bReport_Month_Flags = flags;
    return run;
  }

  // The reads the build's plan makes, as Do_Traffic_Plan_Sources works them out.
  std::string Planned(const TrafficRun& run, const SummaryBuildSwitches& with) const {
    TrafficPlanInputs pin;
    pin.switches = with;
    pin.months = Probe_Traffic_Month_Files(run.plan, true);
    return test::Files_Read(Plan_Traffic_Sources(run.criteria, pin));
  }

  void Build(TrafficRun& run, const SummaryBuildSwitches& with) {
    ASSERT_EQ(Start_Traffic_Build(run, false).step, TrafficBuildStep::Read);
    Do_Traffic_Plan_Sources(run, in, with);
    Finish_Traffic_Build(run);
  }

  // The summary files hold classes 1 to 8.
  static void Expect_Same_Grids(const TrafficGrids& a, const TrafficGrids& b) {
    const auto same = [](const std::vector<TrafficRow>& x, const std::vector<TrafficRow>& y, const char* grid) {
      ASSERT_EQ(x.size(), y.size()) << grid;
      for (std::size_t r = 0; r < x.size(); ++r) {
        EXPECT_EQ(x[r].label, y[r].label) << grid;
        for (int d = 1; d <= 8; ++d)
          EXPECT_EQ(x[r].Class(d), y[r].Class(d)) << grid << " row " << x[r].label << " class " << d;
      }
    };
    same(a.str_Traffic_Hour_Grid, b.str_Traffic_Hour_Grid, "hour");
    same(a.str_Traffic_Day_Grid, b.str_Traffic_Day_Grid, "day");
    same(a.str_Traffic_Weekday_Grid, b.str_Traffic_Weekday_Grid, "weekday");
    same(a.str_Traffic_Month_Grid, b.str_Traffic_Month_Grid, "month");
  }

  // Connected calls of classes 1 to 8, the classes the summary files hold.
  static std::int64_t Connected(const std::vector<TrafficRow>& grid) {
    std::int64_t n = 0;
    for (const TrafficRow& r : grid)
      for (int d = 1; d <= 8; ++d) n += r.Class(d).connected;
    return n;
  }
};

SummaryBuildSwitches Raw_Only() {
  SummaryBuildSwitches s;
  s.bMaster = false;
  return s;
}

TEST_F(TrafficSources, PresummedAndRawGiveTheSameGrids) {
  Store_Quarter();
  struct Case {
    const char* sd;
    const char* st;
    const char* ed;
    const char* et;
    std::array<bool, 3> flags;
    const char* want;
    const char* raw_want;
  };
  const Case cases[] = {
      {"01/02/2024", "00:00:00", "30/04/2024", "23:59:59", {true, true, true}, "D02 H02 D03 H03 D04 H04",
       "R02 R03 R04"},
      {"01/03/2024", "00:00:00", "31/03/2024", "23:59:59", {true, true, true}, "D03 H03", "R03"},
      {"05/02/2024", "10:00:00", "30/04/2024", "23:59:59", {false, true, true}, "R02 D03 H03 D04 H04",
       "R02 R03 R04"},
      {"01/02/2024", "00:00:00", "20/04/2024", "18:45:00", {true, false, true}, "D02 H02 D03 H03 R04",
       "R02 R03 R04"},
      {"05/02/2024", "10:00:00", "20/04/2024", "18:45:00", {false, false, true}, "R02 D03 H03 R04",
       "R02 R03 R04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sd) + " " + c.st + " to " + c.ed + " " + c.et);
    TrafficRun presummed = Department_Run(c.sd, c.st, c.ed, c.et, c.flags);
    Build(presummed, switches);
    EXPECT_EQ(Planned(presummed, switches), c.want);
    TrafficRun raw = Department_Run(c.sd, c.st, c.ed, c.et, c.flags);
    Build(raw, Raw_Only());
    EXPECT_EQ(Planned(raw, Raw_Only()), c.raw_want);
    EXPECT_FALSE(presummed.table.Incomplete());
    EXPECT_FALSE(raw.table.Incomplete());
    Expect_Same_Grids(presummed.grids, raw.grids);
  }
  // Not a vacuous match: the whole quarter counts the chosen departments'
  // connected calls and nothing of Stock or Sales\East.
  TrafficRun whole = Department_Run("01/02/2024", "00:00:00", "30/04/2024", "23:59:59", {true, true, true});
  Build(whole, Raw_Only());
  EXPECT_EQ(Connected(whole.grids.str_Traffic_Month_Grid), 9);
}

// The summary rows carry no site and no call detail: a report of one site,
// or under the find filter, counts its own calls from the month files even
// over whole months with every summary in place.
TEST_F(TrafficSources, OneSiteOrAFindFilterCountsItsOwnCalls) {
  const auto at = [](const char* space, const char* extension) {
    return Sources_Call(extension, "[ PABX ]\\Sales", "12/03/2024", "10:00:00", "3", "1.00", "1:00", "1", space);
  };
  Store({at("", "201"), at("", "202"), at("3", "201"), at("4", "201")}, switches);
  struct Case {
    const char* pabx;
    const char* find_extension;  // empty: no find filter
    const char* want_words;
    std::int64_t connected;
  };
  const Case cases[] = {
      {"0", "", "D03 H03", 4},
      {"3", "", "R03", 1},
      {"1", "", "R03", 2},  // the first site's calls carry no site number
      {"0", "202", "R03", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pabx) + " " + c.find_extension);
    TrafficRun run = Department_Run("01/03/2024", "00:00:00", "31/03/2024", "23:59:59", {true, true, true});
    run.criteria.str_Report_PABX = c.pabx;
    Clear_Find_Criteria(in.find);
    in.find_label.clear();
    if (*c.find_extension) {
      in.find_label = "Find : " + std::string(c.find_extension);
      in.find.str_Find_In_Extension = "1";
      in.find.str_Find_Pattern_1 = c.find_extension;
    }
    Build(run, switches);
    TrafficPlanInputs pin;
    pin.find_filter = *c.find_extension != 0;
    pin.months = Probe_Traffic_Month_Files(run.plan, true);
    EXPECT_EQ(test::Files_Read(Plan_Traffic_Sources(run.criteria, pin)), c.want_words);
    EXPECT_EQ(Connected(run.grids.str_Traffic_Month_Grid), c.connected);
  }
}

// After the store has summed the quarter, something changes that the day or
// hour files do not follow: the months they no longer match are read from
// the calls.
TEST_F(TrafficSources, ASummaryThatCannotServeLeavesItsMonthToTheCalls) {
  struct Case {
    const char* name;
    void (*after_store)(TrafficSources&);
    SummaryBuildSwitches (*at_plan)();
    const char* want;
  };
  const Case cases[] = {
      {"a call stored in March without its summaries",
       [](TrafficSources&) {
         // As if the store stopped between the month file's commit and the
         // summaries' own.
         SQLite::Database db(Record_File("Report-032024.db").string(), SQLite::OPEN_READWRITE);
         db.exec("INSERT INTO \"Data\" SELECT * FROM \"Data\" ORDER BY rowid LIMIT 1");
       },
       [] { return SummaryBuildSwitches{}; }, "D02 H02 R03 D04 H04"},
      {"hour files switched off for a later April call",
       [](TrafficSources& t) {
         SummaryBuildSwitches no_hours;
         no_hours.bHDep = false;
         t.Store({Sources_Call("202", "[ PABX ]\\Sales", "10/04/2024", "10:00:00", "4", "2.00", "1:00")}, no_hours);
       },
       [] { return SummaryBuildSwitches{}; }, "D02 H02 D03 H03 R04"},
      {"hour files switched off now",
       [](TrafficSources&) {},
       [] {
         SummaryBuildSwitches s;
         s.bHDep = false;
         return s;
       },
       "R02 R03 R04"},
      // Made before summary files carried a mark: taken as following its
      // month, as the store takes it.
      {"a summary without a mark",
       [](TrafficSources&) {
         SQLite::Database db(Record_File("DDep-022024.db").string(), SQLite::OPEN_READWRITE);
         db.exec("DROP TABLE \"SummaryMark\"");
       },
       [] { return SummaryBuildSwitches{}; }, "D02 H02 D03 H03 D04 H04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(app / "Record");
    app.Make_Folder("Record");
    Store_Quarter();
    c.after_store(*this);
    const SummaryBuildSwitches at_plan = c.at_plan();
    TrafficRun run = Department_Run("01/02/2024", "00:00:00", "30/04/2024", "23:59:59", {true, true, true});
    Build(run, at_plan);
    EXPECT_EQ(Planned(run, at_plan), c.want);
    TrafficRun raw = Department_Run("01/02/2024", "00:00:00", "30/04/2024", "23:59:59", {true, true, true});
    Build(raw, Raw_Only());
    Expect_Same_Grids(run.grids, raw.grids);
    EXPECT_FALSE(run.table.Incomplete());
  }
}

TEST_F(TrafficSources, AFileThatCannotBeReadIsNamedAndTheRestIsRead) {
  Store_Quarter();
  TrafficRun truth = Department_Run("01/02/2024", "00:00:00", "30/04/2024", "23:59:59", {true, true, true});
  Build(truth, Raw_Only());
  const std::int64_t all_calls = Connected(truth.grids.str_Traffic_Hour_Grid);

  // The March day file loses a column its rows are read by, though its
  // mark still says current: nothing of it is counted, its hour file and the
  // other months are, and the notice names it a summary file.
  {
    SQLite::Database db(Record_File("DDep-032024.db").string(), SQLite::OPEN_READWRITE);
    db.exec("ALTER TABLE \"Data\" RENAME COLUMN \"Item\" TO \"Gone\"");
  }
  TrafficRun run = Department_Run("01/02/2024", "00:00:00", "30/04/2024", "23:59:59", {true, true, true});
  Build(run, switches);
  EXPECT_EQ(Planned(run, switches), "D02 H02 D03 H03 D04 H04");
  EXPECT_EQ(Connected(run.grids.str_Traffic_Hour_Grid), all_calls);
  const std::size_t march = run.grids.month_rows.at(202403);
  EXPECT_EQ(Connected({run.grids.str_Traffic_Month_Grid[march]}), 0);
  EXPECT_EQ(Connected(run.grids.str_Traffic_Month_Grid), Connected(truth.grids.str_Traffic_Month_Grid) -
                                                             Connected({truth.grids.str_Traffic_Month_Grid[march]}));
  ASSERT_TRUE(run.table.Incomplete());
  ASSERT_EQ(run.table.left_out.size(), 1u);
  EXPECT_EQ(run.table.left_out[0].what, "DDep-032024.db");
  ASSERT_EQ(run.table.notices.size(), 1u);
  EXPECT_TRUE(run.table.notices[0].starts_with("The summary file DDep-032024.db could not be read"))
      << run.table.notices[0];
  EXPECT_TRUE(app.Diag_Has("report", "DDep-032024.db"));

  // A month file that is no database, read raw: February and April still count.
  app.Write("Record/Report-032024.db", "not a database");
  TrafficRun broken = Department_Run("01/02/2024", "00:00:00", "30/04/2024", "23:59:59", {true, true, true});
  Build(broken, Raw_Only());
  EXPECT_EQ(Connected(broken.grids.str_Traffic_Month_Grid), Connected(run.grids.str_Traffic_Month_Grid));
  ASSERT_TRUE(broken.table.Incomplete());
  ASSERT_EQ(broken.table.left_out.size(), 1u);
  EXPECT_EQ(broken.table.left_out[0].what, "Report-032024.db");
  ASSERT_FALSE(broken.table.notices.empty());
  EXPECT_NE(broken.table.notices[0].find("Report-032024.db"), std::string::npos);
}

TEST_F(TrafficSources, ATitleWithoutAKeyReadsNothingAndIsIncomplete) {
  Store_Quarter();
  TrafficRun run = Department_Run("01/02/2024", "00:00:00", "30/04/2024", "23:59:59", {true, true, true});
  run.criteria.str_Report_Group = "EXT";
  run.criteria.str_Report_Title = "Anna";
  run.criteria.str_Report_Select_List.Set(1, "Anna");
  Build(run, switches);
  EXPECT_EQ(Connected(run.grids.str_Traffic_Hour_Grid), 0);
  EXPECT_TRUE(run.table.Incomplete());
}

// One destination item that names no destination group reads every call,
// and the per-call tests keep the report's own.
TEST_F(TrafficSources, OneCarrierOrOneCallClassIsReadThroughEveryCall) {
  const auto dest = [](const char* dial, const char* group, const char* destype) {
    return Entry({{test::fDialNumber, dial},
                  {fDestinationGroup, group},
                  {test::fDestype, destype},
                  {test::fDate, "10/01/2024"}});
  };
  Store({dest("001442071234567", "4001", "6"), dest("009442071234567", "4001", "6"),
         dest("00144207", "4001", "6"), dest("201", "1001", "1"), dest("021234567", "1101", "3")},
        Raw_Only());
  struct Case {
    const char* title;
    const char* item;
    int destype;
    std::int64_t connected;
  };
  const Case cases[] = {
      {"[ Over Sea ]", "[ CAT - 001 ]", 6, 2},
      {"[ Over Sea ]", "[ CAT - 009 ]", 6, 1},
      {"[ Some Destination ]", "[ Internal ]", 1, 1},
      {"[ Some Destination ]", "[ Local ]", 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    TrafficRun run;
    run.criteria.str_Report_Group = "DES";
    run.criteria.str_Report_Title = c.title;
    run.criteria.str_Report_Select_List.Set(1, c.title);
    run.criteria.str_Report_Select_List.Set(2, c.item);
    run.criteria.str_Report_Start_Date = "01/01/2024";
    run.criteria.str_Report_Start_Time = "00:00:00";
    run.criteria.str_Report_End_Date = "31/01/2024";
    run.criteria.str_Report_End_Time = "23:59:59";
    run.criteria.str_Report_PABX = "0";
    Build(run, switches);
    EXPECT_EQ(Connected(run.grids.str_Traffic_Month_Grid), c.connected);
    EXPECT_EQ(run.grids.str_Traffic_Month_Grid[0].Class(c.destype).connected, c.connected);
  }
}

// ---- The two pre-summed queries over files written row by row.

class TrafficPresummedFiles : public TrafficSources {
 protected:
  TrafficRun run;

  void SetUp() override {
    TrafficSources::SetUp();
    run = Department_Run("01/03/2024", "00:00:00", "31/03/2024", "23:59:59", {true, true, true});
    ASSERT_EQ(Start_Traffic_Build(run, false).step, TrafficBuildStep::Read);
  }

  // Writes a summary file with the given rows: item, date or hour, and a
  // few value columns.
  struct FileRow {
    std::string item;
    std::string when;  // DDep: yyyymmdd; HDep: the hour
    std::vector<std::pair<std::string, std::string>> values;
  };
  static void Write(SummaryKind kind, const std::vector<FileRow>& rows) {
    const auto file = Record_File(Summary_File_Name(kind, "Report-032024.db"));
    ASSERT_TRUE(Create_Database_File(file, Summary_Schema(kind)));
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
    for (const FileRow& r : rows) {
      const bool hours = kind == SummaryKind::HDep;
      std::string sql = "INSERT INTO \"Data\" (\"Item\", \"Date\"";
      if (hours) sql += ", \"Hour\"";
      for (const auto& [column, value] : r.values) sql += ", " + Quote_Name(column);
      sql += ") VALUES (?, ?";
      if (hours) sql += ", ?";
      for (std::size_t i = 0; i < r.values.size(); ++i) sql += ", ?";
      sql += ")";
      SQLite::Statement st(db, sql);
      int n = 1;
      st.bind(n++, r.item);
      if (hours) {
        st.bind(n++, 202403);
        st.bind(n++, r.when);
      } else {
        st.bind(n++, r.when);
      }
      for (const auto& [column, value] : r.values) {
        if (value == "NULL") st.bind(n++);
        else st.bind(n++, value);
      }
      st.exec();
    }
  }
};

TEST_F(TrafficPresummedFiles, DayRowsGoToTheirDayWeekdayAndMonth) {
  Write(SummaryKind::DDep,
        {{"[ PABX ]\\Sales", "20240305", {{"CLocal", "2"}, {"Local", "12.50"}, {"TLocal", "1:30"}, {"MLocal", "1"}}},
         {"[ PABX ]\\Sales", "20240305", {{"CLocal", "3"}, {"Local", "7.5"}, {"TLocal", "0"}, {"MLocal", "-"}}},
         {" [ PABX ]\\O'Brien ", "20240331", {{"CNet", "1"}, {"Net", "NULL"}, {"TNet", "59:59"}}},
         {"[ PABX ]\\Stock", "20240305", {{"CLocal", "40"}}},          // not chosen
         {"[ PABX ]\\sales", "20240305", {{"CLocal", "40"}}},          // letter case counts
         {"[ PABX ]\\Sales\\East", "20240305", {{"CLocal", "40"}}},    // a sub-department is not its parent
         {"[ PABX ]\\Sales", "20240401", {{"CLocal", "40"}}}});        // no row in this range
  Traffic_Sum_Day_Department_File(run, "Report-032024.db");
  const TrafficGrids& g = run.grids;
  const TrafficCell& day = g.str_Traffic_Day_Grid[g.day_rows.at(20240305)].Class(3);
  EXPECT_EQ(g.str_Traffic_Day_Grid[g.day_rows.at(20240305)].label, "05/03/2024");
  EXPECT_EQ(day.connected, 5);
  EXPECT_EQ(day.missed, 1);
  EXPECT_EQ(day.cost, Decimal::From_Text("20.00"));
  EXPECT_EQ(day.seconds, 90);
  EXPECT_EQ(g.str_Traffic_Weekday_Grid[2].Class(3), day);  // 5 March 2024 is a Tuesday
  EXPECT_EQ(g.str_Traffic_Month_Grid[0].Class(3), day);
  const TrafficCell& net = g.str_Traffic_Day_Grid[g.day_rows.at(20240331)].Class(8);
  EXPECT_EQ(net, (TrafficCell{1, 0, Decimal{}, 3599}));
  EXPECT_EQ(g.str_Traffic_Weekday_Grid[0].Class(8), net);  // a Sunday
  EXPECT_EQ(Connected(g.str_Traffic_Day_Grid), 6);
  EXPECT_EQ(Connected(g.str_Traffic_Hour_Grid), 0);
  EXPECT_TRUE(run.read.Complete());
}

TEST_F(TrafficPresummedFiles, AnItemListedTwiceIsAddedOnce) {
  run.criteria.str_Report_Select_List.Set(4, "[ PABX ]\\Sales");
  Write(SummaryKind::HDep, {{"[ PABX ]\\Sales", "9", {{"CMobile", "4"}}}});
  Traffic_Sum_Hour_Department_File(run, "Report-032024.db");
  EXPECT_EQ(run.grids.str_Traffic_Hour_Grid[9].Class(4).connected, 4);
}

TEST_F(TrafficPresummedFiles, HourRowsGoToTheirHourAndUnplacedRowsAreCounted) {
  Write(SummaryKind::HDep, {{"[ PABX ]\\Sales", "0", {{"CIntenal", "1"}}},
                            {"[ PABX ]\\Sales", "23", {{"CIntenal", "2"}}},
                            {"[ PABX ]\\Sales", "09", {{"CIntenal", "3"}}},
                            {"[ PABX ]\\Sales", "24", {{"CIntenal", "50"}}},
                            {"[ PABX ]\\Sales", "-1", {{"CIntenal", "50"}}},
                            {"[ PABX ]\\Sales", "", {{"CIntenal", "50"}}},
                            {"[ PABX ]\\Stock", "x", {{"CIntenal", "50"}}}});  // not chosen: not looked at
  Traffic_Sum_Hour_Department_File(run, "Report-032024.db");
  const auto& hours = run.grids.str_Traffic_Hour_Grid;
  EXPECT_EQ(hours[0].Class(1).connected, 1);
  EXPECT_EQ(hours[23].Class(1).connected, 2);
  EXPECT_EQ(hours[9].Class(1).connected, 3);
  EXPECT_EQ(Connected(hours), 6);
  EXPECT_EQ(run.read.bad_rows, 3u);
  Finish_Traffic_Build(run);
  EXPECT_TRUE(run.table.Incomplete());
}

TEST_F(TrafficPresummedFiles, AFileThatCannotBeReadAddsNothing) {
  Write(SummaryKind::DDep, {{"[ PABX ]\\Sales", "20240305", {{"CLocal", "2"}}}});
  {
    SQLite::Database db(Record_File("DDep-032024.db").string(), SQLite::OPEN_READWRITE);
    db.exec("ALTER TABLE \"Data\" RENAME TO \"Gone\"");
  }
  Traffic_Sum_Day_Department_File(run, "Report-032024.db");
  EXPECT_EQ(Connected(run.grids.str_Traffic_Day_Grid), 0);
  ASSERT_EQ(run.read.failed.size(), 1u);
  EXPECT_EQ(run.read.failed[0].month_file, "DDep-032024.db");
  // A missing file adds nothing and is no failure.
  Traffic_Sum_Hour_Department_File(run, "Report-032024.db");
  EXPECT_EQ(run.read.failed.size(), 1u);
}

}  // namespace
}  // namespace ovira
