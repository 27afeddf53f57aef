// The frame of the web report pages: the head lines of each report in both
// languages byte for byte, the escape of what comes from the request or the
// settings, the pieces of the long pages, and the closings.
#include "webserver/reports/web_page_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace ovira {
namespace {

// Criteria filled by hand, without a form. The heading item holds quotes, an ampersand and angle
// brackets, so one line shows each of these escapes.
WebReportCriteria Criteria(const char* language, const char* pabx_code) {
  WebReportCriteria c;
  c.str_Web_Language = language;
  c.str_Web_PABX_Code = pabx_code;
  c.str_Web_Heading_Item = "Report :  < 101 > : \"A&B\"  -->> Dial : ALL";
  c.str_Web_Heading_Period = "From  01/05/2024  Time  00:00:00  To  31/05/2024  Time  23:59:59";
  return c;
}

// One title has angle brackets and the other an ampersand, so the escape is seen in both languages
// and a title of the wrong language cannot pass unnoticed.
WebReportRequest Titles() {
  WebReportRequest r;
  r.title_thai = "บริษัท <ทดสอบ>";
  r.title_english = "Test & Co";
  return r;
}

// Day, month and the parts of the time are single digits, so the expected 03/06/2024 09:05:07 also
// pins the leading zeros and the day before the month.
const LocalDateTime kNow{2024, 6, 3, 9, 5, 7};

// The heads share their first lines and the table tag but differ after that. Summary has two
// narrow title rows and stops there, while Analysis and Billing use rows 13 columns wide and add
// the heading item and the period. The exchange code ALL is printed as "ALL PABX", other codes as
// they are but escaped, and an empty one leaves nothing after the dash.
TEST(WebPageFrame, HeadLinesOfEachReportInBothLanguages) {
  const std::string common_english =
      "<HTML>\r\n<HEAD><TITLE> Ovira System </TITLE></HEAD> \r\n<BODY BGCOLOR=#FFFFFF>\r\n<BR>\r\n"
      "<Center><Font Face=\"Tahoma\"><H3> Test &amp; Co </H3></Center><BR>\r\n";
  const std::string common_thai =
      "<HTML>\r\n<HEAD><TITLE> Ovira System </TITLE></HEAD> \r\n<BODY BGCOLOR=#FFFFFF>\r\n<BR>\r\n"
      "<Center><Font Face=\"Tahoma\"><H3> บริษัท &lt;ทดสอบ&gt; </H3></Center><BR>\r\n";
  const std::string table = "        <Table Border=\"0\" Align=Center><Caption></Caption>\r\n";
  const std::string span = "        <TR><TD Colspan=\"13\" Align=Left><H5>";
  const std::string lines_10_11 =
      span + "Report :  &lt; 101 &gt; : &quot;A&amp;B&quot;  --&gt;&gt; Dial : ALL</H5></TD></TR>\r\n" + span +
      "From  01/05/2024  Time  00:00:00  To  31/05/2024  Time  23:59:59</H5></TD></TR>\r\n";
  struct Case {
    WebReportKind kind;
    const char* language;
    const char* pabx;
    std::string expected;
  } cases[] = {
      {WebReportKind::Summary, "English", "ALL",
       common_english + "<FORM NAME=\"INPUT\" ACTION=\"CMD_SUMMARY_SUB_REPORT\" METHOD=\"GET\">\r\n" + table +
           "        <TR><TD Align=Left><H5> Summary Report  -  ALL PABX</H5></TD><TD></TD></TR>\r\n"
           "        <TR><TD Align=Left><H5> Report 03/06/2024 09:05:07</H5></TD><TD></TD></TR>\r\n"},
      {WebReportKind::Summary, "Thai", "PABX-2",
       common_thai + "<FORM NAME=\"INPUT\" ACTION=\"CMD_SUMMARY_SUB_REPORT\" METHOD=\"GET\">\r\n" + table +
           "        <TR><TD Align=Left><H5> รายงานสรุปยอดรวมการใช้โทรศัพท์  -  PABX-2</H5></TD><TD></TD></TR>\r\n"
           "        <TR><TD Align=Left><H5> รายงาน 03/06/2024 09:05:07</H5></TD><TD></TD></TR>\r\n"},
      {WebReportKind::Analysis, "English", "PABX-1",
       common_english + "<FORM NAME=\"INPUT\" ACTION=\"CMD_ANALYZE_SUB_REPORT\" METHOD=\"GET\">\r\n" + table + span +
           " Analyze Report  -  PABX-1</H5></TD></TR>\r\n" + span + " Report 03/06/2024 09:05:07</H5></TD></TR>\r\n" +
           lines_10_11},
      {WebReportKind::Analysis, "Thai", "ALL",
       common_thai + "<FORM NAME=\"INPUT\" ACTION=\"CMD_ANALYZE_SUB_REPORT\" METHOD=\"GET\">\r\n" + table + span +
           " รายงานวิเคราะห์การใช้โทรศัพท์  -  ALL PABX</H5></TD></TR>\r\n" + span +
           " รายงาน 03/06/2024 09:05:07</H5></TD></TR>\r\n" + lines_10_11},
      {WebReportKind::Billing, "English", "",
       common_english + "<FORM NAME=\"INPUT\" ACTION=\"CMD_BILLING_SUB_REPORT\" METHOD=\"GET\">\r\n" + table + span +
           " Billing Report  -  </H5></TD></TR>\r\n" + span + " Report 03/06/2024 09:05:07</H5></TD></TR>\r\n" +
           lines_10_11},
      {WebReportKind::Billing, "Thai", "<b>",
       common_thai + "<FORM NAME=\"INPUT\" ACTION=\"CMD_BILLING_SUB_REPORT\" METHOD=\"GET\">\r\n" + table + span +
           " รายงานรายละเอียดการใช้โทรศัพท์  -  &lt;b&gt;</H5></TD></TR>\r\n" + span +
           " รายงาน 03/06/2024 09:05:07</H5></TD></TR>\r\n" + lines_10_11},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Web_Report_Page_Head(c.kind, Criteria(c.language, c.pabx), Titles(), kNow).str(), c.expected)
        << c.language << " " << c.pabx;
}

// Rows are gathered in pieces of 100, and joining them must give the same text as adding them one
// by one. The expected text is therefore built in the same loop.
TEST(WebPageFrame, LongPagesComeOutInPieceOrder) {
  WebPageParts parts;
  HtmlPage old;
  old.Line("<B>left from before</B>");
  // Puts something into the parts before Start, which must throw it away. Otherwise the old line
  // would turn up ahead of the head in the joined page.
  parts.Add(old);
  HtmlPage head;
  head.Line("<HEAD>");
  parts.Start(head);
  std::string expected = "<HEAD>\r\n";
  for (int i = 1; i <= 250; ++i) {
    HtmlPage row;
    row.Raw("<TR>").Text(std::to_string(i)).Line("</TR>");
    parts.Add_Row(row);
    expected += "<TR>" + std::to_string(i) + "</TR>\r\n";
  }
  // The head takes up no piece of its own, or there would be four.
  EXPECT_EQ(parts.Parts(), 3u);  // 100, 100 and 50 rows
  EXPECT_EQ(parts.Joined().str(), expected);
}

TEST(WebPageFrame, ClosingsOfTheReports) {
  HtmlPage body;
  body.Line("<TR></TR>");
  HtmlPage foot;
  foot.Line("<BR><BR><BR>").Line("</BODY>").Line("</HTML>");
  const std::string end = "<BR><BR><BR>\r\n</BODY>\r\n</HTML>\r\n";
  // Summary has one more break line before the end of the form than the other kinds. Default
  // criteria and an empty read outcome add no notice, so the foot follows directly.
  EXPECT_EQ(Close_Web_Report_Page(WebReportKind::Summary, body, {}, {}, foot),
            "<TR></TR>\r\n        </Table><BR>\r\n        <BR>\r\n        </FORM> \r\n" + end);
  for (WebReportKind kind : {WebReportKind::Analysis, WebReportKind::Billing})
    EXPECT_EQ(Close_Web_Report_Page(kind, body, {}, {}, foot),
              "<TR></TR>\r\n        </Table><BR>\r\n        </FORM> \r\n" + end);
  // The file name is escaped like other text from outside. The reason "locked" does not appear in
  // the line for the reader.
  MonthReadOutcome read;
  read.failed.push_back({"Report-<1>.db", "locked"});
  EXPECT_EQ(Web_Unread_Month_Line(read.failed[0], true).str(),
            "        <BR><H5>อ่านไฟล์เดือน Report-&lt;1&gt;.db ไม่ได้ รายงานนี้จึงไม่ครบ</H5>\r\n");
}

// A range of more than 120 months is read over its first 120: the closing
// says so (in English with the report windows' notice) ahead of the month
// files that could not be read; a range of 120 months or fewer says nothing.
TEST(WebPageFrame, AClosingOverMoreMonthsThanAreReadSaysTheReportIsIncomplete) {
  HtmlPage foot;
  foot.Line("</HTML>");
  MonthReadOutcome read;
  // A failed month is present in each case, so the order is pinned too: the notice about the range
  // comes first, then the unread file, then the foot.
  read.failed.push_back({"Report-012000.db", "locked"});
  // The count goes by calendar months touched, not by days. January 2000 to December 2009 is
  // exactly 120 and passes, while a single day in January 2010 makes it 121. From 15 March 2014 to
  // 14 February 2024 is again 120, though neither end is a full month.
  const struct {
    const char *start, *end;
    bool capped;
  } ranges[] = {
      {"01/01/2000", "31/12/2026", true},   {"01/01/2000", "31/12/2009", false}, {"01/01/2000", "01/01/2010", true},
      {"15/03/2014", "14/02/2024", false},  {"01/01/1970", "31/12/2026", true},  {"01/01/0001", "31/12/9999", true},
  };
  for (const auto& r : ranges)
    for (const char* language : {"English", "Thai"}) {
      WebReportCriteria c = Criteria(language, "ALL");
      c.str_Web_Start_Date = r.start;
      c.str_Web_End_Date = r.end;
      c.str_Web_Start_Time = "00:00:00";
      c.str_Web_End_Time = "23:59:59";
      const std::string what = std::string(r.start) + "-" + r.end + " " + language;
      const bool thai = c.Thai();
      const std::string cap =
          thai ? "        <BR><H5>ช่วงวันที่ยาวเกิน 120 เดือน อ่านเพียง 120 เดือนแรก รายงานนี้จึงไม่ครบ</H5>\r\n"
               : "        <BR><H5>The date range covers more than 120 months; only the first 120 were read, so the "
                 "report is incomplete.</H5>\r\n";
      // The range notice is an empty string when the range fits, so one expression covers both
      // outcomes.
      const std::string closing = "        </Table><BR>\r\n        </FORM> \r\n" + std::string(r.capped ? cap : "") +
                                  Web_Unread_Month_Line(read.failed[0], thai).str() + "</HTML>\r\n";
      // Summary is left out because its closing has the extra break line and would not equal this
      // text.
      for (WebReportKind kind : {WebReportKind::Analysis, WebReportKind::Billing, WebReportKind::Traffic})
        EXPECT_EQ(Close_Web_Report_Page(kind, HtmlPage{}, c, read, foot), closing) << what;
      // The overload that writes to a page output must give the same text as the one that returns
      // a string. The page is short and stays in memory, so it is read from text.
      WebPageOut out;
      Close_Web_Report_Page(out, WebReportKind::Billing, c, read, foot);
      EXPECT_EQ(out.Finish().text, closing) << what;
    }
}

}  // namespace
}  // namespace ovira
