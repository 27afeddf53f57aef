// The Summary source planner over month files and their summary files
// written through the call store: wherever a summary file may serve, the
// plan that reads it gives the grid the raw calls give; a report of one
// site, under a find filter or with a dial code reads raw calls; a kind
// switched off, and a summary file behind its month, are read raw; a month
// that cannot be read ends the build.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "main/reports/engine/summary_data_build.h"
#include "main/reports/engine/summary_source_plan.h"
#include "main/store/database.h"
#include "reports/summary_directory_fixture.h"
#include "reports/summary_store_fixture.h"
#include "support/report_month.h"

namespace ovira {
namespace {

using Texts = std::vector<std::string>;

// Runs every read and records it.
using SpyExecutor = test::RecordingSummaryExecutor;

// The summary files a build read, as "MExt 03" (the month of the file).
Texts Summary_Reads(const std::vector<SummaryRead>& reads) {
  Texts out;
  for (const SummaryRead& r : reads) {
    if (r.Raw()) continue;
    const char* kind = r.kind == SummaryReadKind::MonthExtensionFile    ? "MExt"
                       : r.kind == SummaryReadKind::MonthDepartmentFile ? "MDep"
                                                                        : "DDep";
    out.push_back(std::string(kind) + " " + r.month_file.substr(7, 2));
  }
  return out;
}

// What a report asks for: its group, title, selection and sub-department switch.
struct PlannerReport {
  const char* name;
  std::string group, title;
  Texts entries;
  std::string sub = "0";
};

struct PlannerSpan {
  const char *sd, *st, *ed, *et;
};

class SummaryFilePlannerTest : public test::SummaryStoreTest {
 protected:
  DirectoryTables directory;
  FixedClock clock{LocalDateTime{2025, 6, 1, 9, 0, 0}};

  void SetUp() override {
    test::SummaryStoreTest::SetUp();
    test::Fill_Sales_Directory(directory, inputs);
    inputs.clock = &clock;
    inputs.str_Language = "English";
    Store_Months();
  }

  static std::string Call(const std::string& user, const std::string& department, int day, int month,
                          const std::string& time, int destype, const std::string& total, const std::string& show,
                          const std::string& space = "") {
    const std::string path = department + "\\< " + user + " >";
    const std::string mm = (month < 10 ? "0" : "") + std::to_string(month);
    const std::string dd = (day < 10 ? "0" : "") + std::to_string(day);
    return test::Entry({{test::fUser, user},
                        {test::fExtension, user},
                        {test::fSpace, space},
                        {test::fDepartment, path},
                        {test::fDepEnglish, path},
                        {test::fDepThai, test::Thai_Path_Of(path)},
                        {test::fDate, dd + "/" + mm + "/2024"},
                        {test::fLongTime, time},
                        {test::fDestype, std::to_string(destype)},
                        {test::fTotal, total},
                        {test::fLongMin, std::to_string(destype) + ":0" + std::to_string(day % 10)},
                        {test::fShow, show}},
                       "Report-" + mm + "2024.db");
  }

  // February to April 2024: calls on the first and last second of each
  // month and on both sides of the test ranges' ends (10th at 08:00:00,
  // 20th at 17:00:00), over four extensions in three departments, every
  // class 1 to 8, connected and missed, on two sites.
  void Store_Months() {
    const std::vector<std::pair<int, std::string>> moments = {
        {1, "00:00:00"},  {1, "09:30:00"},  {10, "07:59:59"}, {10, "08:00:00"}, {11, "00:00:00"},
        {15, "12:00:00"}, {19, "23:59:59"}, {20, "17:00:00"}, {20, "17:00:01"}, {28, "23:59:59"}};
    const std::vector<std::pair<std::string, std::string>> users = {
        {"101", test::kSales}, {"102", test::kSales}, {"103", test::kNight}, {"104", test::kLate}};
    std::vector<std::string> calls;
    int i = 0;
    for (int month = 2; month <= 4; ++month) {
      for (const auto& [day, time] : moments) {
        for (std::size_t u = 0; u < users.size(); ++u, ++i) {
          const int destype = 1 + (i * 3 + month) % 8;
          const std::string total = std::to_string(1 + i % 7) + "." + std::to_string(10 + i % 90);
          calls.push_back(Call(users[u].first, users[u].second, day, month, time, destype, total,
                               i % 5 == 0 ? "0" : "1", i % 6 == 0 ? "2" : ""));
        }
      }
      const int last = month == 2 ? 29 : month == 3 ? 31 : 30;
      calls.push_back(Call("102", test::kSales, last, month, "23:59:59", 4, "9.99", "1"));
    }
    Store(calls);
  }

