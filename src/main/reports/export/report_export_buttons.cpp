/*
 * Carries a press of the Text or Excel button through to a finished export. Each route ends in an
 * ExportResult, which Finish hands to the `done` callback before any message is shown. Routes that
 * need a file name go through the chooser, which answers later, so request and services travel
 * inside its callback. The desktop route works differently: it reports Opened as soon as the sheet
 * is handed over, and the opener's own answer can only add a message.
 */
#include "main/reports/export/report_export_buttons.h"

#include <cstdio>
#include <memory>
#include <system_error>

#include "shared/file_helpers.h"
#include "shared/text.h"

namespace ovira {

namespace {

const char* Variant_Prefix(ReportExportVariant variant) {
  switch (variant) {
    case ReportExportVariant::Analysis:
      return "Anarize";
    case ReportExportVariant::Traffic:
      return "Traffic";
    // Summary leaves the switch, so a value outside the enum also gets a usable prefix.
    case ReportExportVariant::Summary:
      break;
  }
  return "Summary";
}

// Tells the user what the export did, then hands the result on.
void Finish(const ExportResult& r, const ReportExportServices& services) {
  // A message needs both `announce` and `host`; without them `done` is still called.
  if (services.done) services.done(r);
  if (services.announce && services.host) Announce_Export_Result(r, *services.announce, *services.host);
}

// Asks the chooser for a file of the extension and runs `write` on the
// accepted path; a chooser left without a name ends the export quietly.
void Choose_Then(const ReportExportRequest& request, const ReportExportServices& services, const char* extension,
                 std::function<ExportResult(const ReportExportRequest&, const std::filesystem::path&)> write) {
  if (!services.chooser) return Finish({}, services);
  // The request outlives this call: the chooser answers later.
  auto held = std::make_shared<const ReportExportRequest>(request);
  // The callback copies `services`, and with it `keep_alive`, so the owner of `host` lives until
  // the chooser drops the callback.
  services.chooser(Report_Export_Base_Name(request.variant, request.now), extension,
                   [held, services, write = std::move(write)](const std::filesystem::path& file) {
                     Finish(file.empty() ? ExportResult{} : write(*held, file), services);
                   });
}

void Sheet_File_Route(const ReportExportRequest& request, const ReportExportServices& services) {
  Choose_Then(request, services, "xlsx", [](const ReportExportRequest& r, const std::filesystem::path& file) {
    return Export_Report_Sheet(r.table, r.heading, r.variant, file, r.thai);
  });
}

}  // namespace

void Announce_Export_Result(const ExportResult& r, AnnounceState& state, AnnounceHost& host) {
  switch (r.outcome) {
    case ExportOutcome::Written:
      // The path must be in place before the code is shown, since the message takes it from there.
      // "5024NO" reads a different value from the other completion codes.
      if (r.completion_code == "5024NO")
        state.str_Announce_Input = r.file.string();
      else
        state.str_Export_File_Path = r.file.string();
      Show_Announce_Code(state, host, r.completion_code);
      break;
    case ExportOutcome::Failed:
      Show_Announce_Msg(state, host, "", r.failure, "", "Click OK to continue ...", 2);
      break;
    // Opened says nothing here because the desktop route announces a kept file itself if the
    // opener does not succeed.
    case ExportOutcome::Nothing:
    case ExportOutcome::Opened:
      break;
  }
}

ExcelRoute Choose_Excel_Route(bool csv_ticked, std::string_view xls_only) {
  // The tick wins over the setting: ticked with "1" gives Csv, unticked with "1" gives File,
  // unticked with "0" gives Desktop.
  if (csv_ticked) return ExcelRoute::Csv;
  return Val_Number(xls_only) > 0 ? ExcelRoute::File : ExcelRoute::Desktop;
}

std::string Export_Base_Name(std::string_view prefix, const LocalDateTime& now) {
  char text[24];
  // For 5 March 2024, 14:07:09 this gives "-20240305-140709", 16 characters, which leaves room in
  // the buffer for the terminator.
  std::snprintf(text, sizeof text, "-%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
                now.second);
  return std::string(prefix) + text;
}

std::string Report_Export_Base_Name(ReportExportVariant variant, const LocalDateTime& now) {
  return Export_Base_Name(Variant_Prefix(variant), now);
}

void Report_Text_Button(ReportExportRequest request, ReportExportServices services) {
  Choose_Then(request, services, "txt", [](const ReportExportRequest& r, const std::filesystem::path& file) {
    return Export_Report_Text(r.table, r.heading, r.variant, file);
  });
}

void Report_Excel_Button(ReportExportRequest request, ReportExportServices services) {
  switch (Choose_Excel_Route(request.csv_ticked, request.xls_only)) {
    case ExcelRoute::Csv:
      return Finish(Export_Report_Csv(request.table, request.heading, request.variant, request.app_folder,
                                      request.now, request.thai),
                    services);
    case ExcelRoute::File:
      return Sheet_File_Route(request, services);
    case ExcelRoute::Desktop:
      break;
  }
  // Checked before a name is claimed, because claiming creates a file that an empty list would
  // leave behind.
  if (request.table.rows.empty()) return Finish({}, services);
  const std::filesystem::path file =
      Claim_Desktop_Sheet_File(request.app_folder, Report_Export_Base_Name(request.variant, request.now));
  const DesktopRoute route = Show_Sheet_In_Desktop(
      file, "Sheet1", Report_Desktop_Sheet(request.table, request.heading, request.variant), services.opener,
      [file, services](OpenOutcome outcome) {
        if (outcome != OpenOutcome::Opened && services.announce && services.host)
          Announce_Export_Result(Desktop_Sheet_Kept(file), *services.announce, *services.host);
      });
  // The claimed file is already removed at this point. The chooser offers the same base name, as
  // both come from `request.now`.
  if (route == DesktopRoute::FileRoute) return Sheet_File_Route(request, services);
  // The window is free again at once; the opener's answer comes on its own.
  ExportResult handed;
  // Opened here means handed over, not yet shown. A later answer from the opener does not call
  // `done` a second time.
  handed.outcome = ExportOutcome::Opened;
  handed.file = file;
  if (services.done) services.done(handed);
}

std::filesystem::path Claim_Desktop_Sheet_File(const std::filesystem::path& app_folder, std::string_view base_name) {
  const std::filesystem::path folder = app_folder / "Export";
  std::error_code ec;
  // An error is not reported here: without the folder no name can be claimed, the path comes back
  // empty, and Show_Sheet_In_Desktop then answers FileRoute.
  std::filesystem::create_directories(folder, ec);
  return Claim_Free_File_Name(folder, base_name, ".xlsx");
}

// Written with "5023NO" makes Announce_Export_Result put the path in str_Export_File_Path.
ExportResult Desktop_Sheet_Kept(const std::filesystem::path& file) {
  ExportResult r;
  r.outcome = ExportOutcome::Written;
  r.file = file;
  r.completion_code = "5023NO";
  return r;
}

}  // namespace ovira
