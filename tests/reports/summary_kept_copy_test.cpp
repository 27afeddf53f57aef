// The Summary window's kept copy over builds of fixture month files: what
// goes in, what a refresh serves from it, and the Summary Auto countdown.
#include "main/reports/engine/summary_kept_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/reports/engine/summary_data_build.h"
#include "reports/summary_store_fixture.h"

namespace ovira {
namespace {

using test::Entry;

constexpr SummaryClassTicks kFirstTwo = {true, true, false, false, false, false, false, false};
constexpr SummaryClassTicks kFirstThree = {true, true, true, false, false, false, false, false};

class SummaryKeptCopyTest : public test::SummaryStoreTest {
 protected:
  void SetUp() override {
    test::SummaryStoreTest::SetUp();
    switches.bMaster = false;
    // Extension 201 calls in classes 1, 2 and 3; 202 in class 3, and one
    // missed call of class 1.
    auto call = [](const char* user, const char* destype, const char* show = "1") {
      return Entry({{test::fUser, user}, {test::fExtension, user}, {test::fDestype, destype}, {test::fShow, show}});
    };
    Store({call("201", "1"), call("201", "2"), call("201", "3"), call("201", "3"), call("202", "3"),
           call("202", "1", "0")});
    run.criteria.str_Report_Group = "EXT";
    run.criteria.str_Report_Title = "[ All Extension ]";
    run.criteria.str_Report_Select_List.Set(1, "[ All Extension ]");
    run.criteria.str_Report_Select_List.Append("< 201 >");
    run.criteria.str_Report_Select_List.Append("< 202 >");
    run.criteria.str_Report_PABX = "0";
  }

  // One build as the window runs it: its switches, then the planner.
  void Build(bool auto_mode, const SummaryClassTicks& ticked, bool kept, const std::string& added,
             const std::string& dial_code = "ALL") {
    run.bSummary_Auto = auto_mode;
    run.ticked = ticked;
    run.bGrid_Kept = kept;
    run.str_Add_Call_Types = added;
    run.dial_code = dial_code;
    RawSummaryPlanner planner;
    const SummaryBuildResult r = Do_Build_Summary_Data(run, inputs, planner);
    ASSERT_TRUE(r.built);
    ASSERT_TRUE(r.failed_file.empty());
  }

