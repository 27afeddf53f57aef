/*
 * Declares the recipient dialog, whose SAVE works through the model it holds and whose boxes and
 * button can be reached from outside.
 */
#pragma once

#include "main/email/frm_email_dialog.h"

#include "main/email/email_windows_model.h"

class QLineEdit;
class QPushButton;

namespace ovira {

// " E-mail Index": adds or replaces one recipient of [EmailUser].
class FrmEmailAdd final : public EmailDialog {
 public:
  explicit FrmEmailAdd(MainSettings& settings, AnnounceState* announce = nullptr, AnnounceHost* host = nullptr);
  QLineEdit* Text1() const { return name_; }
  QLineEdit* Text2() const { return address_; }
  QPushButton* Command1() const { return save_; }

 private:
  EmailAddModel model_;
  // The widgets belong to their Qt parents inside this window, so these pointers must not be
  // deleted here.
  QLineEdit* name_ = nullptr;
  QLineEdit* address_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace ovira
