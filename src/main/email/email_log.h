#pragma once
// The monthly mail log, <app>/Temp/Log-yyyymm.ini: one line per mail of a
// schedule, its outcome and its recipient, in the file of the month in
// which the line is written.
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace ovira {

// "dd/MM/yyyy HH:mm:ss : OK [ Schedule 05 ] -> address" ("BAD !" in place of
// "OK" for a mail that did not go out).
std::string Email_Log_Line(const LocalDateTime& now, bool ok, int schedule, std::string_view send_to);

// Appends the line with CR LF to the log of now's month; false (logged to
// the diagnostic log) when it could not be written.
bool Append_Email_Log_Line(const LocalDateTime& now, std::string_view line);

}  // namespace ovira
