#pragma once
#include <QDialog>
#include <map>
#include <string>

#include "main/config/config_options.h"

class QLabel;
class QPushButton;

namespace ovira {

// The configuration window: one check box or box per option of the model,
// a "Config" button for the backup settings while backup is ticked, and
// Save. Save refused: the reason is shown and the window stays open; saved:
// it closes with the result "Save". The close box stores nothing.
class FrmMenuSpeedReload final : public QDialog {
 public:
  explicit FrmMenuSpeedReload(MainSettings& settings);

  // The control of an option by its name ("TxtSpeed", "Check1").
  QWidget* Control(const std::string& name) const;
  QPushButton* CmdExit() const { return save_; }
  QPushButton* Command1() const { return backup_; }
  QLabel* LblRefusal() const { return refusal_; }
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
  QLabel* refusal_ = nullptr;
};

}  // namespace ovira
