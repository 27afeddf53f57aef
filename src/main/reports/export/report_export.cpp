/*
 * Lays out one report table as text lines, CSV lines or sheet cells, and writes the result. The
 * variant decides which sub-items may appear, and the column's visible flag then drops hidden
 * ones. Heading lines come first, followed by a line per table row. The Export functions return
 * the default Nothing result for a table without rows; otherwise they build the whole content,
 * hand it to the format's writer and translate success or failure into an ExportResult.
 */
#include "main/reports/export/report_export.h"

#include "main/reports/export/csv_export.h"
#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

// A range of sub-item numbers with both ends included.
struct SubItems {
  std::size_t first;
  std::size_t last;
};

// Text files start at sub-item 2 except for Analysis, so a visible sub-item 1 of the other
// variants is missing there though CSV and sheet show it.
SubItems Text_Sub_Items(ReportExportVariant variant) {
  switch (variant) {
    case ReportExportVariant::Analysis:
      return {1, 9};
    case ReportExportVariant::Traffic:
      return {2, 11};
    case ReportExportVariant::Summary:
      break;
  }
  return {2, 14};
}

// The upper end for CSV and sheet, which both count from sub-item 1. It must agree with the ends
// in Text_Sub_Items.
std::size_t Last_Sub_Item(ReportExportVariant variant) {
  switch (variant) {
    case ReportExportVariant::Analysis:
      return 9;
    case ReportExportVariant::Traffic:
      return 11;
    case ReportExportVariant::Summary:
      break;
  }
  return 14;
}

// A sub-item beyond the table's columns counts as hidden, so the loops may run to the variant's
// last number on a shorter table.
bool Column_Visible(const ReportTable& table, std::size_t k) {
  return k < table.columns.size() && table.columns[k].visible;
}

bool Is_Colon_Or_Blank(std::string_view c) { return c == ":" || c == " "; }

// The Analysis list holds the destination in sub-item 4 and the time in 9.
bool Analysis_Needs_Apostrophe(std::size_t k, std::string_view s) {
  // "0812" in sub-item 4 is marked; "-", an empty cell or a text starting with a letter is not.
  // The empty test guards s[0].
  return (k == 4 || k == 9) && s != "-" && !s.empty() && s[0] >= '0' && s[0] <= '9';
}

// Rows get no leading empty cell, so they start in the first column while the headings start in
// the second. no_breaks is handed on to Sheet_Cell_Text for each cell.
void Add_Sheet_Rows(SheetCells& cells, const ReportTable& table, ReportExportVariant variant, bool no_breaks) {
  const std::size_t last = Last_Sub_Item(variant);
  for (const ReportRow& row : table.rows) {
    std::vector<std::string> out;
    for (std::size_t k = 1; k <= last; ++k)
      if (Column_Visible(table, k)) out.push_back(Sheet_Cell_Text(row.Cell(k), no_breaks));
    cells.push_back(std::move(out));
  }
}

}  // namespace

// Tests the shape, not the digits. With positions counted from 1, "12:05" has n = 5: position 3 is
// ":", and its neighbours at 2 and 4 are neither colon nor blank, so it is true. "12::05" fails on
// the colon before. The minimum of 4 keeps n - 3 at 1 or more.
bool Looks_Like_Duration(std::string_view value) {
  const long n = static_cast<long>(Char_Count(value));
  if (n < 4 || value == "-") return false;
  return Mid_Chars_View(value, n - 2, 1) == ":" && !Is_Colon_Or_Blank(Mid_Chars_View(value, n - 3, 1)) &&
         !Is_Colon_Or_Blank(Mid_Chars_View(value, n - 1, 1));
}

