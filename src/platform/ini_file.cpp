#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/diag_log.h"
#include "platform/ini_lines.h"
#include "platform/file_io.h"

namespace ovira {

namespace {

bool Is_Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && Is_Space(s.front())) s.remove_prefix(1);
  while (!s.empty() && Is_Space(s.back())) s.remove_suffix(1);
  return s;
}

bool Same_Name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> Section_Of(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> Key_Of(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';') return std::nullopt;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

std::string Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

// Cuts to at most kIniValueMax code points without splitting a character.
std::string Cut_Value(std::string v) {
  size_t points = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if ((static_cast<unsigned char>(v[i]) & 0xC0) != 0x80) {
      if (points == kIniValueMax) {
        v.resize(i);
        break;
      }
      ++points;
    }
  }
  return v;
}

// As the Windows call did, the default loses its trailing blanks.
std::string Fallback_Value(std::string_view fallback) {
  while (!fallback.empty() && Is_Space(fallback.back())) fallback.remove_suffix(1);
  return Cut_Value(std::string(fallback));
}

std::string Lower_Name(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::string> Load(const std::filesystem::path& file) {
  FileLock lock(file, FileLock::Mode::Shared);
  return Read_File(file);
}

// The text a write starts from. Only a file that does not exist starts
// empty: a file that exists but cannot be read whole (not a plain file, a
// link loop, no descriptor left, an I/O error) gives nullopt and the reason,
// for a write from nothing would replace every key the file holds.
std::optional<std::string> Load_For_Write(const std::filesystem::path& file, std::string& why) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::string();
    why = std::strerror(errno);
    return std::nullopt;
  }
  std::optional<std::string> text;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = "not a plain file";
  } else {
    std::string out;
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::strerror(errno);
        break;
      }
      if (n == 0) {
        text = std::move(out);
        break;
      }
      out.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return text;
}

bool Has_Break(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool Valid_Entry(const IniEntry& e) {
  std::string_view section = Trim(e.section), key = Trim(e.key);
  if (section.empty() || key.empty()) return false;
  if (Has_Break(e.section) || Has_Break(e.key) || Has_Break(e.value)) return false;
  if (section.find(']') != std::string_view::npos) return false;
  if (key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';') return false;
  return true;
}

void Apply(std::vector<std::string>& lines, const IniEntry& e) {
  const std::string_view section = Trim(e.section), key = Trim(e.key);
  const std::string new_line = std::string(key) + "=" + e.value;
  bool in_section = false;
  std::optional<size_t> section_start;  // first line after the section header
  size_t insert_at = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (auto s = Section_Of(lines[i])) {
      if (in_section) break;  // the first matching section ends here
      in_section = Same_Name(*s, section);
      if (in_section) {
        section_start = i + 1;
        insert_at = i + 1;
      }
      continue;
    }
    if (!in_section) continue;
    if (auto k = Key_Of(lines[i])) {
      if (Same_Name(k->key, key)) {
        lines[i] = new_line;
        return;
      }
    }
    if (!Trim(lines[i]).empty()) insert_at = i + 1;
  }
  if (section_start) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at), new_line);
    return;
  }
  lines.push_back("[" + std::string(section) + "]");
  lines.push_back(new_line);
}

// The lines to write back over a file read as `read`. A byte-order mark it
// began with is kept: Split_Lines drops one mark, so with a second one
// behind it the first line read as "<mark>[Systems]", which is no header;
// written back without the first mark, that line would become one and move
// every key after it into a section no reader gets to.
std::string Written_Text(std::string_view read, const std::vector<std::string>& lines) {
  std::string out(read.substr(0, read.size() - Skip_Bom(read).size()));
  for (const std::string& l : lines) {
    out += l;
    out += '\n';
  }
  return out;
}

// Hands each key line of the first section named `section` to `take`, in
// file order, until `take` answers true. A later section of the same name is
// not read: the readers see the keys the first one holds.
template <typename Take>
void For_Each_Key(const std::string& text, std::string_view section, Take take) {
  bool in_section = false;
  for (const std::string& line : Split_Lines(text)) {
    if (auto s = Section_Of(line)) {
      if (in_section) return;
      in_section = Same_Name(*s, Trim(section));
      continue;
    }
    if (!in_section) continue;
    if (auto k = Key_Of(line); k && take(*k)) return;
  }
}

