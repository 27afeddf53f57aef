// The road from the main menu's report choice through the department page
// and the report form to a family's report, as the server's dispatcher
// answers the requests a browser sends: the session's scope, the per-request
// selection lists of interleaving sessions, the buttons and the families.
#include "webserver/web_report_dispatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "support/core_app.h"
#include "web_directory_fixture.h"
#include "web_golden.h"
#include "webserver/http/request_grammar.h"
#include "webserver/request_table.h"
#include "webserver/web_report_server.h"

namespace ovira {
namespace {

using List = std::vector<std::string>;

WebTimings Dispatch_No_Ticks() {
  WebTimings t;
  t.WebIdleClose = t.WebRefreshFirst = t.WebRefresh = t.WebAutoClose = t.WebLogoutTick = t.WebRequestLamp = 0;
  return t;
}

bool Dispatch_Has(const std::string& page, const std::string& text) { return page.find(text) != std::string::npos; }
// The closing quote keeps this from matching the report form, whose action CMD_SUMMARY_SUB begins
// the same way.
bool Is_Department_Page(const std::string& page) { return Dispatch_Has(page, "ACTION=\"CMD_SUMMARY\" "); }
bool Is_Report_Form(const std::string& page) { return Dispatch_Has(page, "ACTION=\"CMD_SUMMARY_SUB\" "); }
bool Dispatch_Is_Main_Menu(const std::string& page) { return Dispatch_Has(page, "ACTION=\"CMD_MAINMENU\" "); }

// What a family's report was given.
struct ReportSeen {
  std::string key;
  List list;
  std::string code;
};

// Two sessions serve all tests: kWholeKey has an empty scope and reaches every department, while
// kSalesKey is limited to "[ PABX ]\[ Sales ]". The helpers send requests as a browser would, so
// the session's family and scope carry over from one call to the next.
class WebReportDispatchTest : public test::WebDirectoryTest {
 protected:
  void SetUp() override {
    test::Core_App();
    WebDirectoryTest::SetUp();
    WebSessions& live = server.Sessions();
    ASSERT_TRUE(live.Register_Login(test::kWholeKey, "Eng", "Account1", "ID Account1", "", true));
    ASSERT_TRUE(live.Register_Login(test::kSalesKey, "Tha", "Level1/1", "ID Level1/1", "[ PABX ]\\[ Sales ]", false));
    // Only these two families get a report. ANA and TRA stay without one, and a test below relies
    // on that to see the main menu come back.
    for (const char* family : {"SUM", "BIL"}) {
      // The family is captured by value, since the entry is called long after this loop has ended.
      // The member `seen` is reached through `this`.
      server.Reports().Set_Report_Entry(family, [this, family](const WebReportCall& call) {
        // Each report overwrites what the last one of the same family left, so a test has to look
        // at `seen` before it asks for another. The code is URL-decoded here because the request
        // items still hold it as sent.
        seen[family] = {call.session_key, call.List1,
                        http::Decode_Url_Text(http::Get_Request_Value(call.request.items, "CODE"))};
        return std::string("report ") + family;
      });
    }
  }
  std::string Get(const std::string& path) {
    return server.Dispatcher().Answer(1, {"GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n", ""}, false, table).page;
  }
  // The choice goes into the URL as it is given, so it has to be encoded already: "+" for a blank,
  // %5B and %5D for the brackets, %5C for the backslash.
  std::string Menu(const char* key, const std::string& choice) {
    return Get("/CMD_MAINMENU?LOGINUSER=" + std::string(key) + "&TIMEREF=1&MENU=" + choice);
  }
  std::string Department(const char* key, const std::string& menu, const std::string& button = "++++OK++++") {
    // An empty choice leaves the MENU field out of the request altogether instead of sending it
    // without a value.
    const std::string fields = menu.empty() ? "" : "&MENU=" + menu;
    return Get("/CMD_SUMMARY?LOGINUSER=" + std::string(key) + "&TIMEREF=1" + fields + "&Button=" + button);
  }
  std::string Report(const char* key, const std::string& button = "++Report++") {
    return Get("/CMD_SUMMARY_SUB?LOGINUSER=" + std::string(key) +
               "&TIMEREF=1&MENU=&CODE=02&PABXCODE=ALL&DATE1=01%2F02%2F2024&BUTTON=" + button);
  }
  // A reference into the live session, so tests can both read and set the scope. The key must be
  // logged in, because the session pointer is used unchecked.
  std::string& Scope(const char* key) { return server.Sessions().Session(key)->report_scope; }
  // The start page without its stamp: compare Without_Time_Ref(page) to it.
  std::string Start_Page() { return test::Without_Time_Ref(server.Pages().Show_Start_Page()); }

