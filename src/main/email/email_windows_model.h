#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "shared/email_settings.h"

namespace ovira {

// The recipient, send-time and log windows without widgets: what each box
// holds and what each "SAVE" writes, to memory and to Configuration.ini.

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
