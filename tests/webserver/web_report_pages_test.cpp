// The department page and the report form byte for byte, in both languages
// and for every report family, the repair of remembered dates and times, and
// the refresh request both pages leave for the main program.
#include "webserver/web_report_pages.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/app_path.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "shared/web_server_settings.h"
#include "web_directory_fixture.h"
#include "webserver/web_pages.h"

namespace ovira {
namespace {

using Text = std::vector<std::string>;

// Every line gets its CRLF, the last one too, so blocks built here can be joined with + and still
// match the page byte for byte. An empty list gives an empty string.
std::string Pages_Lines(const Text& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The blue head of a form page with its level-3 heading and the service line.
std::string Head(const std::string& heading) {
  // The service line is the fixture's fixed clock, 3 February 2024 09:05:07, written day first.
  // The heading goes in unescaped, so callers pass it as it must stand in the page.
  return Pages_Lines({"<HTML>", "<HEAD><TITLE> Ovira System </TITLE></HEAD> ", "<BODY BGCOLOR=#8DB6CD>", "<BR>",
                      "<BR><BR>", "<Center><Font Face=\"Tahoma\"><H3> " + heading + " </H3><BR>",
                      "<H6> @ In Service : 03/02/2024 09:05:07</H6>"});
}

// Holds for both pages; it follows directly after the closing FORM line.
const std::string kPagesFoot = Pages_Lines({"<BR><BR><BR>", "</BODY>", "</HTML>"});

// The two hidden fields that carry the session key and the page time through the form's GET
// request. TIMEREF is the same fixed instant as in Head, but year first: 20240203-090507.
std::string Hidden(const std::string& key) {
  return Pages_Lines({"        <INPUT TYPE=\"HIDDEN\" NAME=\"LOGINUSER\" VALUE=\"" + key + "\">",
                      "        <INPUT TYPE=\"HIDDEN\" NAME=\"TIMEREF\" VALUE=\"20240203-090507\">"});
}

// Builds one table cell without a line end, so that it can stand as a single entry in a
// Pages_Lines list, which adds the CRLF. Value and label are not escaped here.
std::string Cell(const std::string& type, const std::string& name, const std::string& value, const std::string& label,
                 bool checked = false) {
  return "        <TD><INPUT TYPE=\"" + type + "\" NAME=\"" + name + "\" VALUE=\"" + value + "\"" +
         (checked ? " CHECKED" : "") + ">" + label + "</TD>";
}

// A captioned table of radio buttons in one row; `first` is the one chosen.
std::string Radio_Table(const std::string& caption, const std::string& name,
                        std::initializer_list<std::pair<const char*, const char*>> buttons, const char* first) {
  // Collects caption, cells and closing tags as separate lines and turns them into page text in
  // one go at the end.
  Text t = {"        <TABLE BORDER=\"0\">", "        <CAPTION>" + caption + "</CAPTION>", "        <TR>"};
  // The value is made a std::string so that the text is compared and not the two pointers. If
  // `first` matched none of the values, no button would be CHECKED.
  for (const auto& [value, label] : buttons) t.push_back(Cell("RADIO", name, value, label, std::string(value) == first));
  t.insert(t.end(), {"        </TR>", "        </TABLE>"});
  return Pages_Lines(t);
}

// Shared setting for the page tests: a directory and sessions from the base fixture, a stopped
// clock, and both page objects working on the same sessions. Tests change the sessions, the VAT
// text or the display options and then ask for a page again.
class WebReportPagesTest : public test::WebDirectoryTest {
 protected:
  // The order matters: the base fixture must have set up its directory before Dialcode.ini is
  // written, and the file must be there before the main menu is asked for, since that call loads
  // the codes the report form later offers.
  void SetUp() override {
    WebDirectoryTest::SetUp();
    // The program clock is only pointed at the member, so TearDown has to take it away again
    // before the fixture object is destroyed.
    Set_Program_Clock(&clock);
    // The second code holds <, >, & and quotes, so every report form also shows that dial codes
    // are escaped.
    app.Write("Setting/Dialcode.ini", "[Code]\r\n1=02\r\n2=<x>&\"y\"\r\n");
    // The main menu reads the dial codes.
    ASSERT_FALSE(pages.Page_Main_Menu(test::kWholeKey).empty());
  }
  void TearDown() override { Set_Program_Clock(nullptr); }
  // Returns the live session and not a copy, so a test can go on to set remembered dates through
  // the reference. The key must belong to a session that exists, because the pointer is followed
  // without a check.
  WebSession& Session(const char* key, const char* language, const char* family) {
    WebSession& s = *sessions.Session(key);
    s.language = language;
    s.family = family;
    return s;
  }

  // Month, day and all time parts are single digits, so a missing leading zero anywhere in the
  // page would show up as a difference.
  FixedClock clock{LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2024} / 2 / 3}, 9, 5, 7)};
  // Members are built in the order written here: pages needs settings, and report_pages needs
  // pages and vat, so report_pages has to stay last.
  WebServerSettings settings;
  WebPages pages{settings, sessions};
  // Changing this text after construction must affect the next form; the VAT test relies on that
  // by assigning a new value before each request.
  std::string vat = "7.00";
  WebReportPages report_pages{pages, sessions, vat};
};

