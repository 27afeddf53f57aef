#pragma once
// The program state first: some of its headers use names that Qt's headers
// define as macros.
#include "main/startup/main_program.h"
#include "main/startup/main_commands.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

#include "main/startup/main_timings.h"
#include "main/store/frm_processing.h"
#include "main/window/frm_wait.h"
#include "platform/clock.h"

class QLabel;

namespace ovira {

class QtAnnounceHost;

// The main window, a view of the program: it attaches itself to the program
// (message windows, wait and processing windows, redraws) and shows the
// day's counters, the pending count and each site's status. What its
// buttons, menus and labels do is in MainCommands. The program outlives it.
class FrmMain final : public QMainWindow {
 public:
  explicit FrmMain(MainProgram& program);
  ~FrmMain() override;

  MainProgram& program() { return program_; }
  MainCommands& commands() { return commands_; }
  // Redraws the counters and site status from the program state.
  void Refresh();

  QLabel* LblCountAll() const { return lbl_count_all_; }
  QLabel* LblErrShow() const { return lbl_err_show_; }
  QLabel* LabelType0() const { return label_type0_; }
  QLabel* LabelDBase() const { return label_dbase_; }
  QLabel* LblStatusCom() const { return lbl_status_com_; }
  QLabel* LblLogOn() const { return lbl_log_on_; }
  QLabel* SiteStatus(int site) const { return site_status_.at(site); }
  FrmWait* wait_window() const { return wait_.data(); }
  // The window of the store run under way or just ended; none between runs.
  FrmProcessing* processing_window() const { return processing_.data(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  MainProgram& program_;
  MainCommands commands_;
  // int_Back_Color as a number: the stored default until the settings are read.
  int back_color_ = 16761024;
  std::unique_ptr<QtAnnounceHost> host_;
  QPointer<FrmWait> wait_;
  QPointer<FrmProcessing> processing_;
  QLabel* lbl_count_all_ = nullptr;
  QLabel* lbl_err_show_ = nullptr;
  QLabel* label_type0_ = nullptr;
  QLabel* lbl_status_com_ = nullptr;
  QLabel* lbl_log_on_ = nullptr;
  QLabel* lbl_email_ = nullptr;
  QLabel* label_dbase_ = nullptr;  // the queue's status line, with any failure on the road
  std::array<QLabel*, kSiteCount + 1> site_status_{};
};

}  // namespace ovira
