#pragma once
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

#include "main/store/processing_run.h"

class QGroupBox;
class QProgressBar;

namespace ovira {

// The processing window: shows a ProcessingRun and drives it from its drain
// timer (300 ms); 1.5 s after the run has ended it closes the run and itself.
// Tiny and out of sight unless the main window is maximised and many calls
// wait (or the settings ask to show it always). `on_closed` runs once the run
// is closed, with the label text for the main window.
class FrmProcessing final : public QDialog {
 public:
  struct Options {
    bool main_window_maximised = false;
    bool bAutoShowProcess_Action = true;
    int back_color = 16761024;  // int_Back_Color, BGR
    int drain_ms = 300;
    int close_ms = 1500;
  };
  FrmProcessing(std::unique_ptr<ProcessingRun> run, Options options,
                std::function<void(const std::string& label)> on_closed, QWidget* parent = nullptr);

  QGroupBox* Frame1() const { return frame_; }
  QProgressBar* ProgressBar1() const { return progress_; }
  QTimer* TimerRunning_New() { return &drain_; }
  QTimer* TimerClose() { return &close_; }
  const ProcessingRun& run() const { return *run_; }

 protected:
  void reject() override {}  // nothing for the user to operate

 private:
  void Drain_Tick();
  void Close_Tick();

  std::unique_ptr<ProcessingRun> run_;
  std::function<void(const std::string&)> on_closed_;
  QGroupBox* frame_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTimer drain_;
  QTimer close_;
};

}  // namespace ovira
