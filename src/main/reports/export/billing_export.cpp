/*
 * Turns billing tables into rows of text and writes them as tab-separated text, CSV or a workbook;
 * a further layout, for the desktop sheet, is only built here and returned. Billing_Export_Item
 * comes first: it chooses the columns to show and copies their cells, keeping sub_items, fields
 * and the cells of each row in step. The line and sheet builders then add headings to those items
 * in the form each output needs. The export functions refuse to start when an item has no rows,
 * and report a written file, a failure or an empty result.
 */
#include "main/reports/export/billing_export.h"

#include <algorithm>

#include "main/reports/export/csv_export.h"
#include "main/reports/export/report_export.h"
#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr int kSubItems = kListFieldCount;  // sub-items 1 to 20

// The character `from_end` places from the end (1: the last one).
std::string_view From_End(std::string_view t, long n, long from_end) { return Mid_Chars_View(t, n - from_end + 1, 1); }

// "...x.yy": at least four characters, the third from the end a ".", and
// neither the second nor the fourth from the end a ".".
bool Looks_Like_Amount(std::string_view t) {
  // Positions count characters, not bytes, and the minimum of four keeps the fourth from the end
  // inside the text. "12.50" passes with "." third from the end between "2" and "5"; ".50" is too
  // short. Only the dots are tested, so "1,234.50" passes too.
  const long n = static_cast<long>(Char_Count(t));
  return n >= 4 && From_End(t, n, 3) == "." && From_End(t, n, 2) != "." && From_End(t, n, 4) != ".";
}

// The lines above an item's rows: an empty line of two cells, the title and
// the period line, each after an empty cell.
void Add_Item_Head(ExportLines& lines, const BillingExportItem& item, const BillingExportHeading& heading) {
  lines.push_back({"", ""});
  lines.push_back({"", item.job});
  lines.push_back({"", heading.date});
}

void Add_Sheet_Rows(SheetCells& cells, const BillingExportItem& item, bool no_breaks) {
  for (const auto& row : item.rows) {
    // The empty first cell moves the report's text to the second column, in line with the title
    // and period above it.
    std::vector<std::string> out{""};
    for (const std::string& cell : row) out.push_back(Sheet_Cell_Text(cell, no_breaks));
    cells.push_back(std::move(out));
  }
}

bool Column_Is_Blank(const ReportTable& table, std::size_t c) {
  // With no rows at all, all_of is true, so the title alone decides.
  return Trim_Blanks(table.columns[c].title).empty() &&
         std::all_of(table.rows.begin(), table.rows.end(),
                     [c](const ReportRow& row) { return Trim_Blanks(row.Cell(c)).empty(); });
}

// Builds the result of a successful write and logs it, so it must be called only once the file is
// there.
ExportResult Written(const std::filesystem::path& file, const char* code, const char* what) {
  ExportResult r;
  r.outcome = ExportOutcome::Written;
  r.file = file;
  r.completion_code = code;
  Diag_Log(DiagEvent::Export, std::string("Billing ") + what + " written: " + file.string());
  return r;
}

ExportResult Failed(ExportFormat format, bool thai) {
  ExportResult r;
  r.outcome = ExportOutcome::Failed;
  r.failure = Export_Failure_Text(format, thai);
  return r;
}

}  // namespace

// Sub-item k is column k - 1 of the table. If columns 0, 2 and 4 are shown, sub_items holds 1, 3
// and 5, and entry i of sub_items, of fields and of every row speaks of the same column.
BillingExportItem Billing_Export_Item(const ReportTable& table, const ListColumnLayout& layout, std::string job) {
  BillingExportItem item;
  item.job = std::move(job);
  std::vector<std::size_t> columns;
  for (int k = 1; k <= kSubItems; ++k) {
    const auto c = static_cast<std::size_t>(k - 1);
    // A table with fewer than 20 columns is allowed; sub-items past its end are skipped like
    // hidden ones.
    if (c >= table.columns.size() || !table.columns[c].visible || table.columns[c].width_twips <= 0) continue;
    // A column that shows nothing in any row, its title included (the
    // answer status of calls that carry none), is left out, as the list
    // leaves it out; the first stays, for the files' first column.
    if (k > 1 && Column_Is_Blank(table, c)) continue;
    columns.push_back(c);
    item.sub_items.push_back(k);
    const long long f = Val_Whole(Trim_Blanks(layout.int_List_Column_Field[static_cast<std::size_t>(k)]));
    // The range is checked before narrowing to int. A field number outside 0 to 20 becomes 0,
    // which Billing_Csv_Marks never marks.
    item.fields.push_back(f >= 0 && f <= kSubItems ? static_cast<int>(f) : 0);
  }
  item.rows.reserve(table.rows.size());
  for (const ReportRow& row : table.rows) {
    auto& cells = item.rows.emplace_back();
    cells.reserve(columns.size());
    for (std::size_t c : columns) cells.push_back(row.Cell(c));
  }
  return item;
}

// Tells which texts a spreadsheet would otherwise turn into a number or a time. "0812" in field 2
// is marked because its leading zero would be lost; the same text in field 5 is tested only as a
// duration.
bool Billing_Csv_Marks(int field, std::string_view t) {
  switch (field) {
    case 2: case 3: case 9: case 11:
      return !t.empty() && t.front() == '0';
    case 5: case 6: case 12:
      return Looks_Like_Duration(t);
    case 14: case 15: case 16:
      return Looks_Like_Amount(t);
    default:
      return false;
  }
}