  void Ask(const PlannerReport& r, const PlannerSpan& s) {
    Range(s.sd, s.st, s.ed, s.et);
    run.criteria.str_Report_Group = r.group;
    run.criteria.str_Report_Title = r.title;
    run.criteria.str_Report_All_Sub_Department = r.sub;
    run.criteria.str_Report_PABX = "0";
    run.criteria.str_Report_Select_List.Clear();
    run.criteria.str_Report_Select_List.Set(1, r.title);
    for (const std::string& e : r.entries) run.criteria.str_Report_Select_List.Append(e);
  }

  // A build of the run as it stands with a planner of these switches.
  SummaryBuildResult Build(SummaryRun& target, const SummaryBuildSwitches& sw, SpyExecutor* spy = nullptr) {
    SummaryFilePlanner planner(sw, spy);
    return Do_Build_Summary_Data(target, inputs, planner);
  }

  // The same run built from the raw calls alone.
  SummaryRun Raw_Twin() {
    SummaryRun raw;
    raw.criteria = run.criteria;
    raw.str_Space_Filter = run.str_Space_Filter;
    raw.dial_code = run.dial_code;
    SummaryBuildSwitches off = switches;
    off.bMaster = false;
    Build(raw, off);
    return raw;
  }

  static void Expect_Same_Grid(const SummaryGrid& a, const SummaryGrid& b) {
    ASSERT_EQ(a.Named_Rows(), b.Named_Rows());
    std::int64_t calls = 0;
    for (std::size_t r = 1; r <= a.Named_Rows(); ++r) {
      EXPECT_EQ(a.Row(r).label, b.Row(r).label);
      for (int c = 1; c <= kSummaryTickedClasses; ++c) {
        EXPECT_EQ(a.Row(r).Class(c), b.Row(r).Class(c)) << "row " << r << " (" << a.Row(r).label << "), class " << c;
        calls += a.Row(r).Class(c).connected + a.Row(r).Class(c).missed;
      }
    }
    EXPECT_GT(calls, 0) << "the grids hold calls";
  }

