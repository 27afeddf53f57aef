/*
 * Turns a filled grid into the rows and columns of the Summary report, either as one flat list or
 * grouped by department. Item rows are written first, each with a pointer to its grid row; a
 * second pass over the list then works out totals from those pointers and writes them into blank
 * rows already in place. In the department form a group's totals also go into the group table and
 * the running totals, which the closing section reads, so that section must come last.
 * Fill_Summary_List resets the table and starts the right form.
 */
#include "main/reports/engine/summary_list.h"

#include <stdexcept>
#include <utility>

#include "main/reports/engine/summary_department_rows.h"
#include "shared/text.h"

namespace ovira {

// Class c is at [c - 1], here and in the Thai list, so both must keep the class order of the grid.
const std::array<std::string, kSummaryTickedClasses> kSummaryEnglishCaptions = {
    "Internal.", "Incoming.", "Local", "Mobile", "Long Dx.", "Over Sea.", "Tie Line", "TelNet"};
const std::array<std::string, kSummaryTickedClasses> kSummaryThaiCaptions = {
    "โทรภายใน", "โทรเข้า", "ในจังหวัด", "โทรมือถือ", "ต่างจังหวัด", "ต่างประเทศ", "Tie Line", "TelNet"};

namespace {

// The match is exact: any other spelling gives the English texts.
bool Is_Thai(const SummaryListOptions& o) { return o.language == "Thai"; }

// The figure of class c in the chosen measure, as a number: money, a count
// or seconds.
Decimal Measure_Value(const SummaryGridRow& row, int c, SummaryMeasure m) {
  const SummaryFigures& f = row.Class(c);
  switch (m) {
    case SummaryMeasure::Cost: return f.cost;
    case SummaryMeasure::Count: return Decimal::From_Int(f.connected);
    case SummaryMeasure::Time: return Decimal::From_Int(f.seconds);
    case SummaryMeasure::Missed: return Decimal::From_Int(f.missed);
  }
  return Decimal();
}

// An item row's class cell: "-" for nothing.
std::string Item_Cell(Decimal v, SummaryMeasure m) {
  switch (m) {
    case SummaryMeasure::Cost: return v.Is_Zero() ? "-" : v.Format_Grouped();
    // Time gives "-" for negative seconds too, while the other measures give it for zero alone.
    case SummaryMeasure::Time: return v.Units() <= 0 ? "-" : Format_Duration(v.Truncated());
    case SummaryMeasure::Count:
    case SummaryMeasure::Missed: break;
  }
  return v.Is_Zero() ? "-" : Format_Count(v.Truncated());
}

// An item row's total cell: counts in plain digits.
std::string Row_Total_Cell(Decimal v, SummaryMeasure m) {
  switch (m) {
    case SummaryMeasure::Cost: return v.Format_Grouped();
    case SummaryMeasure::Time: return Format_Duration(v.Truncated());
    case SummaryMeasure::Count:
    case SummaryMeasure::Missed: break;
  }
  return Format_Count(v.Truncated());
}

// A totals row's cell: counts grouped by thousands.
std::string Sum_Cell(Decimal v, SummaryMeasure m) {
  switch (m) {
    case SummaryMeasure::Cost: return v.Format_Grouped();
    case SummaryMeasure::Time: return Format_Duration(v.Truncated());
    case SummaryMeasure::Count:
    case SummaryMeasure::Missed: break;
  }
  return v.Format_Fixed(0, true);
}

std::string Zero_Text(SummaryMeasure m) {
  switch (m) {
    case SummaryMeasure::Cost: return "0.00";
    case SummaryMeasure::Time: return "0:00";
    case SummaryMeasure::Count:
    case SummaryMeasure::Missed: break;
  }
  return "0";
}

// Thirteen cells are fewer than a full row has, so code that writes the VAT cells into such a row
// must resize it first, as Heading_Cells does.
std::vector<std::string> Blank_Cells() { return std::vector<std::string>(13); }

std::vector<std::string> Full_Cells() { return std::vector<std::string>(kSummaryListColumns); }

// The figures of the ticked classes of one grid row, all four measures.
ReportFigures Ticked_Figures(const SummaryGridRow& row, const SummaryClassTicks& ticked) {
  const SummaryFigures f = Summary_Row_Total(row, ticked);
  ReportFigures r;
  r.connected = f.connected;
  r.missed = f.missed;
  r.calls = f.connected + f.missed;
  r.cost = f.cost;
  r.seconds = f.seconds;
  return r;
}

// The sums one totals routine works out over its item rows.
struct BlockSums {
  // An unticked class stays at zero here, because Total_Item_Row skips it. The two VAT sums are
  // filled for Cost alone, whereas figures carries all four measures whichever one is shown.
  std::array<Decimal, kSummaryTickedClasses> classes{};
  Decimal total;
  Decimal vat;
  Decimal with_vat;
  std::int64_t items = 0;
  ReportFigures figures;
};

// Writes an item row's total (and for Cost its VAT cells) and adds the row
// into the sums.
void Total_Item_Row(ReportRow& row, const SummaryGridRow& src, const SummaryListOptions& o, Decimal vat_percent,
                    BlockSums& sums) {
  row.cells.resize(kSummaryListColumns);
  Decimal t;
  for (int c = 1; c <= kSummaryTickedClasses; ++c) {
    if (!o.ticked[c - 1]) continue;
    // The value is read from the grid row and not from the cell, whose text may be "-" or already
    // grouped.
    const Decimal v = Measure_Value(src, c, o.measure);
    sums.classes[c - 1] += v;
    t += v;
  }
  row.cells[kSummaryTotalCell] = Row_Total_Cell(t, o.measure);
  sums.total += t;
  if (o.measure == SummaryMeasure::Cost) {
    // At 7.00 percent a total of 200.00 gives 14.00 VAT and 214.00 with VAT. The sums take v
    // itself and not the formatted cell, so the totals row is not built from displayed amounts.
    const Decimal v = vat_percent / Decimal::From_Int(100) * t;
    row.cells[kSummaryVatCell] = v.Format_Grouped();
    row.cells[kSummaryWithVatCell] = (t + v).Format_Grouped();
    sums.vat += v;
    sums.with_vat += t + v;
  }
  sums.figures += Ticked_Figures(src, o.ticked);
  ++sums.items;
}

// The cells 4 to 14 of a totals row.
void Write_Sum_Cells(std::vector<std::string>& cells, const BlockSums& sums, const SummaryListOptions& o) {
  cells.resize(kSummaryListColumns);
  for (int c = 1; c <= kSummaryTickedClasses; ++c) cells[Summary_Class_Cell(c)] = Sum_Cell(sums.classes[c - 1], o.measure);
  cells[kSummaryTotalCell] = Sum_Cell(sums.total, o.measure);
  // For the other measures both VAT cells keep the empty text that resize or Full_Cells gave them.
  if (o.measure == SummaryMeasure::Cost) {
    cells[kSummaryVatCell] = sums.vat.Format_Grouped();
    cells[kSummaryWithVatCell] = sums.with_vat.Format_Grouped();
  }
}

std::string Record_Total_Label(const SummaryListOptions& o, std::int64_t n) {
  return std::string(Is_Thai(o) ? "รวมทั้งหมด" : "Record Total") + " : " + std::to_string(n);
}

// A heading row: the name cell, the class captions, "Total", the VAT box's
// caption and the last column's heading.
std::vector<std::string> Heading_Cells(const SummaryListOptions& o, std::string name, std::string_view last) {
  std::vector<std::string> cells = Blank_Cells();
  cells.resize(kSummaryListColumns);
  cells[kSummaryNameCell] = std::move(name);
  for (int c = 1; c <= kSummaryTickedClasses; ++c) cells[Summary_Class_Cell(c)] = Trim_Blanks(o.class_captions[c - 1]);
  cells[kSummaryTotalCell] = Is_Thai(o) ? "รวม   " : "Total";
  cells[kSummaryVatCell] = "VAT " + Summary_VAT_Percent_Text(o.vat_add_in_report) + " %";
  // The Thai heading is the same for both forms, so `last` matters in English alone.
  cells[kSummaryWithVatCell] = Is_Thai(o) ? "รวมทั้งหมด" : std::string(last);
  return cells;
}

// Builds the list rows with, beside each row, the grid row it shows (none
// for every other row), so that the totals walk the list as shown.
class ListBuilder {
 public:
  // Keeps references to all four arguments, which must outlive the builder. The table must have no
  // rows yet, because sources_ starts empty and is matched to table rows by index.
  ListBuilder(const SummaryGrid& grid, const SummaryListOptions& o, SummaryListState& state, ReportTable& table)
      : grid_(grid), o_(o), state_(state), table_(table), vat_percent_(Summary_VAT_Percent(o.vat_add_in_report)) {}

