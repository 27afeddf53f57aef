// The live monitor page: golden pages for every switch combination in both
// languages, the row cap, the escape of every value, the account's scope,
// and the page as a session reaches it through the main menu.
#include "webserver/web_monitor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/ini_file.h"
#include "support/settings_fixture.h"
#include "webserver/request_table.h"
#include "webserver/web_report_server.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// The calendar operators read year / month / day, so this is 3 February 2024, 09:05:07. The pages
// print it day first, which is why the tests below look for "03/02/2024 09:05:07".
const LocalDateTime kNow = LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2024} / 2 / 3}, 9, 5, 7);

// A monitor line: the values in order, each ended by "|".
std::string Line_Of(const std::vector<std::string>& values) {
  std::string line;
  for (const std::string& v : values) line += v + "|";
  return line;
}

// A call of extension `ext` in the department path `dep_thai`, its other
// values plain unless a test sets them.
std::vector<std::string> Call(const std::string& ext, const std::string& dep_thai) {
  // There are 31 values, indexes 0 to 30, and the tests address them by place: 2 is the caller's
  // name, 7 the account code, 9 the extension, 24 and 25 the Thai and English destination, 26 and
  // 27 the department path. Adding or removing a value here shifts those indexes. The blanks in "
  // 2 " are there to be trimmed.
  return {"1",          " 2 ",       "Somchai",  "021234567", "03/02/2024", "00:01:05", "09:00:00", "7788",
          "201",        ext,         "203",      "801",       "1:05",       "2",        "3.00",     "1.50",
          "6.00",       "OUT",       "Bangkok",  "BKK",       "[ Sales ]",  "1",        "ติดต่อ",   "Local",
          "กรุงเทพ",    "Bangkok",   dep_thai,   dep_thai,    "ชื่อ",        "Name",     "02"};
}

// Three calls: the first holds markup characters and quotes, the third a
// stray "|" that shifts the values after it (32 values in all, so its
// department can no longer be told); text after the last "|" is no value.
std::string Fixture_File() {
  // Markup goes into columns shown in different settings: value 7 needs the authorize switch, 24
  // belongs to the Thai page and 25 to the English one.
  std::vector<std::string> first = Call("202", "[ PABX ]\\[ Sales ]\\< 202 >");
  first[2] = "Somchai <boss>";
  first[7] = "77&88 \"Co\" 'x'";
  first[24] = "กรุงเทพ <ปลายทาง>";
  first[25] = "Bangkok & \"Metro\"";
  first[20] = "[ Sales ] <A&B>";
  std::vector<std::string> third = Call("301", "[ PABX ]\\[ Stock ]\\< 301 >");
  // Taken before the name below is changed, so the second call is the intact form of the third.
  // Moving this line down would give both calls the stray bar.
  const std::string second = Line_Of(third);
  // The extra bar makes two values of one: "Ann" stays at index 2, "Lee" takes 3, and everything
  // after moves up by one. Index 26 then holds "Bangkok" where the department path is expected.
  third[2] = "Ann|Lee";
  // The file mixes CR LF with a bare LF and has blank lines before, between and after the calls,
  // so a reader that counted or showed blank lines would change the golden pages.
  return "\r\n  " + Line_Of(first) + "left over\r\n\r\n" + second + "\n" + Line_Of(third) + "\r\n   \r\n";
}

