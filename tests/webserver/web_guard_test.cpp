// Every report family and the menus as the server answers them with the
// real report entries, over a month whose texts hold quotes, "&", Thai text
// and markup: who gets a page at all, that no text from the data reaches a
// page unescaped, and that an account limited to Sales never sees a call of
// another department on a report or the monitor page, whatever the
// request names.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "main/store/call_store.h"
#include "platform/ini_file.h"
#include "shared/secrets.h"
#include "store/store_entries.h"
#include "support/core_app.h"
#include "web_directory_fixture.h"
#include "webserver/request_table.h"
#include "webserver/reports/web_analysis_report.h"
#include "webserver/reports/web_billing_report.h"
#include "webserver/reports/web_summary_report.h"
#include "webserver/reports/web_traffic_pages.h"
#include "webserver/web_report_server.h"

namespace ovira {
namespace {

constexpr const char* kThaiKey = "00112233445566778899AABBCCDDEEFF";
constexpr const char* kMarkup = "<img src=x onerror=\"document.title='hit'\">";
constexpr const char* kStockNumber = "0013334444";  // only Stock dials it
constexpr const char* kStockTotal = "1234.56";

WebTimings No_Ticks() {
  WebTimings t;
  t.WebIdleClose = t.WebRefreshFirst = t.WebRefresh = t.WebAutoClose = t.WebLogoutTick = t.WebRequestLamp = 0;
  return t;
}

bool Has(const std::string& page, const std::string& text) { return page.find(text) != std::string::npos; }

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

struct Family {
  const char* menu;    // the main menu's choice
  const char* fields;  // the report form's own fields
};
const Family kFamilies[] = {
    {"Summary+Report+", "&SUM1=OK&SUM3=OK&SUM4=OK&SUM5=OK&SUM6=OK&REPORT=REP1"},
    {"Analyze+Report+", "&SUM1=OK&SUM2=OK&SUM3=OK&SUM4=OK&SUM5=OK&SUM6=OK&SUM7=OK&SUM8=OK&SORT=COST"},
    {"Billing+Report+", "&SUM1=OK&SUM2=OK&SUM3=OK&SUM4=OK&SHOWMIS=OK&SHOWUSERNAME=OK&SHOWGROUPDEP=OK"},
    {"Traffic+Report+", "&SUM1=OK&SUM2=OK&SUM3=OK&SUM4=OK&REPORT=CALL&SHOW=HOUR"},
};

class WebGuardTest : public test::WebDirectoryTest {
 protected:
  void SetUp() override {
    test::Core_App();
    WebDirectoryTest::SetUp();
    app.Make_Folder("Record");
    Write_Month();
    server.Reports().Set_Report_Entry(
        "SUM", Web_Summary_Entry(server.Sessions(), server.Pages(), server.Reports().Pages(), server.str_Web_VAT(),
                                 [](const SummaryGrid&, const SummaryGrid&) {}));
    server.Reports().Set_Report_Entry("ANA",
                                      Web_Analysis_Entry(server.Sessions(), server.Pages(), server.Reports().Pages()));
    server.Reports().Set_Report_Entry(
        "BIL", Web_Billing_Entry(server.Sessions(), server.Pages(), server.Reports().Pages(), [] { return true; }));
    server.Reports().Set_Report_Entry("TRA",
                                      Web_Traffic_Entry(server.Sessions(), server.Pages(), server.Reports().Pages()));
    WebSessions& live = server.Sessions();
    ASSERT_TRUE(live.Register_Login(test::kWholeKey, "Eng", "Account1", "ID Account1", "", true));
    ASSERT_TRUE(live.Register_Login(kThaiKey, "Tha", "Level1/2", "ID Level1/2", "[ PABX ]", false));
    ASSERT_TRUE(live.Register_Login(test::kSalesKey, "Tha", "Level1/1", "ID Level1/1", "[ PABX ]\\[ Sales ]", false));
  }

