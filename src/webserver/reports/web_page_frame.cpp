/*
 * Writes the top and the bottom that the web report pages share, with the wording picked by report
 * kind and language. Web_Report_Page_Head opens the form and the table, the report's rows follow,
 * and Close_Web_Report_Page closes both again, so the two belong together and need the same kind.
 * WebPageParts can hold a long page in pieces between them. Fixed markup goes in through Raw and
 * Line, while values from a request, the settings or a file go through Text. The closing plans the
 * months again, so it needs the criteria the calls were read with.
 */
#include "webserver/reports/web_page_frame.h"

#include <cstdio>
#include <string>

#include "webserver/reports/web_month_files.h"

namespace ovira {

namespace {

// One report kind's fixed wording. These texts go out unescaped, so no value from a request may be
// put in them. A title, date or heading opening leaves its cell and row open, and one of the two
// endings has to follow it.
struct KindTexts {
  Markup action;
  Markup title_thai, title_english;  // the title line's opening
  Markup date_thai, date_english;    // the date line's opening
  Markup ending;                     // E: the end of the frame's lines
  Markup all_sites_ending;           // " PABX" and E
  Markup heading_open;               // the description and period lines' opening
};

// The Analysis and Billing lines are one cell across the 13 columns of
// their blocks, the Traffic's one across 8; the Summary's are a text cell
// and an empty one.
const KindTexts& Texts_Of(WebReportKind kind) {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. The last text is empty because a Summary page writes no description or period line.
  static const KindTexts summary{"CMD_SUMMARY_SUB_REPORT",
                                 "        <TR><TD Align=Left><H5> รายงานสรุปยอดรวมการใช้โทรศัพท์  -  ",
                                 "        <TR><TD Align=Left><H5> Summary Report  -  ",
                                 "        <TR><TD Align=Left><H5> รายงาน ",
                                 "        <TR><TD Align=Left><H5> Report ",
                                 "</H5></TD><TD></TD></TR>",
                                 " PABX</H5></TD><TD></TD></TR>",
                                 ""};
  static const KindTexts analysis{"CMD_ANALYZE_SUB_REPORT",
                                  "        <TR><TD Colspan=\"13\" Align=Left><H5> รายงานวิเคราะห์การใช้โทรศัพท์  -  ",
                                  "        <TR><TD Colspan=\"13\" Align=Left><H5> Analyze Report  -  ",
                                  "        <TR><TD Colspan=\"13\" Align=Left><H5> รายงาน ",
                                  "        <TR><TD Colspan=\"13\" Align=Left><H5> Report ",
                                  "</H5></TD></TR>",
                                  " PABX</H5></TD></TR>",
                                  "        <TR><TD Colspan=\"13\" Align=Left><H5>"};
  static const KindTexts billing{"CMD_BILLING_SUB_REPORT",
                                 "        <TR><TD Colspan=\"13\" Align=Left><H5> รายงานรายละเอียดการใช้โทรศัพท์  -  ",
                                 "        <TR><TD Colspan=\"13\" Align=Left><H5> Billing Report  -  ",
                                 "        <TR><TD Colspan=\"13\" Align=Left><H5> รายงาน ",
                                 "        <TR><TD Colspan=\"13\" Align=Left><H5> Report ",
                                 "</H5></TD></TR>",
                                 " PABX</H5></TD></TR>",
                                 "        <TR><TD Colspan=\"13\" Align=Left><H5>"};
  static const KindTexts traffic{"CMD_TRAFFIC_SUB_REPORT",
                                 "        <TR><TD Colspan=\"8\" Align=Left><H5> รายงานสถิติการใช้โทรศัพท์  -  ",
                                 "        <TR><TD Colspan=\"8\" Align=Left><H5> Traffic Report  -  ",
                                 "        <TR><TD Colspan=\"8\" Align=Left><H5> รายงาน ",
                                 "        <TR><TD Colspan=\"8\" Align=Left><H5> Report ",
                                 "</H5></TD></TR>",
                                 " PABX</H5></TD></TR>",
                                 "        <TR><TD Colspan=\"8\" Align=Left><H5>"};
  switch (kind) {
    case WebReportKind::Summary:
      return summary;
    case WebReportKind::Analysis:
      return analysis;
    case WebReportKind::Traffic:
      return traffic;
    case WebReportKind::Billing:
      // Billing leaves the switch for the return below it, which also gives a value outside the
      // enum a usable table instead of letting the function end without a result.
      break;
  }
  return billing;
}

// Day first, with each part zero padded: 5 March 2024 at 8:07:09 gives "05/03/2024 08:07:09". That
// is 19 characters, and snprintf stops at the buffer's size if a value is ever wider.
std::string Stamp(const LocalDateTime& now) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", now.day, now.month, now.year, now.hour,
                now.minute, now.second);
  return buf;
}

