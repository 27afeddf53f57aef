#pragma once
// Spreadsheet files (.xlsx) over libxlsxwriter: one sheet, every cell a
// string. The workbook is written under a temporary name in the target's
// folder and renamed over the target only once it closed without error, so
// a failed write leaves neither a partial file nor the temporary one.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ovira {

// Cell texts by row and column, both counted from 0 (row 0 is the sheet's
// first row). An empty text leaves its cell empty.
using SheetCells = std::vector<std::vector<std::string>>;

// A list cell as the sheets write it: an empty text becomes one blank; with
// `no_breaks`, a text with more than blanks loses its CR and LF.
std::string Sheet_Cell_Text(const std::string& value, bool no_breaks);

// Writes the sheet; false (logged) on any failure.
bool Write_Xlsx_File(const std::filesystem::path& file, std::string_view sheet_name, const SheetCells& cells);

// The rows of a sheet that replaces the old database-driver route: row 1
// holds the column names "1".."N" (N = the number of columns), the given
// rows follow.
SheetCells With_Numbered_Column_Names(const SheetCells& rows, int columns);

// Opens a file with the desktop's opener for its type; true when it was
// opened. Tests put their own in place.
using DesktopOpener = std::function<bool(const std::filesystem::path&)>;

// An opener that runs `program` with the file as its one argument and waits
// up to `wait_ms` for it to end: opened when it ends with exit status 0, or
// is still running then (an opener that stays with the program it started).
// One that cannot start, ends with another status or is killed has failed
// (xdg-open ends with 3 when no program takes the file type).
DesktopOpener Command_Desktop_Opener(std::string program, int wait_ms);
// xdg-open, waited for up to 5 seconds.
DesktopOpener Default_Desktop_Opener();

// The "open it in the spreadsheet program" route: the sheet goes to a new
// temporary .xlsx in `temp_folder` and the opener shows it. False when either
// failed; a temporary file whose opening failed is removed. The sheets that
// earlier runs of this route left in the folder are removed once they are
// an hour old (the program that shows one has read it by then).
bool Is_Desktop_Sheet_Name(std::string_view file_name);
void Remove_Old_Desktop_Sheets(const std::filesystem::path& temp_folder,
                               std::chrono::seconds age = std::chrono::hours(1));
bool Open_Xlsx_In_Desktop(const std::filesystem::path& temp_folder, std::string_view stem,
                          std::string_view sheet_name, const SheetCells& cells, const DesktopOpener& opener);

}  // namespace ovira
