#pragma once
// The main window's commands: what its buttons, menus and labels do, as logic
// without widgets beside the program. The window holds one and calls it from
// its handlers; tests call it without a window. Handlers of new buttons,
// menus and labels belong here, not in the window and not in MainProgram.
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/reports/export/xlsx_export.h"
#include "main/reports/print/list_print_device.h"
#include "main/startup/main_program.h"
#include "main/users/log_on_box.h"

namespace ovira {

class MainCommands {
 public:
  explicit MainCommands(MainProgram& program);
  ~MainCommands();
  MainCommands(const MainCommands&) = delete;
  MainCommands& operator=(const MainCommands&) = delete;

  // The communication menu: shows (or hides) the windows of every active
  // collector through its Status key and the status channel.
  void MnuShowComport_Click();
  // The double-click on the collector-status label: the label is locked for
  // a while and the collector windows are shown.
  void LblStatusCom_DblClick();
  // A site's parameter window shows or hides the site's collector window:
  // its Status key, and SHOW=ON/OFF on its status connection when it has
  // one. Answers that connection's index, empty when none.
  std::string Show_Site_Collector(int site, bool show);

  // The extension property list: completes and reads [FormProperty] and
  // builds the rows from the directory database into the run state. A
  // failed build leaves no rows and shows the read-error message; false then.
  bool Show_Property_List();
  // Reads the widths again (after the width window stored new ones); the
  // rows stay.
  void Apply_Property_Column_Widths();
  // The export button: the idle count starts again and the choice is
  // emptied; the window then asks "Text" or "Excel".
  void CmdText_Click();
  // The choice dialog has closed: runs the chosen export of the property
  // rows, tells the user, and goes back to the live list.
  void Department_Export_Chosen(const std::string& choice, const DesktopOpener& opener = Default_Desktop_Opener());

  // ---- Printing the two lists, and the status labels ----
  // The live list's visible columns (widths in twips, alignments) and rows
  // as it shows them now, head rows included; the window gives it.
  struct ListRows {
    std::vector<PrintColumn> columns;
    std::vector<std::vector<std::string>> rows;
  };
  // The device that draws printed and previewed pages (the window gives
  // the real one), and where the live list's rows come from.
  void Set_List_Printing(ListPrintDevice* device, std::function<ListRows()> live_list_rows);
  // The list, laid out with the printer font and paper in memory, page by
  // page on the current printer (a PDF under <app>/Print/ when the machine
  // has none). False, with a message, when nothing was printed.
  bool Print_Live_List();
  bool Print_Property_List();
  // The first page in the preview window.
  void Preview_Live_List();
  void Preview_Property_List();
  // The page the preview shows.
  ListPage Draw_Live_List_Page();
  ListPage Draw_Property_List_Page();
  // The print job of the current printer, paper, orientation and font.
  PrintJob Current_Print_Job(const std::string& window);
  // The print button's question ("Printer : " and the current printer);
  // on OK the list is printed and the paper and orientation are set back
  // to what they were before.
  // after: runs once the question is answered (and any printing done).
  void Confirm_Print_Live_List(std::function<void()> after = {});
  void Confirm_Print_Property_List(std::function<void()> after = {});

  // The pending counter (element 0 only): the waiting calls are stored
  // shortly after, through Timer_After_LabelType_Click.
  void LabelType_Click(int index);
  // The day's counters start again at 0; the administrator's only.
  void LblCountAll_DblClick();
  void LblErrShow_DblClick();
  // The find mark: the find filter goes off and the live list is filled again.
  void LblFind_Click();
  // The idle-close limit steps 30, 45, 60, 75, 90, 30; stored and told.
  void LblTimerUnLoad_DblClick();
  // The link-state list: a double click hides it; it is dragged by the left
  // button alone. Positions are in the list's own coordinates; the move
  // answers how far the list moves (nothing for any other button).
  void ListShowIPStatus_DblClick();
  void ListShowIPStatus_MouseDown(int x, int y);
  std::optional<std::pair<int, int>> ListShowIPStatus_MouseMove(bool left_button_alone, int x, int y) const;
  // Start-up: the trunk and extension caption shows, the call-type labels
  // and their two lines are hidden.
  void Hide_Call_Type_Labels();


