/*
 * Runs the summary build from criteria to labelled grid and checks each stage. The date range
 * becomes a list of month files, the group and selection decide the build mode and the grid's row
 * labels, and a planner is then called once per month file in order. Most tests pass a planner
 * that only records those calls, so rows and months can be checked without stored data; two use
 * RawSummaryPlanner on stored calls to check the sums. The rest cover how a build ends early: a
 * capped range, an empty range, a group with no build, or a month that fails.
 */
#include "main/reports/engine/summary_data_build.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "reports/summary_directory_fixture.h"
#include "reports/summary_store_fixture.h"

namespace ovira {
namespace {

using TextList = std::vector<std::string>;

// Grid rows count from 1, so the loop runs up to and including Named_Rows().
TextList Grid_Labels(const SummaryGrid& grid) {
  TextList out;
  for (std::size_t r = 1; r <= grid.Named_Rows(); ++r) out.push_back(grid.Row(r).label);
  return out;
}

// Gives the planned month files in plan order, so a wrong order fails as well as a missing month.
std::vector<std::string> Files(const MonthPlan& plan) {
  std::vector<std::string> out;
  for (const MonthSlice& m : plan.months) out.push_back(m.month_file);
  return out;
}

// Records the month files it is asked for; a named file throws.
class RecordingPlanner : public SummarySourcePlanner {
 public:
  std::vector<std::string> months;
  std::string throw_on;
  // The month is recorded before the throw, so a failing month is in the list too and a test can
  // see that none was asked for after it.
  void Plan_Month(SummaryRun&, const ReportInputs&, const std::string& month_file) override {
    months.push_back(month_file);
    if (month_file == throw_on) throw std::runtime_error("disk I/O error");
  }
};

// Adds a filled directory and a recording planner to the store fixture, which supplies the run,
// its inputs and the date range. Department selections need the directory, as their extension rows
// are looked up there.
class SummaryDataBuildTest : public test::SummaryStoreTest {
 protected:
  DirectoryTables directory;
  RecordingPlanner recorder;

