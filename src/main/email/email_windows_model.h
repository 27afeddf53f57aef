#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "shared/email_settings.h"

namespace ovira {

// The mail windows without widgets: what each box holds and what each
// "SAVE" writes, to memory and to Configuration.ini.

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

  // Into memory and into [EmailConfig], the keys in one write. Refused,
  // with the reason to show and nothing changed, when the port is not a
  // whole number from 1 to 65535.
  std::optional<std::string> Save();

 private:
  EmailConfig& config_;
};

// The recipient window: one name = address line of [EmailUser].
struct EmailAddModel {
  std::string name, address;
  enum class Outcome { Saved, Empty, Refused };
  // Removes every blank from both boxes first (the window shows what is
  // left). Empty: nothing written, no message. Refused: a name holding "=",
  // "[" or ";" (it would break the list), with `refusal` to show.
  Outcome Save();
  std::string refusal;
};

// The send-time window: day of the month and hour of the monthly run.
struct EmailSendTimeModel {
  explicit EmailSendTimeModel(EmailSendTime& send_time);
  std::string day, hour;
  // Whole numbers only, day 1..31 and hour 0..23, stored without leading
  // zeros; false (nothing changed) otherwise.
  bool Save();
  static constexpr const char* kRefusal = "Please, Check parameter again...";

 private:
  EmailSendTime& send_time_;
};

// The mail log window over <app>/Temp/Log-yyyymm.ini, one month at a time.
class EmailLogModel {
 public:
  explicit EmailLogModel(const Clock& clock = Program_Clock());
  const std::string& this_month() const { return this_month_; }
  const std::string& shown_month() const { return shown_; }
  // "yyyy-mm"
  std::string Month_Label() const;
  // ">>>" shows while the month shown is before the month of opening.
  bool forward_visible() const;
  const std::vector<std::string>& lines() const { return lines_; }
  void Back();
  void Forward();

 private:
  void Load();
  std::string this_month_, shown_;
  std::vector<std::string> lines_;
};

}  // namespace ovira
