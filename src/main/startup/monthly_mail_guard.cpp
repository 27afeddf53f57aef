/*
 * Keeps the progress of a monthly mail run in a small text file, so that a restarted program can
 * tell what has already gone out. Beginning a run rewrites the file, each sent mail appends one
 * line, and ending the run replaces everything with the finished month. Every change starts from
 * the file or from an empty guard; nothing is cached in memory between calls.
 */
#include "main/startup/monthly_mail_guard.h"

#include <algorithm>
#include <cstdio>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/text.h"

namespace ovira {

namespace {

bool Write_Guard(const std::string& content) {
  const std::filesystem::path file = Monthly_Mail_Guard_File();
  if (Replace_File_Locked(file, content)) return true;
  Diag_Log(DiagEvent::Mail, "the monthly mail run's guard could not be written to " + file.string());
  return false;
}

std::string Month_Lines(const MonthlyMailGuard& g) {
  std::string text;
  if (!g.done_month.empty()) text += "Done=" + g.done_month + "\r\n";
  if (!g.run_month.empty()) text += "Run=" + g.run_month + "\r\n";
  return text;
}

}  // namespace

// Zero padding gives equal months equal text: year 2024, month 5 becomes "202405".
std::string Mail_Run_Month(const LocalDateTime& now) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d", now.year, now.month);
  return text;
}

std::string Summary_Mail_Name(int schedule) { return "Schedule-" + std::to_string(schedule); }

std::string Detail_Mail_Name(int schedule, int item_key) {
  return Summary_Mail_Name(schedule) + " Item-" + std::to_string(item_key);
}

// The test for an empty month matters because run_month is also empty when no run is open, and the
// two would otherwise compare equal.
bool MonthlyMailGuard::Sent_In(std::string_view month, std::string_view mail) const {
  return !month.empty() && run_month == month && std::find(sent.begin(), sent.end(), mail) != sent.end();
}

std::filesystem::path Monthly_Mail_Guard_File() { return App_File("Temp/MailRun.txt"); }

MonthlyMailGuard Load_Monthly_Mail_Guard() {
  MonthlyMailGuard g;
  const std::string text = Read_File(Monthly_Mail_Guard_File()).value_or("");
  for (std::string line : Split_Text(text, "\n")) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    std::string value = Trim_Blanks(line.substr(eq + 1));
    // A repeated Done or Run line overrides the earlier one, while Sent lines add up; other keys
    // are ignored.
    if (key == "Done") g.done_month = std::move(value);
    else if (key == "Run") g.run_month = std::move(value);
    else if (key == "Sent" && !value.empty()) g.sent.push_back(std::move(value));
  }
  return g;
}

bool Begin_Monthly_Mail_Run(std::string_view month) {
  MonthlyMailGuard g = Load_Monthly_Mail_Guard();
  // Only the sent list belongs to the old run. done_month stays as loaded and is written back, so
  // beginning a new month does not forget the last finished one.
  if (g.run_month != month) g.sent.clear();
  g.run_month = std::string(month);
  std::string text = Month_Lines(g);
  for (const std::string& mail : g.sent) text += "Sent=" + mail + "\r\n";
  return Write_Guard(text);
}

bool Note_Monthly_Mail_Sent(std::string_view month, std::string_view mail) {
  // A Sent line counts for whichever Run the file names, so the right month has to stand there
  // before the mail is appended.
  if (Load_Monthly_Mail_Guard().run_month != month) Begin_Monthly_Mail_Run(month);
  const std::filesystem::path file = Monthly_Mail_Guard_File();
  if (Append_File_Locked(file, "Sent=" + std::string(mail) + "\r\n")) return true;
  Diag_Log(DiagEvent::Mail, "the monthly mail run's guard could not be written to " + file.string());
  return false;
}

bool End_Monthly_Mail_Run(std::string_view month) {
  MonthlyMailGuard g;
  // Run and Sent are left empty on purpose: the file shrinks to one Done line, and Sent_In answers
  // false from then on.
  g.done_month = std::string(month);
  return Write_Guard(Month_Lines(g));
}

}  // namespace ovira
