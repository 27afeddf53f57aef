#include "shared/file_helpers.h"

#include <system_error>

namespace ovira {

namespace {
// The one file test behind both names.
std::string File_Exists_Answer(const std::filesystem::path& path) {
  if (path.empty()) return "NO";
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) ? "OK" : "NO";
}
}  // namespace

std::string File_Exist(const std::filesystem::path& path) { return File_Exists_Answer(path); }

std::string CheckFileExist(const std::filesystem::path& path) { return File_Exists_Answer(path); }

void Delete_File(const std::filesystem::path& path) {
  if (path.empty()) return;
  std::error_code ec;
  const auto st = std::filesystem::symlink_status(path, ec);
  if (ec || !std::filesystem::exists(st) || std::filesystem::is_directory(st)) return;
  std::filesystem::remove(path, ec);
}

}  // namespace ovira
