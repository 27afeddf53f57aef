#pragma once
#include <QDialog>
#include <map>
#include <memory>
#include <string>

#include "main/config/config_options.h"
#include "shared/announce.h"
#include "shared/frm_announce.h"

class QLabel;
class QPushButton;

class QScrollArea;

namespace ovira {

// The configuration window: one check box or box per option of the model,
// a "Config" button for the backup settings while backup is ticked, and
// Save. Save refused: the reason is shown in the message window and the
// window stays open; saved: it closes with the result "Save". The close box
// stores nothing. It never closes by itself: the edits are the user's.
class FrmMenuSpeedReload final : public QDialog {
 public:
  // announce and host: the program's message window (its own when null).
  explicit FrmMenuSpeedReload(MainSettings& settings, AnnounceState* announce = nullptr,
                              AnnounceHost* host = nullptr);

  // The control of an option by its name ("TxtSpeed", "Check1").
  QWidget* Control(const std::string& name) const;
  QPushButton* CmdExit() const { return save_; }
  QPushButton* Command1() const { return backup_; }
  const ConfigOptionsModel& model() const { return model_; }

 private:
  void Show_State();
  void Save_Clicked();

  MainSettings& settings_;
  ConfigOptionsModel model_;
  std::map<std::string, QWidget*> controls_;
  std::map<std::string, QLabel*> labels_;
  QPushButton* save_ = nullptr;
  QPushButton* backup_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* options_ = nullptr;
  // Keeps the options as wide as they are now, beside the scroll bar they
  // may need (the scroll area never scrolls sideways).
  void Fit_Options_Width();
  int back_color_ = 0;
  AnnounceState own_announce_;
  std::unique_ptr<QtAnnounceHost> own_host_;
  AnnounceState* announce_ = nullptr;
  AnnounceHost* host_ = nullptr;
};

}  // namespace ovira
