#pragma once
// The first site's record format window: format, add codes, the NEC
// account-code switch with its list, the Grandstream values and the NEC
// device number. It works on site 1's own values whichever site the intake
// has made current, and stores them when it closes (the device number when
// its box is confirmed). Its result is "DeviceChanged" when the device
// number box differs from the number it opened with, else "Closed".
#include <QDialog>
#include <memory>
#include <string>

#include "main/sites/frm_site_kit.h"
#include "main/sites/site_parameters.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ovira {

class FrmEngFormatPabx final : public QDialog {
 public:
  FrmEngFormatPabx(SiteSettings& sites, const std::string& back_colour, QWidget* parent = nullptr);

  QComboBox* CmbFormat() const { return format_; }
  QLineEdit* Text4() const { return ext_; }
  QLineEdit* Text5() const { return trk_; }
  QCheckBox* Check16() const { return switch_; }
  QPushButton* Command2() const { return set_codes_; }
  QLineEdit* TxtField() const { return fields_->edit(); }
  QLineEdit* Text1() const { return prefix_->edit(); }
  QLineEdit* Text2() const { return digits_->edit(); }
  QLineEdit* TxtDeviceNumber() const { return device_->edit(); }
  QPushButton* Label2() const { return more_; }
  QWidget* Lower_Part() const { return lower_; }

  void done(int result) override;

 private:
  void Choose(int entry);

  SiteSettings& sites_;
  std::string back_colour_;
  std::string loaded_device_;
  QComboBox* format_ = nullptr;
  QLineEdit* ext_ = nullptr;
  QLineEdit* trk_ = nullptr;
  QCheckBox* switch_ = nullptr;
  QPushButton* set_codes_ = nullptr;
  LockableEdit* fields_ = nullptr;
  LockableEdit* prefix_ = nullptr;
  LockableEdit* digits_ = nullptr;
  LockableEdit* device_ = nullptr;
  QLabel* prefix_label_ = nullptr;
  QLabel* digits_label_ = nullptr;
  QPushButton* more_ = nullptr;
  QWidget* lower_ = nullptr;
  bool closed_ = false;
};

}  // namespace ovira
