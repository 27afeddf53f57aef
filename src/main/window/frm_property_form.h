#pragma once
// The property list's column widths: fourteen boxes over [FormProperty]
// Para-1..Para-14 and an OK button that stores them as typed (no value is
// refused; a text without a number hides its column). The result is "Ok"
// after OK; any other close (the close box, the one-minute self-close)
// stores nothing and leaves the result empty.
#include <QDialog>

#include <array>
#include <string>

#include "shared/property_settings.h"

class QLineEdit;
class QPushButton;

namespace ovira {

class FrmPropertyForm : public QDialog {
 public:
  FrmPropertyForm(const std::string& str_Language, QWidget* parent = nullptr);

  QLineEdit* TextSize(int n) const { return boxes_[static_cast<size_t>(n)]; }
  QPushButton* Command1() const { return ok_; }

 private:
  void Command1_Click();

  std::array<QLineEdit*, kPropertyColumnCount + 1> boxes_{};
  QPushButton* ok_ = nullptr;
};

}  // namespace ovira
