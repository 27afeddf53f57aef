#pragma once
// One site's parameters: active or not, zone, record format, name, add
// codes, the NEC and Grandstream options, and whether its collector shows
// its window. Save stores them into the site's section and entries and
// restarts the site's collector, which reads its section only at its start.
#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "main/sites/frm_format_controls.h"
#include "shared/main_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ovira {

// What the window works on beside the settings; the main window gives the
// program's own.
struct SiteWindowContext {
  MainSettings& settings;
  // Tells collector n to show or hide its window (key, status channel);
  // answers the index of its status-channel connection, empty when none.
  std::function<std::string(int site, bool show)> show_collector;
  // Closes collector n and, when start_again, starts it once it has gone.
  std::function<void(int site, bool start_again)> restart_collector;
  // The ticks of the nine per-site menu entries (element n for site n).
  std::array<bool, kSiteCount + 1>* menu_ticks = nullptr;
  // Set when the window closed with a device number other than the one it
  // opened with.
  bool* device_changed = nullptr;
};

class FrmParameterMultiChannel final : public QDialog {
 public:
  FrmParameterMultiChannel(SiteWindowContext context, int site, QWidget* parent = nullptr);

  QCheckBox* Check1() const { return active_; }
  QPushButton* Command2() const { return show_; }
  QLineEdit* Text1() const { return zone_; }
  QComboBox* CmbFormat() const { return controls_->format(); }
  QLineEdit* Text3() const { return name_; }
  QLineEdit* Text4() const { return ext_; }
  QLineEdit* Text5() const { return trk_; }
  QCheckBox* Check2() const { return controls_->account_switch(); }
  QPushButton* Command4() const { return controls_->set_codes(); }
  QPushButton* Command3() const { return timer_; }
  QPushButton* Command1() const { return save_; }
  QLabel* Label6() const { return socket_; }
  QLineEdit* TxtField() const { return controls_->fields(); }
  QLineEdit* Text6() const { return controls_->prefix(); }
  QLineEdit* Text7() const { return controls_->digits(); }
  QLineEdit* TxtDeviceNumber() const { return controls_->device(); }

  void done(int result) override;

 private:
  void Show_Hide();
  // False, with a notice over `notices_over`, when the zone is refused:
  // then nothing is saved.
  bool Save(QWidget* notices_over);

  SiteWindowContext context_;
  int site_;
  std::string back_colour_;
  FormatControls* controls_ = nullptr;
  QCheckBox* active_ = nullptr;
  QPushButton* show_ = nullptr;
  QLineEdit* zone_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* ext_ = nullptr;
  QLineEdit* trk_ = nullptr;
  QPushButton* timer_ = nullptr;
  QPushButton* save_ = nullptr;
  QLabel* socket_ = nullptr;
  bool saved_ = false;
  bool closed_ = false;
};

}  // namespace ovira
