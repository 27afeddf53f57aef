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

// A list cell as the sheets write it: an empty text becomes one blank; with
// `no_breaks`, a text with more than blanks loses its CR and LF.
std::string Sheet_Cell_Text(const std::string& value, bool no_breaks);

// Writes the sheet; false (logged) on any failure.
bool Write_Xlsx_File(const std::filesystem::path& file, std::string_view sheet_name, const SheetCells& cells);

// The rows of a sheet that replaces the old database-driver route: row 1
// holds the column names "1".."N" (N = the number of columns), the given
// rows follow.
SheetCells With_Numbered_Column_Names(const SheetCells& rows, int columns);

// What the desktop's opener made of a file it was handed.
enum class OpenOutcome {
  Opened,   // the opener ended well: the file is shown
  Failed,   // it ended with another status, was killed or could not run
  Unknown,  // it was still running when its wait ended
  Missing,  // there is no opener on this system
};
using OpenAnswer = std::function<void(OpenOutcome outcome)>;

// Hands a file to the desktop's opener for its type without waiting for it;
// the answer runs once, on the program's thread, later or (Missing) before
// the call returns. Tests put their own in place.
using DesktopOpener = std::function<void(const std::filesystem::path& file, OpenAnswer answer)>;

// An opener that runs `program` with the file as its one argument: Missing
// when no such program can be found, else it is started and answers Opened
// when it ends with exit status 0, Failed when it ends with another status,
// is killed or cannot start (xdg-open ends with 3 when no program takes the
// file type), and Unknown when it is still running after `wait_ms` (an
// opener may stay with the program it started, or take long to fail). A
// later end is logged only.
DesktopOpener Command_Desktop_Opener(std::string program, int wait_ms);
// xdg-open, answered within 5 seconds.
DesktopOpener Default_Desktop_Opener();

enum class DesktopRoute {
  Handed,     // the sheet is in its file and the opener has it
  FileRoute,  // no file is left: the caller asks for a file instead
};

// The "open it in the spreadsheet program" route: the sheet is written to
// `file` first (a name the caller claimed, the export's usual one), so the
// user has it whatever the opener does, then handed to the opener. The file
// route when the sheet could not be written or there is no opener (the
// claimed file is removed). Handed: `answered` runs once with the opener's
// Opened, Failed or Unknown, possibly before this returns; the caller tells
// the user where the file is unless it was opened.
DesktopRoute Show_Sheet_In_Desktop(const std::filesystem::path& file, std::string_view sheet_name,
                                   const SheetCells& cells, const DesktopOpener& opener,
                                   std::function<void(OpenOutcome outcome)> answered);

}  // namespace ovira