TEST_F(WebReportPagesTest, TheDepartmentPageListsTheSessionsOwnDepartments) {
  // The family is in lower case on purpose: it must still give the Summary Report heading.
  Session(test::kWholeKey, "Eng", "sum");
  // SIZE=9 is the ALL DEPARTMENT row plus the eight departments below it. The apostrophe and
  // ampersand of one department must come out escaped both in VALUE and in the visible text.
  const std::string english =
      Head("Summary Report") +
      Pages_Lines({"        <FORM NAME=\"INPUT\" ACTION=\"CMD_SUMMARY\" METHOD=\"GET\">"}) + Hidden(test::kWholeKey) +
      Pages_Lines({"Please select Department for do Report <BR><BR><BR>", "        <SELECT NAME=\"MENU\" SIZE=9 >",
                   // Every department sends its Thai path, which the report
                   // matches; an English page shows the English names.
                   "            <OPTION> ALL DEPARTMENT <BR>", "            <OPTION VALUE=\"[ PABX ]\"> [ PABX ] <BR>",
                   "            <OPTION VALUE=\"[ บัญชี ]\"> [ Bookkeeping ] <BR>",
                   "            <OPTION VALUE=\"[ Accounts ]\"> [ Accounting ] <BR>",
                   "            <OPTION VALUE=\"[ O&#39;Neil &amp; Co ]\"> [ O&#39;Neil &amp; Co ] <BR>",
                   "            <OPTION VALUE=\"[ Sales ]\"> [ Sales Dept ] <BR>",
                   "            <OPTION VALUE=\"[ Sales ]\\[ East ]\"> [ Sales Dept ]\\[ Eastern ] <BR>",
                   "            <OPTION VALUE=\"[ Stock ]\"> [ Warehouse ] <BR>",
                   "            <OPTION VALUE=\"[ Zone ]\"> [ Zone ] <BR>", "        </SELECT>", "        <BR><BR><BR>",
                   "        <INPUT TYPE=\"SUBMIT\" NAME=\"Button\" VALUE=\"    OK    \">",
                   "        <INPUT TYPE=\"SUBMIT\" NAME=\"Button\" VALUE=\"   Back   \">", "        </FORM> "}) +
      kPagesFoot;
  EXPECT_EQ(report_pages.Page_Department(test::kWholeKey), english);

  // Billing has no "ALL DEPARTMENT", yet the box keeps its extra row.
  Session(test::kSalesKey, "Tha", "BIL");
  // This session sees only its own department and the one beneath it. That makes two options,
  // while SIZE=3 still counts the row that ALL DEPARTMENT would have taken.
  const std::string thai =
      Head("รายงานรายละเอียดการใช้โทรศัพท์") +
      Pages_Lines({"        <FORM NAME=\"INPUT\" ACTION=\"CMD_SUMMARY\" METHOD=\"GET\">"}) + Hidden(test::kSalesKey) +
      Pages_Lines({"กรุณาเลือกแผนกที่ต้องการทำรายการ <BR><BR><BR>", "        <SELECT NAME=\"MENU\" SIZE=3 >",
                   "            <OPTION VALUE=\"[ Sales ]\"> [ Sales ] <BR>",
                   "            <OPTION VALUE=\"[ Sales ]\\[ East ]\"> [ Sales ]\\[ East ] <BR>",
                   "        </SELECT>",
                   "        <BR><BR><BR>", "        <INPUT TYPE=\"SUBMIT\" NAME=\"Button\" VALUE=\"    OK    \">",
                   "        <INPUT TYPE=\"SUBMIT\" NAME=\"Button\" VALUE=\"   Back   \">", "        </FORM> "}) +
      kPagesFoot;
  EXPECT_EQ(report_pages.Page_Department(test::kSalesKey), thai);
  // A key without a session gives an empty page, not a page with an empty box.
  EXPECT_EQ(report_pages.Page_Department("nobody"), "");
}

