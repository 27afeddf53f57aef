// The whole Traffic build behind one call: on a month stored through the
// call store it reads what the step-by-step build reads; a selection with
// nothing chosen or a grouping it cannot show reads nothing; a month whose
// file is gone while its summaries remain marks the report incomplete.
#include "main/reports/engine/traffic_build.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/store/database.h"
#include "support/report_month.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// The first department must still get connected calls out of this month, as the tests check that
// its total is above 0. Keep that in mind before lowering the number of calls.
test::ReportMonthShape Build_Small_Shape() {
  test::ReportMonthShape s;
  s.calls = 1500;
  s.top = 2;
  s.middle = 2;
  s.bottom = 1;
  s.extensions = 60;
  s.trunks = 10;
  return s;
}

// The month is stored anew for each test, so the last test can delete its file without disturbing
// the others.
class TrafficWholeBuild : public ::testing::Test {
 protected:
  test::TempApp app;
  const test::ReportMonthShape shape = Build_Small_Shape();

  void SetUp() override {
    app.Make_Folder("Record");
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a month
    // that was not stored.
    ASSERT_TRUE(test::Store_Report_Month(shape, SummaryBuildSwitches{}));
  }

  // Selects one department over the whole stored month. The month's dates are set before the
  // flags, which take their present time from the test month's own clock.
  TrafficRun Department_Run(const std::string& department) const {
    TrafficRun run;
    ReportCriteria& c = run.criteria;
    c.str_Report_Kind = "Traffic";
    c.str_Report_Group = "DEP";
    c.str_Report_Title = department;
    c.str_Report_Select_List.Set(1, department);
    c.str_Report_Select_List.Set(2, department);
    test::Whole_Month(c, shape);
    Set_Report_Month_Flags(c, test::Report_Month_Clock().Now());
    return run;
  }
};

// Adds up the connected calls over the rows and classes of one grid. Two grids of the same build
// can be compared by it, as a counted call adds one to a single row of each.
std::int64_t Build_Connected(const std::vector<TrafficRow>& rows) {
  std::int64_t n = 0;
  for (const TrafficRow& r : rows)
    for (const TrafficCell& c : r.classes) n += c.connected;
  return n;
}

TEST_F(TrafficWholeBuild, ReadsTheSameGridsAsTheStepByStepBuild) {
  const std::string department = test::Report_Month_Departments(shape)[0];
  test::TrafficMonthReport steps;
  test::Run_Traffic_Month_Report(shape, department, test::MonthSource::PreSummed, steps);

  TrafficRun run = Department_Run(department);
  const TrafficBuildStart start =
      Do_Traffic_Build(run, test::Report_Month_Inputs(), SummaryBuildSwitches{}, false);
  EXPECT_EQ(start.step, TrafficBuildStep::Read);
  EXPECT_FALSE(run.table.Incomplete());
  // Must stop the test on a difference, because the loops below use one build's row numbers to
  // index the other's rows.
  ASSERT_EQ(run.grids.str_Traffic_Day_Grid.size(), steps.run.grids.str_Traffic_Day_Grid.size());
  for (std::size_t r = 0; r < run.grids.str_Traffic_Hour_Grid.size(); ++r)
    EXPECT_EQ(run.grids.str_Traffic_Hour_Grid[r].classes, steps.run.grids.str_Traffic_Hour_Grid[r].classes) << r;
  for (std::size_t r = 0; r < run.grids.str_Traffic_Day_Grid.size(); ++r)
    EXPECT_EQ(run.grids.str_Traffic_Day_Grid[r].classes, steps.run.grids.str_Traffic_Day_Grid[r].classes) << r;
  // Not vacuous: the department has connected calls in the month.
  EXPECT_GT(Build_Connected(run.grids.str_Traffic_Day_Grid), 0);
  // The same calls are sorted once by day and once by hour, so the totals must agree.
  EXPECT_EQ(Build_Connected(run.grids.str_Traffic_Day_Grid), Build_Connected(run.grids.str_Traffic_Hour_Grid));
}

TEST_F(TrafficWholeBuild, ASelectionWithNothingToReadReadsNothing) {
  struct Case {
    const char* name;
    std::string group;
    std::string entry1, entry2;
    TrafficBuildStep step;
  };
  // The first case has an empty entry 2, so nothing is chosen. The second does have an entry,
  // which leaves its grouping as the reason why there is nothing to show.
  const std::vector<Case> cases = {
      {"all departments, none listed", "DEP", "[ All Department ]", "", TrafficBuildStep::Empty_Selection},
      {"dialled numbers", "DIAL", "[ ALL ]", "x", TrafficBuildStep::Nothing_To_Show},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TrafficRun run = Department_Run("[ All Department ]");
    run.criteria.str_Report_Group = k.group;
    run.criteria.str_Report_Select_List.Set(1, k.entry1);
    run.criteria.str_Report_Select_List.Set(2, k.entry2);
    const TrafficBuildStart start =
        Do_Traffic_Build(run, test::Report_Month_Inputs(), SummaryBuildSwitches{}, false);
    EXPECT_EQ(start.step, k.step);
    // An empty plan means that no month was even set down for reading, which says more than the
    // zero counts that follow.
    EXPECT_TRUE(run.plan.months.empty());
    EXPECT_EQ(Build_Connected(run.grids.str_Traffic_Day_Grid), 0);
    EXPECT_TRUE(run.table.rows.empty());
    // The grids are still labelled for the month.
    EXPECT_EQ(run.grids.str_Traffic_Day_Grid.front().label, "01/01/2024");
  }
}

TEST_F(TrafficWholeBuild, AMonthFileGoneWhileItsSummariesRemainMarksTheReportIncomplete) {
  // Done after SetUp has stored the month, so the summaries already exist when the file
  // disappears.
  std::filesystem::remove(Record_File(shape.Month_File()));
  TrafficRun run = Department_Run(test::Report_Month_Departments(shape)[0]);
  Do_Traffic_Build(run, test::Report_Month_Inputs(), SummaryBuildSwitches{}, false);
  EXPECT_TRUE(run.table.Incomplete());
  // The summaries that remain must not supply figures by themselves: the report is marked and its
  // hours stay empty.
  EXPECT_EQ(Build_Connected(run.grids.str_Traffic_Hour_Grid), 0);
}

}  // namespace
}  // namespace ovira
