#pragma once
// The department-list export's choice: "Text" or "Excel" as the dialog's
// result after its button; empty after the close box or the one-minute
// self-close. One edition, English, in both languages.
#include <QDialog>

class QPushButton;
class QRadioButton;

namespace ovira {

class FrmDepartmentToText : public QDialog {
 public:
  explicit FrmDepartmentToText(QWidget* parent = nullptr);

  QRadioButton* Option1() const { return option1_; }
  QRadioButton* Option2() const { return option2_; }
  QPushButton* Command1() const { return command1_; }

 private:
  void Show_Bold();

  QRadioButton* option1_ = nullptr;
  QRadioButton* option2_ = nullptr;
  QPushButton* command1_ = nullptr;
};

}  // namespace ovira
