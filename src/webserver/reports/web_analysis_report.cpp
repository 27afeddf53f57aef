/*
 * Builds the web Analysis page in two passes: a walk over the month files puts the calls into one
 * list for each class, then each ticked class is summed by dialled number, ranked and written.
 * Web_Analysis_Report sets the order: criteria, headings, item, walk, page. The item must be
 * settled before the walk, because the query is built from the group and title it sets. The run
 * object carries the lists, the counts of calls left out and the outcome of the reading from the
 * walk to the page.
 */
#include "webserver/reports/web_analysis_report.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/report_table.h"
#include "main/reports/engine/summary_query.h"
#include "platform/diag_log.h"
#include "shared/text.h"
#include "webserver/reports/web_month_files.h"
#include "webserver/reports/web_page_frame.h"
#include "webserver/reports/web_summary_queries.h"

namespace ovira {

namespace {

constexpr std::string_view kRoot = "[ PABX ]";

// Fourteen cells: the seven columns of the table, each followed by an empty spacer cell. The class
// heads, data rows and totals row have the same fourteen, so a new column has to be added to all
// of them.
const Markup kBlankRow =
    "        <TR><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD>"
    "<TD></TD><TD></TD><TD></TD><TD></TD></TR>";

struct ClassCaption {
  Markup thai, english;
};
// Indexed by class number minus 1, so the order of the entries is the order of the classes: class
// 4 takes entry [3], "Mobile.".
constexpr ClassCaption kCaptions[kAnalyzeClasses] = {
    {"โทรภายใน.", "Internal."},   {"โทรเข้า.", "Incoming."},   {"โทรในจังหวัด.", "Local."},
    {"โทรมือถือ.", "Mobile."},     {"ต่างจังหวัด.", "Long Dx."}, {"ต่างประเทศ.", "Over Sea."},
    {"Tieline.", "Tieline."},     {"Telnet.", "Telnet."},
};

std::string Format_Count_Grouped(std::int64_t n) { return Decimal::From_Int(n).Format_Fixed(0, true); }

void Blank_Rows(WebPageOut& out, int n) {
  HtmlPage p;
  for (int i = 0; i < n; ++i) p.Line(kBlankRow);
  out.Add(p);
}

HtmlPage Type_Head(int call_class, bool thai) {
  // The class is not checked here and must be 1 to kAnalyzeClasses; Analysis_Page counts through
  // just that range.
  const ClassCaption& c = kCaptions[call_class - 1];
  HtmlPage p;
  p.Raw("        <TR Align=Right><TD><H5>").Raw(thai ? c.thai : c.english);
  p.Line("</H5></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD>"
         "<TD></TD><TD></TD><TD></TD></TR>");
  if (thai)
    p.Raw("        <TR Align=Right><TD><H5>ลำดับ</H5></TD><TD></TD><TD Align=Left><H5>เบอร์ปลายทาง")
        .Raw("</H5></TD><TD></TD><TD Align=Center><H5>จำนวนครั้ง</H5></TD><TD></TD><TD Align=Center><H5>โทรติด")
        .Raw("</H5></TD><TD></TD><TD Align=Center><H5>โทรไม่ติด</H5></TD><TD></TD><TD><H5>รวมเงิน")
        .Line("</H5></TD><TD></TD><TD><H5>รวมเวลา</H5></TD><TD></TD></TR>");
  else
    p.Raw("        <TR Align=Right><TD><H5>Item</H5></TD><TD></TD><TD Align=Left><H5>Destination")
        .Raw("</H5></TD><TD></TD><TD Align=Center><H5>Calls</H5></TD><TD></TD><TD Align=Center><H5>Connect")
        .Raw("</H5></TD><TD></TD><TD Align=Center><H5>Mis call</H5></TD><TD></TD><TD><H5>Cost")
        .Line("</H5></TD><TD></TD><TD><H5>Time</H5></TD><TD></TD></TR>");
  p.Line(kBlankRow).Line(kBlankRow);
  return p;
}

// The five figures of a data row or the totals row, from the calls cell on.
void Figure_Cells(HtmlPage& p, const ReportFigures& f) {
  // The caller has already opened the calls cell. Each step writes a figure, closes its cell, adds
  // the spacer and opens the next cell; the last one closes the row instead.
  p.Text(Format_Count_Grouped(f.calls)).Raw("</H5></TD><TD></TD><TD Align=Center><H5>");
  p.Text(Format_Count_Grouped(f.connected)).Raw("</H5></TD><TD></TD><TD Align=Center><H5>");
  p.Text(Format_Count_Grouped(f.missed)).Raw("</H5></TD><TD></TD><TD><H5>");
  p.Text(Format_Money(f.cost, true)).Raw("</H5></TD><TD></TD><TD><H5>");
  p.Text(Format_Duration(f.seconds)).Line("</H5></TD><TD></TD></TR>");
}

HtmlPage Data_Row(std::size_t item, const AnalyzeKeySums& row) {
  HtmlPage p;
  p.Raw("        <TR Align=Right><TD><H5>").Text(std::to_string(item));
  p.Raw("</H5></TD><TD></TD><TD Align=Left><H5>").Text(row.number);
  p.Raw("</H5></TD><TD></TD><TD Align=Center><H5>");
  Figure_Cells(p, row.figures);
  return p;
}

HtmlPage Notice_Row(const std::string& text) {
  HtmlPage p;
  p.Raw("        <TR><TD Colspan=\"13\" Align=Left><H5>").Text(text).Line("</H5></TD></TR>");
  return p;
}

// What a class left out: calls past its list size and calls to numbers
// past the row cap. Each is logged and shown under the class's totals.
void Class_Notices(WebPageOut& out, const WebAnalysisRun& w, const AnalyzeClassSums& sums, bool thai) {
  const int c = sums.call_class;
  // The two limits act at different stages: the list size while the files are read, the row cap
  // while a list is summed. A class can reach both and then gets two notices, and no call is in
  // both counts, as one left out of the list is not there to be summed.
  const std::size_t past_list = w.lines_past_cap[static_cast<std::size_t>(c - 1)];
  const std::string cls = std::to_string(c);
  if (past_list > 0) {
    const std::string n = std::to_string(past_list);
    const std::string cap = std::to_string(w.limits.lines_per_class[static_cast<std::size_t>(c - 1)]);
    Diag_Log(DiagEvent::Report, "web analysis class " + cls + " reached " + cap + " calls; " + n + " left out");
    out.Add(Notice_Row(thai ? "ประเภทนี้มีเกิน " + cap + " ครั้ง อีก " + n + " ครั้งไม่ได้นับ รายงานนี้จึงไม่ครบ"
                              : "This class has more than " + cap + " calls; " + n +
                                    " further calls are not counted and this report is incomplete."));
  }
  if (sums.calls_past_cap > 0) {
    const std::string n = std::to_string(sums.calls_past_cap);
    const std::string cap = std::to_string(w.limits.keys_per_class);
    Diag_Log(DiagEvent::Report,
             "web analysis class " + cls + " reached " + cap + " dialled numbers; " + n + " calls not counted");
    out.Add(Notice_Row(thai ? "ประเภทนี้มีเบอร์ปลายทางเกิน " + cap + " เบอร์ อีก " + n +
                                    " ครั้งไม่ได้นับ รายงานนี้จึงไม่ครบ"
                              : "This class has more than " + cap + " dialled numbers; " + n +
                                    " calls to further numbers are not counted and this report is incomplete."));
  }
}

void Write_Analyze_Type_Rows(WebPageOut& out, const WebAnalysisRun& w, int call_class, bool thai) {
  // The summing is done afresh for this section, and the sums live only until it is written. A
  // class without calls still gets its head and a totals row.
  AnalyzeClassSums sums = Sum_Web_Analysis_Class(w, call_class);
  Rank_Analysis_Rows(sums.rows, w.sort);
  out.Add(Type_Head(call_class, thai));
  Blank_Rows(out, 2);
  ReportFigures total;
  std::size_t item = 0;
  for (const AnalyzeKeySums& row : sums.rows) {
    out.Add(Data_Row(++item, row));
    // The totals are added up from the rows shown, so calls left out by either limit are missing
    // from them too; the notices written after the totals row tell the reader so.
    total += row.figures;
  }
  Blank_Rows(out, 2);
  HtmlPage p;
  p.Raw(thai ? Markup("        <TR Align=Right><TD></TD><TD></TD><TD Align=Left><H5> รวมทั้งหมด "
                      "</H5></TD><TD></TD><TD Align=Center><H5>")
             : Markup("        <TR Align=Right><TD></TD><TD></TD><TD Align=Left><H5> Total "
                      "</H5></TD><TD></TD><TD Align=Center><H5>"));
  Figure_Cells(p, total);
  out.Add(p);
  Class_Notices(out, w, sums, thai);
  Blank_Rows(out, 3);
}

}  // namespace

WebAnalysisSort Web_Analysis_Sort_Of(std::string_view field) {
  if (field == "CALL") return WebAnalysisSort::Call;
  if (field == "MIS") return WebAnalysisSort::Missed;
  if (field == "COST") return WebAnalysisSort::Cost;
  if (field == "TIME") return WebAnalysisSort::Time;
  return WebAnalysisSort::Count;
}

void Set_Analysis_Item(WebReportCriteria& c) {
  // Entry 1 is written back in the extension and department cases, so that it agrees with the
  // title; Analyze_Item_Query takes the extension from the entry and the department from the
  // title.
  const std::string item = Trim_Blanks(c.str_Web_Select_List.Entry(1));
  if (item == kAllDepartmentLabel) {
    c.str_Web_Report_Group = "ALL";
    c.str_Web_Report_Title = item;
  } else if (item.starts_with("<")) {
    c.str_Web_Report_Group = "EXT";
    const std::size_t close = item.find('>');
    // Text after the label is dropped: "< 1234 > Front desk" becomes "< 1234 >". Without a ">" the
    // title is empty, and so is the entry.
    c.str_Web_Report_Title = close == std::string::npos ? std::string() : item.substr(0, close + 1);
    c.str_Web_Select_List.Set(1, c.str_Web_Report_Title);
  } else {
    c.str_Web_Report_Group = "DEP";
    // A department arrives without the root, which is put in front: "[ Sales ]" becomes "[ PABX
    // ]\[ Sales ]". The root itself is kept as it is, else it would stand there twice.
    c.str_Web_Report_Title = item == kRoot ? item : std::string(kRoot) + "\\" + item;
    c.str_Web_Select_List.Set(1, c.str_Web_Report_Title);
  }
}

std::optional<CallQuery> Analyze_Item_Query(const WebReportCriteria& c) {
  CallQuery q;
  if (c.str_Web_Report_Group == "DEP") {
    // A department's calls are those of the extensions placed directly in
    // it, found by the Thai path whatever the page's language.
    q.begins_with.push_back({"DepThai", c.str_Web_Report_Title + "\\<"});
  } else if (c.str_Web_Report_Group == "EXT") {
    const std::string number = Summary_Extension_Item(c.str_Web_Select_List.Entry(1));
    // No query at all, rather than one without the extension condition, which would let in the
    // calls of other extensions.
    if (number.empty()) return std::nullopt;
    q.equals.push_back({"User", number});
  } else if (c.str_Web_Report_Group != "ALL") {
    return std::nullopt;
  }
  // A site of "0" and a dial code of "ALL" mean no restriction, so no condition is added for them.
  if (c.str_Web_Space != "0") q.equals.push_back({"Space", c.str_Web_Space, true});
  if (c.str_Web_Dial_Code != "ALL") q.equals.push_back({"DialCode", c.str_Web_Dial_Code, true});
  Add_Web_Scope_Clause(q, c);
  // The walk itself uses DialNumber, Destype, Total and LongMin; a field it comes to need has to
  // be named here as well.
  q.columns = CallColumns::Of({"Show", "Space", "User", "DialNumber", "LongMin", "Total", "Destype", "DepThai",
                               "DialCode"});
  return q;
}

void Walk_Analyze_Month_Files(WebAnalysisRun& w) {
  // What an earlier walk left in the run is cleared before the query is tried, so that a run
  // without a query ends with empty lists and a fresh outcome. The page is then still written,
  // with sections that hold no calls.
  for (auto& list : w.str_Web_Call_Type_Lines) list.clear();
  w.lines_past_cap.fill(0);
  w.read = {};
  const std::optional<CallQuery> query = Analyze_Item_Query(w.criteria);
  if (!query) return;
  w.read = Read_Web_Month_Pieces(w.criteria, Web_Report_Window(w.criteria), *query, [&w](const CallRow& stored) {
    // The walk keeps none of the texts the web row rules set, so the stored
    // call is read as it is once the rules let it in.
    if (!Web_Call_Readable(stored, w.criteria) || stored.Destype < 1 || stored.Destype > kAnalyzeClasses) return true;
    // Destype has been checked to lie in 1 to kAnalyzeClasses, so the index fits the lists, the
    // limits and the counts alike.
    const std::size_t c = static_cast<std::size_t>(stored.Destype - 1);
    std::vector<WebAnalysisCall>& list = w.str_Web_Call_Type_Lines[c];
    // A full class does not end the reading: the other classes go on filling, and the calls left
    // out are counted for the notice. With a limit of 3 and 5 calls, the first 3 read are kept and
    // the count is 2.
    if (list.size() >= w.limits.lines_per_class[c]) {
      ++w.lines_past_cap[c];
      return true;
    }
    list.push_back({Trim_Blanks(stored.DialNumber), stored.Connected(), stored.Total, stored.LongMin});
    return true;
  }, w.read_options);
}

AnalyzeClassSums Sum_Web_Analysis_Class(const WebAnalysisRun& w, int call_class) {
  AnalyzeClassSums sums;
  sums.call_class = call_class;
  if (call_class < 1 || call_class > kAnalyzeClasses) return sums;
  // Numbers that differ only in letter case are one destination.
  std::unordered_map<std::string, std::size_t> row_of;
  for (const WebAnalysisCall& call : w.str_Web_Call_Type_Lines[static_cast<std::size_t>(call_class - 1)]) {
    // The map leads from the upper-cased number to a position in `rows`. A position stays right
    // when the vector grows, where a pointer or reference to a row would not.
    auto it = row_of.find(Upper_Ascii(call.number));
    if (it == row_of.end()) {
      // The cap stops new numbers, not calls: a number that has its row goes on being counted.
      // With a cap of 2, calls to A, B, C, A give A two calls, B one, and one call past the cap.
      if (sums.rows.size() >= w.limits.keys_per_class) {
        ++sums.calls_past_cap;
        continue;
      }
      // The position is taken before the row is added, so it is that of the row pushed next. The
      // row shows the number as first met: "Ab1" followed by "AB1" is shown as "Ab1".
      it = row_of.emplace(Upper_Ascii(call.number), sums.rows.size()).first;
      sums.rows.push_back({call.number, call_class, {}});
    }
    Count_Analyze_Call(sums.rows[it->second].figures, call.connected, call.cost, call.seconds);
  }
  return sums;
}

void Rank_Analysis_Rows(std::vector<AnalyzeKeySums>& rows, WebAnalysisSort sort) {
  // The comparison must stay strict, as sorting requires: with ">=" equal rows would each come
  // before the other.
  const auto larger = [sort](const AnalyzeKeySums& a, const AnalyzeKeySums& b) {
    const ReportFigures& x = a.figures;
    const ReportFigures& y = b.figures;
    switch (sort) {
      case WebAnalysisSort::Call: return x.connected > y.connected;
      case WebAnalysisSort::Missed: return x.missed > y.missed;
      case WebAnalysisSort::Cost: return x.cost > y.cost;
      case WebAnalysisSort::Time: return x.seconds > y.seconds;
      case WebAnalysisSort::Count: break;
    }
    return x.calls > y.calls;
  };
  // A stable sort keeps equal rows in the order their numbers first appeared. Ranked by calls,
  // rows with 3, 5 and 5 calls come out as the second, the third, then the first.
  std::stable_sort(rows.begin(), rows.end(), larger);
}

void Analysis_Page(const WebAnalysisRun& w, const WebReportRequest& request, WebPageOut& out) {
  const bool thai = w.criteria.Thai();
  HtmlPage head = Web_Report_Page_Head(WebReportKind::Analysis, w.criteria, request, request.Now());
  for (int i = 0; i < 4; ++i) head.Line(kBlankRow);
  out.Add(head);
  // A class is ticked when its entry is exactly "OK". The sections follow the class numbers, and a
  // class that is not ticked is neither summed nor mentioned.
  for (int c = 1; c <= kAnalyzeClasses; ++c)
    if (w.criteria.str_Web_Sum[static_cast<std::size_t>(c - 1)] == "OK") Write_Analyze_Type_Rows(out, w, c, thai);
  Close_Web_Report_Page(out, WebReportKind::Analysis, w.criteria, w.read, request.str_Web_Foot);
}

std::string Analysis_Page(const WebAnalysisRun& w, const WebReportRequest& request) {
  WebPageOut out;
  Analysis_Page(w, request, out);
  return std::move(out.Finish().text);
}

std::optional<std::string> Web_Analysis_Report(const WebReportRequest& request) {
  WebPageOut out;
  if (!Web_Analysis_Report(request, out)) return std::nullopt;
  return std::move(out.Finish().text);
}

bool Web_Analysis_Report(const WebReportRequest& request, WebPageOut& out) {
  std::optional<WebReportCriteria> criteria = Read_Web_Report_Criteria(request, Web_Criteria_Options_Of("ANA"));
  // A refusal comes before anything is written, so `out` is untouched when this returns false.
  if (!criteria) return false;
  // The heading shows the item as it was chosen, before it becomes a path.
  Set_Web_Report_Headings(*criteria);
  Set_Analysis_Item(*criteria);
  const auto w = std::make_unique<WebAnalysisRun>();
  // The criteria are moved into the run, so the headings and the item have to be set before this
  // and later steps read w->criteria.
  w->criteria = std::move(*criteria);
  w->sort = Web_Analysis_Sort_Of(request.Field("SORT"));
  Walk_Analyze_Month_Files(*w);
  Analysis_Page(*w, request, out);
  return true;
}

WebReportEntry Web_Analysis_Entry(WebSessions& sessions, WebPages& pages, WebReportPages& report_pages,
                                  const Clock* clock) {
  return Web_Report_Entry(
      sessions, pages, report_pages,
      [](const WebReportRequest& request) -> std::optional<WebPageBody> {
        // A whole month's page can run to hundreds of megabytes: it goes
        // into a file as it is made.
        WebPageOut out = Web_Page_Out();
        if (!Web_Analysis_Report(request, out)) return std::nullopt;
        return out.Finish();
      },
      clock);
}

}  // namespace ovira
