#include "shared/email_settings.h"

#include "platform/app_path.h"
#include "shared/secrets.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

const SettingsGroup<EmailSendTime>& Email_Send_Time_Group() {
  using T = EmailSendTime;
  static const SettingsGroup<T> group{
      "e-mail send time",
      {Row<T>("EmailSendTime", "atDate", "1", Whole_Rule(1, 31, OutOfRange::Keep), Bind(&T::str_Email_Send_Day))
           .Filled(Fill::Block, "atDate"),
       Row<T>("EmailSendTime", "atTime", "2", Whole_Rule(0, 23, OutOfRange::Keep), Bind(&T::str_Email_Send_Hour))
           .Filled(Fill::Block, "atDate")}};
  return group;
}

const SettingsGroup<EmailConfig>& Email_Config_Group() {
  using C = EmailConfig;
  static const SettingsGroup<C> group = [] {
    SettingsGroup<C> g{"e-mail", {}};
    const std::string greeting = "Report telephone call accounting ...";
    // SMTP tells whether the message keys were ever written.
    auto block = [&](std::string key, std::string default_value, SettingRule rule, std::string C::*m) {
      g.rows.push_back(
          Row<C>("EmailConfig", std::move(key), std::move(default_value), std::move(rule), Bind(m)).Filled(Fill::Block, "SMTP"));
    };
    block("Attach", "1", Flag_Rule(), &C::str_Email_Attach);
    block("SMTP", "smtp.example.com", Text_Rule(), &C::str_Email_SMTP);
    block("Sender", "call-accounting@example.com", Text_Rule(), &C::str_Email_Sender);
    block("NameSender", "call accounting admin", Text_Rule(), &C::str_Email_Sender_Name);
    block("Subject", greeting, Text_Rule(), &C::str_Email_Subject);
    block("Body1", "Dear user :", Text_Rule(), &C::str_Email_Body1);
    block("Body2", greeting, Text_Rule(), &C::str_Email_Body2);
    block("Body3", "Regards.", Text_Rule(), &C::str_Email_Body3);
    g.rows.push_back(Row<C>("EmailConfig", "User", "", Text_Rule(), Bind(&C::str_Email_User)).Filled(Fill::Never));
    g.rows.push_back(
        Row<C>("EmailConfig", "Port", "", Whole_Rule(1, 65535, OutOfRange::Keep), Bind(&C::str_Email_Port))
            .Filled(Fill::Never));
    // Clear in memory only. A stored value that cannot be opened counts as
    // no password, and the sender must then not log on with an empty one.
    g.rows.push_back(Row<C>("EmailConfig", "Password", "", Sealed_Rule(),
                            Bind<C>(
                                [](C& c, const std::string& stored) {
                                  const StoredSecret open = Open_Stored_Secret(stored);
                                  c.str_Email_Password = open.ok ? open.clear : std::string();
                                  c.bEmail_Password_Unreadable = !open.ok;
                                },
                                [](const C& c) { return c.str_Email_Password; }))
                         .Filled(Fill::Never));
    g.rows.push_back(Row<C>("EmailConfig", "SSL", "", Flag_Rule(), Bind(&C::int_Email_SSL)).Filled(Fill::Never));
    return g;
  }();
  return group;
}

void Load_Email_Send_Time(EmailSendTime& t) { Load_Settings_Group(Email_Send_Time_Group(), t); }

void Load_Email_Config(EmailConfig& c) { Load_Settings_Group(Email_Config_Group(), c); }

int Count_Email_Schedules() {
  const auto file = App_File("Setting/Schedule.ini");
  int count = 0;
  const IniSnapshot schedules = Read_Settings_File(file).value_or(IniSnapshot{});
  for (int n = 1; n <= 100; ++n)
    if (!Trim_Blanks(schedules.Get("Schedule-" + std::to_string(n), "Type", "")).empty()) ++count;
  return count;
}

std::string Email_Schedule_Label(const EmailSendTime& t, int schedules) {
  return "E-Mail < " + std::to_string(schedules) + " > : Every : " + t.str_Email_Send_Day +
         " of month at : " + t.str_Email_Send_Hour + ":00";
}

}  // namespace ovira