ExportLines Report_Text_Lines(const ReportTable& table, const ReportExportHeading& heading,
                              ReportExportVariant variant) {
  const bool analysis = variant == ReportExportVariant::Analysis;
  ExportLines lines;
  for (const std::string& value : {Trim_Blanks(heading.company), heading.title, heading.date}) {
    // These empty fields indent the heading: two for Analysis, one for the others.
    std::vector<std::string> line(analysis ? 2 : 1);
    line.push_back(value);
    lines.push_back(std::move(line));
  }
  const SubItems items = Text_Sub_Items(variant);
  for (const ReportRow& row : table.rows) {
    // The empty first field makes each row begin with a separator.
    std::vector<std::string> line{""};
    for (std::size_t k = items.first; k <= items.last; ++k) {
      if (!Column_Visible(table, k)) continue;
      line.push_back(analysis ? Trim_Blanks(row.Cell(k)) : row.Cell(k));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

ExportLines Report_Csv_Lines(const ReportTable& table, const ReportExportHeading& heading,
                             ReportExportVariant variant) {
  ExportLines lines{{"", Trim_Blanks(heading.company)}, {"", ""}, {"", heading.title}, {"", heading.date}};
  const std::size_t last = Last_Sub_Item(variant);
  for (const ReportRow& row : table.rows) {
    std::vector<std::string> line;
    // Keeps the later fields in place: sub-item 2, if visible, is the second field whether or not
    // sub-item 1 is shown.
    if (!Column_Visible(table, 1)) line.emplace_back();
    for (std::size_t k = 1; k <= last; ++k) {
      if (!Column_Visible(table, k)) continue;
      std::string s = Trim_Blanks(row.Cell(k));
      // Sub-item 1 is never marked. The apostrophe keeps a spreadsheet program from reading the
      // value as a number or time, which would for instance drop a leading zero. The test runs on
      // the trimmed value, so outer blanks do not hide the shape.
      const bool mark = k >= 2 && (variant == ReportExportVariant::Analysis ? Analysis_Needs_Apostrophe(k, s)
                                                                             : Looks_Like_Duration(s));
      line.push_back(mark ? "'" + s : std::move(s));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// Counts the row cells alone. Zero makes Export_Report_Sheet write nothing.
int Report_Sheet_Columns(const ReportTable& table, ReportExportVariant variant) {
  int n = 0;
  for (std::size_t k = 1; k <= Last_Sub_Item(variant); ++k) n += Column_Visible(table, k) ? 1 : 0;
  return n;
}

SheetCells Report_File_Sheet(const ReportTable& table, const ReportExportHeading& heading,
                             ReportExportVariant variant) {
  SheetCells cells{{},
                   {},
                   {"", Trim_Blanks(heading.company)},
                   {},
                   {"", Trim_Blanks(heading.caption)},
                   {"", Trim_Blanks(heading.title)},
                   {"", Trim_Blanks(heading.date)}};
  Add_Sheet_Rows(cells, table, variant, true);
  return With_Numbered_Column_Names(cells, Report_Sheet_Columns(table, variant));
}

// Unlike the file's sheet, this one has no numbered column names, leaves title and date untrimmed
// and passes false for no_breaks.
SheetCells Report_Desktop_Sheet(const ReportTable& table, const ReportExportHeading& heading,
                                ReportExportVariant variant) {
  SheetCells cells{{},
                   {"", Trim_Blanks(heading.company)},
                   {},
                   {"", Trim_Blanks(heading.caption)},
                   {"", heading.title},
                   {"", heading.date}};
  Add_Sheet_Rows(cells, table, variant, false);
  return cells;
}

ExportResult Export_Report_Sheet(const ReportTable& table, const ReportExportHeading& heading,
                                 ReportExportVariant variant, const std::filesystem::path& file, bool thai) {
  ExportResult r;
  if (table.rows.empty() || Report_Sheet_Columns(table, variant) == 0) return r;
  if (Write_Xlsx_File(file, "Sheet1", Report_File_Sheet(table, heading, variant))) {
    r.outcome = ExportOutcome::Written;
    r.file = file;
    r.completion_code = "5024NO";
    Diag_Log(DiagEvent::Export, "report sheet written: " + file.string());
  } else {
    r.outcome = ExportOutcome::Failed;
    r.failure = Export_Failure_Text(ExportFormat::Sheet, thai);
  }
  return r;
}

ExportResult Export_Report_Text(const ReportTable& table, const ReportExportHeading& heading,
                                ReportExportVariant variant, const std::filesystem::path& file) {
  ExportResult r;
  // Visible columns are not tested here, so a table with rows but all columns hidden still gives a
  // file.
  if (table.rows.empty()) return r;
  if (Write_Tab_Separated_File(file, Report_Text_Lines(table, heading, variant))) {
    r.outcome = ExportOutcome::Written;
    r.file = file;
    r.completion_code = "5022NO";
    Diag_Log(DiagEvent::Export, "report text file written: " + file.string());
  } else {
    r.outcome = ExportOutcome::Failed;
    // The language flag has no effect on the text format's message, so a fixed false will do.
    r.failure = Export_Failure_Text(ExportFormat::Text, false);
  }
  return r;
}

ExportResult Export_Report_Csv(const ReportTable& table, const ReportExportHeading& heading,
                               ReportExportVariant variant, const std::filesystem::path& app_folder,
                               const LocalDateTime& now, bool thai) {
  if (table.rows.empty()) return {};
  // The file is named after its report.
  const std::string_view name = variant == ReportExportVariant::Traffic ? "Traffic" : "Summary";
  // The completion code, the failure text and the removal of a failed file are left to this call.
  return Export_Csv_File(app_folder, now, Report_Csv_Lines(table, heading, variant), thai, name);
}

}  // namespace ovira
