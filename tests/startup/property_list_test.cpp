/*
 * Checks the rows that Build_Property_List makes from a small directory database, and the column
 * widths kept in the [FormProperty] settings. The list tests insert departments and extensions
 * through the fixture, build the list and compare each row as one joined text. Row order, blank
 * spacer rows and headings therefore count as much as the cell values. The width tests write keys
 * first, then load them and look at both the loaded values and the stored keys.
 */
#include "main/startup/property_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/property_settings.h"
#include "startup/property_fixture.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

// A row as "c2|c3|...|c14" (column 1 is always empty and left out).
std::string Row_Text(const PropertyRow& row) {
  // Columns 0 and 1 are checked here because the joined text leaves them out; a value there would
  // otherwise go unnoticed.
  EXPECT_TRUE(row[0].empty());
  EXPECT_TRUE(row[1].empty());
  std::string out;
  for (size_t c = 2; c < row.size(); ++c) out += (c > 2 ? "|" : "") + row[c];
  return out;
}
std::vector<std::string> Texts(const PropertyListBuild& b) {
  std::vector<std::string> out;
  for (const auto& r : b.rows) out.push_back(Row_Text(r));
  return out;
}
// Twelve bars join the thirteen empty columns 2 to 14.
const std::string kEmpty = "||||||||||||";
// A department row: its path in column 2, the other twelve columns empty.
std::string Dep(const std::string& path) { return path + kEmpty; }
const std::string kEnglishHeading = "Name|Number|Code|Status|Room|Internal|Incoming|Local|Mobile|Long Dx|Inter|Tie Line|Telnet";

class PropertyListTest : public ::testing::Test {
 protected:
  test::TempApp app;
  // Declared after app because members are built in order of declaration and this one needs app's
  // folder. It is also destroyed first, so the database is closed before app goes away.
  std::unique_ptr<SQLite::Database> db = test::Make_DataPhone(app);
};

TEST_F(PropertyListTest, EmptyDirectoryGivesFourEmptyRows) {
  // The new database already holds the root row, so it has to be deleted to get a truly empty
  // directory.
  db->exec("DELETE FROM DataExtension");
  const auto b = Build_Property_List(*db, "English", true);
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(Texts(b), std::vector<std::string>(4, kEmpty));
}

// Rows go in out of order (Team before Sales, 202 before 201) to show that the list sorts them
// itself. Extension 999 names a department without a row of its own and must not appear at all.
TEST_F(PropertyListTest, ExtensionsStandUnderTheirOwnDepartmentOnly) {
  test::Add_Department(*db, "[ PABX ]\\Sales\\Team");
  test::Add_Department(*db, "[ PABX ]\\Sales");
  test::Add_Department(*db, "[ PABX ]\\Empty");
  test::Add_Department(*db, "[ PABX ]\\Odd", "EXT");  // not exactly "Ext": a department
  test::Add_Extension(*db, {"Ext", "[ PABX ]\\Sales\\Team\\< 301 >", "301", "Team Lead", "", "Ext", "", {}});
  test::Add_Extension(*db, {"Ext", "[ PABX ]\\Sales\\< 202 >", "202", "Bee", "", "Ext", "", {}});
  test::Add_Extension(*db, {"Ext", "[ PABX ]\\Sales\\< 201 >", "201", "Ann", "", "Ext", "", {}});
  test::Add_Extension(*db, {"Ext", "[ PABX ]\\Ghost\\< 999 >", "999", "Nobody", "", "Ext", "", {}});
  const auto b = Build_Property_List(*db, "English", true);
  ASSERT_TRUE(b.ok);
  // Two blank rows open the list and two close it, and one more follows each department block. A
  // department without extensions gets no heading. Paths below the root lose the "[ PABX ]\"
  // prefix, while the root keeps its own name.
  const std::vector<std::string> want = {
      kEmpty, kEmpty,
      Dep("[ PABX ]"),
      kEmpty,
      Dep("Empty"),
      kEmpty,
      Dep("Odd"),
      kEmpty,
      Dep("Sales"),
      kEnglishHeading,
      "Ann|201||Ext|-||||||||",
      "Bee|202||Ext|-||||||||",
      kEmpty,
      Dep("Sales\\Team"),
      kEnglishHeading,
      "Team Lead|301||Ext|-||||||||",
      kEmpty,
      kEmpty, kEmpty};
  EXPECT_EQ(Texts(b), want);
}

// The display rules and the account-code rule, one extension per case.
struct ShownCase {
  // Also becomes the test's name, so it must be unique and hold only letters, digits and
  // underscores, as GoogleTest requires.
  const char* what;
  test::ExtensionFixtureRow ext;
  bool administrator;
  const char* want;  // the extension row, columns 2..14
};

class PropertyRowRules : public PropertyListTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(PropertyRowRules, ShowsTheExtensionRow) {
  // The parameter is const, so a copy takes the type and path that the table leaves empty.
  test::ExtensionFixtureRow ext = GetParam().ext;
  ext.type = "Ext";
  // Number 101 gives "[ PABX ]\< 101 >", directly under the root. The root is then the only
  // department, and the extension always lands at index 4.
  ext.path = "[ PABX ]\\< " + ext.number + " >";
  test::Add_Extension(*db, ext);
  const auto b = Build_Property_List(*db, "English", GetParam().administrator);
  ASSERT_TRUE(b.ok);
  // ASSERT, not EXPECT, because the next line indexes into the rows.
  ASSERT_EQ(b.rows.size(), 8u);  // 2 empty, root, heading, extension, empty, 2 empty
  EXPECT_EQ(Row_Text(b.rows[4]), GetParam().want);
}

