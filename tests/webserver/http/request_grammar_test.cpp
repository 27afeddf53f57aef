/*
 * Checks the text rules of an incoming web request, from the raw head down to single field values.
 * Route_Request turns a head and a body into a route and, for commands, a command text.
 * Split_Request_Items cuts such a text into a command item followed by fields, and
 * Get_Request_Value looks a field up in that list. Plus signs and percent codes pass through
 * routing and splitting unchanged, because Decode_Url_Text is a separate step. Masking of log-in
 * values works on whole request texts as well as on single items.
 */
#include "webserver/http/request_grammar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovira::http {
namespace {

using Items = std::vector<std::string>;

TEST(RequestGrammar, RoutesByMethodVersionAndPath) {
  struct Case {
    const char* name;
    std::string head;
    // For a log-in POST the body takes the place of a query: it is joined to the command with "?",
    // which stays even when the body is empty, as in "CMD_LOGIN_ENG?".
    std::string body;
    // When false, the favicon loses its special treatment and /favicon.ico ends as a Command with
    // the text "favicon.ico".
    bool show_icon;
    RequestRoute route;
    std::string command_text;
  };
  // A command text is the request target with its slashes removed, and a log-in body loses its
  // slashes too, so "b/c" becomes "bc". Method and version must match exactly: "get", PUT or
  // HTTP/1.0 leads to StartPage, while the favicon's name matches in either case. With icons
  // shown, an .ico path other than the bare favicon gives MissingFile instead of a command.
  const std::vector<Case> cases = {
      {"welcome", "GET / HTTP/1.1\r\n\r\n", "", true, RequestRoute::Welcome, ""},
      {"command", "GET /CMD_LANGUAGE?TIMEREF=1&MENU=English+Report HTTP/1.1\r\n\r\n", "", true,
       RequestRoute::Command, "CMD_LANGUAGE?TIMEREF=1&MENU=English+Report"},
      {"slashes removed in the query too", "GET /a/CMD_PAGE?X=a/b HTTP/1.1\r\n\r\n", "", true, RequestRoute::Command,
       "aCMD_PAGE?X=ab"},
      {"lower-case method", "get / HTTP/1.1\r\n\r\n", "", true, RequestRoute::StartPage, ""},
      {"HTTP/1.0", "GET / HTTP/1.0\r\n\r\n", "", true, RequestRoute::StartPage, ""},
      {"other method", "PUT /CMD_LOGIN HTTP/1.1\r\n\r\n", "", true, RequestRoute::StartPage, ""},
      {"POST to another path", "POST /CMD_MAINMENU HTTP/1.1\r\n\r\n", "LOGINUSER=k", true, RequestRoute::StartPage,
       ""},
      {"log-in POST", "POST /CMD_LOGIN HTTP/1.1\r\nContent-Length: 31\r\n\r\n", "TIMEREF=1&LOGIN=a&PASSWORD=b/c",
       true, RequestRoute::Command, "CMD_LOGIN?TIMEREF=1&LOGIN=a&PASSWORD=bc"},
      {"English log-in POST", "POST /CMD_LOGIN_ENG HTTP/1.1\r\n\r\n", "", true, RequestRoute::Command,
       "CMD_LOGIN_ENG?"},
      {"one blank only", "GET /\r\n\r\n", "", true, RequestRoute::StartPage, ""},
      {"no CR LF", "GET / HTTP/1.1", "", true, RequestRoute::StartPage, ""},
      {"favicon", "GET /favicon.ico HTTP/1.1\r\n\r\n", "", true, RequestRoute::Icon, ""},
      {"favicon upper case", "GET /FAVICON.ICO HTTP/1.1\r\n\r\n", "", true, RequestRoute::Icon, ""},
      {"other icon", "GET /x.ico HTTP/1.1\r\n\r\n", "", true, RequestRoute::MissingFile, ""},
      {"icon through a folder", "GET /../Setting/favicon.ico HTTP/1.1\r\n\r\n", "", true, RequestRoute::MissingFile,
       ""},
      {"icon in Setting", "GET /Setting/favicon.ico HTTP/1.1\r\n\r\n", "", true, RequestRoute::MissingFile, ""},
      {"icon not shown", "GET /favicon.ico HTTP/1.1\r\n\r\n", "", false, RequestRoute::Command, "favicon.ico"},
      // A HEAD goes where its GET goes.
      {"HEAD welcome", "HEAD / HTTP/1.1\r\n\r\n", "", true, RequestRoute::Welcome, ""},
      {"HEAD command", "HEAD /CMD_LANGUAGE?TIMEREF=1&MENU=English+Report HTTP/1.1\r\n\r\n", "", true,
       RequestRoute::Command, "CMD_LANGUAGE?TIMEREF=1&MENU=English+Report"},
      {"HEAD favicon", "HEAD /favicon.ico HTTP/1.1\r\n\r\n", "", true, RequestRoute::Icon, ""},
      {"HEAD other icon", "HEAD /x.ico HTTP/1.1\r\n\r\n", "", true, RequestRoute::MissingFile, ""},
      {"HEAD icon not shown", "HEAD /favicon.ico HTTP/1.1\r\n\r\n", "", false, RequestRoute::Command,
       "favicon.ico"},
      {"HEAD HTTP/1.0", "HEAD / HTTP/1.0\r\n\r\n", "", true, RequestRoute::StartPage, ""},
      {"lower-case HEAD", "head / HTTP/1.1\r\n\r\n", "", true, RequestRoute::StartPage, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RoutedRequest r = Route_Request(c.head, c.body, c.show_icon);
    EXPECT_EQ(r.route, c.route);
    // Compared for the other routes as well, where the command text has to stay empty.
    EXPECT_EQ(r.command_text, c.command_text);
  }
}

TEST(RequestGrammar, ReadsTheRequestLine) {
  // The line is cut at its first two blanks only, so a blank inside the target moves the rest, "b
  // HTTP/1.1", into the version, which then matches no known version.
  const RequestLine line = Read_Request_Line("GET /a b HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_TRUE(line.well_formed);
  EXPECT_EQ(line.method, "GET");
  EXPECT_EQ(line.path, "/a");
  EXPECT_EQ(line.version, "b HTTP/1.1");
  // With a single blank there is no version part, and the line counts as malformed.
  EXPECT_FALSE(Read_Request_Line("GET /a\r\n").well_formed);
}

TEST(RequestGrammar, SplitsItems) {
  struct Case {
    std::string text;
    Items items;
  };
  // Without a "?" there are no items at all, not even the command. Only the first "?" separates,
  // so a later one stays in its field, and empty fields between or after "&" keep their place in
  // the list. The explicit lengths 6 and 4 are needed because a string built from a plain literal
  // would end at the zero byte.
  const std::vector<Case> cases = {
      {"CMD_LANGUAGE", {}},
      {"CMD_LANGUAGE?", {"CMD_LANGUAGE", ""}},
      {" CMD_MAINMENU?LOGINUSER=k&TIMEREF=1&MENU=Main+Menu ", {"CMD_MAINMENU", "LOGINUSER=k", "TIMEREF=1", "MENU=Main+Menu"}},
      {"C?a=1&&b=2&", {"C", "a=1", "", "b=2", ""}},
      {"C?x=1?y", {"C", "x=1?y"}},
      {std::string("C?a=\0b", 6), {"C", std::string("a=\0b", 4)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split_Request_Items(c.text), c.items) << c.text;
}

TEST(RequestGrammar, KeepsAtMostAThousandItems) {
  std::string text = "CMD_SUMMARY";
  for (int i = 1; i <= 1500; ++i) text += (i == 1 ? "?" : "&") + std::string("F") + std::to_string(i) + "=v";
  const Items items = Split_Request_Items(text);
  // An assertion that stops the test, since back() on an empty list would be undefined.
  ASSERT_EQ(items.size(), kMaxRequestItems);
  // The command takes the first of the thousand places, which leaves 999 for fields: F999 is the
  // last one kept.
  EXPECT_EQ(items.back(), "F999=v");
  EXPECT_EQ(Get_Request_Value(items, "f999"), "v");
  // A field dropped by the limit reads like an absent one, as an empty value.
  EXPECT_EQ(Get_Request_Value(items, "F1000"), "");
}

TEST(RequestGrammar, ReadsItemNamesAndValues) {
  // The first "=" divides name from value, so "A=b=c" has the value "b=c". A text without "=" has
  // neither name nor value.
  EXPECT_EQ(Get_Item_Name("=abc"), "");
  EXPECT_EQ(Get_Item_Value("=abc"), "abc");
  EXPECT_EQ(Get_Item_Value("MENU="), "");
  EXPECT_EQ(Get_Item_Value("A=b=c"), "b=c");
  EXPECT_EQ(Get_Item_Name("plain"), "");
  EXPECT_EQ(Get_Item_Value("plain"), "");

  const Items items = Split_Request_Items("CMD_MAINMENU?LOGINUSER=k&TIMEREF=1&&MENU=Main ");
  EXPECT_EQ(Get_Request_Value(items, "loginuser"), "k");
  // A field after an empty item is not found.
  EXPECT_EQ(Get_Request_Value(items, "MENU"), "");
  // Without an empty item in the way the field is found, whatever the case of its name. The blank
  // at the end is gone because splitting trims the whole text.
  EXPECT_EQ(Get_Request_Value(Split_Request_Items("C?A=1&menu=Main "), "MENU"), "Main");
  // The command item holds no "=", so it has no name to be found by.
  EXPECT_EQ(Get_Request_Value(items, "CMD_MAINMENU"), "");
}

TEST(RequestGrammar, DecodesUrlText) {
  struct Case {
    std::string in, out;
  };
  // Decoding is a single pass: "%2B" gives a plus that is not turned into a blank afterwards. A
  // code cut off by the end of the text takes the digits it has, so "%4" is byte 4 and a lone "%"
  // is byte 0, while a code with a wrong digit stays as written. Bytes that form no valid UTF-8
  // become U+FFFD: one for a cut sequence, but one per byte for the overlong and surrogate forms.
  const std::vector<Case> cases = {
      {"", ""},
      {"English+Report", "English Report"},
      {"%2B+", "+ "},
      {"%41%42", "AB"},
      {"%4a%4A", "JJ"},
      {"a%", std::string("a\0", 2)},
      {"%4", "\x04"},
      {"%zz", "%zz"},
      {"%4z", "%4z"},
      {"100%", std::string("100\0", 4)},
      {"%e0%b8%81", "\xE0\xB8\x81"},          // Thai letter KO KAI
      {"%E0%B8%81%E0%B8%82", "\xE0\xB8\x81\xE0\xB8\x82"},
      {"%e0", "\xEF\xBF\xBD"},                 // a cut sequence
      {"%e0%b8x", "\xEF\xBF\xBDx"},
      {"%ff%41", "\xEF\xBF\xBD" "A"},
      {"%c0%80", "\xEF\xBF\xBD\xEF\xBF\xBD"},   // overlong NUL
      {"%ed%a0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"%00", std::string("\0", 1)},
      {"\xE0\xB8\x81", "\xE0\xB8\x81"},        // raw UTF-8 passes
  };
  for (const Case& c : cases) EXPECT_EQ(Decode_Url_Text(c.in), c.out) << c.in;
}

TEST(RequestGrammar, MasksLogInValues) {
  // A masked value runs up to the next "&", blank or end of text, which is why the HTTP version
  // after a query survives.
  EXPECT_EQ(Mask_Request_Text("POST /CMD_LOGIN HTTP/1.1\r\n\r\nTIMEREF=1&LOGIN=adm&PASSWORD=s%20x"),
            "POST /CMD_LOGIN HTTP/1.1\r\n\r\nTIMEREF=1&LOGIN=****&PASSWORD=****");
  EXPECT_EQ(Mask_Request_Text("GET /CMD_LOGIN?login=a&Password=b HTTP/1.1\r\n"),
            "GET /CMD_LOGIN?login=****&Password=**** HTTP/1.1\r\n");
  // Names must match as a whole, in any case, so LOGINUSER and XLOGIN keep their values. An empty
  // password is masked as well, which hides that it was empty.
  EXPECT_EQ(Mask_Request_Text("GET /C?LOGINUSER=k&XLOGIN=v&PASSWORD= HTTP/1.1"),
            "GET /C?LOGINUSER=k&XLOGIN=v&PASSWORD=**** HTTP/1.1");
  EXPECT_EQ(Mask_Request_Item("PASSWORD=secret"), "PASSWORD=****");
  EXPECT_EQ(Mask_Request_Item("Login="), "Login=****");
  EXPECT_EQ(Mask_Request_Item("LOGINUSER=k"), "LOGINUSER=k");
  EXPECT_EQ(Mask_Request_Item("CMD_LOGIN"), "CMD_LOGIN");
}

}  // namespace
}  // namespace ovira::http
