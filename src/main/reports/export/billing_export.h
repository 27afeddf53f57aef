#pragma once
// The Billing window's exports: what one item's list gives (its visible
// cells, with the field each column shows), and the text, CSV and sheet
// files of one item or of every item of the selection in one file. Pure
// functions over copies of the lists: the window builds the items, hands
// them over once it has them all, and turns the outcome into a message. A
// file is written whole at the end, so a failed or ended run leaves nothing
// half written.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/engine/report_table.h"
#include "main/reports/export/export_result.h"
#include "main/reports/export/text_export.h"
#include "main/reports/export/xlsx_export.h"
#include "platform/clock.h"
#include "shared/list_column_layout.h"

namespace ovira {

// The texts above the items: the company name of the report language, the
// window's caption and its period line.
struct BillingExportHeading {
  std::string company;
  std::string caption;
  std::string date;  // LabelDate
};

// One item of an export, as its list showed it.
struct BillingExportItem {
  std::string job;  // LabelJob of the item
  // The visible sub-items (1..20, in order: those whose column is wider
  // than 0) and the field number each shows (the layout's entry, 0 when it
  // is no number).
  std::vector<int> sub_items;
  std::vector<int> fields;
  // Each list row's visible cells, as they stand.
  std::vector<std::vector<std::string>> rows;
};

// The item of a Billing list: the table's column k-1 shows sub-item k. The
// list has no column of the rows' own texts, so the sheet's first column
// stays the only empty one: a later column that shows nothing in any row
// and has no title is left out, as the list on screen leaves it out.
BillingExportItem Billing_Export_Item(const ReportTable& table, const ListColumnLayout& layout, std::string job);

// True when the CSV file puts an apostrophe before the trimmed value `t` of
// a column showing field `field`: the user, dialled number, extension and
// trunk (2, 3, 9, 11) when it begins with "0"; the times (5, 6, 12) when
// shaped "...x:yy"; the amounts (14, 15, 16) when shaped "...x.yy".
bool Billing_Csv_Marks(int field, std::string_view t);

// The text file: the first item's head is a TAB and the company, a TAB
// alone, the title and the period line; a later item's head starts with
// two lines of a TAB alone. Each row is one TAB and the cell per visible
// cell (an empty cell is its TAB alone).
ExportLines Billing_Text_Lines(const BillingExportHeading& heading, const std::vector<BillingExportItem>& items);

// The CSV file: the company line, then for every item a line of two empty
// fields, the title and the period line, and its rows: sub-item 1 first and
// never marked, every other value trimmed and marked by Billing_Csv_Marks. A
// hidden sub-item 1 leaves an empty first field.
ExportLines Billing_Csv_Lines(const BillingExportHeading& heading, const std::vector<BillingExportItem>& items);

// The number of columns the file route's sheet names: the visible cells and
// the empty first column.
int Billing_Sheet_Columns(const std::vector<BillingExportItem>& items);

// The file route's sheet: row 1 names the columns "1".."V+1"; seven heading
// rows (company in row 4, caption in 6, title in 7, period in 8, column B,
// trimmed) before the first item's rows and three (an empty row, title,
// period) before each later item's; the cells from column B, an empty cell
// as one blank, a cell with more than blanks without CR and LF.
SheetCells Billing_File_Sheet(const BillingExportHeading& heading, const std::vector<BillingExportItem>& items);

// The sheet the desktop's spreadsheet program opens: company in row 2 and
// caption in row 4 (trimmed), then per item an empty row after the first,
// the title and the period line, and its rows, all from column B; an empty
// cell as one blank. Every cell is a string, so nothing needs an apostrophe.
SheetCells Billing_Desktop_Sheet(const BillingExportHeading& heading,
                                 const std::vector<BillingExportItem>& items);

// True when there is something to write: at least one item, and no item
// without rows.
bool Billing_Export_Has_Rows(const std::vector<BillingExportItem>& items);

// The text file at the chooser's path ("5022NO"), the CSV file in
// <app>/Export ("5023NO"), the sheet file at the chooser's path ("5024NO");
// Failed with the format's failure text and no file left. Nothing to write
// (see Billing_Export_Has_Rows; for the sheet also no visible column) writes
// nothing and says nothing.
ExportResult Export_Billing_Text(const BillingExportHeading& heading, const std::vector<BillingExportItem>& items,
                                 const std::filesystem::path& file);
ExportResult Export_Billing_Csv(const BillingExportHeading& heading, const std::vector<BillingExportItem>& items,
                                const std::filesystem::path& app_folder, const LocalDateTime& now, bool thai);
ExportResult Export_Billing_Sheet(const BillingExportHeading& heading, const std::vector<BillingExportItem>& items,
                                  const std::filesystem::path& file, bool thai);

}  // namespace ovira
