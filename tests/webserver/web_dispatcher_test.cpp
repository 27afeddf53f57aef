/*
 * Feeds raw request heads and bodies straight to WebDispatcher, without a socket, and checks both
 * the answer and the row left in the RequestTable. A request is split into items, the command name
 * first and its fields after it, and the row of its slot keeps them with log-in values masked. A
 * registered command may answer or decline; when none answers, a live session gets the main menu
 * and others the start page. The last test checks the text lines made from the table's rows.
 */
#include "webserver/web_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webserver/request_table.h"

namespace ovira {
namespace {

using Kind = WebAnswer::Kind;

// A dispatcher whose pages name themselves, with one live session "K1" and
// a report command that answers only the choice "Summ".
class WebDispatcherTest : public ::testing::Test {
 protected:
  // The stub pages return the slot or session key they were given, so a test sees from the text
  // both which page was chosen and what was passed to it.
  WebDispatcherTest() {
    d.Set_Start_Page([](int slot) { return "start " + std::to_string(slot); });
    d.Set_Welcome_Page([](int) { return std::string("welcome"); });
    d.Set_Main_Menu([](int, const std::string& key) { return "menu " + key; });
    d.Set_Session_Check([](const std::string& key) { return key == "K1"; });
    // Item 0 is the command, so in "LOGINUSER=K1&TIMEREF=1&MENU=Summ" the menu is item 3; the size
    // check comes first because a request may have fewer. Returning nullopt declines the request
    // and leads to the fallback page.
    d.Register("CMD_SUMMARY", [](const WebRequest& r) -> std::optional<std::string> {
      if (r.items.size() > 3 && r.items[3] == "MENU=Summ") return "summary";
      return std::nullopt;
    });
    d.Register("CMD_LOGIN", [this](const WebRequest& r) -> std::optional<std::string> {
      seen_by_log_in = r.items;
      return "logged in";
    });
  }
  WebAnswer Get(const std::string& path, bool icon = true, int slot = 1) {
    return d.Answer(slot, {"GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n", ""}, icon, table);
  }

