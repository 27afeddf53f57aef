#pragma once

#include "main/email/frm_email_dialog.h"

#include "main/email/email_windows_model.h"

class QLineEdit;
class QPushButton;

namespace ovira {

// " Date and Time... ": the day and hour of the monthly mail run.
class FrmEmailSendTime final : public EmailDialog {
 public:
  explicit FrmEmailSendTime(MainSettings& settings);
  QLineEdit* Text1() const { return day_; }
  QLineEdit* Text2() const { return hour_; }
  QPushButton* Command1() const { return save_; }

 private:
  EmailSendTimeModel model_;
  QLineEdit* day_ = nullptr;
  QLineEdit* hour_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace ovira
