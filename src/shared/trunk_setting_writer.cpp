/*
 * Rewrites one port's section of TrunkSetting.ini by walking the text line by line and copying
 * what lies outside that section as raw bytes. Write_TrunkSetting_Section checks its arguments
 * before it touches the disk, then holds an exclusive lock from the read to the replace. The
 * change itself is made by TrunkSetting_With_Section, which works on text alone and opens no file.
 * A refusal on the way is logged with its reason and returns false.
 */
#include "shared/trunk_setting_writer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/text.h"
#include "shared/trunk_dial_rates.h"

namespace ovira {

namespace {

// The UTF-8 byte order mark; left on the first line it would stand before the "[" and hide a
// section there from Section_Of.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool Is_Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && Is_Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Is_Blank(s.back())) s.remove_suffix(1);
  return s;
}

// The section a line opens, read the way the settings reader reads it: a
// trimmed line that begins with "[", the name up to the first "]".
std::optional<std::string_view> Section_Of(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const size_t close = line.find(']');
  // A "[" without a "]" opens no section, so such a line stays part of the section above it and is
  // dropped or kept with it.
  if (close == std::string_view::npos) return std::nullopt;
  // For " [ 12 ] x" the trimmed line has its "]" at index 5, so the four characters " 12 " are cut
  // and trimmed to "12".
  return Trim(line.substr(1, close - 1));
}

// Section names match without regard to letter case, as the reader matches.
bool Same_Name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: tolower is undefined for a negative char, which a byte above 127
           // can be.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Line_End_Of(std::string_view text) {
  const size_t lf = text.find('\n');
  if (lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r') return "\r\n";
  return "\n";
}

}  // namespace

std::string TrunkSetting_With_Section(std::string_view text, std::string_view port,
                                      const std::vector<std::string>& values) {
  const std::string_view eol = Line_End_Of(text);
  const std::string_view name = Trim(port);
  std::string block;
  if (!values.empty()) {
    block = "[" + std::string(name) + "]";
    block += eol;
    // Two values give "1=" and "2=" their texts and write "3=" to "100=" empty. A list longer than
    // 100 would add keys here; Write_TrunkSetting_Section refuses one beforehand.
    for (size_t k = 1; k <= std::max(values.size(), kTrunkSettingKeys); ++k) {
      block += std::to_string(k) + "=";
      if (k <= values.size()) block += values[k - 1];
      block += eol;
    }
  }

  std::string out;
  out.reserve(text.size() + block.size());
  if (text.starts_with(kBom)) {
    out += kBom;
    text.remove_prefix(kBom.size());
  }
  bool placed = false;
  bool dropping = false;
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    const size_t length = lf == std::string_view::npos ? text.size() : lf + 1;
    const std::string_view raw = text.substr(0, length);  // with its line end
    text.remove_prefix(length);
    if (auto section = Section_Of(raw.substr(0, raw.find_first_of("\r\n")))) {
      // Decided anew at each section line, so the next section of another name ends the dropping.
      dropping = Same_Name(*section, name);
      if (dropping) {
        // Only the first copy is replaced by the block; with no values the block is empty and the
        // section just disappears.
        if (!placed) out += block;
        placed = true;
        continue;
      }
    }
    if (!dropping) out += raw;
  }
  if (!placed && !block.empty()) {
    // A last line without a line end would otherwise run together with the new "[port]" line. A
    // text of nothing but the mark gets no blank line.
    if (!out.empty() && out.back() != '\n' && out != kBom) out += eol;
    out += block;
  }
  return out;
}

bool Write_TrunkSetting_Section(std::string_view port, const std::vector<std::string>& values) {
  const auto file = Trunk_Setting_File();
  const std::string_view name = Trim(port);
  auto refuse = [&](const std::string& why) {
    Diag_Log(DiagEvent::Settings,
             "special rates of trunk [" + std::string(name) + "] not written to " + file.string() + ": " + why);
    return false;
  };
  // A "]" inside the name would end it early when the file is read back, so the section would not
  // be found again.
  if (name.empty() || Has_Line_Break(name) || name.find(']') != std::string_view::npos)
    return refuse("the port number cannot name a section");
  if (values.size() > kTrunkSettingKeys)
    return refuse(std::to_string(values.size()) + " rules, more than the " + std::to_string(kTrunkSettingKeys) +
                  " a trunk keeps");
  if (std::any_of(values.begin(), values.end(), [](const std::string& v) { return Has_Line_Break(v); }))
    return refuse("a rule holds a line break");

  // Taken before the read, so another holder of this lock cannot change the file between the read
  // and the replace and lose its change.
  FileLock lock(file, FileLock::Mode::Exclusive);
  if (!lock.held()) return refuse("the file cannot be locked");
  std::error_code ec;
  const bool exists = std::filesystem::exists(file, ec);
  // A failed check is not taken for a missing file, since that would replace an existing file with
  // this one section.
  if (ec) return refuse(ec.message());
  std::string text;
  if (exists) {
    auto read = Read_File(file);
    if (!read) return refuse("the file cannot be read");
    text = std::move(*read);
  } else if (values.empty()) {
    return true;  // no file, so no section to remove
  }
  const std::string out = TrunkSetting_With_Section(text, name, values);
  if (exists && out == text) return true;
  if (!Replace_File(file, out)) return refuse("the file cannot be replaced");
  return true;
}

}  // namespace ovira