  // The calls (connected and missed) of each class 1..8 over the item rows.
  static std::vector<std::int64_t> Calls_By_Class(const SummaryGrid& g) {
    std::vector<std::int64_t> out(8, 0);
    for (std::size_t r = 1; r <= g.Named_Rows(); ++r)
      for (int c = 1; c <= 8; ++c)
        out[static_cast<std::size_t>(c - 1)] += g.Row(r).Class(c).connected + g.Row(r).Class(c).missed;
    return out;
  }
};

TEST_F(SummaryKeptCopyTest, AnOpeningStartsEmptyAndTheFirstUnfilteredBuildIsKeptWhole) {
  SummaryKeptCopy kept;
  Build(false, kAllSummaryClasses, false, "");
  kept.Keep(run.grid, true, false, kAllSummaryClasses);
  for (int n = 1; n <= 8; ++n) EXPECT_TRUE(kept.Holds(n)) << n;
  EXPECT_TRUE(Plan_Summary_Refresh(true, true, kept, kFirstTwo).fast);

  // The next opening clears it: nothing is served from the last opening.
  kept.Clear();
  EXPECT_TRUE(kept.Empty());
  EXPECT_EQ(kept.grid().Named_Rows(), 0u);
  const SummaryRefreshPlan plan = Plan_Summary_Refresh(true, true, kept, kFirstTwo);
  EXPECT_FALSE(plan.fast);
  EXPECT_EQ(plan.str_Add_Call_Types, "");
}

TEST_F(SummaryKeptCopyTest, AFilteredBuildLeavesTheCopyAndTheUnfilteredFiguresComeBack) {
  SummaryKeptCopy kept;
  Build(false, kAllSummaryClasses, false, "");
  const SummaryGrid unfiltered = run.grid;
  kept.Keep(run.grid, true, false, kAllSummaryClasses);

  // A dial code nobody dialled: the grid is empty of calls, the copy stays.
  Build(false, kAllSummaryClasses, true, "", "9");
  EXPECT_EQ(Calls_By_Class(run.grid), std::vector<std::int64_t>(8, 0));
  kept.Keep(run.grid, false, false, kAllSummaryClasses);
  EXPECT_FALSE(Plan_Summary_Refresh(true, false, kept, kAllSummaryClasses).fast) << "filtered: always a rebuild";

  const SummaryRefreshPlan back = Plan_Summary_Refresh(true, true, kept, kAllSummaryClasses);
  ASSERT_TRUE(back.fast);
  kept.Restore(run.grid);
  Expect_Same_Rows(run.grid, unfiltered, "served from the copy");
  EXPECT_EQ(Calls_By_Class(run.grid), (std::vector<std::int64_t>{2, 1, 3, 0, 0, 0, 0, 0}));
}

TEST_F(SummaryKeptCopyTest, ARestoreReplacesTheWholeGrid) {
  SummaryKeptCopy kept;
  Build(false, kAllSummaryClasses, false, "");
  kept.Keep(run.grid, true, false, kAllSummaryClasses);
  // Rows the current grid names beyond the kept ones do not survive.
  run.grid.Row(3).label = "< 999 >";
  run.grid.Add_Connected(3, 1, Decimal::From_Int(1), 60);
  kept.Restore(run.grid);
  EXPECT_EQ(run.grid.Named_Rows(), 2u);
  EXPECT_TRUE(run.grid.Row(3).Class(1).Is_Zero());
}

TEST_F(SummaryKeptCopyTest, AfterAFilteredFirstBuildTheNextUnfilteredBuildIsKeptWhole) {
  SummaryKeptCopy kept;
  Build(false, kAllSummaryClasses, false, "", "9");
  kept.Keep(run.grid, false, false, kAllSummaryClasses);
  EXPECT_TRUE(kept.Empty());
  const SummaryRefreshPlan plan = Plan_Summary_Refresh(true, true, kept, kAllSummaryClasses);
  EXPECT_FALSE(plan.fast);
  EXPECT_EQ(plan.str_Add_Call_Types, "") << "the rebuild sums what a first build sums";
  Build(false, kAllSummaryClasses, true, plan.str_Add_Call_Types);
  kept.Keep(run.grid, true, false, kAllSummaryClasses);
  for (int n = 1; n <= 8; ++n) EXPECT_TRUE(kept.Holds(n)) << n;
  EXPECT_EQ(Calls_By_Class(kept.grid()), (std::vector<std::int64_t>{2, 1, 3, 0, 0, 0, 0, 0}));
}

TEST_F(SummaryKeptCopyTest, SummaryAutoSumsTheAddedClassAloneAndListsAllThree) {
  SummaryKeptCopy kept;
  // The first build sums the ticked classes only.
  Build(true, kFirstTwo, false, "");
  EXPECT_EQ(Calls_By_Class(run.grid), (std::vector<std::int64_t>{2, 1, 0, 0, 0, 0, 0, 0}));
  kept.Keep(run.grid, true, true, kFirstTwo);
  EXPECT_TRUE(kept.Holds(1));
  EXPECT_TRUE(kept.Holds(2));
  EXPECT_FALSE(kept.Holds(3));

  // "Local" ticked: the copy lacks class 3, so the rebuild sums it alone.
  const SummaryRefreshPlan plan = Plan_Summary_Refresh(true, true, kept, kFirstThree);
  EXPECT_FALSE(plan.fast);
  EXPECT_EQ(plan.str_Add_Call_Types, "3");
  Build(true, kFirstThree, true, plan.str_Add_Call_Types);
  EXPECT_EQ(Calls_By_Class(run.grid), (std::vector<std::int64_t>{0, 0, 3, 0, 0, 0, 0, 0}));
  kept.Keep(run.grid, true, true, kFirstThree);
  EXPECT_EQ(Calls_By_Class(run.grid), (std::vector<std::int64_t>{2, 1, 3, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(kept.Holds(3));

  // The grid equals a build of every class over the three classes.
  SummaryRun whole = Twin();
  whole.criteria = run.criteria;
  RawSummaryPlanner planner;
  Do_Build_Summary_Data(whole, inputs, planner);
  for (std::size_t r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(run.grid.Row(r).Class(c), whole.grid.Row(r).Class(c)) << r << " " << c;

  // Clearing a kept class and ticking it again is served from the copy.
  EXPECT_TRUE(Plan_Summary_Refresh(true, true, kept, kFirstTwo).fast);
  EXPECT_TRUE(Plan_Summary_Refresh(true, true, kept, kFirstThree).fast);
  EXPECT_EQ(kept.Added_Classes(kAllSummaryClasses), "45678");
}

TEST(SummaryWaitSelect, EveryClickStartsAgainAndOneRefreshEndsIt) {
  struct Case {
    const char* what;
    std::vector<int> ticks_between_clicks;  // ticks run after each click
    std::vector<int> counts_after_last;     // the counts the last click's ticks show
  };
  const std::vector<Case> cases = {
      {"one click", {}, {4, 3, 2, 1, 0}},
      {"a second click after two ticks", {2}, {4, 3, 2, 1, 0}},
      {"three clicks", {1, 4}, {4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    SummaryWaitSelect w;
    EXPECT_FALSE(w.Running());
    int refreshes = 0;
    w.Start();
    for (int ticks : c.ticks_between_clicks) {
      for (int i = 0; i < ticks; ++i) refreshes += w.Tick() ? 1 : 0;
      w.Start();
      EXPECT_EQ(w.count(), 5) << c.what;
    }
    std::vector<int> shown;
    while (w.Running()) {
      if (w.Tick())
        ++refreshes;
      else
        shown.push_back(w.count());
    }
    EXPECT_EQ(shown, c.counts_after_last) << c.what;
    EXPECT_EQ(refreshes, 1) << c.what;
    EXPECT_FALSE(w.Tick()) << c.what << ": a stopped countdown asks nothing";
  }
  EXPECT_EQ(Summary_Countdown_Text("\r\n \r\n \r\nPlease wait ... !", 4),
            "\r\n \r\n \r\nPlease wait ... !\r\n \r\n Is there anything else ...  [ 4 ]");
}

}  // namespace
}  // namespace ovira