// Asks for both pages in both languages for five families, twenty pages in all. The mixed case of
// the family codes shows again that case does not matter, and COM has the same headings as TRA.
TEST_F(WebReportPagesTest, EachFamilyHasItsHeading) {
  struct Case {
    const char* family;
    const char* thai;
    const char* english;
  } cases[] = {{"SUM", "รายงานสรุปยอดรวมการใช้โทรศัพท์", "Summary Report"},
               {"bil", "รายงานรายละเอียดการใช้โทรศัพท์", "Billing Report"},
               {"ANA", "รายงานวิเคราะห์การใช้โทรศัพท์", "Analyze Report"},
               {"TRA", "รายงานสถิติการใช้โทรศัพท์", "Traffic Report"},
               {"COM", "รายงานสถิติการใช้โทรศัพท์", "Traffic Report"}};
  for (const Case& c : cases) {
    for (const bool english : {false, true}) {
      Session(test::kWholeKey, english ? "Eng" : "Tha", c.family);
      // The H3 tags are part of the searched text, so the words only count when they are the page
      // heading.
      const std::string heading = std::string("<H3> ") + (english ? c.english : c.thai) + " </H3>";
      EXPECT_NE(report_pages.Page_Department(test::kWholeKey).find(heading), std::string::npos) << c.family;
      EXPECT_NE(report_pages.Page_Report_Form(test::kWholeKey, "x", {}).find(heading), std::string::npos) << c.family;
    }
  }
}