std::string Read_Text(const fs::path& file) {
  // Binary mode keeps CR LF as it stands. The golden comparison is byte for byte, and the pages
  // end their lines that way.
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Compares with a golden file; a missing golden file is written (and the
// test fails) so a person can check it once.
void Expect_Golden(const std::string& actual, const std::string& name) {
  const fs::path golden = fs::path(OVIRA_TEST_DATA_DIR) / "webserver" / "golden" / name;
  // To accept a changed page on purpose, delete its golden file and run twice: the first run
  // writes the new one and fails, the second compares with it. FAIL returns from this helper only,
  // so the calling loop goes on and one run writes every missing file.
  if (!fs::exists(golden)) {
    fs::create_directories(golden.parent_path());
    std::ofstream(golden, std::ios::binary) << actual;
    FAIL() << "golden file written, check it: " << golden;
  }
  EXPECT_EQ(actual, Read_Text(golden)) << "the page differs from " << golden;
}

// The show_ switches are not set here, so a test that needs a column must turn it on itself. Both
// titles hold markup characters, so every page built from this input exercises the escape of the
// title too.
MonitorPageInput Input(const std::string& file_text, bool english) {
  MonitorPageInput in;
  in.file_text = file_text;
  in.english = english;
  in.refresh_seconds = "60";
  in.title = english ? "Ovira & Sons" : "บริษัท <ทดสอบ>";
  in.scope = "[ PABX ]";
  in.now = kNow;
  return in;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The search resumes after the whole match, so matches never overlap: "aa" is counted twice in
  // "aaaa". `what` must not be empty, because the position would then never move on and the loop
  // would not end.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(MonitorPage, GoldenPagesForEverySwitchCombinationInBothLanguages) {
  for (const bool english : {false, true}) {
    // Each bit is one switch: 1 for authorize, 2 for transfer, 4 for department. The value 5 in
    // English therefore gives monitor_eng_auth1_xfer0_dep1.html, and the two languages need 16
    // golden files together.
    for (int switches = 0; switches < 8; ++switches) {
      MonitorPageInput in = Input(Fixture_File(), english);
      in.show_authorize = (switches & 1) != 0;
      in.show_transfer = (switches & 2) != 0;
      in.show_department = (switches & 4) != 0;
      const std::string name = std::string("monitor_") + (english ? "eng" : "tha") + "_auth" +
                               (in.show_authorize ? "1" : "0") + "_xfer" + (in.show_transfer ? "1" : "0") + "_dep" +
                               (in.show_department ? "1" : "0") + ".html";
      SCOPED_TRACE(name);
      const std::string page = Build_Monitor_Page(in);
      Expect_Golden(page, name);
      // The account code shows only while its switch is on.
      EXPECT_EQ(page.find("77&amp;88") != std::string::npos, in.show_authorize);
      // Spacer cells included, a row has 26 cells, 2 more for the account
      // code, 4 for the transfer columns and 2 for the department.
      const size_t cells = 26 + (in.show_authorize ? 2 : 0) + (in.show_transfer ? 4 : 0) + (in.show_department ? 2 : 0);
      const size_t rows = 3 + 1 + 2 + 3 + 2;
      // "<TD" matches opening tags with or without attributes but not "</TD>". Two cells stand
      // outside the counted rows. With all switches off the page has 2 + 11 * 26 = 288 cells, with
      // all on 2 + 11 * 34 = 376. A new column must change both the goldens and this sum.
      EXPECT_EQ(Count(page, "<TD"), 2 + rows * cells);
    }
  }
}

TEST(MonitorPage, NoValueReachesThePageUnescaped) {
  MonitorPageInput in = Input(Fixture_File(), true);
  // All switches are on because a value in a hidden column would pass the search for raw text
  // without ever having been escaped.
  in.show_authorize = in.show_transfer = in.show_department = true;
  const std::string page = Build_Monitor_Page(in);
  for (const char* raw : {"<boss>", "77&88", "\"Co\"", "'x'", "<A&B>", "& \"Metro\"", "Ovira & Sons"})
    EXPECT_EQ(page.find(raw), std::string::npos) << raw;
  for (const char* escaped : {"Somchai &lt;boss&gt;", "77&amp;88 &quot;Co&quot; &#39;x&#39;", "[ Sales ] &lt;A&amp;B&gt;",
                              "Bangkok &amp; &quot;Metro&quot;", "Ovira &amp; Sons"})
    EXPECT_NE(page.find(escaped), std::string::npos) << escaped;
  // "left over" stands behind the last bar of the first call, so it must be dropped rather than
  // shown as a further value.
  EXPECT_EQ(page.find("left over"), std::string::npos);
}

TEST(MonitorPage, LinesAreSplitTrimmedAndCut) {
  struct Case {
    std::string line;
    // Only a prefix of the result is compared. The extra "" at the end of a case shows that the
    // place after the last real value reads as empty: " a | b |c|tail" gives a, b, c and then
    // nothing, not "tail".
    std::vector<std::string> first_values;  // values 0.. as read
    std::string value_30;
  } cases[] = {
      {" a | b |c|tail", {"a", "b", "c", ""}, ""},
      {"|x||", {"", "x", "", ""}, ""},
      {"no bar at all", {"", ""}, ""},
      {Line_Of(std::vector<std::string>(32, "v")) + "w", {"v", "v"}, "v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto values = Monitor_Line_Values(c.line);
    for (size_t i = 0; i < c.first_values.size(); ++i) EXPECT_EQ(values[i], c.first_values[i]) << i;
    // Index 30 is read for every case, even the line without a bar, so the result must have that
    // many places however short the line is. The line of 32 values still reads "v" there.
    EXPECT_EQ(values[30], c.value_30);
  }
}

TEST(MonitorPage, ShowsTheFirst300OfAtMost3000NonEmptyLines) {
  std::string text;
  for (int n = 1; n <= 3500; ++n) {
    // Call n has extension 1000 + n, so an extension found later tells which line it came from.
    // The department is empty, which the one-level scope "[ PABX ]" set by Input still lets
    // through; a deeper scope would hide all the calls.
    text += Line_Of(Call(std::to_string(1000 + n), "")) + "\n";
    // This adds 500 pairs of a blank and an empty line. If they counted toward the limit, the last
    // line kept would be an earlier call than number 3000.
    if (n % 7 == 0) text += "  \r\n\n";
  }
  const std::vector<std::string> lines = Monitor_Lines(text);
  // Stops the test here on a wrong size, since lines.back() below needs a line to read. The 3000th
  // call has extension 1000 + 3000 = 4000.
  ASSERT_EQ(lines.size(), 3000u);
  EXPECT_EQ(Monitor_Line_Values(lines.back())[9], "4000");
  const std::string page = Build_Monitor_Page(Input(text, true));
  EXPECT_EQ(Count(page, "<TD Align=Center><H6>1001</H6>"), 1u);
  EXPECT_EQ(Count(page, "<TD Align=Center><H6>1300</H6>"), 1u);
  // The cut falls after call 300: extension 1300 is the last one shown and 1301 the first left
  // out.
  EXPECT_EQ(page.find(">1301<"), std::string::npos);
  EXPECT_EQ(Count(page, "\r\n        <TR><TD><H6>"), 300u);
}

TEST(MonitorPage, AScopedAccountSeesOnlyCallsInsideItsScope) {
  // A scope of one level admits every call listed here, even one without a department. A deeper
  // scope must be followed in the path by something below it, so "[ Sales 2 ]" does not pass for
  // "[ Sales ]", and a path equal to the scope is out. Blanks around the scope do not count.
  struct Case {
    const char* dep_thai;
    const char* scope;
    bool in;
  } cases[] = {
      {"[ PABX ]\\[ Sales ]\\< 202 >", "[ PABX ]", true},
      {"", "[ PABX ]", true},
      {"", "", true},
      {"[ PABX ]\\[ Sales ]\\< 202 >", "[ PABX ]\\[ Sales ]", true},
      {"[ PABX ]\\[ Sales ]\\[ East ]\\< 9 >", "[ PABX ]\\[ Sales ]", true},
      {"[ PABX ]\\[ Sales ]\\< 202 >", " [ PABX ]\\[ Sales ] ", true},
      {"[ PABX ]\\[ Sales 2 ]\\< 202 >", "[ PABX ]\\[ Sales ]", false},
      {"[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]", false},
      {"[ PABX ]\\[ Stock ]\\< 301 >", "[ PABX ]\\[ Sales ]", false},
      {"", "[ PABX ]\\[ Sales ]", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Call_In_Scope(c.dep_thai, c.scope), c.in) << c.dep_thai << " in " << c.scope;

  MonitorPageInput in = Input(Fixture_File(), true);
  in.scope = "[ PABX ]\\[ Stock ]";
  const std::string page = Build_Monitor_Page(in);
  EXPECT_EQ(page.find("&lt;boss&gt;"), std::string::npos);
  EXPECT_EQ(page.find(">Ann<"), std::string::npos);
  // The fixture has two calls of extension 301, but only the second is counted. The third has its
  // department shifted out of place, so a limited account must not get to see it.
  EXPECT_EQ(Count(page, ">301<"), 1u);
}

// The page as a browser reaches it: the main menu's "Communication
// Monitoring" for a live session.
class MonitorPageRequest : public test::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    app.Make_Folder("Temp");
    // Set before the server is made and cleared only after it is gone, so the server never runs on
    // another clock within a test.
    Set_Program_Clock(&clock);
    WebTimings none;
    none.WebIdleClose = none.WebRefreshFirst = none.WebRefresh = none.WebAutoClose = none.WebLogoutTick =
        none.WebRequestLamp = 0;
    server = std::make_unique<WebReportServer>(none);
  }
  void TearDown() override {
    // The server goes first while the clock is still in place. The program's clock pointer is then
    // cleared, since the clock it points to dies with this fixture.
    server.reset();
    Set_Program_Clock(nullptr);
  }
  // Kept out of SetUp so that a test can first write the ini values and WebMonitor.txt it wants
  // the server to start with.
  void Load() { server->Form_Load(); }
  void Log_In(const std::string& key, const std::string& language, const std::string& scope) {
    // The account name takes the first character of the key, so kKeyA logs in as "Level1/A". A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(server->Sessions().Register_Login(key, language, "Level1/" + key.substr(0, 1), "ID x", scope, false));
  }
  std::string Ask(const std::string& key) {
    const WebAnswer a = server->Dispatcher().Answer(
        1, {"GET /CMD_MAINMENU?LOGINUSER=" + key + "&TIMEREF=1&MENU=Communication+Monitoring HTTP/1.1\r\n\r\n", ""},
        true, table);
    return a.page;
  }

  FixedClock clock{kNow};
  std::unique_ptr<WebReportServer> server;
  RequestTable table{10};
};

const std::string kKeyA = "A123456789ABCDEF0123456789ABCDEF";
const std::string kKeyB = "B123456789ABCDEF0123456789ABCDEF";

TEST_F(MonitorPageRequest, FollowsTheSwitchesLanguageAndScopeOfTheSession) {
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), "Systems", "OviraWSAuthorizeShow", "1"));
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), "Systems", "OviraWSDepShow", "0"));
  // A refresh time of 0 is not used as it stands: the page is expected to ask for a refresh after
  // 20 seconds.
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), "Systems", "OviraWSTimeRefreshMonitorPage", "0"));
  app.Write("WebMonitor.txt", Fixture_File());
  Load();
  Log_In(kKeyA, "Eng", "");
  Log_In(kKeyB, "Tha", "[ PABX ]\\[ Stock ]");
  // Planted so that the check for "" below means something: the request must set this option anew
  // from the ini value "0", not keep what an earlier page left.
  server->Pages().Display_Options().str_Web_Show_Group_Dep = "OK";

  const std::string english = Ask(kKeyA);
  EXPECT_NE(english.find("<META HTTP-EQUIV=\"REFRESH\" content=\"20\">"), std::string::npos) << english;
  EXPECT_NE(english.find("Report : 03/02/2024 09:05:07"), std::string::npos);
  EXPECT_NE(english.find(">Authorize<"), std::string::npos);
  EXPECT_NE(english.find("Somchai &lt;boss&gt;"), std::string::npos);
  EXPECT_NE(english.find(">Bangkok &amp; &quot;Metro&quot;<"), std::string::npos);
  EXPECT_EQ(server->Pages().Display_Options().str_Web_Show_Name, "OK");
  EXPECT_EQ(server->Pages().Display_Options().str_Web_Show_Group_Dep, "");

  const std::string thai = Ask(kKeyB);
  EXPECT_NE(thai.find("รายงาน : 03/02/2024 09:05:07"), std::string::npos);
  EXPECT_EQ(thai.find("&lt;boss&gt;"), std::string::npos);
  EXPECT_EQ(thai.find(">Ann<"), std::string::npos);
  // Only the second call can match, as its destination is the bare word. The first call's is
  // followed by escaped text, and it lies outside the Stock scope anyway.
  EXPECT_NE(thai.find(">กรุงเทพ<"), std::string::npos);

  // Without a live session the start page answers.
  const std::string stranger = Ask("C123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(stranger.find("CMD_COMMUNICATION_SUB_REPORT"), std::string::npos);
  // The closing quote matters: it tells the Thai log-in form from the English one, whose action is
  // CMD_LOGIN_ENG.
  EXPECT_NE(stranger.find("ACTION=\"CMD_LOGIN\""), std::string::npos);
}

TEST_F(MonitorPageRequest, AMissingFileGivesThePageWithoutRowsAndOneLogLine) {
  Load();
  Log_In(kKeyA, "Eng", "");
  const std::string page = Ask(kKeyA);
  EXPECT_NE(page.find("CMD_COMMUNICATION_SUB_REPORT"), std::string::npos);
  // The cells of the calls wrap their values in <H6>, so its absence means that no call was shown
  // while the rest of the page still came.
  EXPECT_EQ(page.find("<H6>"), std::string::npos);
  EXPECT_TRUE(app.Diag_Has("web", "the monitor page shows no calls"));
}

}  // namespace
}  // namespace ovira