  // One month written through the store: Sales, a department below it, a
  // department whose name holds "'" and "&", and Stock, whose calls a
  // Sales account must never see.
  void Write_Month() {
    const auto call = [](const std::string& dep, const std::string& user, const std::string& number,
                         const char* total, const std::string& name) {
      const std::string path = dep + "\\< " + user + " >";
      return test::Entry_Of({{test::fUser, user}, {test::fExtension, user}, {test::fDialNumber, number},
                             {test::fDepartment, path}, {27, path}, {26, path}, {test::fDestype, "3"},
                             {test::fTotal, total}, {test::fLongMin, "1:05"}, {test::fNameEnglish, name},
                             {25, name}, {28, name}});
    };
    const std::string sales = "[ PABX ]\\[ Sales ]";
    const std::vector<std::string> entries = {
        call(sales, "1001", kMarkup, "1.25", std::string("สมชาย ") + kMarkup),
        call(sales, "1002", "02&3\"4'5<6", "2.50", "O'Neil & \"Co\" <b>"),
        call(sales + "\\[ East ]", "1101", "025555555", "3.00", "ตะวันออก <i>"),
        call("[ PABX ]\\[ O'Neil & Co ]", "4001", "026666666", "0.75", "<script>"),
        call("[ PABX ]\\[ Stock ]", "2001", kStockNumber, kStockTotal, "คลัง <b>สินค้า</b>"),
    };
    SummaryBuildSwitches switches;
    switches.bMaster = false;
    ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);
    // The live monitor file holds the same calls, one line each, without
    // the month file that leads a queue entry.
    std::string monitor;
    for (const std::string& entry : entries) monitor += entry.substr(entry.find('|') + 1) + "\r\n";
    app.Write("WebMonitor.txt", monitor);
  }
  std::string Monitor(const std::string& key) {
    return Get("/CMD_MAINMENU?LOGINUSER=" + key + "&TIMEREF=1&MENU=Communication+Monitoring");
  }

  std::string Get(const std::string& path) {
    return server.Dispatcher().Answer(1, {"GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n", ""}, false, table).page;
  }
  // The main menu's choice, the department page and the report form, as a
  // browser walks them; `department` and `fields` are sent as they stand.
  std::string Report(const std::string& key, const Family& family, const std::string& department,
                     const std::string& fields) {
    Get("/CMD_MAINMENU?LOGINUSER=" + key + "&TIMEREF=1&MENU=" + family.menu);
    Get("/CMD_SUMMARY?LOGINUSER=" + key + "&TIMEREF=2&MENU=" + department + "&Button=++++OK++++");
    return Get("/CMD_SUMMARY_SUB?LOGINUSER=" + key + "&TIMEREF=3" + fields + family.fields +
               "&PABXCODE=ALL&DATE1=01%2F01%2F2024&TIME1=00%3A00%3A00&DATE2=31%2F01%2F2024&TIME2=23%3A59%3A59"
               "&BUTTON=++Report++");
  }