// The report form as its field tables lay it out, for one family and
// language, with the list below and no remembered dates.
std::string Expected_Form(bool english, const std::string& family, const std::string& key) {
  // Picks the wording by language and returns a std::string, so that the result can be joined to
  // literals with +.
  auto t = [english](const char* thai, const char* eng) { return std::string(english ? eng : thai); };
  const char* headings[][3] = {{"SUM", "รายงานสรุปยอดรวมการใช้โทรศัพท์", "Summary Report"},
                               {"BIL", "รายงานรายละเอียดการใช้โทรศัพท์", "Billing Report"},
                               {"ANA", "รายงานวิเคราะห์การใช้โทรศัพท์", "Analyze Report"},
                               {"TRA", "รายงานสถิติการใช้โทรศัพท์", "Traffic Report"}};
  std::string heading;
  // Only the four families listed have a heading here; any other would leave it empty, so the form
  // for COM is checked in a test of its own.
  for (const auto& h : headings)
    if (family == h[0]) heading = english ? h[2] : h[1];
  std::string page = Head(heading) +
                     Pages_Lines({"        <FORM NAME=\"INPUT\" ACTION=\"CMD_SUMMARY_SUB\" METHOD=\"GET\">"}) +
                     Hidden(key);
  // The defaults when nothing is remembered: from the first of the clock's month at 00:00:00 to
  // the clock's day at 23:59:59, so 01/02/2024 to 03/02/2024.
  const Text dates = {"01/02/2024", "00:00:00", "03/02/2024", "23:59:59"};
  // The part common to all four families. SIZE=4 goes with only three options, because the blank
  // list entry is counted but not shown. The listed department loses its leading [ PABX ] step,
  // both in the sent value and in the visible name. Of the eight call types, SUM3 to SUM6 start
  // ticked; the first table row holds the odd numbers and the second the even ones.
  page += Pages_Lines({
      t("หมายเลขภายในของแผนก : ", "List of Extension in Department : ") + "[ Sales ] &amp; &lt;x&gt;<BR><BR><BR>",
      "        <SELECT NAME=\"MENU\" SIZE=4 >",
      // An English page names a user by the English name.
      t("            <OPTION> &lt; 1001 &gt; : สมชาย &quot;ใจดี&quot; 100% <BR>",
        "            <OPTION> &lt; 1001 &gt; : Somchai &quot;Jaidee&quot; 100% <BR>"),
      "            <OPTION> &lt; 9009 &gt; : ผู้ใช้เก่า <BR>",
      // A department sends its Thai path; an English page names it by its
      // English path.
      t("            <OPTION VALUE=\"[ Sales ]\\[ East ]\"> [ Sales ]\\[ East ] <BR>",
        "            <OPTION VALUE=\"[ Sales ]\\[ East ]\"> [ Sales Dept ]\\[ Eastern ] <BR>"),
      "        </SELECT>",
      "        <BR><BR><BR>",
      t("รหัสการโทร : ", "Dial-Code : "),
      "        <SELECT NAME=\"CODE\">",
      "            <OPTION> ALL <BR>",
      "            <OPTION> 02 <BR>",
      "            <OPTION> &lt;x&gt;&amp;&quot;y&quot; <BR>",
      "        </SELECT>",
      "        <BR><BR><BR>",
      t("เลือกทำรายงานจาก PABX : ", " Report From PABX : "),
      "        <SELECT NAME=\"PABXCODE\">",
      "            <OPTION> ALL <BR>",
      "            <OPTION> PABX-1 <BR>",
      "            <OPTION> PABX-2 <BR>",
      "            <OPTION> PABX-3 <BR>",
      "            <OPTION> PABX-4 <BR>",
      "        </SELECT>",
      "        <BR><BR><BR>",
      "        <TABLE BORDER=\"0\">",
      "        <CAPTION>" + t("วันและเวลาของรายงาน", "Date and Time") + "</CAPTION>",
      "        <TR>",
      "        <TD Align=right>" + t("เริ่ม วันที่ :", "Start :") + "</TD>",
      "        <TD><INPUT TYPE=\"TEXT\" NAME=\"DATE1\" SIZE=12 VALUE=\"" + dates[0] + "\"></TD>",
      "        <TD Align=right>" + t("เวลา :", "Time :") + "</TD>",
      "        <TD><INPUT TYPE=\"TEXT\" NAME=\"TIME1\" SIZE=12 VALUE=\"" + dates[1] + "\"></TD>",
      "        </TR>",
      "        <TR>",
      "        <TD Align=right>" + t("ถึง วันที่ :", "To :") + "</TD>",
      "        <TD><INPUT TYPE=\"TEXT\" NAME=\"DATE2\" SIZE=12 VALUE=\"" + dates[2] + "\"></TD>",
      "        <TD Align=right>" + t("เวลา :", "Time :") + "</TD>",
      "        <TD><INPUT TYPE=\"TEXT\" NAME=\"TIME2\" SIZE=12 VALUE=\"" + dates[3] + "\"></TD>",
      "        </TR>",
      "        </TABLE>",
      "        <BR><BR>",
      "        <TABLE BORDER=\"0\">",
      "        <CAPTION>" + t("เลือกประเภทการโทร", "Calling Type") + "</CAPTION>",
      "        <TR>",
      Cell("CHECKBOX", "SUM1", "OK", t("โทรภายใน", "Internal")),
      Cell("CHECKBOX", "SUM3", "OK", t("โทรในจังหวัด", "Local"), true),
      Cell("CHECKBOX", "SUM5", "OK", t("โทรต่างจังหวัด", "Long Dx."), true),
      Cell("CHECKBOX", "SUM7", "OK", t("Tie Line", "Tieline")),
      "        </TR>",
      "        <TR>",
      Cell("CHECKBOX", "SUM2", "OK", t("โทรเข้า", "Incoming")),
      Cell("CHECKBOX", "SUM4", "OK", t("โทรมือถือ", "Mobile"), true),
      Cell("CHECKBOX", "SUM6", "OK", t("โทรต่างประเทศ", "Over Sea"), true),
      Cell("CHECKBOX", "SUM8", "OK", t("TelNet", "Telnet")),
      "        </TR>",
      "        </TABLE>",
      "        <BR><BR>",
  });
  // From here each family adds its own fields between the call types and the buttons.
  if (family == "SUM") {
    page += Radio_Table(t("เลือกประเภทของรายงาน", "Report Type"), "REPORT",
                        {{"REP1", english ? "Cost" : "รวมเงิน"},
                         {"REP2", english ? "Count Calls" : "จำนวนครั้ง"},
                         {"REP3", english ? "Time" : "แสดงเวลา"},
                         {"REP4", english ? "Mis Call" : "โทรไม่ติด"}},
                        "REP1");
    // The 7 in the VAT label comes from the fixture's stored text 7.00. None of the three options
    // starts ticked.
    page += Pages_Lines({"        <BR><BR>", "        <TABLE BORDER=\"0\">",
                         "        <CAPTION>" + t("เลือก Option", "Select Option") + "</CAPTION>", "        <TR>",
                         Cell("CHECKBOX", "OPT1", "OK", "VAT. 7 %"),
                         Cell("CHECKBOX", "OPT2", "OK", t("เฉพาะมีรายการ", "Data in Record Only")),
                         Cell("CHECKBOX", "OPT3", "OK", t("เรียงมากน้อย", ">> Sort Calls")), "        </TR>",
                         "        </TABLE>"});
  } else if (family == "BIL") {
    // The four boxes are expected without CHECKED, which holds as long as no display options have
    // been set on the fixture's pages object. Neither SORT button is chosen beforehand, unlike the
    // radio tables of the other families.
    page += Pages_Lines({
        "        <INPUT TYPE=\"CHECKBOX\" NAME=\"MISONLY\" VALUE=\"OK\">" + t("โทรไม่ติด เท่านั้น", "Only - Mis Calls") +
            "<BR>",
        "        <INPUT TYPE=\"CHECKBOX\" NAME=\"SHOWMIS\" VALUE=\"OK\">" + t("แสดงโทรไม่ติด", "Show - Mis Calls") +
            "<BR>",
        "        <INPUT TYPE=\"CHECKBOX\" NAME=\"SHOWUSERNAME\" VALUE=\"OK\">" + t("แสดงคนโทร", "Show - Name") + "<BR>",
        "        <INPUT TYPE=\"CHECKBOX\" NAME=\"SHOWGROUPDEP\" VALUE=\"OK\">" +
            t("แสดงหน่วยงาน", "Show - Department") + "<BR>",
        "        <BR><BR><BR><BR>",
        "        <TABLE BORDER=\"0\">",
        "        <CAPTION>" + t("กำหนดข้อมูลเพื่อการค้นหาโดยตรง", "Select and Insert data for Search") + "</CAPTION>",
        "        <TR>",
        Cell("RADIO", "SORT", "EXTENSION", t("หมายเลขภายใน", "Extension Number")),
        Cell("RADIO", "SORT", "DIALNUMBER", t("หมายเลขปลายทาง", "Call - Dial Number") + " :"),
        "        <TD><INPUT TYPE=\"TEXT\" NAME=\"SORTNUMBER\" SIZE=20></TD>",
        "        </TR>",
        "        </TABLE>",
    });
  } else if (family == "ANA") {
    // Sorting by number of calls is the choice made beforehand.
    page += Radio_Table(t("เรียงลำดับตามข้อมูล", "Report sort type"), "SORT",
                        {{"COUNT", english ? "Calls" : "จำนวนครั้ง"},
                         {"CALL", english ? "Connect" : "โทรติด"},
                         {"MIS", english ? "Mis call" : "โทรไม่ติด"},
                         {"COST", english ? "Cost" : "รวมเงิน"},
                         {"TIME", english ? "Time" : "รวมเวลา"}},
                        "COUNT");
  } else {
    // This branch is TRA. Its REPORT field has the same name as the one in the summary form but
    // different values, and the third button, COST, is the one chosen, so the choice is not simply
    // the first in the row.
    page += Radio_Table(t("ประเภทของรายงาน", "Report Type"), "REPORT",
                        {{"CALL", english ? "Calls" : "โทรติด"},
                         {"MIS", english ? "Mis call" : "โทรไม่ติด"},
                         {"COST", english ? "Cost" : "รวมเงิน"},
                         {"TIME", english ? "Time" : "รวมเวลา"}},
                        "COST");
    page += Pages_Lines({"        <BR><BR>"});
    // The middle button, DATE, is the one chosen.
    page += Radio_Table(t("แสดงรายงาน", "Report Show"), "SHOW",
                        {{"HOUR", english ? "24 Hours" : "แสดงในรอบ 24 ชั่วโมง"},
                         {"DATE", english ? "Daily" : "แสดงในรอบวัน"},
                         {"WEEK", english ? "Weekly" : "แสดงในรอบสัปดาห์"}},
                        "DATE");
  }
  // These buttons are named BUTTON in capitals, while the department page names its own Button.
  // The spaces inside the values belong to the text that is sent.
  page += Pages_Lines({"        <BR><BR><BR>", "        <INPUT TYPE=\"SUBMIT\" NAME=\"BUTTON\" VALUE=\"  Report  \">",
                       "        <INPUT TYPE=\"SUBMIT\" NAME=\"BUTTON\" VALUE=\"   Back   \">", "        </FORM> "});
  return page + kPagesFoot;
}

