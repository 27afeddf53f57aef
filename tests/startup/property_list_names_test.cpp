// The property list's department rows in the English edition: the English
// path where the department row has one (the Thai path otherwise), with
// its extensions found under the Thai path; the Thai edition shows the
// Thai path.
#include "main/startup/property_list.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "startup/property_fixture.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

std::vector<std::string> Department_Cells(const PropertyListBuild& b) {
  std::vector<std::string> out;
  for (const PropertyRow& r : b.rows)
    if (!r[2].empty() && r[3].empty()) out.push_back(r[2]);
  return out;
}

TEST(PropertyListNames, ADepartmentRowFollowsTheEdition) {
  test::TempApp app;
  const std::unique_ptr<SQLite::Database> db = test::Make_DataPhone(app);
  db->exec("DELETE FROM DataExtension");
  SQLite::Statement ins(*db, "INSERT INTO DataExtension (Type, ExtNumber, NameThai, InnerFullPathThai, "
                             "InnerFullPathEng) VALUES (?, ?, ?, ?, ?)");
  const auto add = [&](const char* type, const char* number, const char* name, const char* thai, const char* english) {
    ins.reset();
    for (int i = 0; const char* v : {type, number, name, thai, english}) ins.bind(++i, v);
    ins.exec();
  };
  add("Dep", "", "", "[ PABX ]\\[ ฝ่ายขาย ]", "[ PABX ]\\[ Selling ]");
  add("Dep", "", "", "[ PABX ]\\[ Stock ]", "");
  add("Ext", "< 201 >", "แอน", "[ PABX ]\\[ ฝ่ายขาย ]\\< 201 >", "[ PABX ]\\[ Selling ]\\< 201 >");
  for (const char* language : {"English", "Thai"}) {
    SCOPED_TRACE(language);
    const PropertyListBuild b = Build_Property_List(*db, language, true);
    ASSERT_TRUE(b.ok) << b.error;
    const bool english = language == std::string("English");
    const std::vector<std::string> departments = Department_Cells(b);
    EXPECT_NE(std::find(departments.begin(), departments.end(), english ? "[ Selling ]" : "[ ฝ่ายขาย ]"),
              departments.end());
    EXPECT_NE(std::find(departments.begin(), departments.end(), "[ Stock ]"), departments.end());
    if (english) {
      EXPECT_EQ(std::find(departments.begin(), departments.end(), "[ ฝ่ายขาย ]"), departments.end());
    }
    // The extension still stands under its department.
    EXPECT_TRUE(std::any_of(b.rows.begin(), b.rows.end(), [](const PropertyRow& r) { return r[3] == "< 201 >"; }));
  }
}

}  // namespace
}  // namespace ovira
