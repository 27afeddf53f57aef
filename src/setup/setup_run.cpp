/*
 * Installs the program from the media folder into the target folder and collects what goes wrong
 * as readable lines in problems_. Prepare must come first, since the copy relies on the folders it
 * makes; Copy_Next is then called until it answers false, and Finish compares the result with the
 * media. The steps share index_, the position in the copy list, and missing_on_media_, which the
 * copy fills and the check reads. New files get a temporary name first and their real name last,
 * so an interrupted run leaves no half-written file under a real name.
 */
#include "setup/setup_run.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/file_io.h"
#include "setup/desktop_entry.h"
#include "setup/setup_target.h"

namespace ovira {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// 24 hex digits from the kernel's random source; empty when it fails.
std::string Random_Value() {
  unsigned char bytes[12];
  size_t got = 0;
  // getrandom may give fewer bytes than asked for, so the loop goes on from `got` until all 12 are
  // there; a call broken off by a signal is repeated.
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {};
    }
    got += static_cast<size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    // The high four bits come first: the byte 0xa7 becomes "a7", so 12 bytes give 24 digits.
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// Writes content into a new file of that mode beside `file`, then gives it
// the name without ever replacing a file of that name. Empty on success.
std::string Write_New_File(const fs::path& file, std::string_view content, mode_t mode) {
  // The temporary file lies in the same folder because a rename cannot cross file systems. For
  // Defaults.ini and process 4711 it is ".Defaults.ini.new-4711".
  const fs::path tmp = file.parent_path() / ("." + file.filename().string() + ".new-" + std::to_string(::getpid()));
  // O_EXCL and O_NOFOLLOW refuse a file or link that already has the temporary name. The umask can
  // take bits away from the mode given here, which is why fchmod sets it again.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) return std::strerror(errno);
  ::fchmod(fd, mode);
  // The bytes must reach the disk before the rename; otherwise a crash could leave the real name
  // on an empty or partial file.
  const bool written =
      ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) && ::fsync(fd) == 0;
  // Kept now, because close and unlink may change errno.
  const int err = errno;
  ::close(fd);
  if (!written) {
    ::unlink(tmp.c_str());
    return std::strerror(err);
  }
  // With RENAME_NOREPLACE the kernel tests and renames in one step, so a file that turns up at the
  // last moment is kept and the call fails instead.
  if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) != 0) {
    const int rename_err = errno;
    ::unlink(tmp.c_str());
    return std::strerror(rename_err);
  }
  return {};
}

// Copies a file's bytes into a fresh file beside the target, gives it the
// source's mode and then the target's name, never over an existing file;
// so a target either is the whole copy or does not exist.
std::string Copy_File_New(const fs::path& source, const fs::path& target) {
  const fs::path tmp = target.parent_path() / ("." + target.filename().string() + ".new-" + std::to_string(::getpid()));
  std::error_code ec;
  // A leftover with this temporary name would make copy_file fail, since copy_options::none does
  // not overwrite.
  fs::remove(tmp, ec);
  fs::copy_file(source, tmp, fs::copy_options::none, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return ec.message();
  }
  struct stat st {};
  // Only the nine permission bits are taken over, not set-user-ID or similar bits. This happens
  // before the rename, so a program is executable from the moment its name appears.
  if (::stat(source.c_str(), &st) != 0 || ::chmod(tmp.c_str(), st.st_mode & 0777) != 0 || !Sync_File(tmp)) {
    const int err = errno;
    fs::remove(tmp, ec);
    return std::strerror(err);
  }
  if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    const int err = errno;
    fs::remove(tmp, ec);
    return std::strerror(err);
  }
  return {};
}

