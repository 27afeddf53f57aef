/*
 * Builds the HTML page that lists recent calls from the text file WebMonitor.txt. Page_Monitor
 * gathers switches, language, scope, time and file text into a MonitorPageInput, and
 * Build_Monitor_Page makes the page from that input alone. Monitor_Lines cuts the text into lines,
 * Monitor_Line_Values cuts a line into values, and Call_In_Scope drops calls outside the session's
 * department. The heading and call rows both walk kColumns, which keeps their cells aligned.
 */
#include "webserver/web_monitor.h"

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/property_settings.h"
#include "shared/settings_table.h"
#include "shared/text.h"
#include "shared/web_server_settings.h"
#include "shared/user_levels.h"
#include "webserver/html_page.h"
#include "webserver/web_pages.h"
#include "webserver/web_sessions.h"

namespace ovira {

namespace {

enum class Shown { Always, Authorize, Transfer, Department };

// One column of the monitor table: its heading cell, its value cell and
// which value of the line it shows (the Thai page may take another one).
struct MonitorColumn {
  Markup head_tag;
  Markup english;
  Markup thai;
  Markup row_tag;
  size_t value_english;
  size_t value_thai;
  Shown shown;
};

// The two numbers are zero-based positions in a line's values, English first, then Thai; they are
// used unchecked, so each must stay below kMonitorValues. They differ only in the last but one and
// last but two columns, where the English page takes 25 and 23 and the Thai page 24 and 22. A
// column added or removed here also changes the counts in Spacer_Row.
constexpr MonitorColumn kColumns[] = {
    {"<TD><H5>", "", "", "<TD><H6>", 1, 1, Shown::Always},
    {"<TD Align=Center><H5>", "User", "ผู้โทร", "<TD Align=Center><H6>", 2, 2, Shown::Always},
    {"<TD Align=Center><H5>", "Date", "วันโทร", "<TD Align=Center><H6>", 4, 4, Shown::Always},
    {"<TD Align=Left><H5>", "Dial", "เบอร์โทร", "<TD Align=Left><H6>", 3, 3, Shown::Always},
    {"<TD Align=Center><H5>", "Time", "เวลาโทร", "<TD Align=Center><H6>", 5, 5, Shown::Always},
    {"<TD Align=Center><H5>", "Authorize", "คนโทร", "<TD Align=Center><H6>", 7, 7, Shown::Authorize},
    {"<TD Align=Center><H5>", "From", "จาก", "<TD Align=Center><H6>", 8, 8, Shown::Transfer},
    {"<TD Align=Center><H5>", "Extension", "โทรเครื่อง", "<TD Align=Center><H6>", 9, 9, Shown::Always},
    {"<TD Align=Center><H5>", "To", "ไป", "<TD Align=Center><H6>", 10, 10, Shown::Transfer},
    {"<TD Align=Center><H5>", "Trunk", "สายนอก", "<TD Align=Center><H6>", 11, 11, Shown::Always},
    {"<TD><H5>", "Min", "ใช้สาย", "<TD Align=Right><H6>", 12, 12, Shown::Always},
    {"<TD><H5>", "Charge", "ครั้งละ", "<TD Align=Right><H6>", 14, 14, Shown::Always},
    {"<TD><H5>", "Rate", "นาทีละ", "<TD Align=Right><H6>", 15, 15, Shown::Always},
    {"<TD><H5>", "Total", "รวมเงิน", "<TD Align=Right><H6>", 16, 16, Shown::Always},
    {"<TD Align=Left><H5>", " ", " ", "<TD Align=Left><H6>", 23, 22, Shown::Always},
    {"<TD Align=Left><H5>", "Destination", "โทรปลายทาง", "<TD Align=Left><H6>", 25, 24, Shown::Always},
    {"<TD Align=Left><H5>", "Department", "กลุ่มแผนก", "<TD Align=Left><H6>", 20, 20, Shown::Department},
};

// The switch has no default, so a new Shown value needs its own case; without one its column would
// be shown.
bool Column_Shown(const MonitorColumn& c, const MonitorPageInput& in) {
  switch (c.shown) {
    case Shown::Always:
      return true;
    case Shown::Authorize:
      return in.show_authorize;
    case Shown::Transfer:
      return in.show_transfer;
    case Shown::Department:
      return in.show_department;
  }
  return true;
}

// An empty row with as many cells as the heading row, spacer cells counted.
void Spacer_Row(HtmlPage& p, const MonitorPageInput& in) {
  p.Raw("        <TR>");
  // Each column takes two cells, its own and an empty one after it. The 13 columns shown at all
  // times need 26, which is 10 + 16 here; the two transfer columns raise 16 to 20. With every
  // option on, 10 + 2 + 20 + 2 gives 34, two for each of the 17 columns.
  int cells = 10;
  if (in.show_authorize) cells += 2;
  cells += in.show_transfer ? 20 : 16;
  if (in.show_department) cells += 2;
  for (int i = 0; i < cells; ++i) p.Raw("<TD></TD>");
  p.Line("</TR>");
}

void Heading_Row(HtmlPage& p, const MonitorPageInput& in) {
  p.Raw("        <TR Align=Right>");
  for (const MonitorColumn& c : kColumns) {
    if (!Column_Shown(c, in)) continue;
    p.Raw(c.head_tag).Raw(in.english ? c.english : c.thai).Raw("</H5></TD><TD></TD>");
  }
  p.Line("</TR>");
}

void Call_Row(HtmlPage& p, const MonitorPageInput& in, const std::array<std::string, kMonitorValues>& values) {
  p.Raw("        <TR>");
  for (const MonitorColumn& c : kColumns) {
    if (!Column_Shown(c, in)) continue;
    // Values read from the file go through Text, while Raw takes the fixed markup of the table;
    // keep the two apart when adding cells.
    p.Raw(c.row_tag).Text(values[in.english ? c.value_english : c.value_thai]).Raw("</H6></TD><TD></TD>");
  }
  p.Line("</TR>");
}

}  // namespace

// Blank lines are dropped and do not count toward kMonitorLinesKept. A last line without a line
// break is still taken, because its end becomes the end of the text, and a closing line break adds
// no extra line.
std::vector<std::string> Monitor_Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size() && lines.size() < kMonitorLinesKept) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string kept = Trim_Blanks(line);
    if (!kept.empty()) lines.push_back(std::move(kept));
    start = end + 1;
  }
  return lines;
}

