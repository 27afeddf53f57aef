#pragma once
// The department list: the rows of the extension property list saved as a
// tab-separated text file or as a spreadsheet, <app>/Department-List
// yyyy-mm-dd.txt or .xlsx (one name per day; a later export the same day
// replaces the file). Only the columns whose width is above 0 are written;
// the row's own text and the margin column 1 never reach the text file.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "main/reports/export/export_result.h"
#include "main/reports/export/text_export.h"
#include "main/reports/export/xlsx_export.h"
#include "main/startup/property_list.h"
#include "platform/clock.h"
#include "shared/property_settings.h"

namespace ovira {

struct DepartmentListSource {
  const std::vector<PropertyRow>* rows = nullptr;
  PropertyWidths widths;
  std::string heading;  // the company name of the interface language, trimmed
};

// Data columns 1..14 whose width is above 0, in order.
std::vector<int> Visible_Property_Columns(const PropertyWidths& widths);

// <folder>/Department-List yyyy-mm-dd<extension>, today's date.
std::filesystem::path Department_List_File(const std::filesystem::path& folder, const LocalDateTime& today,
                                           std::string_view extension);

// The text file's lines: two lines of one empty cell before a TAB, the
// heading line, then every row's visible columns 2..14, each line starting
// with an empty cell (so the values stand under the heading).
ExportLines Department_Text_Lines(const DepartmentListSource& source);

// The sheet's cells as the spreadsheet program's route lays them out: two
// empty rows, the heading in column 2 of the third row, then every row's
// visible columns 1..14 from column 1 (an empty text becomes a blank, line
// breaks are removed). With `numbered` (the file route), row 1 names the
// columns "1".."N" and the rest follows below it. The heading keeps its cell
// whatever the number of columns.
SheetCells Department_Sheet_Cells(const DepartmentListSource& source, bool numbered);

// What an export did, for the caller to tell the user.
using DepartmentExportOutcome = ExportOutcome;
using DepartmentExportResult = ExportResult;

DepartmentExportResult Export_Department_Text(const DepartmentListSource& source,
                                              const std::filesystem::path& app_folder, const LocalDateTime& today);

// The sheet: the .xlsx file beside the program; unless `file_only` it is
// then handed to the desktop's spreadsheet program (Opened, answered
// later: `not_shown` runs with the written file when the program did not
// show it, failed or had not answered in time). The file route alone when
// there is no such program, or with `file_only`.
DepartmentExportResult Export_Department_Sheet(const DepartmentListSource& source,
                                               const std::filesystem::path& app_folder, const LocalDateTime& today,
                                               bool file_only, const DesktopOpener& opener,
                                               std::function<void(const DepartmentExportResult&)> not_shown = {});

}  // namespace ovira
