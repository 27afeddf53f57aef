#pragma once
// The report windows' text and CSV exports (Summary, Analysis, Traffic):
// what the window's list shows, visible columns only, under a short
// heading. Column k of the table is the list's sub-item k; column 0, the
// row's own text, is never exported. Pure functions: the window hands the
// lines to the writers of this folder and turns the outcome into a message.
#include <string>

#include "main/reports/engine/report_table.h"
#include "main/reports/export/export_result.h"
#include "main/reports/export/text_export.h"
#include "main/reports/export/xlsx_export.h"
#include "platform/clock.h"

namespace ovira {

enum class ReportExportVariant { Summary, Analysis, Traffic };

struct ReportExportHeading {
  std::string company;  // the company name of the interface language
  std::string caption;  // the window's caption
  std::string title;    // the report title label
  std::string date;     // the date line label
};

// The text file's lines: three heading lines (the company trimmed, the title
// and the date line as they stand) after one empty cell (two for Analysis),
// then one line per row that starts with an empty cell and adds one cell per
// visible column: Summary sub-items 2..14 and Traffic 2..11 as they stand,
// Analysis 1..9 trimmed. An empty cell is one cell like any other.
ExportLines Report_Text_Lines(const ReportTable& table, const ReportExportHeading& heading,
                              ReportExportVariant variant);

// The CSV file's lines: four heading lines of an empty value and the company
// (trimmed), nothing, the title and the date line; then one line per row of
// the visible sub-items 1..14 (Analysis 1..9, Traffic 1..11), each trimmed.
// A hidden sub-item 1 leaves an empty first field, so the values stay under
// the heading's second one. From sub-item 2 on, an apostrophe goes in front
// of a value the spreadsheet program would otherwise read as a time or a
// number: Summary and Traffic mark durations ("5:07", "1:02:03"), Analysis
// marks a destination or time that begins with a digit.
ExportLines Report_Csv_Lines(const ReportTable& table, const ReportExportHeading& heading,
                             ReportExportVariant variant);

// The number of visible columns a sheet gets: Summary sub-items 1..14,
// Analysis 1..9, Traffic 1..11.
int Report_Sheet_Columns(const ReportTable& table, ReportExportVariant variant);

// The sheet of the file route: row 1 names the columns "1".."N", seven
// heading rows follow (company in row 4, caption in 6, title in 7, date in
// 8, all in column B and trimmed, whatever N), then one row per list row of
// the visible sub-items from column A. An empty value becomes one blank; a
// value with more than blanks loses its line breaks.
SheetCells Report_File_Sheet(const ReportTable& table, const ReportExportHeading& heading,
                             ReportExportVariant variant);

// The sheet the desktop's spreadsheet program opens: column B holds the
// company (row 2) and caption (row 4), both trimmed, the title (row 5) and
// the date line (row 6) as they stand; the list rows follow from row 7, an
// empty value becoming one blank. Every cell is a string, so no apostrophe
// is needed to keep a value as text.
SheetCells Report_Desktop_Sheet(const ReportTable& table, const ReportExportHeading& heading,
                                ReportExportVariant variant);

// The sheet file at the path the chooser accepted: Written with the
// completion code "5024NO", or Failed with the sheet failure text and no file
// left. A table without rows or without a visible column writes nothing and
// says nothing.
ExportResult Export_Report_Sheet(const ReportTable& table, const ReportExportHeading& heading,
                                 ReportExportVariant variant, const std::filesystem::path& file, bool thai);

// The Text button's file, at the path the chooser accepted: Written with
// the completion code "5022NO", or Failed with the text failure text and no
// file left. An empty table writes nothing and says nothing.
ExportResult Export_Report_Text(const ReportTable& table, const ReportExportHeading& heading,
                                ReportExportVariant variant, const std::filesystem::path& file);

// The CSV file of the Excel button with "CSV File" ticked, in <app>/Export
// (see Export_Csv_File). An empty table writes nothing and says nothing.
ExportResult Export_Report_Csv(const ReportTable& table, const ReportExportHeading& heading,
                               ReportExportVariant variant, const std::filesystem::path& app_folder,
                               const LocalDateTime& now, bool thai);

// True for a value shaped like a duration: at least four characters, its
// third-last a ":", and neither its fourth-last nor its second-last a ":" or
// a blank ("5:07", "45:07", "1:02:03"; not "0:5" nor "10: 7").
bool Looks_Like_Duration(std::string_view value);

}  // namespace ovira
