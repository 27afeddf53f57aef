#pragma once
// The settings menu of every report window: the find criteria, the printer
// font and the printer, each opened over it. It closes by itself a minute
// after it opened or after its last sub-window closed, never while one is
// open. Its result is "Search" when the find criteria were confirmed (the
// report then runs again), empty otherwise.
#include <QDialog>
#include <QTimer>
#include <functional>
#include <string>

#include "main/startup/main_state.h"
#include "shared/ui/modal_window.h"

class QPushButton;

namespace ovira {

class FrmMenuSetting final : public QDialog {
 public:
  explicit FrmMenuSetting(MainState& state, int close_after_ms = kSmallDialogCloseMs, QWidget* parent = nullptr);

  QPushButton* Command1() const { return command1_; }  // "Search Data"
  QPushButton* Command2() const { return command2_; }  // "Font Setting"
  QPushButton* Command3() const { return command3_; }  // "Printer Setting"
  // "Action" while a sub-window is open, empty otherwise.
  const std::string& Open_Mark() const { return open_mark_; }

  void Command1_Click();
  void Command2_Click();
  void Command3_Click();

 private:
  void Opened();
  void Sub_Window_Closed();

  MainState& state_;
  std::string open_mark_;
  QTimer timer1_;
  QPushButton* command1_ = nullptr;
  QPushButton* command2_ = nullptr;
  QPushButton* command3_ = nullptr;
};

// Opens the menu over a report window; done receives its result once it has
// closed ("Search": the find criteria were confirmed).
void Open_Menu_Setting(MainState& state, QWidget* owner, std::function<void(const std::string& result)> done,
                       int close_after_ms = kSmallDialogCloseMs);

}  // namespace ovira