TEST_F(WebReportPagesTest, TheReportFormOfEveryFamilyInBothLanguages) {
  // An empty entry counts in the box's size but shows no option.
  // 9009 is not in the directory, so no English name is known for it.
  const Text list = {"< 1001 > : สมชาย \"ใจดี\" 100%", "< 9009 > : ผู้ใช้เก่า", " ", "[ PABX ]\\[ Sales ]\\[ East ]"};
  for (const char* family : {"SUM", "BIL", "ANA", "TRA"}) {
    for (const bool english : {false, true}) {
      SCOPED_TRACE(std::string(family) + (english ? " English" : " Thai"));
      WebSession& s = Session(test::kWholeKey, english ? "Eng" : "Tha", family);
      // The same session serves all eight rounds, and a Thai form stores its repaired dates in it.
      // Without this reset the English round would show kept values instead of choosing the
      // defaults itself.
      s.str_Web_Last_Date1 = s.str_Web_Last_Time1 = s.str_Web_Last_Date2 = s.str_Web_Last_Time2 = "";
      EXPECT_EQ(report_pages.Page_Report_Form(test::kWholeKey, "[ Sales ] & <x>", list),
                Expected_Form(english, family, test::kWholeKey));
    }
  }
}

// COM gets a heading and the common fields, but no family block between them and the buttons.
TEST_F(WebReportPagesTest, AFamilyOutsideTheFourGetsTheCommonFieldsAndTheButtonsOnly) {
  Session(test::kWholeKey, "Eng", "COM");
  const std::string page = report_pages.Page_Report_Form(test::kWholeKey, "ALL DEPARTMENT", {});
  // An empty list still gives a SELECT element, with SIZE=0 and nothing inside.
  EXPECT_NE(page.find("        <SELECT NAME=\"MENU\" SIZE=0 >\r\n        </SELECT>\r\n"), std::string::npos);
  // The button follows the call type table after a single line of two breaks. In the four known
  // families the line before the button has three breaks, so this text would not be found there.
  const std::string tail = Pages_Lines({"        </TABLE>", "        <BR><BR>",
                                        "        <INPUT TYPE=\"SUBMIT\" NAME=\"BUTTON\" VALUE=\"  Report  \">"});
  EXPECT_NE(page.find(tail), std::string::npos);
  EXPECT_EQ(page.find("NAME=\"REPORT\""), std::string::npos);
  // The closing quote belongs to the search, so only a field named exactly SORT would match, not
  // SORTNUMBER.
  EXPECT_EQ(page.find("NAME=\"SORT\""), std::string::npos);
}

