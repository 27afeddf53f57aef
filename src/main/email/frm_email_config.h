#pragma once

#include <memory>

#include "main/email/frm_email_dialog.h"

#include "main/email/email_config_model.h"
#include "main/email/mail_sender.h"
#include "shared/ui/masked_box.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ovira {

// " E-Mail Configuration ...": the mail server settings and the test mail.
// The test mail goes with the values the window shows, saved or not, through
// the window's own sender, off the program's thread, so that the window
// stays usable while a server takes its time; closing the window (SAVE
// included) ends a test mail under way at once, its cause in the diagnostic
// log.
class FrmEmailConfig final : public EmailDialog {
 public:
  explicit FrmEmailConfig(MainSettings& settings, AnnounceState* announce = nullptr, AnnounceHost* host = nullptr,
                          MailSenderOptions options = Mail_Sender_Options());
  ~FrmEmailConfig() override;
  QCheckBox* Check3() const { return attach_; }
  QLineEdit* Text6() const { return smtp_; }
  QLineEdit* Text1() const { return port_; }
  QLineEdit* Text7() const { return sender_; }
  MaskedBox* Text2() const { return password_; }
  QLineEdit* Text8() const { return name_; }
  QCheckBox* chkSSL() const { return ssl_; }
  QLineEdit* Text9() const { return subject_; }
  QLineEdit* Text10() const { return body_[0]; }
  QLineEdit* Text11() const { return body_[1]; }
  QLineEdit* Text12() const { return body_[2]; }
  QPushButton* CmdTestEmail() const { return test_; }
  QPushButton* Command1() const { return save_; }
  // The sender of the test mail.
  const MailSender& mail_sender() const { return mail_; }

 private:
  void Take_Boxes();
  void Save_Clicked();
  void Test_Clicked();
  void Stop_Test_Mail();

  EmailConfigModel model_;
  MailSender mail_;
  bool closing_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // gone once the window goes
  QCheckBox* attach_ = nullptr;
  QLineEdit* smtp_ = nullptr;
  QLineEdit* port_ = nullptr;
  QLineEdit* sender_ = nullptr;
  MaskedBox* password_ = nullptr;
  QLineEdit* name_ = nullptr;
  QCheckBox* ssl_ = nullptr;
  QLineEdit* subject_ = nullptr;
  QLineEdit* body_[3] = {};
  QPushButton* test_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace ovira
