// The welcome, language, log-in and main-menu pages byte for byte, and the
// escape every runtime text goes through.
#include "webserver/web_pages.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/clock.h"
#include "platform/ini_file.h"
#include "shared/web_server_settings.h"
#include "support/settings_fixture.h"
#include "webserver/html_page.h"
#include "webserver/web_sessions.h"

namespace ovira {
namespace {

// Lines joined as the pages write them: each ends in CR LF.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string out;
  // One operand must be a std::string, since two C strings cannot be added with "+".
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

const std::string kFoot = Lines({"<BR><BR><BR>", "</BODY>", "</HTML>"});

// Built from literals and its arguments alone, so the two heads below can be made during static
// initialization without depending on another constant. The blank after "</HEAD>" is part of the
// expected bytes.
std::string Blue_Head(const char* heading_line, bool refresh = false) {
  std::string out = Lines({"<HTML>"});
  // The refresh line has to come between <HTML> and <HEAD>. Only the welcome page asks for it,
  // which is why that test calls this function instead of using kEnglishHead, although the heading
  // is the same.
  if (refresh) out += Lines({"<META http-equiv=\"refresh\" content=\"5\">"});
  return out + Lines({"<HEAD><TITLE> Ovira System </TITLE></HEAD> ", "<BODY BGCOLOR=#8DB6CD>", "<BR>", "<BR><BR>",
                      heading_line});
}

const std::string kThaiHead = Blue_Head("<Center><Font Face=\"Tahoma\"><H3> โปรแกรมคำนวณการใช้โทรศัพท์ </H3><BR>");
const std::string kEnglishHead = Blue_Head("<Center><Font Face=\"Tahoma\"><H3> Ovira Accounting System </H3><BR>");

// The head, the form's action and the prompts differ by language; the rest is shared, so a change
// there alters both expected pages. The TIMEREF value is the fixture's fixed time, so the result
// fits only while the clock has not been advanced. The user field is of type PASSWORD as well,
// just like the password itself.
std::string Log_In_Page(bool english) {
  return (english ? kEnglishHead : kThaiHead) +
         (english ? Lines({"        <FORM NAME=\"INPUT\" ACTION=\"CMD_LOGIN_ENG\" METHOD=\"POST\">"})
                  : Lines({"        <FORM NAME=\"INPUT\" ACTION=\"CMD_LOGIN\" METHOD=\"POST\">"})) +
         Lines({"        <TABLE BORDER=\"0\">", "        <TR><TD Align=right></TD></TR>",
                "        <TR><TD Align=right>",
                "        <INPUT TYPE=\"HIDDEN\" NAME=\"TIMEREF\" VALUE=\"20240203-090507\">", "        </TD></TR>",
                "        <TR><TD Align=right></TD></TR>", "        </TABLE>"}) +
         (english ? Lines({"        <DIV Align=right>Please insert User and Password</DIV><BR><BR>",
                           "        <TABLE BORDER=\"0\">", "        <TR><TD Align=right>User : </TD>",
                           "        <TD><INPUT TYPE=\"PASSWORD\" NAME=\"LOGIN\" SIZE=30></TD></TR>",
                           "        <TR><TD Align=right>Password : </TD>"})
                  : Lines({"        <DIV Align=right>กรุณาใส่ User และ Password</DIV><BR><BR>",
                           "        <TABLE BORDER=\"0\">", "        <TR><TD Align=right>ชื่อผู้ใช้ : </TD>",
                           "        <TD><INPUT TYPE=\"PASSWORD\" NAME=\"LOGIN\" SIZE=30></TD></TR>",
                           "        <TR><TD Align=right>รหัสผ่าน : </TD>"})) +
         Lines({"        <TD><INPUT TYPE=\"PASSWORD\" NAME=\"PASSWORD\" SIZE=30></TD></TR>", "        </TABLE>",
                "        <BR><BR>", "        <INPUT TYPE=\"SUBMIT\" VALUE=\"  Login  \">",
                "        <INPUT TYPE=\"RESET\" VALUE=\"  Clear  \"><BR>", "        </FORM> "}) +
         kFoot;
}

class WebPagesTest : public test::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Set_Program_Clock(&clock);
  }
  // The program's clock pointer must not outlive the clock member, which is destroyed with the
  // fixture.
  void TearDown() override { Set_Program_Clock(nullptr); }

  FixedClock clock{LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2024} / 2 / 3}, 9, 5, 7)};
  WebServerSettings settings;
  WebSessions sessions;
  // Declared after settings and sessions because members are made in that order and this one is
  // built from both. The tests change the two afterwards and expect the pages to follow, so it
  // must work on these very objects, not on copies.
  WebPages pages{settings, sessions};
};

