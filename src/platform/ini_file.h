#pragma once
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ovira {

// Keyed settings files in the Windows INI form, read and written the way the
// programs always have: section and key names match without regard to
// letter case, a value comes back without the blanks around it (and without
// one pair of enclosing quotes), a missing file, section or key gives the
// caller's default, and no more than 511 characters come back.
//
// Up to eleven processes write Configuration.ini at once, so a write takes
// the exclusive lock, re-reads the file, changes the keys and replaces the
// file atomically; readers take the shared lock when the lock file exists.
inline constexpr size_t kIniValueMax = 511;

struct IniEntry {
  std::string section;
  std::string key;
  std::string value;
};

std::string Ini_Get(const std::filesystem::path& file, std::string_view section, std::string_view key,
                    std::string_view fallback);

// Writes every entry in one locked read-modify-replace; creates the file,
// sections and keys as needed but never the folder. False when nothing could
// be written, or when a name or value cannot be held in the file form (a line
// break anywhere, "]" in a section, "=" in a key).
bool Ini_Put(const std::filesystem::path& file, std::span<const IniEntry> entries);
bool Ini_Put(const std::filesystem::path& file, std::string_view section, std::string_view key,
             std::string_view value);

// Replaces whole sections in one locked read-modify-replace: every section
// named in `drop` (every copy of it, its keys and its comment lines) is
// removed, then the entries are written as Ini_Put writes them. Every other
// line of the file stays as it was. False, with nothing written, under the
// same conditions as Ini_Put or when a dropped name is not a valid section.
bool Ini_Replace_Sections(const std::filesystem::path& file, std::span<const std::string> drop,
                          std::span<const IniEntry> entries);

// The keys of a section in file order, with values as Ini_Get gives them.
std::vector<std::pair<std::string, std::string>> Ini_Section(const std::filesystem::path& file,
                                                             std::string_view section);

// A keyed file read once, for loaders that read many keys of it: Get answers
// exactly as Ini_Get would have for the file as it was when read.
class IniSnapshot {
 public:
  static IniSnapshot Read(const std::filesystem::path& file);
  std::string Get(std::string_view section, std::string_view key, std::string_view fallback) const;

 private:
  // Names are held in lower case; only the first section of a name and the
  // first key of a name inside it are ever read.
  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sections_;
};

}  // namespace ovira
