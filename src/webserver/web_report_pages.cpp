/*
 * Builds the two HTML forms through which a browser user asks for a telephone report: first the
 * choice of a department, then the report's parameters for that choice. Both page methods find the
 * session by its key, take the language and the report family from it, and append markup to one
 * HtmlPage from top to bottom, so the order of the calls is the order on the page. Small helpers
 * write the tables, boxes and lists, and constant tables hold the field names and values that the
 * forms send. The remembered dates live in the session, and building the Thai parameter form
 * rewrites them there.
 */
#include "webserver/web_report_pages.h"

#include <algorithm>
#include <cstdio>

#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/summary_department_rows.h"
#include "platform/app_path.h"
#include "platform/ini_file.h"
#include "shared/text.h"
#include "webserver/web_directory.h"

namespace ovira {

// The comparison is exact, so "SUM" is found and "sum" is not; text in mixed case has to be put in
// upper case first.
bool Is_Report_Family(std::string_view family) {
  for (const std::string_view f : kReportFamilies)
    if (f == family) return true;
  return false;
}

Markup Report_Family_Title(std::string_view family, bool english) {
  if (family == "SUM") return english ? Markup("Summary Report") : Markup("รายงานสรุปยอดรวมการใช้โทรศัพท์");
  if (family == "BIL") return english ? Markup("Billing Report") : Markup("รายงานรายละเอียดการใช้โทรศัพท์");
  if (family == "ANA") return english ? Markup("Analyze Report") : Markup("รายงานวิเคราะห์การใช้โทรศัพท์");
  return english ? Markup("Traffic Report") : Markup("รายงานสถิติการใช้โทรศัพท์");
}

void Write_Web_Refresh_Request() { Ini_Put(App_File("WebRefresh.req"), "Refresh", "Action", "ON"); }

namespace {

// Searching goes on behind each piece found, so the text put in is not searched again and may
// itself contain the piece. The piece must not be empty: it would be found at the same place each
// time and the loop would not end.
std::string Replace_Every(std::string text, std::string_view piece, std::string_view with) {
  std::string out;
  for (size_t at = 0;;) {
    const size_t found = text.find(piece, at);
    if (found == std::string::npos) return out + text.substr(at);
    out += text.substr(at, found - at);
    out += with;
    at = found + piece.size();
  }
}

// The leading zeros of the first two parts: "0" in front when the second
// character is the separator, then "0" before the fourth character when the
// fifth is.
std::string Pad_Two_Parts(std::string text, std::string_view separator) {
  // The first part has to be padded before the second is tested, because the added zero moves the
  // rest by one place. "1/2/2026" becomes "01/2/2026", whose fifth character is now the separator,
  // and then "01/" + "0" + "2/2026".
  if (Mid_Chars(text, 2, 1) == separator) text = "0" + text;
  if (Mid_Chars(text, 5, 1) == separator) text = Left_Chars(text, 3) + "0" + Mid_Chars(text, 4);
  return text;
}

// Positions count from 1. Only the length and the separators at characters 3 and 6 are compared;
// what stands between them is not looked at, so a match speaks for the layout and not for a real
// date or time.
bool Shape(std::string_view text, std::string_view separator, size_t length) {
  return Char_Count(text) == length && Mid_Chars(text, 3, 1) == separator && Mid_Chars(text, 6, 1) == separator;
}

// The width is a minimum: 7 gives "07", while a number with more digits keeps them all.
std::string Two_Digits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

}  // namespace

std::string Tidy_Web_Date(std::string_view date) {
  // The separators are made alike before the padding, which looks only for "/": " 1\2\2026" turns
  // into "1/2/2026" and then "01/02/2026".
  return Pad_Two_Parts(Replace_Every(Remove_Every(date, " "), "\\", "/"), "/");
}

std::string Tidy_Web_Time(std::string_view time) {
  std::string t = Remove_Every(time, " ");
  // The doubled marks come before the single ones, so that "9;;30" becomes "9:30". With the single
  // marks first it would become "9::30", and the padding would look at the wrong places.
  for (const std::string_view piece : {";;", "..", "--", ";", ".", "-"}) t = Replace_Every(std::move(t), piece, ":");
  return Pad_Two_Parts(std::move(t), ":");
}

bool Web_Date_Shape(std::string_view date) { return Shape(date, "/", 10); }
bool Web_Time_Shape(std::string_view time) { return Shape(time, ":", 8); }

WebFormDates Report_Form_Dates(WebSession& session, bool english, const LocalDateTime& now) {
  const std::string month_year = Two_Digits(now.month) + "/" + std::to_string(now.year);
  // On 5 March 2026 these are 01/03/2026 00:00:00 to 05/03/2026 23:59:59.
  const WebFormDates defaults{"01/" + month_year, "00:00:00", Two_Digits(now.day) + "/" + month_year, "23:59:59"};
  if (english) {
    if (session.str_Web_Last_Date1.empty()) return defaults;
    return {session.str_Web_Last_Date1, session.str_Web_Last_Time1, session.str_Web_Last_Date2,
            session.str_Web_Last_Time2};
  }
  // `kept` refers to the session's own field, so both assignments change what the session
  // remembers. An empty value fails the shape test as well, and so a session without dates has the
  // defaults stored in it.
  auto date = [](std::string& kept, const std::string& fallback) {
    kept = Tidy_Web_Date(kept);
    if (!Web_Date_Shape(kept)) kept = fallback;
    return kept;
  };
  auto time = [](std::string& kept, const std::string& fallback) {
    kept = Tidy_Web_Time(kept);
    if (!Web_Time_Shape(kept)) kept = fallback;
    return kept;
  };
  return {date(session.str_Web_Last_Date1, defaults.date1), time(session.str_Web_Last_Time1, defaults.time1),
          date(session.str_Web_Last_Date2, defaults.date2), time(session.str_Web_Last_Time2, defaults.time2)};
}

namespace {

// A check box or radio button of the form with its label in both languages.
struct FormChoice {
  // Radio buttons with the same name form one group, of which the browser sends the chosen value
  // only. Each check box has a name of its own and is left out of the request when it is not
  // ticked.
  Markup name;
  Markup value;
  Markup thai;
  Markup english;
  bool first;  // ticked or chosen when the page opens
};

// The tick is a separate argument and not read from `c.first`, because the billing boxes take
// theirs from the display options at run time.
void Choice_Input(HtmlPage& p, const FormChoice& c, bool radio, bool ticked) {
  p.Raw(radio ? Markup("<INPUT TYPE=\"RADIO\" NAME=\"") : Markup("<INPUT TYPE=\"CHECKBOX\" NAME=\""));
  p.Raw(c.name).Raw("\" VALUE=\"").Raw(c.value).Raw("\"");
  if (ticked) p.Raw(" CHECKED");
  p.Raw(">");
}

// One cell holding a box or button and its label.
void Choice_Cell(HtmlPage& p, const FormChoice& c, bool radio, bool english) {
  p.Raw("        <TD>");
  Choice_Input(p, c, radio, c.first);
  p.Raw(english ? c.english : c.thai).Line("</TD>");
}

// Leaves the table open: the caller writes the rows and the closing tag.
void Table_Open(HtmlPage& p, Markup thai, Markup english, bool in_english) {
  p.Line("        <TABLE BORDER=\"0\">");
  p.Raw("        <CAPTION>").Raw(in_english ? english : thai).Line("</CAPTION>");
}

// A borderless captioned table with its choices in one row.
template <size_t N>
void Choice_Table(HtmlPage& p, Markup thai, Markup english, const FormChoice (&choices)[N], bool radio,
                  bool in_english) {
  Table_Open(p, thai, english, in_english);
  p.Line("        <TR>");
  for (const FormChoice& c : choices) Choice_Cell(p, c, radio, in_english);
  p.Line("        </TR>");
  p.Line("        </TABLE>");
}

// The session gate of the report server takes the key by its place in the request, not by its
// name, and a browser sends the fields in page order. These fields therefore have to stay ahead of
// the form's other inputs.
void Hidden_Fields(HtmlPage& p, const std::string& key, const LocalDateTime& now) {
  p.Raw("        <INPUT TYPE=\"HIDDEN\" NAME=\"LOGINUSER\" VALUE=\"").Text(key).Line("\">");
  p.Add(Time_Ref_Field(now));
}

// No value is given, so the browser sends the shown text itself.
void Option(HtmlPage& p, std::string_view text) { p.Raw("            <OPTION> ").Text(text).Line(" <BR>"); }

// The list box MENU of `size` rows.
void List_Box_Open(HtmlPage& p, size_t size) {
  p.Raw("        <SELECT NAME=\"MENU\" SIZE=").Text(std::to_string(size)).Line(" >");
}

// An entry that shows one text and sends another.
void Valued_Option(HtmlPage& p, std::string_view value, std::string_view text) {
  p.Raw("            <OPTION VALUE=\"").Text(value).Raw("\"> ").Text(text).Line(" <BR>");
}

// An extension's entry ("< 1001 > : name") as an English page shows it:
// the number and the extension's English name, or the entry as it stands
// where the directory has no English name for it.
std::string English_User_Entry(const std::string& entry, const WebExtensionNames& users) {
  const size_t close = entry.find('>');
  // Only an entry that opens with "<" and has a ">" is read as an extension; anything else is
  // passed on unchanged.
  if (!entry.starts_with("<") || close == std::string::npos) return entry;
  // The closing bracket stays in the number: "< 1001 > : name" is looked up as "< 1001 >", and the
  // same text then stands in front of the English name.
  const std::string number = entry.substr(0, close + 1);
  const std::string english = users.English_Extension_Name_Web(number);
  return english.empty() ? entry : number + " : " + english;
}

// The entries of the selection list, empty ones left out, each shown
// without the root's "[ PABX ]\". Departments are chosen by their Thai
// path, which every department entry sends as its value: a browser sends
// an entry's text with its blanks run together and trimmed, which would
// lose a name's double or edge blank. An English page shows a department's
// English path and, given `english_users`, an extension's English name.
void List_Options(HtmlPage& p, const std::vector<std::string>& List1, const DepartmentNames& names = {},
                  const WebExtensionNames* english_users = nullptr) {
  for (const std::string& entry : List1) {
    if (Trim_Blanks(entry).empty()) continue;
    // The backslash is part of what is removed, so an entry that is just "[ PABX ]" keeps its
    // text. "[ PABX ]\[ Sales ]" becomes "[ Sales ]", and the leading "[" then marks it as a
    // department.
    const std::string choice = Remove_Every(entry, "[ PABX ]\\");
    if (choice.starts_with("["))
      Valued_Option(p, choice, names.Shown(choice));
    else
      Option(p, english_users ? English_User_Entry(choice, *english_users) : choice);
  }
  // Closes the list box that List_Box_Open began, so the two calls belong together, with any extra
  // options written between them.
  p.Line("        </SELECT>");
}

// The VAT rate as a plain number: "7.00" shows as 7, no number as 0.
std::string Plain_Rate(std::string_view vat) {
  const ScannedNumber n = Scan_Number(vat);
  // "7.50" has the whole part "7" and the fraction "50", which loses its last zero and gives
  // "7.5". Text without digits leaves both parts empty and gives "0".
  std::string whole = n.int_digits.empty() ? "0" : n.int_digits;
  std::string fraction = n.frac_digits;
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string out = fraction.empty() ? whole : whole + "." + fraction;
  // The sign is put back last, when it is known whether anything but zero is left, so "-0.00"
  // shows as 0 and not as -0.
  if (n.negative && out != "0") out = "-" + out;
  return out;
}

// The odd numbers stand in this row and the even ones in the next, so on the page the numbering
// runs down the columns.
constexpr FormChoice kCallClassRow1[] = {{"SUM1", "OK", "โทรภายใน", "Internal", false},
                                         {"SUM3", "OK", "โทรในจังหวัด", "Local", true},
                                         {"SUM5", "OK", "โทรต่างจังหวัด", "Long Dx.", true},
                                         {"SUM7", "OK", "Tie Line", "Tieline", false}};
constexpr FormChoice kCallClassRow2[] = {{"SUM2", "OK", "โทรเข้า", "Incoming", false},
                                         {"SUM4", "OK", "โทรมือถือ", "Mobile", true},
                                         {"SUM6", "OK", "โทรต่างประเทศ", "Over Sea", true},
                                         {"SUM8", "OK", "TelNet", "Telnet", false}};

// All four share the name REPORT and exactly one is chosen at the start, so a form left as it is
// sends REP1.
constexpr FormChoice kSummaryReport[] = {{"REPORT", "REP1", "รวมเงิน", "Cost", true},
                                         {"REPORT", "REP2", "จำนวนครั้ง", "Count Calls", false},
                                         {"REPORT", "REP3", "แสดงเวลา", "Time", false},
                                         {"REPORT", "REP4", "โทรไม่ติด", "Mis Call", false}};
constexpr FormChoice kSummaryOptions[] = {{"OPT2", "OK", "เฉพาะมีรายการ", "Data in Record Only", false},
                                          {"OPT3", "OK", "เรียงมากน้อย", ">> Sort Calls", false}};

// The last value of each entry has no effect here, because Billing_Section works out the ticks
// itself. The order must match its `ticked` array.
constexpr FormChoice kBillingBoxes[] = {{"MISONLY", "OK", "โทรไม่ติด เท่านั้น", "Only - Mis Calls", false},
                                        {"SHOWMIS", "OK", "แสดงโทรไม่ติด", "Show - Mis Calls", false},
                                        {"SHOWUSERNAME", "OK", "แสดงคนโทร", "Show - Name", false},
                                        {"SHOWGROUPDEP", "OK", "แสดงหน่วยงาน", "Show - Department", false}};
// Neither button is chosen when the page opens, so SORT is missing from the request until the user
// picks one.
constexpr FormChoice kBillingSort[] = {{"SORT", "EXTENSION", "หมายเลขภายใน", "Extension Number", false},
                                       {"SORT", "DIALNUMBER", "หมายเลขปลายทาง", "Call - Dial Number", false}};

constexpr FormChoice kAnalysisSort[] = {{"SORT", "COUNT", "จำนวนครั้ง", "Calls", true},
                                        {"SORT", "CALL", "โทรติด", "Connect", false},
                                        {"SORT", "MIS", "โทรไม่ติด", "Mis call", false},
                                        {"SORT", "COST", "รวมเงิน", "Cost", false},
                                        {"SORT", "TIME", "รวมเวลา", "Time", false}};

// The name REPORT is also used by the summary choices. The two do not meet, since a form gets the
// section of one family only.
constexpr FormChoice kTrafficReport[] = {{"REPORT", "CALL", "โทรติด", "Calls", false},
                                         {"REPORT", "MIS", "โทรไม่ติด", "Mis call", false},
                                         {"REPORT", "COST", "รวมเงิน", "Cost", true},
                                         {"REPORT", "TIME", "รวมเวลา", "Time", false}};
constexpr FormChoice kTrafficShow[] = {{"SHOW", "HOUR", "แสดงในรอบ 24 ชั่วโมง", "24 Hours", false},
                                       {"SHOW", "DATE", "แสดงในรอบวัน", "Daily", true},
                                       {"SHOW", "WEEK", "แสดงในรอบสัปดาห์", "Weekly", false}};

void Summary_Section(HtmlPage& p, bool english, const std::string& vat) {
  Choice_Table(p, "เลือกประเภทของรายงาน", "Report Type", kSummaryReport, true, english);
  p.Line("        <BR><BR>");
  Table_Open(p, "เลือก Option", "Select Option", english);
  p.Line("        <TR>");
  // Written by hand and not from a FormChoice because its label contains the server's VAT rate,
  // which is known only at run time.
  p.Raw("        <TD><INPUT TYPE=\"CHECKBOX\" NAME=\"OPT1\" VALUE=\"OK\">VAT. ").Text(Plain_Rate(vat)).Line(" %</TD>");
  for (const FormChoice& c : kSummaryOptions) Choice_Cell(p, c, false, english);
  p.Line("        </TR>");
  p.Line("        </TABLE>");
}

void Billing_Section(HtmlPage& p, bool english, const WebDisplayOptions& shown) {
  // Entry i is the tick of kBillingBoxes[i], so a box added or moved there needs the same change
  // here. The two options about missed calls count as off when empty or "0"; the other two are on
  // with any text.
  const bool ticked[] = {!shown.str_Web_Missed_Only.empty() && shown.str_Web_Missed_Only != "0",
                         !shown.str_Web_Show_Missed.empty() && shown.str_Web_Show_Missed != "0",
                         !shown.str_Web_Show_Name.empty(), !shown.str_Web_Show_Group_Dep.empty()};
  for (size_t i = 0; i < std::size(kBillingBoxes); ++i) {
    p.Raw("        ");
    Choice_Input(p, kBillingBoxes[i], false, ticked[i]);
    p.Raw(english ? kBillingBoxes[i].english : kBillingBoxes[i].thai).Line("<BR>");
  }
  p.Line("        <BR><BR><BR><BR>");
  Table_Open(p, "กำหนดข้อมูลเพื่อการค้นหาโดยตรง", "Select and Insert data for Search", english);
  p.Line("        <TR>");
  Choice_Cell(p, kBillingSort[0], true, english);
  p.Raw("        <TD>");
  Choice_Input(p, kBillingSort[1], true, false);
  p.Raw(english ? kBillingSort[1].english : kBillingSort[1].thai).Line(" :</TD>");
  p.Line("        <TD><INPUT TYPE=\"TEXT\" NAME=\"SORTNUMBER\" SIZE=20></TD>");
  p.Line("        </TR>");
  p.Line("        </TABLE>");
}

}  // namespace

namespace {

// Whether there are calls of extensions without a department to report:
// the directory places an extension in no department, or this month's
// calls hold one (an extension deleted since, or never placed).
bool Calls_Without_Department_Offered(const LocalDateTime& now) {
  // The directory is asked first, since one extension found there settles the answer without
  // reading any calls.
  for (const WebDirectoryRow& row : Read_Web_Directory())
    if (row.Type == "EXT" && row.InnerFullPathThai.starts_with(kNoDepartmentScope)) return true;
  // The bounds are dates packed as yyyymmdd and times as hhmmss. On 5 March 2026 they run from
  // 20260301, 0 to 20260305, 235959, that is from the first of the month to the end of today.
  const MonthPlan month = Plan_Report_Months(now.year * 10000LL + now.month * 100LL + 1, 0,
                                             now.year * 10000LL + now.month * 100LL + now.day, 235959);
  CallQuery q;
  // Matched by the beginning of the department path, as for the directory above, so paths below
  // that scope count too.
  q.begins_with.push_back({"DepThai", std::string(kNoDepartmentScope)});
  q.columns = CallColumns::Of({"DepThai"});
  bool found = false;
  // One call is enough for the answer, so the callback notes it and returns false instead of
  // asking for more.
  Read_Month_Calls(month.months, q, [&found](const CallRow&) {
    found = true;
    return false;
  });
  return found;
}

}  // namespace

// All three are held by reference and must outlive this object. A VAT text assigned after
// construction therefore shows on the next form that is built.
WebReportPages::WebReportPages(WebPages& pages, WebSessions& sessions, const std::string& vat)
    : pages_(pages), sessions_(sessions), vat_(vat) {}

std::string WebReportPages::Page_Department(const std::string& key) {
  Write_Web_Refresh_Request();
  const WebSession* s = sessions_.Session(key);
  if (!s) return {};
  const bool english = s->language == "Eng";
  // Put in upper case because the family codes are compared exactly, here and in the title.
  const std::string family = Upper_Ascii(s->family);
  // The list is made here, for this session, within this request.
  std::vector<std::string> List1;
  Get_Department_Tree(sessions_, key, "", List1);
  // One reading of the clock serves the search for calls, the service line and the hidden time
  // field, so they agree even when the minute changes meanwhile.
  const LocalDateTime now = Program_Clock().Now();
  // As the window's Billing, the calls without a department are an item of
  // their own, for a session that sees the whole exchange.
  if (family == "BIL" && sessions_.Get_Session_Scope(key) == kWholeExchangeScope &&
      Calls_Without_Department_Offered(now))
    List1.emplace_back(No_Department_Label(english ? "English" : "Thai"));
  HtmlPage p = Form_Page_Head(3, Report_Family_Title(family, english));
  p.Add(Service_Line(now)).End_Line();
  p.Line("        <FORM NAME=\"INPUT\" ACTION=\"CMD_SUMMARY\" METHOD=\"GET\">");
  Hidden_Fields(p, key, now);
  if (english) {
    p.Line("Please select Department for do Report <BR><BR><BR>");
  } else {
    p.Line("กรุณาเลือกแผนกที่ต้องการทำรายการ <BR><BR><BR>");
  }
  // The extra row is for ALL DEPARTMENT: three departments give SIZE=4. Billing gets no such
  // entry, but with one department the extra row still makes the box a list of two rows and not a
  // drop-down with its entry already chosen.
  List_Box_Open(p, List1.size() + 1);
  if (family != "BIL") p.Line("            <OPTION> ALL DEPARTMENT <BR>");
  List_Options(p, List1, Web_Department_Names(english ? "English" : "Thai"));
  p.Line("        <BR><BR><BR>");
  // Both submit buttons have the same name, and the browser sends the value of the one pressed
  // with its blanks, so the value tells OK from Back.
  p.Line("        <INPUT TYPE=\"SUBMIT\" NAME=\"Button\" VALUE=\"    OK    \">");
  p.Line("        <INPUT TYPE=\"SUBMIT\" NAME=\"Button\" VALUE=\"   Back   \">");
  return pages_.Finish_Form_Page(p);
}

std::string WebReportPages::Page_Report_Form(const std::string& key, const std::string& choice,
                                             const std::vector<std::string>& List1, const std::string& notice) {
  Write_Web_Refresh_Request();
  // Not const, because Report_Form_Dates below may store the tidied dates in this session.
  WebSession* s = sessions_.Session(key);
  if (!s) return {};
  const bool english = s->language == "Eng";
  const std::string family = Upper_Ascii(s->family);
  const LocalDateTime now = Program_Clock().Now();
  HtmlPage p = Form_Page_Head(3, Report_Family_Title(family, english));
  p.Add(Service_Line(now)).End_Line();
  if (!notice.empty()) p.Raw("        <P><FONT COLOR=\"red\"><B>").Text(notice).Line("</B></FONT></P>");
  p.Line("        <FORM NAME=\"INPUT\" ACTION=\"CMD_SUMMARY_SUB\" METHOD=\"GET\">");
  Hidden_Fields(p, key, now);

  p.Raw(english ? Markup("List of Extension in Department : ") : Markup("หมายเลขภายในของแผนก : "));
  const DepartmentNames names = Web_Department_Names(english ? "English" : "Thai");
  // `choice` is the Thai path that the department entries send as their value; it is translated
  // only for display.
  p.Text(names.Shown(choice)).Line("<BR><BR><BR>");
  // A list of one row is a drop-down, whose first entry a browser sends
  // though nobody picked it: a department with one extension would report
  // that extension alone. Two rows or more leave the department itself
  // chosen until an extension is picked.
  List_Box_Open(p, List1.empty() ? 0 : std::max<size_t>(List1.size(), 2));
  // Loaded for an English page only. A Thai page passes a null pointer below, and its entries are
  // shown as they stand.
  WebExtensionNames english_users;
  if (english) english_users.Load_Extension_List_Web();
  List_Options(p, List1, names, english ? &english_users : nullptr);
  p.Line("        <BR><BR><BR>");

  p.Line(english ? Markup("Dial-Code : ") : Markup("รหัสการโทร : "));
  p.Line("        <SELECT NAME=\"CODE\">");
  // A browser preselects the first entry of a drop-down, so ALL goes ahead of the codes and is
  // what an untouched form sends. The PABX list below relies on the same rule.
  Option(p, "ALL");
  const std::vector<std::string>& codes = pages_.str_Dial_Code_List().codes();
  // The last of the 10,000 entries is never offered.
  for (size_t i = 0; i < codes.size() && i < 9999; ++i) Option(p, codes[i]);
  p.Line("        </SELECT>");
  p.Line("        <BR><BR><BR>");

  p.Line(english ? Markup(" Report From PABX : ") : Markup("เลือกทำรายงานจาก PABX : "));
  p.Line("        <SELECT NAME=\"PABXCODE\">");
  for (const char* site : {"ALL", "PABX-1", "PABX-2", "PABX-3", "PABX-4"}) Option(p, site);
  p.Line("        </SELECT>");
  p.Line("        <BR><BR><BR>");

  const WebFormDates dates = Report_Form_Dates(*s, english, now);
  Table_Open(p, "วันและเวลาของรายงาน", "Date and Time", english);
  // Writes one line of the table, a date box and a time box side by side. It is used for the start
  // and then for the end, which differ only in label, field names and values.
  auto date_row = [&](Markup date_label, Markup date_name, const std::string& date, Markup time_name,
                      const std::string& time) {
    p.Line("        <TR>");
    p.Raw("        <TD Align=right>").Raw(date_label).Line("</TD>");
    p.Raw("        <TD><INPUT TYPE=\"TEXT\" NAME=\"").Raw(date_name).Raw("\" SIZE=12 VALUE=\"").Text(date).Line("\"></TD>");
    p.Raw("        <TD Align=right>").Raw(english ? Markup("Time :") : Markup("เวลา :")).Line("</TD>");
    p.Raw("        <TD><INPUT TYPE=\"TEXT\" NAME=\"").Raw(time_name).Raw("\" SIZE=12 VALUE=\"").Text(time).Line("\"></TD>");
    p.Line("        </TR>");
  };
  date_row(english ? Markup("Start :") : Markup("เริ่ม วันที่ :"), "DATE1", dates.date1, "TIME1", dates.time1);
  date_row(english ? Markup("To :") : Markup("ถึง วันที่ :"), "DATE2", dates.date2, "TIME2", dates.time2);
  p.Line("        </TABLE>");
  p.Line("        <BR><BR>");

  Table_Open(p, "เลือกประเภทการโทร", "Calling Type", english);
  // The loop takes both rows through one pointer type, so they need the same number of entries; a
  // box added to one row alone would not compile.
  for (const auto* row : {&kCallClassRow1, &kCallClassRow2}) {
    p.Line("        <TR>");
    for (const FormChoice& c : *row) Choice_Cell(p, c, false, english);
    p.Line("        </TR>");
  }
  p.Line("        </TABLE>");
  p.Line("        <BR><BR>");

  // Becomes false for a family that is none of the four. Such a page has the Traffic heading but
  // no section of its own, and the spacing after the section is left out too.
  bool section = true;
  if (family == "SUM") {
    Summary_Section(p, english, vat_);
  } else if (family == "BIL") {
    Billing_Section(p, english, pages_.Display_Options());
  } else if (family == "ANA") {
    Choice_Table(p, "เรียงลำดับตามข้อมูล", "Report sort type", kAnalysisSort, true, english);
  } else if (family == "TRA") {
    Choice_Table(p, "ประเภทของรายงาน", "Report Type", kTrafficReport, true, english);
    p.Line("        <BR><BR>");
    Choice_Table(p, "แสดงรายงาน", "Report Show", kTrafficShow, true, english);
  } else {
    section = false;
  }
  if (section) p.Line("        <BR><BR><BR>");
  p.Line("        <INPUT TYPE=\"SUBMIT\" NAME=\"BUTTON\" VALUE=\"  Report  \">");
  p.Line("        <INPUT TYPE=\"SUBMIT\" NAME=\"BUTTON\" VALUE=\"   Back   \">");
  return pages_.Finish_Form_Page(p);
}

}  // namespace ovira