  void Flat() {
    Blank();
    Blank();
    Row(RowKind::Heading, Heading_Cells(o_, Is_Thai(o_) ? " รายการ" : " Item", "VAT Total"));
    Blank();
    const std::size_t first_item = table_.rows.size();
    for (std::size_t r = 1; r <= grid_.Named_Rows(); ++r) Item(r);
    // Counted from the list and not from the grid, since Item adds nothing for a row that the
    // in_record_only option leaves out.
    const std::size_t shown = table_.rows.size() - first_item;
    for (int i = 0; i < 4; ++i) Blank();
    // Every row the list shows for the grid is an item; a row whose name is
    // not bracketed counts in N but not in the sums, but for the row of the
    // calls without a department.
    BlockSums sums;
    for (std::size_t i = 0; i < table_.rows.size(); ++i) {
      if (!sources_[i]) continue;
      // The test is on the name as shown, after renaming and root removal, and not on the grid
      // label.
      const std::string_view name = Trim_Blanks_View(table_.rows[i].Cell(kSummaryNameCell));
      if (name.empty() || (name[0] != '[' && name[0] != '<' && !Is_No_Department_Label(name))) continue;
      Total_Item_Row(table_.rows[i], *sources_[i], o_, vat_percent_, sums);
    }
    // The second of the four blanks just added. Four rows come before the items, so with 10 items
    // the list has 18 rows, the blanks are at 14 to 17, and 18 - 3 = 15. Changing the number of
    // blanks means changing the 3.
    ReportRow& total = table_.rows[table_.rows.size() - 3];
    total.kind = RowKind::Total;
    total.cells = Full_Cells();
    total.cells[kSummaryNameCell] = Record_Total_Label(o_, static_cast<std::int64_t>(shown));
    Write_Sum_Cells(total.cells, sums, o_);
    total.figures = sums.figures;
    table_.grand_total = sums.figures;
  }