// Compares block by block, so large programs are never held in memory whole. A file that cannot be
// opened counts as different.
bool Same_Bytes(const fs::path& a, const fs::path& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  if (!x || !y) return false;
  char bx[65536], by[65536];
  while (true) {
    x.read(bx, sizeof bx);
    y.read(by, sizeof by);
    if (x.gcount() != y.gcount() || std::memcmp(bx, by, static_cast<size_t>(x.gcount())) != 0) return false;
    // A short read sets the stream's fail state, which marks the end. With two equal files of
    // 65536 bytes the first round reads both full, the second reads 0 bytes from both and answers
    // true.
    if (!x || !y) return !x && !y;
  }
}

// The folders of an installation that hold calls, settings or secrets.
constexpr const char* kPrivateFolders[] = {"Data", "Record", "Temp", "Export", "Print", "Setting"};

}  // namespace

std::vector<std::string> Installation_Default_Keys() {
  std::vector<std::string> keys;
  for (int n = 1; n <= 8; ++n) keys.push_back("User" + std::to_string(n) + "_Password");
  keys.push_back("Level1_Word");
  keys.push_back("str_Backup_Server_Password");
  keys.push_back("IP_Login_Pwd");
  return keys;
}

// An empty answer has two meanings: the file was there already, or something failed. Only a filled
// `error` tells them apart, so the caller must pass in an empty string and look at it afterwards.
std::string Write_Installation_Defaults(const fs::path& app, std::string* error) {
  const fs::path file = app / "Setting/Defaults.ini";
  std::error_code ec;
  // symlink_status does not follow links, so even a link that leads nowhere counts as an existing
  // file.
  if (fs::exists(fs::symlink_status(file, ec))) return {};
  std::string text = "[Defaults]\n";
  for (const std::string& key : Installation_Default_Keys()) {
    // The exchange log-in word is what the exchanges expect out of the box,
    // not a secret of this installation.
    std::string value = key == "IP_Login_Pwd" ? "QUVTNAK" : Random_Value();
    // The text is built in memory first, so a failure here leaves no file with some of the keys.
    if (value.empty()) {
      *error = "No random values could be had for " + Quoted(file) + ".";
      return {};
    }
    text += key + "=" + value + "\n";
  }
  if (std::string why = Write_New_File(file, text, 0600); !why.empty()) {
    *error = "The file " + Quoted(file) + " cannot be written: " + why + ".";
    return {};
  }
  return text;
}

// missing_on_media_ has one flag for each entry of the copy list, at the same index.
SetupRun::SetupRun(fs::path media, fs::path target)
    : media_(std::move(media)), target_(std::move(target)), missing_on_media_(Setup_Copy_List().size(), false) {}

bool SetupRun::Prepare(std::chrono::system_clock::time_point now) {
  if (Has_Older_Installation(target_)) {
    // Worked out from the same `now` that the move uses, so both get the same name: a folder Ovira
    // moved at 14:05 becomes Ovira_1405.
    const fs::path aside = Older_Installation_Name(target_, now);
    if (std::string why = Move_Older_Installation(target_, now); !why.empty()) {
      problems_.push_back(why);
      return false;
    }
    moved_to_ = aside;
  }
  std::error_code ec;
  // After a move the target no longer exists and is made anew here; a folder that is already there
  // is no error.
  fs::create_directories(target_, ec);
  if (ec) {
    problems_.push_back("The folder " + Quoted(target_) + " cannot be made: " + ec.message() + ".");
    return false;
  }
  for (std::string_view folder : Setup_Folder_List()) {
    const fs::path path = target_ / folder;
    fs::create_directory(path, ec);
    if (ec || !fs::is_directory(path)) {
      problems_.push_back("The folder " + Quoted(path) + " cannot be made" + (ec ? ": " + ec.message() : "") + ".");
      return false;
    }
  }
  // The settings hold password hashes and sealed passwords, the others the
  // calls of every department: for this user only.
  for (const char* folder : kPrivateFolders) ::chmod((target_ / folder).c_str(), 0700);
  std::string error;
  // Must follow the folder loop, because the file goes into Setting.
  new_defaults_ = Write_Installation_Defaults(target_, &error);
  if (!error.empty()) {
    problems_.push_back(error);
    return false;
  }
  return true;
}

