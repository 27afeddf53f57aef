/*
 * Turns the property list into a text file or a spreadsheet. Both exports first check that there
 * are rows, build their cells through Visible_Property_Columns, so that hidden columns drop out,
 * and answer with an outcome and a file instead of showing messages themselves. The sheet export
 * tries the desktop's spreadsheet program first, unless told otherwise, and falls back to writing
 * the file itself.
 */
#include "main/startup/department_export.h"

#include <cstdio>

#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

// A sheet cell: an empty text becomes one blank; a text with more than
// blanks loses its line breaks.
std::string Sheet_Text(const std::string& text) {
  if (text.empty()) return " ";
  if (Trim_Blanks(text).empty()) return text;
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

bool Has_Rows(const DepartmentListSource& s) { return s.rows && !s.rows->empty(); }

}  // namespace

std::vector<int> Visible_Property_Columns(const PropertyWidths& widths) {
  std::vector<int> out;
  // Column numbers start at 1 and index a row directly; row[0] is not a column and is not reached
  // from here.
  for (int n = 1; n <= kPropertyColumnCount; ++n)
    if (Property_Column_Twips(widths, n) > 0) out.push_back(n);
  return out;
}

std::filesystem::path Department_List_File(const std::filesystem::path& folder, const LocalDateTime& today,
                                           std::string_view extension) {
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", today.year, today.month, today.day);
  return folder / ("Department-List " + std::string(date) + std::string(extension));
}

ExportLines Department_Text_Lines(const DepartmentListSource& source) {
  ExportLines lines{{"", ""}, {"", ""}, {"", source.heading}};
  if (!source.rows) return lines;
  const std::vector<int> visible = Visible_Property_Columns(source.widths);
  for (const PropertyRow& row : *source.rows) {
    // With columns 1, 2 and 5 visible, a line is an empty cell, row[2] and row[5]. Column 1 is
    // dropped even when its width is above 0.
    std::vector<std::string> line{""};
    for (int n : visible)
      if (n >= 2) line.push_back(row[static_cast<size_t>(n)]);
    lines.push_back(std::move(line));
  }
  return lines;
}

SheetCells Department_Sheet_Cells(const DepartmentListSource& source, bool numbered) {
  const std::vector<int> visible = Visible_Property_Columns(source.widths);
  SheetCells cells{{}, {}, {"", source.heading}};
  if (source.rows)
    for (const PropertyRow& row : *source.rows) {
      std::vector<std::string> out;
      // Here column 1 is kept: with 1, 2 and 5 visible, the values stand in sheet columns 1 to 3,
      // and the numbered form names those three.
      for (int n : visible) out.push_back(Sheet_Text(row[static_cast<size_t>(n)]));
      cells.push_back(std::move(out));
    }
  if (!numbered) return cells;
  return With_Numbered_Column_Names(cells, static_cast<int>(visible.size()));
}

DepartmentExportResult Export_Department_Text(const DepartmentListSource& source,
                                              const std::filesystem::path& app_folder, const LocalDateTime& today) {
  DepartmentExportResult r;
  if (!Has_Rows(source)) return r;
  r.file = Department_List_File(app_folder, today, ".txt");
  if (Write_Tab_Separated_File(r.file, Department_Text_Lines(source))) {
    r.outcome = DepartmentExportOutcome::Written;
    Diag_Log(DiagEvent::Export, "department list written: " + r.file.string());
  } else {
    r.outcome = DepartmentExportOutcome::Failed;
    r.failure = std::string(kTextExportFailure);
  }
  return r;
}

DepartmentExportResult Export_Department_Sheet(const DepartmentListSource& source,
                                               const std::filesystem::path& app_folder, const LocalDateTime& today,
                                               bool file_only, const DesktopOpener& opener,
                                               std::function<void(const DepartmentExportResult&)> not_shown) {
  DepartmentExportResult r;
  // A sheet needs at least one visible column as well as rows; the text export asks only for rows.
  if (!Has_Rows(source) || Visible_Property_Columns(source.widths).empty()) return r;
  if (!file_only) {
    const auto file = Department_List_File(app_folder, today, ".xlsx");
    const DesktopRoute route = Show_Sheet_In_Desktop(
        file, "Sheet1", Department_Sheet_Cells(source, false), opener,
        [file, not_shown = std::move(not_shown)](OpenOutcome outcome) {
          if (outcome == OpenOutcome::Opened || !not_shown) return;
          DepartmentExportResult kept;
          kept.outcome = DepartmentExportOutcome::Written;
          kept.file = file;
          not_shown(kept);
        });
    // Any route other than Handed goes on to the file route below, which uses the same file name
    // but numbers the columns.
    if (route == DesktopRoute::Handed) {
      r.outcome = DepartmentExportOutcome::Opened;
      r.file = file;
      Diag_Log(DiagEvent::Export, "department list handed to the spreadsheet program: " + file.string());
      return r;
    }
  }
  r.file = Department_List_File(app_folder, today, ".xlsx");
  if (Write_Xlsx_File(r.file, "Sheet1", Department_Sheet_Cells(source, true))) {
    r.outcome = DepartmentExportOutcome::Written;
    Diag_Log(DiagEvent::Export, "department list written: " + r.file.string());
  } else {
    r.outcome = DepartmentExportOutcome::Failed;
    r.failure = std::string(kSheetExportFailure);
  }
  return r;
}

}  // namespace ovira