  // Walks the item rows once, taking a department label as the start of a group and anything else
  // as one of its extensions. A group with extensions is closed by looking ahead from its last
  // one; a group without any is closed when the next heading, or the end of the rows, is reached.
  void By_Department() {
    std::size_t start = 0;  // rows in the list once the group's heading was added
    const std::size_t named = grid_.Named_Rows();
    for (std::size_t d = 1; d <= named; ++d) {
      const std::string text = Trim_Blanks(grid_.Row(d).label);
      if (!Is_Group_Label(text)) {
        Item(d);
        // Row d + 1 does not exist for the last grid row and would throw, so a full grid ends its
        // last group through the empty text.
        const std::string next = d < kSummaryGridRows ? Trim_Blanks(grid_.Row(d + 1).label) : std::string();
        // The end of a group is seen by the next label's first character, but a heading is
        // recognised by its last. A department label therefore has to begin with "[" and end with
        // "]".
        if (next.empty() || next[0] == '[' || Is_No_Department_Label(next)) {
          // Total_Group writes into the second of these rows, so they must be added before it is
          // called.
          for (int i = 0; i < 4; ++i) Blank();
          Total_Group(start);
        }
        continue;
      }
      // Two headings in a row mean the first has no extensions. For "[ A ]", "[ B ]", "< 101 >",
      // group A is closed with zeros at row 2, before B's heading is written, and B is totalled at
      // row 3. The order matters: Department_Header changes the current group.
      if (d > 1 && Ends_With_Bracket(d - 1)) Close_Empty_Group();
      Department_Header(text);
      start = table_.rows.size();
    }
    // A heading in the last item row has no later heading to close it.
    if (named >= 1 && Ends_With_Bracket(named)) Close_Empty_Group();
    Summary_Section();
  }

