#pragma once
// The first site's record format window: format, add codes, the NEC
// account-code switch with its list, the Grandstream values and the NEC
// device number. It works on site 1's own values whichever site the intake
// has made current, and stores them when it closes (the device number when
// its box is confirmed). Its result is "DeviceChanged" when the device
// number box differs from the number it opened with, else "Closed".
#include <QDialog>
#include <string>

#include "main/sites/frm_format_controls.h"

namespace ovira {

class FrmEngFormatPabx final : public QDialog {
 public:
  FrmEngFormatPabx(SiteSettings& sites, const std::string& back_colour, QWidget* parent = nullptr);

  QComboBox* CmbFormat() const { return controls_->format(); }
  QLineEdit* Text4() const { return ext_; }
  QLineEdit* Text5() const { return trk_; }
  QCheckBox* Check16() const { return controls_->account_switch(); }
  QPushButton* Command2() const { return controls_->set_codes(); }
  QLineEdit* TxtField() const { return controls_->fields(); }
  QLineEdit* Text1() const { return controls_->prefix(); }
  QLineEdit* Text2() const { return controls_->digits(); }
  QLineEdit* TxtDeviceNumber() const { return controls_->device(); }
  QPushButton* Label2() const { return more_; }

  void done(int result) override;

 private:
  SiteSettings& sites_;
  FormatControls* controls_ = nullptr;
  QLineEdit* ext_ = nullptr;
  QLineEdit* trk_ = nullptr;
  QPushButton* more_ = nullptr;
  QWidget* lower_ = nullptr;
  bool closed_ = false;
};

}  // namespace ovira
