// Every report family and the menus as the server answers them with the
// real report entries, over a month whose texts hold quotes, "&", Thai text
// and markup: who gets a page at all, that no text from the data reaches a
// page unescaped, and that an account limited to Sales never sees a call of
// another department on a report or the monitor page, whatever the
// request names, with every total of its pages the sum SQL gives over its
// own stored calls.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "main/store/call_store.h"
#include "platform/ini_file.h"
#include "shared/secrets.h"
#include "store/store_entries.h"
#include "support/core_app.h"
#include "web_directory_fixture.h"
#include "web_golden.h"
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
// Stock's call from an extension of another site that has a Sales
// extension's number: only the department tells it apart.
constexpr const char* kTwinNumber = "0019998888";
constexpr const char* kTwinTotal = "987.65";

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

// What the Sales account sends: the department page's choice, the report
// form's MENU and CODE as they stand, and the DepThai text that the calls a
// report covers begin with (none: the request is refused).
struct Crafted {
  std::string choice, menu, code;
  const char* covers;
};
std::vector<Crafted> Crafted_Requests() {
  const std::string tail(10240, 'x');
  return {
      {"ALL+DEPARTMENT", "", "ALL", "[ PABX ]\\[ Sales ]\\"},
      {"%5B+Stock+%5D", "%5B+Stock+%5D", "ALL", nullptr},
      {"%5B+Sales+%5D", "%3C+2001+%3E", "ALL", nullptr},
      {"%5B+Sales+%5D", "%5B+Stock+%5D", "ALL", nullptr},
      // Read as a department below Sales; it holds no call.
      {"%5B+Sales+%5D", "%5B+Sales+%5D%5C..%5C%5B+Stock+%5D", "ALL", "[ PABX ]\\[ Sales ]\\..\\[ Stock ]\\<"},
      {"ALL+DEPARTMENT", "%5B+All+Department+%5D", "ALL", "[ PABX ]\\[ Sales ]\\"},
      {"%5B+Sales+%5D", "%5B+All+Department+%5D", "ALL", "[ PABX ]\\[ Sales ]\\"},
      {"ALL+DEPARTMENT", "%5B+PABX+%5D", "ALL", nullptr},
      {"ALL+DEPARTMENT", "", "2001", "[ PABX ]\\[ Sales ]\\"},
      {"ALL+DEPARTMENT", tail, tail, nullptr},
      {"%5B+Sales+%5D", "", "ALL", "[ PABX ]\\[ Sales ]\\<"},
      {"%5B+Sales+%5D", "%3C+1001+%3E", "ALL", "[ PABX ]\\[ Sales ]\\< 1001 >"},
      {"ALL+DEPARTMENT", "%5B+Sales+%5D%5C%5B+East+%5D", "ALL", "[ PABX ]\\[ Sales ]\\[ East ]\\<"},
  };
}

// The figures a totals cell shows.
enum class Sum { Calls, Connected, Missed, Cost, Time };

// A report page and where its totals are: the row after `after` that
// begins with `marker`, whose last cells hold `sums`.
struct TotalsPage {
  Family family;
  const char* after;
  const char* marker;
  std::vector<Sum> sums;
  bool answered_only;     // cost and time are those of answered calls
  bool dash_for_nothing;  // a total of nothing shows "-"
};
constexpr const char* kSummaryTotal = "<H5>รายการทั้งหมด ";
constexpr const char* kTrafficTotal = "<H5> รวม ";
const TotalsPage kTotalsPages[] = {
    {kFamilies[0], "", kSummaryTotal, {Sum::Cost}, true, true},
    {{"Summary+Report+", "&SUM1=OK&SUM3=OK&SUM4=OK&SUM5=OK&SUM6=OK&REPORT=REP2"}, "", kSummaryTotal,
     {Sum::Connected}, true, true},
    {{"Summary+Report+", "&SUM1=OK&SUM3=OK&SUM4=OK&SUM5=OK&SUM6=OK&REPORT=REP3"}, "", kSummaryTotal,
     {Sum::Time}, true, true},
    {{"Summary+Report+", "&SUM1=OK&SUM3=OK&SUM4=OK&SUM5=OK&SUM6=OK&REPORT=REP4"}, "", kSummaryTotal,
     {Sum::Missed}, true, true},
    // The fixture's calls are all local calls.
    {kFamilies[1], "โทรในจังหวัด.", "<H5> รวมทั้งหมด ",
     {Sum::Calls, Sum::Connected, Sum::Missed, Sum::Cost, Sum::Time}, false, false},
    {kFamilies[3], "", kTrafficTotal, {Sum::Connected}, true, true},
    {{"Traffic+Report+", "&SUM1=OK&SUM2=OK&SUM3=OK&SUM4=OK&REPORT=MIS&SHOW=DATE"}, "", kTrafficTotal,
     {Sum::Missed}, true, true},
    {{"Traffic+Report+", "&SUM1=OK&SUM2=OK&SUM3=OK&SUM4=OK&REPORT=COST&SHOW=WEEK"}, "", kTrafficTotal,
     {Sum::Cost}, true, true},
    {{"Traffic+Report+", "&SUM1=OK&SUM2=OK&SUM3=OK&SUM4=OK&REPORT=TIME&SHOW=HOUR"}, "", kTrafficTotal,
     {Sum::Time}, true, true},
};