 private:
  // A department heads a group, and so does the group of the extensions
  // without a department.
  static bool Is_Group_Label(std::string_view t) {
    return (!t.empty() && t.back() == ']') || Is_No_Department_Label(t);
  }
  bool Ends_With_Bracket(std::size_t d) const { return Is_Group_Label(Trim_Blanks_View(grid_.Row(d).label)); }

  ReportRow& Row(RowKind kind, std::vector<std::string> cells, const SummaryGridRow* src = nullptr) {
    // Each list row gets its source in the same step, a null one if it shows no grid row. A row
    // added to the table in any other way would shift the pairs, and totals would be taken from
    // the wrong grid rows.
    sources_.push_back(src);
    return table_.Add_Row(kind, std::move(cells));
  }
  ReportRow& Blank() { return Row(RowKind::Blank, Blank_Cells()); }

  void Item(std::size_t r) {
    ReportRow row;
    // A row left out by the options adds neither a list row nor a source, which keeps the two in
    // step.
    if (!Summary_Item_Row(grid_.Row(r), o_, row)) return;
    sources_.push_back(&grid_.Row(r));
    table_.rows.push_back(std::move(row));
  }

  void Department_Header(const std::string& department) {
    const std::string key = Summary_Shown_Name(o_.names.Shown(department));
    Blank();
    Blank();
    Row(RowKind::Heading, Heading_Cells(o_, (Is_Thai(o_) ? " รายการ  :  " : " Item  :  ") + key, "VAT Included"));
    Blank();
    // Keep returns 0 once the group table is full. Current_Group then gives null, and the group
    // still has its totals row in the list but no line in the closing section.
    state_.int_Multi_Dep_Sub_Index = state_.groups.Keep(key);
  }

  SummaryGroupRow* Current_Group() {
    // The pointer leads into the group table's vector, so it must not be held across another Keep,
    // which may move the rows.
    const std::size_t i = state_.int_Multi_Dep_Sub_Index;
    return i >= 1 && i <= state_.groups.Size() ? &state_.groups.Row(i) : nullptr;
  }

  // Closes a group whose heading stands `start` rows down the list: its
  // extension rows ("<") are totalled into the second of its four trailing
  // blank rows, its table row and the running totals.
  void Total_Group(std::size_t start) {
    BlockSums sums;
    // Starting one row early only takes in the blank row under the heading, which has no source.
    // The test for 0 covers extensions that stand before any heading: 0 - 1 would wrap and the
    // loop would see no row.
    for (std::size_t i = start == 0 ? 0 : start - 1; i < table_.rows.size(); ++i) {
      if (!sources_[i]) continue;
      const std::string_view name = Trim_Blanks_View(table_.rows[i].Cell(kSummaryNameCell));
      if (name.empty() || name[0] != '<') continue;
      Total_Item_Row(table_.rows[i], *sources_[i], o_, vat_percent_, sums);
    }
    ReportRow& total = table_.rows[table_.rows.size() - 3];
    total.kind = RowKind::Subtotal;
    total.cells = Full_Cells();
    total.cells[kSummaryNameCell] = Record_Total_Label(o_, sums.items);
    Write_Sum_Cells(total.cells, sums, o_);
    total.figures = sums.figures;
    if (SummaryGroupRow* g = Current_Group()) {
      // The group table's cells begin with class 1, so list cell 4 goes to 0 and cell 12 to 8. The
      // VAT cells are copied for Cost alone and stay empty otherwise.
      const int last = o_.measure == SummaryMeasure::Cost ? kSummaryWithVatCell : kSummaryTotalCell;
      for (int cell = 4; cell <= last; ++cell) g->cells[cell - 4] = total.cells[cell];
      g->figures = sums.figures;
    }
    Add_To_Running(sums);
  }

