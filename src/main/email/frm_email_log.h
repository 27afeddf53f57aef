#pragma once
#include <QLabel>

#include <functional>

#include "main/email/frm_email_dialog.h"

#include "main/email/email_windows_model.h"

class QListWidget;

namespace ovira {

// A label that answers a click (the log window's "<<<" and ">>>").
class MailClickLabel final : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> clicked;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// " Show log file...": the mail log one month at a time.
class FrmEmailLog final : public EmailDialog {
 public:
  explicit FrmEmailLog(MainSettings& settings, const Clock& clock = Program_Clock());
  QListWidget* List1() const { return list_; }
  MailClickLabel* Label1() const { return back_; }
  MailClickLabel* Label2() const { return forward_; }
  QLabel* Label3() const { return month_; }

 private:
  void Show_Month();

  EmailLogModel model_;
  QListWidget* list_ = nullptr;
  MailClickLabel* back_ = nullptr;
  MailClickLabel* forward_ = nullptr;
  QLabel* month_ = nullptr;
};

}  // namespace ovira