  void SetUp() override {
    // The base goes first: the lines below work on the inputs and the run it provides.
    test::SummaryStoreTest::SetUp();
    test::Fill_Sales_Directory(directory, inputs);
    run.criteria.str_Report_All_Sub_Department = "0";
  }
  // Lays out the selection as the build expects it: entry 1 is the heading, normally the title
  // itself, and the chosen entries follow from entry 2.
  void Select(const std::string& group, const std::string& title, const TextList& entries,
              const std::string& label = {}) {
    run.criteria.str_Report_Group = group;
    run.criteria.str_Report_Title = title;
    run.criteria.str_Report_Select_List.Clear();
    run.criteria.str_Report_Select_List.Set(1, label.empty() ? title : label);
    for (const std::string& e : entries) run.criteria.str_Report_Select_List.Append(e);
  }
};

TEST_F(SummaryDataBuildTest, MonthListFollowsTheRangeAndNamesTheCap) {
  struct Case {
    const char *sd, *st, *ed, *et;
    std::vector<std::string> files;
  };
  // The first range crosses a year and must still give three months in order. Equal start and end
  // times count as a valid range, while an end before the start gives no month at all, even inside
  // one month. The last range is only two hours long but passes midnight at a month's end, so it
  // needs both files.
  const std::vector<Case> cases = {
      {"15/12/2023", "00:00:00", "10/02/2024", "23:59:59", {"Report-122023.db", "Report-012024.db", "Report-022024.db"}},
      {"05/03/2024", "18:00:00", "05/03/2024", "08:00:00", {}},  // end time before start on one day
      {"20/03/2024", "00:00:00", "10/03/2024", "23:59:59", {}},  // start day after end day in one month
      {"05/03/2024", "08:00:00", "05/03/2024", "08:00:00", {"Report-032024.db"}},
      {"31/01/2024", "23:00:00", "01/02/2024", "01:00:00", {"Report-012024.db", "Report-022024.db"}},
  };
  for (const Case& c : cases) {
    Range(c.sd, c.st, c.ed, c.et);
    const MonthPlan plan = Do_Build_Month_File_List(run.criteria);
    EXPECT_EQ(Files(plan), c.files) << c.sd << " " << c.st << " - " << c.ed << " " << c.et;
    EXPECT_FALSE(plan.capped);
  }
}

TEST_F(SummaryDataBuildTest, MoreThan120MonthsSumsTheFirst120AndMarksTheReportIncomplete) {
  // Fifteen years are 180 months. The first 120 run from January 2010 to December 2019; the other
  // 60 are left out, which marks the result and the table as incomplete and gives one notice
  // naming the limit.
  Range("01/01/2010", "00:00:00", "31/12/2024", "23:59:59");
  Select("EXT", "< 101 >", {});
  const SummaryBuildResult result = Do_Build_Summary_Data(run, inputs, recorder);
  ASSERT_EQ(recorder.months.size(), kMaxReportMonthFiles);
  EXPECT_EQ(recorder.months.front(), "Report-012010.db");
  EXPECT_EQ(recorder.months.back(), "Report-122019.db");
  EXPECT_TRUE(result.months.capped);
  EXPECT_TRUE(result.incomplete);
  EXPECT_TRUE(run.table.Incomplete());
  ASSERT_EQ(run.table.notices.size(), 1u);
  EXPECT_NE(run.table.notices[0].find("120"), std::string::npos);
}

TEST_F(SummaryDataBuildTest, EmptyRangeCallsNoPlannerButLabelsTheItems) {
  Range("05/03/2024", "18:00:00", "05/03/2024", "08:00:00");
  Select("EXT", "[ Some Extension ]", {"< 101 >", "< 102 > : Desk"});
  const SummaryBuildResult result = Do_Build_Summary_Data(run, inputs, recorder);
  EXPECT_TRUE(recorder.months.empty());
  // An empty range is not an error: the rows are labelled from the selection, nothing is planned
  // and the report still counts as complete.
  EXPECT_FALSE(result.planned);
  EXPECT_EQ(Grid_Labels(run.grid), (TextList{"< 101 >", "< 102 > : Desk"}));
  EXPECT_FALSE(result.incomplete);
}

TEST_F(SummaryDataBuildTest, BuildModeAndRowsByGroupAndSelection) {
  struct Case {
    const char* name;
    std::string group, title;
    TextList entries;
    std::string sub;   // str_Report_All_Sub_Department
    std::string mode;  // "keep": left as it was
    // The labels expected in the grid, in order from row 1.
    TextList rows;
    bool label;  // ends with the Report label
    // Needed for a single carrier, where the title is the carrier but entry 1 holds the overseas
    // label.
    std::string label_entry = {};  // entry 1 when it differs from the title
  };
  // The title's shape decides the case. One department turns into its extensions from the
  // directory; with sub-departments, each department row is followed by its own extensions, so
  // Sales gives 101 and 102, then Night 103 and Late 104. Bracketed headings among trunks never
  // become rows: "[ Group B ]" takes the trunks between its heading and "[ C ]", so 2 and 3 but
  // not 1 or 4. A title that calls for entries but has none gives the report label instead of
  // rows.
  const std::vector<Case> cases = {
      {"some departments, none chosen", "DEP", "[ Some Department ]", {}, "0", "ALL", {}, true},
      {"all departments", "DEP", "[ All Department ]", {" " + test::kSales + " ", test::kNight}, "0", "ALL",
       {test::kSales, test::kNight}, false},
      {"one department", "DEP", test::kSales, {test::kSales}, "0", "DEP", {"< 101 >", "< 102 > : Desk"}, false},
      {"with sub-departments", "DEP", "[ Some Department ]", {test::kSales}, "1", "SUB",
       {test::kSales, "< 101 >", "< 102 > : Desk", test::kNight, "< 103 > : Guard", test::kLate, "< 104 >"}, false},
      {"some extensions", "EXT", "[ Some Extension ]", {"< 101 >", "< 103 > : Guard"}, "0", "ALL",
       {"< 101 >", "< 103 > : Guard"}, false},
      {"extensions of a department", "EXT", test::kSales, {"< 101 >", "< 102 > : Desk"}, "0", "IN",
       {"< 101 >", "< 102 > : Desk"}, false},
      {"a department with no extension chosen", "EXT", test::kSales, {}, "0", "IN", {}, true},
      {"one extension", "EXT", " < 102 > : Desk ", {"< 102 > : Desk"}, "0", "EXT", {"< 102 > : Desk"}, false},
      {"no trunk chosen", "TRK", "[ Some Trunk ]", {}, "0", "keep", {}, true},
      {"some trunks", "TRK", "[ Some Trunk ]", {"[ Group A ]", "< 1 > : Line", "[ Group B ]", "< 2 >"}, "0", "keep",
       {"< 1 > : Line", "< 2 >"}, false},
      {"a trunk group", "TRK", "[ Group B ]", {"[ Group A ]", "< 1 >", "[ Group B ]", "< 2 >", "< 3 >", "[ C ]", "< 4 >"},
       "0", "keep", {"< 2 >", "< 3 >"}, false},
      {"one trunk", "TRK", "< 7 > : Port", {"< 7 > : Port"}, "0", "keep", {"< 7 > : Port"}, false},
      {"a trunk selection of another shape", "TRK", "Line", {"< 1 >"}, "0", "keep", {}, false},
      {"all destinations", "DES", "[ ALL ]", {"[ Local ]", "[ Mobile ]"}, "0", "ALL", {"[ Local ]", "[ Mobile ]"},
       false},
      {"no destination chosen", "DES", "[ Some Destination ]", {}, "0", "ALL", {}, true},
      {"overseas", "DES", "[ Over Sea ]", {"< 1 > : USA", "< 44 > : UK"}, "0", "SEA", {"< 1 > : USA", "< 44 > : UK"},
       false},
      {"one carrier", "DES", "[ CAT - 001 ]", {"< 001 > : USA"}, "0", "CAT", {"< 001 > : USA"}, false, "[ Over Sea ]"},
      {"one destination class", "DES", "[ Mobile ]", {"< 08 > : Mobile"}, "0", "DEP", {"< 08 > : Mobile"}, false},
      {"a destination selection of another shape", "DES", "[ Mobile ]", {"[ Mobile ]"}, "0", "keep", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A value that no build sets, so "keep" can be told apart from a mode that was written again.
    run.str_Build_Mode = "before";
    run.criteria.str_Report_All_Sub_Department = c.sub;
    Select(c.group, c.title, c.entries, c.label_entry);
    // A copy taken before the build, to compare with afterwards.
    const SelectionList given = run.criteria.str_Report_Select_List;
    // Row 20 lies beyond the longest expected list of seven rows, so no new label can overwrite it
    // and only clearing the grid empties it.
    run.grid.Row(20).label = "left from the last build";
    recorder.months.clear();

    const SummaryBuildResult result = Do_Build_Summary_Data(run, inputs, recorder);

    // A build that ends in the label or finds no known shape still counts as built; only a group
    // without a build does not.
    EXPECT_TRUE(result.built);
    // The result points at the run's own grid and holds no copy, so it must not be used after the
    // run is gone.
    EXPECT_EQ(result.grid, &run.grid);
    EXPECT_EQ(run.str_Build_Mode, c.mode == "keep" ? "before" : c.mode);
    EXPECT_EQ(Grid_Labels(run.grid), c.rows);
    EXPECT_TRUE(run.grid.Row(20).label.empty()) << "the grid is cleared";
    EXPECT_EQ(result.report_label, c.label);
    EXPECT_EQ(result.label_job.empty(), !c.label);
    // The label and a selection of no known shape read no month.
    const bool reads = !c.label && !(c.mode == "keep" && c.rows.empty());
    // The fixture's default range lies in January 2024, so a case that reads asks for that one
    // file.
    EXPECT_EQ(recorder.months, reads ? std::vector<std::string>{"Report-012024.db"} : std::vector<std::string>{});
    EXPECT_EQ(run.criteria.str_Report_Select_List, given) << "the criteria are never changed";
    EXPECT_TRUE(run.bGrid_Kept);
  }
}

TEST_F(SummaryDataBuildTest, ReportLabelCutsTheRootFromTheFirstLevelInTheRunsLanguage) {
  struct Case {
    const char* language;
    std::string title;
    std::string label;
  };
  // Only the first level of a path is cut: the Night path keeps [ Sales ] in front. A title
  // without a path, such as [ Some Department ], stays whole.
  const std::vector<Case> cases = {
      {"English", "[ Some Department ]", "Report :  [ Some Department ]"},
      {"English", test::kSales, "Report :  [ Sales ]"},
      {"English", test::kNight, "Report :  [ Sales ]\\[ Night ]"},
      {"Thai", test::kSalesThai, "รายงาน :  [ ฝ่ายขาย ]"},
  };
  for (const Case& c : cases) {
    inputs.str_Language = c.language;
    // A title with no entries below it is what sends the build to the report label.
    Select("EXT", c.title, {});
    const SummaryBuildResult result = Do_Build_Summary_Data(run, inputs, recorder);
    EXPECT_TRUE(result.report_label);
    EXPECT_EQ(result.label_job, c.label);
    EXPECT_EQ(Summary_Report_Label(c.title, c.language), c.label);
  }
}

TEST_F(SummaryDataBuildTest, AGroupWithoutABuildLeavesTheGridAsItWas) {
  // Here the build stops before it clears the grid, unlike the unknown selection shapes above, so
  // the old label and mode survive.
  Select("DIAL", "[ ALL ]", {"9"});
  run.grid.Row(1).label = "kept";
  run.str_Build_Mode = "ALL";
  const SummaryBuildResult result = Do_Build_Summary_Data(run, inputs, recorder);
  EXPECT_FALSE(result.built);
  EXPECT_EQ(run.grid.Row(1).label, "kept");
  EXPECT_EQ(run.str_Build_Mode, "ALL");
  EXPECT_TRUE(recorder.months.empty());
}

TEST_F(SummaryDataBuildTest, RawPlanSumsOneDepartmentIntoItsSortedExtensionRows) {
  // Writes the same department and extension path in its plain, English and Thai fields, so the
  // call is found whichever one the build matches on.
  const auto call = [](const char* ext, const char* date, const std::string& department = test::kSales) {
    const std::string path = department + "\\" + ext;
    return test::Entry({{test::fDepartment, path},
                        {test::fDepEnglish, path},
                        {test::fDepThai, test::Thai_Path_Of(path)},
                        {test::fDate, date}});
  };
  // 102 is stored before 101 and has two calls, so rows in order of arrival or mixed-up counts
  // would show. The call of 103 belongs to Night and must not be counted, as sub-departments are
  // off.
  Store({call("< 102 >", "10/01/2024"), call("< 102 >", "11/01/2024"), call("< 101 >", "12/01/2024"),
         call("< 103 >", "12/01/2024", test::kNight)});
  Select("DEP", test::kSales, {test::kSales});
  RawSummaryPlanner raw;
  const SummaryBuildResult result = Do_Build_Summary_Data(run, inputs, raw);
  // An ASSERT, because the counts below only mean something when the rows are the expected ones.
  ASSERT_EQ(Grid_Labels(run.grid), (TextList{"< 101 >", "< 102 > : Desk"}));
  EXPECT_EQ(run.grid.Row(1).Class(3).connected, 1);
  EXPECT_EQ(run.grid.Row(2).Class(3).connected, 2);
  EXPECT_FALSE(result.incomplete);
}

TEST_F(SummaryDataBuildTest, AnUnreadableMonthEndsTheBuildNamesTheFileAndLeavesNothingOpen) {
  const auto call = [](const char* date, const char* month_file) {
    return test::Entry({{test::fUser, "201"}, {test::fDate, date}, {test::fDestype, "3"}}, month_file);
  };
  // January and March each hold one matching call with the damaged February between them. A count
  // of 1 after the build therefore shows that it kept January and stopped before March.
  Store({call("10/01/2024", "Report-012024.db"), call("10/03/2024", "Report-032024.db")});
  app.Write("Record/Report-022024.db", std::string(4096, 'x'));  // damaged
  Range("01/01/2024", "00:00:00", "31/03/2024", "23:59:59");
  Select("EXT", "< 201 >", {"< 201 >"});
  // Counted before the build, so a file left open on the failing path shows up as a difference
  // afterwards.
  const int fds_before = Open_Descriptors();

  RawSummaryPlanner raw;
  const SummaryBuildResult result = Do_Build_Summary_Data(run, inputs, raw);

  EXPECT_EQ(Open_Descriptors(), fds_before);
  EXPECT_EQ(result.failed_file, "Report-022024.db");
  EXPECT_TRUE(result.incomplete);
  EXPECT_TRUE(run.table.Incomplete());
  EXPECT_EQ(run.grid.Row(1).Class(3).connected, 1) << "January stays; March is not read after the failure";
  // Stops the test when there is no notice, since reading notices[0] of an empty list is
  // undefined.
  ASSERT_FALSE(run.table.notices.empty());
  EXPECT_NE(run.table.notices[0].find("Report-022024.db"), std::string::npos);
  EXPECT_TRUE(run.bGrid_Kept);

  // The next build of the same run reads afresh, with nothing left over.
  Range("01/03/2024", "00:00:00", "31/03/2024", "23:59:59");
  // Uses the same run and planner again. The count is March's single call; a total of 2 would mean
  // January was still in the grid, and the earlier failure must not mark this build incomplete.
  const SummaryBuildResult next = Do_Build_Summary_Data(run, inputs, raw);
  EXPECT_FALSE(next.incomplete);
  EXPECT_EQ(run.grid.Row(1).Class(3).connected, 1);
}

TEST_F(SummaryDataBuildTest, APlannerThatThrowsEndsTheBuildWithTheFileNamed) {
  Range("01/01/2024", "00:00:00", "31/03/2024", "23:59:59");
  Select("EXT", "[ Some Extension ]", {"< 101 >"});
  recorder.throw_on = "Report-022024.db";
  // The exception must not leave the build. It is turned into a result that names the file, a
  // notice in the table and a line in the diagnostics.
  const SummaryBuildResult result = Do_Build_Summary_Data(run, inputs, recorder);
  // March is in the range but is never asked for, as the build ends at the month that threw.
  EXPECT_EQ(recorder.months, (std::vector<std::string>{"Report-012024.db", "Report-022024.db"}));
  EXPECT_EQ(result.failed_file, "Report-022024.db");
  EXPECT_TRUE(result.incomplete);
  ASSERT_FALSE(run.table.notices.empty());
  EXPECT_NE(run.table.notices[0].find("Report-022024.db"), std::string::npos);
  EXPECT_TRUE(app.Diag_Has("report", "Report-022024.db"));
}

}  // namespace
}  // namespace ovira
