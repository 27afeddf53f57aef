// The criteria window's lists over directory rows and code tables: who sees
// which departments, the extensions of a department, the trunk tree, the
// destination drill-down and the extension search.
#include "main/report_windows/selection_loaders.h"

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/store/database.h"
#include "main/store/schemas.h"
#include "reports/summary_directory_fixture.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::kLateThai;
using test::kNightThai;
using test::kSalesThai;
using Lines = std::vector<std::string>;

// A department directly under the exchange root. It belongs in the full list, yet a user limited
// to Sales must not see it, and its extensions must not turn up under Sales.
const std::string kSalesEastThai = "[ PABX ]\\[ ฝ่ายขายตะวันออก ]";

class SelectionLoadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Fill_Sales_Directory(directory, inputs);
    rows = inputs.department_rows;
    for (const ExtensionRow& r : directory.extensions.rows) rows.push_back(r);
    // A Thai name with a tab and a line end.
    rows.push_back(test::Directory_Row("Ext", "< 106 >", "", "", "แผน\tก\r\n", kSalesThai + "\\< 106 >"));
    // The starting user is a level-3 user whose scope is Sales, with levels in force. The first
    // test overwrites these three fields for each case.
    ctx.str_Level_Login_Action_Status = "1";
    ctx.log_on.str_Log_On_Level = "3";
    ctx.log_on.str_Log_On_Scope = kSalesThai;
  }
  DirectoryTables directory;
  ReportInputs inputs;
  std::vector<ExtensionRow> rows;
  SelectionContext ctx;
};

TEST_F(SelectionLoadersTest, WhoSeesWhichDepartments) {
  struct Case {
    const char* who;
    const char* levels;
    const char* level;
    std::string scope;
    std::string label;
    Lines paths;
  };
  const Lines every{"[ PABX ]", kLateThai, kSalesThai, kSalesEastThai, kNightThai};
  // Label and list are checked apart because they can differ: level 9 still gets its scope as the
  // label but an empty list. Levels off, level 0 and a scope of "[ PABX ]" each give "[ ALL ]" and
  // the five paths.
  for (const Case& c : {
           Case{"a level-3 user of Sales", "1", "3", kSalesThai, kSalesThai, {kLateThai, kSalesThai, kNightThai}},
           Case{"levels off", "0", "3", kSalesThai, "[ ALL ]", every},
           Case{"the administrator", "1", "0", kSalesThai, "[ ALL ]", every},
           Case{"a user of the whole exchange", "1", "5", "[ PABX ]", "[ ALL ]", every},
           Case{"a level outside 0 to 8", "1", "9", kSalesThai, kSalesThai, {}},
       }) {
    SCOPED_TRACE(c.who);
    ctx.str_Level_Login_Action_Status = c.levels;
    ctx.log_on.str_Log_On_Level = c.level;
    ctx.log_on.str_Log_On_Scope = c.scope;
    EXPECT_EQ(Department_Start_Label(ctx), c.label);
    EXPECT_EQ(Department_List(rows, ctx), c.paths);
  }
}

// The label matches despite its leading blank. An extension without a name shows its number alone,
// and a row that gives an empty line still keeps its place. In the name of 106 the tab becomes a
// blank and the line end goes, so the entry stays on one line.
TEST_F(SelectionLoadersTest, ExtensionsOfTheLabelsDepartmentOnly) {
  // Directly in Sales: not those of Night below it, nor of Sales East.
  EXPECT_EQ(Extension_List(rows, " " + kSalesThai),
            (Lines{"< 102 > : โต๊ะ", "< 101 >", "", "< 106 > : แผน ก"}));
  EXPECT_EQ(Extension_List(rows, kNightThai), (Lines{"< 103 > : ยาม"}));
  // Each of these labels stands for the whole directory, "[ Some Department ]" included. The seven
  // lines are the four of Sales, the one of Night and two more.
  for (const char* whole : {"[ ALL ]", "[ All Department ]", "[ Some Department ]"}) {
    SCOPED_TRACE(whole);
    EXPECT_EQ(Extension_List(rows, whole).size(), 7u);
  }
}

TEST_F(SelectionLoadersTest, TheExtensionSearchFindsTheLineOrBracketsTheNumber) {
  EXPECT_EQ(Find_Search_Extension(rows, " 102 "), "< 102 > : โต๊ะ");
  EXPECT_EQ(Find_Search_Extension(rows, "101"), "< 101 >");
  // A number without a row comes back in brackets, not as an empty text, so a result does not
  // prove that the extension exists.
  EXPECT_EQ(Find_Search_Extension(rows, "999"), "< 999 >");
}