  // ---- Buttons, menus, log-on, log-off, the language switch and e-mail ----
  // Each handler runs the ready guard and its log-on rule, pauses intake
  // ("SET") while its window is open and returns to the live list ("REC")
  // after it, as the work modes say.

  // The windows the buttons and menus open, each in the edition of the
  // interface language.
  enum class Window {
    Processing, Billing, GroupSet, ExtSet, TrunkSet, SearchSet, SpeedReload, LogOn, ChangePassword,
    UserAccount, AutoSlip, Registry, ChangeRate, FontOnPrint, FontOnScreen, PrinterSetting, EmailReport,
    ParameterMultiChannel, FormatPabx, ZoneSet, SetPbxName, TimeSet, ShowAllCall, Freecall, Cutout,
    AutoMapDept, DialRate, WebService, FormSetting, ColorBackground,
    Reload,  // its result: the chosen raw archive's full path, or empty
  };
  using WindowDone = std::function<void(const std::string& result)>;
  // Opens the window modally; done receives its result once it has closed.
  // Answers false when there is no such window yet: the handler then goes
  // on as after a window closed without a result.
  std::function<bool(Window window, WindowDone done)> open_window;
  std::function<void()> clear_live_list;   // the list's rows go before a redraw
  std::function<void()> relayout;          // the lists take the new margins
  std::function<void()> apply_screen_font;
  // Printing of the list now shown ("Connection" live list, "Property");
  // the confirmation asks first; done runs once it has finished. Empty:
  // nothing is printed (done runs at once).
  std::function<void(const std::string& source, std::function<void()> done)> confirm_print;
  std::function<void(const std::string& source)> preview;
  // The e-mail queue run of the "< E-mail >" button, started with the work
  // state "QMail" and the busy mark on; it calls Email_Queue_Done when it
  // has finished, which makes the program ready and returns to the live
  // list.
  std::function<void()> run_email_queue;
  // Stops the queue run under way at once (its window fills it while it is
  // open): the mails not sent are logged with `why`.
  std::function<void(const std::string& why)> stop_email_queue;

  void CmdScanData_Click();
  void CmdDetail_Click();
  void CmdAnarize_Click();
  void CmdSummary_Click();
  void CmdTraffic_Click();
  void CmdDepartment_Click();
  void CmdExtension_Click();
  void CmdTrunk_Click();
  void CmdProperty_Click();
  void CmdSearch_Click();
  void CmdPrintMain_Click();
  void CmdSetTools_Click();
  void CmdSizeUp_Click();
  void CmdSizeDown_Click();
  void CmdSizeLeft_Click();
  void CmdSizeRight_Click();
  void Command1_Click() {}
  void CmdDoSendEmail_Click();
  // The queue run is over: run_ended when it walked to its end, false when
  // it was stopped.
  void Email_Queue_Done(bool run_ended = true);
  // The trunk names kept in the leg rings, mapped again after the trunk
  // table changed.
  void Rename_Leg_Ring_Trunks();

  void MnuLogon_Click();
  // The log-on box has closed with its result ("LogOn" or empty).
  void Log_On_Closed(const std::string& result);
  // What the log-on box works on: the program's users, flags and directory,
  // and the roles that open windows here.
  LogOnContext Log_On_Context();
  // A maintenance word's confirmation, in the program's message window (it
  // closes itself after 60 seconds like every message).
  void Show_Maintenance_Notice(const std::string& notice);
  void MnuLogoff_Click();
  void MnuExit_Click();
  void MnuChangePassword_Click();
  void MnuUserAccount_Click();
  void MnuAutoSlip_Click();
  void MnuStartupPC_Click();
  void MnuChangeRate_Click();
  // The reload entry: administrators only; waiting calls are stored first,
  // then the reload window picks a month's raw archive and the program
  // rebuilds that month from it. A file that cannot be reloaded is told.
  void MnuReload_Click();
  void MnuFontOnPrint_Click();
  void MnuFontOnScreen_Click();
  void MnuPrintingSetting_Click();
  void MnuPrinting_Click();
  void MnuPrintingPreview_Click();
  void MnuQEmail_Click();
  void MnuMultiSite_Click(int site);
  void MnuConfigPort_Click();
  void MnuChangeExchange_Click();
  void MnuPabxName_Click();
  void MnuChangeTimer_Click();
  void MnuCallShowAll_Click();
  void MnuChangeLaunguage_Click();

