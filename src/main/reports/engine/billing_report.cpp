/*
 * Builds the billing table of one selected item. Do_Build_Billing_Report empties the run, plans
 * the months, loads the item's calls into run.calls, groups pointers to them by call class and has
 * BillingBuilder turn each ticked class into a section. The builder carries the row count, the
 * stop flag and the running sum from one section to the next, so the total row and the row limit
 * notice have to come after the last section. Fields say what a cell holds and list columns where
 * it stands; the layout maps one to the other.
 */
#include "main/reports/engine/billing_report.h"

#include <span>
#include <vector>

#include "main/intake/extension_lookup.h"
#include "main/reports/engine/billing_loaders.h"
#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/report_title.h"
#include "main/reports/engine/summary_department_rows.h"
#include "platform/diag_log.h"
#include "shared/department_path.h"
#include "shared/number_lists.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr int kColumns = kListFieldCount;  // list columns 1 to 20
// Field numbers, not list positions: the layout may put field 16 in any list column, and
// total_column_ and dial_column_ remember where these two ended up.
constexpr int kFieldDialNumber = 3;
constexpr int kFieldTotal = 16;
constexpr int kFieldDepartment = 20;

constexpr std::string_view kTotalAllCost = "Total All Cost";
constexpr std::string_view kTotalAllCostThai = "รวมค่าใช้จ่ายทั้งหมด";
constexpr std::string_view kReportPrefix = "Report :  ";
constexpr std::string_view kReportPrefixThai = "รายงาน :  ";

