#include "setup/setup_target.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace ovira {

namespace fs = std::filesystem;

namespace {

// Writes a line into a fresh test file in the folder and removes it again;
// empty when that works, else the reason.
std::string Write_Test_File(const fs::path& folder) {
  const fs::path probe = folder / (".ovira-setup-test-" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::strerror(errno);
  static constexpr std::string_view kLine = "test ...\n";
  const bool written = ::write(fd, kLine.data(), kLine.size()) == static_cast<ssize_t>(kLine.size());
  const int write_errno = errno;
  const bool closed = ::close(fd) == 0;
  const bool removed = ::unlink(probe.c_str()) == 0;
  if (!written) return std::strerror(write_errno);
  if (!closed || !removed) return "the test file could not be closed or removed";
  return {};
}

bool Is_Inside_Or_Same(const fs::path& inner, const fs::path& outer) {
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

}  // namespace

fs::path Default_Setup_Target() {
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/") / "Ovira";
}

SetupTargetCheck Check_Setup_Target(std::string_view typed, const fs::path& media) {
  SetupTargetCheck out;
  auto refuse = [&](std::string problem) {
    out.problem = std::move(problem);
    return out;
  };
  // Blanks around the name are what a paste leaves; blanks inside it stay.
  const size_t first = typed.find_first_not_of(" \t");
  if (first == std::string_view::npos) return refuse("No installation folder is given.");
  typed = typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
  for (unsigned char c : typed)
    if (c < 0x20 || c == 0x7f) return refuse("The folder name holds a control character (such as a line break).");
  const fs::path given(typed);
  if (!given.is_absolute())
    return refuse("The folder " + Quoted(given) + " is not a full path: it must begin with \"/\".");
  fs::path target = given.lexically_normal();
  if (target.has_filename() == false && target != target.root_path()) target = target.parent_path();
  if (target == target.root_path()) return refuse("The root folder \"/\" cannot be the installation folder.");

  std::error_code ec;
  const fs::path media_real = fs::weakly_canonical(media, ec);
  const fs::path target_real = fs::weakly_canonical(target, ec);
  if (!media_real.empty() && !target_real.empty() && Is_Inside_Or_Same(target_real, media_real))
    return refuse("The folder " + Quoted(target) +
                  " is the installation media or inside it: choose a folder elsewhere.");
  // Nor may the media lie inside it: moving an older installation aside, or
  // the copy, would pull the media from under the setup.
  if (!media_real.empty() && !target_real.empty() && Is_Inside_Or_Same(media_real, target_real))
    return refuse("The folder " + Quoted(target) + " holds the installation media: choose a folder elsewhere.");

  // The folder itself and every folder above it must be folders where they
  // exist; the nearest one that exists is where the test file goes.
  fs::path existing;
  for (fs::path p = target;; p = p.parent_path()) {
    const fs::file_status st = fs::status(p, ec);
    if (fs::exists(st)) {
      if (!fs::is_directory(st)) return refuse("A file stands where a folder should be: " + Quoted(p) + ".");
      existing = p;
      break;
    }
    // A file further up gives "not a directory" here; the walk upward finds it.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
      return refuse("The folder " + Quoted(p) + " cannot be reached: " + ec.message() + ".");
    if (p == p.root_path()) break;
  }
  if (existing.empty()) return refuse("No part of " + Quoted(target) + " exists.");
  if (std::string why = Write_Test_File(existing); !why.empty())
    return refuse("The folder " + Quoted(existing) + " cannot be written: " + why + ".");
  if (existing == target && Has_Older_Installation(target))
    if (std::string why = Write_Test_File(target.parent_path()); !why.empty())
      return refuse("The older installation in " + Quoted(target) + " cannot be moved aside: the folder " +
                    Quoted(target.parent_path()) + " cannot be written: " + why + ".");
  out.ok = true;
  out.target = target;
  return out;
}

bool Has_Older_Installation(const fs::path& target) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(target / "Ovira", ec));
}

fs::path Older_Installation_Name(const fs::path& target, std::chrono::system_clock::time_point now) {
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  ::localtime_r(&t, &local);
  char hhmm[8];
  std::snprintf(hhmm, sizeof hhmm, "%02d%02d", local.tm_hour, local.tm_min);
  fs::path aside = target;
  aside += std::string("_") + hhmm;
  return aside;
}

std::string Move_Older_Installation(const fs::path& target, std::chrono::system_clock::time_point now) {
  const fs::path aside = Older_Installation_Name(target, now);
  // Never onto an existing name: a plain rename would take the place of an
  // empty folder of that name.
  if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return {};
  const int err = errno;
  return "The older installation in " + Quoted(target) + " could not be moved to " + Quoted(aside) + ": " +
         std::strerror(err) + ".";
}

}  // namespace ovira
