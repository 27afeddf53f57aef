#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovira {

// Advisory lock on "<file>.lock" beside a file that several processes write.
// Exclusive locks create the lock file; shared locks only take an existing
// one (a reader must not create files), and readers are safe without it
// because writers replace files by rename.
class FileLock {
 public:
  enum class Mode { Shared, Exclusive };
  FileLock(const std::filesystem::path& file, Mode mode);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The calls and settings are the owner's alone: from here on every folder
// and file this process creates is made for its owner only (folders 0700,
// files 0600), unless a mode is set on purpose afterwards. Called first
// thing by every program.
void Keep_New_Files_Private();

// Makes a folder that only its owner may enter (0700), creating it when
// missing, and takes group and other access away from every file directly
// inside it. Files written later through this unit into such a folder are
// made 0600. False, with the reason in *error, when any of it fails.
bool Make_Private_Folder(const std::filesystem::path& folder, std::string* error = nullptr);

// A free name beside a file for keeping it aside:
// "<file>.<word>-yyyymmdd-HHMMSS", with "-<n>" added while the name is
// taken; empty when no name is free.
std::filesystem::path Aside_Name(const std::filesystem::path& file, std::string_view word);

// Whole content of a file; nullopt when it cannot be opened.
std::optional<std::string> Read_File(const std::filesystem::path& file);

// Whether a file written whole is made to survive a power cut: a Durable
// one is synced (the file before its rename, the folder after it); a
// Passing one, deleted again once used (a mail's attachment), is renamed
// into place whole all the same and costs no sync.
enum class FileSync { Durable, Passing };

// Writes content to a temporary file in the same folder, fsyncs it (a
// Durable file) and renames it over the target, so readers see the old or
// the new file and never a torn one. The caller holds the lock where several writers exist.
// False when it fails, errno then telling why.
bool Replace_File(const std::filesystem::path& file, std::string_view content, FileSync sync = FileSync::Durable);

// Replace_File for content made a piece at a time: `fill` hands each piece
// to the writer it is given, which answers false once a write failed, and
// answers false itself to give the replacement up.
using FilePieceWriter = std::function<bool(std::string_view)>;
bool Replace_File_With(const std::filesystem::path& file, const std::function<bool(const FilePieceWriter&)>& fill,
                       FileSync sync = FileSync::Durable);

// Replace_File under the exclusive lock of the file.
bool Replace_File_Locked(const std::filesystem::path& file, std::string_view content);

// Appends bytes with O_APPEND under the exclusive lock; creates the file.
// A write that fails part-way (a full disk) is cut off again, so the file
// never ends in half a line.
bool Append_File_Locked(const std::filesystem::path& file, std::string_view content);

// A last line without its end that was cut off a file: its length, and its
// first bytes only (a damaged file may end in any number of bytes without a
// line end, which are never read into memory whole).
struct TornTail {
  static constexpr std::size_t kStartBytes = 64;
  std::uintmax_t size = 0;  // 0: there was none
  std::string start;        // at most kStartBytes
};

// Appends bytes like Append_File_Locked, but under flock(LOCK_EX) on the file
// itself rather than on a lock file beside it: the rule of the hand-off files
// Temp<n>.Tmp, which every writer and the intake lock this way. With
// `torn_tail`, a last line without its end, left by a writer stopped in the
// middle of it, is cut off first so that the new lines do not run on from
// it, and told there. With `created`, whether this call made the file (its
// name is then durable only once its folder is synced).
bool Append_File_Self_Locked(const std::filesystem::path& file, std::string_view content,
                             TornTail* torn_tail = nullptr, bool* created = nullptr);

// A file kept open for appending, so that a batch of lines costs one write
// instead of an open, a write and a close each. Every append takes the same
// lock as Append_File_Locked; a file renamed, replaced or removed under its
// name since the last append is opened afresh, so the bytes always land in
// the file that has the name now.
class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  // Appends (creating the file), cut back on a failed write; fdatasync after
  // it when `sync`. A file that is empty gets `first` in front of the
  // content (both cut back when either fails). False when the bytes are not
  // all written (or synced).
  bool Append(const std::filesystem::path& file, std::string_view content, bool sync, std::string_view first = {});
  void Close();

 private:
  int fd_ = -1;
  std::filesystem::path path_;
};

// Takes flock(LOCK_EX) on an open file, waiting for it; false on failure.
bool Lock_Open_File(int fd);

// fsync of a file's content, or of a folder's entries (after a rename or a
// new file in it). False when the file cannot be opened or the sync fails.
bool Sync_File(const std::filesystem::path& file);
bool Sync_Folder(const std::filesystem::path& folder);

// Renames a file over another in the same file system and syncs the target
// folder, so that the new name survives a crash. False when rename fails.
bool Rename_Durable(const std::filesystem::path& from, const std::filesystem::path& to);

// The system's reason for a failure (errno) as a text, for log lines.
std::string System_Reason(int error);

// A name of a file directly inside a folder: not empty, not "." or "..",
// no '/'. Names read back from the program's own files are checked so, so
// that none reaches outside its folder.
bool Is_Plain_File_Name(std::string_view name);

// Strips a leading UTF-8 byte-order mark.
std::string_view Skip_Bom(std::string_view text);

// The lines of a text without their ends (LF or CR LF) and without a leading
// byte-order mark; a last line without an end counts, an empty text has none.
std::vector<std::string> Split_Lines(std::string_view text);
// The same lines as views into the text.
std::vector<std::string_view> Split_Line_Views(std::string_view text);

// The lines of a file as Split_Lines gives them; nullopt when it cannot be
// opened.
std::optional<std::vector<std::string>> Read_Lines(const std::filesystem::path& file);

}  // namespace ovira
