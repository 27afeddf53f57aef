/*
 * Appends time-stamped lines about the program's start, ready state and close to a log file. Each
 * public call formats its line with the given clock and hands it to one shared append, which
 * reports a failure to the diagnostic log instead of to the caller.
 */
#include "main/startup/program_log.h"

#include <cstdio>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/text.h"

namespace ovira {

namespace {

void Append_Log(std::string_view lines) {
  if (!Append_File_Locked(Program_Log_File(), lines))
    Diag_Log(DiagEvent::Startup, "cannot append to " + Program_Log_File().string());
}

}  // namespace

std::filesystem::path Program_Log_File() { return App_File("OviraLog.txt"); }

std::string Program_Log_Line(const LocalDateTime& now, std::string_view text) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
                now.second);
  // The "=" after the stamp comes from the text constants, as in "20240305-090702= Ovira is Closed
  // ...". Trimming comes last, so blanks at the end of the text go too.
  return Trim_Blanks(std::string(stamp) + std::string(text));
}

void Log_Program_Preparing(const Clock& clock) { Append_Log(Program_Log_Line(clock.Now(), kLogPreparing) + "\r\n"); }

void Log_Program_Running(const Clock& clock) { Append_Log(Program_Log_Line(clock.Now(), kLogRunning) + "\r\n"); }

void Log_Program_Closed(const Clock& clock) {
  Append_Log(Program_Log_Line(clock.Now(), kLogClosed) + "\r\n" + std::string(42, '-') + "\r\n");
}

}  // namespace ovira
