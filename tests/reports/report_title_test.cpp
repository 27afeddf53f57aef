// The title of an extension item looked up in the directory, under both
// rules for blank fields.
#include "main/reports/engine/report_title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovira {
namespace {

struct Row {
  bool extension;
  std::string number, path;
};

ExtensionPathRow Read(const Row& r) { return {r.extension, r.number, r.path}; }

TEST(ExtensionPathTitle, TheLastExtensionRowOfTheNumberWinsAndBlanksFollowTheRule) {
  const std::vector<Row> rows = {
      {true, "< 101 >", "[ PABX ]\\[ Old ]\\< 101 >"},
      {true, " < 101 > ", " [ PABX ]\\[ Sales ]\\< 101 > "},
      {false, "< 101 >", "[ PABX ]\\[ Dep ]"},
      {true, "< 102 >", "[ PABX ]\\[ Stock ]\\< 102 >"},
      {true, "< 102 >", ""},
      {true, "", "[ PABX ]\\[ Blank ]"},
  };
  struct Case {
    const char* code;
    ExtensionPathBlanks blanks;
    const char* title;
  } cases[] = {
      {" < 101 > ", ExtensionPathBlanks::Count, "[ PABX ]\\[ Sales ]\\< 101 >"},
      {" < 101 > ", ExtensionPathBlanks::Skip, "[ PABX ]\\[ Sales ]\\< 101 >"},
      // A last row without a path empties the title, or is passed over.
      {"< 102 >", ExtensionPathBlanks::Count, ""},
      {"< 102 >", ExtensionPathBlanks::Skip, "[ PABX ]\\[ Stock ]\\< 102 >"},
      // A blank code finds the row of a blank number, or nothing.
      {"  ", ExtensionPathBlanks::Count, "[ PABX ]\\[ Blank ]"},
      {"  ", ExtensionPathBlanks::Skip, "as it was"},
      {"< 99 >", ExtensionPathBlanks::Count, "as it was"},
      {"< 99 >", ExtensionPathBlanks::Skip, "as it was"},
  };
  for (const Case& c : cases) {
    const bool skip = c.blanks == ExtensionPathBlanks::Skip;
    EXPECT_EQ(Extension_Path_Title(rows, c.code, "as it was", Read, c.blanks), c.title) << c.code << " " << skip;
  }
}

}  // namespace
}  // namespace ovira
