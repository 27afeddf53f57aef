/*
 * Checks the functions that put labels into the rows of a summary grid, look up extension names,
 * sort the filled grid and widen a selection to its sub-departments. Each test starts from the
 * same small directory, picks the run's language in the inputs and compares the labels left in the
 * grid or the selection. Listing comes before the calls are summed and sorting after it, so the
 * sort tests also check that figures travel with their labels. Expansion feeds the sub-department
 * listing, which takes the widened selection as its input.
 */
#include "main/reports/engine/summary_department_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/summary_directory_fixture.h"

namespace ovira {
namespace {

using Labels = std::vector<std::string>;

// Grid rows count from 1. Nothing beyond Named_Rows is returned, so a test for leftovers has to
// read the row itself.
Labels DepLists_Grid_Labels(const SummaryGrid& grid) {
  Labels out;
  for (std::size_t r = 1; r <= grid.Named_Rows(); ++r) out.push_back(grid.Row(r).label);
  return out;
}

class SummaryDepartmentListsTest : public ::testing::Test {
 protected:
  // The row-limit test adds extensions here after SetUp and expects them to be found through
  // inputs, so inputs has to go on referring to these tables. Declared first, they are also
  // destroyed after it.
  DirectoryTables directory;
  ReportInputs inputs;
  SummaryGrid grid;

