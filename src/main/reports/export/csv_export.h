#pragma once
// CSV files for people: UTF-8 with a byte-order mark (so that spreadsheet
// programs read Thai), every field between double quotes with each quote
// inside doubled, CR and LF inside a value turned into a blank (a line break
// would split the row), fields joined by commas, LF line ends. The file is
// written whole, like the tab-separated text files.
#include <filesystem>
#include <string>
#include <string_view>

#include "main/reports/export/export_result.h"
#include "main/reports/export/text_export.h"
#include "platform/clock.h"

namespace ovira {

// One field as it stands in the file, quotes included.
std::string Csv_Field(std::string_view value);

// The bytes of the file: the mark, then every line's fields joined by commas.
std::string Csv_Text(const ExportLines& lines);

// Writes the file; false (logged) when it could not be written, and then
// neither the file nor a temporary file is left behind. `sync`: Passing for
// a file deleted again once used.
bool Write_Csv_File(const std::filesystem::path& file, const ExportLines& lines, FileSync sync = FileSync::Durable);

// The report windows' CSV file: <app>/Export/<name>-hhmmss.CSV (the name of
// its report, "Summary" unless told) at the time of day of `now`, or the
// first of "-2", "-3" ... that is free, so no earlier export is replaced. The Export folder is made when missing. Written gives
// the completion code "5023NO"; any failure gives the CSV failure text and
// leaves no file.
ExportResult Export_Csv_File(const std::filesystem::path& app_folder, const LocalDateTime& now,
                             const ExportLines& lines, bool thai, std::string_view name = "Summary");

}  // namespace ovira