  WebDispatcher d;
  RequestTable table;
  // What the log-in command received, kept apart from the table so that the two can be compared.
  std::vector<std::string> seen_by_log_in;
};

// Command names are matched with their case: "/CMD_PAGE" leads to the start page, while
// "/cmd_page" is an unknown command and gets the live session's menu. The icon's name ignores case
// but counts only at the root. Only a bare "/" gives the welcome page; with a query it gives the
// start page.
TEST_F(WebDispatcherTest, EachRequestGetsItsPage) {
  struct Case {
    std::string path;
    Kind kind;
    std::string page;
  } cases[] = {
      {"/", Kind::Page, "welcome"},
      {"/favicon.ico", Kind::Icon, ""},
      {"/FAVICON.ICO", Kind::Icon, ""},
      {"/x.ico", Kind::MissingFile, ""},
      {"/Setting/favicon.ico", Kind::MissingFile, ""},
      {"/../Setting/favicon.ico", Kind::MissingFile, ""},
      {"/CMD_SUMMARY?LOGINUSER=K1&TIMEREF=1&MENU=Summ", Kind::Page, "summary"},
      // Nothing answers: the main menu for a live session, else the start page.
      {"/CMD_SUMMARY?LOGINUSER=K1&TIMEREF=1&MENU=Nope", Kind::Page, "menu K1"},
      {"/CMD_SUMMARY?LOGINUSER=K9&TIMEREF=1&MENU=Nope", Kind::Page, "start 1"},
      {"/CMD_SUMMARY_SUB_REPORT?LOGINUSER=K1&TIMEREF=1", Kind::Page, "menu K1"},
      {"/CMD_UNKNOWN?TIMEREF=1", Kind::Page, "start 1"},
      {"/cmd_page?LOGINUSER=K1", Kind::Page, "menu K1"},
      // These lead to the start page even with a live session.
      {"/CMD_PAGE?LOGINUSER=K1", Kind::Page, "start 1"},
      {"/CMD_ERROR?LOGINUSER=K1", Kind::Page, "start 1"},
      {"/?LOGINUSER=K1", Kind::Page, "start 1"},
      {"/CMD_LANGUAGE", Kind::Page, "start 1"},
  };
  for (const Case& c : cases) {
    const WebAnswer a = Get(c.path);
    EXPECT_EQ(a.kind, c.kind) << c.path;
    EXPECT_EQ(a.page, c.page) << c.path;
  }
}

TEST_F(WebDispatcherTest, IconRequestsGetTheStartPageWhileTheIconIsOff) {
  for (const char* path : {"/favicon.ico", "/x.ico"}) {
    const WebAnswer a = Get(path, false);
    EXPECT_EQ(a.kind, Kind::Page) << path;
    EXPECT_EQ(a.page, "start 1") << path;
  }
}

TEST_F(WebDispatcherTest, RequestsTheServerDoesNotServeGetTheStartPage) {
  for (const std::string head : {"get / HTTP/1.1\r\n\r\n", "GET / HTTP/1.0\r\n\r\n", "PUT / HTTP/1.1\r\n\r\n",
                                 "POST /CMD_MAINMENU HTTP/1.1\r\n\r\n", "GET /\r\n\r\n", "garbage"}) {
    // Slot 7 appears in the page, which shows that the start page gets the real slot even when the
    // request line cannot be read.
    const WebAnswer a = d.Answer(7, {head, "A=1"}, true, table);
    EXPECT_EQ(a.page, "start 7") << head;
  }
}

// The command gets the values still escaped: "%26" stays as it is, so a "&" inside a password
// cannot be taken for the end of the field. The mask is four stars whatever the length, so the row
// does not give away how long a value was.
TEST_F(WebDispatcherTest, LogInSeesItsValuesButTheRowKeepsThemMasked) {
  const WebAnswer a =
      d.Answer(2, {"POST /CMD_LOGIN HTTP/1.1\r\nContent-Length: 37\r\n\r\n", "TIMEREF=1&LOGIN=adm&PASSWORD=s%26cret"},
               true, table);
  EXPECT_EQ(a.page, "logged in");
  EXPECT_EQ(seen_by_log_in,
            (std::vector<std::string>{"CMD_LOGIN", "TIMEREF=1", "LOGIN=adm", "PASSWORD=s%26cret"}));
  EXPECT_EQ(table.Row(2), (std::vector<std::string>{"CMD_LOGIN", "TIMEREF=1", "LOGIN=****", "PASSWORD=****"}));
}

// A new request replaces the whole row: slot 3 goes from four items to two, with nothing left of
// the first request.
TEST_F(WebDispatcherTest, TheRowHoldsTheLastRequestOfItsSlotOnly) {
  Get("/CMD_SUMMARY?LOGINUSER=K1&TIMEREF=1&MENU=Summ", true, 3);
  Get("/CMD_PAGE?A=1", true, 4);
  EXPECT_EQ(table.Row(3).size(), 4u);
  Get("/CMD_PAGE?B=2", true, 3);
  EXPECT_EQ(table.Row(3), (std::vector<std::string>{"CMD_PAGE", "B=2"}));
  EXPECT_EQ(table.Row(4), (std::vector<std::string>{"CMD_PAGE", "A=1"}));
}

TEST_F(WebDispatcherTest, ASlotOutsideTheTableIsStillAnsweredAndKeepsNoRow) {
  EXPECT_EQ(Get("/CMD_SUMMARY?LOGINUSER=K1&TIMEREF=1&MENU=Summ", true, 1001).page, "summary");
  EXPECT_TRUE(table.Row(1001).empty());
  EXPECT_TRUE(table.Row(0).empty());
}

// The command, LOGINUSER and 1500 fields make 1502 items, of which the row keeps 1000. The session
// key is still found, so the answer is its menu.
TEST_F(WebDispatcherTest, ManyFieldsKeepAThousandItems) {
  std::string path = "/CMD_SUMMARY?LOGINUSER=K1";
  for (int i = 0; i < 1500; ++i) path += "&F" + std::to_string(i) + "=" + std::to_string(i);
  EXPECT_EQ(Get(path).page, "menu K1");
  EXPECT_EQ(table.Row(1).size(), 1000u);
}

// No callback is set here, not even the session check, so the dispatcher must manage without each
// of them.
TEST(WebDispatcher, WithoutPagesEveryRequestGetsThePlaceholder) {
  WebDispatcher d;
  RequestTable table;
  for (const char* path : {"/", "/CMD_MAINMENU?LOGINUSER=K1&TIMEREF=1&MENU=Main", "/CMD_PAGE"}) {
    const WebAnswer a = d.Answer(1, {std::string("GET ") + path + " HTTP/1.1\r\n\r\n", ""}, true, table);
    EXPECT_EQ(a.page, Placeholder_Start_Page()) << path;
  }
}

TEST(RequestTable, WebTalkLinesShowThirtyRowsOfNineItemsWithLogInValuesMasked) {
  RequestTable table;
  table.Set_Row(1, {"CMD_LOGIN", "TIMEREF=1", "LOGIN=adm", "PASSWORD=x"});
  std::vector<std::string> many{"C"};
  for (int i = 2; i <= 12; ++i) many.push_back("F" + std::to_string(i));
  table.Set_Row(30, many);
  table.Set_Row(31, {"NOT_SHOWN"});
  const std::vector<std::string> lines = Web_Talk_Lines(table);
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "[1] : \t<1>CMD_LOGIN\t<2>TIMEREF=1\t<3>LOGIN=****\t<4>PASSWORD=****\t<5>\t<6>\t<7>\t<8>\t<9>");
  EXPECT_EQ(lines[2], "[2] : \t<1>\t<2>\t<3>\t<4>\t<5>\t<6>\t<7>\t<8>\t<9>");
  EXPECT_EQ(lines[30], "[30] : \t<1>C\t<2>F2\t<3>F3\t<4>F4\t<5>F5\t<6>F6\t<7>F7\t<8>F8\t<9>F9");
}

}  // namespace
}  // namespace ovira
