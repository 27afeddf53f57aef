#include "webserver/reports/web_summary_report.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <set>
#include <stdexcept>

#include "main/reports/engine/report_table.h"
#include "shared/decimal.h"
#include "shared/department_path.h"
#include "shared/sorted_list.h"
#include "shared/text.h"
#include "webserver/reports/web_page_frame.h"

namespace ovira {

namespace {

constexpr std::string_view kRoot = "[ PABX ]";
// The page shows at most this many item rows.
constexpr std::size_t kMaxPageRows = 9992;
// From this many departments on, "ALL" reads every call once per slice.
constexpr std::size_t kPerDepartmentQueries = 10;

struct ListLess {
  bool operator()(const std::string& a, const std::string& b) const { return Sorted_List_Less(a, b); }
};

// A sorted list box that drops a text it already holds.
using UniqueSortedList = std::set<std::string, ListLess>;

// The figures of one row in the run's measure over the shown classes.
struct MeasureTotal {
  Decimal cost;
  std::int64_t whole = 0;  // calls, seconds or missed calls

  bool Is_Zero() const { return cost.Is_Zero() && whole == 0; }
};

MeasureTotal Class_Measure(const SummaryFigures& f, int measure) {
  switch (measure) {
    case 0: return {f.cost, 0};
    case 1: return {{}, f.connected};
    case 2: return {{}, f.seconds};
    default: return {{}, f.missed};
  }
}

MeasureTotal Row_Measure(const SummaryGridRow& row, const WebSummaryOptions& o) {
  MeasureTotal t;
  for (int k = 1; k <= kSummaryTickedClasses; ++k) {
    if (!o.shown[static_cast<std::size_t>(k - 1)]) continue;
    const MeasureTotal c = Class_Measure(row.Class(k), o.measure);
    t.cost += c.cost;
    t.whole += c.whole;
  }
  return t;
}

// The cell of an item row: "-" for nothing.
std::string Item_Cell(const MeasureTotal& t, int measure) {
  if (t.Is_Zero()) return "-";
  switch (measure) {
    case 0: return Format_Money(t.cost);
    case 2: return Format_Duration(t.whole);
    default: return Format_Count(t.whole);
  }
}

// The cell of the totals row: money with thousands separators.
std::string Total_Cell(const MeasureTotal& t, int measure) {
  if (measure == 0) return t.Is_Zero() ? "-" : Format_Money(t.cost, true);
  return Item_Cell(t, measure);
}

// The VAT percent in its shortest form: "7.00" shows 7, "7.5" 7.5.
std::string Shortest(Decimal d) {
  std::string t = d.Format_Fixed(6);
  while (t.ends_with('0')) t.pop_back();
  if (t.ends_with('.')) t.pop_back();
  return t;
}

std::string Without_Root_Prefix(std::string text) {
  const std::string prefix = std::string(kRoot) + "\\";
  for (std::size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
  return text;
}

std::string Clean_Name(std::string name) {
  std::replace(name.begin(), name.end(), '\t', ' ');
  name.erase(std::remove_if(name.begin(), name.end(), [](char ch) { return ch == '\r' || ch == '\n'; }), name.end());
  return Trim_Blanks(name);
}

// An extension's label from its full path: its own last node "< n >" (a
// department name before it may hold "<" too), with " : " and its name in
// the page's language when the directory has one. The row is the
// extension's by number: an extension that has moved since its calls were
// stored is named all the same.
std::string Extension_Label(const std::vector<WebDirectoryRow>& directory, const std::string& key, bool thai) {
  const std::string_view node = Extension_Node_Of_Path(key);
  std::string text = node.empty() ? key : std::string(node);
  for (const WebDirectoryRow& row : directory) {
    if (row.Type != "EXT" || row.ExtNumber != text) continue;
    const std::string name = Clean_Name(thai ? row.NameThai : row.NameEng);
    if (!name.empty()) text += " : " + name;
    break;
  }
  return text;
}

// A department row's label in the page's language: the English page names
// a department by its English path where the directory or its calls have
// one.
std::string Department_Label(const WebSummaryRun& w, const std::string& key) {
  return Without_Root_Prefix(w.department_names.Shown(key));
}

std::string Measure_Text(int measure, bool thai) {
  static const char* const english[] = {"Report - Cost", "Report - Count Calls", "Report - Time",
                                        "Report - Mis Calls"};
  static const char* const thai_names[] = {"รวมเงิน", "จำนวนครั้ง", "แสดงเวลา", "โทรไม่ติด"};
  const int m = std::clamp(measure, 0, 3);
  return thai ? std::string("รายงาน - ประเภท") + thai_names[m] : english[m];
}

void Cell(HtmlPage& p, std::string_view text) { p.Raw("<TD><H5>").Text(text).Raw("</H5></TD><TD></TD>"); }

// What the page shows and how its rows are laid out.
struct PageShape {
  SummaryPageKind kind;
  bool thai = false;
  int measure = 0;
  bool vat_shown = false;
  Decimal vat;
  std::vector<int> shown;   // the ticked classes, 1 on
  std::size_t columns = 0;  // after the label column
  bool two_cell = false;    // the heading rows hold the text cell alone
};

PageShape Page_Shape_Of(SummaryPageKind kind, const WebSummaryRun& w, std::string_view vat_percent) {
  const WebSummaryOptions& o = w.options;
  PageShape s;
  s.kind = kind;
  s.thai = w.criteria.Thai();
  s.measure = o.measure;
  s.vat_shown = o.vat && s.measure == 0;
  s.vat = Decimal::From_Text(Trim_Blanks(vat_percent));
  for (int k = 1; k <= kSummaryTickedClasses; ++k)
    if (o.shown[static_cast<std::size_t>(k - 1)]) s.shown.push_back(k);
  s.columns = s.shown.size() + 1 + (s.vat_shown ? 2 : 0);
  s.two_cell = kind == SummaryPageKind::Department;
  return s;
}

void Fillers(HtmlPage& p, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) p.Raw("<TD></TD><TD></TD>");
}

void Blank_Rows(HtmlPage& p, const PageShape& s, int count) {
  for (int i = 0; i < count; ++i) {
    p.Raw("        <TR>");
    Fillers(p, 1 + s.columns);
    p.Line("</TR>");
  }
}

// The item, the period and the measure, then three blank rows.
void Write_Heading_Rows(HtmlPage& p, const PageShape& s, const WebReportCriteria& c) {
  for (const std::string& text : {c.str_Web_Heading_Item, c.str_Web_Heading_Period, Measure_Text(s.measure, s.thai)}) {
    if (s.two_cell) {
      p.Raw("        <TR><TD Align=Left><H5>").Text(text).Line("</H5></TD><TD></TD></TR>");
    } else {
      p.Raw("        <TR><TD><H5>").Text(text).Raw("</H5></TD><TD></TD>");
      Fillers(p, s.columns);
      p.Line("</TR>");
    }
  }
  if (s.two_cell) {
    for (int i = 0; i < 3; ++i) p.Line("        <TR><TD Align=Left></TD><TD></TD></TR>");
  } else {
    Blank_Rows(p, s, 3);
  }
}

// The column heads, then two blank rows.
void Write_Column_Heads(HtmlPage& p, const PageShape& s) {
  const bool thai = s.thai;
  p.Raw("        <TR Align=Right>");
  p.Raw(thai ? Markup("<TD Align=Left><H5>รายการ</H5></TD><TD></TD>")
             : Markup("<TD Align=Left><H5>Report</H5></TD><TD></TD>"));
  for (const int k : s.shown) p.Raw(Web_Class_Head(WebReportKind::Summary, k, thai));
  p.Raw(thai ? Markup("<TD><H5>รวม</H5></TD><TD></TD>") : Markup("<TD><H5>Total</H5></TD><TD></TD>"));
  if (s.vat_shown) {
    p.Raw("<TD><H5>VAT. ").Text(Shortest(s.vat)).Raw("%</H5></TD><TD></TD>");
    p.Raw(thai ? Markup("<TD><H5>รวมทั้งหมด</H5></TD><TD></TD>") : Markup("<TD><H5>All Total</H5></TD><TD></TD>"));
  }
  p.Line("</TR>");
  if (s.two_cell) {
    for (int i = 0; i < 2; ++i) p.Line("        <TR><TD></TD><TD></TD></TR>");
  } else {
    Blank_Rows(p, s, 2);
  }
}

// The sums of the rows written, for the totals row.
struct PageTotals {
  explicit PageTotals(std::size_t shown_classes) : classes(shown_classes) {}