// Takes a field number, so the alignment travels with the field when the layout moves it to
// another column.
CellAlign Field_Align(int field) {
  switch (field) {
    case 2: case 12: case 13: case 14: case 15: case 16:
      return CellAlign::Right;
    case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 19:
      return CellAlign::Center;
    default:
      return CellAlign::Left;
  }
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: it would match at every position and the loop would
// not end.
std::string Replace_All(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string Without_Line_Breaks(std::string_view text) { return Remove_Every(Remove_Every(text, "\r"), "\n"); }

// The department as a row shows it: the path above the extension, without
// the exchange's root and the brackets of its levels.
std::string Shown_Department(const std::string& department) {
  // "[ PABX ]\[ Sales ]\< 101 >" is cut before "\<", loses the root and then its brackets, and
  // shows as "Sales". An extension directly under the root shows as "PABX". A path that names no
  // extension comes back unchanged, brackets included.
  const std::size_t cut = department.find("\\<");
  if (cut == std::string::npos) return department;
  std::string d = department.substr(0, cut);
  if (d != "[ PABX ]") d = Replace_All(std::move(d), "[ PABX ]\\", "");
  return Replace_All(Replace_All(std::move(d), "[ ", ""), " ]", "");
}

// The extension rows as the name lookup reads them.
struct NameRow {
  // Name_Rows fills these by position, and all four are strings, so a changed order here would
  // still compile and mix up the values.
  std::string Type, ExtNumber, NameThai, NameEng;
};

// The kExtCol numbers count from 1 and the row's cells from 0, hence the - 1. Without a directory
// the list is empty.
std::vector<NameRow> Name_Rows(const DirectoryTables* directory) {
  std::vector<NameRow> out;
  if (!directory) return out;
  for (const ExtensionRow& r : directory->extensions.rows)
    out.push_back({r[kExtColType - 1], r[kExtColExtNumber - 1], r[kExtColNameThai - 1], r[kExtColNameEng - 1]});
  return out;
}

// Whether the selection lists the root as a department item of its own.
bool Root_Listed(const ReportCriteria& c) {
  // Entry 1 is no candidate here; the load tests and the destination caption read it for
  // themselves. The first blank entry ends the list, so nothing behind a gap is looked at.
  for (std::size_t i = 2; i <= kSelectionEntries; ++i) {
    const std::string e = Trim_Blanks(c.str_Report_Select_List.Entry(i));
    if (e.empty()) return false;
    if (e == kDirectoryRootPath) return true;
  }
  return false;
}

// A call of an extension without a department: the path that names its
// extension (the Thai one, else the English one) has no department before
// it, or only the root when the root is no item of its own.
bool Call_Without_Department(bool root_listed, const CallRow& call) {
  // The first path that names an extension decides alone: once the Thai path does, the English one
  // is not consulted. If neither names one, the answer is false.
  for (const std::string* path : {&call.DepThai, &call.DepEnglish}) {
    if (Extension_Node_Of_Path(*path).empty()) continue;
    const std::string department = Department_Of_Path(*path);
    return department.empty() || (department == kDirectoryRootPath && !root_listed);
  }
  return false;
}

// The selected item: a department's own extensions, the extension whose
// path the title holds, the trunk the title names, the calls without a
// department; destination and
// dialled-number items were chosen by their queries. The title is a path in
// the language it was chosen in, which need not be the one of the moment:
// either of the call's paths may hold it.
bool Billing_Item_Passes(const ReportCriteria& c, bool thai, bool root_listed, const CallRow& call) {
  const std::string& group = c.str_Report_Group;
  const std::string& title = c.str_Report_Title;
  const std::string& department = thai ? call.DepThai : call.DepEnglish;
  const std::string& other = thai ? call.DepEnglish : call.DepThai;
  const auto holds = [&](const std::string& text) {
    return department.find(text) != std::string::npos || other.find(text) != std::string::npos;
  };
  // Has to come before the general DEP test, which would search the paths for the label as if it
  // were a department.
  if (group == "DEP" && Is_No_Department_Label(title)) return Call_Without_Department(root_listed, call);
  // The added "\<" ties the match to the last department before the extension: "[ Sales ]\<" is
  // found in "[ Sales ]\< 101 >" but not in "[ Sales ]\[ East ]\< 102 >", so calls of departments
  // below the chosen one stay out.
  if (group == "DEP") return holds(Trim_Blanks(title + "\\<"));
  if (group == "EXT") return holds(Trim_Blanks(title));
  if (group == "TRK") {
    // Trunk_Entry_Matches wants "<" as the first character, so whatever the title has before it is
    // cut off. A title without "<" passes no call.
    const std::size_t open = title.find('<');
    return open != std::string::npos && Trunk_Entry_Matches(std::string_view(title).substr(open), call.Trunk);
  }
  // Any other group code passes no call.
  return group == "DES" || group == "DIAL";
}

// Keeps references to its four arguments, which must outlive it. Set_Columns comes first, then
// Add_Section per class, then Add_Total and Note_Row_Limit, which read what the sections have
// added up.
class BillingBuilder {
 public:
  BillingBuilder(ReportRun& run, const ReportInputs& inputs, const BillingOptions& options,
                 const BillingDisplay& display)
      : run_(run), inputs_(inputs), options_(options), display_(display), thai_(inputs.str_Language == "Thai") {
    for (int i = 1; i <= kColumns; ++i) {
      const long long f = Val_Whole(Trim_Blanks(display.layout.int_List_Column_Field[static_cast<std::size_t>(i)]));
      // A field number outside 1 to 20 shows the department: "0" and "25" both become 20. Cell and
      // the title arrays can therefore rely on the range.
      field_[i] = f >= 1 && f <= kColumns ? static_cast<int>(f) : kFieldDepartment;
      if (f == kFieldTotal) total_column_ = i;
      if (f == kFieldDialNumber) dial_column_ = i;
    }
    const long long limit = Val_Whole(display.str_Max_Record_To_Display_Billing);
    // A limit below 1 counts as 1; the cast to an unsigned type would otherwise turn a negative
    // one into a huge limit.
    row_limit_ = limit < 1 ? 1 : static_cast<std::size_t>(limit);
    // Account_Cell reads these rows only under the same switch, so the copy is spared when it is
    // off.
    if (display.status_ShowNameInReport) name_rows_ = Name_Rows(inputs.directory);
  }

  void Set_Columns() {
    const auto widths = List_Column_Widths(display_.layout);
    auto& columns = run_.table.columns;
    columns.clear();
    for (int i = 1; i <= kColumns; ++i) {
      const int f = field_[i];
      // Column 1 takes its width from Thai_Billing_View_Space instead of the layout's widths.
      if (i == 1) {
        columns.push_back(Column_Of_Width_Units(Title(f), Field_Align(f),
                                                static_cast<int>(Val_Whole(display_.Thai_Billing_View_Space))));
        continue;
      }
      ReportColumn c;
      c.title = Title(f);
      c.align = Field_Align(f);
      c.width_twips = static_cast<int>(widths[static_cast<std::size_t>(i)]);
      // A column without width is hidden but still added, so that cell i - 1 of a row keeps
      // belonging to list column i.
      c.visible = c.width_twips > 0;
      columns.push_back(std::move(c));
    }
  }

  // Writes the heading and the subtotal even when no call is listed, and numbers its rows from 1
  // again.
  void Add_Section(int call_class, const std::vector<const CallRow*>& calls) {
    ReportTable& t = run_.table;
    t.Add_Blank_Row();
    t.Add_Blank_Row();
    std::vector<std::string> heading(kColumns);
    // The class caption takes the place of column 1's title; the other columns show theirs.
    heading[0] = Trim_Blanks(Caption(call_class));
    for (int i = 2; i <= kColumns; ++i) heading[static_cast<std::size_t>(i - 1)] = Title(field_[i]);
    t.Add_Row(RowKind::Heading, std::move(heading));
    t.Add_Blank_Row();

    ReportFigures section;
    std::int64_t number = 0;
    for (const CallRow* call : calls) {
      // Calls the options hide are passed over before any counting, so they use up no row number
      // and are not reported as left out.
      if (!Billing_Shows_Call(options_, call->Connected())) continue;
      // Past the limit the calls are only counted. They do not enter the figures, so subtotals and
      // total cover just the rows shown.
      if (stopped_) {
        ++result_.rows_left_out;
        continue;
      }
      Add_Call_Row(*call, ++number);
      section.calls += 1;
      (call->Connected() ? section.connected : section.missed) += 1;
      section.cost += call->Total;
      section.seconds += call->LongMin;
      // Tested after the row is added: with a limit of 3 and exactly 3 calls the flag is set, yet
      // nothing is left out and no notice appears. The flag stays set for the later sections,
      // which then consist of a heading and a zero subtotal.
      if (++result_.rows_shown >= row_limit_) stopped_ = true;
    }

    t.Add_Blank_Row();
    std::vector<std::string> subtotal(kColumns);
    // Without a column for Total the amount has no cell, but the row still carries the section's
    // figures.
    if (total_column_ > 0) subtotal[static_cast<std::size_t>(total_column_ - 1)] = Format_Money(section.cost, true);
    t.Add_Figures_Row(RowKind::Subtotal, std::move(subtotal), section);
    all_ += section;
  }

  void Add_Total() {
    ReportTable& t = run_.table;
    for (int i = 0; i < 3; ++i) t.Add_Blank_Row();
    std::vector<std::string> cells(kColumns);
    // Unlike a subtotal, the total row is written even when the layout lacks these fields: the
    // caption then goes to list column 3 and the amount to list column 16.
    cells[static_cast<std::size_t>((dial_column_ > 0 ? dial_column_ : kFieldDialNumber) - 1)] =
        std::string(thai_ ? kTotalAllCostThai : kTotalAllCost);
    cells[static_cast<std::size_t>((total_column_ > 0 ? total_column_ : kFieldTotal) - 1)] =
        Format_Money(all_.cost, true);
    t.Add_Figures_Row(RowKind::Total, std::move(cells), all_);
    for (int i = 0; i < 3; ++i) t.Add_Blank_Row();
  }

  // Rows are left out only once the limit is reached, so rows_shown equals the limit here and can
  // stand for it in the texts.
  void Note_Row_Limit() {
    if (result_.rows_left_out == 0) return;
    const std::string shown = std::to_string(result_.rows_shown);
    const std::string notice = std::string(kBillingRowLimitNotice) + shown + " Records";
    run_.table.Leave_Out(std::to_string(result_.rows_left_out) + " calls past the row limit",
                         "the list shows at most " + shown + " rows", notice);
    Diag_Log(DiagEvent::Report, "billing list stopped at its row limit of " + shown + "; " +
                                    std::to_string(result_.rows_left_out) + " calls were not shown");
  }

  std::string Prefix() const { return std::string(thai_ ? kReportPrefixThai : kReportPrefix); }
  BillingResult& result() { return result_; }

 private:
  // Takes a field from 1 to 20, the index of both title arrays; element 0 is never asked for.
  std::string Title(int field) const {
    const auto f = static_cast<std::size_t>(field);
    return display_.column_titles[f].empty() ? Billing_English_Column_Titles()[f] : display_.column_titles[f];
  }

  // Classes count from 1 and the captions from 0: class 8 reads element 7.
  std::string Caption(int call_class) const {
    const auto n = static_cast<std::size_t>(call_class - 1);
    return display_.class_captions[n].empty() ? Billing_English_Class_Captions()[n] : display_.class_captions[n];
  }

  const std::string& Department(const CallRow& c) const { return thai_ ? c.DepThai : c.DepEnglish; }
  const std::string& Status(const CallRow& c) const { return thai_ ? c.StatusThai : c.StatusEnglish; }
  const std::string& Destination(const CallRow& c) const { return thai_ ? c.DestinationThai : c.DestinationEnglish; }

  std::string Account_Cell(const CallRow& c) const {
    std::string a = Shown_Account_Code(c.Authorize, inputs_.administrator,
                                       Trim_Blanks(thai_ ? c.NameThai : c.NameEnglish));
    // The name replaces the whole cell, whatever Shown_Account_Code returned, so it also appears
    // for calls without an account code.
    if (display_.status_ShowNameInReport)
      a = Get_Extension_Name(std::span<const NameRow>(name_rows_), c.Extension, inputs_.str_Language);
    for (char& ch : a)
      if (ch == '\t') ch = ' ';
    return a;
  }

  // With code "9", number "5551234" and sign "+" the cell reads "9+5551234". For a destination
  // starting with "Tie ", under its switch, it reads "95551234". A blank code leaves the number
  // alone.
  std::string Number_Cell(const CallRow& c) const {
    const std::string code = Trim_Blanks(c.DialCode);
    if (Val_Number(display_.str_Calling_Show_DialCode) != 1 || code.empty()) return c.DialNumber;
    if (display_.Status_Do_Tieline_CodeAddCall == "1" && Destination(c).starts_with("Tie ")) return code + c.DialNumber;
    return code + display_.str_SignAddCodeDial + c.DialNumber;
  }

  std::string Cell(int field, const CallRow& c, std::int64_t number) const {
    switch (field) {
      case 1: return std::to_string(number);
      case 2: return c.User;
      case 3: return Number_Cell(c);
      case 4: return c.Date_Text();
      case 5: return c.LongTime_Text();
      case 6: return c.time;
      case 7: return Account_Cell(c);
      case 8: return c.Start;
      case 9: return c.Extension;
      case 10: return c.Next;
      case 11: return c.Trunk;
      case 12: return c.LongMin_Text;
      case 13: return c.Min;
      case 14: return c.Charge_Text;
      case 15: return c.Rate_Text;
      // Row amounts go without separators: "1,234.50" shows as "1234.50".
      case 16: return Remove_Every(c.Total_Text, ",");
      case 17: return Status(c);
      case 18: return Destination(c);
      case 19: return c.DestinationGroup;
      // Stands for field 20, the only number left that the constructor lets through.
      default: return Shown_Department(Department(c));
    }
  }

  void Add_Call_Row(const CallRow& c, std::int64_t number) {
    std::vector<std::string> cells(kColumns);
    for (int i = 1; i <= kColumns; ++i)
      cells[static_cast<std::size_t>(i - 1)] = Without_Line_Breaks(Cell(field_[i], c, number));
    ReportRow& row = run_.table.Add_Row(RowKind::Item, std::move(cells));
    row.fore = kColourBlue;
    // Missed calls get one red entry per column on top of the row's blue.
    if (!c.Connected()) row.cell_fore.assign(kColumns, kColourRed);
  }

  ReportRun& run_;
  const ReportInputs& inputs_;
  const BillingOptions& options_;
  const BillingDisplay& display_;
  const bool thai_;
  // Field number by list column, 1 to 20; element 0 is unused.
  std::array<int, kColumns + 1> field_{};
  int total_column_ = 0;  // the last list column showing Total, 0 when none does
  int dial_column_ = 0;   // the same for DialNumber
  // Counts call rows over all sections together, not per section.
  std::size_t row_limit_ = 1;
  std::vector<NameRow> name_rows_;
  bool stopped_ = false;
  ReportFigures all_;
  BillingResult result_;
};

// Counts add up per load, so two loads over three readable months give 6 files read. A failed
// month is kept once, however many loads ran into it.
void Merge_Outcome(MonthReadOutcome& into, const MonthReadOutcome& part) {
  into.files_read += part.files_read;
  into.files_missing += part.files_missing;
  into.rows_read += part.rows_read;
  into.bad_rows += part.bad_rows;
  into.stopped = into.stopped || part.stopped;
  for (const MonthReadFailure& f : part.failed) {
    bool named = false;
    for (const MonthReadFailure& g : into.failed) named = named || g.month_file == f.month_file;
    if (!named) into.failed.push_back(f);
  }
}

// Loads the item's calls: each load over every month file of the range, in
// turn, through the shared per-call tests. Only the item's calls are kept (a
// department's load reads every call of the range).
void Load_Billing_Calls(ReportRun& run, const ReportInputs& inputs, const BillingDispatch& dispatch,
                        const BillingOptions& options, const MonthReadOptions& read_options) {
  const BillingLoadTests tests{options.dial_code, Trim_Blanks(run.criteria.str_Report_Select_List.Entry(1)),
                               inputs.str_Current_Zone};
  const std::string space = Billing_Space_Filter(run.criteria.str_Report_PABX);
  const bool thai = inputs.str_Language == "Thai";
  const bool root_listed = Root_Listed(run.criteria);
  for (const BillingLoad& load : dispatch.loads) {
    // Each load fills a run of its own, so its calls and outcome can be added to those of the
    // earlier loads.
    ReportRun part;
    part.criteria = run.criteria;
    Load_Report_Calls(part, inputs, Billing_Query(load, space),
                      [&](const CallRow& c) {
                        return Billing_Load_Keeps(load, tests, c) && Billing_Item_Passes(run.criteria, thai, root_listed, c);
                      },
                      read_options);
    // Appended without a search for duplicates: a call kept by two loads would be listed and
    // charged twice.
    run.calls.insert(run.calls.end(), std::make_move_iterator(part.calls.begin()),
                     std::make_move_iterator(part.calls.end()));
    Merge_Outcome(run.read, part.read);
  }
  // Noted once, after the merge, so that a month failing in several loads is not announced for
  // each of them.
  if (!dispatch.loads.empty()) Note_Read_Outcome(run.table, run.plan, run.read);
}

}  // namespace

// Sets only the boxes; mis_call_report and dial_code keep their defaults, false and "ALL".
BillingOptions Billing_Options_Of(const ReportShowSettings& show) {
  BillingOptions o;
  o.mis_call = show.int_Billing_Report_Show[0] == 1;
  for (std::size_t n = 1; n <= 8; ++n) o.classes[n - 1] = show.int_Billing_Report_Show[n] == 1;
  return o;
}

bool Billing_Shows_Call(const BillingOptions& o, bool connected) {
  // Tested first, so mis_call_report wins when both choices are set.
  if (o.mis_call_report) return !connected;
  return connected || o.mis_call;
}

// Built on the first call and kept until the program ends, so the reference stays valid.
const std::array<std::string, 21>& Billing_English_Column_Titles() {
  static const std::array<std::string, 21> titles = {
      "",          " ",     "User",      "Phone Number", "Date",  "Time",   "Time",
      "Authorize", "From",  "Extension", "To",           "Trunk", "Min",    "Min",
      "Charge",    "Rate",  "Total",     "   ",          "Destination", "Des. Group", "Department"};
  return titles;
}

const std::array<std::string, 8>& Billing_English_Class_Captions() {
  static const std::array<std::string, 8> captions = {"Internal",  "Incoming",  "Local.",    "Mobile.",
                                                      "Long Dx.",  "Over Sea.", "Tie Line.", "TelNet."};
  return captions;
}

BillingResult Do_Build_Billing_Report(ReportRun& run, const ReportInputs& inputs, const BillingOptions& options,
                                      const BillingDisplay& display, const MonthReadOptions& read_options) {
  // Clears what an earlier build left in the run. It must precede Set_Columns, whose columns would
  // be lost with the old table.
  run.table = ReportTable();
  run.calls.clear();
  run.read = MonthReadOutcome();
  const ReportWindow w = Report_Window_Of(run.criteria);
  run.plan = Plan_Report_Months(w.start_date, w.start_time, w.end_date, w.end_time);

  BillingBuilder b(run, inputs, options, display);
  b.Set_Columns();
  if (run.plan.months.empty()) return b.result();  // dates that name no month: nothing at all

  const BillingDispatch dispatch = Billing_Dispatch(run.criteria);
  // The build goes on after the note, so the ticked sections and the total row still appear.
  if (!dispatch.unusable_title.empty()) {
    run.table.Leave_Out(dispatch.unusable_title, "no number between \"<\" and \">\"",
                        "The item " + dispatch.unusable_title +
                            " names no number between \"<\" and \">\"; no calls were loaded and the report is "
                            "incomplete.");
    Diag_Log(DiagEvent::Report, "billing item names no number between < and >: " + dispatch.unusable_title);
  }
  Load_Billing_Calls(run, inputs, dispatch, options, read_options);
  if (dispatch.destination_caption) {
    b.result().job_caption = b.Prefix() + Shown_Report_Title(run.criteria.str_Report_Title) +
                             "  -->> Dial : " + options.dial_code + "  --> " +
                             Trim_Blanks(run.criteria.str_Report_Select_List.Entry(1));
  }

  // The calls of each class, in the order they were loaded.
  std::array<std::vector<const CallRow*>, 8> by_class;
  // The lists point into run.calls, which must not grow or shrink from here on. A call whose class
  // is not 1 to 8 joins no section and no count.
  for (const CallRow& c : run.calls)
    if (c.Destype >= 1 && c.Destype <= 8) by_class[static_cast<std::size_t>(c.Destype - 1)].push_back(&c);
  // Sections follow the class number, so lower classes use up the row limit first. Calls of an
  // unticked class reach neither the total nor the left-out count.
  for (int n = 1; n <= 8; ++n)
    if (options.classes[static_cast<std::size_t>(n - 1)]) b.Add_Section(n, by_class[static_cast<std::size_t>(n - 1)]);
  b.Add_Total();
  b.Note_Row_Limit();
  return b.result();
}

}  // namespace ovira
