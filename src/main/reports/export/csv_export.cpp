/*
 * Turns lines of fields into quoted, comma-joined bytes and puts them on disk as one file.
 * Export_Csv_File claims a free name in the Export folder first, then passes it to Write_Csv_File,
 * which builds all the bytes through Csv_Text before the target is touched. The outcome returns as
 * an ExportResult, and failures are also logged.
 */
#include "main/reports/export/csv_export.h"

#include <cstdio>
#include <system_error>

#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/file_helpers.h"

namespace ovira {

std::string Csv_Field(std::string_view value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') {
      out += "\"\"";
    } else if (c == '\r' || c == '\n') {
      // A CR LF pair becomes two blanks, since each character is replaced by itself.
      out += ' ';
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::string Csv_Text(const ExportLines& lines) { return Export_File_Bytes(lines, ',', Csv_Field); }

bool Write_Csv_File(const std::filesystem::path& file, const ExportLines& lines, FileSync sync) {
  if (Replace_File(file, Csv_Text(lines), sync)) return true;
  Diag_Log(DiagEvent::Export, "CSV file not written: " + file.string());
  return false;
}

ExportResult Export_Csv_File(const std::filesystem::path& app_folder, const LocalDateTime& now,
                             const ExportLines& lines, bool thai, std::string_view name) {
  ExportResult r;
  const auto folder = app_folder / "Export";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  char moment[16];
  // At 9:05:07 this gives "-090507", so the default stem is "Summary-090507".
  std::snprintf(moment, sizeof moment, "-%02d%02d%02d", now.hour, now.minute, now.second);
  const std::string stem = std::string(name) + moment;
  const auto file = Claim_Free_File_Name(folder, stem, ".CSV");
  if (!file.empty() && Write_Csv_File(file, lines)) {
    r.outcome = ExportOutcome::Written;
    r.file = file;
    r.completion_code = "5023NO";
    Diag_Log(DiagEvent::Export, "CSV file written: " + file.string());
    return r;
  }
  if (file.empty()) Diag_Log(DiagEvent::Export, "no CSV file can be made in " + folder.string());
  // Deleting comes before the failure is reported, because a Failed result promises that no file
  // is left.
  Delete_File(file);  // the claimed empty name, when the writing failed
  r.outcome = ExportOutcome::Failed;
  r.failure = Export_Failure_Text(ExportFormat::Csv, thai);
  return r;
}

}  // namespace ovira
