#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shared/sites.h"

class QTimer;

namespace ovira {

struct IntakeState;

// The main window's program-wide state that handlers and timers test before
// they act, and the menu and label state that start-up sets. Counters and the
// busy mark are plain values here, never read back from controls.
struct MainRunState {
  std::string str_Work_State;            // "Make_Ready" when handlers may act
  std::string str_Rec_Set_Mode = "REC";  // "REC" live intake, "SET" paused for a dialog
  std::string str_Print_Source = "Connection";
  bool bBusy = false;                    // the busy mark (the hourglass)
  bool bIntake_Paused_Mark = false;      // the scan button shows the paused picture
  bool bProperty_View = false;           // the extension property list is shown
  int16_t int_Log_Off_Idle_Minutes = 0;

  // Start-up.
  int16_t int_Start_Tick_Count = 0;
  int16_t int_Start_Wait_Ticks = 15;
  bool bStart_Up_Done = false;
  std::string str_Deferred_Action;
  bool bShow_Inserted_Calls = true;
  std::string str_Show_Site = "0";
  std::string str_Admin_Log_On = "NO";
  std::string str_Default_Trunk_Range;
  std::string str_Open_Setting_Window;
  bool bSetting_Window_Open = false;
  std::string str_Open_Department_Window, str_Open_Extension_Window, str_Open_Trunk_Window;
  std::string str_Open_Criteria_Window, str_Open_Report_Window;
  int16_t int_Idle_Minutes = 0;
  std::string str_Special_Report = "0";
  std::string str_Find_Label_Before_Report;

  // Web report server.
  std::string bWeb_Start_Done;
  bool bWeb_Server_Running = false;

  // A reload of archived raw lines: how far it got and the day's counts to
  // give back when it ends.
  std::string str_Reload_Cursor = "0";  // entries consumed, or "END"
  int32_t int_Reload_Line_Total = 0;
  std::string str_Reload_Archive;  // "DATA-MMYYYY.TXT" of the archive being read again
  std::string str_Saved_Count_All, str_Saved_Err_Show;

  // Window texts and menu states that start-up sets.
  std::string str_Main_Title = "Ovira";
  std::string str_Main_Caption = "Ovira";
  std::string LblLogOn = "Admin Log Off";
  std::string LblStatusCom;
  std::string LblEmail;                  // the mail schedule text
  std::string str_Email_Send_Mode;       // "Auto": the mail queue runs by schedule
  // The e-mail queue run: "Auto" walks every schedule, "Manual" sends the
  // one picked in the schedule editor, "Return" ends a manual run.
  std::string str_Email_Queue_Mode = "Auto";
  std::string str_Email_Manual_Schedule;
  std::string str_Email_Schedule_Number = "0";  // the schedule under way; above 100 when the run ends
  // "yyyymm" while the queue run asked for is the monthly run of that month
  // (its mails are noted in the run's guard on disk); empty otherwise.
  std::string str_Email_Monthly_Run;
  std::string str_Show_Anarize;          // "Yes"/"No": the analysis button is shown
  std::string CmdPrintMain_ToolTip;
  int int_Paper_Size_Code = 9;    // 9 A4, 1 Letter
  int int_Orientation_Code = 1;   // 1 portrait, 2 landscape
  // The program's current printer, chosen in the printer window for the
  // rest of the run; empty: the system's default printer.
  std::string str_Current_Printer;
  // The trunk and extension count shows; the call-type counters below the
  // list (LabelType 1..5) and their two frame lines are hidden at start-up.
  bool bLabelExtTrk_Visible = false;
  std::array<bool, 6> bLabelType_Visible{true, true, true, true, true, true};
  bool bLine251_Visible = true;
  bool bLine252_Visible = true;
  std::string MnuWebService_Caption;
  bool bMnuWebService_Visible = false;
  std::array<bool, kSiteCount + 1> bMnuMultiSite_Visible{true, true, true, true, true, true, true, true, true, true};
  std::array<bool, kSiteCount + 1> bMnuMultiSite_Ticked{};
  bool bMnuUserAccount_Visible = false;
  bool bMnuStartupPC_Ticked = false;
  bool bMnuStartupPC_Enabled = false;
  bool bSingle_Site_Menus_Enabled = true;

  // Buttons, menus and log-on: what the window shows, read from here.
  std::string str_Dialog_Set;            // a modal window's result; emptied before it opens
  std::string str_Form_Setting_Mode;     // "Detail" while the Billing criteria are open, "Save" after a column save
  std::string str_Parameter_Site;        // the site whose parameter window opens
  bool bLblLogOn_Blue = false;           // the log-on label in blue (someone logged on), else black
  bool bSize_Buttons_Visible = false;    // the four list size buttons
  bool bMnuQEmail_Enabled = true;
  bool bCmdDoSendEmail_Visible = false;  // the "< E-mail >" button
  bool bCmdDoSendEmail_Enabled = true;
  int16_t int_Property_Close_Ticks = 0;  // minutes the property list has been shown
  // Menu captions and the picture buttons' tool tips in the interface
  // language, by control name; the language switch fills them.
  std::map<std::string, std::string, std::less<>> Main_Texts;

  // Call slips waiting for the slip file.
  std::vector<std::string> SlipLineBuffer;
  int16_t bSlip_Lines_Waiting = 0;
};

// The first steps of every handler: the idle count goes to 0, and the answer
// says whether the program is ready for it (ready state, no busy mark).
bool Common_Entry(MainRunState& run);

// Log-on rule R: refused while user levels are in force
// (str_Level_Login_Action_Status above 0) and nobody is logged on (level 9 or
// more). Rule A: the administrator is logged on; buttons test "not NO",
// menus test "YES".
bool Rule_R_Allows(const std::string& str_Level_Login_Action_Status, const std::string& str_Log_On_Level);
bool Rule_A_Allows_Button(const std::string& str_Admin_Log_On);
bool Rule_A_Allows_Menu(const std::string& str_Admin_Log_On);

// Pauses live intake before a dialog: only in the ready state; the paused
// mark goes on, and "REC" becomes "SET" with the polling timer off.
void Switch_To_Set_Mode(MainRunState& run, QTimer& polling);

// Switches the polling timer on: its first tick comes at once and reads the
// hand-off files whatever the step; later ticks keep the interval and the
// step. An interval of 0 leaves it stopped.
void Switch_Polling_On(IntakeState& intake, QTimer& polling, int polling_interval_ms);

// The scan button: back to the live list and "REC" with polling on. False
// (nothing changed but the idle count) while the program is busy.
bool Scan_Data_Click(MainRunState& run, IntakeState& intake, QTimer& polling, int polling_interval_ms);

}  // namespace ovira
