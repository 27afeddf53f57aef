#pragma once
// The setup wizard: one window whose pages are states of it (welcome,
// copying, success, failure), over the setup run of setup_run.h.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "setup/setup_run.h"

namespace ovira {

// The intervals of the wizard's timers in milliseconds; tests shorten them.
struct SetupTimings {
  int copy_step = 100;     // Timer1 and Timer2: one entry per pair of ticks
  int check_delay = 1000;  // Timer3: from the end of the copy to the check
  int blink_shown = 1000;  // Timer4: the failure banner shown ...
  int blink_hidden = 300;  // ... and hidden
};

class FrmSetup : public QWidget {
  Q_OBJECT
 public:
  enum class Page { Welcome, Copying, Success, Failure };

  FrmSetup(std::filesystem::path media, SetupTimings timings = {}, QWidget* parent = nullptr);
  ~FrmSetup() override;

  Page page() const { return page_; }
  // The clock that names a moved installation; tests set it.
  void Set_Clock(std::function<std::chrono::system_clock::time_point()> clock) { clock_ = std::move(clock); }

  // Controls, named as the window's design names them.
  QLabel* Label1(int i) const { return label1_[static_cast<size_t>(i)]; }
  QLabel* Label2() const { return label2_; }
  QLabel* Label3() const { return label3_; }
  QLineEdit* TxtFolder() const { return txt_folder_; }
  QPushButton* CmdBrowse() const { return cmd_browse_; }
  QWidget* Text1() const { return text1_; }
  QWidget* Text2() const { return text2_; }
  QPlainTextEdit* TxtReport() const { return txt_report_; }
  QPushButton* CmdNext() const { return cmd_next_; }
  QPushButton* CmdCancel() const { return cmd_cancel_; }
  QPushButton* CmdFinish() const { return cmd_finish_; }

 private:
  void Next_Click();
  void Browse_Click();
  void Timer1_Tick();
  void Timer2_Tick();
  void Timer3_Tick();
  void Timer4_Tick();
  void Show_Copying();
  void Show_Success();
  void Show_Failure(const QString& report);
  void Build_Buttons();
  void Place(QWidget* w, int left, int top, int width = -1, int height = -1);

  std::filesystem::path media_;
  SetupTimings timings_;
  std::function<std::chrono::system_clock::time_point()> clock_;
  std::unique_ptr<SetupRun> run_;
  Page page_ = Page::Welcome;

  QWidget* frame1_ = nullptr;
  QLabel* picture1_ = nullptr;
  std::array<QLabel*, 6> label1_{};
  QLabel* label2_ = nullptr;
  QLabel* label3_ = nullptr;
  QLineEdit* txt_folder_ = nullptr;
  QPushButton* cmd_browse_ = nullptr;
  QWidget* text1_ = nullptr;
  QWidget* text2_ = nullptr;
  QPlainTextEdit* txt_report_ = nullptr;
  QPushButton* cmd_next_ = nullptr;
  QPushButton* cmd_cancel_ = nullptr;
  QPushButton* cmd_finish_ = nullptr;
  QTimer timer1_, timer2_, timer3_, timer4_;
};

}  // namespace ovira