const SetupEntry& SetupRun::Next_Entry() const { return Setup_Copy_List()[index_]; }

bool SetupRun::Copy_Next() {
  if (index_ >= Setup_Copy_List().size()) return false;
  Copy_Entry(Setup_Copy_List()[index_]);
  // Moved on only after the copy, since Copy_Entry uses index_ to flag the entry as missing.
  ++index_;
  return true;
}

void SetupRun::Copy_Entry(const SetupEntry& entry) {
  const fs::path source = media_ / entry.path;
  const fs::path target = target_ / entry.path;
  std::error_code ec;
  const fs::file_status source_status = fs::symlink_status(source, ec);
  // A collector entry must itself be a link on the media. For the other kinds links are followed,
  // so a link to a regular file is accepted and its content copied.
  if (!fs::exists(source_status) || (entry.kind == SetupEntryKind::Collector_Link ? !fs::is_symlink(source_status)
                                                                                  : !fs::is_regular_file(source, ec))) {
    missing_on_media_[index_] = true;
    if (entry.required) problems_.push_back("Missing on the installation media: " + std::string(entry.path));
    return;
  }
  // An existing file is never replaced; the check after the copy names it
  // when it differs from the media's.
  if (fs::exists(fs::symlink_status(target, ec))) return;
  if (entry.kind == SetupEntryKind::Collector_Link) {
    // The link is made afresh, not copied, with the bare name as its goal: Corvex3 leads to the
    // Corvex beside it and still does after the whole folder is moved.
    fs::create_symlink(kCollectorProgram, target, ec);
    if (ec) problems_.push_back("Could not be made: " + std::string(entry.path) + " (" + ec.message() + ")");
    return;
  }
  if (std::string why = Copy_File_New(source, target); !why.empty())
    problems_.push_back("Could not be copied: " + std::string(entry.path) + " (" + why + ")");
}

void SetupRun::Check_Entry(const SetupEntry& entry) {
  // The index comes from the entry's address, so `entry` must be a reference into the copy list
  // itself; a copy of an entry would give a meaningless index.
  const size_t at = static_cast<size_t>(&entry - Setup_Copy_List().data());
  if (missing_on_media_[at]) return;  // named already when it counts
  const fs::path source = media_ / entry.path;
  const fs::path target = target_ / entry.path;
  const std::string name(entry.path);
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(target, ec);
  if (!fs::exists(st)) {
    problems_.push_back("Missing in the installation folder: " + name);
    return;
  }
  bool same = false;
  if (entry.kind == SetupEntryKind::Collector_Link) {
    // The link's text is compared, not the file it leads to: a full path to the same program
    // counts as different.
    same = fs::is_symlink(st) && fs::read_symlink(target, ec) == fs::path(kCollectorProgram);
  } else {
    struct stat s {
    }, t{};
    same = fs::is_regular_file(st) && ::stat(source.c_str(), &s) == 0 && ::stat(target.c_str(), &t) == 0 &&
           (s.st_mode & 0777) == (t.st_mode & 0777) && Same_Bytes(source, target);
  }
  if (!same) problems_.push_back("Not replaced (an older file differs from the media's): " + name);
}

bool SetupRun::Finish() {
  // Runs even when the copy had problems, so that the list names every bad entry. One that failed
  // to copy can appear twice, once from the copy and once from here.
  for (const SetupEntry& entry : Setup_Copy_List()) Check_Entry(entry);
  if (!problems_.empty()) return false;
  // A failure here is kept apart from problems_, and the installation still counts as complete.
  desktop_problem_ = Write_Desktop_Entry(target_, &desktop_entry_);
  return true;
}

bool SetupRun::Run_All(std::chrono::system_clock::time_point now) {
  if (!Prepare(now)) return false;
  while (Copy_Next()) {
  }
  return Finish();
}

}  // namespace ovira
