#pragma once
#include <string>
#include <string_view>
#include <unordered_set>

namespace ovira {

// What the per-call trunk and extension lookups report while the record
// pipeline runs. The pipeline never opens a dialog: a full directory or a
// failed insert is written to the diagnostic log and shown on the main
// window's status label, and intake goes on with the next record.
struct DirectoryLookupStatus {
  // The last trouble of a lookup, for the status label; empty while there
  // was none in this run.
  std::string str_Directory_Status;
  // Keys already logged as unknown in this run, so a trunk or extension met
  // on every call is logged once.
  std::unordered_set<std::string> unknown_trunks_logged;
  std::unordered_set<std::string> unknown_extensions_logged;
};

// Texts shown on the status label (and, with the reason, in the log).
inline constexpr std::string_view kTrunkAddFailedText = "Database get data error .........  Trk. add new";
inline constexpr std::string_view kTrunkDirectoryFullText = "Trunk directory full: new trunks are not added";
inline constexpr std::string_view kExtensionAddFailedText = "Database get data error .........  Ext. Add new - ";
inline constexpr std::string_view kExtensionDirectoryFullText = "Number of Extensions more than limited ... 20,000 ";

// A call goes on with the unknown trunk (extension) record of this key: the
// text goes to the status label; the key, the text and the reason go to the
// diagnostic log the first time the key is met in this run.
void Report_Unknown_Trunk(DirectoryLookupStatus& status, std::string_view key, std::string_view text,
                          std::string_view reason);
void Report_Unknown_Extension(DirectoryLookupStatus& status, std::string_view key, std::string_view text,
                              std::string_view reason);

}  // namespace ovira
