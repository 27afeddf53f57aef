#pragma once
#include <cstdint>
#include <string>

#include "shared/settings_table.h"

namespace ovira {

// The mail server and message settings of the scheduled report mail,
// [EmailConfig] of Configuration.ini.
struct EmailConfig {
  std::string str_Email_Attach;  // "1": attach the report files
  std::string str_Email_SMTP;
  std::string str_Email_Sender;
  std::string str_Email_Sender_Name;
  std::string str_Email_Subject;
  std::string str_Email_Body1;
  std::string str_Email_Body2;
  std::string str_Email_Body3;
  std::string str_Email_User;
  std::string str_Email_Port;
  // Clear, in memory only; stored sealed. Empty when none is set or when the
  // stored value cannot be opened; the latter also sets the flag below, and
  // the sender then must not log on with an empty password.
  std::string str_Email_Password;
  bool bEmail_Password_Unreadable = false;
  int16_t int_Email_SSL = 0;  // not 0: use SSL
};

// Day of the month and hour of the monthly mail run, [EmailSendTime].
struct EmailSendTime {
  std::string str_Email_Send_Day;
  std::string str_Email_Send_Hour;
};

// [EmailConfig]: the message keys are one block behind SMTP; User, Port and
// SSL are taken as stored; the password is a sealed value.
const SettingsGroup<EmailConfig>& Email_Config_Group();
// [EmailSendTime] atDate and atTime, one block.
const SettingsGroup<EmailSendTime>& Email_Send_Time_Group();

void Load_Email_Send_Time(EmailSendTime& t);
void Load_Email_Config(EmailConfig& c);

// The number of mail schedules: sections [Schedule-1]..[Schedule-100] of
// \Setting\Schedule.ini whose Type is not empty.
int Count_Email_Schedules();
// The caption of the main window's mail label.
std::string Email_Schedule_Label(const EmailSendTime& t, int schedules);

}  // namespace ovira
