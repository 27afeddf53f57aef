#pragma once
// The mail settings, recipient, send-time and log windows: thin views over
// the models of email_windows_model.h. Each is a fixed-size dialog without
// minimise and maximise buttons, painted in the program's background
// colour, opened with Open_Modal; "SAVE" writes and closes, closing
// otherwise writes nothing.
#include <QDialog>
#include <QLabel>

#include <functional>
#include <memory>

#include "main/email/email_windows_model.h"
#include "main/email/mail_sender.h"
#include "shared/announce.h"
#include "shared/frm_announce.h"
#include "shared/main_settings.h"
#include "shared/ui/masked_box.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ovira {

// A label that answers a click (the log window's "<<<" and ">>>").
class ClickLabel final : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> clicked;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// Base of the four: the message window (the program's, or one of its own).
class EmailDialog : public QDialog {
 protected:
  EmailDialog(MainSettings& settings, AnnounceState* announce, AnnounceHost* host);
  void Finish_Layout();
  void Tell(const std::string& text);

  MainSettings& settings_;
  int back_color_ = 0;
  AnnounceState own_announce_;
  std::unique_ptr<QtAnnounceHost> own_host_;
  AnnounceState* announce_ = nullptr;
  AnnounceHost* host_ = nullptr;
};

// " E-Mail Configuration ...": the mail server settings and the test mail.
class FrmEmailConfig final : public EmailDialog {
 public:
  // sender: the one the test mail goes through (its own when null).
  explicit FrmEmailConfig(MainSettings& settings, AnnounceState* announce = nullptr, AnnounceHost* host = nullptr,
                          MailSender* sender = nullptr);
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

 private:
  void Save_Clicked();
  void Test_Clicked();

  EmailConfigModel model_;
  MailSender* mail_ = nullptr;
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

// " E-mail Index": adds or replaces one recipient of [EmailUser].
class FrmEmailAdd final : public EmailDialog {
 public:
  explicit FrmEmailAdd(MainSettings& settings, AnnounceState* announce = nullptr, AnnounceHost* host = nullptr);
  QLineEdit* Text1() const { return name_; }
  QLineEdit* Text2() const { return address_; }
  QPushButton* Command1() const { return save_; }

 private:
  EmailAddModel model_;
  QLineEdit* name_ = nullptr;
  QLineEdit* address_ = nullptr;
  QPushButton* save_ = nullptr;
};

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

// " Show log file...": the mail log one month at a time.
class FrmEmailLog final : public EmailDialog {
 public:
  explicit FrmEmailLog(MainSettings& settings, const Clock& clock = Program_Clock());
  QListWidget* List1() const { return list_; }
  ClickLabel* Label1() const { return back_; }
  ClickLabel* Label2() const { return forward_; }
  QLabel* Label3() const { return month_; }

 private:
  void Show_Month();

  EmailLogModel model_;
  QListWidget* list_ = nullptr;
  ClickLabel* back_ = nullptr;
  ClickLabel* forward_ = nullptr;
  QLabel* month_ = nullptr;
};

}  // namespace ovira