// The stored text is read as a number and shown without needless zeros: 7.50 becomes 7.5. Spaces
// around it and a percent sign after it do no harm, and text that is empty or not a number counts
// as 0.
TEST_F(WebReportPagesTest, TheVatRateShowsAsAPlainNumber) {
  Session(test::kWholeKey, "Tha", "SUM");
  struct Case {
    const char* stored;
    const char* shown;
  } cases[] = {{"7.00", "7"}, {"7.50", "7.5"}, {"", "0"}, {"abc", "0"}, {" 10 ", "10"}, {"0.25%", "0.25"}};
  for (const Case& c : cases) {
    vat = c.stored;
    // The text is fixed on both sides of the number, so a form showing 7.5 could not pass for one
    // showing 7.
    const std::string box = "VALUE=\"OK\">VAT. " + std::string(c.shown) + " %</TD>";
    EXPECT_NE(report_pages.Page_Report_Form(test::kWholeKey, "x", {}).find(box), std::string::npos) << c.stored;
  }
}

TEST_F(WebReportPagesTest, BillingBoxesOpenAsTheLastBillingRequestOfAnySessionLeftThem) {
  Session(test::kSalesKey, "Eng", "BIL");
  // The first two options tick their box for any text except an empty one or 0. The last two stay
  // clear when empty and are ticked by OK or by x.
  struct Case {
    WebDisplayOptions options;
    bool ticked[4];
  } cases[] = {{{"", "", "", ""}, {false, false, false, false}},
               {{"0", "0", "", ""}, {false, false, false, false}},
               {{"1", "0", "OK", ""}, {true, false, true, false}},
               {{"0", "1", "", "OK"}, {false, true, false, true}},
               {{"x", "x", "x", "x"}, {true, true, true, true}}};
  const char* names[] = {"MISONLY", "SHOWMIS", "SHOWUSERNAME", "SHOWGROUPDEP"};
  for (const Case& c : cases) {
    // The options belong to the pages object and not to a session, so setting them here stands for
    // a billing request made by anybody.
    pages.Display_Options() = c.options;
    const std::string page = report_pages.Page_Report_Form(test::kSalesKey, "x", {});
    for (int i = 0; i < 4; ++i) {
      const std::string box = "NAME=\"" + std::string(names[i]) + "\" VALUE=\"OK\" CHECKED>";
      // Compares found with expected, so a box that is ticked when it should be clear fails just
      // like the opposite.
      EXPECT_EQ(page.find(box) != std::string::npos, c.ticked[i]) << names[i] << " " << c.options.str_Web_Missed_Only;
    }
  }
  // The Thai log-in page empties them for every session.
  pages.Display_Options() = {"1", "1", "OK", "OK"};
  // Called for its side effect alone; the returned page is not needed.
  pages.Page_Login_Thai();
  // The word Only starts the label of the MISONLY box, so this search looks at that first box and
  // not at the other three.
  EXPECT_EQ(report_pages.Page_Report_Form(test::kSalesKey, "x", {}).find(" CHECKED>Only"), std::string::npos);
}