  static void Insert_Copy_Of_First_Call(const std::string& month_file) {
    SQLite::Database db(Record_File(month_file).string(), SQLite::OPEN_READWRITE);
    db.exec("INSERT INTO Data SELECT * FROM Data WHERE rowid = (SELECT min(rowid) FROM Data)");
  }
};

const std::vector<PlannerReport> kPlannerReports = {
    {"one department", "DEP", test::kSales, {test::kSales}},
    {"all departments", "DEP", "[ All Department ]", {test::kSales, test::kNight, test::kLate}},
    {"all departments, one pass per slice", "DEP", "[ All Department ]",
     {test::kSales, test::kNight, test::kLate, "[ PABX ]\\[ D4 ]", "[ PABX ]\\[ D5 ]", "[ PABX ]\\[ D6 ]",
      "[ PABX ]\\[ D7 ]", "[ PABX ]\\[ D8 ]", "[ PABX ]\\[ D9 ]", "[ PABX ]\\[ D10 ]", "[ PABX ]\\[ D11 ]",
      "[ PABX ]\\[ D12 ]"}},
    {"some extensions", "EXT", "[ Some Extension ]", {"< 101 >", "< 102 > : Desk", "< 103 > : Guard", "< 104 >"}},
    {"extensions, one pass per slice", "EXT", "[ All Extension ]",
     {"< 101 >", "< 102 > : Desk", "< 103 > : Guard", "< 104 >", "< 901 >", "< 902 >", "< 903 >", "< 904 >",
      "< 905 >", "< 906 >", "< 907 >", "< 908 >", "< 909 >", "< 910 >", "< 911 >"}},
    {"departments with sub-departments", "DEP", "[ Some Department ]", {test::kSales}, "1"},
};

// Every case of the month tables that reads a summary file, for every arm
// that can: the same grid as the raw calls, with the summary files the
// case names read.
TEST_F(SummaryFilePlannerTest, SummaryAndRawPlansGiveTheSameGrid) {
  struct Case {
    PlannerSpan span;
    Texts by_extension;   // the summary files read by the extension arms (one department included)
    Texts by_department;  // and by the all-departments arm
  };
  const std::vector<Case> cases = {
      {{"01/03/2024", "00:00:00", "31/03/2024", "23:59:59"}, {"MExt 03"}, {"MDep 03"}},
      {{"10/03/2024", "08:00:00", "20/03/2024", "17:00:00"}, {}, {"DDep 03"}},
      {{"01/02/2024", "00:00:00", "30/04/2024", "23:59:59"}, {"MExt 02", "MExt 03", "MExt 04"},
       {"MDep 02", "MDep 03", "MDep 04"}},
      {{"10/02/2024", "08:00:00", "30/04/2024", "23:59:59"}, {"MExt 03", "MExt 04"}, {"DDep 02", "MDep 03", "MDep 04"}},
      {{"01/02/2024", "00:00:00", "20/04/2024", "17:00:00"}, {"MExt 02", "MExt 03"}, {"MDep 02", "MDep 03", "DDep 04"}},
      {{"10/02/2024", "08:00:00", "20/04/2024", "17:00:00"}, {"MExt 03"}, {"DDep 02", "MDep 03", "DDep 04"}},
      {{"10/03/2024", "08:00:00", "20/04/2024", "17:00:00"}, {}, {"DDep 03", "DDep 04"}},
  };
  for (const PlannerReport& report : kPlannerReports) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(report.name) + ", " + c.span.sd + " " + c.span.st + " - " + c.span.ed + " " + c.span.et);
      Ask(report, c.span);
      SpyExecutor spy;
      const SummaryBuildResult result = Build(run, switches, &spy);
      EXPECT_FALSE(result.incomplete);
      const bool departments = report.group == "DEP" && report.sub == "0" && report.title == "[ All Department ]";
      EXPECT_EQ(Summary_Reads(spy.reads), departments ? c.by_department : c.by_extension);
      const SummaryRun raw = Raw_Twin();
      Expect_Same_Grid(run.grid, raw.grid);
    }
  }
}

// Three whole months, where every arm that can would read only summary
// files: a report that asks for what the summary files cannot tell reads
// the raw calls, and its grid is what the raw calls give.
TEST_F(SummaryFilePlannerTest, ReportsTheSummaryFilesCannotServeReadRawCalls) {
  const PlannerSpan whole = {"01/02/2024", "00:00:00", "30/04/2024", "23:59:59"};
  struct Case {
    const char* name;
    std::function<void(SummaryRun&, ReportInputs&)> change;
  };
  const std::vector<Case> cases = {
      {"one site", [](SummaryRun& r, ReportInputs&) {
         r.criteria.str_Report_PABX = "2";
         r.str_Space_Filter = Space_Filter_Of("2");
       }},
      {"a find filter", [](SummaryRun&, ReportInputs& in) {
         in.find_label = "Find : 101";
         in.find.str_Find_In_Extension = "1";
         in.find.str_Find_Pattern_1 = "101";
       }},
      {"one dial code", [](SummaryRun& r, ReportInputs&) { r.dial_code = ""; }},
      {"limit filters on", [](SummaryRun& r, ReportInputs&) {
         r.criteria.str_Special_Report = "1";
         r.criteria.str_Check_Min_Cost = "1";
         r.criteria.str_Min_Cost = "4.00";
       }},
  };
  for (const PlannerReport& report : kPlannerReports) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(report.name) + ", " + c.name);
      Ask(report, whole);
      run.str_Space_Filter = "0";
      run.dial_code = "ALL";
      Clear_Find_Criteria(inputs.find);
      inputs.find_label.clear();
      c.change(run, inputs);
      SpyExecutor spy;
      Build(run, switches, &spy);
      EXPECT_EQ(Summary_Reads(spy.reads), Texts{});
      Expect_Same_Grid(run.grid, Raw_Twin().grid);
    }
  }
}

