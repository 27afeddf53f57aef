/*
 * Reads and rewrites list files line by line. Reading cleans each line of outer blanks and leading
 * marks; writing refuses entries that would not come back as one line, then replaces the file
 * whole.
 */
#include "shared/list_slots.h"

#include <algorithm>
#include <system_error>

#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/file_helpers.h"
#include "shared/text.h"

namespace ovira {

bool List_File_Exists(const std::filesystem::path& file) { return File_Exist(file) == "OK"; }

std::string Without_Leading_Marks(std::string_view line) {
  // Removing a mark can uncover blanks, and those another mark, so both steps repeat until the
  // text begins with neither.
  for (;;) {
    line = Trim_Blanks_View(line);
    if (!line.starts_with(kByteOrderMark)) return std::string(line);
    line.remove_prefix(kByteOrderMark.size());
  }
}

std::optional<std::vector<std::string>> Read_List_Lines(const std::filesystem::path& file) {
  if (!List_File_Exists(file)) return std::nullopt;
  auto lines = Read_Lines(file);
  if (!lines) {
    Diag_Log(DiagEvent::Settings, "cannot read " + file.string());
    return std::nullopt;
  }
  // A line that becomes empty stays in the result, so callers still see it as an entry.
  for (std::string& line : *lines) line = Without_Leading_Marks(line);
  return lines;
}

bool Write_List_File(const std::filesystem::path& file, const std::vector<std::string>& lines,
                     std::string_view head) {
  if (std::any_of(lines.begin(), lines.end(), Has_Line_Break)) {
    Diag_Log(DiagEvent::Settings, "not written, an entry holds a line break: " + file.string());
    return false;
  }
  // head goes in exactly as given, without a line end of its own.
  std::string content(head);
  for (const std::string& line : lines) {
    content += line;
    content += "\r\n";
  }
  if (Replace_File_Locked(file, content)) return true;
  Diag_Log(DiagEvent::Settings, "cannot write " + file.string());
  return false;
}

std::string Without_Blanks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

}  // namespace ovira