struct ClassHead {
  Markup english, thai;
};
// The order is the call class, counted from 1: class 4 is read at index 3, the Mobile head.
// Inserting a row shifts the head of every class after it. Each head is a text cell and an empty
// one, so it takes two columns.
constexpr ClassHead kClassHeads[] = {
    {"<TD><H5>Internal</H5></TD><TD></TD>", "<TD><H5>โทรภายใน</H5></TD><TD></TD>"},
    {"<TD><H5>Incoming</H5></TD><TD></TD>", "<TD><H5>โทรเข้า</H5></TD><TD></TD>"},
    {"<TD><H5>Local</H5></TD><TD></TD>", "<TD><H5>ในจังหวัด</H5></TD><TD></TD>"},
    {"<TD><H5>Mobile</H5></TD><TD></TD>", "<TD><H5>โทรมือถือ</H5></TD><TD></TD>"},
    {"<TD><H5>Long Dx.</H5></TD><TD></TD>", "<TD><H5>ต่างจังหวัด</H5></TD><TD></TD>"},
    {"<TD><H5>Over Sea</H5></TD><TD></TD>", "<TD><H5>ต่างประเทศ</H5></TD><TD></TD>"},
    {"<TD><H5>Tieline</H5></TD><TD></TD>", "<TD><H5>Tieline</H5></TD><TD></TD>"},
    {"<TD><H5>Telnet</H5></TD><TD></TD>", "<TD><H5>Telnet</H5></TD><TD></TD>"},
};
// Must stay one more than the index of the Tieline row in kClassHeads, which is 6.
constexpr int kTieLineClass = 7;
constexpr ClassHead kTrafficTieLineHead = {"<TD><H5>Tie line</H5></TD><TD></TD>",
                                           "<TD><H5>Tie line</H5></TD><TD></TD>"};

}  // namespace

Markup Web_Class_Head(WebReportKind kind, int call_class, bool thai) {
  // Just the pair of Traffic and class 7 leaves the table. The caller keeps call_class within 1 to
  // 8, because it becomes an index after 1 is taken away.
  const ClassHead& head = kind == WebReportKind::Traffic && call_class == kTieLineClass
                              ? kTrafficTieLineHead
                              : kClassHeads[call_class - 1];
  return thai ? head.thai : head.english;
}

// Leaves the form and the table open for the caller's rows. The time comes in as `now`, so no
// clock is read here. For the kinds other than Summary the two heading texts must already be set
// in the criteria, which Set_Web_Report_Headings does.
HtmlPage Web_Report_Page_Head(WebReportKind kind, const WebReportCriteria& c, const WebReportRequest& request,
                              const LocalDateTime& now) {
  const KindTexts& t = Texts_Of(kind);
  const bool thai = c.Thai();
  HtmlPage p;
  p.Line("<HTML>").Line("<HEAD><TITLE> Ovira System </TITLE></HEAD> ").Line("<BODY BGCOLOR=#FFFFFF>").Line("<BR>");
  // The company names come from the settings, so they are escaped too.
  p.Raw("<Center><Font Face=\"Tahoma\"><H3> ")
      .Text(thai ? request.title_thai : request.title_english)
      .Line(" </H3></Center><BR>");
  p.Raw("<FORM NAME=\"INPUT\" ACTION=\"").Raw(t.action).Line("\" METHOD=\"GET\">");
  p.Line("        <Table Border=\"0\" Align=Center><Caption></Caption>");
  p.Raw(thai ? t.title_thai : t.title_english).Text(c.str_Web_PABX_Code);
  // "ALL" on an English Billing page reads "Billing Report  -  ALL PABX"; a site choice of "2"
  // reads "Billing Report  -  2".
  p.Line(c.str_Web_PABX_Code == "ALL" ? t.all_sites_ending : t.ending);
  p.Raw(thai ? t.date_thai : t.date_english).Text(Stamp(now)).Line(t.ending);
  if (kind != WebReportKind::Summary) {
    p.Raw(t.heading_open).Text(c.str_Web_Heading_Item).Line(t.ending);
    p.Raw(t.heading_open).Text(c.str_Web_Heading_Period).Line(t.ending);
  }
  return p;
}