TEST_F(WebPagesTest, WelcomePage) {
  const std::string expected =
      Blue_Head("<Center><Font Face=\"Tahoma\"><H3> Ovira Accounting System </H3><BR>", true) +
      Lines({"        <FORM NAME=\"INPUT\" ACTION=\"CMD_PAGE\" METHOD=\"GET\">",
             "        <INPUT TYPE=\"HIDDEN\" NAME=\"TIMEREF\" VALUE=\"20240203-090507\">", "        <BR><BR>",
             "Welcome to - Ovira System Web Service 2.5.1.1       ", "        <BR><BR>",
             "<H6> @ In Service : 03/02/2024 09:05:07</H6>", "        <BR><BR><BR>",
             "        <INPUT TYPE=\"SUBMIT\" VALUE=\"      ENTER      \">", "        </FORM> "}) +
      kFoot;
  EXPECT_EQ(pages.Page_Welcome(), expected);
  // The browser asks again every 5 seconds and sees the new time.
  clock.Advance_Seconds(5);
  // The time is read anew at each call: 09:05:07 plus 5 seconds gives 09:05:12. A page kept from
  // the first call would fail here.
  EXPECT_NE(pages.Page_Welcome().find("<H6> @ In Service : 03/02/2024 09:05:12</H6>"), std::string::npos);
}

TEST_F(WebPagesTest, LanguagePageReadsTheCompanyNamesButDoesNotShowThem) {
  // Written before the page is asked for, because making the language page is what reads the
  // names.
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), "Systems", "OviraWSThai", " ไทย <b> & \"co\" "));
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), "Systems", "OviraWSEnglish", "A&B <Ltd> 'x'"));
  const std::string expected =
      Blue_Head("<Center><Font Face=\"Tahoma\"><H2> Welcome to Ovira Accounting System </H2><BR>") +
      Lines({"        <FORM NAME=\"INPUT\" ACTION=\"CMD_LANGUAGE\" METHOD=\"GET\">",
             "        <INPUT TYPE=\"HIDDEN\" NAME=\"TIMEREF\" VALUE=\"20240203-090507\">", "        <BR>",
             "Select language for Report <BR><BR><BR>", "        <SELECT NAME=\"MENU\">",
             "            <OPTION> ------- Language ------- <BR>", "            <OPTION> ทำรายการ ภาษาไทย <BR>",
             "            <OPTION> English Report <BR>", "        </SELECT>", "        <BR><BR><BR>",
             "        <INPUT TYPE=\"SUBMIT\" VALUE=\"       OK       \">",
             "        <INPUT TYPE=\"RESET\" VALUE=\"      Reset      \"><BR>", "        </FORM> "}) +
      kFoot;
  EXPECT_EQ(pages.Page_Language(), expected);
  // The blanks around the name are gone but the markup characters are still raw. The names are
  // kept unescaped, so whatever writes them into a page has to escape them; escaping here as well
  // would do it twice.
  EXPECT_EQ(pages.str_Web_Title_Thai(), "ไทย <b> & \"co\"");
  EXPECT_EQ(pages.str_Web_Title_English(), "A&B <Ltd> 'x'");
}

TEST_F(WebPagesTest, LogInPagesInBothLanguages) {
  // All four options start filled so that a page that empties them can be told from one that
  // leaves them alone.
  pages.Display_Options() = {"1", "1", "1", "1"};
  // The English page has to come first. After the Thai page the options are empty, and the check
  // that the English page keeps them would prove nothing.
  EXPECT_EQ(pages.Page_Login_English(), Log_In_Page(true));
  EXPECT_EQ(pages.Display_Options().str_Web_Show_Name, "1");  // the English page leaves them
  EXPECT_EQ(pages.Page_Login_Thai(), Log_In_Page(false));
  EXPECT_EQ(pages.Display_Options().str_Web_Missed_Only, "");  // the Thai page empties them
  EXPECT_EQ(pages.Display_Options().str_Web_Show_Group_Dep, "");
}

TEST_F(WebPagesTest, TheStartPageFollowsTheLanguageMode) {
  // Only "1" and "2" go straight to a log-in page, Thai and English. Everything else tried here,
  // the empty text and the unknown "3" included, falls back to the language choice.
  struct Case {
    const char* mode;
    std::string page;
  } cases[] = {{"1", Log_In_Page(false)},
               {"2", Log_In_Page(true)},
               {"0", pages.Page_Language()},
               {"", pages.Page_Language()},
               {"3", pages.Page_Language()}};
  for (const Case& c : cases) {
    // The mode is changed on the live settings, so the pages must look at it on every call and not
    // only when they are made.
    settings.str_Web_Language_Mode = c.mode;
    EXPECT_EQ(pages.Show_Start_Page(), c.page) << c.mode;
  }
}