  // Touches the totals of the chosen measure and no others. The time totals are whole seconds held
  // as numbers, despite their str_ names, and become text in Sum_Cell.
  void Add_To_Running(const BlockSums& s) {
    SummaryRunningTotals& r = state_.running;
    for (int k = 0; k < kSummaryTickedClasses; ++k) {
      switch (o_.measure) {
        case SummaryMeasure::Cost: r.dbl_Total_Cost_Type[k] += s.classes[k]; break;
        case SummaryMeasure::Count: r.dbl_Total_Count_Type[k] += s.classes[k].Truncated(); break;
        case SummaryMeasure::Missed: r.dbl_Total_MisCall_Type[k] += s.classes[k].Truncated(); break;
        case SummaryMeasure::Time: r.str_Total_Time_Type[k] += s.classes[k].Truncated(); break;
      }
    }
    switch (o_.measure) {
      case SummaryMeasure::Cost:
        r.dbl_Total_Cost_All += s.total;
        r.dbl_Total_Cost_VAT += s.vat;
        r.dbl_Total_Cost_With_VAT += s.with_vat;
        break;
      case SummaryMeasure::Count: r.dbl_Total_Count_All += s.total.Truncated(); break;
      case SummaryMeasure::Missed: r.dbl_Total_MisCall_All += s.total.Truncated(); break;
      case SummaryMeasure::Time: r.str_Total_Time_All += s.total.Truncated(); break;
    }
  }

  // A department with no extension rows in the grid: a zero totals row,
  // zeros in its table row, nothing added to the running totals.
  void Close_Empty_Group() {
    const std::string zero = Zero_Text(o_.measure);
    std::vector<std::string> cells = Full_Cells();
    cells[kSummaryNameCell] = Record_Total_Label(o_, 0);
    // Zeros go into the VAT cells for every measure here, unlike the totals row of a group that
    // has extensions.
    for (int cell = 4; cell <= kSummaryWithVatCell; ++cell) cells[cell] = zero;
    ReportRow& row = Row(RowKind::Subtotal, std::move(cells));
    row.figures = ReportFigures{};
    if (SummaryGroupRow* g = Current_Group()) {
      for (std::string& c : g->cells) c = zero;
      g->figures = ReportFigures{};
    }
    Blank();
    Blank();
  }

  void Summary_Section() {
    const bool thai = Is_Thai(o_);
    Blank();
    Blank();
    std::vector<std::string> title = Blank_Cells();
    title[kSummaryNameCell] = thai ? "สรุปยอดรวมรายการทุกแผนก" : "Summary All Department";
    Row(RowKind::Heading, std::move(title));
    Blank();
    Row(RowKind::Heading, Heading_Cells(o_, thai ? " รายการแผนก" : " Department", "VAT Included"));
    Blank();
    // The loop below turns the last blank row into a group's line and then adds a new blank. This
    // second blank becomes the first group's line, while the one above it stays as the gap under
    // the heading.
    Blank();
    state_.int_Multi_Dep_Sub_Count = 0;
    for (std::size_t r = 1; r <= state_.groups.Size(); ++r) {
      const SummaryGroupRow& g = state_.groups.Row(r);
      if (g.key.empty()) break;
      ReportRow& row = table_.rows.back();
      row.kind = RowKind::Subtotal;
      row.cells = Full_Cells();
      row.cells[kSummaryNameCell] = g.key;
      for (int c = 1; c <= kSummaryTickedClasses; ++c) {
        const std::string& v = g.cells[c - 1];
        // Just these exact zero texts, the ones Zero_Text gives, turn into "-". The total and VAT
        // cells below are copied as they are.
        row.cells[Summary_Class_Cell(c)] = (v == "0.00" || v == "0" || v == "0:00") ? "-" : v;
      }
      for (int cell = kSummaryTotalCell; cell <= kSummaryWithVatCell; ++cell) row.cells[cell] = g.cells[cell - 4];
      row.figures = g.figures;
      // All writes through `row` come before this call, since adding a row may move the table's
      // rows and leave the reference dangling.
      Blank();
      // Ends as the number of lines written, which the overall row then shows as its count of
      // departments.
      state_.int_Multi_Dep_Sub_Count = r;
    }
    Blank();
    ReportRow& overall = Blank();
    overall.kind = RowKind::Total;
    overall.cells = Full_Cells();
    overall.cells[kSummaryNameCell] = std::string(thai ? "รายการทั้งหมด" : "All Item Total") + " : " +
                                      std::to_string(state_.int_Multi_Dep_Sub_Count) + (thai ? " แผนก" : " Dep.");
    // The class and total cells come from the running totals, so no formatted group cell has to be
    // read back into a number.
    Write_Sum_Cells(overall.cells, Running_Sums(), o_);
    overall.figures = Overall_Figures();
    table_.grand_total = overall.figures;
    Blank();
    Blank();
  }