// A kind that is not built may have a file from before that no longer
// follows its month: it is never read. The other kinds still serve.
TEST_F(SummaryFilePlannerTest, AKindSwitchedOffIsReadRawAndTheOthersStillServe) {
  const PlannerSpan whole = {"01/02/2024", "00:00:00", "30/04/2024", "23:59:59"};
  const PlannerSpan partial = {"10/03/2024", "08:00:00", "20/03/2024", "17:00:00"};
  struct Case {
    const char* name;
    std::function<void(SummaryBuildSwitches&)> off;
    PlannerSpan span;
    Texts extensions, departments;
  };
  const std::vector<Case> cases = {
      {"MExt", [](SummaryBuildSwitches& s) { s.bMExt = false; }, whole, {}, {"MDep 02", "MDep 03", "MDep 04"}},
      {"MDep", [](SummaryBuildSwitches& s) { s.bMDep = false; }, whole, {"MExt 02", "MExt 03", "MExt 04"}, {}},
      {"DDep", [](SummaryBuildSwitches& s) { s.bDDep = false; }, partial, {}, {}},
      {"every summary", [](SummaryBuildSwitches& s) { s.bMaster = false; }, whole, {}, {}},
  };
  const PlannerReport& extensions = kPlannerReports[3];
  const PlannerReport& departments = kPlannerReports[1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SummaryBuildSwitches sw = switches;
    c.off(sw);
    for (const auto& [report, want] :
         {std::pair{&extensions, &c.extensions}, std::pair{&departments, &c.departments}}) {
      Ask(*report, c.span);
      SpyExecutor spy;
      Build(run, sw, &spy);
      EXPECT_EQ(Summary_Reads(spy.reads), *want) << report->name;
      Expect_Same_Grid(run.grid, Raw_Twin().grid);
    }
  }
}