// Runs each input through both functions, so it also shows what each leaves alone: slashes mean
// nothing to the time, and dots, colons and dashes nothing to the date.
TEST(WebFormDates, RememberedDatesAndTimesAreTidied) {
  // Dates lose their spaces, turn backslashes into slashes and get two-digit days and months.
  // Times turn runs of dots, semicolons and dashes into one colon and pad hours and minutes, but
  // not seconds: 9:5:0 becomes 09:05:0. The strange 20206:01:05 fits a zero put before the fourth
  // character when the fifth is a colon, the same step that makes 09:05:0 of 09:5:0. Thai digits
  // are padded as single characters although each takes several bytes.
  struct Case {
    const char* in;
    const char* date;  // as a date
    const char* time;  // as a time
  } cases[] = {
      {"1/2/2026", "01/02/2026", "1/2/2026"},
      {"01/02/2026", "01/02/2026", "01/02/2026"},
      {" 1 / 2 / 2026 ", "01/02/2026", "1/2/2026"},
      {"1\\2\\2026", "01/02/2026", "1\\2\\2026"},
      {"12/3/2026", "12/03/2026", "12/3/2026"},
      {"2026-01-05", "2026-01-05", "20206:01:05"},
      {"9.30.00", "9.30.00", "09:30:00"},
      {"23.59.59", "23.59.59", "23:59:59"},
      {"9:5:0", "9:5:0", "09:05:0"},
      {"9;;30--00", "9;;30--00", "09:30:00"},
      {"10-5;7", "10-5;7", "10:05:7"},
      {"", "", ""},
      {"๑/๒/๒๕๖๙", "0๑/0๒/๒๕๖๙", "๑/๒/๒๕๖๙"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tidy_Web_Date(c.in), c.date) << c.in;
    EXPECT_EQ(Tidy_Web_Time(c.in), c.time) << c.in;
  }
  // The shape is only a matter of length in characters and of where the separators stand: ten with
  // slashes for a date, eight with colons for a time. Digits are not required, so aa:bb:cc passes
  // as a time.
  struct Shape {
    const char* text;
    bool date, time;
  } shapes[] = {{"01/02/2026", true, false}, {"09:30:00", false, true},  {"1/02/2026", false, false},
                {"01/02/26", false, false},  {"09:30:0", false, false},  {"0๑/0๒/๒๕๖๙", true, false},
                {"01-02-2026", false, false}, {"aa:bb:cc", false, true}, {"", false, false}};
  for (const Shape& s : shapes) {
    EXPECT_EQ(Web_Date_Shape(s.text), s.date) << s.text;
    EXPECT_EQ(Web_Time_Shape(s.text), s.time) << s.text;
  }
}

// With 7 March 2026 as the current day, the defaults run from 01/03/2026 00:00:00 to 07/03/2026
// 23:59:59. The current time is passed in directly, so no program clock or fixture is needed.
TEST(WebFormDates, TheThaiFormRepairsTheMemoryAndTheEnglishFormShowsItAsItIs) {
  const LocalDateTime now = LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2026} / 3 / 7}, 10, 0, 0);
  // The Thai form settles each field separately. In the first case 1/2/2026 and 23.59.59 can be
  // tidied and are kept, while 2026-01-05 has no date shape and 9:5:0 only reaches 09:05:0, one
  // character short, so both fall back to defaults. The English form decides by the start date
  // alone: if that is empty, all four defaults are shown, even over usable kept values.
  struct Case {
    bool english;
    WebFormDates kept;
    WebFormDates shown;
    WebFormDates kept_after;
  } cases[] = {
      {false,
       {"2026-01-05", "9:5:0", "1/2/2026", "23.59.59"},
       {"01/03/2026", "00:00:00", "01/02/2026", "23:59:59"},
       {"01/03/2026", "00:00:00", "01/02/2026", "23:59:59"}},
      {false, {"", "", "", ""}, {"01/03/2026", "00:00:00", "07/03/2026", "23:59:59"},
       {"01/03/2026", "00:00:00", "07/03/2026", "23:59:59"}},
      {false, {"<b>", "\"", "&", "'"}, {"01/03/2026", "00:00:00", "07/03/2026", "23:59:59"},
       {"01/03/2026", "00:00:00", "07/03/2026", "23:59:59"}},
      // English: the defaults while no start date is kept, and the memory stays.
      {true, {"", "10:00:00", "02/02/2026", "11:00:00"}, {"01/03/2026", "00:00:00", "07/03/2026", "23:59:59"},
       {"", "10:00:00", "02/02/2026", "11:00:00"}},
      {true, {"2026-01-05", "9.30", "<b>", ""}, {"2026-01-05", "9.30", "<b>", ""}, {"2026-01-05", "9.30", "<b>", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.english ? "English " : "Thai ") + c.kept.date1 + " " + c.kept.time1);
    // A session on its own is enough, because the function reads and writes only what it is given
    // here.
    WebSession s;
    s.str_Web_Last_Date1 = c.kept.date1;
    s.str_Web_Last_Time1 = c.kept.time1;
    s.str_Web_Last_Date2 = c.kept.date2;
    s.str_Web_Last_Time2 = c.kept.time2;
    // The call returns the values to show and may also change the session, which is why the four
    // remembered fields are compared again afterwards.
    const WebFormDates shown = Report_Form_Dates(s, c.english, now);
    // The extra parentheses keep the commas inside the braces from being taken as further macro
    // arguments.
    EXPECT_EQ((Text{shown.date1, shown.time1, shown.date2, shown.time2}),
              (Text{c.shown.date1, c.shown.time1, c.shown.date2, c.shown.time2}));
    EXPECT_EQ((Text{s.str_Web_Last_Date1, s.str_Web_Last_Time1, s.str_Web_Last_Date2, s.str_Web_Last_Time2}),
              (Text{c.kept_after.date1, c.kept_after.time1, c.kept_after.date2, c.kept_after.time2}));
  }
}