  // The running totals of the chosen measure in the shape of a block's sums.
  BlockSums Running_Sums() const {
    // Add_To_Running in reverse: counts and seconds become Decimal again so that Write_Sum_Cells
    // can serve group rows and the overall row alike. VAT stays zero unless the measure is Cost.
    const SummaryRunningTotals& r = state_.running;
    BlockSums s;
    for (int k = 0; k < kSummaryTickedClasses; ++k) {
      switch (o_.measure) {
        case SummaryMeasure::Cost: s.classes[k] = r.dbl_Total_Cost_Type[k]; break;
        case SummaryMeasure::Count: s.classes[k] = Decimal::From_Int(r.dbl_Total_Count_Type[k]); break;
        case SummaryMeasure::Missed: s.classes[k] = Decimal::From_Int(r.dbl_Total_MisCall_Type[k]); break;
        case SummaryMeasure::Time: s.classes[k] = Decimal::From_Int(r.str_Total_Time_Type[k]); break;
      }
    }
    switch (o_.measure) {
      case SummaryMeasure::Cost:
        s.total = r.dbl_Total_Cost_All;
        s.vat = r.dbl_Total_Cost_VAT;
        s.with_vat = r.dbl_Total_Cost_With_VAT;
        break;
      case SummaryMeasure::Count: s.total = Decimal::From_Int(r.dbl_Total_Count_All); break;
      case SummaryMeasure::Missed: s.total = Decimal::From_Int(r.dbl_Total_MisCall_All); break;
      case SummaryMeasure::Time: s.total = Decimal::From_Int(r.str_Total_Time_All); break;
    }
    return s;
  }

  // The overall row's figures: every group's figures summed.
  ReportFigures Overall_Figures() const {
    ReportFigures f;
    for (std::size_t r = 1; r <= state_.groups.Size(); ++r) {
      // Keep fills the table from the front, so the first row without a key ends the groups, as it
      // does in Summary_Section.
      if (state_.groups.Row(r).key.empty()) break;
      f += state_.groups.Row(r).figures;
    }
    return f;
  }

