/*
 * Shortens report titles for display in one pass over the text, and tests single directory rows
 * for the header's lookup template.
 */
#include "main/reports/engine/report_title.h"

namespace ovira {

std::string Shown_Report_Title(std::string_view title) {
  static constexpr std::string_view kRoot = "[ PABX ]\\[";
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = title.find(kRoot); at != std::string_view::npos; at = title.find(kRoot, from)) {
    out.append(title.substr(from, at - from));
    // Only the marker's last character is kept, so "[ PABX ]\[ A ]" comes out as "[ A ]".
    out += '[';
    from = at + kRoot.size();
  }
  out.append(title.substr(from));
  return out;
}

bool Extension_Path_Matches(const ExtensionPathRow& row, std::string_view wanted, ExtensionPathBlanks blanks) {
  if (blanks == ExtensionPathBlanks::Skip && (wanted.empty() || row.path.empty())) return false;
  return row.extension && Trim_Blanks(row.number) == wanted;
}

}  // namespace ovira
