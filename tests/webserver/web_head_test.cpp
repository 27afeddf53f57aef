// What a HEAD gets from the whole report server: for every kind of page
// (the welcome and log-in pages, the start page of a request
// that is not served, the menus, each report family's department page,
// form and report, the monitor page, the icon and the paths that get
// nothing) the very head its GET gets, length included, with no body after
// it; a path whose GET closes with nothing closes with nothing for a HEAD
// too. Every answer tells whether the connection stays open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "answer_reader.h"
#include "web_load_fixture.h"
#include "webserver/reports/web_traffic_pages.h"

namespace ovira::load_test {
namespace {

constexpr const char* kThaiKey = "00112233445566778899AABBCCDDEEFF";

// What came back on one connection for one request.
struct Got {
  bool answered = false;  // a whole answer came
  test::ReadAnswer answer;
  std::string rest;  // bytes after the answer
  bool closed = false;
};

class WebHeadTest : public WebLoadTest {
 protected:
  void Start_Pages() {
    Start(1, 60000);
    server->Reports().Set_Report_Entry("SUM", Web_Summary_Entry(server->Sessions(), server->Pages(),
                                                                server->Reports().Pages(), server->str_Web_VAT(),
                                                                {}, &clock));
    server->Reports().Set_Report_Entry(
        "ANA", Web_Analysis_Entry(server->Sessions(), server->Pages(), server->Reports().Pages(), &clock));
    server->Reports().Set_Report_Entry("BIL", Web_Billing_Entry(server->Sessions(), server->Pages(),
                                                                server->Reports().Pages(), [] { return true; },
                                                                &clock));
    server->Reports().Set_Report_Entry(
        "TRA", Web_Traffic_Entry(server->Sessions(), server->Pages(), server->Reports().Pages(), &clock));
    server->Server().Set_Show_Icon(true);
    ASSERT_TRUE(server->Sessions().Register_Login(test::kWholeKey, "Eng", "Account1", "ID Account1", "", true));
    ASSERT_TRUE(server->Sessions().Register_Login(kThaiKey, "Tha", "Level1/1", "ID Level1/1", "", false));
  }