  const SummaryGrid& grid_;
  const SummaryListOptions& o_;
  SummaryListState& state_;
  ReportTable& table_;
  Decimal vat_percent_;
  // One entry per table row, at the same index. The pointers lead into the grid, which must stay
  // unchanged while the list is built.
  std::vector<const SummaryGridRow*> sources_;
};

}  // namespace

std::string Summary_VAT_Percent_Text(std::string_view vat_add_in_report) {
  std::string t = Trim_Blanks(vat_add_in_report);
  // A blank setting counts as 7.00 percent, both in the heading text and in the sums, because
  // Summary_VAT_Percent reads its number from this text.
  return t.empty() ? "7.00" : t;
}

Decimal Summary_VAT_Percent(std::string_view vat_add_in_report) {
  return Decimal::From_Text(Summary_VAT_Percent_Text(vat_add_in_report));
}

std::string Summary_Shown_Name(std::string_view name) {
  static constexpr std::string_view kRoot = "[ PABX ]\\";
  std::string out;
  out.reserve(name.size());
  std::size_t at = 0;
  // Removes each occurrence of the root, wherever it stands, and copies the text between: "[ PABX
  // ]\[ Sales ]" becomes "[ Sales ]". The search goes on behind the last hit, so text joined by a
  // removal is not searched again.
  for (std::size_t hit = name.find(kRoot); hit != std::string_view::npos; hit = name.find(kRoot, at)) {
    out.append(name.substr(at, hit - at));
    at = hit + kRoot.size();
  }
  out.append(name.substr(at));
  return out;
}

std::vector<ReportColumn> Summary_List_Columns(const SummaryListOptions& o) {
  std::vector<ReportColumn> cols;
  cols.reserve(kSummaryListColumns);
  for (int cell = 0; cell < kSummaryListColumns; ++cell) {
    // Widths are given for cells 0 to 12; the cells after that share the width of cell 12.
    const int units = o.sum_view_units[static_cast<std::size_t>(cell < 13 ? cell : 12)];
    ReportColumn col;
    col.align = cell >= Summary_Class_Cell(1) ? CellAlign::Right : CellAlign::Left;
    col.width_twips = units > 0 ? units * kSummaryTwipsPerUnit : 0;
    bool shown = col.width_twips > 0;
    if (cell >= Summary_Class_Cell(1) && cell <= Summary_Class_Cell(kSummaryTickedClasses))
      shown = shown && o.ticked[static_cast<std::size_t>(cell - Summary_Class_Cell(1))];
    if (cell >= kSummaryVatCell) shown = shown && o.measure == SummaryMeasure::Cost && o.show_vat;
    // Keeps width and visibility in agreement: a hidden column has no width, and a width setting
    // of zero or less hides its column.
    if (!shown) col.width_twips = 0;
    col.visible = shown;
    cols.push_back(std::move(col));
  }
  return cols;
}

// Looks at the chosen measure in the ticked classes to decide whether the row is shown. With
// in_record_only set and Cost chosen, an extension that has nothing but missed calls is left out.
// On false, `out` is untouched.
bool Summary_Item_Row(const SummaryGridRow& grid_row, const SummaryListOptions& o, ReportRow& out) {
  if (o.in_record_only) {
    bool any = false;
    for (int c = 1; c <= kSummaryTickedClasses && !any; ++c)
      any = o.ticked[c - 1] && Measure_Value(grid_row, c, o.measure).Units() > 0;
    if (!any) return false;
  }
  out = ReportRow{};
  out.kind = RowKind::Item;
  out.fore = kColourBlue;
  out.cells = Full_Cells();
  out.cells[kSummaryNameCell] = Summary_Shown_Name(o.names.Shown(grid_row.label));
  // Unticked classes get their cell text too, though the total below leaves them out;
  // Summary_List_Columns is what hides them.
  for (int c = 1; c <= kSummaryTickedClasses; ++c)
    out.cells[Summary_Class_Cell(c)] = Item_Cell(Measure_Value(grid_row, c, o.measure), o.measure);
  Decimal t;
  for (int c = 1; c <= kSummaryTickedClasses; ++c)
    if (o.ticked[c - 1]) t += Measure_Value(grid_row, c, o.measure);
  // Total_Item_Row writes this cell again for the rows it sums. For a row it passes over, this
  // total is the one that stays.
  out.cells[kSummaryTotalCell] = Row_Total_Cell(t, o.measure);
  out.figures = Ticked_Figures(grid_row, o.ticked);
  return true;
}

std::size_t SummaryGroupTable::Keep(const std::string& key) {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // Takes the first row without a key, or appends one while there is room. Keys are not
    // compared, so a department that heads two groups gets two rows. The result is 1-based, as Row
    // expects.
    if (rows_[i].key.empty()) {
      rows_[i] = SummaryGroupRow{key, {}, {}};
      return i + 1;
    }
  }
  if (rows_.size() >= kSummaryGroupRows) return 0;
  rows_.push_back(SummaryGroupRow{key, {}, {}});
  return rows_.size();
}

SummaryGroupRow& SummaryGroupTable::Row(std::size_t r) {
  if (r < 1 || r > rows_.size()) throw std::out_of_range("group table row");
  return rows_[r - 1];
}

const SummaryGroupRow& SummaryGroupTable::Row(std::size_t r) const {
  if (r < 1 || r > rows_.size()) throw std::out_of_range("group table row");
  return rows_[r - 1];
}

void Fill_Summary_List(const SummaryGrid& grid, const SummaryListOptions& o, SummaryListState& state,
                       ReportTable& table) {
  table.columns = Summary_List_Columns(o);
  table.rows.clear();
  table.grand_total = ReportFigures{};
  // Built after the rows are cleared, because its list of sources has to start level with the
  // table.
  ListBuilder builder(grid, o, state, table);
  if (!o.by_department) {
    builder.Flat();
    return;
  }
  // The state is reset for the department form alone; the flat form returns above and leaves the
  // groups and running totals of an earlier fill as they were. Without the reset, a second fill
  // would add to the first one's totals.
  state.running = SummaryRunningTotals{};
  state.groups.Clear();
  builder.By_Department();
}

}  // namespace ovira