// A value counts only when a bar closes it: "12| 205 |abc" gives "12" and "205", and "abc" is
// dropped. Values a short line lacks stay empty, so the caller can index any position; those
// beyond kMonitorValues are ignored.
std::array<std::string, kMonitorValues> Monitor_Line_Values(std::string_view line) {
  std::array<std::string, kMonitorValues> values;
  size_t start = 0;
  for (std::string& value : values) {
    const size_t bar = line.find('|', start);
    if (bar == std::string_view::npos) break;
    value = Trim_Blanks(line.substr(start, bar - start));
    start = bar + 1;
  }
  return values;
}

bool Call_In_Scope(std::string_view dep_thai, std::string_view scope) {
  const std::string_view s = Trim_Blanks_View(scope);
  if (s.empty() || s == kWholeExchangeScope) return true;
  // The backslash must come right after the scope, so that a department whose name merely starts
  // the same stays out: scope "A" takes in "A\B" but not "AB\C". The size test comes first and
  // keeps the index within the text.
  return dep_thai.size() > s.size() && dep_thai.starts_with(s) && dep_thai[s.size()] == '\\';
}

std::string Build_Monitor_Page(const MonitorPageInput& in) {
  HtmlPage p = Report_Page_Head(in.title, in.refresh_seconds);
  p.Line("<FORM NAME=\"INPUT\" ACTION=\"CMD_COMMUNICATION_SUB_REPORT\" METHOD=\"GET\">");
  p.Line("        <Table Border=\"0\" Align=Center><Caption></Caption>");
  if (in.english) {
    p.Line("        <TR><TD Colspan=\"13\" Align=Left><H5> Ovira Billing System </H5></TD></TR>");
    p.Raw("        <TR><TD Colspan=\"13\" Align=Left><H5> Report : ");
  } else {
    p.Line("        <TR><TD Colspan=\"13\" Align=Left><H5> รายงานการใช้โทรศัพท์ </H5></TD></TR>");
    p.Raw("        <TR><TD Colspan=\"13\" Align=Left><H5> รายงาน : ");
  }
  p.Text(in.now.General()).Line("</H5></TD></TR>");
  for (int i = 0; i < 3; ++i) Spacer_Row(p, in);
  Heading_Row(p, in);
  for (int i = 0; i < 2; ++i) Spacer_Row(p, in);
  size_t rows = 0;
  // Two limits apply in turn. Monitor_Lines caps the lines before the scope is looked at, so calls
  // of other departments use up that cap, while rows counts only the calls shown.
  for (const std::string& line : Monitor_Lines(in.file_text)) {
    if (rows == kMonitorRowsShown) break;
    const std::array<std::string, kMonitorValues> values = Monitor_Line_Values(line);
    if (!Call_In_Scope(values[kMonitorDepThaiValue], in.scope)) continue;
    Call_Row(p, in, values);
    ++rows;
  }
  for (int i = 0; i < 2; ++i) Spacer_Row(p, in);
  return p.Take();
}

std::filesystem::path Monitor_File() { return App_File("WebMonitor.txt"); }

std::string Read_Monitor_File() {
  // The main program replaces the file by a rename, so one read sees one
  // whole version.
  std::optional<std::string> text = Read_File(Monitor_File());
  if (!text) {
    // An unreadable file is no error for the browser: the empty text gives a page with its
    // headings and no calls. The file is read at each build, so each refresh during that time
    // reports it again.
    Diag_Log(DiagEvent::Web, "the monitor page shows no calls: " + Monitor_File().string() + " cannot be read");
    return {};
  }
  return std::move(*text);
}

std::string Page_Monitor(const WebServerSettings& settings, WebSessions& sessions, WebPages& pages,
                         const std::string& key) {
  MonitorPageInput in;
  in.show_authorize = Web_Switch_Flag(settings.OviraWSAuthorizeShow) == 1;
  in.show_transfer = Web_Switch_Flag(settings.OviraWSXFerShow) == 1;
  in.show_department = Web_Switch_Flag(settings.OviraWSDepShow) == 1;
  WebDisplayOptions& display = pages.Display_Options();
  // These options belong to pages, not to this request, so building the monitor page overwrites
  // what is held there, whichever session asked.
  display.str_Web_Show_Name = in.show_authorize ? "OK" : "";
  display.str_Web_Show_Group_Dep = in.show_department ? "OK" : "";
  // Any language other than "Tha" gives the English page, and the company name below is picked by
  // the same flag.
  in.english = sessions.Slot(sessions.Find_Session_Slot(key)).language != "Tha";
  // Read at each build: a reload after the server started again still has
  // its heading.
  in.title = Trim_Blanks(Stored_Setting(Company_Name_Row(!in.english)));
  in.refresh_seconds = settings.str_Monitor_Refresh_Seconds;
  in.scope = sessions.Get_Session_Scope(key);
  in.now = Program_Clock().Now();
  in.file_text = Read_Monitor_File();
  return Build_Monitor_Page(in);
}

}  // namespace ovira
