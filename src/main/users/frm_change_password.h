#pragma once
#include <QDialog>
#include <string_view>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ovira {

// The password change: user 1 to 8 and one masked line. OK is refused
// while the line is empty; it stores the password hashed and closes with
// the result "Save".
class FrmChangePassword final : public QDialog {
 public:
  explicit FrmChangePassword(std::string_view language);

  QComboBox* ComboUser() const { return user_; }
  QLineEdit* TextPassword() const { return line_; }
  QPushButton* CmdOk() const { return ok_; }
  QPushButton* CmdCancel() const { return cancel_; }

 private:
  void Ok_Clicked();

  QComboBox* user_ = nullptr;
  QLineEdit* line_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* failed_ = nullptr;
};

}  // namespace ovira
