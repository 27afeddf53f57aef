#pragma once
// The format list and the controls a format brings along: the NEC device
// number, the site account-code switch with "Set +++" (the site's account
// codes), and the Grandstream field count, prefix and digits. The per-site
// parameter window and the first site's format window each place them in
// their own layout, under their own control names.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "main/sites/frm_site_kit.h"
#include "main/sites/site_parameters.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ovira {

struct FormatControlNames {
  QString account_switch;
  QString set_codes;
  QString prefix;
  QString digits;
};

class FormatControls final : public QObject {
 public:
  FormatControls(QWidget* window, SiteSettings& sites, int site, const std::string& back_colour,
                 const FormatControlNames& names);

  QComboBox* format() const { return format_; }
  QLineEdit* device() const { return device_->edit(); }
  QCheckBox* account_switch() const { return switch_; }
  QPushButton* set_codes() const { return set_codes_; }
  QLineEdit* fields() const { return fields_->edit(); }
  QLineEdit* prefix() const { return prefix_->edit(); }
  QLineEdit* digits() const { return digits_->edit(); }
  QLabel* prefix_label() const { return prefix_label_; }
  QLabel* digits_label() const { return digits_label_; }

  // Shows a format as chosen at opening or by a click: its controls, and
  // with the Grandstream entry the site's stored values (not edits made
  // while the boxes were hidden).
  void Choose(int entry);
  bool Grandstream_Shown() const;
  // The device number box differs from the stored number the window opened
  // with.
  bool Device_Changed() const;
  // Runs after a device number was confirmed and stored.
  std::function<void()> device_stored;

 private:
  QWidget* window_;
  SiteSettings& sites_;
  int site_;
  std::string back_colour_;
  std::string opening_device_;
  QComboBox* format_ = nullptr;
  QCheckBox* switch_ = nullptr;
  QPushButton* set_codes_ = nullptr;
  QLabel* prefix_label_ = nullptr;
  QLabel* digits_label_ = nullptr;
  LockableEdit* device_ = nullptr;
  LockableEdit* fields_ = nullptr;
  LockableEdit* prefix_ = nullptr;
  LockableEdit* digits_ = nullptr;
};

}  // namespace ovira