  std::vector<MeasureTotal> classes;
  MeasureTotal grand;
  Decimal vat, with_vat;
  std::size_t written = 0;
};

// One row an item, up to the page's limit; with "data only" an item with
// nothing in the shown classes is left out.
void Write_Item_Rows(HtmlPage& p, const PageShape& s, const WebSummaryRun& w,
                     const std::vector<WebDirectoryRow>& directory, PageTotals& totals) {
  const SummaryGrid& grid = w.run.grid;
  const int m = s.measure;
  const std::size_t rows = std::min(grid.Named_Rows(), kMaxPageRows);
  for (std::size_t r = 1; r <= rows; ++r) {
    const SummaryGridRow& row = grid.Row(r);
    const MeasureTotal total = Row_Measure(row, w.options);
    if (w.options.data_only && total.Is_Zero()) continue;
    ++totals.written;
    const std::string key = Trim_Blanks(row.label);
    const std::string label = s.kind == SummaryPageKind::AllDepartments ? Department_Label(w, key)
                                                                         : Extension_Label(directory, key, s.thai);
    p.Raw("        <TR Align=Right><TD Align=Left><H5>").Text(label).Raw("</H5></TD><TD></TD>");
    for (std::size_t i = 0; i < s.shown.size(); ++i) {
      const MeasureTotal cell = Class_Measure(row.Class(s.shown[i]), m);
      Cell(p, Item_Cell(cell, m));
      totals.classes[i].cost += cell.cost;
      totals.classes[i].whole += cell.whole;
    }
    Cell(p, Item_Cell(total, m));
    totals.grand.cost += total.cost;
    totals.grand.whole += total.whole;
    if (s.vat_shown) {
      const Decimal row_vat = (s.vat * total.cost / Decimal::From_Int(100)).Round(2);
      const Decimal with_vat = row_vat + total.cost;
      Cell(p, row_vat.Is_Zero() ? "-" : Format_Money(row_vat, true));
      Cell(p, with_vat.Is_Zero() ? "-" : Format_Money(with_vat, true));
      totals.vat += row_vat;
      totals.with_vat += with_vat;
    }
    p.Line("</TR>");
  }
}

// Three blank rows, then the count of rows written and the sums.
void Write_Totals_Row(HtmlPage& p, const PageShape& s, const PageTotals& totals) {
  Blank_Rows(p, s, 3);
  p.Raw("        <TR Align=Right>");
  p.Raw(s.thai ? Markup("<TD Align=Left><H5>รายการทั้งหมด ") : Markup("<TD Align=Left><H5>Record Total "));
  p.Text(std::to_string(totals.written)).Raw(" </H5></TD><TD></TD>");
  for (const MeasureTotal& t : totals.classes) Cell(p, Total_Cell(t, s.measure));
  Cell(p, Total_Cell(totals.grand, s.measure));
  if (s.vat_shown) {
    Cell(p, Format_Money(totals.vat, true));
    Cell(p, Format_Money(totals.with_vat, true));
  }
  p.Line("</TR>");
}

}  // namespace

std::vector<std::string> Summary_Extension_Rows(const std::vector<WebDirectoryRow>& directory, std::string_view item,
                                                std::string_view scope) {
  UniqueSortedList rows;
  const std::string label = Trim_Blanks(item);
  const bool extension = label.starts_with("<");
  const std::string prefix = label == kRoot ? std::string(kRoot) + "\\" : std::string(kRoot) + "\\" + label + "\\";
  for (const WebDirectoryRow& row : directory) {
    if (row.Type != "EXT" || row.ExtNumber.empty()) continue;
    const std::string& path = row.InnerFullPathThai;
    if (!Path_Within_Scope(path, scope)) continue;
    // Only the extensions placed directly in the department; an extension's
    // number carries its closing " >", so "< 210 >" does not begin "< 2101 >".
    const bool match = extension ? label.starts_with(row.ExtNumber) : path == prefix + row.ExtNumber;
    if (match) rows.insert(path);
  }
  return {rows.begin(), rows.end()};
}

void Build_Summary_Items(WebSummaryRun& w, const std::vector<WebDirectoryRow>& directory) {
  SummaryGrid& grid = w.Thai_Summary_Keep_Data();
  grid.Clear();
  const SelectionList& list = w.criteria.str_Web_Select_List;
  const std::string first = Trim_Blanks(list.Entry(1));
  std::vector<std::string> rows;
  if (first == kAllDepartmentLabel) {
    w.str_Web_Item_Kind = "ALL";
    for (const std::string& item : list.Items()) rows.push_back(Trim_Blanks(item));
  } else {
    w.str_Web_Item_Kind = first.starts_with("<") ? "EXT" : "DEP";
    rows = Summary_Extension_Rows(directory, first, w.criteria.str_Web_Scope);
  }
  if (rows.size() >= kSummaryGridRows) throw std::length_error("the summary has more items than its grid holds");
  for (std::size_t i = 0; i < rows.size(); ++i) grid.Row(i + 1).label = rows[i];
  w.run.str_Build_Mode = w.str_Web_Item_Kind;
  // Every call: the departments only the calls of the session's scope still
  // name, and those of extensions without a department, get rows of their
  // own after the department rows.
  if (w.str_Web_Item_Kind == "ALL") {
    // A department text is stored in the language of its moment: the
    // directory holds a department by either of its paths.
    std::set<std::string> held;
    for (const WebDirectoryRow& row : Read_Web_Directory())
      if (row.Type == "DEP" || row.Type == "HOT") held.insert(Trim_Blanks(row.InnerFullPathThai));
    const DepartmentNames english = Web_Department_Names("English");
    if (!held.empty())
      for (const auto& [thai, path] : english.Pairs()) held.insert(path);
    if (!w.criteria.Thai()) w.department_names = english;
    CallQuery scope;
    Add_Web_Scope_Clause(scope, w.criteria);
    ListedDepartment holds;
    if (!held.empty())
      holds = [&held](std::string_view thai, std::string_view english) {
        return held.contains(std::string(thai)) || (!english.empty() && held.contains(std::string(english)));
      };
    // Months the range covers whole tell their departments by their
    // department files, as long as the page reads every call of them.
    const bool narrowed = !scope.begins_with.empty() || w.run.str_Space_Filter != "0" || w.run.dial_code != "ALL";
    const std::set<std::string> told = Months_Told_By_Department_Files(w.run.criteria, narrowed, w.run.read_options);
    Add_All_Department_Rows(w.run, w.inputs, w.criteria.Thai() ? "Thai" : "English", holds, std::move(scope), told);
    for (std::size_t r = 1; r <= grid.Named_Rows(); ++r) {
      const std::vector<std::string> names = w.run.department_rows.Stored_Names(r);
      if (names.size() > 1) w.department_names.Add(names[0], names[1]);
    }
  }
}

void Walk_Summary_Month_Files(WebSummaryRun& w) {
  const SummaryGrid& grid = w.Thai_Summary_Keep_Data();
  const std::size_t n = grid.Named_Rows();
  if (w.str_Web_Item_Kind == "DEP") {
    const std::string department = Department_Full_Path(Trim_Blanks(w.criteria.str_Web_Select_List.Entry(1)));
    Walk_Web_Summary_Months(w, [&](SummarySlice s, const std::string& f) {
      Query_Summary_Department(w, department, s, f);
    });
  } else if (w.str_Web_Item_Kind == "EXT") {
    for (std::size_t r = 1; r <= n; ++r) {
      const std::string extension = Summary_Extension_Item(Trim_Blanks(grid.Row(r).label));
      if (extension.empty()) continue;
      Walk_Web_Summary_Months(w, [&](SummarySlice s, const std::string& f) {
        Query_Summary_User_Row(w, r, extension, s, f);
      });
    }
  } else if (w.str_Web_Item_Kind == "ALL" && n > 0) {
    if (n <= kPerDepartmentQueries) {
      for (std::size_t r = 1; r <= n; ++r) {
        const std::string department = Trim_Blanks(grid.Row(r).label);
        Walk_Web_Summary_Months(w, [&](SummarySlice s, const std::string& f) {
          if (r == w.run.department_rows.No_Department_Row())
            Query_Summary_No_Department_Row(w, r, s, f);
          else
            Query_Summary_Department_Row(w, r, department, s, f);
        });
      }
    } else {
      Build_Web_Item_Row_Map(w);
      Walk_Web_Summary_Months(w, [&](SummarySlice s, const std::string& f) { Query_Summary_All(w, s, f); });
    }
  }
  Drop_Empty_No_Department_Row(w.run.grid, w.run.department_rows);
}

std::int64_t Summary_Measure_Key(const SummaryGridRow& row, const WebSummaryOptions& options) {
  const MeasureTotal t = Row_Measure(row, options);
  return options.measure == 0 ? t.cost.Units() : t.whole;
}

void Sort_Summary_Grid(WebSummaryRun& w) {
  SummaryGrid& grid = w.Thai_Summary_Keep_Data();
  w.str_Web_Summary_Sort_Grid = grid;
  const SummaryGrid& kept = w.str_Web_Summary_Sort_Grid;
  // The row of calls without a department stays after the department rows.
  std::size_t n = grid.Named_Rows();
  if (n > 0 && n == w.run.department_rows.No_Department_Row()) --n;
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{1});
  std::vector<std::int64_t> keys(n + 1);
  for (std::size_t r = 1; r <= n; ++r) keys[r] = Summary_Measure_Key(kept.Row(r), w.options);
  // Rows with one label stay in their order; the list box kept only one.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (keys[a] != keys[b]) return keys[a] > keys[b];
    return Sorted_List_Less(Trim_Blanks(kept.Row(a).label), Trim_Blanks(kept.Row(b).label));
  });
  for (std::size_t i = 0; i < n; ++i) grid.Row(i + 1) = kept.Row(order[i]);
}