// The room shows for type Room, while Opr and Ext show a dash even when a room is stored (operator
// 100 has room 7). Only an exact "0" in a rate set becomes a dash: "00" and an empty value pass
// through. For a user who is not the administrator, code 7788 of Boss reads "< Boss >", which
// tells that a code exists without showing it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertyRowRules,
    ::testing::Values(
        ShownCase{"room_of_a_room_kind", {"", "", "101", "Guest", "", "Room", "12A", {}}, true,
                  "Guest|101||Room|12A||||||||"},
        ShownCase{"no_room_for_an_operator", {"", "", "100", "Desk", "", "Opr", "7", {}}, true,
                  "Desk|100||Opr|-||||||||"},
        ShownCase{"rate_set_zero_shows_a_dash_other_values_as_stored",
                  {"", "", "102", "X", "", "Room", "1", {"0", "00", "", "3", "0", "9", "0", "1"}}, true,
                  "X|102||Room|1|-|00||3|-|9|-|1"},
        ShownCase{"code_to_the_administrator", {"", "", "103", "Boss", "7788", "Ext", "", {}}, true,
                  "Boss|103|7788|Ext|-||||||||"},
        ShownCase{"name_in_place_of_the_code_for_others", {"", "", "104", "Boss", "7788", "Ext", "", {}}, false,
                  "Boss|104|< Boss >|Ext|-||||||||"},
        ShownCase{"no_code_shows_nothing_to_others", {"", "", "105", "Clerk", "", "Ext", "", {}}, false,
                  "Clerk|105||Ext|-||||||||"},
        ShownCase{"a_bar_in_a_name_is_only_text", {"", "", "106", "A|B", "", "Ext", "", {}}, true,
                  "A|B|106||Ext|-||||||||"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PropertyListTest, ThaiHeadingRowsKeepThaiNamesInBothLanguages) {
  test::Add_Extension(*db, {"Ext", "[ PABX ]\\< 201 >", "201", "สมชาย", "", "Ext", "", {}});
  const auto b = Build_Property_List(*db, "Thai", true);
  ASSERT_TRUE(b.ok);
  // Index 3 is the heading: two blank rows and the root stand before it.
  EXPECT_EQ(Row_Text(b.rows[3]),
            "ชื่อเจ้าของ|หมายเลข|Code|สถานะ|ห้องเลขที่|โทรภายใน|โทรเข้า|ในพื้นที่|มือถือ|ต่างจังหวัด|ต่างประเทศ|Tie Line|Telnet");
  // The fixture stores 'english name' in NameEng, so a list that read that column would fail here.
  // The prefix is measured in bytes, which suits UTF-8 text.
  EXPECT_EQ(Row_Text(b.rows[4]).substr(0, std::string("สมชาย").size()), "สมชาย");
}

TEST_F(PropertyListTest, AnUnreadableTableFailsWithNoRows) {
  // Without the table the query fails; the build must report this through ok and the diagnostics,
  // not by an exception or a partial list.
  db->exec("DROP TABLE DataExtension");
  const auto b = Build_Property_List(*db, "English", true);
  EXPECT_FALSE(b.ok);
  EXPECT_TRUE(b.rows.empty());
  EXPECT_TRUE(app.Diag_Has("directory", "property list not built"));
}

// [FormProperty]: one block behind Para-1; widths by the leading number.
class PropertyWidthsTest : public test::SettingsTest {};

TEST_F(PropertyWidthsTest, EmptyFirstKeyRewritesEveryDefault) {
  // Para-1 stays unset, which makes the load replace the whole block: the stored 99 of Para-5
  // turns into its default, 6.
  Write_Ini_String("FormProperty", "Para-5", "99", Configuration_Ini());
  PropertyWidths w;
  Load_Property_Widths(w);
  const std::vector<std::string> defaults = {"2", "28", "8", "6", "6", "6", "0", "0", "6", "6", "7", "7", "0", "0"};
  for (int n = 1; n <= 14; ++n) {
    // Para counts from 1 and defaults from 0, hence n - 1.
    EXPECT_EQ(w.Para[static_cast<size_t>(n)], defaults[static_cast<size_t>(n - 1)]) << n;
    EXPECT_EQ(Get("FormProperty", "Para-" + std::to_string(n)), defaults[static_cast<size_t>(n - 1)]) << n;
  }
}

TEST_F(PropertyWidthsTest, WithFirstKeySetKeysStayAsStoredAndReadByLeadingNumber) {
  Write_Ini_String("FormProperty", "Para-1", "3", Configuration_Ini());
  Write_Ini_String("FormProperty", "Para-2", "12.5", Configuration_Ini());
  Write_Ini_String("FormProperty", "Para-3", "7x", Configuration_Ini());
  Write_Ini_String("FormProperty", "Para-4", "x7", Configuration_Ini());
  PropertyWidths w;
  Load_Property_Widths(w);
  // With Para-1 present, the load fills in no missing keys.
  EXPECT_EQ(Get("FormProperty", "Para-9"), "<absent>");
  // One width unit is 180 twips: 3 gives 540, 12.5 gives 2250, and "7x" is read as 7 and gives
  // 1260. "x7" has no leading number and gives 0.
  EXPECT_DOUBLE_EQ(Property_Column_Twips(w, 1), 540);
  EXPECT_DOUBLE_EQ(Property_Column_Twips(w, 2), 2250);
  EXPECT_DOUBLE_EQ(Property_Column_Twips(w, 3), 1260);
  EXPECT_DOUBLE_EQ(Property_Column_Twips(w, 4), 0);
  EXPECT_DOUBLE_EQ(Property_Column_Twips(w, 9), 0);  // missing key: hidden
}

}  // namespace
}  // namespace ovira
