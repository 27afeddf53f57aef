/*
 * Formats the result of one mail as a log line and appends it to a file chosen by month. Passing
 * the same moment to both functions keeps stamp and file in agreement.
 */
#include "main/email/email_log.h"

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/text.h"

namespace ovira {

std::string Email_Log_Line(const LocalDateTime& now, bool ok, int schedule, std::string_view send_to) {
  const std::string number = (schedule < 10 ? "0" : "") + std::to_string(schedule);
  return now.General() + " : " + (ok ? "OK" : "BAD !") + " [ Schedule " + number + " ]" + " -> " +
         Trim_Blanks(send_to);
}

bool Append_Email_Log_Line(const LocalDateTime& now, std::string_view line) {
  // 2024 * 100 + 3 gives 202403, so the month keeps its two digits.
  const std::string month = std::to_string(now.year * 100 + now.month);
  const auto file = App_File("Temp/Log-" + month + ".ini");
  if (Append_File_Locked(file, std::string(line) + "\r\n")) return true;
  Diag_Log(DiagEvent::Mail, "the mail log line could not be written to " + file.string());
  return false;
}

}  // namespace ovira
