#pragma once
#include <QDialog>
#include <functional>
#include <string>

#include "main/users/log_on_box.h"

class QLineEdit;
class QPushButton;

namespace ovira {

// The log-on box: one masked line, OK and Cancel. Its result is "LogOn"
// when somebody logged on, empty otherwise (a maintenance word, Cancel, the
// self-close). What the typed text does is Log_On_Ok's.
class FrmLogOn final : public QDialog {
 public:
  // title: the menu caption in the interface language. show_notice shows a
  // confirmation once the box has closed; when empty it opens a message box.
  FrmLogOn(LogOnContext ctx, const QString& title, std::string_view language,
           std::function<void(const std::string&)> show_notice = {});

  QLineEdit* TextPassword() const { return line_; }
  QPushButton* CmdOk() const { return ok_; }
  QPushButton* CmdCancel() const { return cancel_; }

 private:
  void Ok_Clicked();

  LogOnContext ctx_;
  std::function<void(const std::string&)> show_notice_;
  QLineEdit* line_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Opens a message box with the text through the modal pattern.
void Show_Maintenance_Notice(const std::string& text);

}  // namespace ovira