// Resets the row count together with the pieces, so one object can serve several pages in turn.
// The head does not count as a row.
void WebPageParts::Start(const HtmlPage& head) {
  str_Web_Page_Parts_.assign(1, head);
  int_Web_Page_Part_Rows_ = 0;
}

// At least one piece exists from construction on, so there is a last piece to write to even before
// Start. What is added here does not count towards the 100 rows.
void WebPageParts::Add(const HtmlPage& piece) { str_Web_Page_Parts_.back().Add(piece); }

void WebPageParts::Add_Row(const HtmlPage& row) {
  str_Web_Page_Parts_.back().Add(row);
  // The next piece begins right after the 100th row and does not wait for the 101st. After 250
  // rows there are three pieces with 50 rows in the last; after exactly 100 there are two, the
  // second still empty.
  if (++int_Web_Page_Part_Rows_ >= kRowsPerPart) Next_Part();
}

// The count restarts with the piece, so a break made early still gives the new piece its full 100
// rows.
void WebPageParts::Next_Part() {
  str_Web_Page_Parts_.emplace_back();
  int_Web_Page_Part_Rows_ = 0;
}

// Adds the pieces to a fresh page and leaves them in place, so more rows can follow and the pieces
// can be joined again.
HtmlPage WebPageParts::Joined() const {
  HtmlPage all;
  for (const HtmlPage& part : str_Web_Page_Parts_) all.Add(part);
  return all;
}

HtmlPage Web_Unread_Month_Line(const MonthReadFailure& failure, bool thai) {
  HtmlPage p;
  p.Raw("        <BR><H5>");
  if (thai)
    p.Raw("อ่านไฟล์เดือน ").Text(failure.month_file).Raw(" ไม่ได้ รายงานนี้จึงไม่ครบ");
  else
    p.Raw("The month file ").Text(failure.month_file).Raw(" could not be read; this report is incomplete.");
  return p.Line("</H5>");
}

// For a plan marked as capped. The Thai sentence takes both its numbers from kMaxReportMonthFiles
// and follows a change of that limit, while the English one depends on the plan's own notice.
HtmlPage Web_Month_Cap_Line(const MonthPlan& plan, bool thai) {
  HtmlPage p;
  p.Raw("        <BR><H5>");
  if (thai)
    p.Raw("ช่วงวันที่ยาวเกิน ")
        .Text(std::to_string(kMaxReportMonthFiles))
        .Raw(" เดือน อ่านเพียง ")
        .Text(std::to_string(kMaxReportMonthFiles))
        .Raw(" เดือนแรก รายงานนี้จึงไม่ครบ");
  else
    p.Text(plan.notice);
  return p.Line("</H5>");
}

namespace {

// Both forms of Close_Web_Report_Page use this, so a page returned as text and one written as it
// is made end alike. Table and form are closed first, which puts the notices and the foot below
// the table.
HtmlPage Report_Page_Closing(WebReportKind kind, const WebReportCriteria& criteria, const MonthReadOutcome& read,
                             const HtmlPage& foot) {
  const bool thai = criteria.Thai();
  HtmlPage p;
  p.Line("        </Table><BR>");
  if (kind == WebReportKind::Summary) p.Line("        <BR>");
  p.Line("        </FORM> ");
  // The cap is judged from the criteria and not from the outcome of the read, so the notice
  // appears even when every file could be read.
  if (const MonthPlan plan = Web_Month_Plan(criteria); plan.capped) p.Add(Web_Month_Cap_Line(plan, thai));
  for (const MonthReadFailure& f : read.failed) p.Add(Web_Unread_Month_Line(f, thai));
  p.Add(foot);
  return p;
}

}  // namespace

std::string Close_Web_Report_Page(WebReportKind kind, const HtmlPage& body, const WebReportCriteria& criteria,
                                  const MonthReadOutcome& read, const HtmlPage& foot) {
  HtmlPage p;
  p.Add(body).Add(Report_Page_Closing(kind, criteria, read, foot));
  return p.Take();
}

// Appends to what `out` already holds, so it is called once, after the last row.
void Close_Web_Report_Page(WebPageOut& out, WebReportKind kind, const WebReportCriteria& criteria,
                           const MonthReadOutcome& read, const HtmlPage& foot) {
  out.Add(Report_Page_Closing(kind, criteria, read, foot));
}

}  // namespace ovira