// A month file that has rows its summary files have not summed (the store
// stopped between the two commits) is read from its calls; the reader does
// not bring the summary up to date. A summary file made before files
// carried a mark follows its month; one that cannot be read does not serve.
TEST_F(SummaryFilePlannerTest, ASummaryBehindItsMonthIsReadRaw) {
  const PlannerSpan whole = {"01/02/2024", "00:00:00", "30/04/2024", "23:59:59"};
  struct Case {
    const char* name;
    std::function<void()> change;
    Texts extensions, departments;
  };
  const std::vector<Case> cases = {
      {"March has a row past the marks", [] { Insert_Copy_Of_First_Call("Report-032024.db"); },
       {"MExt 02", "MExt 04"}, {"MDep 02", "MDep 04"}},
      {"March's files carry no mark", [] {
         for (SummaryKind k : {SummaryKind::MExt, SummaryKind::MDep, SummaryKind::DDep}) {
           SQLite::Database db(Record_File(Summary_File_Name(k, "Report-032024.db")).string(), SQLite::OPEN_READWRITE);
           db.exec("DROP TABLE SummaryMark");
         }
       }, {"MExt 02", "MExt 03", "MExt 04"}, {"MDep 02", "MDep 03", "MDep 04"}},
      {"March's MExt file is damaged", [this] {
         app.Write("Record/MExt-032024.db", std::string(4096, 'x'));
       }, {"MExt 02", "MExt 04"}, {"MDep 02", "MDep 03", "MDep 04"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(app / "Record");
    app.Make_Folder("Record");
    Store_Months();
    c.change();
    const std::string mark_before = app.Read("Record/MExt-032024.db");
    for (const auto& [report, want] :
         {std::pair{&kPlannerReports[3], &c.extensions}, std::pair{&kPlannerReports[1], &c.departments}}) {
      Ask(*report, whole);
      SpyExecutor spy;
      const SummaryBuildResult result = Build(run, switches, &spy);
      EXPECT_FALSE(result.incomplete) << report->name;
      EXPECT_EQ(Summary_Reads(spy.reads), *want) << report->name;
      Expect_Same_Grid(run.grid, Raw_Twin().grid);
    }
    EXPECT_EQ(app.Read("Record/MExt-032024.db"), mark_before) << "the reader writes nothing";
  }
}

// Whether a range reaches the end of what its month holds is decided when
// the files are read: a range that ends today at noon takes the whole month
// from the summary file only while noon is still to come, and only while no
// call of the month is stamped after noon (an exchange clock ahead of this
// machine); otherwise the month is read from its calls.
TEST_F(SummaryFilePlannerTest, MonthFlagsAreWorkedOutWhenTheFilesAreRead) {
  struct Case {
    LocalDateTime now;
    bool call_after_noon;
    Texts reads;
  };
  const std::vector<Case> cases = {
      {{2024, 3, 15, 11, 0, 0}, false, {"MExt 03"}},
      {{2024, 3, 15, 12, 0, 0}, false, {"MExt 03"}},
      {{2024, 3, 15, 12, 0, 1}, false, {}},
      {{2025, 3, 15, 11, 0, 0}, false, {}},  // the same day and time a year later
      {{2024, 3, 15, 11, 0, 0}, true, {}},
      {{2024, 3, 15, 12, 0, 0}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now.General() + (c.call_after_noon ? ", a call stamped after noon" : ""));
    // March holds only what has been stamped by the moment of the report.
    std::filesystem::remove_all(Record_File(""));
    app.Make_Folder("Record");
    std::vector<std::string> calls = {Call("101", test::kSales, 1, 3, "09:00:00", 3, "1.50", "1"),
                                      Call("104", test::kLate, 15, 3, "12:00:00", 5, "2.25", "1")};
    if (c.call_after_noon) calls.push_back(Call("102", test::kSales, 15, 3, "12:30:00", 4, "9.99", "1"));
    Store(calls);
    clock.Set(c.now);
    Ask(kPlannerReports[3], {"01/03/2024", "00:00:00", "15/03/2024", "12:00:00"});
    run.criteria.bReport_Month_Flags = {true, true, true};  // as the criteria window once set them
    SpyExecutor spy;
    Build(run, switches, &spy);
    EXPECT_EQ(Summary_Reads(spy.reads), c.reads);
    EXPECT_FALSE(run.table.Incomplete());
    Expect_Same_Grid(run.grid, Raw_Twin().grid);
  }
}

// A month that cannot be read ends the build: the file is named, the
// report is marked incomplete, and nothing after it is read.
TEST_F(SummaryFilePlannerTest, AnUnreadableMonthEndsTheBuild) {
  app.Write("Record/Report-032024.db", std::string(4096, 'x'));
  Ask(kPlannerReports[3], {"01/02/2024", "00:00:00", "30/04/2024", "23:59:59"});
  const int fds_before = Open_Descriptors();
  SpyExecutor spy;
  const SummaryBuildResult result = Build(run, switches, &spy);
  EXPECT_EQ(Open_Descriptors(), fds_before) << "every file is closed again";
  EXPECT_EQ(result.failed_file, "Report-032024.db");
  EXPECT_TRUE(result.incomplete);
  ASSERT_FALSE(spy.reads.empty());
  EXPECT_EQ(spy.reads.back().month_file, "Report-032024.db");
  EXPECT_EQ(Summary_Reads(spy.reads), Texts{"MExt 02"}) << "April is not read";
  ASSERT_FALSE(run.table.notices.empty());
  EXPECT_NE(run.table.notices[0].find("Report-032024.db"), std::string::npos);
}

TEST_F(SummaryFilePlannerTest, AGroupAndModeNoArmTakesTellsTheUserAndSumsNothing) {
  Ask(kPlannerReports[3], {"01/02/2024", "00:00:00", "30/04/2024", "23:59:59"});
  run.grid.Row(1).label = "< 101 >";
  run.str_Build_Mode = "SEA";
  SpyExecutor spy;
  SummaryFilePlanner planner(switches, &spy);
  const std::string failed = planner.Plan_Sources(run, inputs, Do_Build_Month_File_List(run.criteria));
  EXPECT_TRUE(failed.empty());
  EXPECT_TRUE(spy.reads.empty());
  EXPECT_TRUE(run.grid.Row(1).Class(1).Is_Zero());
  ASSERT_EQ(run.table.notices.size(), 1u);
  EXPECT_NE(run.table.notices[0].find("Bad comand"), std::string::npos);
}

}  // namespace
}  // namespace ovira
