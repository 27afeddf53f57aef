/*
 * Finds a report kind's hook whatever its letter case; the pointer refers into this object and
 * lasts only as long.
 */
#include "main/report_windows/report_window_hooks.h"

#include "shared/text.h"

namespace ovira {

const OpenReportWindow* ReportWindowHooks::For_Kind(std::string_view kind) const {
  const std::string k = Upper_Ascii(kind);
  if (k == "SUMMARY") return &summary;
  if (k == "BILLING") return &billing;
  if (k == "ANARIZE") return &analysis;
  if (k == "TRAFFIC") return &traffic;
  return nullptr;
}

}  // namespace ovira
