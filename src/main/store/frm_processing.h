#pragma once
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

#include "main/store/processing_run.h"

class QGroupBox;
class QLabel;
class QProgressBar;

namespace ovira {

// The processing window. It either drives a ProcessingRun from its own drain
// timer (300 ms), or shows a run that the program drives and reports
// through Show_Progress and Show_End. 1.5 s after the run has ended it
// closes (a run of its own first), or later when the run failed, so that the
// failure can be read. Tiny and out of sight unless the main window is
// maximised and many calls wait (or the settings ask to show it always); a
// failure is always shown. `on_closed` runs once its own run is closed, with
// the label text for the main window.
class FrmProcessing final : public QDialog {
 public:
  struct Options {
    bool main_window_maximised = false;
    bool bAutoShowProcess_Action = true;
    int back_color = 16761024;  // int_Back_Color, BGR
    int drain_ms = 300;
    int close_ms = 1500;
    int failure_close_ms = 15000;
  };
  FrmProcessing(std::unique_ptr<ProcessingRun> run, Options options,
                std::function<void(const std::string& label)> on_closed, QWidget* parent = nullptr);
  // A run driven elsewhere, as it stands when it begins.
  FrmProcessing(const ProcessingView& view, Options options, QWidget* parent = nullptr);

  // After each tick of a run driven elsewhere.
  void Show_Progress(const ProcessingView& view);
  // The run has ended: the bar full, or the failure shown; then the close.
  void Show_End(const ProcessingView& view);

  QGroupBox* Frame1() const { return frame_; }
  QProgressBar* ProgressBar1() const { return progress_; }
  QLabel* LblFailure() const { return failure_; }
  QTimer* TimerRunning_New() { return &drain_; }
  QTimer* TimerClose() { return &close_; }
  const ProcessingRun& run() const { return *run_; }

 protected:
  void reject() override {}  // nothing for the user to operate

 private:
  void Build(const ProcessingView& view);
  void Drain_Tick();
  void Close_Tick();

  Options options_;
  std::unique_ptr<ProcessingRun> run_;  // none: the program drives the run
  std::function<void(const std::string&)> on_closed_;
  QGroupBox* frame_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* failure_ = nullptr;
  QTimer drain_;
  QTimer close_;
};

}  // namespace ovira