// Rewrites `file` under its exclusive lock: `kept_lines` gives the lines of
// the text read that stay, `entries` are set among them, and the file is
// replaced whole. A file that cannot be read is never replaced.
template <typename KeptLines>
bool Rewrite_Locked(const std::filesystem::path& file, std::span<const IniEntry> entries, KeptLines kept_lines) {
  FileLock lock(file, FileLock::Mode::Exclusive);
  if (!lock.held()) return false;
  std::string why;
  const std::optional<std::string> text = Load_For_Write(file, why);
  if (!text) {
    Diag_Log(DiagEvent::Settings, "write refused, " + file.string() + " cannot be read: " + why);
    return false;
  }
  std::vector<std::string> lines = kept_lines(*text);
  for (const IniEntry& e : entries) Apply(lines, e);
  return Replace_File(file, Written_Text(*text, lines));
}

}  // namespace

std::optional<std::string> Ini_Section_Name(std::string_view line) {
  if (auto s = Section_Of(line)) return std::string(*s);
  return std::nullopt;
}

bool Same_Ini_Name(std::string_view a, std::string_view b) { return Same_Name(Trim(a), Trim(b)); }

std::string Ini_Get(const std::filesystem::path& file, std::string_view section, std::string_view key,
                    std::string_view fallback) {
  auto text = Load(file);
  std::optional<std::string> found;
  if (text) {
    For_Each_Key(*text, section, [&](const KeyLine& k) {
      if (!Same_Name(k.key, Trim(key))) return false;
      found = Cut_Value(Unquote(k.value));
      return true;
    });
  }
  return found ? *found : Fallback_Value(fallback);
}

std::vector<std::pair<std::string, std::string>> Ini_Section(const std::filesystem::path& file,
                                                             std::string_view section) {
  std::vector<std::pair<std::string, std::string>> out;
  auto text = Load(file);
  if (!text) return out;
  For_Each_Key(*text, section, [&](const KeyLine& k) {
    bool seen = std::any_of(out.begin(), out.end(), [&](const auto& p) { return Same_Name(p.first, k.key); });
    if (!seen) out.emplace_back(std::string(k.key), Cut_Value(Unquote(k.value)));
    return false;
  });
  return out;
}

bool Ini_Put(const std::filesystem::path& file, std::span<const IniEntry> entries) {
  if (entries.empty()) return true;
  if (!std::all_of(entries.begin(), entries.end(), Valid_Entry)) return false;
  return Rewrite_Locked(file, entries, [](const std::string& text) { return Split_Lines(text); });
}

bool Ini_Put(const std::filesystem::path& file, std::string_view section, std::string_view key,
             std::string_view value) {
  const IniEntry e{std::string(section), std::string(key), std::string(value)};
  return Ini_Put(file, std::span<const IniEntry>(&e, 1));
}

bool Ini_Replace_Sections(const std::filesystem::path& file, std::span<const std::string> drop,
                          std::span<const IniEntry> entries) {
  if (!std::all_of(entries.begin(), entries.end(), Valid_Entry)) return false;
  for (const std::string& name : drop) {
    if (Trim(name).empty() || Has_Break(name) || name.find(']') != std::string::npos) return false;
  }
  return Rewrite_Locked(file, entries, [drop](const std::string& text) {
    std::vector<std::string> lines;
    bool dropping = false;
    for (std::string& line : Split_Lines(text)) {
      if (auto s = Section_Of(line)) {
        dropping =
            std::any_of(drop.begin(), drop.end(), [&](const std::string& d) { return Same_Name(*s, Trim(d)); });
      }
      if (!dropping) lines.push_back(std::move(line));
    }
    return lines;
  });
}

IniSnapshot IniSnapshot::Read(const std::filesystem::path& file) {
  IniSnapshot snap;
  auto text = Load(file);
  if (!text) return snap;
  std::unordered_map<std::string, std::string>* current = nullptr;
  for (const std::string& line : Split_Lines(*text)) {
    if (auto s = Section_Of(line)) {
      auto [it, fresh] = snap.sections_.try_emplace(Lower_Name(*s));
      current = fresh ? &it->second : nullptr;  // a later section of the same name is never read
      continue;
    }
    if (!current) continue;
    if (auto k = Key_Of(line)) current->try_emplace(Lower_Name(k->key), Cut_Value(Unquote(k->value)));
  }
  return snap;
}

std::string IniSnapshot::Get(std::string_view section, std::string_view key, std::string_view fallback) const {
  if (auto s = sections_.find(Lower_Name(Trim(section))); s != sections_.end())
    if (auto k = s->second.find(Lower_Name(Trim(key))); k != s->second.end()) return k->second;
  return Fallback_Value(fallback);
}

}  // namespace ovira
