#pragma once
// The program state first: some of its headers use names that Qt's headers
// define as macros.
#include "main/startup/main_program.h"
#include "main/startup/main_commands.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "main/report_windows/report_window_hooks.h"
#include "main/reports/print/font_setting.h"
#include "main/reports/print/frm_list_page_painter.h"
#include "main/startup/main_timings.h"
#include "main/store/frm_processing.h"
#include "main/window/frm_wait.h"
#include "main/window/live_list_model.h"
#include "platform/clock.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTableView;
class QToolBar;

namespace ovira {

class QtAnnounceHost;

// The main window, a view of the program: it attaches itself to the program
// (message windows, wait and processing windows, redraws) and shows the live
// call list over the display ring, the day's counters, the pending count and
// each site's status. What its buttons, menus and labels do is in
// MainCommands. The program outlives it.
class FrmMain final : public QMainWindow {
 public:
  explicit FrmMain(MainProgram& program);
  ~FrmMain() override;

  MainProgram& program() { return program_; }
  MainCommands& commands() { return commands_; }
  // Redraws the counters and site status from the program state.
  void Refresh();
  // Full rebuild of the live list from the ring (columns, font, head rows,
  // call rows); the web monitor file is written when it is due.
  void Show_List_From_Ring();
  // Column widths of the live list from the column layout.
  void Apply_List_Columns();
  // Paints the window, its labels and its list with int_Back_Color.
  void Apply_Background_Colour();
  // The keyboard's site choice and the focus key; from_list: the key came
  // to the list (S opens the call-kind choice there).
  void Form_KeyUp(int key, bool from_list);
  // The list's double click: the column layout for the administrator.
  void Listview_PABX_DblClick();

  // The column-layout window, once there is one: opened with a completion
  // that receives its result ("Save" when it saved). Empty: the double
  // click returns to the live mode.
  std::function<void(std::function<void(const std::string& result)> done)> open_column_layout;
  // The call-kind window (the key S in the list); empty: nothing opens.
  std::function<void()> open_call_kind_window;

  // Windows of later units, opened by the buttons and menus: answers false
  // for a window it does not open. Empty: only the windows built so far open.
  std::function<bool(MainCommands::Window window, MainCommands::WindowDone done)> open_more_windows;
  // The report window of each kind that the criteria window's Go opens.
  ReportWindowHooks report_windows;
  // A menu entry or top-level menu by its control name ("MnuLogon", "MnuHelp").
  QAction* Menu_Action(const std::string& name) const;
  // A command button by its control name ("CmdTrunk", "CmdSizeUp").
  QPushButton* Command_Button(const std::string& name) const;
  // The extension property list while it is shown; none otherwise.
  QWidget* Property_List_View() const { return property_view_; }

  QLabel* LblCountAll() const { return lbl_count_all_; }
  QLabel* LblErrShow() const { return lbl_err_show_; }
  QLabel* LabelType0() const { return label_type0_; }
  QLabel* LabelDBase() const { return label_dbase_; }
  QLabel* LblEmail() const { return lbl_email_; }
  QLabel* LblStatusCom() const { return lbl_status_com_; }
  QLabel* LblLogOn() const { return lbl_log_on_; }
  QLabel* SiteStatus(int site) const { return site_status_.at(site); }
  QTableView* Listview_PABX() const { return list_view_; }
  LiveListModel& live_list() { return *live_list_; }
  FrmWait* wait_window() const { return wait_.data(); }
  // The window of the store run under way or just ended; none between runs.
  FrmProcessing* processing_window() const { return processing_.data(); }
  // int_Back_Color as the message windows receive it.
  int back_color() const { return back_color_; }
  // Where the program's message windows open.
  QtAnnounceHost& announce_host() { return *host_; }

  // ---- Printing and the status labels ----
  // The printer and font windows of the menus; when the printer window has
  // closed the print button's tool tip names the current printer, when the
  // screen font window has closed the lists take the screen font.
  void Open_Font_Window(FontWindowKind kind, MainCommands::WindowDone done = {});
  void Open_Printer_Window(MainCommands::WindowDone done = {});
  QLabel* LblFind() const { return lbl_find_; }
  QLabel* LblTimerUnLoad() const { return lbl_timer_unload_; }
  QListWidget* ListShowIPStatus() const { return list_show_ip_status_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Resize();
  void Apply_Screen_Font();
  // The menu bar and the command buttons (frm_main_menus.cpp).
  void Build_Menus_And_Buttons();
  void Refresh_Menus_And_Buttons();
  // What the program asks of this window (frm_main.cpp).
  MainWindowHooks View_Hooks();
  bool Open_Window(MainCommands::Window window, MainCommands::WindowDone done);
  // The windows with an opener of their own (font, printer, list windows,
  // speed reload): whether it opened; nothing, and `done` untouched, for the
  // other windows.
  std::optional<bool> Open_With_Own_Opener(MainCommands::Window window, MainCommands::WindowDone& done);
  // The dialog of a window this window builds (nullptr: a site window of no
  // site); nothing for a window it does not build.
  std::optional<QDialog*> New_Window(MainCommands::Window window);
  QDialog* New_Directory_Window(MainCommands::Window window);  // GroupSet or ExtSet
  QDialog* New_Trunk_Window();
  QDialog* New_Reload_Window();
  QDialog* New_Site_Window(MainCommands::Window window);  // ParameterMultiChannel or TimeSet
  void Show_Property_View(bool shown);
  bool Ready_For_Keys();

  MainProgram& program_;
  MainState& state_;
  const MainTimings& timings_;
  MainCommands commands_;
  // int_Back_Color as a number: the stored default until the settings are read.
  int back_color_ = 16761024;
  std::string applied_colour_;
  std::unique_ptr<QtAnnounceHost> host_;
  std::unique_ptr<LiveListModel> live_list_;
  QPointer<FrmWait> wait_;
  QPointer<FrmProcessing> processing_;
  QWidget* panel_ = nullptr;
  QTableView* list_view_ = nullptr;
  QLabel* lbl_count_all_ = nullptr;
  QLabel* lbl_err_show_ = nullptr;
  QLabel* label_type0_ = nullptr;
  QLabel* lbl_status_com_ = nullptr;
  QLabel* lbl_log_on_ = nullptr;
  QLabel* lbl_email_ = nullptr;
  QLabel* label_dbase_ = nullptr;  // the queue's status line, with any failure on the road
  std::array<QLabel*, kSiteCount + 1> site_status_{};

  // Printing and the status labels (frm_main_labels.cpp).
  void Attach_Print_And_Labels();
  void Refresh_Status_Labels();
  bool Status_Label_Event(QObject* watched, QEvent* event);
  std::unique_ptr<QtListPrintDevice> print_device_;
  // Watches the labels; gone before the labels, so no event of the window's
  // end reaches a window half taken down.
  std::unique_ptr<QObject> label_hook_;
  QLabel* lbl_find_ = nullptr;
  QLabel* lbl_timer_unload_ = nullptr;
  QListWidget* list_show_ip_status_ = nullptr;
  std::map<std::string, QAction*, std::less<>> menu_actions_;
  std::map<std::string, QPushButton*, std::less<>> buttons_;
  QToolBar* command_bar_ = nullptr;
  QWidget* property_view_ = nullptr;
};

}  // namespace ovira
