// The one table of the names departments are shown by: from the directory's
// department rows, in either edition, a label given whole or below the root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/intake/extension_lookup.h"
#include "main/reports/engine/department_names.h"

namespace ovira {
namespace {

ExtensionRow Row(const char* type, const std::string& thai, const std::string& english) {
  ExtensionRow r{};
  r[kExtColType - 1] = type;
  r[kExtColInnerFullPathThai - 1] = thai;
  r[kExtColInnerFullPathEng - 1] = english;
  return r;
}

TEST(DepartmentNames, AnEnglishEditionShowsTheDirectorysEnglishPathAndAnythingElseAsGiven) {
  const std::vector<ExtensionRow> rows = {
      Row("HOT", "[ PABX ]", "[ PABX ]"),
      Row("Dep", " [ PABX ]\\[ ฝ่ายขาย ] ", "[ PABX ]\\[ Sales ]"),
      Row("dep", "[ PABX ]\\[ ฝ่ายขาย ]", "[ PABX ]\\[ Second Row ]"),  // the first row names it
      Row("Dep", "[ PABX ]\\[ คลัง ]", "  "),                             // no English path
      Row("Ext", "[ PABX ]\\[ ฝ่ายบริการ ]\\< 101 >", "[ PABX ]\\[ Support ]\\< 101 >"),  // not a department
  };
  struct Case {
    const char* language;
    std::string given, shown;
  };
  const Case cases[] = {
      {"English", "[ PABX ]\\[ ฝ่ายขาย ]", "[ PABX ]\\[ Sales ]"},
      {"English", "  [ PABX ]\\[ ฝ่ายขาย ]", "[ PABX ]\\[ Sales ]"},
      {"English", "[ ฝ่ายขาย ]", "[ Sales ]"},  // below the root, as the web forms carry it
      {"English", "[ PABX ]", "[ PABX ]"},
      {"English", "[ PABX ]\\[ คลัง ]", "[ PABX ]\\[ คลัง ]"},
      {"English", " [ PABX ]\\[ Gone ] ", " [ PABX ]\\[ Gone ] "},  // a department only calls hold: as given
      {"English", "[ PABX ]\\[ ฝ่ายบริการ ]\\< 101 >", "[ PABX ]\\[ ฝ่ายบริการ ]\\< 101 >"},
      {"English", "< 101 > : Desk", "< 101 > : Desk"},
      {"Thai", "[ PABX ]\\[ ฝ่ายขาย ]", "[ PABX ]\\[ ฝ่ายขาย ]"},
      {"Thai", "[ ฝ่ายขาย ]", "[ ฝ่ายขาย ]"},
  };
  for (const Case& c : cases) {
    const DepartmentNames names(rows, c.language);
    EXPECT_EQ(names.Shown(c.given), c.shown) << c.language << ": " << c.given;
  }
  EXPECT_EQ(DepartmentNames().Shown("[ PABX ]\\[ ฝ่ายขาย ]"), "[ PABX ]\\[ ฝ่ายขาย ]");
  const DepartmentNames english(rows, "English");
  ASSERT_EQ(english.Pairs().size(), 2u);
  EXPECT_EQ(english.Pairs()[1], (std::pair<std::string, std::string>{"[ PABX ]\\[ ฝ่ายขาย ]", "[ PABX ]\\[ Sales ]"}));
}

}  // namespace
}  // namespace ovira