// "1234567.50" as a page shows it: "1,234,567.50".
std::string Grouped(std::string number) {
  const size_t point = std::min(number.find('.'), number.size());
  for (size_t at = point; at > 3; at -= 3) number.insert(at - 3, ",");
  return number;
}

// The texts of the cells of a page's totals row, after its first cell.
std::vector<std::string> Totals_Row(const std::string& page, const std::string& after, const std::string& marker) {
  std::vector<std::string> cells;
  const size_t from = page.find(after);
  const size_t row = from == std::string::npos ? from : page.find(marker, from);
  if (row == std::string::npos) return cells;
  const size_t end = std::min(page.find('\n', row), page.size());
  for (size_t at = page.find("</H5>", row); (at = page.find("<H5>", at)) < end;) {
    const size_t close = page.find("</H5>", at);
    cells.push_back(page.substr(at + 4, close - at - 4));
    at = close;
  }
  return cells;
}

class WebGuardTest : public test::WebDirectoryTest {
 protected:
  void SetUp() override {
    test::Core_App();
    WebDirectoryTest::SetUp();
    app.Make_Folder("Record");
    Write_Twin_Extension();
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

  // Stock's extension on another site with the number of a Sales one.
  void Write_Twin_Extension() {
    SQLite::Database directory((app / "Data" / "DataPhone.db").string(), SQLite::OPEN_READWRITE);
    SQLite::Statement ins(directory,
                          "INSERT INTO DataExtension (Type, ExtNumber, NameThai, NameEng, InnerFullPathThai, "
                          "InnerFullPathEng) VALUES ('Ext', '< 1001 >', 'คลัง', 'Store', ?, ?)");
    ins.bind(1, "[ PABX ]\\[ Stock ]\\< 1001 >");
    ins.bind(2, "[ PABX ]\\[ Warehouse ]\\< 1001 >");
    ins.exec();
  }

  // One month written through the store: Sales, a department below it, a
  // department whose name holds "'" and "&", and Stock, whose calls a
  // Sales account must never see.
  void Write_Month() {
    const auto call = [](const std::string& dep, const std::string& user, const std::string& number,
                         const char* total, const std::string& name, const char* length = "1:05",
                         const char* show = "1") {
      const std::string path = dep + "\\< " + user + " >";
      return test::Entry_Of({{test::fShow, show}, {test::fUser, user}, {test::fExtension, user},
                             {test::fDialNumber, number}, {test::fDepartment, path}, {27, path}, {26, path},
                             {test::fDestype, "3"}, {test::fTotal, total}, {test::fLongMin, length},
                             {test::fNameEnglish, name}, {25, name}, {28, name}});
    };
    const std::string sales = "[ PABX ]\\[ Sales ]";
    const std::vector<std::string> entries = {
        call(sales, "1001", kMarkup, "1.25", std::string("สมชาย ") + kMarkup),
        call(sales, "1002", "02&3\"4'5<6", "2.50", "O'Neil & \"Co\" <b>", "12:30"),
        call(sales, "1002", "027777777", "0.00", "O'Neil & \"Co\" <b>", "0:00", "0"),  // not answered
        call(sales + "\\[ East ]", "1101", "025555555", "3.00", "ตะวันออก <i>", "0:45"),
        // not answered, yet charged: some reports count it, some do not
        call("[ PABX ]\\[ O'Neil & Co ]", "4001", "026666666", "0.75", "<script>", "0:20", "0"),
        call("[ PABX ]\\[ Stock ]", "2001", kStockNumber, kStockTotal, "คลัง <b>สินค้า</b>", "59:59"),
        call("[ PABX ]\\[ Stock ]", "1001", kTwinNumber, kTwinTotal, "คลัง", "7:07"),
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

// A form date that is no date, or a range that ends before it starts, gets
// the form again with a line naming the wrong date, before any month is
// looked for: one diagnostic line per request, in every family and language.
TEST_F(WebGuardTest, AWrongFormDateGetsTheFormAgainWithItsNotice) {
  struct {
    const char* dates;  // sent before the fixture's own, so these are the ones read
    const char* english;
    const char* thai;
  } cases[] = {
      {"&DATE1=abc", "Invalid date : Start", "วันที่ไม่ถูกต้อง : เริ่ม วันที่"},
      {"&DATE1=99%2F99%2F9999", "Invalid date : Start", "วันที่ไม่ถูกต้อง : เริ่ม วันที่"},
      {"&DATE1=31%2F02%2F2024", "Invalid date : Start", "วันที่ไม่ถูกต้อง : เริ่ม วันที่"},
      {"&DATE1=01%2F13%2F2026", "Invalid date : Start", "วันที่ไม่ถูกต้อง : เริ่ม วันที่"},
      {"&DATE1=", "Invalid date : Start", "วันที่ไม่ถูกต้อง : เริ่ม วันที่"},
      {"&DATE2=31%2F02%2F2024", "Invalid date : To", "วันที่ไม่ถูกต้อง : ถึง วันที่"},
      {"&DATE2=+", "Invalid date : To", "วันที่ไม่ถูกต้อง : ถึง วันที่"},
      {"&DATE1=01%2F02%2F2024&DATE2=31%2F01%2F2024", "Invalid date : Start is after To",
       "วันที่ไม่ถูกต้อง : เริ่ม วันที่ อยู่หลัง ถึง วันที่"},
      // The same day, the start time after the end time.
      {"&DATE1=05%2F01%2F2024&TIME1=10%3A00%3A00&DATE2=05%2F01%2F2024&TIME2=09%3A59%3A59",
       "Invalid date : Start is after To", "วันที่ไม่ถูกต้อง : เริ่ม วันที่ อยู่หลัง ถึง วันที่"},
  };
  const auto lines = [this] {
    const std::string log = app.Read_Diag_Log();
    return std::count(log.begin(), log.end(), '\n');
  };
  for (const char* key : {test::kWholeKey, kThaiKey}) {
    const bool english = std::string(key) == test::kWholeKey;
    for (const Family& family : kFamilies) {
      for (const auto& c : cases) {
        const std::string what = std::string(key) + " " + family.menu + " " + c.dates;
        const auto before = lines();
        const std::string page = Report(key, family, "ALL+DEPARTMENT", std::string("&MENU=&CODE=ALL") + c.dates);
        EXPECT_TRUE(Has(page, "ACTION=\"CMD_SUMMARY_SUB\"")) << what << "\n" << page;
        EXPECT_TRUE(Has(page, english ? c.english : c.thai)) << what << "\n" << page;
        EXPECT_TRUE(Has(page, "</HTML>") || Has(page, "</html>")) << what;
        EXPECT_EQ(lines(), before + 1) << what << "\n" << app.Read_Diag_Log();
      }
    }
  }
  // A right range still gets its report, without the notice.
  const std::string page = Report(test::kWholeKey, kFamilies[0], "ALL+DEPARTMENT", "&MENU=&CODE=ALL");
  EXPECT_FALSE(Has(page, "Invalid date")) << page;
}

// A range in years no month file can have (before 2000, after 2099), or
// reaching into them, names no file for those months: every family's page
// is whole, reads them as months without calls, names no file that could
// not be read, and writes no diagnostic line. A range of more than 120
// months is read over its first 120 only, and the page says so in its
// language and that the report is incomplete.
TEST_F(WebGuardTest, ARangeOutsideTheYearsOfMonthFilesReadsAsNoCallsInEveryFamily) {
  const struct {
    const char* range;
    bool capped;  // more than 120 months
  } ranges[] = {
      {"&DATE1=01%2F01%2F1998&DATE2=31%2F12%2F1999", false},
      {"&DATE1=15%2F11%2F1999&DATE2=20%2F11%2F1999", false},
      {"&DATE1=01%2F06%2F1990&DATE2=31%2F05%2F2000", false},
      {"&DATE1=01%2F01%2F2100&DATE2=28%2F02%2F2100", false},
      {"&DATE1=01%2F12%2F2099&DATE2=31%2F01%2F2100", false},
      {"&DATE1=31%2F12%2F9999&DATE2=31%2F12%2F9999", false},
      // Starts that lie outside those years while the end does not: the
      // first 120 months of the range are all before 2000.
      {"&DATE1=01%2F01%2F1970&DATE2=31%2F12%2F2026", true},
      {"&DATE1=01%2F01%2F2100&DATE2=31%2F12%2F2100", false},
      {"&DATE1=01%2F01%2F0001&DATE2=31%2F12%2F9999", true},
      // Within the years of month files, the stored month past the first
      // 120 months of the range.
      {"&DATE1=01%2F01%2F2000&DATE2=31%2F12%2F2026", true},
  };
  const std::string english_cap =
      "The date range covers more than 120 months; only the first 120 were read, so the report is incomplete.";
  const std::string thai_cap = "ช่วงวันที่ยาวเกิน 120 เดือน อ่านเพียง 120 เดือนแรก รายงานนี้จึงไม่ครบ";
  for (const char* key : {test::kWholeKey, kThaiKey})
    for (const Family& family : kFamilies)
      for (const auto& r : ranges) {
        const bool english = std::string(key) == test::kWholeKey;
        const std::string what = std::string(key) + " " + family.menu + r.range;
        const std::string log_before = app.Read_Diag_Log();
        const std::string page =
            Report(key, family, "ALL+DEPARTMENT",
                   std::string("&MENU=&CODE=ALL") + r.range + "&TIME1=00%3A00%3A00&TIME2=23%3A59%3A59");
        EXPECT_FALSE(Has(page, "could not be read")) << what << "\n" << page;
        EXPECT_FALSE(Has(page, "Invalid date")) << what << "\n" << page;
        EXPECT_FALSE(Has(page, "025555555")) << what;
        EXPECT_FALSE(Has(page, "ACTION=\"CMD_LOGIN")) << what << "\n" << page;
        // A whole page, from its head with the report's title to its closing.
        EXPECT_TRUE(page.starts_with("<HTML>") && Has(page, "<TITLE>") && Has(page, "</HTML>")) << what << "\n" << page;
        EXPECT_EQ(Has(page, english ? english_cap : thai_cap), r.capped) << what << "\n" << page;
        EXPECT_FALSE(Has(page, english ? thai_cap : english_cap)) << what;
        EXPECT_EQ(app.Read_Diag_Log(), log_before) << what;
      }
  // The same pages over the stored month do show its calls, and so do they
  // over the 120 months that end with it, without the notice.
  for (const Family* family : {&kFamilies[1], &kFamilies[2]}) {
    EXPECT_TRUE(Has(Report(test::kWholeKey, *family, "ALL+DEPARTMENT", "&MENU=&CODE=ALL"), "025555555"));
    const std::string page = Report(test::kWholeKey, *family, "ALL+DEPARTMENT",
                                    "&MENU=&CODE=ALL&DATE1=01%2F02%2F2014&DATE2=31%2F01%2F2024");
    EXPECT_TRUE(Has(page, "025555555")) << family->menu;
    EXPECT_FALSE(Has(page, english_cap)) << family->menu;
  }
}

// An account limited to Sales gets no call of Stock in any family, whatever
// department, extension or code the request names.
TEST_F(WebGuardTest, ALimitedAccountSeesOnlyItsDepartmentsCallsInEveryFamily) {
  for (const Family& family : kFamilies) {
    for (const Crafted& c : Crafted_Requests()) {
      const std::string page = Report(test::kSalesKey, family, c.choice, "&MENU=" + c.menu + "&CODE=" + c.code);
      const std::string what = std::string(family.menu) + " " + c.choice + " " + c.menu.substr(0, 60);
      for (const char* stock : {kStockNumber, kStockTotal, kTwinNumber, kTwinTotal})
        EXPECT_FALSE(Has(page, stock)) << what << " shows " << stock << "\n" << page;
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
    const std::string total = Grouped(sum.getColumn(0).getString());
    const std::string page = Report(key, kFamilies[2], "ALL+DEPARTMENT", "&MENU=&CODE=ALL");
    EXPECT_TRUE(Has(page, "<H5>" + total + "</H5>")) << key << " " << total << "\n" << page;
  }
  const std::string whole = Report(kThaiKey, kFamilies[2], "ALL+DEPARTMENT", "&MENU=&CODE=ALL");
  EXPECT_TRUE(Has(whole, kStockNumber)) << whole;
}

// Every total of the Summary, Analysis and Traffic pages the Sales account
// gets is the sum SQL gives over the stored calls inside its scope and the
// report's target, whatever the request names; a request for a target
// outside the scope gets the department page and no totals at all. The
// same pages of a whole-exchange account do count Stock's calls.
TEST_F(WebGuardTest, ALimitedAccountsTotalsAreTheSumsOfItsOwnStoredCalls) {
  SQLite::Database month((app / "Record" / "Report-012024.db").string(), SQLite::OPEN_READONLY);
  // Calls, answered, not answered, then cost and seconds of all calls and
  // of the answered ones.
  SQLite::Statement sums(month,
                         "WITH c AS (SELECT Show = '1' AS answered, CAST(Total AS REAL) AS cost, "
                         "CAST(substr(LongMin, 1, instr(LongMin, ':') - 1) AS INTEGER) * 60 + "
                         "CAST(substr(LongMin, instr(LongMin, ':') + 1) AS INTEGER) AS seconds FROM Data "
                         "WHERE substr(DepThai, 1, length(?1)) = ?1 AND substr(DepThai, 1, length(?2)) = ?2 "
                         "AND (?3 = 'ALL' OR trim(DialCode) = ?3)) "
                         "SELECT COUNT(*), TOTAL(answered), TOTAL(NOT answered), printf('%.2f', TOTAL(cost)), "
                         "TOTAL(seconds), printf('%.2f', TOTAL(cost * answered)), TOTAL(seconds * answered) FROM c");
  // What the totals cells should show for the calls inside `scope` that
  // begin with `covers` and carry the dial code.
  const auto expected = [&](const std::string& scope, const std::string& covers, const std::string& code,
                            const TotalsPage& totals) {
    sums.reset();
    sums.bind(1, scope + "\\");
    sums.bind(2, covers);
    sums.bind(3, code);
    std::vector<std::string> cells;
    if (!sums.executeStep()) return cells;
    const auto whole = [&](int column) { return static_cast<std::int64_t>(sums.getColumn(column).getDouble()); };
    const int sum_of = totals.answered_only ? 5 : 3;  // the cost's column, then the seconds'
    const std::int64_t seconds = whole(sum_of + 1);
    for (const Sum s : totals.sums) {
      std::string text;
      bool nothing = false;
      if (s == Sum::Cost) {
        text = Grouped(sums.getColumn(sum_of).getString());
        nothing = text == "0.00";
      } else if (s == Sum::Time) {
        text = std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60);
        nothing = seconds == 0;
      } else {  // the calls, connected and missed columns, in the order of Sum
        const std::int64_t n = whole(static_cast<int>(s));
        text = Grouped(std::to_string(n));
        nothing = n == 0;
      }
      cells.push_back(nothing && totals.dash_for_nothing ? "-" : text);
    }
    return cells;
  };
  const auto last_cells = [](std::vector<std::string> row, size_t n) {
    return row.size() < n ? row : std::vector<std::string>(row.end() - static_cast<std::ptrdiff_t>(n), row.end());
  };
  const std::string sales = server.Sessions().Get_Session_Scope(test::kSalesKey);
  for (const TotalsPage& totals : kTotalsPages) {
    for (const Crafted& c : Crafted_Requests()) {
      const std::string page =
          Report(test::kSalesKey, totals.family, c.choice, "&MENU=" + c.menu + "&CODE=" + c.code);
      const std::string what = std::string(totals.family.menu) + totals.family.fields + " " + c.choice + " " +
                               c.menu.substr(0, 60) + " " + c.code.substr(0, 8);
      const std::vector<std::string> row = Totals_Row(page, totals.after, totals.marker);
      if (!c.covers) {
        EXPECT_TRUE(row.empty()) << what << "\n" << page;
        EXPECT_TRUE(Has(page, "ACTION=\"CMD_SUMMARY\" ")) << what << "\n" << page;
        continue;
      }
      EXPECT_EQ(last_cells(row, totals.sums.size()), expected(sales, c.covers, c.code, totals))
          << what << "\n" << page;
    }
  }
  // The whole exchange: every call, Stock's as well.
  for (const TotalsPage& totals : kTotalsPages) {
    const std::string page = Report(kThaiKey, totals.family, "ALL+DEPARTMENT", "&MENU=&CODE=ALL");
    const std::vector<std::string> all = expected("[ PABX ]", "[ PABX ]\\", "ALL", totals);
    EXPECT_EQ(last_cells(Totals_Row(page, totals.after, totals.marker), totals.sums.size()), all)
        << totals.family.fields << "\n" << page;
  }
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
  const std::string start = test::Without_Time_Ref(server.Pages().Show_Start_Page());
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
    for (const std::string& key : refused)
      EXPECT_EQ(test::Without_Time_Ref(Get(command[0] + key + command[1])), start) << command[0] << key;
    EXPECT_NE(test::Without_Time_Ref(Get(command[0] + "LOGINUSER=" + test::kWholeKey + "&" + command[1])), start)
        << command[0];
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
