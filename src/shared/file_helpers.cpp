/*
 * Tests for, deletes and reserves files, answering file-system errors with a return value or with
 * silence. A name from Claim_Free_File_Name already exists as an empty file, which the caller then
 * has to fill or remove.
 */
#include "shared/file_helpers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace ovira {

namespace {
// The one file test behind both names.
std::string File_Exists_Answer(const std::filesystem::path& path) {
  if (path.empty()) return "NO";
  std::error_code ec;
  // Links are followed, so a link to a file answers "OK" and a dangling one "NO"; a failed query
  // also answers "NO".
  return std::filesystem::is_regular_file(path, ec) ? "OK" : "NO";
}
}  // namespace

std::string File_Exist(const std::filesystem::path& path) { return File_Exists_Answer(path); }

std::string CheckFileExist(const std::filesystem::path& path) { return File_Exists_Answer(path); }

void Delete_File(const std::filesystem::path& path) {
  if (path.empty()) return;
  std::error_code ec;
  // Looks at a link itself, so a link is deleted even when it dangles or leads to a folder, and
  // its target stays.
  const auto st = std::filesystem::symlink_status(path, ec);
  if (ec || !std::filesystem::exists(st) || std::filesystem::is_directory(st)) return;
  std::filesystem::remove(path, ec);
}

std::filesystem::path Claim_Free_File_Name(const std::filesystem::path& folder, std::string_view stem,
                                           std::string_view extension) {
  const std::string base(stem);
  for (int n = 1; n < 10000; ++n) {
    const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    auto path = folder / (name + std::string(extension));
    // O_EXCL makes the test and the creation one step: a name already taken fails with EEXIST.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Another number helps only when the name is taken; a missing folder, for instance, would fail
    // for each one.
    if (errno != EEXIST) return {};
  }
  return {};
}

}  // namespace ovira
