/*
 * Holds the logic of the recipient, send-time and log windows, with no widget involved. The two
 * editing models take the box texts from their public fields, put the normalised texts back there
 * and write Configuration.ini only after every check has passed. The log model keeps a month as
 * "yyyymm" text and reloads its lines from that month's file whenever the month changes.
 */
#include "main/email/email_windows_model.h"

#include <cstdio>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/list_slots.h"
#include "shared/settings_file.h"
#include "shared/settings_table.h"
#include "shared/text.h"

namespace ovira {
namespace {

std::string Month_Text(int year, int month) {
  char buffer[16];
  // Zero padding gives every month of a four-digit year six characters (2024 and 3 give "202403"),
  // which the cuts at position 4 below rely on.
  std::snprintf(buffer, sizeof buffer, "%04d%02d", year, month);
  return buffer;
}

}  // namespace

EmailAddModel::Outcome EmailAddModel::Save() {
  name = Without_Blanks(name);
  address = Without_Blanks(address);
  refusal.clear();
  if (name.empty() || address.empty()) return Outcome::Empty;
  // In an ini line the first "=" ends the name, a leading "[" opens a section and a leading ";"
  // marks a comment, so such a name could not be read back as written.
  if (name.find_first_of("=[;") != std::string::npos) {
    refusal = "A recipient's name cannot hold \"=\", \"[\" or \";\".";
    return Outcome::Refused;
  }
  if (Has_Line_Break(name) || Has_Line_Break(address)) {
    refusal = "A recipient's name and address must be on one line.";
    return Outcome::Refused;
  }
  if (!Write_Ini_String("EmailUser", name, address, Configuration_Ini()))
    Diag_Log(DiagEvent::Mail, "the recipient " + name + " could not be written");
  return Outcome::Saved;
}

EmailSendTimeModel::EmailSendTimeModel(EmailSendTime& send_time)
    : day(send_time.str_Email_Send_Day), hour(send_time.str_Email_Send_Hour), send_time_(send_time) {}

bool EmailSendTimeModel::Save() {
  const auto& group = Email_Send_Time_Group();
  const SettingKey* day_row = group.Find("EmailSendTime", "atDate");
  const SettingKey* hour_row = group.Find("EmailSendTime", "atTime");
  const SettingEntryCheck d = Check_Setting_Entry(*day_row, day);
  const SettingEntryCheck h = Check_Setting_Entry(*hour_row, hour);
  // Both entries are checked before either is stored, so a bad hour leaves the day untouched as
  // well.
  if (!d.ok || !h.ok) return false;
  day = d.value;
  hour = h.value;
  // The running program gets the new time before the file is written, so it holds in memory even
  // when the write fails.
  send_time_.str_Email_Send_Day = d.value;
  send_time_.str_Email_Send_Hour = h.value;
  if (!Save_Setting_Texts(Configuration_Ini(), {day_row, hour_row}, {d.value, h.value}))
    Diag_Log(DiagEvent::Mail, "the mail send time could not be written");
  return true;
}

EmailLogModel::EmailLogModel(const Clock& clock) {
  const LocalDateTime now = clock.Now();
  this_month_ = shown_ = Month_Text(now.year, now.month);
  Load();
}

std::string EmailLogModel::Month_Label() const { return shown_.substr(0, 4) + "-" + shown_.substr(4); }

// As numbers, yyyymm values sort like the months themselves, also across a year's end: 202401 is
// greater than 202312.
bool EmailLogModel::forward_visible() const { return std::stol(this_month_) > std::stol(shown_); }

void EmailLogModel::Back() {
  int year = std::stoi(shown_.substr(0, 4)), month = std::stoi(shown_.substr(4));
  // From "202401" the month drops to 0, becomes 12 and takes the year back, giving "202312";
  // Forward does the reverse at 13.
  if (--month == 0) {
    month = 12;
    --year;
  }
  shown_ = Month_Text(year, month);
  Load();
}

void EmailLogModel::Forward() {
  int year = std::stoi(shown_.substr(0, 4)), month = std::stoi(shown_.substr(4));
  if (++month == 13) {
    month = 1;
    ++year;
  }
  shown_ = Month_Text(year, month);
  Load();
}

void EmailLogModel::Load() {
  // Cleared before the read, so a month without a log file shows an empty list and not the lines
  // of the month before.
  lines_.clear();
  const std::optional<std::string> text = Read_File(App_File("Temp/Log-" + shown_ + ".ini"));
  if (!text) return;
  std::string_view rest = *text;
  // A UTF-8 byte order mark would otherwise show up as part of the first line.
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // The last line may lack a line feed; without this case end + 1 would wrap to 0 and the loop
    // would take the same line for ever.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!Trim_Blanks_View(line).empty()) lines_.emplace_back(line);
  }
}

}  // namespace ovira
