/*
 * Writes the web Billing page: the calls of the chosen item, one row each, grouped by class with a
 * cost total under each group and one for the whole page. Web_Billing_Report reads criteria and
 * options, settles the item, loads the extension directory if it is needed and starts a run, from
 * which Write_Web_Billing_Page makes the page. The month files are read once; rows go into a
 * section for their class during the reading, and the sections are joined in class order
 * afterwards. Call rows, heads, totals and blank rows depend on the same column switches and must
 * change together.
 */
#include "webserver/reports/web_billing_report.h"

#include <array>
#include <memory>

#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/report_title.h"
#include "main/reports/engine/summary_query.h"
#include "platform/diag_log.h"
#include "shared/text.h"
#include "webserver/reports/web_month_files.h"
#include "webserver/reports/web_page_frame.h"
#include "webserver/reports/web_summary_queries.h"
#include "webserver/reports/web_traffic_run.h"

namespace ovira {

namespace {

constexpr int kBillingClasses = 8;

std::string Replace_All(std::string text, std::string_view from, std::string_view to) {
  // The search goes on behind the text just put in, so a `to` that contains `from` is not replaced
  // again. `from` must not be empty: an empty text is found everywhere and the loop would not end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

struct ColumnHead {
  Markup opening;
  Markup english, thai;
};

// Positions 2 to 17 of the table; 6, 7, 9 and 17 shown only under their switch.
const ColumnHead kHeads[] = {
    {"<TD Align=Center><H5>", "User", "ผู้โทร"},          {"<TD Align=Center><H5>", "Date", "วันโทร"},
    {"<TD Align=Left><H5>", "Dial", "เบอร์โทร"},          {"<TD Align=Center><H5>", "Time", "เวลาโทร"},
    {"<TD Align=Center><H5>", "Authorize", "คนโทร"},      {"<TD Align=Center><H5>", "From", "จาก"},
    {"<TD Align=Center><H5>", "Extension", "โทรเครื่อง"}, {"<TD Align=Center><H5>", "To", "ไป"},
    {"<TD Align=Center><H5>", "Trunk", "สายนอก"},         {"<TD><H5>", "Min", "ใช้สาย"},
    {"<TD><H5>", "Charge", "ครั้งละ"},                     {"<TD><H5>", "Rate", "นาทีละ"},
    {"<TD><H5>", "Total", "รวมเงิน"},                      {"<TD Align=Left><H5>", " ", " "},
    {"<TD Align=Left><H5>", "Destination", "โทรปลายทาง"}, {"<TD Align=Left><H5>", "Department", "กลุ่มแผนก"},
};

// Decides for the heads and the totals row which of the 17 positions are there. Call_Row and
// Billing_Page_Blank_Row apply the same switches on their own, so a change here has to be made in
// both.
bool Shown(const WebBillingColumns& c, int position) {
  switch (position) {
    case 6:
      return c.name;
    case 7:
    case 9:
      return c.transfer;
    case 17:
      return c.group_dep;
    default:
      return true;
  }
}

std::string_view Class_Caption(int call_class, bool thai) {
  static const char* const english[] = {"Internal", "Incoming", "Local", "Mobile", "Long Dx.", "Over Sea", "Tieline"};
  static const char* const thai_names[] = {"โทรภายใน", "โทรเข้า", "ในจังหวัด", "โทรมือถือ",
                                           "ต่างจังหวัด", "ต่างประเทศ", "Tieline"};
  // The tables stop at class 7, so class 8 gets its caption here, in either language, and so does
  // a number out of range.
  if (call_class < 1 || call_class > 7) return "Telnet";
  return thai ? thai_names[call_class - 1] : english[call_class - 1];
}

// A department path as a reader sees it: "[ PABX ]\[ Sales ]\[ East ]\< 1234 >"
// reads " Sales / East ".
std::string Readable_Department(std::string text) {
  text = Shown_Report_Title(text);
  // The extension's node has to be cut off while the backslashes are still there, as the loop
  // below turns them into slashes. Text without such a node is kept whole.
  if (const std::size_t cut = text.find("\\<"); cut != std::string::npos) text.resize(cut);
  std::string out;
  for (char ch : text) {
    if (ch == '[' || ch == ']') continue;
    out += ch == '\\' ? '/' : ch;
  }
  return out;
}

// Keeps a name on one line: line breaks are dropped and a tab becomes a blank, so
// "Front\tdesk\r\n" reads "Front desk".
std::string Name_Cell(std::string name) {
  std::string out;
  for (char ch : name) {
    if (ch == '\r' || ch == '\n') continue;
    out += ch == '\t' ? ' ' : ch;
  }
  return out;
}

// The user of a call as the page's language names it. An English page
// takes the directory's English name, else the one the call was stored
// with, and the Thai name only where neither has one.
std::string User_Name(const WebBillingColumns& c, const CallRow& call, const WebExtensionNames& names) {
  const std::string thai = names.Get_Extension_Name_Web(call.User);
  // The Thai page stops here, even with an empty name; it does not fall back to an English one.
  if (c.thai) return thai;
  if (std::string english = names.English_Extension_Name_Web(call.User); !english.empty()) return english;
  if (std::string english = Trim_Blanks(call.NameEnglish); !english.empty()) return english;
  return thai;
}

// Writes the cells in the order of the heads in kHeads, each with its spacer cell. `number` is the
// row's place within its class, counted from 1 by the caller.
HtmlPage Call_Row(const WebBillingColumns& c, std::size_t number, const CallRow& call, const WebExtensionNames& names) {
  HtmlPage p;
  const auto cell = [&p](Markup opening, std::string_view value) {
    p.Raw(opening).Text(value).Raw("</H6></TD><TD></TD>");
  };
  p.Raw("        <TR Align=Right>");
  cell("<TD><H6>", std::to_string(number));
  cell("<TD Align=Center><H6>", call.User);
  cell("<TD Align=Center><H6>", call.Date_Text());
  cell("<TD Align=Left><H6>", call.DialNumber);
  cell("<TD Align=Center><H6>", call.time);
  // The name is looked up just when its column is shown. Web_Billing_Report loads the names under
  // the same switch, so without the column they are empty and not asked.
  if (c.name) cell("<TD Align=Center><H6>", Name_Cell(User_Name(c, call, names)));
  if (c.transfer) cell("<TD Align=Center><H6>", call.Start);
  cell("<TD Align=Center><H6>", call.Extension);
  if (c.transfer) cell("<TD Align=Center><H6>", call.Next);
  cell("<TD Align=Center><H6>", call.Trunk);
  cell("<TD><H6>", call.LongMin_Text);
  cell("<TD><H6>", call.Charge_Text);
  cell("<TD><H6>", call.Rate_Text);
  // The amount of a row goes without thousands separators, "1,234.50" as "1234.50", while the
  // totals rows show theirs grouped.
  cell("<TD><H6>", Replace_All(call.Total_Text, ",", ""));
  cell("<TD Align=Left><H6>", call.status);
  cell("<TD Align=Left><H6>", call.Destination);
  if (c.group_dep) cell("<TD Align=Left><H6>", Readable_Department(call.Department));
  p.Line("</TR>");
  return p;
}

// What the Thai paths of a department's own calls begin with; the calls
// without a department begin with their extension's node.
std::string Department_Calls_Prefix(const WebBillingRun& run) {
  const std::string& d = run.str_Web_Report_Department;
  // The "\<" keeps out the departments below: "[ PABX ]\[ Sales ]\<" begins the path of extension
  // "< 1234 >" placed directly in Sales, but not "[ PABX ]\[ Sales ]\[ East ]\< 1234 >".
  return d == kNoDepartmentScope ? d : d + "\\<";
}

}  // namespace

WebBillingOptions Web_Billing_Options_Of(const WebReportRequest& request) {
  WebBillingOptions o;
  // These two switches go by presence: whatever text the field holds, even "0", turns them on. The
  // name and department fields are kept as sent.
  o.str_Web_Missed_Only = request.Field("MISONLY").empty() ? "0" : "1";
  o.str_Web_Show_Missed = request.Field("SHOWMIS").empty() ? "0" : "1";
  o.str_Web_Show_Name = request.Field("SHOWUSERNAME");
  o.str_Web_Show_Group_Dep = request.Field("SHOWGROUPDEP");
  o.str_Web_Sort = request.Field("SORT");
  o.str_Web_Sort_Number = request.Field("SORTNUMBER");
  // A sort without a number is dropped, because Set_Web_Billing_Item would otherwise replace the
  // chosen item with an empty extension or dialled number.
  if (o.str_Web_Sort_Number.empty()) o.str_Web_Sort.clear();
  return o;
}

void Set_Web_Billing_Item(WebReportCriteria& c, const WebBillingOptions& o) {
  const std::string entry = Trim_Blanks(c.str_Web_Select_List.Entry(1));
  // A department is assumed until the entry proves to be the all-departments label or begins with
  // "<". A sort by extension or dialled number, tested last, overrides all three.
  c.str_Web_Report_Group = "DEP";
  if (entry == kAllDepartmentLabel) c.str_Web_Report_Group = "ALL";
  if (!entry.empty() && entry.front() == '<') c.str_Web_Report_Group = "EXT";
  const bool thai = c.Thai();
  if (o.str_Web_Sort == "EXTENSION") {
    c.str_Web_Report_Group = "EXT";
    // The number given with the sort takes the place of the chosen item: "1234" becomes the label
    // "< 1234 >". It goes into entry 1 too, since Start_Web_Billing_Run takes the item from there.
    c.str_Web_Report_Title = "< " + o.str_Web_Sort_Number + " >";
    c.str_Web_Select_List.Set(1, c.str_Web_Report_Title);
    c.str_Web_Heading_Item =
        (thai ? "รายงาน :  " : "Report :  ") + c.str_Web_Report_Title + "  -->> Dial : " + c.str_Web_Dial_Code;
  } else if (o.str_Web_Sort == "DIALNUMBER") {
    c.str_Web_Report_Group = "DIAL";
    c.str_Web_Report_Title = o.str_Web_Sort_Number;
    c.str_Web_Select_List.Set(1, c.str_Web_Report_Title);
    c.str_Web_Heading_Item = (thai ? "รายงานปลายทาง :  " : "Report Destination :  ") + c.str_Web_Report_Title;
  }
}

HtmlPage Billing_Page_Blank_Row(const WebBillingColumns& c) {
  HtmlPage p;
  p.Raw("        <TR>");
  // Two cells for each position shown, spacer included. The 13 fixed positions make 26, written as
  // 10 + 16; the name adds 2, the transfer columns 4 (20 in place of 16) and the department 2.
  // With every switch on that is 34, or 17 positions.
  int cells = 10 + (c.name ? 2 : 0) + (c.transfer ? 20 : 16) + (c.group_dep ? 2 : 0);
  for (int i = 0; i < cells; ++i) p.Raw("<TD></TD>");
  return p.Line("</TR>");
}

HtmlPage Billing_Page_Type_Head(const WebBillingColumns& c, int call_class) {
  HtmlPage p;
  p.Raw("        <TR Align=Right><TD><H5>").Text(Class_Caption(call_class, c.thai)).Raw("</H5></TD><TD></TD>");
  for (int position = 2; position <= 17; ++position) {
    if (!Shown(c, position)) continue;
    // Position 1 is the class caption written above, so kHeads begins with position 2 and its
    // entry [0] belongs there.
    const ColumnHead& h = kHeads[position - 2];
    p.Raw(h.opening).Raw(c.thai ? h.thai : h.english).Raw("</H5></TD><TD></TD>");
  }
  return p.Line("</TR>");
}

HtmlPage Billing_Page_Total_Row(const WebBillingColumns& c, std::string_view label, std::string_view amount) {
  HtmlPage p;
  p.Raw("        <TR Align=Right>");
  for (int position = 1; position <= 17; ++position) {
    if (!Shown(c, position)) continue;
    // The label stands under "Dial" and the amount under "Total". Neither position depends on a
    // switch, so both are there whatever columns are shown. The totals of the classes pass an
    // empty label.
    if (position == 4)
      p.Raw("<TD Align=Left><H5>").Text(label).Raw("</H5></TD><TD></TD>");
    else if (position == 14)
      p.Raw("<TD><H5>").Text(amount).Raw("</H5></TD><TD></TD>");
    else if (position == 6 || position == 7 || position == 9)
      p.Raw("<TD Align=Center></TD><TD></TD>");
    else
      p.Raw("<TD></TD><TD></TD>");
  }
  return p.Line("</TR>");
}

void Get_Extension_Path_Web(const std::vector<WebDirectoryRow>& directory, std::string_view label,
                            std::string& title) {
  // The directory reader gives the type upper-cased; the pages' paths are
  // the Thai paths. `label` may be `title` itself, so it is copied in.
  title = Extension_Path_Title(
      directory, label, title,
      [](const WebDirectoryRow& row) {
        return ExtensionPathRow{row.Type == "EXT", row.ExtNumber, row.InnerFullPathThai};
      },
      ExtensionPathBlanks::Skip);
}

void Start_Web_Billing_Run(WebBillingRun& run, const WebReportCriteria& criteria, const WebBillingOptions& options,
                           bool show_transfer, const std::vector<WebDirectoryRow>& directory) {
  run.criteria = criteria;
  run.options = options;
  run.choices = BillingOptions{};
  // Entry n stands for class n + 1, in the choices as in the criteria, and just the text "OK"
  // ticks it.
  for (std::size_t n = 0; n < run.choices.classes.size(); ++n) run.choices.classes[n] = criteria.str_Web_Sum[n] == "OK";
  // The options are texts in which "0" means off; anything else counts as on.
  run.choices.mis_call = options.str_Web_Show_Missed != "0";
  run.choices.mis_call_report = options.str_Web_Missed_Only != "0";
  run.choices.dial_code = criteria.str_Web_Dial_Code;
  run.columns = WebBillingColumns{criteria.Thai(), options.Show_Name(), show_transfer, options.Show_Group_Dep()};
  run.range = Web_Report_Window(criteria);
  run.read = {};
  const std::string choice = Trim_Blanks(criteria.str_Web_Select_List.Entry(1));
  const std::string& group = criteria.str_Web_Report_Group;
  // Settles what the calls are matched against: the all-departments label, the mark for calls
  // without a department, a department's full path, an extension's path, or the dialled number as
  // it was given. The query and the row test both work from this value.
  if (group == "ALL") {
    run.str_Web_Report_Department = std::string(kAllDepartmentLabel);
  } else if (group == "DEP" && Is_No_Department_Label(choice)) {
    run.str_Web_Report_Department = std::string(kNoDepartmentScope);
  } else if (group == "DEP") {
    run.str_Web_Report_Department = Department_Full_Path(choice);
  } else if (group == "EXT") {
    // The extension text is stored first and then handed in as both label and title, so the lookup
    // starts from it and puts its result in the same place.
    run.str_Web_Report_Department = CheckExtension(choice);
    Get_Extension_Path_Web(directory, run.str_Web_Report_Department, run.str_Web_Report_Department);
  } else {
    run.str_Web_Report_Department = choice;
  }
}

BillingLoad Web_Billing_Load(const WebBillingRun& run) {
  const std::string& group = run.criteria.str_Web_Report_Group;
  // The run holds the extension by its path, while its calls are loaded by number, so the number
  // is cut out of the path again.
  if (group == "EXT") return {BillingLoader::User, Summary_Extension_Item(run.str_Web_Report_Department)};
  if (group == "DIAL") return {BillingLoader::Dial_Number, run.str_Web_Report_Department};
  return {BillingLoader::Department, run.str_Web_Report_Department};
}

CallQuery Web_Billing_Query(const WebBillingRun& run) {
  // The site is bound below, where a call stored without one counts as the
  // first site's.
  CallQuery q = Billing_Query(Web_Billing_Load(run), "0");
  // Just a department needs the path condition here: an extension and a dialled number are already
  // named by the load, and "ALL" is to have none.
  if (run.criteria.str_Web_Report_Group == "DEP") q.begins_with.push_back({"DepThai", Department_Calls_Prefix(run)});
  if (run.criteria.str_Web_Space != "0") q.equals.push_back({"Space", run.criteria.str_Web_Space, true});
  if (run.criteria.str_Web_Dial_Code != "ALL") q.equals.push_back({"DialCode", run.criteria.str_Web_Dial_Code, true});
  Add_Web_Scope_Clause(q, run.criteria);
  return q;
}

// The last test before a call becomes a row. It checks class, scope and item again on the
// converted record, then the date, the time and the choice of connected or missed calls; a single
// failure keeps the call off the page.
bool Web_Billing_Row_Shown(const WebBillingRun& run, const CallRow& call, int call_class) {
  if (call.Destype != call_class) return false;
  const std::string dep_thai = Trim_Blanks(call.DepThai);
  if (!Web_Traffic_In_Scope(dep_thai, run.criteria.str_Web_Scope)) return false;
  // Items are named by their Thai paths, whatever the page's language.
  const std::string& group = run.criteria.str_Web_Report_Group;
  const std::string target = Trim_Blanks(run.str_Web_Report_Department);
  // Calls without a department have to begin with the mark itself; the next test, for a real
  // department, looks for its path followed by an extension node.
  if (group == "DEP" && target == kNoDepartmentScope && !dep_thai.starts_with(target)) return false;
  if (group == "DEP" && target != kNoDepartmentScope && dep_thai.find(target + "\\<") == std::string::npos)
    return false;
  if (group == "EXT" && dep_thai.find(target) == std::string::npos) return false;
  // "ALL" and "DIAL" get this far without a path test, as neither names a place in the tree. A
  // group that is none of the four shows nothing.
  if (group != "DEP" && group != "EXT" && group != "ALL" && group != "DIAL") return false;
  // Date and time are checked before they are compared with the range, so a malformed number
  // cannot pass as lying inside it.
  if (!Valid_Date_Number(call.Date) || !Valid_Time_Number(call.LongTime)) return false;
  if (!In_Report_Window(run.range, call.Date, call.LongTime)) return false;
  return Billing_Shows_Call(run.choices, call.Connected());
}

void Write_Web_Billing_Page(WebBillingRun& run, const WebReportRequest& request, const WebExtensionNames& names,
                            WebPageOut& out, const MonthReadOptions& options) {
  const WebBillingColumns& c = run.columns;
  // Cleared up front, because the closing is given this outcome even when no month file is read.
  run.read = {};
  // A range that ends before it starts writes nothing but the closing. One
  // whose months have no file (years outside those a month file can have)
  // reads nothing and is still a whole page, without calls.
  const ReportWindow& r = run.range;
  if (Plan_Report_Months(r.start_date, r.start_time, r.end_date, r.end_time).months.empty()) {
    Close_Web_Report_Page(out, WebReportKind::Billing, run.criteria, run.read, request.str_Web_Foot);
    return;
  }
  // The calls come in reading order, the classes mixed, and every one of
  // them is listed: each class's rows are written into a section of their
  // own as they are read (in memory while small, else in a page file), so
  // no call is kept once its row is written.
  struct Section {
    // Null for a class that is not ticked: its calls are passed over while reading, and the page
    // gets no section for it.
    std::unique_ptr<WebPageOut> rows;
    std::size_t count = 0;
    Decimal cost;
  };
  std::array<Section, kBillingClasses> sections;
  for (int n = 1; n <= kBillingClasses; ++n)
    if (run.criteria.str_Web_Sum[static_cast<std::size_t>(n - 1)] == "OK") sections[n - 1].rows = out.Alike();
  const std::string& group = run.criteria.str_Web_Report_Group;
  const bool item_names_calls = (group == "ALL" || group == "DEP" || group == "EXT" || group == "DIAL") &&
                                // An extension whose number cannot be cut out names no calls.
                                !(group == "EXT" && Summary_Extension_Item(run.str_Web_Report_Department).empty());
  // When the item names no calls the reading is left out, and the page still comes out whole, with
  // empty sections and their totals.
  if (item_names_calls) {
    const BillingLoad load = Web_Billing_Load(run);
    const BillingLoadTests tests{run.choices.dial_code, {}, {}};
    run.read = Read_Web_Month_Pieces(run.criteria, run.range, Web_Billing_Query(run), [&](const CallRow& stored) {
      // The load test takes the call as stored; the tests after it work on the record
      // Read_Web_Call_Record makes of it, whose texts are the ones shown.
      if (!Billing_Load_Keeps(load, tests, stored)) return true;
      const std::optional<CallRow> call = Read_Web_Call_Record(stored, run.criteria);
      if (!call || call->Destype < 1 || call->Destype > kBillingClasses) return true;
      Section& section = sections[static_cast<std::size_t>(call->Destype - 1)];
      // A missing section is tested first, so calls of classes that are not ticked skip the longer
      // row test.
      if (!section.rows || !Web_Billing_Row_Shown(run, *call, call->Destype)) return true;
      // The sum is built from the amount text the row shows, not from the stored number, so the
      // class total agrees with the rows above it.
      section.cost += Money_Of(call->Total_Text);
      // The count goes up just for calls that pass every test, so the numbers in a section run
      // from 1 without gaps.
      section.rows->Add(Call_Row(c, ++section.count, *call, names));
      return true;
    }, options);
  }
  // The page itself begins here. Until now rows went into the sections alone, which is what lets
  // calls read in mixed order come out class by class.
  HtmlPage head = Web_Report_Page_Head(WebReportKind::Billing, run.criteria, request, request.Now());
  for (int i = 0; i < 4; ++i) head.Add(Billing_Page_Blank_Row(c));
  out.Add(head);
  Decimal total;
  for (int n = 1; n <= kBillingClasses; ++n) {
    Section& section = sections[static_cast<std::size_t>(n - 1)];
    if (!section.rows) continue;
    out.Add(Billing_Page_Type_Head(c, n));
    for (int i = 0; i < 2; ++i) out.Add(Billing_Page_Blank_Row(c));
    // Finish ends the section's own output and Append puts it under the head just written. The
    // writer is then let go, so it does not last until the whole page is done.
    out.Append(section.rows->Finish());
    section.rows.reset();
    for (int i = 0; i < 2; ++i) out.Add(Billing_Page_Blank_Row(c));
    out.Add(Billing_Page_Total_Row(c, "", section.cost.Format_Grouped()));
    for (int i = 0; i < 4; ++i) out.Add(Billing_Page_Blank_Row(c));
    // The page total is the sum of the class totals, so it covers ticked classes and shown calls
    // alone: 12.50 and 7.25 give 19.75.
    total += section.cost;
  }
  for (int i = 0; i < 3; ++i) out.Add(Billing_Page_Blank_Row(c));
  out.Add(Billing_Page_Total_Row(c, c.thai ? "รวมค่าโทรทั้งหมด" : "Total All", total.Format_Grouped()));
  Close_Web_Report_Page(out, WebReportKind::Billing, run.criteria, run.read, request.str_Web_Foot);
}

bool Web_Billing_Report(const WebReportRequest& request, bool show_transfer, WebPageOut& out,
                        const MonthReadOptions& read_options) {
  std::optional<WebReportCriteria> criteria = Read_Web_Report_Criteria(request, Web_Criteria_Options_Of("BIL"));
  if (!criteria) return false;
  const WebBillingOptions options = Web_Billing_Options_Of(request);
  Set_Web_Report_Headings(*criteria);
  // Must follow the general headings, because a sort by extension or dialled number sets a heading
  // of its own, which has to be the one that stays.
  Set_Web_Billing_Item(*criteria, options);
  // An extension needs the directory for its path and the name column for its names; in other runs
  // the reading is spared and an empty list passed on.
  const bool needs_directory = criteria->str_Web_Report_Group == "EXT" || options.Show_Name();
  // A directory that cannot be read is logged by its reader; the run goes
  // on with the extension label and without names.
  const std::vector<WebDirectoryRow> directory = needs_directory ? Read_Web_Directory() : std::vector<WebDirectoryRow>{};
  const auto run = std::make_unique<WebBillingRun>();
  Start_Web_Billing_Run(*run, *criteria, options, show_transfer, directory);
  WebExtensionNames names;
  if (options.Show_Name()) names.Load(directory);
  Write_Web_Billing_Page(*run, request, names, out, read_options);
  return true;
}

std::optional<std::string> Web_Billing_Report(const WebReportRequest& request, bool show_transfer,
                                              const MonthReadOptions& read_options) {
  WebPageOut out;
  if (!Web_Billing_Report(request, show_transfer, out, read_options)) return std::nullopt;
  return std::move(out.Finish().text);
}

WebReportEntry Web_Billing_Entry(WebSessions& sessions, WebPages& pages, WebReportPages& report_pages,
                                 std::function<bool()> show_transfer, const Clock* clock) {
  return Web_Report_Entry(
      sessions, pages, report_pages,
      [](const WebReportRequest& request) -> std::optional<WebPageBody> {
        // A long range lists every call: the page goes into a file as it
        // is made.
        WebPageOut out = Web_Page_Out();
        // The transfer switch comes with the request, filled in by the function given last in this
        // call, so the page is made without asking the server's switch itself.
        if (!Web_Billing_Report(request, request.show_transfer, out)) return std::nullopt;
        return out.Finish();
      },
      clock,
      // The switch is the running server's, read on its event loop.
      [show_transfer = std::move(show_transfer)](WebReportRequest& request) {
        // An empty function counts as off; calling it without this test would throw
        // std::bad_function_call.
        request.show_transfer = show_transfer && show_transfer();
      });
}

}  // namespace ovira