  void SetUp() override { test::Fill_Sales_Directory(directory, inputs); }
};

TEST_F(SummaryDepartmentListsTest, OneDepartmentListsOnlyItsOwnExtensionsInPathOrder) {
  struct Case {
    const char* language;
    std::string department;
    Labels rows;
  };
  // Night and Late lie below Sales, yet 103 and 104 are absent from the Sales rows: only an
  // extension directly under the given path counts. For the same reason "[ PABX ]", the start of
  // every such path, lists nothing.
  const std::vector<Case> cases = {
      {"English", test::kSales, {test::kSales + "\\< 101 >", test::kSales + "\\< 102 >"}},
      {"English", test::kNight, {test::kNight + "\\< 103 >"}},
      {"English", test::kLate, {test::kLate + "\\< 104 >"}},
      {"English", test::kSalesThai, {}},  // the English run never reads the Thai paths
      {"Thai", test::kSalesThai, {test::kSalesThai + "\\< 101 >", test::kSalesThai + "\\< 102 >"}},
      {"Thai", test::kSales, {}},
      {"English", test::kSales + " ", {}},  // compared untrimmed
      {"English", "[ PABX ]", {}},
  };
  for (const Case& c : cases) {
    inputs.str_Language = c.language;
    // No case fills more than two rows, so this label can only go by being cleared, not by being
    // overwritten.
    grid.Row(7).label = "left over";
    const DepartmentListOutcome out = Do_List_Department_Extensions(grid, inputs, c.department);
    EXPECT_EQ(DepLists_Grid_Labels(grid), c.rows) << c.language << " " << c.department;
    EXPECT_EQ(out.rows, c.rows.size());
    EXPECT_FALSE(out.capped);
    EXPECT_TRUE(grid.Row(7).label.empty()) << "every label is emptied first";
  }
}

TEST_F(SummaryDepartmentListsTest, NameLookupGivesNumberAndCleanedNameInTheRunsLanguage) {
  struct Case {
    const char* language;
    const char* number;
    const char* label;
  };
  // When no name is found, the number comes back without a " : ". Extension 105 shows that the
  // Thai run gives the bare number instead of falling back to the English name.
  const std::vector<Case> cases = {
      {"English", "< 102 >", "< 102 > : Desk"},
      {"English", " < 102 > ", " < 102 >  : Desk"},  // found by the trimmed number, returned as given
      {"English", "< 101 >", "< 101 >"},               // no name
      {"English", "< 105 >", "< 105 > : Tab Name"},   // tab made a blank, line ends removed
      {"English", "< 999 >", "< 999 >"},               // no directory row
      {"English", "", ""},
      {"Thai", "< 102 >", "< 102 > : โต๊ะ"},
      {"Thai", "< 105 >", "< 105 >"},
  };
  for (const Case& c : cases) {
    inputs.str_Language = c.language;
    EXPECT_EQ(Do_Get_Name_In_Dep(inputs, c.number), c.label) << c.language << " " << c.number;
  }
}

TEST_F(SummaryDepartmentListsTest, SortAfterTheSumsRelabelsTheExtensionsOfOneDepartment) {
  Do_List_Department_Extensions(grid, inputs, test::kSales);
  // The listing put < 101 > in row 1 and < 102 > in row 2. Only row 2 gets a call, so figures that
  // lost their label in the sort would show up.
  grid.Add_Connected(2, 3, Decimal::From_Int(250), 60);  // < 102 >
  Do_Sort_Grid_By_Item(grid, inputs);
  EXPECT_EQ(DepLists_Grid_Labels(grid), (Labels{"< 101 >", "< 102 > : Desk"}));
  EXPECT_EQ(grid.Row(2).Class(3).connected, 1);
  EXPECT_TRUE(grid.Row(1).Class(3).Is_Zero());
}

TEST_F(SummaryDepartmentListsTest, SortMovesEveryRowExactlyOnceAndDuplicateLabelsKeepTheirOwnFigures) {
  grid.Row(1).label = test::kSales + "\\< 102 >";
  grid.Add_Connected(1, 1, Decimal::From_Int(500), 10);
  // The blanks must not count in the comparison: a leading blank would sort this row ahead of <
  // 100 >. They are gone from the final label too.
  grid.Row(2).label = " " + test::kSales + "\\< 101 > ";
  grid.Add_Missed(2, 2);
  grid.Row(3).label = test::kSales + "\\< 102 >";  // the same label again
  grid.Add_Connected(3, 1, Decimal::From_Int(700), 20);
  grid.Add_Connected(3, 1, Decimal::From_Int(100), 20);
  grid.Row(6).label = test::kSales + "\\< 100 >";  // beyond an empty row: still an item to move
  grid.Add_Missed(6, 4);

  // Old row 6 becomes row 1, row 2 stays, row 1 becomes row 3 and row 3 becomes row 4.
  Do_Sort_Grid_By_Item(grid, inputs);

  EXPECT_EQ(DepLists_Grid_Labels(grid), (Labels{"< 100 >", "< 101 >", "< 102 > : Desk", "< 102 > : Desk"}));
  EXPECT_EQ(grid.Row(1).Class(4).missed, 1);
  EXPECT_EQ(grid.Row(2).Class(2).missed, 1);
  // Equal labels must keep their order. Costs of 500 and 700 + 100 = 800 tell the two rows apart,
  // so a swap or a merge would fail here.
  EXPECT_EQ(grid.Row(3).Class(1).connected, 1);  // the first < 102 >, in its old order
  EXPECT_EQ(grid.Row(3).Class(1).cost, Decimal::From_Int(500));
  EXPECT_EQ(grid.Row(4).Class(1).connected, 2);  // the second keeps its own figures
  EXPECT_EQ(grid.Row(4).Class(1).cost, Decimal::From_Int(800));
  // Old row 6 has moved up to row 1; if its label or figures stayed behind, the missed call would
  // be counted twice.
  for (std::size_t r = 5; r <= 7; ++r) {
    EXPECT_TRUE(grid.Row(r).label.empty()) << r;
    for (int c = 1; c <= kSummaryClasses; ++c) EXPECT_TRUE(grid.Row(r).Class(c).Is_Zero()) << r;
  }
}

TEST_F(SummaryDepartmentListsTest, SortUsesTheListOrderAndStopsRelabellingAtTheFirstRowWithoutAnExtension) {
  // By plain character codes "<" comes before "[", which would leave this row first. It ends last
  // and stays bare, although the directory has the name Desk for it.
  grid.Row(1).label = "< 102 >";
  grid.Row(2).label = "[ sales ]";
  grid.Row(3).label = "[ Accounts ]";
  Do_Sort_Grid_By_Item(grid, inputs);
  // Without regard to case, and a department path before an extension label;
  // the first row has no "<", so nothing is relabelled.
  EXPECT_EQ(DepLists_Grid_Labels(grid), (Labels{"[ Accounts ]", "[ sales ]", "< 102 >"}));
}

TEST_F(SummaryDepartmentListsTest, ExpansionAddsEverySubDepartmentOnceAndLeavesTheGivenSelectionAlone) {
  struct Case {
    const char* language;
    Labels chosen;
    Labels expanded;
  };
  // The result follows the directory's order and not the order of choosing: Night, Sales and a
  // padded Sales give Sales, Night, Late. A path the directory lacks is kept as chosen.
  const std::vector<Case> cases = {
      {"English", {test::kSales}, {test::kSales, test::kNight, test::kLate}},
      // Chosen twice, and reached both as chosen and as a sub-department.
      {"English", {test::kNight, test::kSales, " " + test::kSales + " "}, {test::kSales, test::kNight, test::kLate}},
      {"English", {test::kLate}, {test::kLate}},
      {"English", {test::kSalesEast}, {test::kSalesEast}},  // a name that begins like Sales brings nothing of it
      {"English", {"[ PABX ]\\[ Gone ]"}, {"[ PABX ]\\[ Gone ]"}},
      {"Thai", {test::kSalesThai}, {test::kSalesThai, test::kNightThai, test::kLateThai}},
      {"English", {}, {}},
  };
  for (const Case& c : cases) {
    inputs.str_Language = c.language;
    SelectionList selection;
    // Entry 1 is a heading and not an item: it is carried over unchanged and is absent from
    // Items().
    selection.Set(1, "[ Some Department ]");
    for (const std::string& d : c.chosen) selection.Append(d);
    const SelectionList before = selection;
    // Starts as true so that the check below proves the function writes the flag even when nothing
    // is cut off.
    bool capped = true;
    const SelectionList expanded = Do_Expand_Sub_Departments(selection, inputs, &capped);
    EXPECT_EQ(selection, before);
    EXPECT_EQ(expanded.Entry(1), "[ Some Department ]");
    EXPECT_EQ(expanded.Items(), c.expanded) << c.language << " " << (c.chosen.empty() ? "" : c.chosen[0]);
    EXPECT_FALSE(capped);
  }
}

TEST_F(SummaryDepartmentListsTest, ExpansionWithoutDepartmentRowsHasNoItems) {
  // Without any department rows even the chosen path is dropped, unlike an unknown path looked up
  // while other rows exist.
  inputs.department_rows.clear();
  SelectionList selection;
  selection.Set(1, "[ Some Department ]");
  selection.Append(test::kSales);
  EXPECT_TRUE(Do_Expand_Sub_Departments(selection, inputs).Items().empty());
}

TEST_F(SummaryDepartmentListsTest, SubDepartmentRowsAreEachDepartmentFollowedByItsOwnExtensions) {
  struct Case {
    const char* language;
    Labels rows;
  };
  // Departments keep their full path, while extensions are cut to the number, with the name in the
  // run's language where there is one.
  const std::vector<Case> cases = {
      {"English",
       {test::kSales, "< 101 >", "< 102 > : Desk", test::kNight, "< 103 > : Guard", test::kLate, "< 104 >"}},
      {"Thai",
       {test::kSalesThai, "< 101 >", "< 102 > : โต๊ะ", test::kNightThai, "< 103 > : ยาม", test::kLateThai,
        "< 104 >"}},
  };
  for (const Case& c : cases) {
    inputs.str_Language = c.language;
    SelectionList selection;
    selection.Set(1, "[ Some Department ]");
    selection.Append(c.language == std::string("Thai") ? test::kSalesThai : test::kSales);
    // The longest result has seven rows, so row 9 is reached only by the clearing.
    grid.Row(9).label = "left over";
    const DepartmentListOutcome out =
        Do_Fill_Sub_Department_Rows(grid, Do_Expand_Sub_Departments(selection, inputs), inputs);
    EXPECT_EQ(DepLists_Grid_Labels(grid), c.rows) << c.language;
    EXPECT_EQ(out.rows, c.rows.size());
    EXPECT_TRUE(grid.Row(9).label.empty());
  }
}

TEST_F(SummaryDepartmentListsTest, SubDepartmentRowsStopAtTheLastGridRow) {
  // Numbers run from 10000 to 20004, clear of the directory's own three-digit extensions. With <
  // 104 > and the department line, 10007 rows are wanted, and the grid must hold fewer for the
  // limit to be met.
  for (int i = 0; i < 10005; ++i) {
    const std::string number = "< " + std::to_string(10000 + i) + " >";
    directory.extensions.rows.push_back(test::Directory_Row("Ext", number, "", test::kLate + "\\" + number));
  }
  SelectionList selection;
  selection.Set(1, "[ Some Department ]");
  selection.Append(test::kLate);
  const DepartmentListOutcome out = Do_Fill_Sub_Department_Rows(grid, selection, inputs);
  EXPECT_TRUE(out.capped);
  // The count is of rows written, not of rows wanted. The department line takes one of them,
  // leaving one row less for extensions.
  EXPECT_EQ(out.rows, kSummaryGridRows);
  EXPECT_EQ(grid.Row(1).label, test::kLate);
  EXPECT_FALSE(grid.Row(kSummaryGridRows).label.empty());
}

}  // namespace
}  // namespace ovira
