/*
 * Keeps the status label's text current while records are taken in, and writes one diagnostic log
 * line for each trunk or extension key that goes on as unknown, with a separate set of logged keys
 * for each kind.
 */
#include "main/intake/directory_lookup_status.h"

#include "platform/diag_log.h"

namespace ovira {

namespace {

void Report(DirectoryLookupStatus& status, std::unordered_set<std::string>& logged, std::string_view what,
            std::string_view key, std::string_view text, std::string_view reason) {
  status.str_Directory_Status = std::string(text);
  // The label text is already set here, so a repeated key still refreshes the label; only its log
  // line is held back, even when the reason differs.
  if (!logged.emplace(key).second) return;
  std::string line = std::string(what) + " \"" + std::string(key) + "\" goes on as unknown: " + std::string(text);
  if (!reason.empty()) line += " (" + std::string(reason) + ")";
  Diag_Log(DiagEvent::Directory, line);
}

}  // namespace

void Report_Unknown_Trunk(DirectoryLookupStatus& status, std::string_view key, std::string_view text,
                          std::string_view reason) {
  Report(status, status.unknown_trunks_logged, "trunk", key, text, reason);
}

void Report_Unknown_Extension(DirectoryLookupStatus& status, std::string_view key, std::string_view text,
                              std::string_view reason) {
  Report(status, status.unknown_extensions_logged, "extension", key, text, reason);
}

}  // namespace ovira
