/*
 * Picks the failure text for an export format, with the Thai ending where the format has one.
 */
#include "main/reports/export/export_result.h"

namespace ovira {

std::string Export_Failure_Text(ExportFormat format, bool thai) {
  switch (format) {
    case ExportFormat::Text:
      return std::string(kTextExportFailure);
    case ExportFormat::Sheet:
      return std::string(kSheetExportFailure) + (thai ? " !!!" : "");
    case ExportFormat::Csv:
      return std::string(kCsvExportFailure) + (thai ? " !!!" : "");
  }
  // Reached when the value is none of the enumerators.
  return std::string(kTextExportFailure);
}

}  // namespace ovira