  // ---- The web report server and the start with the session ----
  // The web-service entry: administrators only; after its window was
  // confirmed ("OK") a stopped server is started and a running one stopped.
  // A start that fails keeps "< Stop >", is logged and told.
  void MnuWebService_Click();
  // The start-with-the-session entry ticks or unticks itself: the autostart
  // entry is written or removed, and the tick shows what exists afterwards.
  void Toggle_Start_With_Session();

  QTimer TimerAfterTrk;
  QTimer TimerDoReSize;
  QTimer TimerDoSendQEmail;
  QTimer Timer_Close_Proprety;

  // ---- The live list's options ----
  // The column-layout window from the live list: it opens for the live
  // list's layout; after a save the Billing run knows the layout changed.
  void Open_Column_Layout(WindowDone done);
  // The log-on label's double click: the colour window for the
  // administrator; the window repaints with the new colour once it closed.
  void LblLogOn_DblClick();

 private:
  PrintList Live_List_Print();
  PrintList Property_List_Print();
  PrintExtras Print_Extras();
  bool Print_List(const PrintList& list);
  void Confirm_Print(bool property_list, std::function<void()> after);

  bool Open(Window window, WindowDone done);
  // The ready guard, intake paused ("SET") and the administrator's log-on,
  // as the menus ask it (Enter_Administrator_Window) or as the setting
  // buttons ask it (Enter_Setting_Button); refused ("39NO"), the live list
  // comes back and false.
  bool Enter_Administrator_Window();
  bool Enter_Setting_Button();
  bool Enter_Paused_If(bool (*allows)(const std::string& str_Admin_Log_On));
  void Scan();
  void Redraw_List_Later(const std::string& action);
  void Refuse(std::string_view code);
  void Report_Button(const std::string& kind);
  // Calls waiting to be stored are stored first (by the processing window,
  // else here in one go); the queue's save-timer counters start again only
  // after that; then `then`.
  void Store_Waiting_Calls_Then(std::function<void()> then);
  void Directory_Button(Window window, const std::string& setting_window);
  // Intake paused, the shown list printed after the print question; the
  // live list goes back to the live mode afterwards, the property list
  // stays shown.
  void Print_Shown_List();
  void Height_Margins(double step);
  void Width_Margins(int step);
  void Show_Size_Buttons();
  void Maintenance_Role(MaintenanceRole role);
  void TimerAfterTrk_Timer();
  void Timer_Close_Proprety_Timer();
  void TimerDoSendQEmail_Timer();

  MainProgram& program_;
  ListPrintDevice* print_device_ = nullptr;
  std::function<ListRows()> live_list_rows_;
  std::pair<int, int> IPListDragOrigin{0, 0};
  // The program's hooks that this object filled, emptied again at its end.
  bool filled_log_off_ = false;
  bool filled_mail_ = false;
  bool filled_stop_mail_ = false;
  // A maintenance word's window is open; the log-on's close waits for it.
  bool role_window_open_ = false;
  std::function<void()> after_role_window_;
  // Held by answers that may come after this object is gone (the desktop
  // opener's); they act only while it lives.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The site a status caption names: "PABX [3] : ..." is site 3; "PABX : "
// followed by a name is site 1 (a name that begins with a number names that
// site); 0, no number or a number above 9 is site 1.
int Status_Caption_Site(std::string_view caption);

}  // namespace ovira
