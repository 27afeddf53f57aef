#pragma once
// Spreadsheet files (.xlsx) over libxlsxwriter: one sheet, every cell a
// string. The workbook is written under a temporary name in the target's
// folder and renamed over the target only once it closed without error, so
// a failed write leaves neither a partial file nor the temporary one.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ovira {

// Cell texts by row and column, both counted from 0 (row 0 is the sheet's
// first row). An empty text leaves its cell empty.
using SheetCells = std::vector<std::vector<std::string>>;

// Writes the sheet; false (logged) on any failure.
bool Write_Xlsx_File(const std::filesystem::path& file, std::string_view sheet_name, const SheetCells& cells);

// The rows of a sheet that replaces the old database-driver route: row 1
// holds the column names "1".."N" (N = the number of columns), the given
// rows follow.
SheetCells With_Numbered_Column_Names(const SheetCells& rows, int columns);

// Opens a file with the desktop's opener for its type; true when the opener
// started. Tests put their own in place.
using DesktopOpener = std::function<bool(const std::filesystem::path&)>;
DesktopOpener Default_Desktop_Opener();

// The "open it in the spreadsheet program" route: the sheet goes to a new
// temporary .xlsx in `temp_folder` and the opener shows it. False when either
// failed; a temporary file whose opening failed is removed.
bool Open_Xlsx_In_Desktop(const std::filesystem::path& temp_folder, std::string_view stem,
                          std::string_view sheet_name, const SheetCells& cells, const DesktopOpener& opener);

}  // namespace ovira