// The English form shows remembered values unrepaired, so escaping is all that stands between them
// and the page markup.
TEST_F(WebReportPagesTest, RememberedValuesAreEscapedOnTheEnglishForm) {
  WebSession& s = Session(test::kSalesKey, "Eng", "TRA");
  // Begins with a quote and a closing bracket, which would end the VALUE attribute and the tag if
  // written out as they are.
  s.str_Web_Last_Date1 = "\"><script>x</script>";
  s.str_Web_Last_Time1 = "'";
  const std::string page = report_pages.Page_Report_Form(test::kSalesKey, "<i>", {});
  EXPECT_NE(page.find("NAME=\"DATE1\" SIZE=12 VALUE=\"&quot;&gt;&lt;script&gt;x&lt;/script&gt;\">"),
            std::string::npos);
  EXPECT_NE(page.find("NAME=\"TIME1\" SIZE=12 VALUE=\"&#39;\">"), std::string::npos);
  // The department title passed by the caller is escaped in the same way as the remembered values.
  EXPECT_NE(page.find("List of Extension in Department : &lt;i&gt;<BR>"), std::string::npos);
  EXPECT_EQ(page.find("<script>"), std::string::npos);
}

// The request is written before or regardless of the session lookup, so even a call that finds no
// session leaves it.
TEST_F(WebReportPagesTest, BothPagesLeaveTheRefreshRequestEvenWithoutASession) {
  const auto request = app / "WebRefresh.req";
  for (int round = 0; round < 2; ++round) {
    // Removed before each round, so that the second page has to write the file itself and cannot
    // pass on what the first one left.
    std::filesystem::remove(request);
    if (round == 0) {
      report_pages.Page_Department("nobody");
    } else {
      report_pages.Page_Report_Form("nobody", "x", {});
    }
    EXPECT_EQ(Ini_Get(request, "Refresh", "Action", "<none>"), "ON");
  }
  // A request the main program has not yet taken is written again.
  app.Write("WebRefresh.req", "[Refresh]\nAction=OFF\n");
  report_pages.Page_Department(test::kWholeKey);
  // Compares the whole file: the old OFF is replaced, not joined by a second entry, and the lines
  // end in a plain line feed.
  EXPECT_EQ(app.Read("WebRefresh.req"), "[Refresh]\nAction=ON\n");
}

TEST_F(WebReportPagesTest, TheFormOffersAtMost9999DialCodes) {
  std::string file = "[Code]\n";
  // Writes one entry more than the limit, C1 to C10000, so the last two codes lie on either side
  // of it.
  for (int n = 1; n <= 10000; ++n) file += std::to_string(n) + "=C" + std::to_string(n) + "\n";
  app.Write("Setting/Dialcode.ini", file);
  // Asking for the main menu again loads the new file; otherwise the form would still offer the
  // two codes read in SetUp.
  ASSERT_FALSE(pages.Page_Main_Menu(test::kWholeKey).empty());
  Session(test::kWholeKey, "Eng", "SUM");
  const std::string page = report_pages.Page_Report_Form(test::kWholeKey, "x", {});
  EXPECT_NE(page.find("<OPTION> C9999 <BR>"), std::string::npos);
  // The last code is left out while the form itself is still produced, so codes beyond the limit
  // are dropped without an error.
  EXPECT_EQ(page.find("<OPTION> C10000 <BR>"), std::string::npos);
}

}  // namespace
}  // namespace ovira
