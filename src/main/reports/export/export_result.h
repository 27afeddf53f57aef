#pragma once
// What an export did, for the window to tell the user, and the texts it
// shows when writing failed. A failed export leaves no file behind and shows
// no completion message.
#include <filesystem>
#include <string>
#include <string_view>

namespace ovira {

enum class ExportOutcome {
  Nothing,  // nothing to write (an empty list): no file, no message
  Written,  // the file is written
  Opened,   // the sheet was handed to the desktop's spreadsheet program
  Failed,   // nothing was left behind; show `failure`
};

struct ExportResult {
  ExportOutcome outcome = ExportOutcome::Nothing;
  std::filesystem::path file;
  std::string failure;          // set only when Failed
  std::string completion_code;  // the coded completion message; set only when Written
};

enum class ExportFormat { Text, Sheet, Csv };

inline constexpr std::string_view kTextExportFailure = "Sorry can not Export to Text file ...";
inline constexpr std::string_view kSheetExportFailure = "Sorry can not Export to XLS file ...";
inline constexpr std::string_view kCsvExportFailure = "Sorry can not Export to CSV file ...";

// The failure text of a format; the Thai windows end the sheet and CSV texts
// with " !!!".
std::string Export_Failure_Text(ExportFormat format, bool thai);

}  // namespace ovira
