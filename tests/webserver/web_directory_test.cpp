// The web pages' directory lookups on a real DataPhone.db: the department
// list and report scope of a session, the extension name table and the
// English label of an extension path.
#include "webserver/web_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "web_directory_fixture.h"

namespace ovira {
namespace {

using List = std::vector<std::string>;

// Gives the base fixture this suite's name. gtest builds a new fixture object for each test, so
// the directory file is written and both sessions are registered again, and a department chosen in
// one test cannot reach the next.
class WebDirectory : public test::WebDirectoryTest {};

// Thai names sort before Latin ones, case aside.
const List kAllDepartments = {"[ PABX ]",
                              "[ PABX ]\\[ บัญชี ]",
                              "[ PABX ]\\[ Accounts ]",
                              "[ PABX ]\\[ O'Neil & Co ]",
                              "[ PABX ]\\[ Sales ]",
                              "[ PABX ]\\[ Sales ]\\[ East ]",
                              "[ PABX ]\\[ Stock ]",
                              "[ PABX ]\\[ Zone ]"};
// The Sales session is registered with the scope "[ PABX ]\[ Sales ]", so its list holds that path
// and the one below it; the root stands above the scope and is left out.
const List kSalesDepartments = {"[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]\\[ East ]"};

// A chosen department sets the report scope to its full path followed by "\<". "[ PABX ]\[ Sales
// ]\<" begins the path of extension 1001 but not "[ PABX ]\[ Sales ]\[ East ]\< 1101 >", so only
// extensions directly in the department fit it. "ALL DEPARTMENT" empties the scope for both
// sessions, while an empty choice empties it for the whole exchange and leaves the limited
// session's as it was. A refused choice changes no scope.
TEST_F(WebDirectory, AChoiceGivesTheListAndTheReportScopeOfItsSession) {
  struct Case {
    const char* key;
    const char* choice;
    bool taken;
    List list;
    const char* scope_after;  // the report scope, which starts as "before"
  } cases[] = {
      // The whole exchange: every department on its Thai path, sorted.
      {test::kWholeKey, "", true, kAllDepartments, ""},
      {test::kWholeKey, "ALL DEPARTMENT", true, kAllDepartments, ""},
      {test::kWholeKey, "[ PABX ]", true, {"< 3001 > : โอเปอเรเตอร์"}, "[ PABX ]\\<"},
      // Only the extensions placed directly in the department; a blank
      // Thai name shows the number alone.
      {test::kWholeKey, "[ Sales ]", true, {"< 1001 > : สมชาย \"ใจดี\" 100%", "< 1002 >"}, "[ PABX ]\\[ Sales ]\\<"},
      {test::kWholeKey, "[ Sales ]\\[ East ]", true, {"< 1101 > : ตะวันออก"}, "[ PABX ]\\[ Sales ]\\[ East ]\\<"},
      {test::kWholeKey, "[ บัญชี ]", true, {}, "[ PABX ]\\[ บัญชี ]\\<"},
      // English paths name nothing.
      {test::kWholeKey, "[ Sales Dept ]", false, {}, "before"},
      // Limited to Sales: its own departments only, without the root.
      {test::kSalesKey, "", true, kSalesDepartments, "before"},
      {test::kSalesKey, "ALL DEPARTMENT", true, kSalesDepartments, ""},
      {test::kSalesKey, "[ Sales ]\\[ East ]", true, {"< 1101 > : ตะวันออก"}, "[ PABX ]\\[ Sales ]\\[ East ]\\<"},
      {test::kSalesKey, "[ Stock ]", false, {}, "before"},
      {test::kSalesKey, "[ PABX ]", false, {}, "before"},
      {test::kSalesKey, "[ Stock ]\\< 2001 >", false, {}, "before"},
      {test::kSalesKey, "[ Sales ]x", false, {}, "before"},
      {test::kSalesKey, "[ Sales ]\\..\\[ Stock ]", false, {}, "before"},
      {test::kSalesKey, "[ Sales ]\\", false, {}, "before"},
      {test::kSalesKey, "[", false, {}, "before"},
      // No session: nothing listed, nothing changed.
      {"00000000000000000000000000000000", "", false, {}, "before"},
      {"", "[ Sales ]", false, {}, "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key).substr(0, 4) + " choice \"" + c.choice + "\"");
    // The cases share one WebSessions, so both scopes are put back before each; otherwise a choice
    // taken earlier would show up in a later case.
    for (const char* key : {test::kWholeKey, test::kSalesKey}) sessions.Session(key)->report_scope = "before";
    // The list goes in filled, so a refused choice that left old entries in place would fail the
    // check below.
    List list = {"left from another request"};
    EXPECT_EQ(Get_Department_Tree(sessions, c.key, c.choice, list), c.taken);
    EXPECT_EQ(list, c.list);
    // Null for the two keys without a session, which have no scope to compare.
    const WebSession* s = sessions.Session(c.key);
    if (s) {
      EXPECT_EQ(s->report_scope, c.scope_after);
    }
    // The other session is never touched.
    const char* other = std::string(c.key) == test::kWholeKey ? test::kSalesKey : test::kWholeKey;
    EXPECT_EQ(sessions.Session(other)->report_scope, "before");
  }
}

// The choice is kept in the session: Get_Department_Tree stores it, and Report_List_For_Session
// finds it again from the key alone. Before a choice the report list is the session's departments,
// afterwards the extensions of the chosen one.
TEST_F(WebDirectory, TheReportListFollowsTheSessionsChosenDepartment) {
  EXPECT_EQ(Report_List_For_Session(sessions, test::kSalesKey), kSalesDepartments);
  List list;
  ASSERT_TRUE(Get_Department_Tree(sessions, test::kSalesKey, "[ Sales ]\\[ East ]", list));
  EXPECT_EQ(Report_List_For_Session(sessions, test::kSalesKey), List{"< 1101 > : ตะวันออก"});
  // Its departments stay at hand after the choice.
  EXPECT_EQ(Departments_For_Session(sessions, test::kSalesKey), kSalesDepartments);
  EXPECT_EQ(Departments_For_Session(sessions, "nobody"), List{});
  // The choice made under the Sales key has not narrowed the other session's list.
  EXPECT_EQ(Report_List_For_Session(sessions, test::kWholeKey), kAllDepartments);
  EXPECT_EQ(Report_List_For_Session(sessions, "nobody"), List{});
}

// The lookups meet a missing file in different ways. The department list and the name table come
// back empty, a named department is refused because it cannot be found, and the label lookup
// throws, so its caller must be ready to catch.
TEST_F(WebDirectory, AMissingDirectoryListsNoDepartmentAndIsLogged) {
  std::filesystem::remove(app / "Data/DataPhone.db");
  List list;
  EXPECT_TRUE(Get_Department_Tree(sessions, test::kSalesKey, "", list));
  EXPECT_EQ(list, List{});
  EXPECT_FALSE(Get_Department_Tree(sessions, test::kWholeKey, "[ Sales ]", list));
  EXPECT_TRUE(app.Diag_Has("web", "cannot read the directory"));
  WebExtensionNames names;
  names.Load_Extension_List_Web();
  EXPECT_EQ(names.size(), 0u);
  EXPECT_THROW(Do_Get_Name_In_Dep_Web("[ PABX ]\\< 3001 >"), std::exception);
}

// A bare number and the stored form "< 1001 >" find the same row. An unknown number, a blank name
// and an empty question all give an empty text, so a caller cannot tell them apart.
TEST_F(WebDirectory, TheExtensionNameTableFindsTheThaiNameByNumber) {
  WebExtensionNames names;
  names.Load_Extension_List_Web();
  struct Case {
    const char* asked;
    const char* name;
  } cases[] = {{"1001", "สมชาย \"ใจดี\" 100%"},
               {"< 1001 >", "สมชาย \"ใจดี\" 100%"},
               {"<1001>", ""},  // taken as it stands
               {"1002", ""},    // a blank name
               {"3001", "โอเปอเรเตอร์"},
               {"9999", ""},
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(names.Get_Extension_Name_Web(c.asked), c.name) << c.asked;
}

// Load takes rows directly, so this test needs no database and no fixture.
TEST(WebExtensionNames, HoldsTheFirst20000ExtensionsAndTheFirstRowOfANumber) {
  std::vector<WebDirectoryRow> rows;
  rows.push_back({"EXT", "< 1 >", "first", "", ""});
  rows.push_back({"EXT", "< 1 >", "second", "", ""});
  rows.push_back({"DEP", "< 0 >", "a department", "", ""});
  rows.push_back({"EXT", "", "no number", "", ""});
  // Number 1 takes the first place and exactly one of the other three rows above takes another, so
  // number n lands at place n + 1: 19999 fills place 20,000, and 20000 and 20001 fall outside.
  for (int n = 2; n <= 20001; ++n) rows.push_back({"EXT", "< " + std::to_string(n) + " >", "x", "", ""});
  WebExtensionNames names;
  names.Load(rows);
  EXPECT_EQ(names.Get_Extension_Name_Web("1"), "first");
  EXPECT_EQ(names.Get_Extension_Name_Web("0"), "");
  EXPECT_EQ(names.Get_Extension_Name_Web("19999"), "x");  // the 20,000th extension row
  EXPECT_EQ(names.Get_Extension_Name_Web("20000"), "");
}

// The label is the path exactly as asked, then " : " and the English name. Outer spaces are
// ignored for the lookup but stay in the label. In the name of 4001 the tab becomes a space and
// the line break is dropped, which keeps the label on one line. A path that matches no extension
// comes back unchanged, without the " : ".
TEST_F(WebDirectory, AnExtensionPathIsLabelledWithItsEnglishName) {
  struct Case {
    const char* path;
    const char* label;
  } cases[] = {
      {"[ PABX ]\\[ Sales ]\\< 1001 >", "[ PABX ]\\[ Sales ]\\< 1001 > : Somchai \"Jaidee\" 100%"},
      {"  [ PABX ]\\< 3001 > ", "  [ PABX ]\\< 3001 >  : Operator's desk"},
      {"[ pabx ]\\< 3001 >", "[ pabx ]\\< 3001 > : Operator's desk"},  // the database ignores case
      {"[ PABX ]\\[ O'Neil & Co ]\\< 4001 >", "[ PABX ]\\[ O'Neil & Co ]\\< 4001 > : Tab andbreak"},
      {"[ PABX ]\\[ Sales ]\\< 1002 >", "[ PABX ]\\[ Sales ]\\< 1002 > : No Thai Name"},  // " ext " counts
      {"[ PABX ]\\[ Sales Dept ]\\< 1001 >", "[ PABX ]\\[ Sales Dept ]\\< 1001 >"},      // an English path
      {"[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]"},                                    // a department
      {"' OR '1'='1", "' OR '1'='1"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Do_Get_Name_In_Dep_Web(c.path), c.label) << c.path;
}

// A path is within a scope when it equals it or goes on with a backslash right after it. "[ PABX
// ]\[ Salesman ]" begins with the scope "[ PABX ]\[ Sales" but goes on with "m", so it is outside.
// A parent is not within its child, and an empty scope holds nothing.
TEST(WebScope, APathLiesWithinItsScopeOnlyAtALevelBoundary) {
  struct Case {
    const char* path;
    const char* scope;
    bool within;
  } cases[] = {{"[ PABX ]", "[ PABX ]", true},
               {"[ PABX ]\\[ Stock ]", "[ PABX ]", true},
               {"[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]", true},
               {"[ PABX ]\\[ Sales ]\\[ East ]", "[ PABX ]\\[ Sales ]", true},
               {"[ PABX ]\\[ Sales ]x", "[ PABX ]\\[ Sales ]", false},
               {"[ PABX ]\\[ Salesman ]", "[ PABX ]\\[ Sales", false},
               {"[ PABX ]", "[ PABX ]\\[ Sales ]", false},
               {"[ PABX ]\\[ Stock ]", "", false}};
  for (const Case& c : cases) EXPECT_EQ(Path_Within_Scope(c.path, c.scope), c.within) << c.path << " in " << c.scope;
}

}  // namespace
}  // namespace ovira