TEST(TrunkList, RootTrunksThenEachGroupOneLevelDeep) {
  test::TempApp app;
  const auto file = app.Make_Folder("Data") / "DataPhone.db";
  ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
  auto db = Open_Database(file, DbAccess::ReadWrite);
  SQLite::Statement ins(*db, "INSERT INTO DataTrunk (Type, PortName, PortNumber, Address) VALUES (?, ?, ?, ?)");
  // One prepared statement serves every row. It must be reset before new values are bound, since
  // SQLite refuses a bind on a statement that has been stepped. A null name is stored as NULL, not
  // as empty text.
  auto add = [&](const char* type, const char* name, const char* number, const char* address) {
    ins.reset();
    ins.bind(1, type);
    if (name) ins.bind(2, name);
    else ins.bind(2);
    ins.bind(3, number);
    ins.bind(4, address);
    ins.exec();
  };
  // A new directory holds its root "[ PABX ]" already.
  add("Trk", "CO-1", "01", "[ PABX ]\\< 01 >");
  // The blanks around the group name are trimmed in the list, where it reads like the "Sales
  // lines" part of the addresses below.
  add("Dep", " Sales lines ", "", "");
  add("Trk", "CO-3", "03", "[ PABX ]\\Sales lines\\< 03 >");
  add("trk", nullptr, "02", "[ PABX ]\\< 02 >");  // a trunk without a name
  // Two groups deep: the row is read, which makes six with the root, but Trunk_List leaves it out.
  add("Trk", "Deep", "04", "[ PABX ]\\Sales lines\\Sub\\< 04 >");
  std::vector<TrunkListRow> read;
  Read_Trunk_List_Rows(*db, read);
  ASSERT_EQ(read.size(), 6u);
  EXPECT_EQ(read[0].type, "HOT");
  // Trunks directly under the root come before the groups, so 02 precedes "Sales lines" although
  // it was added after 03. Its type "trk" shows that letter case does not count.
  EXPECT_EQ(Trunk_List(read), (Lines{"[ PABX ]", "         < 01 > : CO-1", "         < 02 >", "Sales lines",
                                    "         < 03 > : CO-3"}));
  // A click on the nameless trunk shows it in the label and keeps the title.
  const SelectionLabels after = After_List_Click(ReportGroupOption::Trunk, "         < 02 >", {"[ ALL ]", "[ ALL ]"});
  EXPECT_EQ(after.label, "< 02 >");
  EXPECT_EQ(after.selection_title, "[ ALL ]");
}

CodeRow Code(const char* thai, const char* english, const char* group) {
  CodeRow r;
  r.Cell(1) = thai;
  r.Cell(2) = english;
  r.Cell(7) = group;
  return r;
}

TEST(DestinationDrillDown, ClassesCarriersAndGroups) {
  RateCodeTables t;
  t.Longdx.rows = {Code("ชลบุรี", "Chonburi", "3001"), Code("ระยอง", "Rayong", "3002"), Code("อื่น", "Other", "9999"),
                   Code("ระยอง 2", "Rayong 2", "3002"), Code("ไกล", "Far", "3600")};
  t.Local.rows = {Code("กรุงเทพ", "Bangkok", "1001"), Code("นอก", "Outer", "2000")};
  t.Mobile.rows = {Code("มือถือ", "Mobile", "3999"), Code("พิเศษ", "Special", "4000")};
  t.International.rows = {Code("ญี่ปุ่น", "Japan", "0081"), Code("จีน", "China", "0086"),
                          Code("ญี่ปุ่น 2", "Japan 2", "0081"), Code("ลาว", "Laos", "856"),
                          Code("ลาว 2", "Laos 2", "856"), Code("", "", "")};

  // The zone passed in, 3002, counts as local: its rows come from the long distance table and are
  // listed first, then 1001, then 9999. The local code 2000 is left out.
  EXPECT_EQ(Destination_Drill_Down("[ Local ]", t, "3002", "English"),
            (Lines{"< 3002 > : Rayong", "< 3002 > : Rayong 2", "< 1001 > : Bangkok", "< 9999 > : Other"}));
  // Only 3001 remains: 3002 is the zone passed in, 9999 was listed as local, and 3600 appears
  // under neither label.
  EXPECT_EQ(Destination_Drill_Down("[ Long Dx ]", t, "3002", "English"), (Lines{"< 3001 > : Chonburi"}));
  EXPECT_EQ(Destination_Drill_Down("[ Mobile ]", t, "3002", "Thai"), (Lines{"< 3999 > : มือถือ"}));
  const auto carriers = Destination_Drill_Down(" [ Over Sea ] ", t, "3002", "English");
  ASSERT_TRUE(carriers);
  EXPECT_EQ(*carriers, Lines(Carrier_Labels().begin(), Carrier_Labels().end()));
  // Every carrier gives the same groups: one per four-character code, the
  // first row naming it; a code of another length never matches a listed
  // line, so each of its rows stays.
  const Lines groups{"< 0081 > : Japan", "< 0086 > : China", "< 856 > : Laos", "< 856 > : Laos 2"};
  for (const std::string& carrier : Carrier_Labels()) {
    SCOPED_TRACE(carrier);
    EXPECT_EQ(Destination_Drill_Down(carrier, t, "3002", "English"), groups);
  }
  // Two different answers: a group line has nothing below it and gives no list at all, while an
  // unknown bracketed label gives a list without entries.
  EXPECT_FALSE(Destination_Drill_Down("< 0081 > : Japan", t, "3002", "English"));
  EXPECT_EQ(Destination_Drill_Down("[ Tel Net ]", t, "3002", "English"), Lines{});
}

}  // namespace
}  // namespace ovira
