#include "shared/print_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/app_path.h"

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
  if (!std::filesystem::is_directory(folder, ec)) return {};
  const LocalDateTime t = clock.Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  const std::string stem = std::string(window) + "-" + stamp;
  for (int n = 1; n < 10000; ++n) {
    auto path = folder / (n == 1 ? stem + ".pdf" : stem + "-" + std::to_string(n) + ".pdf");
    // Claim the name at once, so two windows printing in the same second
    // cannot pick the same file.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

}  // namespace ovira
