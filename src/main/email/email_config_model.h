#pragma once
#include <optional>
#include <string>

#include "shared/email_settings.h"

namespace ovira {

// The mail server settings window. The password is never shown: while one
// is stored the box shows a fixed mask, a box left alone keeps the stored
// (sealed) value, and an emptied box stores no password.
class EmailConfigModel {
 public:
  explicit EmailConfigModel(EmailConfig& config);

  bool attach = false;
  std::string smtp, port, sender, sender_name, subject, body1, body2, body3;
  bool ssl = false;
  bool password_stored = false;             // the box shows the mask
  bool password_unreadable = false;         // stored but cannot be opened: to be typed again
  std::optional<std::string> new_password;  // typed; nothing keeps the stored one

  // The settings as the window shows them now, saved or not: the boxes over
  // the settings in memory, a typed password over the stored one. Nothing
  // is checked or stored here.
  EmailConfig Shown() const;

  // Into memory and into [EmailConfig], the keys in one write. Refused,
  // with the reason to show and nothing changed, when the port is not a
  // whole number from 1 to 65535.
  std::optional<std::string> Save();

 private:
  EmailConfig& config_;
};

}  // namespace ovira
