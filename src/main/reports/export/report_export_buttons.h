#pragma once
// The report windows' Text and Excel buttons, one call each: the window
// hands over a copy of its list, the heading values and its switches; the
// call asks the export file chooser where needed, writes, and shows the
// completion or failure message. Nothing is written, and nothing said, for
// a list without rows.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "main/reports/export/report_export.h"
#include "main/reports/export/xlsx_export.h"
#include "platform/clock.h"
#include "shared/announce.h"

namespace ovira {

// Shows the export file chooser for a default name (no folder, no
// extension) and an extension (no dot); done(file) once it has closed, with
// an empty path when nothing was accepted.
using ExportChooser = std::function<void(const std::string& base_name, const std::string& extension,
                                         std::function<void(const std::filesystem::path& file)> done)>;

// Where the Excel button's sheet goes.
enum class ExcelRoute {
  Csv,      // "CSV File" ticked: the CSV file in <app>/Export
  File,     // str_Export_Data_To_XLS_Only above 0: an .xlsx file named in the chooser
  Desktop,  // else: the sheet in <app>/Export, shown by the desktop's spreadsheet
            // program; the file route when there is none
};
ExcelRoute Choose_Excel_Route(bool csv_ticked, std::string_view xls_only);

// The chooser's default name: "Summary-", "Anarize-" or "Traffic-" and the
// date and time "yyyymmdd-hhmmss".
std::string Report_Export_Base_Name(ReportExportVariant variant, const LocalDateTime& now);
// A prefix and the date and time: "<prefix>-yyyymmdd-hhmmss".
std::string Export_Base_Name(std::string_view prefix, const LocalDateTime& now);

// Tells the user what an export did: the completion message of a written
// file (the path in the value its code shows), the failure text as a kind 2
// message; nothing for an export that wrote nothing or opened the sheet.
void Announce_Export_Result(const ExportResult& result, AnnounceState& state, AnnounceHost& host);

// The desktop route's file: <app>/Export/<base_name>.xlsx, or the first of
// "-2", "-3" ... that is free, claimed at once (the folder is made when
// missing); empty when none can be made.
std::filesystem::path Claim_Desktop_Sheet_File(const std::filesystem::path& app_folder, std::string_view base_name);
// What the user is told when the spreadsheet program did not show the
// desktop route's sheet (it failed, or had not answered in time): where the
// file is, in the CSV route's completion message.
ExportResult Desktop_Sheet_Kept(const std::filesystem::path& file);

struct ReportExportRequest {
  ReportTable table;  // the list as the window shows it
  ReportExportHeading heading;
  ReportExportVariant variant = ReportExportVariant::Summary;
  bool thai = false;        // the Thai window: its failure texts
  bool csv_ticked = false;  // "CSV File"
  std::string xls_only;     // str_Export_Data_To_XLS_Only
  std::filesystem::path app_folder;
  LocalDateTime now;
};

struct ReportExportServices {
  AnnounceState* announce = nullptr;
  AnnounceHost* host = nullptr;
  ExportChooser chooser;
  DesktopOpener opener;
  // Runs once with what the export did, before any message is answered.
  std::function<void(const ExportResult&)> done;
  // Held for as long as the export may still speak (the owner of `host`):
  // the desktop's opener may answer after the window has gone.
  std::shared_ptr<const void> keep_alive;
};

// The Text button: the chooser for "<prefix>yyyymmdd-hhmmss.txt", then the
// text file ("5022NO").
void Report_Text_Button(ReportExportRequest request, ReportExportServices services);

// The Excel button: the CSV file ("5023NO"), the sheet file named in the
// chooser ("5024NO"), or by Choose_Excel_Route the desktop route: the sheet
// in <app>/Export under the chooser's default name, handed to the opener
// without waiting for it; `done` runs once it is handed over, and unless the
// opener answers Opened the user is told where the file is ("5023NO"). No
// opener, or a sheet that cannot be written there, takes the chooser.
void Report_Excel_Button(ReportExportRequest request, ReportExportServices services);

}  // namespace ovira