TEST_F(WebPagesTest, MainMenuInBothLanguagesWithTheMonitorEntryOnlyWhileItsFileExists) {
  // The key holds markup characters because it is written back into a hidden field. Unescaped, its
  // quote would end the VALUE attribute early.
  ASSERT_TRUE(sessions.Register_Login("KEY\"<&>", "Eng", "Account1", "a", "", true));
  ASSERT_TRUE(sessions.Register_Login("THAI", "Tha", "Account2", "a", "", true));
  // Builds the expected menu for either language. The options are in English on both, so only the
  // head, the key line and the prompt are passed in.
  auto menu = [](const std::string& head, const char* key_line, const char* prompt, bool monitor) {
    std::string out =
        head + Lines({"        <FORM NAME=\"INPUT\" ACTION=\"CMD_MAINMENU\" METHOD=\"GET\">", key_line,
                      "        <INPUT TYPE=\"HIDDEN\" NAME=\"TIMEREF\" VALUE=\"20240203-090507\">", "        <BR>",
                      prompt, "        <SELECT NAME=\"MENU\">", "            <OPTION> Summary Report <BR>",
                      "            <OPTION> Billing Report <BR>", "            <OPTION> Analyze Report <BR>",
                      "            <OPTION> Traffic Report <BR>",
                      "            <OPTION> -----------------------------------<BR>"});
    // The monitor entry brings its own separator line. Without the entry the separator must go
    // too, or two would stand in a row before "Log Out".
    if (monitor)
      out += Lines({"            <OPTION> Communication Monitoring <BR>",
                    "            <OPTION> -----------------------------------<BR>"});
    return out +
           Lines({"            <OPTION> Log Out<BR>", "        </SELECT>", "        <BR><BR><BR>",
                  "        <INPUT TYPE=\"SUBMIT\" VALUE=\"        OK        \">",
                  "        <INPUT TYPE=\"RESET\" VALUE=\"      Reset      \"><BR>", "        </FORM> "}) +
           kFoot;
  };
  const char* english_key = "        <INPUT TYPE=\"HIDDEN\" NAME=\"LOGINUSER\" VALUE=\"KEY&quot;&lt;&amp;&gt;\">";
  const char* thai_key = "        <INPUT TYPE=\"HIDDEN\" NAME=\"LOGINUSER\" VALUE=\"THAI\">";
  EXPECT_EQ(pages.Page_Main_Menu("KEY\"<&>"),
            menu(kEnglishHead, english_key, "Please select menu for do report <BR><BR><BR>", false));
  // An empty file is enough, as the menu asks only whether the file exists. The menu above was
  // compared before this line and so has no monitor entry.
  app.Write("WebMonitor.txt", "");
  EXPECT_EQ(pages.Page_Main_Menu("THAI"), menu(kThaiHead, thai_key, "กรุณาเลือกเมนูที่ต้องการทำรายการ <BR><BR><BR>", true));
  // A key without a session gives empty text instead of a page, so a caller has to provide another
  // answer for it.
  EXPECT_EQ(pages.Page_Main_Menu("NOBODY"), "");
}

// The name is escaped on its way into the heading. The second check uses rfind from position 0,
// which can match only at the very start, so it tests a prefix: the refresh tag must be followed
// directly by <HEAD> on the same line.
TEST(WebPageFrame, ReportHeadEscapesTheCompanyName) {
  EXPECT_EQ(
      Report_Page_Head("A&B <Ltd> \"x\" 'y'").str(),
      Lines({"<HTML>", "<HEAD><TITLE> Ovira System </TITLE></HEAD> ", "<BODY BGCOLOR=#FFFFFF>", "<BR>",
             "<Center><Font Face=\"Tahoma\"><H3> A&amp;B &lt;Ltd&gt; &quot;x&quot; &#39;y&#39; </H3></Center><BR>"}));
  // The monitor page's refresh line has no line end of its own.
  EXPECT_EQ(
      Report_Page_Head("ไทย", "60").str().rfind("<HTML>\r\n<META HTTP-EQUIV=\"REFRESH\" content=\"60\"><HEAD>", 0), 0u);
}

TEST(WebPageFrame, TheEscapeCoversTheFiveMarkupCharactersOnly) {
  // Text that already looks escaped is escaped again: "a&amp;b" becomes "a&amp;amp;b". A value
  // must therefore go through the escape exactly once. Thai letters and digits pass unchanged.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"", ""},
               {"plain ไทย 123", "plain ไทย 123"},
               {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
               {"a&amp;b", "a&amp;amp;b"},
               {"\"q\"", "&quot;q&quot;"}};
  for (const Case& c : cases) EXPECT_EQ(Html_Escape(c.in), c.out) << c.in;
  HtmlPage p;
  // Raw and Line write their text as it is, and only Text escapes. Line also ends the line with CR
  // LF, so runtime values belong in Text alone.
  p.Raw("<B>").Text("<i>").Line("</B>");
  EXPECT_EQ(p.str(), "<B>&lt;i&gt;</B>\r\n");
}

}  // namespace
}  // namespace ovira