  WebReportServer server{Dispatch_No_Ticks()};
  RequestTable table;
  std::map<std::string, ReportSeen> seen;
};

TEST_F(WebReportDispatchTest, AReportChoiceOnTheMainMenuLeadsToTheDepartmentPage) {
  struct Case {
    const char* menu;
    const char* family;
  } cases[] = {{"Summary+Report+", "SUM"}, {"Billing+Report+", "BIL"}, {"Analyze+Report+", "ANA"},
               {"Traffic+Report+", "TRA"}};
  for (const Case& c : cases) {
    // Removed in each round, so the check below sees the file this choice wrote and not one left
    // from the round before.
    std::filesystem::remove(app / "WebRefresh.req");
    const std::string page = Menu(test::kSalesKey, c.menu);
    EXPECT_TRUE(Is_Department_Page(page)) << c.menu;
    EXPECT_EQ(server.Sessions().Session(test::kSalesKey)->family, c.family);
    // The main program is asked to store its waiting calls.
    EXPECT_EQ(Ini_Get(app / "WebRefresh.req", "Refresh", "Action", ""), "ON") << c.menu;
  }
  // The main menu reads the extension names afresh.
  EXPECT_TRUE(Dispatch_Is_Main_Menu(Menu(test::kWholeKey, "-----")));
  // Opening the main menu is what fills these names, so the check has to come after the request
  // above.
  EXPECT_EQ(server.Pages().str_Web_Extension_Names().Get_Extension_Name_Web("1001"), "สมชาย \"ใจดี\" 100%");
  EXPECT_EQ(test::Without_Time_Ref(Menu("00000000000000000000000000000000", "Summary+Report+")), Start_Page());
}

// A user whose account is limited to Sales reaches nothing outside Sales,
// whatever the request names.
TEST_F(WebReportDispatchTest, ALimitedUserReachesOnlyTheDepartmentsOfItsScope) {
  ASSERT_TRUE(Is_Department_Page(Menu(test::kSalesKey, "Summary+Report+")));
  // A chosen department is kept as a full path with "\<" behind it. The browser's "[ Sales ]\[
  // East ]" becomes "[ PABX ]\[ Sales ]\[ East ]\<".
  const std::string kept = "[ PABX ]\\[ Sales ]\\<";
  // An accepted choice opens the report form and sets the scope; ALL DEPARTMENT empties it, with
  // or without blanks around it. A refused choice shows the department page again and leaves the
  // scope as it was. Refused are departments and extensions outside Sales, paths with something
  // added, lower-case spelling and a missing choice.
  struct Case {
    std::string menu;  // as the browser sends it
    bool form;
    std::string scope_after;
    const char* listed;  // what the page lists, escaped
  } cases[] = {
      {"%5B+Sales+%5D%5C%5B+East+%5D", true, "[ PABX ]\\[ Sales ]\\[ East ]\\<", "&lt; 1101 &gt; : ตะวันออก"},
      {"%5B+Sales+%5D", true, kept, "&lt; 1002 &gt;"},
      {"ALL+DEPARTMENT", true, "", "[ Sales ]\\[ East ]"},
      {"+ALL+DEPARTMENT+", true, "", "[ Sales ]\\[ East ]"},
      {"%5B+Stock+%5D", false, kept, "[ Sales ]\\[ East ]"},
      {"%5B%20Stock%20%5D", false, kept, "[ Sales ]\\[ East ]"},
      {"%5B+PABX+%5D", false, kept, "[ Sales ]\\[ East ]"},
      {"%5B+Stock+%5D%5C%3C+2001+%3E", false, kept, "[ Sales ]\\[ East ]"},
      {"%3C+2001+%3E", false, kept, "[ Sales ]\\[ East ]"},
      {"%5B+Sales+%5Dx", false, kept, "[ Sales ]\\[ East ]"},
      {"%5B+Sales+%5D%5C..%5C%5B+Stock+%5D", false, kept, "[ Sales ]\\[ East ]"},
      {"%5B+Sales+%5D%5C%3C+2001+%3E", false, kept, "[ Sales ]\\[ East ]"},
      {"%5B+Sales+%5D" + std::string(10240, 'x'), false, kept, "[ Sales ]\\[ East ]"},
      {"all+department", false, kept, "[ Sales ]\\[ East ]"},
      {"", false, kept, "[ Sales ]\\[ East ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu.substr(0, 60));
    // Put back each time, since an accepted choice in the round before has changed it.
    Scope(test::kSalesKey) = kept;
    const std::string page = Department(test::kSalesKey, c.menu);
    EXPECT_EQ(Is_Report_Form(page), c.form);
    EXPECT_EQ(Is_Department_Page(page), !c.form);
    EXPECT_EQ(Scope(test::kSalesKey), c.scope_after);
    EXPECT_TRUE(Dispatch_Has(page, c.listed));
    // These are names from outside Sales, plus the bare PABX option. They must be missing from the
    // pages of refused choices as well as accepted ones.
    for (const char* outside : {"Stock", "2001", "คลัง", "Zone", "Accounts", "โอเปอเรเตอร์", "[ PABX ] <BR>"})
      EXPECT_FALSE(Dispatch_Has(page, outside)) << outside;
  }
  // The report it then makes sees only Sales too.
  Scope(test::kSalesKey).clear();
  EXPECT_EQ(Report(test::kSalesKey), "report SUM");
  // An empty report scope means all that the account may see, not all there is: Sales and the
  // department below it, without Stock.
  EXPECT_EQ(seen["SUM"].list, (List{"[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]\\[ East ]"}));
}

TEST_F(WebReportDispatchTest, InterleavingSessionsEachGetTheirOwnLists) {
  ASSERT_TRUE(Is_Department_Page(Menu(test::kWholeKey, "Summary+Report+")));
  ASSERT_TRUE(Is_Department_Page(Menu(test::kSalesKey, "Billing+Report+")));
  // The requests alternate on purpose. The Sales form is made after the Stock form and before the
  // Stock report, so a selection list shared between sessions would hand extension 1001 to the
  // wrong report.
  const std::string whole_form = Department(test::kWholeKey, "%5B+Stock+%5D");
  const std::string sales_form = Department(test::kSalesKey, "%5B+Sales+%5D");
  EXPECT_TRUE(Dispatch_Has(whole_form, "&lt; 2001 &gt;"));
  EXPECT_FALSE(Dispatch_Has(sales_form, "2001"));
  EXPECT_TRUE(Dispatch_Has(sales_form, "&lt; 1001 &gt;"));

  EXPECT_EQ(Report(test::kWholeKey), "report SUM");
  EXPECT_EQ(seen["SUM"].key, test::kWholeKey);
  // The name reaches the report unescaped, with its <b> intact, so escaping is left to whoever
  // writes it into a page.
  EXPECT_EQ(seen["SUM"].list, List{"< 2001 > : คลัง <b>สินค้า</b>"});
  EXPECT_EQ(seen["SUM"].code, "02");
  EXPECT_EQ(Report(test::kSalesKey), "report BIL");
  // An extension with a name is listed as "< number > : name". Extension 1002 is listed by its
  // number alone.
  EXPECT_EQ(seen["BIL"].list, (List{"< 1001 > : สมชาย \"ใจดี\" 100%", "< 1002 >"}));

  // The department page, asked for again without a choice, lists the
  // session's own departments, whatever was listed in between.
  const std::string sales_again = Department(test::kSalesKey, "");
  EXPECT_TRUE(Dispatch_Has(sales_again, "[ Sales ]\\[ East ]"));
  EXPECT_FALSE(Dispatch_Has(sales_again, "Stock"));
  // The department page lists departments again, not the extensions this session's form showed
  // just before.
  EXPECT_FALSE(Dispatch_Has(sales_again, "1001"));
  EXPECT_TRUE(Dispatch_Has(Department(test::kWholeKey, ""), "[ Stock ]"));
}

TEST_F(WebReportDispatchTest, ButtonsAndFamiliesChooseTheAnswer) {
  const std::string start = Start_Page();
  // The K in each request stands for the session key and is replaced below. "+++Back+++" counts as
  // Back with its blanks, but lower-case "back" does not, and without a choice the department page
  // comes again. In the last case the key is valid but stands second in the request, and that
  // alone leads to the start page.
  struct Case {
    const char* key;
    const char* menu_choice;  // sets the family
    std::string request;
    const char* answer;  // "department", "form", "menu", "start", or a report's page
  } cases[] = {
      {test::kWholeKey, "Summary+Report+", "/CMD_SUMMARY?LOGINUSER=K&TIMEREF=1&Button=+++Back+++", "menu"},
      {test::kWholeKey, "Summary+Report+", "/CMD_SUMMARY?LOGINUSER=K&TIMEREF=1&Button=back", "department"},
      {test::kWholeKey, "Summary+Report+", "/CMD_SUMMARY?LOGINUSER=K&TIMEREF=1&MENU=ALL+DEPARTMENT&Button=OK",
       "form"},
      {test::kWholeKey, "Summary+Report+", "/CMD_SUMMARY_SUB?LOGINUSER=K&TIMEREF=1&BUTTON=+++Back+++", "department"},
      {test::kWholeKey, "Summary+Report+", "/CMD_SUMMARY_SUB?LOGINUSER=K&TIMEREF=1&BUTTON=++Report++",
       "report SUM"},
      // No report set for the family yet, or no family at all: the main menu.
      {test::kWholeKey, "Traffic+Report+", "/CMD_SUMMARY_SUB?LOGINUSER=K&TIMEREF=1&BUTTON=++Report++", "menu"},
      {test::kWholeKey, "Communication+Monitoring+", "/CMD_SUMMARY_SUB?LOGINUSER=K&TIMEREF=1&BUTTON=Report",
       "menu"},
      // A key without a session, or in the wrong place: the start page.
      {"00000000000000000000000000000000", "Summary+Report+", "/CMD_SUMMARY?LOGINUSER=K&TIMEREF=1&MENU=ALL+DEPARTMENT",
       "start"},
      {test::kWholeKey, "Summary+Report+", "/CMD_SUMMARY_SUB?TIMEREF=1&LOGINUSER=K&BUTTON=Report", "start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    // Sent only for its effect on the session: it sets the family the next request is answered
    // for. Communication Monitoring leaves the session without a report family.
    Menu(c.key, c.menu_choice);
    std::string request = c.request;
    // "LOGINUSER=" is 10 characters long, so the offset lands on the K and exactly that one
    // character is replaced.
    request.replace(request.find("LOGINUSER=K") + 10, 1, c.key);
    const std::string page = Get(request);
    const std::string answer = c.answer;
    if (answer == "department") EXPECT_TRUE(Is_Department_Page(page));
    else if (answer == "form") EXPECT_TRUE(Is_Report_Form(page));
    else if (answer == "menu") EXPECT_TRUE(Dispatch_Is_Main_Menu(page));
    else if (answer == "start") EXPECT_EQ(test::Without_Time_Ref(page), start);
    else EXPECT_EQ(page, answer);
  }
}

TEST_F(WebReportDispatchTest, BackOnTheReportFormForgetsTheDepartmentOnlyForTheWholeExchange) {
  for (const char* key : {test::kWholeKey, test::kSalesKey}) {
    Menu(key, "Summary+Report+");
    // Both sessions pick the same department by the same path, so any difference after Back comes
    // from their accounts alone.
    ASSERT_TRUE(Is_Report_Form(Department(key, "%5B+Sales+%5D%5C%5B+East+%5D")));
    ASSERT_TRUE(Is_Department_Page(Report(key, "+++Back+++")));
  }
  EXPECT_EQ(Scope(test::kWholeKey), "");
  // The limited session keeps its choice after Back, while the unlimited one above is emptied.
  EXPECT_EQ(Scope(test::kSalesKey), "[ PABX ]\\[ Sales ]\\[ East ]\\<");
  // "ALL DEPARTMENT" then covers the limited user's whole scope, not the
  // department it chose before.
  ASSERT_TRUE(Is_Report_Form(Department(test::kSalesKey, "ALL+DEPARTMENT")));
  EXPECT_EQ(Scope(test::kSalesKey), "");
  EXPECT_EQ(Report(test::kSalesKey), "report SUM");
  // Had the earlier choice of East still counted, the list would not hold Sales itself.
  EXPECT_EQ(seen["SUM"].list, (List{"[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]\\[ East ]"}));
}

TEST_F(WebReportDispatchTest, AReportThatFailsGetsTheStartPageAndIsLogged) {
  // Stands in for a report that breaks off halfway. The dispatcher has to catch the exception,
  // since it would otherwise end the test here.
  server.Reports().Set_Report_Entry("ANA", [](const WebReportCall&) -> std::string {
    throw std::runtime_error("month file locked");
  });
  Menu(test::kWholeKey, "Analyze+Report+");
  // The browser gets the plain start page, while the reason goes only to the log, together with
  // the command that failed. The session survives: the same key gets its department page again
  // afterwards.
  EXPECT_EQ(test::Without_Time_Ref(Report(test::kWholeKey)), Start_Page());
  EXPECT_TRUE(app.Diag_Has("web", "CMD_SUMMARY_SUB could not be answered: month file locked"));
  // The server goes on.
  EXPECT_TRUE(Is_Department_Page(Menu(test::kWholeKey, "Analyze+Report+")));
}

}  // namespace
}  // namespace ovira
