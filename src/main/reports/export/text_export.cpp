#include "main/reports/export/text_export.h"

#include "platform/diag_log.h"
#include "platform/file_io.h"

namespace ovira {

std::string Tab_Separated_Text(const ExportLines& lines) {
  std::string out(kUtf8ByteOrderMark);
  for (const auto& line : lines) {
    for (size_t i = 0; i < line.size(); ++i) {
      if (i) out += '\t';
      out += line[i];
    }
    out += '\n';
  }
  return out;
}

bool Write_Tab_Separated_File(const std::filesystem::path& file, const ExportLines& lines) {
  if (Replace_File(file, Tab_Separated_Text(lines))) return true;
  Diag_Log(DiagEvent::Export, "text file not written: " + file.string());
  return false;
}

}  // namespace ovira