  WebReportServer server{No_Ticks()};
  RequestTable table;
};

// No markup from the data reaches a page: every family in both languages,
// over all departments and over the department whose name holds "&".
TEST_F(WebGuardTest, NoTextFromTheDataReachesAPageUnescaped) {
  for (const char* key : {test::kWholeKey, kThaiKey}) {
    for (const Family& family : kFamilies) {
      for (const char* department : {"ALL+DEPARTMENT", "%5B+Sales+%5D", "%5B+O%27Neil+%26+Co+%5D"}) {
        const std::string page = Lower(Report(key, family, department, "&MENU=&CODE=ALL"));
        const std::string what = std::string(key) + " " + family.menu + " " + department;
        EXPECT_TRUE(Has(page, "</html>")) << what << "\n" << page;
        for (const char* raw : {"<img", "onerror=\"", "<script", "<b>", "<i>", "&\"co\"", "3\"4'5<6"})
          EXPECT_FALSE(Has(page, raw)) << what << " shows " << raw << "\n" << page;
      }
    }
  }
  for (const char* key : {test::kWholeKey, kThaiKey}) {
    const std::string page = Monitor(key);
    EXPECT_TRUE(Has(page, "CMD_COMMUNICATION_SUB_REPORT")) << key << "\n" << page;
    EXPECT_TRUE(Has(page, "&lt;img src=x")) << key << "\n" << page;
    for (const char* raw : {"<img", "onerror=\"", "<script", "<b>", "<i>", "&\"co\"", "3\"4'5<6"})
      EXPECT_FALSE(Has(Lower(page), raw)) << key << " monitor shows " << raw << "\n" << page;
  }
  // The marked-up dialled number is on the Billing page, escaped.
  const std::string billing = Report(test::kWholeKey, kFamilies[2], "ALL+DEPARTMENT", "&MENU=&CODE=ALL");
  EXPECT_TRUE(Has(billing, "&lt;img src=x onerror=&quot;document.title=&#39;hit&#39;&quot;&gt;") ||
              Has(billing, "&lt;img src=x onerror=&quot;document.title=&#x27;hit&#x27;&quot;&gt;"))
      << billing;
}

// An account limited to Sales gets no call of Stock in any family, whatever
// department, extension or code the request names.
TEST_F(WebGuardTest, ALimitedAccountSeesOnlyItsDepartmentsCallsInEveryFamily) {
  const std::string tail(10240, 'x');
  const std::string crafted[][2] = {
      // the department page's choice, the report form's fields
      {"ALL+DEPARTMENT", "&MENU=&CODE=ALL"},
      {"%5B+Stock+%5D", "&MENU=%5B+Stock+%5D&CODE=ALL"},
      {"%5B+Sales+%5D", "&MENU=%3C+2001+%3E&CODE=ALL"},
      {"%5B+Sales+%5D", "&MENU=%5B+Stock+%5D&CODE=ALL"},
      {"%5B+Sales+%5D", "&MENU=%5B+Sales+%5D%5C..%5C%5B+Stock+%5D&CODE=ALL"},
      {"ALL+DEPARTMENT", "&MENU=%5B+All+Department+%5D&CODE=ALL"},
      {"ALL+DEPARTMENT", "&MENU=%5B+PABX+%5D&CODE=ALL"},
      {"ALL+DEPARTMENT", "&MENU=&CODE=2001"},
      {"ALL+DEPARTMENT", "&MENU=" + tail + "&CODE=" + tail},
  };
  for (const Family& family : kFamilies) {
    for (const auto& c : crafted) {
      const std::string page = Report(test::kSalesKey, family, c[0], c[1]);
      const std::string what = std::string(family.menu) + " " + c[0] + " " + c[1].substr(0, 60);
      EXPECT_FALSE(Has(page, kStockNumber)) << what << "\n" << page;
      EXPECT_FALSE(Has(page, kStockTotal)) << what << "\n" << page;
    }
  }
  // The pages above were able to show calls: Sales' own are there, and the
  // same request of a whole-exchange account does show Stock's call.
  for (const Family* family : {&kFamilies[1], &kFamilies[2]}) {
    const std::string own = Report(test::kSalesKey, *family, "ALL+DEPARTMENT", "&MENU=&CODE=ALL");
    EXPECT_TRUE(Has(own, "025555555")) << family->menu << "\n" << own;
  }
  const std::string monitor = Monitor(test::kSalesKey);
  EXPECT_TRUE(Has(monitor, "025555555")) << monitor;
  EXPECT_FALSE(Has(monitor, kStockNumber)) << monitor;
  EXPECT_TRUE(Has(Monitor(kThaiKey), kStockNumber));
  // The Billing page's grand total is the sum SQL gives over the stored
  // calls inside each account's scope.
  SQLite::Database month((app / "Record" / "Report-012024.db").string(), SQLite::OPEN_READONLY);
  for (const char* key : {test::kSalesKey, kThaiKey}) {
    SQLite::Statement sum(month, "SELECT printf('%.2f', SUM(CAST(Total AS REAL))) FROM Data WHERE "
                                 "substr(DepThai, 1, length(?1)) = ?1");
    sum.bind(1, server.Sessions().Get_Session_Scope(key) + "\\");
    ASSERT_TRUE(sum.executeStep());
    std::string total = sum.getColumn(0).getString();
    for (size_t at = total.find('.'); at > 3; at -= 3) total.insert(at - 3, ",");  // grouped as the page shows it
    const std::string page = Report(key, kFamilies[2], "ALL+DEPARTMENT", "&MENU=&CODE=ALL");
    EXPECT_TRUE(Has(page, "<H5>" + total + "</H5>")) << key << " " << total << "\n" << page;
  }
  const std::string whole = Report(kThaiKey, kFamilies[2], "ALL+DEPARTMENT", "&MENU=&CODE=ALL");
  EXPECT_TRUE(Has(whole, kStockNumber)) << whole;
}

// Only a logged-on key gets a page; anything else gets the start page.
TEST_F(WebGuardTest, OnlyALoggedOnKeyGetsAPage) {
  WebSessions& live = server.Sessions();
  const std::string logged_out = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";
  ASSERT_TRUE(live.Register_Login(logged_out, "Eng", "Account2", "ID Account2", "", true));
  Get("/CMD_MAINMENU?LOGINUSER=" + logged_out + "&TIMEREF=1&MENU=Log+Out");
  // A session whose lifetime ran out while the others' did not.
  const std::string expired = "ABABABABABABABABCDCDCDCDCDCDCDCD";
  const long long lifetime = live.Lifetime();
  live.Set_Lifetime(1);
  ASSERT_TRUE(live.Register_Login(expired, "Eng", "Account3", "ID Account3", "", true));
  live.Set_Lifetime(lifetime);
  live.Tick();
  live.Tick();
  const std::string start = server.Pages().Show_Start_Page();
  // The command and its fields after the key.
  const std::string commands[][2] = {
      {"/CMD_MAINMENU?", "TIMEREF=1&MENU=Summary+Report+"},
      {"/CMD_SUMMARY?", "TIMEREF=2&MENU=ALL+DEPARTMENT&Button=++++OK++++"},
      {"/CMD_SUMMARY_SUB?", "TIMEREF=3&MENU=&CODE=ALL&PABXCODE=ALL&SUM3=OK&BUTTON=++Report++"},
  };
  const std::string refused[] = {"", "LOGINUSER=&", "LOGINUSER=9A3F0C7E21B4D8561E0F2A9C7B3D4E58&",
                                 "LOGINUSER=" + logged_out + "&", "LOGINUSER=" + expired + "&",
                                 "LOGINUSER=" + std::string(test::kWholeKey).substr(1) + "&"};
  for (const auto& command : commands) {
    for (const std::string& key : refused) EXPECT_EQ(Get(command[0] + key + command[1]), start) << command[0] << key;
    EXPECT_NE(Get(command[0] + "LOGINUSER=" + test::kWholeKey + "&" + command[1]), start) << command[0];
  }
}

// A log-on word typed into the form reaches no file, log or console text:
// the settings hold only its hashed value, the request table masks it and
// the session lists show the account, never the word.
TEST_F(WebGuardTest, ALogOnWordIsKeptNowhereInClear) {
  const std::string word = "Lg-Word-4821";
  const IniEntry keys[] = {{"Systems", "str_Level_Login_Action_Status", "1"},
                           {"Level3", "2", Hash_Password(word).value_or("") + "|[ PABX ]\\[ Sales ]"}};
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), keys));
  const std::string body = "TIMEREF=1&LOGIN=%40" + word + "&PASSWORD=%40" + word;
  const std::string page =
      server.Dispatcher()
          .Answer(4, {"POST /CMD_LOGIN_ENG HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n", body},
                  false, table)
          .page;
  const std::string before_key = "NAME=\"LOGINUSER\" VALUE=\"";
  const size_t at = page.find(before_key);
  ASSERT_NE(at, std::string::npos) << page;
  const std::string key = page.substr(at + before_key.size(), 32);
  EXPECT_EQ(server.Sessions().Get_Session_Scope(key), "[ PABX ]\\[ Sales ]");
  std::vector<std::string> console = server.Sessions().List_Action();
  for (const std::string& line : server.Sessions().List_strKeepLogin()) console.push_back(line);
  for (const std::string& line : Web_Talk_Lines(table)) console.push_back(line);
  for (const std::string& item : table.Row(4)) console.push_back(item);
  Get("/CMD_MAINMENU?LOGINUSER=" + key + "&TIMEREF=2&MENU=Log+Out");
  EXPECT_FALSE(server.Sessions().Is_Session_Active(key));
  for (const std::string& line : console) EXPECT_FALSE(Has(line, word)) << line;
  for (const auto& file : std::filesystem::recursive_directory_iterator(app.path())) {
    if (!file.is_regular_file()) continue;
    EXPECT_FALSE(Has(app.Read(std::filesystem::relative(file.path(), app.path()).string()), word)) << file.path();
  }
  EXPECT_TRUE(Has(app.Read("Webreport.txt"), "Level3/2"));
}

}  // namespace
}  // namespace ovira
