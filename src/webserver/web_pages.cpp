/*
 * Builds the HTML of the welcome, language, log-in and main-menu pages, each one a shared head, a
 * form and a shared foot. The frame pieces are made by the constructor and added to each page as
 * they stand; the form's ACTION names the command that answers it, and Finish_Form_Page closes the
 * page. Showing the main menu also rereads the company names, dial codes and extension names, one
 * set for all sessions, which other code then reads through the accessors.
 */
#include "webserver/web_pages.h"

#include <filesystem>

#include "platform/app_path.h"
#include "shared/property_settings.h"
#include "shared/settings_table.h"
#include "shared/text.h"
#include "webserver/http/response_writer.h"

namespace ovira {

// std::tm counts years from 1900, months from 0 and weekdays from 0 for Sunday, so March 2024
// becomes tm_year 124 and tm_mon 2, and a weekday of 1 becomes 0. tm_yday and tm_isdst are not
// worked out and stay 0.
std::tm Web_Tm(const LocalDateTime& t) {
  std::tm out{};
  out.tm_year = t.year - 1900;
  out.tm_mon = t.month - 1;
  out.tm_mday = t.day;
  out.tm_hour = t.hour;
  out.tm_min = t.minute;
  out.tm_sec = t.second;
  out.tm_wday = t.weekday - 1;
  return out;
}

std::tm Web_Now() { return Web_Tm(Program_Clock().Now()); }

// Any level but 2 gives an H3 heading. Center and Font are left open after the heading, so the
// form that follows is centred in the same font.
HtmlPage Form_Page_Head(int level, Markup heading, bool refresh) {
  HtmlPage p;
  p.Line("<HTML>");
  if (refresh) p.Line("<META http-equiv=\"refresh\" content=\"5\">");
  p.Line("<HEAD><TITLE> Ovira System </TITLE></HEAD> ");
  p.Line("<BODY BGCOLOR=#8DB6CD>");
  p.Line("<BR>");
  p.Line("<BR><BR>");
  p.Raw("<Center><Font Face=\"Tahoma\">");
  if (level == 2) {
    p.Raw("<H2> ").Raw(heading).Line(" </H2><BR>");
  } else {
    p.Raw("<H3> ").Raw(heading).Line(" </H3><BR>");
  }
  return p;
}

// Center is closed after the heading here, unlike in Form_Page_Head, so the report below is not
// centred by it. The title and the period are values from outside the code and go in through Text,
// not Raw.
HtmlPage Report_Page_Head(const std::string& title, const std::string& refresh_seconds) {
  HtmlPage p;
  p.Line("<HTML>");
  if (!refresh_seconds.empty()) p.Raw("<META HTTP-EQUIV=\"REFRESH\" content=\"").Text(refresh_seconds).Raw("\">");
  p.Line("<HEAD><TITLE> Ovira System </TITLE></HEAD> ");
  p.Line("<BODY BGCOLOR=#FFFFFF>");
  p.Line("<BR>");
  p.Raw("<Center><Font Face=\"Tahoma\"><H3> ").Text(title).Line(" </H3></Center><BR>");
  return p;
}

HtmlPage Service_Line(const LocalDateTime& now) {
  HtmlPage p;
  p.Raw("<H6> @ In Service : ").Text(now.General()).Raw("</H6>");
  return p;
}

// In a GET form this field becomes part of the address, so submissions of pages built in different
// seconds have different addresses.
HtmlPage Time_Ref_Field(const LocalDateTime& now) {
  HtmlPage p;
  p.Raw("        <INPUT TYPE=\"HIDDEN\" NAME=\"TIMEREF\" VALUE=\"").Text(http::Now_Stamp_Web(Web_Tm(now))).Line("\">");
  return p;
}

// Both arguments are kept as references and must outlive this object. Preparing the frame here
// means no page can be asked for before its head and foot exist.
WebPages::WebPages(const WebServerSettings& settings, WebSessions& sessions)
    : settings_(settings), sessions_(sessions) {
  Prepare_Frame();
}

// May be called again: the heads are replaced whole, and foot_ is emptied first because Line
// appends and would otherwise double it.
void WebPages::Prepare_Frame() {
  head_welcome_ = Form_Page_Head(2, "Welcome to Ovira Accounting System");
  head_thai_ = Form_Page_Head(3, "โปรแกรมคำนวณการใช้โทรศัพท์");
  head_english_ = Form_Page_Head(3, "Ovira Accounting System");
  head_refresh_ = Form_Page_Head(3, "Ovira Accounting System", true);
  foot_ = HtmlPage();
  foot_.Line("<BR><BR><BR>").Line("</BODY>").Line("</HTML>");
}

// Both names are read whatever the session's language, since one pair serves every session.
void WebPages::Read_Titles() {
  title_thai_ = Trim_Blanks(Stored_Setting(Company_Name_Row(true)));
  title_english_ = Trim_Blanks(Stored_Setting(Company_Name_Row(false)));
}

// The form must be closed before the foot, which ends BODY and HTML. The text is taken out of the
// caller's page, so this is the last step of each builder here.
std::string WebPages::Finish_Form_Page(HtmlPage& page) const {
  page.Line("        </FORM> ");
  page.Add(foot_);
  return page.Take();
}

// The clock is read once, so the hidden stamp and the service line show the same second. The
// refreshing head makes the browser reload the page, which moves the time shown.
std::string WebPages::Page_Welcome() const {
  const LocalDateTime now = Program_Clock().Now();
  HtmlPage p;
  p.Add(head_refresh_);
  p.Line("        <FORM NAME=\"INPUT\" ACTION=\"CMD_PAGE\" METHOD=\"GET\">");
  p.Add(Time_Ref_Field(now));
  p.Line("        <BR><BR>");
  p.Line("Welcome to - Ovira System Web Service 2.5.1.1       ");
  p.Line("        <BR><BR>");
  p.Add(Service_Line(now)).End_Line();
  p.Line("        <BR><BR><BR>");
  p.Line("        <INPUT TYPE=\"SUBMIT\" VALUE=\"      ENTER      \">");
  return Finish_Form_Page(p);
}

std::string WebPages::Page_Language() {
  Read_Titles();
  HtmlPage p;
  p.Add(head_welcome_);
  p.Line("        <FORM NAME=\"INPUT\" ACTION=\"CMD_LANGUAGE\" METHOD=\"GET\">");
  p.Add(Time_Ref_Field(Program_Clock().Now()));
  p.Line("        <BR>");
  p.Line("Select language for Report <BR><BR><BR>");
  // The options carry no VALUE, so the browser submits the label itself: changing a label changes
  // what CMD_LANGUAGE receives. The dashed first entry is the default and can be submitted too.
  p.Line("        <SELECT NAME=\"MENU\">");
  p.Line("            <OPTION> ------- Language ------- <BR>");
  p.Line("            <OPTION> ทำรายการ ภาษาไทย <BR>");
  p.Line("            <OPTION> English Report <BR>");
  p.Line("        </SELECT>");
  p.Line("        <BR><BR><BR>");
  p.Line("        <INPUT TYPE=\"SUBMIT\" VALUE=\"       OK       \">");
  p.Line("        <INPUT TYPE=\"RESET\" VALUE=\"      Reset      \"><BR>");
  return Finish_Form_Page(p);
}

std::string WebPages::Page_Login(bool english) const {
  HtmlPage p;
  p.Add(english ? head_english_ : head_thai_);
  // The log-in forms use POST, which keeps the user and password out of the address; the other
  // forms here use GET. The two languages differ in command, head and labels, but share the field
  // names.
  p.Line(english ? Markup("        <FORM NAME=\"INPUT\" ACTION=\"CMD_LOGIN_ENG\" METHOD=\"POST\">")
                 : Markup("        <FORM NAME=\"INPUT\" ACTION=\"CMD_LOGIN\" METHOD=\"POST\">"));
  p.Line("        <TABLE BORDER=\"0\">");
  p.Line("        <TR><TD Align=right></TD></TR>");
  p.Line("        <TR><TD Align=right>");
  p.Add(Time_Ref_Field(Program_Clock().Now()));
  p.Line("        </TD></TR>");
  p.Line("        <TR><TD Align=right></TD></TR>");
  p.Line("        </TABLE>");
  p.Line(english ? Markup("        <DIV Align=right>Please insert User and Password</DIV><BR><BR>")
                 : Markup("        <DIV Align=right>กรุณาใส่ User และ Password</DIV><BR><BR>"));
  p.Line("        <TABLE BORDER=\"0\">");
  p.Line(english ? Markup("        <TR><TD Align=right>User : </TD>")
                 : Markup("        <TR><TD Align=right>ชื่อผู้ใช้ : </TD>"));
  p.Line("        <TD><INPUT TYPE=\"PASSWORD\" NAME=\"LOGIN\" SIZE=30></TD></TR>");
  p.Line(english ? Markup("        <TR><TD Align=right>Password : </TD>")
                 : Markup("        <TR><TD Align=right>รหัสผ่าน : </TD>"));
  p.Line("        <TD><INPUT TYPE=\"PASSWORD\" NAME=\"PASSWORD\" SIZE=30></TD></TR>");
  p.Line("        </TABLE>");
  p.Line("        <BR><BR>");
  p.Line("        <INPUT TYPE=\"SUBMIT\" VALUE=\"  Login  \">");
  p.Line("        <INPUT TYPE=\"RESET\" VALUE=\"  Clear  \"><BR>");
  return Finish_Form_Page(p);
}

// Also empties the display options, which belong to the whole server and not to this browser; they
// stay empty until set again through Display_Options.
std::string WebPages::Page_Login_Thai() {
  display_ = WebDisplayOptions{};
  return Page_Login(false);
}

std::string WebPages::Page_Login_English() const { return Page_Login(true); }

std::string WebPages::Show_Start_Page() {
  if (settings_.str_Web_Language_Mode == "1") return Page_Login_Thai();
  if (settings_.str_Web_Language_Mode == "2") return Page_Login_English();
  return Page_Language();
}

std::string WebPages::Page_Main_Menu(const std::string& key) {
  const WebSession* s = sessions_.Session(key);
  // An unknown key returns before anything is reloaded; callers take the empty text as a sign to
  // send the start page.
  if (!s) return {};
  const bool english = s->language == "Eng";
  Read_Titles();
  Load_Dial_Code_File(dial_codes_);
  extension_names_.Load_Extension_List_Web();
  HtmlPage p;
  p.Add(english ? head_english_ : head_thai_);
  p.Line("        <FORM NAME=\"INPUT\" ACTION=\"CMD_MAINMENU\" METHOD=\"GET\">");
  p.Raw("        <INPUT TYPE=\"HIDDEN\" NAME=\"LOGINUSER\" VALUE=\"").Text(key).Line("\">");
  p.Add(Time_Ref_Field(Program_Clock().Now()));
  p.Line("        <BR>");
  p.Line(english ? Markup("Please select menu for do report <BR><BR><BR>")
                 : Markup("กรุณาเลือกเมนูที่ต้องการทำรายการ <BR><BR><BR>"));
  p.Line("        <SELECT NAME=\"MENU\">");
  p.Line("            <OPTION> Summary Report <BR>");
  p.Line("            <OPTION> Billing Report <BR>");
  p.Line("            <OPTION> Analyze Report <BR>");
  p.Line("            <OPTION> Traffic Report <BR>");
  p.Line("            <OPTION> -----------------------------------<BR>");
  // With the error code, a failed check does not throw: it counts as no file, and the monitoring
  // entry is left out.
  std::error_code ec;
  if (std::filesystem::exists(App_File("WebMonitor.txt"), ec)) {
    p.Line("            <OPTION> Communication Monitoring <BR>");
    p.Line("            <OPTION> -----------------------------------<BR>");
  }
  p.Line("            <OPTION> Log Out<BR>");
  p.Line("        </SELECT>");
  p.Line("        <BR><BR><BR>");
  p.Line("        <INPUT TYPE=\"SUBMIT\" VALUE=\"        OK        \">");
  p.Line("        <INPUT TYPE=\"RESET\" VALUE=\"      Reset      \"><BR>");
  return Finish_Form_Page(p);
}

}  // namespace ovira
