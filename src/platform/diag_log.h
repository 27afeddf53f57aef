#pragma once
#include <string>
#include <string_view>

namespace ovira {

// What a diagnostic-log line is about: one short lower-case word each, so that
// the log can be searched by event. The words are listed once, in diag_log.cpp.
enum class DiagEvent {
  Startup,    // start-up steps, second copies, the program's own files
  Shutdown,   // stop signals and the shutdown steps
  Settings,   // settings and list files: read, write, refused or repaired
  Listen,     // the status channel and other listening sockets
  Link,       // status-channel traffic with the collectors
  Collector,  // the collectors: starting them, their inputs, files and exchange dialogues
  Intake,     // hand-off files and the record loop
  Journal,    // the pending-call journal
  Store,      // month and summary databases, the pending queue's store runs
  Archive,    // raw-record archives and error-line files
  Parser,     // record parsing, transfer legs
  Rating,     // classification, rate tables and charges
  Directory,  // trunk and extension directory
  Timing,     // timers, midnight jobs, watchdogs
  Reload,     // reloading a month from its raw archive
  Backup,     // the evening backup
  Print,      // printers and print output
  Registry,   // the local instance registry, close requests
  Web,        // the web report server
  Mail,       // scheduled e-mail
  Report,     // report runs: month files read, rows skipped, caps reached
  Export,     // files written for people: text and spreadsheet exports
};

// The word a line of this event carries.
std::string_view Diag_Event_Word(DiagEvent event);

// The one diagnostic log shared by all programs: <app>/Temp/Diag-yyyymm.txt,
// one line per event, "yyyy-mm-dd HH:mm:ss <program> <event> <text>".
// Never pass a secret.
void Set_Diag_Program(std::string_view program);
void Diag_Log(DiagEvent event, std::string_view text);

}  // namespace ovira