std::string Summary_Page(SummaryPageKind kind, const WebSummaryRun& w, const WebReportRequest& request,
                         std::string_view vat_percent, const std::vector<WebDirectoryRow>& directory) {
  const PageShape shape = Page_Shape_Of(kind, w, vat_percent);
  HtmlPage p = Web_Report_Page_Head(WebReportKind::Summary, w.criteria, request, request.Now());
  Write_Heading_Rows(p, shape, w.criteria);
  Write_Column_Heads(p, shape);
  PageTotals totals(shape.shown.size());
  Write_Item_Rows(p, shape, w, directory, totals);
  Write_Totals_Row(p, shape, totals);
  return Close_Web_Report_Page(WebReportKind::Summary, p, w.criteria, w.run.read, request.str_Web_Foot);
}

std::optional<std::string> Web_Summary_Report(const WebReportRequest& request, std::string_view vat_percent,
                                              const SummaryGridsHandOff& on_grids) {
  std::optional<WebReportCriteria> criteria = Read_Web_Report_Criteria(request, Web_Criteria_Options_Of("SUM"));
  if (!criteria) return std::nullopt;
  Set_Web_Report_Headings(*criteria);
  // Two grids of 10,000 rows: kept off the stack.
  const auto w = std::make_unique<WebSummaryRun>();
  Start_Web_Summary_Run(*w, *criteria);
  w->options = Web_Summary_Options_Of(request, *criteria);
  const bool all = Trim_Blanks(criteria->str_Web_Select_List.Entry(1)) == kAllDepartmentLabel;
  const std::vector<WebDirectoryRow> directory = all ? std::vector<WebDirectoryRow>{} : Read_Web_Directory();
  Build_Summary_Items(*w, directory);
  Walk_Summary_Month_Files(*w);
  if (w->options.sort && w->str_Web_Item_Kind != "EXT") Sort_Summary_Grid(*w);
  Finish_Web_Summary_Run(*w);
  const SummaryPageKind kind = w->str_Web_Item_Kind == "EXT"   ? SummaryPageKind::Extension
                               : w->str_Web_Item_Kind == "ALL" ? SummaryPageKind::AllDepartments
                                                               : SummaryPageKind::Department;
  std::string page = Summary_Page(kind, *w, request, vat_percent, directory);
  if (on_grids) on_grids(w->run.grid, w->str_Web_Summary_Sort_Grid);
  return page;
}

WebReportEntry Web_Summary_Entry(WebSessions& sessions, WebPages& pages, WebReportPages& report_pages,
                                 const std::string& vat_percent, SummaryGridsHandOff on_grids, const Clock* clock) {
  WebReportEntry report = Web_Report_Entry(
      sessions, pages, report_pages,
      [&vat_percent, on_grids = std::move(on_grids)](const WebReportRequest& request) {
        return Web_Summary_Report(request, vat_percent, on_grids);
      },
      clock);
  return [&pages, report = std::move(report)](const WebReportCall& call) -> WebReportAnswer {
    WebReportRequest fields;
    fields.items = call.request.items;
    // The sub-department display has no page: the browser is not left
    // waiting, it gets the main menu.
    if (fields.Field("SUMSUB") == "OK") return pages.Page_Main_Menu(call.session_key);
    return report(call);
  };
}

}  // namespace ovira
