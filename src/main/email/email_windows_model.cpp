#include "main/email/email_windows_model.h"

#include <cstdio>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/secrets.h"
#include "shared/settings_file.h"
#include "shared/settings_table.h"
#include "shared/text.h"

namespace ovira {
namespace {

std::string Without_Blanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

std::string Month_Text(int year, int month) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d%02d", year, month);
  return buffer;
}

}  // namespace

EmailConfigModel::EmailConfigModel(EmailConfig& config) : config_(config) {
  attach = Val_Number(config.str_Email_Attach) == 1;
  smtp = config.str_Email_SMTP;
  sender = config.str_Email_Sender;
  sender_name = config.str_Email_Sender_Name;
  subject = config.str_Email_Subject;
  body1 = config.str_Email_Body1;
  body2 = config.str_Email_Body2;
  body3 = config.str_Email_Body3;
  port = config.str_Email_Port;
  ssl = config.int_Email_SSL == 1;
  password_unreadable = config.bEmail_Password_Unreadable;
  password_stored = !config.str_Email_Password.empty() && !password_unreadable;
}

std::optional<std::string> EmailConfigModel::Save() {
  const auto& group = Email_Config_Group();
  const SettingEntryCheck port_check = Check_Setting_Entry(*group.Find("EmailConfig", "Port"), port);
  if (!port_check.ok) return "The mail server port: " + port_check.refusal;
  EmailConfig& c = config_;
  c.str_Email_Attach = attach ? "1" : "0";
  c.str_Email_SMTP = smtp;
  c.str_Email_Sender = sender;
  c.str_Email_User = sender;
  c.str_Email_Port = port_check.value;
  c.str_Email_Sender_Name = sender_name;
  c.str_Email_Subject = subject;
  c.str_Email_Body1 = body1;
  c.str_Email_Body2 = body2;
  c.str_Email_Body3 = body3;
  c.int_Email_SSL = ssl ? 1 : 0;
  std::vector<const SettingKey*> rows;
  std::vector<std::string> texts;
  auto put = [&](const char* key, const std::string& text) {
    rows.push_back(group.Find("EmailConfig", key));
    texts.push_back(text);
  };
  put("Attach", c.str_Email_Attach);
  put("SMTP", c.str_Email_SMTP);
  put("Sender", c.str_Email_Sender);
  put("NameSender", c.str_Email_Sender_Name);
  put("Subject", c.str_Email_Subject);
  put("Body1", c.str_Email_Body1);
  put("Body2", c.str_Email_Body2);
  put("Body3", c.str_Email_Body3);
  put("User", c.str_Email_User);
  put("Port", c.str_Email_Port);
  if (new_password) {
    // An empty box stores no password; anything typed is stored sealed.
    const std::string typed = Trim_Blanks(*new_password);
    std::string stored;
    bool sealed_ok = true;
    if (!typed.empty()) {
      const std::optional<std::string> sealed = Seal_Secret(typed);
      sealed_ok = sealed.has_value();
      if (sealed) stored = *sealed;
    }
    if (sealed_ok) {
      c.str_Email_Password = typed;
      c.bEmail_Password_Unreadable = false;
      put("Password", stored);
    } else {
      Diag_Log(DiagEvent::Mail, "the mail password could not be sealed; the stored one stays");
    }
    new_password.reset();
    password_unreadable = c.bEmail_Password_Unreadable;
    password_stored = !c.str_Email_Password.empty();
  }
  put("SSL", ssl ? "1" : "0");
  if (!Save_Setting_Texts(Configuration_Ini(), rows, texts))
    Diag_Log(DiagEvent::Mail, "the mail settings could not be written");
  return std::nullopt;
}

EmailAddModel::Outcome EmailAddModel::Save() {
  name = Without_Blanks(name);
  address = Without_Blanks(address);
  refusal.clear();
  if (name.empty() || address.empty()) return Outcome::Empty;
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
  if (!d.ok || !h.ok) return false;
  day = d.value;
  hour = h.value;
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

bool EmailLogModel::forward_visible() const { return std::stol(this_month_) > std::stol(shown_); }

void EmailLogModel::Back() {
  int year = std::stoi(shown_.substr(0, 4)), month = std::stoi(shown_.substr(4));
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
  lines_.clear();
  const std::optional<std::string> text = Read_File(App_File("Temp/Log-" + shown_ + ".ini"));
  if (!text) return;
  std::string_view rest = *text;
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!Trim_Blanks_View(line).empty()) lines_.emplace_back(line);
  }
}

}  // namespace ovira
