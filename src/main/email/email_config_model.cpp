/*
 * Moves the mail settings between the program's EmailConfig and the editable fields of a window.
 * The constructor fills the fields, Shown lays them over a copy, and Save checks the port, then
 * updates memory and the settings file. The model keeps a reference to the config, which must
 * outlive it.
 */
#include "main/email/email_config_model.h"

#include "platform/diag_log.h"
#include "shared/secrets.h"
#include "shared/settings_file.h"
#include "shared/settings_table.h"
#include "shared/text.h"

namespace ovira {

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
  // An unreadable password does not count as stored, so the two flags are not both true.
  password_stored = !config.str_Email_Password.empty() && !password_unreadable;
}

EmailConfig EmailConfigModel::Shown() const {
  EmailConfig c = config_;
  c.str_Email_Attach = attach ? "1" : "0";
  c.str_Email_SMTP = smtp;
  c.str_Email_Sender = sender;
  // The sender also serves as the user. There is no separate field for it, so Save replaces a User
  // that differed from the sender.
  c.str_Email_User = sender;
  c.str_Email_Port = port;
  c.str_Email_Sender_Name = sender_name;
  c.str_Email_Subject = subject;
  c.str_Email_Body1 = body1;
  c.str_Email_Body2 = body2;
  c.str_Email_Body3 = body3;
  c.int_Email_SSL = ssl ? 1 : 0;
  if (new_password) {
    c.str_Email_Password = Trim_Blanks(*new_password);
    c.bEmail_Password_Unreadable = false;
  }
  return c;
}

std::optional<std::string> EmailConfigModel::Save() {
  const auto& group = Email_Config_Group();
  // Checked before anything is assigned, so a refused port leaves memory and file as they were.
  const SettingEntryCheck port_check = Check_Setting_Entry(*group.Find("EmailConfig", "Port"), port);
  if (!port_check.ok) return "The mail server port: " + port_check.refusal;
  EmailConfig& c = config_;
  {
    // The password is stored below, only once it could be sealed.
    EmailConfig next = Shown();
    next.str_Email_Port = port_check.value;
    next.str_Email_Password = c.str_Email_Password;
    next.bEmail_Password_Unreadable = c.bEmail_Password_Unreadable;
    c = std::move(next);
  }
  std::vector<const SettingKey*> rows;
  std::vector<std::string> texts;
  // rows and texts grow together; equal positions form one key and its value.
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
  // Without a typed password no "Password" row is added. With one, memory gets the plain text and
  // the file the sealed form; if sealing fails, both keep the old password.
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
    // Cleared in either case, so a second Save does not seal the same entry again.
    new_password.reset();
    password_unreadable = c.bEmail_Password_Unreadable;
    password_stored = !c.str_Email_Password.empty();
  }
  put("SSL", ssl ? "1" : "0");
  // A failed write is only logged; nullopt says that the port was accepted.
  if (!Save_Setting_Texts(Configuration_Ini(), rows, texts))
    Diag_Log(DiagEvent::Mail, "the mail settings could not be written");
  return std::nullopt;
}

}  // namespace ovira
