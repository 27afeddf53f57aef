/*
 * Lays the finished traffic grids out as rows of text and figures in a report table, without
 * reading any calls. Show_Traffic_Views empties the table, sets its columns and runs
 * Add_Traffic_View for each view switched on; that function writes the headings, walks the grid
 * chosen by Traffic_View_Grid and adds up the totals as it goes. Cells are placed by fixed
 * position, so the columns, the captions and the figures must keep the same order and number.
 * Since the grids are only read, a change of measure or ticks needs no new build.
 */
#include "main/reports/engine/traffic_views.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "shared/decimal.h"
#include "shared/text.h"

namespace ovira {
namespace {


// The running figures of one class, one row or the grand total, for every
// measure at once; only the chosen measure is shown.
struct Sums {
  std::int64_t connected = 0;
  std::int64_t missed = 0;
  Decimal cost;
  std::int64_t seconds = 0;

  void Add(const TrafficCell& c) {
    connected += c.connected;
    missed += c.missed;
    cost += c.cost;
    seconds += c.seconds;
  }
  void Add(const Sums& s) {
    connected += s.connected;
    missed += s.missed;
    cost += s.cost;
    seconds += s.seconds;
  }
  ReportFigures Figures() const {
    ReportFigures f;
    // The number of calls is derived here and not kept as a sum of its own: 12 connected and 3
    // missed give 15.
    f.calls = connected + missed;
    f.connected = connected;
    f.missed = missed;
    f.cost = cost;
    f.seconds = seconds;
    return f;
  }
};

// Guards the index into the four measure texts and the cast to TrafficMeasure; -1, for example, is
// refused.
bool Measure_Chosen(int measure) { return measure >= 0 && measure <= 3; }

// A figure as its cell shows it: "#,##0" for counts, "#,##0.00" for cost,
// "m:ss" for time, and "-" for a zero.
std::string Cell_Text(const Sums& s, int measure) {
  // Zero is judged by the chosen measure alone: a cell with no connected and 5 missed calls reads
  // "-" under Connect and "5" under MisCall.
  switch (static_cast<TrafficMeasure>(measure)) {
    case TrafficMeasure::Connect:
      return s.connected == 0 ? "-" : Decimal::From_Int(s.connected).Format_Fixed(0, true);
    case TrafficMeasure::MisCall:
      return s.missed == 0 ? "-" : Decimal::From_Int(s.missed).Format_Fixed(0, true);
    case TrafficMeasure::Cost:
      return s.cost.Is_Zero() ? "-" : s.cost.Format_Fixed(2, true);
    case TrafficMeasure::Time: {
      // Time is tested as formatted text, where the other measures test the value itself.
      std::string t = Format_Duration(s.seconds);
      return t == "0:00" ? "-" : t;
    }
  }
  return {};
}

Sums Of_Cell(const TrafficCell& c) {
  Sums s;
  s.Add(c);
  return s;
}

std::string Row_Label(const TrafficRow& row, TrafficView view, const TrafficViewTexts& texts) {
  // Only the month grid of an edition without month_keys_as_labels has its label rewritten; the
  // rest keep theirs, less the blanks around it.
  if (view == TrafficView::Monthly && !texts.month_keys_as_labels) return Traffic_Month_Label(row.label);
  return Trim_Blanks(row.label);
}

int Width_Units(const std::string& setting) {
  // Holding the value to the limit before multiplying keeps the result small enough for an int:
  // 2.5 units give 720 twips, and 50 units are cut to 40, giving 11520.
  const double v = std::clamp(Val_Number(setting), 0.0, static_cast<double>(kTrafficMaxWidthUnits));
  return static_cast<int>(std::lround(v * kTrafficTwipsPerUnit));
}

// A width of 0 is what hides a column; there is no separate switch for it.
ReportColumn Column(CellAlign align, int twips) {
  ReportColumn c;
  c.align = align;
  c.width_twips = twips;
  c.visible = twips > 0;
  return c;
}

}  // namespace

// Both sets are built once and live until the program ends, so callers may keep the reference.
// Entries are found by position: measures in the order of TrafficMeasure, captions from class 1 to
// class 8.
const TrafficViewTexts& Traffic_View_Texts(bool thai_edition) {
  static const TrafficViewTexts english{
      {"Connect", "MisCall", "Cost", "Time"},
      {"Internal.", "Incoming.", "Local.", "Mobile.", "Long Dx.", "Over Sea.", "Tie Line", "Tel Net"},
      "    Item",
      "Total",
      "    Total",
      false,
  };
  static const TrafficViewTexts thai{
      {"โทรติด", "โทรไม่ติด", "รวมเงิน", "รวมเวลา"},
      {"โทรภายใน", "โทรเข้า", "ในจังหวัด", "โทรมือถือ", "ต่างจังหวัด", "ต่างประเทศ", "Tie Line", "TelNet"},
      "    รายการ",
      "รวมทั้งหมด",
      "    รวม",
      true,
  };
  return thai_edition ? thai : english;
}

std::string Traffic_Month_Label(const std::string& key) {
  static const std::array<std::pair<const char*, const char*>, 11> months = {{
      {"01-", " - January"},
      {"02-", " - February"},
      {"03-", " - March"},
      {"04-", " - April"},
      {"05-", " - May"},
      {"06-", " - Jun"},
      {"07-", " - July"},
      {"08-", " - August"},
      {"09-", " - September"},
      {"10-", " - October"},
      {"11-", " - November"},
  }};
  // Taking a prefix from position 0 cannot throw, even for a short or empty key. The prefixes in
  // the table differ, so at most one of them replaces the default below.
  const std::string first = key.substr(0, 3);
  std::string text = " - December";  // the build writes no other key
  for (const auto& [prefix, month] : months)
    if (first == prefix) text = month;
  return Mid_Chars(key, 4, 4) + text;
}

const std::vector<TrafficRow>& Traffic_View_Grid(const TrafficGrids& grids, TrafficView view) {
  switch (view) {
    case TrafficView::Hours: return grids.str_Traffic_Hour_Grid;
    case TrafficView::Daily: return grids.str_Traffic_Day_Grid;
    case TrafficView::Weekly: return grids.str_Traffic_Weekday_Grid;
    case TrafficView::Monthly: break;
  }
  return grids.str_Traffic_Month_Grid;
}

std::vector<ReportColumn> Traffic_View_Columns(const ReportViewWidths& widths,
                                               const std::array<bool, kTrafficViewClasses>& ticked) {
  // The settings array is read from entry 1, matching the numbers in the settings' names.
  const int margin = Width_Units(widths.Traffic_View[1]);
  const int label = Width_Units(widths.Traffic_View[2]);
  const int figure = Width_Units(widths.Traffic_View[3]);
  std::vector<ReportColumn> columns;
  columns.push_back(Column(CellAlign::Left, 0));  // the row's own text, always empty
  columns.push_back(Column(CellAlign::Left, margin));
  columns.push_back(Column(CellAlign::Left, label));
  // An unticked class keeps its column at width 0. Leaving it out would shift the later classes
  // and the total away from their cells.
  for (bool t : ticked) columns.push_back(Column(CellAlign::Right, t ? figure : 0));
  columns.push_back(Column(CellAlign::Right, figure));
  return columns;
}

void Add_Traffic_Heading_Rows(ReportTable& table, const TrafficViewChoice& choice) {
  const TrafficViewTexts& texts = Traffic_View_Texts(choice.thai_edition);
  // A second set of texts serves only the item and total headings; the measure line and class
  // captions stay with the edition.
  const TrafficViewTexts& heading = Traffic_View_Texts(choice.thai_edition || choice.thai_language);

  table.Add_Blank_Row();
  table.Add_Blank_Row();
  std::vector<std::string> measure(kTrafficViewCells);
  if (Measure_Chosen(choice.measure))
    measure[kTrafficLabelCell] = "    " + texts.measures[static_cast<std::size_t>(choice.measure)];
  else
    measure[kTrafficLabelCell] = "    ";  // the measure box shows nothing
  table.Add_Row(RowKind::Heading, std::move(measure));
  table.Add_Blank_Row();
  std::vector<std::string> captions(kTrafficViewCells);
  captions[kTrafficLabelCell] = heading.item_heading;
  for (int d = 0; d < kTrafficViewClasses; ++d)
    captions[kTrafficLabelCell + 1 + static_cast<std::size_t>(d)] = texts.captions[static_cast<std::size_t>(d)];
  captions[kTrafficTotalCell] = heading.total_heading;
  table.Add_Row(RowKind::Heading, std::move(captions));
  table.Add_Blank_Row();
}

void Add_Traffic_View(ReportTable& table, const TrafficGrids& grids, TrafficView view,
                      const TrafficViewChoice& choice) {
  const TrafficViewTexts& texts = Traffic_View_Texts(choice.thai_edition);
  const bool chosen = Measure_Chosen(choice.measure);
  Add_Traffic_Heading_Rows(table, choice);

  std::array<Sums, kTrafficViewClasses> class_totals{};
  Sums grand;
  for (const TrafficRow& grid_row : Traffic_View_Grid(grids, view)) {
    std::vector<std::string> cells(kTrafficViewCells);
    cells[kTrafficLabelCell] = Row_Label(grid_row, view, texts);
    Sums row_total;
    // With no measure chosen nothing is added up either, so the figures of the rows and of the
    // total stay zero along with the blank cells.
    if (chosen) {
      for (int d = 1; d <= kTrafficViewClasses; ++d) {
        const TrafficCell& cell = grid_row.Class(d);
        // Classes are numbered from 1 in the grid but from 0 in the arrays: class 1 goes to cell
        // 3, class 8 to cell 10.
        const auto i = static_cast<std::size_t>(d - 1);
        cells[kTrafficLabelCell + 1 + i] = Cell_Text(Of_Cell(cell), choice.measure);
        class_totals[i].Add(cell);
        // With 3 and 4 calls in ticked classes and 10 in an unticked one, the row total is 7,
        // though the 10 still shows in its own cell and class total.
        if (choice.ticked[i]) row_total.Add(cell);
      }
      cells[kTrafficTotalCell] = Cell_Text(row_total, choice.measure);
      // Adding row totals, not class totals, keeps unticked classes out of the grand total.
      grand.Add(row_total);
    }
    // The row carries figures for all measures, not only the one its cells show.
    table.Add_Row(RowKind::Item, std::move(cells)).figures = row_total.Figures();
  }

  table.Add_Blank_Row();
  std::vector<std::string> cells(kTrafficViewCells);
  cells[kTrafficLabelCell] = texts.total_row;
  if (chosen) {
    for (std::size_t i = 0; i < class_totals.size(); ++i)
      cells[kTrafficLabelCell + 1 + i] = Cell_Text(class_totals[i], choice.measure);
    cells[kTrafficTotalCell] = Cell_Text(grand, choice.measure);
  }
  table.Add_Figures_Row(RowKind::Total, std::move(cells), grand.Figures());
}

void Show_Traffic_Views(ReportTable& table, const TrafficGrids& grids, const ReportViewWidths& settings,
                        const TrafficViewChoice& choice) {
  table.rows.clear();
  // Without this reset, a redraw with every view switched off would keep the grand total of the
  // one before.
  table.grand_total = ReportFigures{};
  table.columns = Traffic_View_Columns(settings, choice.ticked);
  const std::array<TrafficView, 4> order = {TrafficView::Hours, TrafficView::Daily, TrafficView::Weekly,
                                            TrafficView::Monthly};
  // The styles count from 1 and the order array from 0, so Traffic_Style[1] switches Hours and
  // Traffic_Style[4] Monthly.
  for (std::size_t i = 0; i < order.size(); ++i)
    if (settings.Traffic_Style[i + 1] == "1") Add_Traffic_View(table, grids, order[i], choice);
  table.Add_Blank_Row();
  table.Add_Blank_Row();
}

}  // namespace ovira
