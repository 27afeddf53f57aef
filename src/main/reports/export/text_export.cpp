/*
 * Builds an export file's bytes in memory, then hands them to Replace_File in one piece. The line
 * builder leaves cell treatment to `field`, which copies cells unchanged for TAB text.
 */
#include "main/reports/export/text_export.h"

#include "platform/diag_log.h"
#include "platform/file_io.h"

namespace ovira {

std::string Export_File_Bytes(const ExportLines& lines, char separator, std::string (*field)(std::string_view)) {
  std::string out(kUtf8ByteOrderMark);
  for (const auto& line : lines) {
    for (size_t i = 0; i < line.size(); ++i) {
      // The separator goes before each cell but the first, so an empty leading cell still yields
      // its column.
      if (i) out += separator;
      out += field(line[i]);
    }
    out += '\n';
  }
  return out;
}

std::string Tab_Separated_Text(const ExportLines& lines) {
  return Export_File_Bytes(lines, '\t', [](std::string_view cell) { return std::string(cell); });
}

bool Write_Tab_Separated_File(const std::filesystem::path& file, const ExportLines& lines, FileSync sync) {
  if (Replace_File(file, Tab_Separated_Text(lines), sync)) return true;
  Diag_Log(DiagEvent::Export, "text file not written: " + file.string());
  return false;
}

}  // namespace ovira
