// The Summary report's raw queries whose rows are extensions or trunks: the
// one-pass extension query, the trunk texts of a row, the exact trunk
// lookup, and the per-row and one-pass trunk queries, which must give the
// same grid wherever no two rows carry the same trunk text.
#include "main/reports/engine/summary_row_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "summary_store_fixture.h"
#include "support/money.h"

namespace ovira {
namespace {

using test::Entry;

using test::Money;

TEST(SummaryTrunkTexts, NumberAndPortNameOfARowLabel) {
  struct Case {
    const char *label, *number, *name;
  };
  const Case cases[] = {
      {"< 05 > : Sales", "05", "Sales"},
      {"  <  07  >  :  Service Desk  ", "07", "Service Desk"},
      {"< 09 >", "09", ""},
      {"< 09 > : 09", "09", ""},  // a name equal to the number is no second text
      {"< 10 > : a:b", "10", "a:b"},
      {"Line 3", "", ""},
      {": Night", "", "Night"},
  };
  for (const auto& c : cases) {
    const SummaryTrunkTexts t = Summary_Trunk_Texts(c.label);
    EXPECT_EQ(t.number, c.number) << c.label;
    EXPECT_EQ(t.name, c.name) << c.label;
  }
}

TEST(SummaryTrunkIndex, ATrunkFindsTheRowThatCarriesItWhole) {
  SummaryGrid grid;
  const char* labels[] = {"< 05 > : Sales", "< 07 > : Service", "< 0 > : Sale", "< 11 > : 07", "< 12 >"};
  for (std::size_t r = 0; r < std::size(labels); ++r) grid.Row(r + 1).label = labels[r];
  grid.Row(7).label = "< 99 > : below the first empty row";
  const SummaryTrunkIndex index = SummaryTrunkIndex::Build(grid);
  struct Case {
    const char* trunk;
    std::size_t row;
  };
  const Case cases[] = {
      {"07", 2},       // a number before the port name of a later row
      {"Service", 2},  {"Sales", 1},  {"Sale", 3},  {"0", 3},    {" 12 ", 5},
      {"09", 0},       {"sales", 0},  {"Sal", 0},   {"Sales ", 1},
      {"", 0},         {"   ", 0},    // an empty trunk names no row
      {"99", 0},       {"< 05 >", 0}, {": Sales", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(index.Find(c.trunk), c.row) << "'" << c.trunk << "'";
}

TEST(SummaryTrunkIndex, RowsPastTheFirstThousandKeepTheirOrder) {
  SummaryGrid grid;
  for (std::size_t r = 1; r <= 1200; ++r) grid.Row(r).label = "< T" + std::to_string(r) + " > : Port " + std::to_string(r);
  grid.Row(1100).label = "< 1100X > : Port 1100";
  grid.Row(5).label = "< 05 > : Shared";      // a port name in the first thousand rows
  grid.Row(1500 - 300).label = "< Shared >";  // the same text as a number in the second
  grid.Row(3).label = "< Night > : Three";
  grid.Row(2).label = "< 02 > : Night";  // a name before a number in the same thousand
  const SummaryTrunkIndex index = SummaryTrunkIndex::Build(grid);
  EXPECT_EQ(index.Find("1100X"), 1100u);
  EXPECT_EQ(index.Find("Port 1100"), 1100u);
  EXPECT_EQ(index.Find("Shared"), 5u);
  EXPECT_EQ(index.Find("Night"), 3u);
}

class SummaryRowQueriesTest : public test::SummaryStoreTest {
 protected:
  void SetUp() override {
    switches.bMaster = false;  // the month files alone
    SummaryStoreTest::SetUp();
  }
  static std::string Trunk_Call(const std::string& trunk, const std::string& total, const std::string& show = "1",
                                const std::string& day = "15") {
    return Entry({{test::fTrunk, trunk}, {test::fTotal, total}, {test::fShow, show}, {test::fDate, day + "/01/2024"}});
  }
  void Per_Row_Trunks(SummaryRun& r) {
    for (std::size_t row = 1; row <= r.grid.Named_Rows(); ++row) {
      const SummaryTrunkTexts t = Summary_Trunk_Texts(r.grid.Row(row).label);
      for (const std::string& text : {t.number, t.name})
        for (SummarySlice s : kSummarySlices) Do_Sum_Raw_Trunk_Row(r, inputs, row, text, s, "Report-012024.db");
    }
  }
  void One_Pass_Trunks(SummaryRun& r) {
    const SummaryTrunkIndex index = SummaryTrunkIndex::Build(r.grid);
    for (SummarySlice s : kSummarySlices) Do_Sum_Raw_All_Trunks(r, inputs, index, s, "Report-012024.db");
  }
};

TEST_F(SummaryRowQueriesTest, PerRowAndOnePassGiveTheSameGridForTrunksThatBeginOneAnother) {
  Store({Trunk_Call("05", "1.00"), Trunk_Call("Sales", "2.00"), Trunk_Call("Sale", "4.00"),
         Trunk_Call("0", "8.00"), Trunk_Call("050", "16.00"), Trunk_Call("Sales Line", "32.00"),
         Trunk_Call("Sales", "0.50", "0"), Trunk_Call("", "64.00"), Trunk_Call("07", "128.00"),
         Trunk_Call("sales", "256.00"), Trunk_Call("Sales", "1.00", "1", "01"), Trunk_Call("Sales", "1.00", "1", "31"),
         Trunk_Call("Night's", "512.00"), Trunk_Call("x' OR '1'='1", "1024.00")});
  Labels({"< 05 > : Sales", "< 0 > : Sale", "< 050 >", "< 07 > : Sales Line", "< 09 > : Night's"});
  SummaryRun one_pass = Twin();
  Per_Row_Trunks(run);
  One_Pass_Trunks(one_pass);
  Expect_Same_Rows(run.grid, one_pass.grid, "per row against one pass");
  struct Case {
    std::size_t row;
    SummaryFigures class3;
  };
  const Case cases[] = {
      {1, {Money("5.00"), 4, 4 * 65, 1}},  // 05, Sales twice in the middle and once on each end; the missed Sales
      {2, {Money("12.00"), 2, 2 * 65, 0}},
      {3, {Money("16.00"), 1, 65, 0}},
      {4, {Money("160.00"), 2, 2 * 65, 0}},
      {5, {Money("512.00"), 1, 65, 0}},  // a quote in a trunk text is a value like any other
  };
  for (const auto& c : cases) EXPECT_EQ(one_pass.grid.Row(c.row).Class(3), c.class3) << c.row;
  // Neither the empty trunk nor "sales" found a row, and no row was added.
  EXPECT_EQ(one_pass.grid.Named_Rows(), 5u);
  EXPECT_EQ(one_pass.skipped.Total(), 0u);
}

TEST_F(SummaryRowQueriesTest, ATrunkTextTwoRowsCarryCountsInBothPerRowAndInTheFirstInOnePass) {
  Store({Trunk_Call("Sales", "2.00"), Trunk_Call("05", "1.00")});
  Labels({"< 05 > : Sales", "< 06 > : Sales"});
  SummaryRun one_pass = Twin();
  Per_Row_Trunks(run);
  One_Pass_Trunks(one_pass);
  EXPECT_EQ(run.grid.Row(1).Class(3).cost, Money("3.00"));
  EXPECT_EQ(run.grid.Row(2).Class(3).cost, Money("2.00"));
  EXPECT_EQ(one_pass.grid.Row(1).Class(3).cost, Money("3.00"));
  EXPECT_TRUE(one_pass.grid.Row(2).Class(3).Is_Zero());
}

TEST_F(SummaryRowQueriesTest, AnEmptyTrunkTextReadsNothingAndARowOutsideTheGridIsRefused) {
  Store({Trunk_Call("", "64.00"), Trunk_Call(" ", "64.00")});
  Labels({"< 05 > : Sales"});
  for (SummarySlice s : kSummarySlices) Do_Sum_Raw_Trunk_Row(run, inputs, 1, "", s, "Report-012024.db");
  EXPECT_TRUE(run.grid.Row(1).Class(3).Is_Zero());
  EXPECT_EQ(run.read.files_read, 0u);
  EXPECT_THROW(Do_Sum_Raw_Trunk_Row(run, inputs, 0, "05", SummarySlice::First, "Report-012024.db"), std::out_of_range);
}

class SummaryInDepartmentTest : public SummaryRowQueriesTest {
 protected:
  static std::string Ext_Call(const std::string& user, const std::string& department, const std::string& total,
                              const std::string& show = "1") {
    return Entry({{test::fUser, user},
                  {test::fDepartment, department + "\\< " + user + " >"},
                  {test::fDepEnglish, department + "\\< " + user + " >"},
                  {test::fTotal, total},
                  {test::fShow, show}});
  }
  void One_Pass(SummaryRun& r) {
    r.str_Grid_Row_Index = SummaryRowIndex::Build(r.grid, SummaryRowIndex::Form::Extension);
    for (SummarySlice s : kSummarySlices) Do_Sum_Raw_In_Department(r, inputs, s, "Report-012024.db");
  }
  void Per_Row(SummaryRun& r) {
    for (std::size_t row = 1; row <= r.grid.Named_Rows(); ++row) {
      const std::string item = Summary_Extension_Item(r.grid.Row(row).label);
      if (item.empty()) continue;  // a department row of the sub-department display
      for (SummarySlice s : kSummarySlices) Do_Sum_Raw_Extension_Row(r, inputs, row, item, s, "Report-012024.db");
    }
  }
  void Store_Calls() {
    Store({Ext_Call("12", "[ PABX ]\\[ Sales ]", "1.00"), Ext_Call("112", "[ PABX ]\\[ Sales ]", "2.00"),
           Ext_Call("123", "[ PABX ]\\[ Sales ]", "4.00"), Ext_Call("12", "[ PABX ]\\[ Sales ]", "0.00", "0"),
           Ext_Call("30", "[ PABX ]\\[ Sales ]\\[ East ]", "8.00"), Ext_Call("40", "[ PABX ]\\[ Stock ]", "16.00"),
           Ext_Call("99", "[ PABX ]\\[ Sales ]", "32.00")});
  }
};

TEST_F(SummaryInDepartmentTest, EachModeAddsEachExtensionToItsOwnRowAsThePerRowQueriesDo) {
  Store_Calls();
  struct Case {
    const char* mode;
    std::vector<std::string> labels;
    std::vector<const char*> costs;  // class 3 per row
  };
  const std::vector<Case> cases = {
      {"ALL", {"< 12 > : Anna", "< 123 >", "< 30 > : East", "< 40 >"}, {"1.00", "4.00", "8.00", "16.00"}},
      // Only the calls stored under the chosen department itself: not its sub-department's.
      {"IN", {"< 12 > : Anna", "< 123 >", "< 30 > : East", "< 40 >"}, {"1.00", "4.00", "0.00", "0.00"}},
      // Department rows get nothing; their extensions' rows do.
      {"SUB", {"[ PABX ]\\[ Sales ]", "< 12 > : Anna", "< 112 >", "[ PABX ]\\[ Stock ]", "< 40 >"},
       {"0.00", "1.00", "2.00", "0.00", "16.00"}},
  };
  for (const auto& c : cases) {
    Start_Summary_Build(run);
    run.str_Build_Mode = c.mode;
    run.criteria.str_Report_Title = "[ PABX ]\\[ Sales ]";
    Labels(c.labels);
    SummaryRun per_row = Twin();
    One_Pass(run);
    for (std::size_t r = 0; r < c.costs.size(); ++r)
      EXPECT_EQ(run.grid.Row(r + 1).Class(3).cost, Money(c.costs[r])) << c.mode << " row " << r + 1;
    EXPECT_EQ(run.grid.Row(1).Class(3).missed, std::string(c.mode) == "SUB" ? 0 : 1) << c.mode;
    EXPECT_EQ(run.grid.Named_Rows(), c.labels.size()) << c.mode;
    if (std::string(c.mode) != "IN") {  // the per-row queries read no department condition
      Per_Row(per_row);
      Expect_Same_Rows(run.grid, per_row.grid, c.mode);
    }
  }
}

}  // namespace
}  // namespace ovira
