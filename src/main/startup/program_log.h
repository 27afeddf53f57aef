#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace ovira {

// The program log <app>/OviraLog.txt: appended, never truncated; one line per
// start, ready state and close, each "yyyymmdd-hhmmss= <text>" and CR LF.
std::filesystem::path Program_Log_File();

// One log line for the text (without its line end).
std::string Program_Log_Line(const LocalDateTime& now, std::string_view text);

inline constexpr std::string_view kLogPreparing = "= Ovira is Preparing ... Start";
inline constexpr std::string_view kLogRunning = "= Ovira is Running ... Completed";
inline constexpr std::string_view kLogClosed = "= Ovira is Closed ...";

// Each appends its line; a log that cannot be written is noted in the
// diagnostic log and the caller goes on.
void Log_Program_Preparing(const Clock& clock);
void Log_Program_Running(const Clock& clock);
// The closing line and a line of 42 "-".
void Log_Program_Closed(const Clock& clock);

}  // namespace ovira
