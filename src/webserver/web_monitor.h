#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace ovira {

// The live monitor page: the calls of the main program's live list, as it
// last wrote them to <app>/WebMonitor.txt (newest first, one call per line,
// 31 values each ended by "|"), shown as one table row each.

// The file holds at most this many lines that count; the page shows at
// most kMonitorRowsShown of them.
inline constexpr size_t kMonitorLinesKept = 3000;
inline constexpr size_t kMonitorRowsShown = 300;
inline constexpr size_t kMonitorValues = 31;

// Where each value of a monitor line stands.
inline constexpr size_t kMonitorDepThaiValue = 26;

// The lines of the file's text that count: trimmed, blank ones skipped, in
// file order, at most kMonitorLinesKept.
std::vector<std::string> Monitor_Lines(std::string_view text);

// The values of a line: split at every "|", each trimmed, at most 31; text
// after the last "|" is no value; values a short line lacks are empty.
std::array<std::string, kMonitorValues> Monitor_Line_Values(std::string_view line);

// Whether a call belongs to a report scope: the whole exchange ("[ PABX ]"
// or empty) takes every call; any other scope only calls whose Thai
// department path begins with the scope and "\". A call without a path
// belongs to no narrower scope.
bool Call_In_Scope(std::string_view dep_thai, std::string_view scope);

// What one build of the page depends on.
struct MonitorPageInput {
  std::string file_text;        // the whole monitor file as read at once
  bool english = false;         // the session's language is not Thai
  bool show_authorize = false;  // the account-code column
  bool show_transfer = false;   // the From and To columns
  bool show_department = false; // the department column
  std::string refresh_seconds;  // the reload period the page asks for
  std::string title;            // the company name of the page's language
  std::string scope;            // the account's own scope
  LocalDateTime now;
};

// The whole page. It ends after the last spacer row: the browser closes
// the open table and form itself.
std::string Build_Monitor_Page(const MonitorPageInput& input);

// The monitor file, read in one go so a page never mixes an old and a new
// version; a file that is missing or cannot be read gives an empty text and
// one line in the diagnostic log.
std::filesystem::path Monitor_File();
std::string Read_Monitor_File();

struct WebServerSettings;
class WebPages;
class WebSessions;

// The page for the session of `key` (which the caller has checked): the
// column switches, the refresh period and the language as they stand now,
// the calls inside the account's scope. It also sets the Billing form's
// display options from the switches, for every session.
std::string Page_Monitor(const WebServerSettings& settings, WebSessions& sessions, WebPages& pages,
                         const std::string& key);

}  // namespace ovira