  // Sends one request on a fresh connection and waits for its answer (or
  // for the close). A kept connection then asks for the welcome page, whose
  // answer must read whole right after: what the first answer sent beyond
  // its head would spoil it.
  Got Ask(const std::string& request, bool head) {
    test::AnswerClient c(Port());
    EXPECT_TRUE(c.connected);
    c.Send(request);
    bool spoiled = false;
    const auto answers = [&] { return test::Read_Answers(c.got, {head, false}, &spoiled); };
    EXPECT_TRUE(Wait_Long([&] { return c.closed || !answers().empty(); })) << request;
    Got got;
    std::vector<test::ReadAnswer> read = answers();
    if (!read.empty()) {
      got.answered = true;
      got.answer = read[0];
    }
    if (got.answered && !c.closed && test::Head_Value(got.answer.head, "Connection") != "close") {
      c.Send(Get_Request("/"));
      EXPECT_TRUE(Wait_Long([&] { return c.closed || answers().size() == 2 || spoiled; })) << request;
      read = answers();
      EXPECT_FALSE(spoiled) << request << "\n" << c.got;
      EXPECT_EQ(read.size(), 2u) << request << "\n" << c.got;
      if (read.size() == 2) {
        EXPECT_NE(read[1].body.find("ACTION=\"CMD_PAGE\""), std::string::npos) << request;
      }
      EXPECT_FALSE(c.closed) << request;
      return got;
    }
    EXPECT_TRUE(Wait_Long([&] { return c.closed; })) << request;
    const size_t end = c.got.find("\r\n\r\n");
    got.rest = end == std::string::npos ? c.got : c.got.substr(end + 4 + got.answer.body.size());
    got.closed = c.closed;
    return got;
  }
};

std::string Report_Walk_Menu(const char* key, const char* choice) {
  return std::string("/CMD_MAINMENU?LOGINUSER=") + key + "&TIMEREF=1&MENU=" + choice;
}
std::string Report_Walk_Form(const char* key) {
  return std::string("/CMD_SUMMARY?LOGINUSER=") + key + "&TIMEREF=2&MENU=ALL+DEPARTMENT&Button=++++OK++++";
}
std::string Report_Walk_Page(const char* key, const char* fields) {
  return std::string("/CMD_SUMMARY_SUB?LOGINUSER=") + key +
         "&TIMEREF=3&MENU=&CODE=ALL&PABXCODE=ALL&DATE1=01%2F01%2F2024&TIME1=00%3A00%3A00&DATE2=31%2F01%2F2024"
         "&TIME2=23%3A59%3A59" +
         fields + "&BUTTON=++Report++";
}

// Each kind of page, asked as HEAD and as GET one after the other, in an
// order that walks each report family the way a browser does (the session
// keeps the family it chose). The head of the HEAD is byte for byte the
// head of the GET: the same status, length and lines.
TEST_F(WebHeadTest, AHeadGetsTheHeadOfItsGetForEveryKindOfPage) {
  Start_Pages();
  app.Write("Setting/favicon.ico", std::string(3000, 'I'));
  struct Case {
    std::string path;
    std::string marker;  // what the GET's page holds; empty: the GET closes with nothing
    std::string version;
    std::string extra;   // a header line
    bool closes;
  };
  const auto kept = [](std::string path, std::string marker) {
    return Case{std::move(path), std::move(marker), "HTTP/1.1", "", false};
  };
  const char* const en = test::kWholeKey;
  // The installation's start page is the Thai log-in page.
  const std::string start = "ACTION=\"CMD_LOGIN\"";
  std::vector<Case> cases = {
      kept("/", "ACTION=\"CMD_PAGE\""),
      kept("/CMD_PAGE?TIMEREF=1&MENU=x", start),
      kept("/CMD_LANGUAGE?TIMEREF=1&MENU=English+Report", "ACTION=\"CMD_LOGIN_ENG\""),
      kept("/CMD_LANGUAGE?TIMEREF=1&MENU=Thai", "ACTION=\"CMD_LOGIN\""),
      // Not served: the start page.
      kept("/nothing.html", start),
      kept("/CMD_UNKNOWN?A=1", start),
      kept("/CMD_MAINMENU?LOGINUSER=0000&TIMEREF=1&MENU=Main+Menu", start),
      {"/", start, "HTTP/1.0", "", true},
      {"/", "ACTION=\"CMD_PAGE\"", "HTTP/1.1", "Connection: close\r\n", true},
      {"/", start, "HTTP/1.0", "Connection: keep-alive\r\n", false},
      kept(Report_Walk_Menu(en, "Main+Menu"), "ACTION=\"CMD_MAINMENU\""),
      kept(Report_Walk_Menu(en, "Communication+Monitoring"), "CMD_COMMUNICATION_SUB_REPORT"),
      // The icon closes after it; another icon name closes with nothing.
      {"/favicon.ico", std::string(3000, 'I'), "HTTP/1.1", "", true},
      kept("/x.ico", ""),
      kept("/../Setting/favicon.ico", ""),
  };
  const struct {
    const char* menu;
    const char* fields;
    const char* report;
  } families[] = {
      {"Summary+Report+", "&SUM1=OK&SUM3=OK&SUM4=OK&SUM5=OK&SUM6=OK&REPORT=REP1", "CMD_SUMMARY_SUB_REPORT"},
      {"Analyze+Report+", "&SUM1=OK&SUM2=OK&SUM3=OK&SUM4=OK&SORT=COST", "CMD_ANALYZE_SUB_REPORT"},
      {"Billing+Report+", "&SUM1=OK&SUM2=OK&SUM3=OK&SUM4=OK&SHOWMIS=OK", "CMD_BILLING_SUB_REPORT"},
      {"Traffic+Report+", "&SUM1=OK&SUM2=OK&SUM3=OK&SUM4=OK&REPORT=CALL&SHOW=HOUR", "CMD_TRAFFIC_SUB_REPORT"},
  };
  for (const char* key : {test::kWholeKey, kThaiKey})
    for (const auto& f : families) {
      cases.push_back(kept(Report_Walk_Menu(key, f.menu), "ACTION=\"CMD_SUMMARY\""));
      cases.push_back(kept(Report_Walk_Form(key), "ACTION=\"CMD_SUMMARY_SUB\""));
      cases.push_back(kept(Report_Walk_Page(key, f.fields), f.report));
      // A report asked with a close: made on a page builder, then closed.
      cases.push_back({Report_Walk_Page(key, f.fields), f.report, "HTTP/1.1", "Connection: close\r\n", true});
    }
  for (const Case& k : cases) {
    const std::string tail = " " + k.version + "\r\nHost: 127.0.0.1\r\n" + k.extra + "\r\n";
    const std::string what = k.path + " " + k.version + " " + k.extra;
    const Got head = Ask("HEAD " + k.path + tail, true);
    const Got get = Ask("GET " + k.path + tail, false);
    if (k.marker.empty()) {
      EXPECT_FALSE(get.answered) << what;
      EXPECT_FALSE(head.answered) << what << "\n" << head.answer.head;
      EXPECT_TRUE(head.closed && head.rest.empty()) << what << "\n" << head.rest;
      continue;
    }
    ASSERT_TRUE(get.answered) << what;
    EXPECT_NE(get.answer.body.find(k.marker), std::string::npos) << what << "\n" << get.answer.body;
    ASSERT_TRUE(head.answered) << what;
    EXPECT_EQ(head.answer.head, get.answer.head) << what;
    EXPECT_EQ(test::Head_Value(head.answer.head, "Content-Length"), std::to_string(get.answer.body.size())) << what;
    EXPECT_EQ(test::Head_Value(get.answer.head, "Connection"), k.closes ? "close" : "Keep -Alive") << what;
    // Nothing follows the head of a HEAD that closes, nor the GET's page.
    if (k.closes) {
      EXPECT_TRUE(head.closed && head.rest.empty()) << what << "\n" << head.rest;
      EXPECT_TRUE(get.closed && get.rest.empty()) << what << "\n" << get.rest;
    }
  }
  // Without its file the icon closes with nothing, for a HEAD as for a GET.
  std::filesystem::remove(app / "Setting/favicon.ico");
  for (const char* method : {"HEAD", "GET"}) {
    const Got got = Ask(std::string(method) + " /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", true);
    EXPECT_FALSE(got.answered) << method << "\n" << got.answer.head;
    EXPECT_TRUE(got.closed && got.rest.empty()) << method << "\n" << got.rest;
  }
  Expect_Back_Where_Started(2);
}

}  // namespace
}  // namespace ovira::load_test
