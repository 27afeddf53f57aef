// Reading a directory path from its last node: department names may hold
// "<", ">", "&" and quotes, so the extension is never taken from the first
// "<" of a path.
#include "shared/department_path.h"

#include <gtest/gtest.h>

#include <string>

namespace ovira {
namespace {

TEST(DepartmentPath, TheExtensionIsTheLastNode) {
  struct Case {
    const char* path;
    const char* department;  // Department_Of_Path
    const char* extension;   // Extension_Of_Path
  } cases[] = {
      {"[ PABX ]\\[ Sales ]\\< 2101 >", "[ PABX ]\\[ Sales ]", "2101"},
      {"[ PABX ]\\[ <script> & \"x\" ]\\< 5 >", "[ PABX ]\\[ <script> & \"x\" ]", "5"},
      {"[ PABX ]\\[ a > b ]\\[ <c ]\\< 7 >", "[ PABX ]\\[ a > b ]\\[ <c ]", "7"},
      {" [ PABX ]\\[ Sales ] \\ < 12 > ", "[ PABX ]\\[ Sales ]", "12"},
      {"< 2141 >", "", "2141"},
      {"[ PABX ]\\< 3001 >", "[ PABX ]", "3001"},
      {"[ PABX ]\\[ <R&D> ]", "[ PABX ]\\[ <R&D> ]", ""},  // no extension node: the path whole
      {"[ PABX ]", "[ PABX ]", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Department_Of_Path(c.path), c.department) << c.path;
    EXPECT_EQ(Extension_Of_Path(c.path), c.extension) << c.path;
  }
}

TEST(DepartmentPath, ALabelNamesItsExtension) {
  struct Case {
    const char* label;
    const char* number;
  } cases[] = {
      {"< 101 > : Desk", "101"},
      {"  <  1234  > : a > b", "1234"},  // the name after the number may hold ">"
      {"[ PABX ]\\[ <R&D> \"Lab\" ]\\< 5 >", "5"},
      {"Reception < 2010 >", "2010"},
      {"[ PABX ]\\[ Sales ]", ""},
      {"> 1 <", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Extension_Of_Label(c.label), c.number) << c.label;
}

TEST(DepartmentPath, OnlyAnEmptyPartOrTheRootNamesNoDepartment) {
  EXPECT_TRUE(Names_No_Department(""));
  EXPECT_TRUE(Names_No_Department(" [ PABX ] "));
  EXPECT_FALSE(Names_No_Department("[ PABX ]\\[ Sales ]"));
  EXPECT_FALSE(Names_No_Department("[ <PABX> ]"));
}

}  // namespace
}  // namespace ovira