// Cells go out as the table holds them, without the trimming and the apostrophes of the CSV lines.
ExportLines Billing_Text_Lines(const BillingExportHeading& heading, const std::vector<BillingExportItem>& items) {
  ExportLines lines;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The company heads the file; a later item starts with one more empty line.
    lines.push_back({"", i == 0 ? Trim_Blanks(heading.company) : std::string()});
    Add_Item_Head(lines, items[i], heading);
    for (const auto& row : items[i].rows) {
      std::vector<std::string> line{""};
      line.insert(line.end(), row.begin(), row.end());
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

ExportLines Billing_Csv_Lines(const BillingExportHeading& heading, const std::vector<BillingExportItem>& items) {
  ExportLines lines{{"", Trim_Blanks(heading.company)}};
  for (const BillingExportItem& item : items) {
    Add_Item_Head(lines, item, heading);
    // When sub-item 1 is shown its text takes the first column; otherwise an empty cell holds the
    // place. Sub-items 1, 2 give two cells, and sub-items 2, 3 give three, so sub-item 2 is in the
    // second column either way.
    const bool first_hidden = item.sub_items.empty() || item.sub_items.front() != 1;
    for (const auto& row : item.rows) {
      std::vector<std::string> line;
      if (first_hidden) line.emplace_back();
      for (std::size_t i = 0; i < row.size(); ++i) {
        // Trimming comes before the test, since a leading blank would hide the "0" that
        // Billing_Csv_Marks looks for.
        std::string t = Trim_Blanks(row[i]);
        const bool mark = item.sub_items[i] != 1 && Billing_Csv_Marks(item.fields[i], t);
        line.push_back(mark ? "'" + t : std::move(t));
      }
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

int Billing_Sheet_Columns(const std::vector<BillingExportItem>& items) {
  std::size_t v = 0;
  for (const BillingExportItem& item : items) v = std::max(v, item.sub_items.size());
  // The extra column is the empty one in front. Items of 5 and 8 columns give 9, and no items give
  // 1.
  return static_cast<int>(v) + 1;
}

SheetCells Billing_File_Sheet(const BillingExportHeading& heading, const std::vector<BillingExportItem>& items) {
  SheetCells cells;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i == 0) {
      // Only the first item gets the company and caption block; each later one is set apart by a
      // single empty row.
      cells.insert(cells.end(), {{}, {}, {"", Trim_Blanks(heading.company)}, {}, {"", Trim_Blanks(heading.caption)}});
    } else {
      cells.emplace_back();
    }
    cells.push_back({"", Trim_Blanks(items[i].job)});
    cells.push_back({"", Trim_Blanks(heading.date)});
    Add_Sheet_Rows(cells, items[i], true);
  }
  return With_Numbered_Column_Names(cells, Billing_Sheet_Columns(items));
}

// The desktop layout starts with one empty row where the file has two, leaves the title and period
// untrimmed, and passes false for no_breaks.
SheetCells Billing_Desktop_Sheet(const BillingExportHeading& heading,
                                 const std::vector<BillingExportItem>& items) {
  SheetCells cells{{}, {"", Trim_Blanks(heading.company)}, {}, {"", Trim_Blanks(heading.caption)}};
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) cells.emplace_back();
    cells.push_back({"", items[i].job});
    cells.push_back({"", heading.date});
    Add_Sheet_Rows(cells, items[i], false);
  }
  return cells;
}

bool Billing_Export_Has_Rows(const std::vector<BillingExportItem>& items) {
  // One item without rows stops the whole export, even if others have some. The test for an empty
  // list is needed because none_of is true for it.
  return !items.empty() &&
         std::none_of(items.begin(), items.end(), [](const BillingExportItem& i) { return i.rows.empty(); });
}

ExportResult Export_Billing_Text(const BillingExportHeading& heading, const std::vector<BillingExportItem>& items,
                                 const std::filesystem::path& file) {
  if (!Billing_Export_Has_Rows(items)) return {};
  // This export takes no language, so its failure text is always asked for with thai false.
  if (!Write_Tab_Separated_File(file, Billing_Text_Lines(heading, items))) return Failed(ExportFormat::Text, false);
  return Written(file, "5022NO", "text file");
}

ExportResult Export_Billing_Csv(const BillingExportHeading& heading, const std::vector<BillingExportItem>& items,
                                const std::filesystem::path& app_folder, const LocalDateTime& now, bool thai) {
  if (!Billing_Export_Has_Rows(items)) return {};
  // Export_Csv_File supplies the whole result here, so neither Written nor Failed is used.
  return Export_Csv_File(app_folder, now, Billing_Csv_Lines(heading, items), thai);
}

ExportResult Export_Billing_Sheet(const BillingExportHeading& heading, const std::vector<BillingExportItem>& items,
                                  const std::filesystem::path& file, bool thai) {
  // Fewer than 2 columns means that no item shows a column, and the sheet would hold headings
  // alone.
  if (!Billing_Export_Has_Rows(items) || Billing_Sheet_Columns(items) < 2) return {};
  if (!Write_Xlsx_File(file, "Sheet1", Billing_File_Sheet(heading, items))) return Failed(ExportFormat::Sheet, thai);
  return Written(file, "5024NO", "sheet");
}

}  // namespace ovira
