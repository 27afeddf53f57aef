/*
 * Matches a printer name against a given list, and builds a time-stamped PDF path for printing
 * without one. The two functions share no state.
 */
#include "shared/print_output.h"

#include <algorithm>
#include <cstdio>

#include "platform/app_path.h"
#include "shared/file_helpers.h"

namespace ovira {

bool Select_Printer_By_Name(std::span<const std::string> printers, std::string& current_printer,
                            std::string_view name) {
  auto it = std::find(printers.begin(), printers.end(), name);
  if (it == printers.end()) return false;
  current_printer = *it;
  return true;
}

std::filesystem::path Print_Pdf_Path(std::string_view window, const Clock& clock) {
  const auto folder = App_File("Print");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The folder check decides, not the error from the creation call, so a folder that already
  // exists passes.
  if (!std::filesystem::is_directory(folder, ec)) return {};
  const LocalDateTime t = clock.Now();
  char stamp[32];
  // 5 March 2024, 07:08:09 gives "20240305-070809".
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return Claim_Free_File_Name(folder, std::string(window) + "-" + stamp, ".pdf");
}

}  // namespace ovira
