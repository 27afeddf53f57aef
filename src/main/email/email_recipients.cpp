/*
 * Reads the [EmailUser] section as text lines and deletes lines from it. Email_User_Rows turns a
 * name=address line into a TAB row, ReQueue_Data turns the row back into its line, and
 * Delete_Email_Users drops the lines equal to those it is given. Reading and deleting both work on
 * trimmed lines, so a row whose name holds no TAB comes back as the very text the deletion
 * compares.
 */
#include "main/email/email_recipients.h"

#include <algorithm>
#include <optional>

#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/text.h"

namespace ovira {
namespace {

constexpr std::string_view kSection = "[EmailUser]";

// Each line of the text, trimmed, in order.
std::vector<std::string> Trimmed_Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(Trim_Blanks(std::string_view(text).substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

}  // namespace

std::vector<std::string> Email_User_Rows(const std::filesystem::path& file) {
  std::vector<std::string> rows;
  bool inside = false;
  for (const std::string& line : Trimmed_Lines(Read_File(file).value_or(""))) {
    if (!inside) {
      inside = line == kSection;
      continue;
    }
    if (line.empty()) continue;
    if (line.front() == '[') break;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    rows.push_back(line.substr(0, eq) + "\t" + line.substr(eq + 1));
  }
  return rows;
}

std::string ReQueue_Data(std::string_view row) {
  const std::size_t tab = row.find('\t');
  if (row.empty() || tab == std::string_view::npos) return {};
  return std::string(row.substr(0, tab)) + "=" + std::string(row.substr(tab + 1));
}

bool Delete_Email_Users(const std::vector<std::string>& lines, const std::filesystem::path& file) {
  const std::optional<std::string> text = Read_File(file);
  if (!text) return false;
  std::vector<std::string> drop;
  for (const std::string& l : lines) drop.push_back(Trim_Blanks(l));
  std::string out;
  bool inside = false;
  for (const std::string& line : Trimmed_Lines(*text)) {
    // Leaving is tested before entering: the header itself begins with "[", so in the other order
    // the section would be left on the very line that opens it.
    if (inside && !line.empty() && line.front() == '[') inside = false;
    if (line == kSection) inside = true;
    // The whole line has to match: "Ann=x" leaves "Ann=y" in place. Blank lines stay even when an
    // entry of `lines` trims to nothing.
    if (inside && !line.empty() && std::find(drop.begin(), drop.end(), line) != drop.end()) continue;
    out += line;
    out += '\n';
  }
  if (!Replace_File_Locked(file, out)) {
    Diag_Log(DiagEvent::Mail, "the recipients could not be deleted from " + file.string());
    return false;
  }
  return true;
}

}  // namespace ovira
