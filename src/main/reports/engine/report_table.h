#pragma once
// The one table every report family fills, and that the exports, printing,
// graphs, e-mail and web pages read. A family adds its columns once, then
// its rows in the order they are shown; the figures of subtotal and total
// rows are kept as numbers beside their cells, so that nothing downstream
// reads a total back from its text. A run that could not read everything
// says so: what was left out, a notice for the user, and the incomplete
// mark that windows, prints and exports carry.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/decimal.h"

namespace ovira {

enum class CellAlign { Left, Center, Right };

// Widths kept in settings count in units of 180 twips.
inline constexpr int kTwipsPerWidthUnit = 180;

struct ReportColumn {
  std::string title;
  CellAlign align = CellAlign::Left;
  int width_twips = 0;
  bool visible = true;
};

// A column whose width comes from settings: whole units of 180 twips; a
// width of 0 (or less) hides the column.
ReportColumn Column_Of_Width_Units(std::string title, CellAlign align, int units);

enum class RowKind { Heading, Item, Blank, Subtotal, Total };

// Colour numbers as the settings store them: blue in the high byte, red in
// the low one.
using ColourNumber = std::uint32_t;
inline constexpr ColourNumber kColourBlack = 0x000000;
inline constexpr ColourNumber kColourBlue = 0xFF0000;
inline constexpr ColourNumber kColourRed = 0x0000FF;
inline constexpr ColourNumber kColourWhite = 0xFFFFFF;

// The numbers a subtotal or total row stands for.
struct ReportFigures {
  std::int64_t calls = 0;
  std::int64_t connected = 0;
  std::int64_t missed = 0;
  Decimal cost;
  std::int64_t seconds = 0;

  ReportFigures& operator+=(const ReportFigures& o);
  bool operator==(const ReportFigures&) const = default;
};

struct ReportRow {
  RowKind kind = RowKind::Item;
  std::vector<std::string> cells;  // one per column; a short row reads empty cells
  ColourNumber fore = kColourBlack;
  ColourNumber back = kColourWhite;
  // Per-cell fore colours where a cell differs from its row; empty when none does.
  std::vector<ColourNumber> cell_fore;
  ReportFigures figures;  // subtotal and total rows

  const std::string& Cell(std::size_t column) const;
  ColourNumber Cell_Fore(std::size_t column) const;
};

// Something a run could not take in: a month file, rows, entries past a cap.
struct LeftOut {
  std::string what;    // "Report-022024.db", "3 rows of Report-012024.db", ...
  std::string reason;
};

class ReportTable {
 public:
  std::vector<ReportColumn> columns;
  std::vector<ReportRow> rows;
  ReportFigures grand_total;
  std::vector<std::string> notices;  // shown to the user once the build ends
  std::vector<LeftOut> left_out;

  ReportRow& Add_Row(RowKind kind, std::vector<std::string> cells = {});
  ReportRow& Add_Blank_Row() { return Add_Row(RowKind::Blank); }
  // A subtotal or total row with its figures; a total row also becomes the
  // table's grand total.
  ReportRow& Add_Figures_Row(RowKind kind, std::vector<std::string> cells, const ReportFigures& figures);

  // Records what was left out, with a notice and the incomplete mark. The
  // same notice is shown once however often it is given.
  void Leave_Out(std::string what, std::string reason, std::string notice);
  void Add_Notice(std::string notice);
  void Mark_Incomplete() { incomplete_ = true; }
  bool Incomplete() const { return incomplete_; }

  // Indexes of the columns shown, in order.
  std::vector<std::size_t> Visible_Columns() const;
  std::size_t Count_Rows(RowKind kind) const;

 private:
  bool incomplete_ = false;
};

// The mark printed in headings and exports of an incomplete report.
inline constexpr std::string_view kIncompleteMark = "(incomplete)";
// A title with the mark added when the table is incomplete.
std::string Title_With_Mark(std::string_view title, const ReportTable& table);

// Number formats of the report cells, locale-free.
std::string Format_Count(std::int64_t n);                     // "###0"
std::string Format_Money(Decimal amount, bool grouped = false);  // "###0.00" or "#,##0.00"
std::string Format_Duration(std::int64_t seconds);             // "m:ss", minutes past 59; below 0 reads 0:00
// Adds one call's amount to a running cost the way a cost cell sums: the sum
// rounded to two decimals after every call.
Decimal Add_Cost_Rounded(Decimal running, Decimal amount);

}  // namespace ovira
