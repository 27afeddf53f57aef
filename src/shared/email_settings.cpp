/*
 * Fills the mail settings and the monthly send time from Configuration.ini, and counts the
 * schedules in Schedule.ini for the main window's label. Keys with defaults are read as a group
 * whose values are picked by position, so the order of the rows and the indexes after them must
 * change together. User, Port and SSL are read singly with an empty default, and the password goes
 * through Read_Secret_Setting.
 */
#include "shared/email_settings.h"

#include "platform/app_path.h"
#include "shared/secrets.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

void Load_Email_Send_Time(EmailSendTime& t) {
  const IniKeyDefault group[] = {{"EmailSendTime", "atDate", "1"}, {"EmailSendTime", "atTime", "2"}};
  const auto values = Load_Ini_Group(Configuration_Ini(), group);
  t.str_Email_Send_Day = values[0];
  t.str_Email_Send_Hour = values[1];
}

void Load_Email_Config(EmailConfig& c) {
  const auto cfg = Configuration_Ini();
  const std::string greeting = "Report telephone call accounting ...";
  // SMTP tells whether the group was ever written.
  const IniKeyDefault group[] = {{"EmailConfig", "Attach", "1"},
                                 {"EmailConfig", "SMTP", "smtp.example.com"},
                                 {"EmailConfig", "Sender", "call-accounting@example.com"},
                                 {"EmailConfig", "NameSender", "call accounting admin"},
                                 {"EmailConfig", "Subject", greeting},
                                 {"EmailConfig", "Body1", "Dear user :"},
                                 {"EmailConfig", "Body2", greeting},
                                 {"EmailConfig", "Body3", "Regards."}};
  // The 1 is the index of the SMTP row; it must follow that row if the table is reordered.
  const auto v = Load_Ini_Group(cfg, group, 1);
  c.str_Email_Attach = v[0];
  c.str_Email_SMTP = v[1];
  c.str_Email_Sender = v[2];
  c.str_Email_Sender_Name = v[3];
  c.str_Email_Subject = v[4];
  c.str_Email_Body1 = v[5];
  c.str_Email_Body2 = v[6];
  c.str_Email_Body3 = v[7];
  c.str_Email_User = Trim_Blanks(Read_Ini_String(cfg, "EmailConfig", "User", ""));
  c.str_Email_Port = Trim_Blanks(Read_Ini_String(cfg, "EmailConfig", "Port", ""));
  const SettingSecret password = Read_Secret_Setting(cfg, "EmailConfig", "Password", DiagEvent::Mail);
  c.str_Email_Password = password.clear;
  c.bEmail_Password_Unreadable = !password.ok;
  c.int_Email_SSL = Val_Int16(Trim_Blanks(Read_Ini_String(cfg, "EmailConfig", "SSL", "")));
}

int Count_Email_Schedules() {
  const auto file = App_File("Setting/Schedule.ini");
  int count = 0;
  // Every number is tried and gaps do not end the count: if only Schedule-1 and Schedule-3 have a
  // Type, the result is 2.
  for (int n = 1; n <= 100; ++n)
    if (!Trim_Blanks(Read_Ini_String(file, "Schedule-" + std::to_string(n), "Type", "")).empty()) ++count;
  return count;
}

// The stored texts go in unchecked by this code: day "1", hour "2" and 3 schedules give "E-Mail <
// 3 > : Every : 1 of month at : 2:00".
std::string Email_Schedule_Label(const EmailSendTime& t, int schedules) {
  return "E-Mail < " + std::to_string(schedules) + " > : Every : " + t.str_Email_Send_Day +
         " of month at : " + t.str_Email_Send_Hour + ":00";
}

}  // namespace ovira
