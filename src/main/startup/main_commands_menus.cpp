// The main window's menus: log-on and log-off, exit, the administrator's
// windows, printing, fonts, the site parameters and the call kinds shown.
#include "main/startup/main_commands.h"
#include "main/startup/collector_restart.h"
#include "main/startup/main_texts.h"
#include "main/startup/main_timings.h"
#include "main/startup/work_modes.h"
#include "main/users/maintenance_words.h"
#include "platform/diag_log.h"
#include "platform/ini_file.h"
#include "shared/email_settings.h"
#include "shared/settings_file.h"
#include "shared/status_keys.h"
#include "shared/text.h"
#include "shared/timer_settings.h"

namespace ovira {
namespace {

// Rule L: the administrator's level (0 or below); nobody ("99" or empty)
// and users are refused.
bool Rule_L_Allows(const std::string& str_Log_On_Level) {
  // The blank test keeps an empty level from being judged by its number. "0" and "-1" pass, "99"
  // does not.
  return !Trim_Blanks(str_Log_On_Level).empty() && Val_Number(str_Log_On_Level) <= 0;
}

}  // namespace

// ---- Log-on ---------------------------------------------------------------------

LogOnContext MainCommands::Log_On_Context() {
  // Gathers what the log-on box works on. The hook captures this object, so the context must not
  // outlive it, and the database pointer is borrowed and may be null.
  MainState& s = program_.state();
  LogOnContext ctx{s.user_levels,
                   s.log_on,
                   s.run.str_Admin_Log_On,
                   s.main_timers.bReload_Save_Error_Records,
                   s.main_timers.bListShowIPStatus_Visible,
                   s.system,
                   s.port_codes,
                   s.directory_database.DataPhone_Connection.get(),
                   {}};
  ctx.hooks.open_role = [this](MaintenanceRole role) { Maintenance_Role(role); };
  return ctx;
}

// For "Done\nClick OK" the message is "Done". Without a line break, find gives npos and substr
// takes the whole text.
void MainCommands::Show_Maintenance_Notice(const std::string& notice) {
  // The notice's first line is the message; the answer line is the
  // message window's own.
  const std::string first = notice.substr(0, notice.find('\n'));
  MainState& s = program_.state();
  Show_Announce_Msg(s.announce, program_.host(), "", first, "", "Click OK to continue ...", 2);
}

// Called through the hook set in Log_On_Context. Each case that reaches Open has set the window;
// showing the size buttons opens none, and roles not listed here do nothing.
void MainCommands::Maintenance_Role(MaintenanceRole role) {
  Window window;
  switch (role) {
    case MaintenanceRole::ShowSizeButtons:
      Show_Size_Buttons();
      return;
    case MaintenanceRole::OpenSpeedReload: window = Window::SpeedReload; break;
    case MaintenanceRole::OpenFreecall: window = Window::Freecall; break;
    case MaintenanceRole::OpenCutout: window = Window::Cutout; break;
    case MaintenanceRole::OpenAutoMapDept: window = Window::AutoMapDept; break;
    case MaintenanceRole::OpenDialRate: window = Window::DialRate; break;
    default: return;
  }
  // What follows the log-on box waits until this window has closed.
  role_window_open_ = true;
  // The flag is already set when the window opens, so a close that follows at once still finds it
  // and clears it.
  Open(window, [this](const std::string&) {
    // Cleared before the continuation runs, because Log_On_Closed tests this flag and would
    // otherwise put itself off again.
    role_window_open_ = false;
    // Taken into a local first, so the continuation may store a new one without destroying itself
    // while it runs. A moved-from std::function has no specified content, hence the explicit
    // reset.
    if (auto then = std::move(after_role_window_)) {
      after_role_window_ = nullptr;
      then();
    }
  });
}

void MainCommands::MnuLogon_Click() {
  MainRunState& run = program_.state().run;
  if (!Common_Entry(run)) return;
  Switch_To_Set_Mode(run, program_.TimerPoolingSource);
  // Emptied so that no earlier window's answer remains; Log_On_Closed fills it with this one's.
  run.str_Dialog_Set.clear();
  Open(Window::LogOn, [this](const std::string& result) { Log_On_Closed(result); });
}

// Works in three stages: it waits for a maintenance window that is still open, then finishes a
// deletion word, then updates the log-on label and asks for a redraw. The wait comes first, so
// everything after it sees the state that window left behind.
void MainCommands::Log_On_Closed(const std::string& result) {
  if (role_window_open_) {
    // The result is captured by value, since the reference belongs to a call that will have ended.
    // One continuation is held; a later one replaces it.
    after_role_window_ = [this, result] { Log_On_Closed(result); };
    return;
  }
  MainState& s = program_.state();
  MainRunState& run = s.run;
  run.str_Dialog_Set = result;
  const std::string word = s.log_on.str_Maintenance_Word;
  // The word comes back without its numbers: found by the whole word.
  const MaintenanceWord* parsed = nullptr;
  for (const MaintenanceWord& w : Maintenance_Words())
    if (w.word == word) parsed = &w;
  // Backup is a mere filler when no word matched. Each test of the role below also requires
  // parsed, so the filler triggers nothing.
  const MaintenanceRole role = parsed ? parsed->role : MaintenanceRole::Backup;
  SQLite::Database* db = s.directory_database.DataPhone_Connection.get();
  auto tell = [&](std::string_view text) {
    Show_Announce_Msg(s.announce, program_.host(), "", text, "", "Click OK to continue ...", 2);
  };
  // Without an open database the table in memory stays as it is. A failed read goes to the log and
  // the message to the user is still shown.
  auto reload_trunks = [&] {
    if (db && !Load_Trunk_Table(*db, s.directory.trunks).ok)
      Diag_Log(DiagEvent::Directory, "trunk table not read again after a deletion word");
  };
  auto reload_extensions = [&] {
    if (db && !Load_Extension_Table(*db, s.directory.extensions).ok)
      Diag_Log(DiagEvent::Directory, "extension table not read again after a deletion word");
  };
  // A deletion word: its table is read again and one message follows, the
  // failure when the deletion did not wholly succeed, else its confirmation.
  const std::string& failure = s.log_on.str_Maintenance_Failure;
  // The table is read again before the message appears, and also after a failed deletion, since
  // part of the rows may be gone.
  auto deleted = [&](auto reload, std::string_view done) {
    reload();
    tell(failure.empty() ? done : std::string_view(failure));
  };
  if (parsed) {
    if (role == MaintenanceRole::DeleteRootTrunks) deleted(reload_trunks, "Clear data all Trunks / Routes ... OK");
    if (role == MaintenanceRole::DeleteRootTrunksOfLength) deleted(reload_trunks, "Clear - Some Trunks / Routes ... OK");
    if (role == MaintenanceRole::DeleteAllExtensions)
      deleted(reload_extensions, "Clear data all Extension / Users ... OK");
    if (role == MaintenanceRole::DeleteExtensionNumbers)
      deleted(reload_extensions, "Clear - Extension number / Users ... OK");
  }
  std::string action;
  // This word redraws the list even when the box returned an empty result. Other words, the
  // deletion words among them, go on to the ordinary log-on result below.
  if (parsed && role == MaintenanceRole::OpenSpeedReload) {
    action = "Lang";
  } else {
    // An empty result changes no label and asks for no redraw; Scan ends the set mode that
    // MnuLogon_Click began.
    if (result.empty()) {
      Scan();
      return;
    }
    const std::string& level = s.log_on.str_Log_On_Level;
    // The administrator is recognised by the exact text "0". Another level below 9, say "3", gets
    // the user label, and "99" leaves the label as it was.
    if (level == "0") {
      Set_Password_Status_On();
      run.LblLogOn = "Admin Log On";
      run.bLblLogOn_Blue = true;
      run.bSize_Buttons_Visible = true;
    } else if (Val_Number(level) < 9) {
      run.LblLogOn = "User Log On";
      run.bLblLogOn_Blue = true;
    }
    action = "Log";
  }
  Redraw_List_Later(action);
}

// Ends both kinds of log-on. The level goes back to "99" in either case, while the password
// status, the log entry and the redraw belong to the administrator's log-off alone.
void MainCommands::MnuLogoff_Click() {
  MainState& s = program_.state();
  MainRunState& run = s.run;
  run.int_Log_Off_Idle_Minutes = 0;
  // The size buttons go on every attempt, even while the program is busy.
  run.bSize_Buttons_Visible = false;
  TimerDoReSize.stop();
  if (!Common_Entry(run)) {
    // The size buttons were hidden above, so the window is repainted even though the log-off
    // itself is turned away.
    program_.Refresh();
    return;
  }
  Switch_To_Set_Mode(run, program_.TimerPoolingSource);
  auto logged_off_label = [&run] {
    run.LblLogOn = "Admin Log Off";
    run.bLblLogOn_Blue = false;
    run.bCmdDoSendEmail_Visible = false;
  };
  // No administrator is logged on, but a user may be, so the level and the label are still reset.
  // The list is not drawn again.
  if (run.str_Admin_Log_On == "NO") {
    s.log_on.str_Log_On_Level = "99";
    logged_off_label();
    Scan();
    return;
  }
  run.str_Admin_Log_On = "NO";
  s.log_on.str_Log_On_Level = "99";
  Set_Password_Status_Off();
  logged_off_label();
  Diag_Log(DiagEvent::Settings, "administrator logged off");
  Redraw_List_Later("Log");
}

void MainCommands::MnuExit_Click() {
  // Tests the state directly instead of through Common_Entry, and ends without a message when the
  // program is not ready.
  MainRunState& run = program_.state().run;
  // No idle reset; nothing while the property list is shown.
  if (run.str_Work_State != "Make_Ready" || run.bBusy || run.bProperty_View) return;
  program_.Form_Unload_Request();
}

// ---- The administrator's windows ---------------------------------------------------

void MainCommands::MnuChangePassword_Click() {
  MainState& s = program_.state();
  if (!Common_Entry(s.run)) return;
  // The right comes from the log-on level here, not from str_Admin_Log_On as in the entries below.
  if (!Rule_L_Allows(s.log_on.str_Log_On_Level)) return;  // refused without a message
  s.run.str_Dialog_Set.clear();
  Open(Window::ChangePassword, {});
}

void MainCommands::MnuUserAccount_Click() {
  MainRunState& run = program_.state().run;
  if (!Common_Entry(run)) return;
  if (!Rule_A_Allows_Menu(run.str_Admin_Log_On)) return Refuse("39NO");
  // Intake was not switched to set mode, so nothing has to be resumed when the window closes and
  // no callback is given.
  Open(Window::UserAccount, {});
}

void MainCommands::MnuAutoSlip_Click() {
  MainRunState& run = program_.state().run;
  if (!Common_Entry(run)) return;
  if (!Rule_A_Allows_Menu(run.str_Admin_Log_On)) return Refuse("39NO");
  Open(Window::AutoSlip, {});
}

void MainCommands::MnuStartupPC_Click() {
  // Neither idle reset nor ready guard.
  Toggle_Start_With_Session();
}

bool MainCommands::Enter_Administrator_Window() { return Enter_Paused_If(Rule_A_Allows_Menu); }
bool MainCommands::Enter_Setting_Button() { return Enter_Paused_If(Rule_A_Allows_Button); }

// The mode is switched before the right is checked, so a refusal has to call Scan to resume. On
// true the set mode is still on, and the caller must see to it that Scan runs when its window
// closes.
bool MainCommands::Enter_Paused_If(bool (*allows)(const std::string& str_Admin_Log_On)) {
  MainRunState& run = program_.state().run;
  if (!Common_Entry(run)) return false;
  Switch_To_Set_Mode(run, program_.TimerPoolingSource);
  if (allows(run.str_Admin_Log_On)) return true;
  Refuse("39NO");
  Scan();
  return false;
}

void MainCommands::MnuChangeRate_Click() {
  if (!Enter_Administrator_Window()) return;
  // While it is open the automatic log-off does not count.
  program_.state().run.str_Open_Setting_Window = "ChangeRate";
  Open(Window::ChangeRate, [this](const std::string&) {
    // The mark goes before Scan, so the automatic log-off counts again once work resumes.
    program_.state().run.str_Open_Setting_Window.clear();
    Scan();
  });
}

void MainCommands::MnuReload_Click() {
  if (!Enter_Administrator_Window()) return;
  // Captures nothing but this object, because it may run after this method has returned, when the
  // waiting calls have been stored.
  auto choose = [this] {
    Open(Window::Reload, [this](const std::string& archive) {
      // The empty test comes first, so Start_Reload is not tried without a chosen file. Once a
      // reload has started, Scan is left out here; it is called after a cancelled choice or a
      // failed start.
      if (archive.empty() || program_.Start_Reload(std::filesystem::path(archive))) {
        if (archive.empty()) Scan();
        return;
      }
      // The reason is in the log; the month keeps its files.
      Show_Announce_Msg(program_.state().announce, program_.host(), "",
                        "This file cannot be reloaded: " + std::filesystem::path(archive).filename().string(), "",
                        "Click OK to continue ...", 2);
      Scan();
    });
  };
  // The month is rebuilt only once every waiting call is in its database.
  if (Pending_Count(program_.state().pending_queue) > 0) {
    // The window opens from the continuation, so the choice is not offered while calls still wait.
    Store_Waiting_Calls_Then(choose);
    return;
  }
  choose();
}

void MainCommands::MnuQEmail_Click() {
  MainRunState& run = program_.state().run;
  if (!Common_Entry(run)) return;
  if (!Rule_A_Allows_Menu(run.str_Admin_Log_On)) return Refuse("39NO");
  Open(Window::EmailReport, [this](const std::string& result) {
    // The schedules may have changed: the e-mail label counts them again.
    MainState& s = program_.state();
    s.run.LblEmail = Email_Schedule_Label(s.email_send_time, Count_Email_Schedules());
    // The set mode is left first, so a manual sending starts from the ordinary state.
    Scan();
    // "Manual": a schedule is to be sent now, once the program is idle.
    if (result == "Manual") CmdDoSendEmail_Click();
  });
}

// ---- Fonts and printing ------------------------------------------------------------

void MainCommands::MnuFontOnPrint_Click() {
  // Rule R weighs the level required by the settings against the level logged on, so a user may
  // pass it. It has its own refusal code.
  MainState& s = program_.state();
  if (!Common_Entry(s.run)) return;
  if (!Rule_R_Allows(s.user_levels.str_Level_Login_Action_Status, s.log_on.str_Log_On_Level)) return Refuse("5030NO");
  Open(Window::FontOnPrint, {});
}

void MainCommands::MnuFontOnScreen_Click() {
  MainState& s = program_.state();
  if (!Common_Entry(s.run)) return;
  if (!Rule_R_Allows(s.user_levels.str_Level_Login_Action_Status, s.log_on.str_Log_On_Level)) return Refuse("5030NO");
  // The font goes on whether or not the window was saved.
  Open(Window::FontOnScreen, [this](const std::string&) {
    // The hook is optional; without it the window closes with no further effect here.
    if (apply_screen_font) apply_screen_font();
  });
}

void MainCommands::MnuPrintingSetting_Click() {
  MainState& s = program_.state();
  if (!Common_Entry(s.run)) return;
  if (!Rule_R_Allows(s.user_levels.str_Level_Login_Action_Status, s.log_on.str_Log_On_Level)) return Refuse("5030NO");
  Open(Window::PrinterSetting, [this](const std::string&) { program_.Refresh(); });
}

void MainCommands::MnuPrinting_Click() {
  MainRunState& run = program_.state().run;
  if (!Common_Entry(run)) return;
  Print_Shown_List();
}

// Shared by the callers that print what is on the screen. The source is copied, so the question
// keeps the list it was asked for. A source other than the two named prints nothing.
void MainCommands::Print_Shown_List() {
  MainRunState& run = program_.state().run;
  Switch_To_Set_Mode(run, program_.TimerPoolingSource);
  const std::string source = run.str_Print_Source;
  if (source == "Property") {
    if (confirm_print) confirm_print(source, [] {});
  } else if (source == "Connection") {
    // For the live list, resuming is handed over as the step after the question. With no hook to
    // ask it, that step runs here at once, or the set mode would stay on.
    auto back = [this] { Scan(); };
    if (confirm_print)
      confirm_print(source, back);
    else
      back();
  }
}

void MainCommands::MnuPrintingPreview_Click() {
  MainRunState& run = program_.state().run;
  if (!Common_Entry(run)) return;
  const std::string source = run.str_Print_Source;
  // A preview does not switch the mode, so there is no Scan to balance.
  if ((source == "Property" || source == "Connection") && preview) preview(source);
}

// ---- Site parameters and the single-site entries ---------------------------------------

void MainCommands::MnuMultiSite_Click(int site) {
  if (site < 1 || site > kSiteCount) return;
  MainRunState& run = program_.state().run;
  if (!Common_Entry(run)) return;
  // Sites 1 to 4 pause intake while their window is open; 5 to 9 do not.
  const bool pauses = site <= 4;
  if (pauses) Switch_To_Set_Mode(run, program_.TimerPoolingSource);
  // For sites 1 to 4 the mode was switched just above, so the refusal must undo it; for site 7
  // there is nothing to undo.
  if (!Rule_A_Allows_Menu(run.str_Admin_Log_On)) {
    Refuse("39NO");
    if (pauses) Scan();
    return;
  }
  // Set before the window opens, as Open is given no site number; site 3 is stored as "3".
  run.str_Parameter_Site = std::to_string(site);
  Open(Window::ParameterMultiChannel, [this, site, pauses](const std::string&) {
    MainRunState& run = program_.state().run;
    // The main caption is rebuilt for the first site alone, and kept as it is when no new one is
    // returned.
    if (site == 1)
      if (auto caption = Show_Main_Caption_PABX_Name(run.str_Main_Title)) run.str_Main_Caption = *caption;
    if (pauses) Scan();
  });
}

void MainCommands::MnuConfigPort_Click() {
  MainState& s = program_.state();
  if (!s.run.bSingle_Site_Menus_Enabled || !Common_Entry(s.run)) return;
  if (!Rule_A_Allows_Menu(s.run.str_Admin_Log_On)) return Refuse("39NO");
  // The window stores the first site's own format (and its [Systems]
  // mirror); the first site's collector starts again when the format or the
  // device number changed.
  Open(Window::FormatPabx, [this](const std::string& result) {
    MainState& s = program_.state();
    const std::string label = "PABX : " + s.sites.str_Site_Pabx[1];
    // The old label serves as the record of the previous format, so it must be compared before the
    // next line overwrites it. An unchanged format with "DeviceChanged" also restarts the
    // collector.
    const bool restart = s.run.LblStatusCom != label || result == "DeviceChanged";
    s.run.LblStatusCom = label;
    if (restart) Restart_Collector(program_, 1, true);
    program_.Refresh();
  });
}

void MainCommands::MnuChangeExchange_Click() {
  // The menu test stands first: Enter_Administrator_Window switches the mode, and a disabled entry
  // must not do that.
  if (!program_.state().run.bSingle_Site_Menus_Enabled || !Enter_Administrator_Window()) return;
  Open(Window::ZoneSet, [this](const std::string&) {
    MainState& s = program_.state();
    // The table is read again whatever the window returned, before Scan resumes work with it. With
    // no open database the trunks in memory stay.
    if (SQLite::Database* db = s.directory_database.DataPhone_Connection.get())
      Load_Trunk_Table(*db, s.directory.trunks);
    Scan();
  });
}

void MainCommands::MnuPabxName_Click() {
  MainState& s = program_.state();
  // Disabled while the nine sites name their exchanges in their parameters.
  if (!s.run.bSingle_Site_Menus_Enabled || !Common_Entry(s.run)) return;
  if (!Rule_A_Allows_Menu(s.run.str_Admin_Log_On)) return Refuse("39NO");
  Open(Window::SetPbxName, [this](const std::string& name) {
    // An empty name leaves the stored name and the caption untouched.
    if (name.empty()) return;
    MainRunState& run = program_.state().run;
    // Stored before the caption is asked for, since that call is handed the title and not the new
    // name.
    Ini_Put(Configuration_Ini(), "NamePABX", "Name", name);
    if (auto caption = Show_Main_Caption_PABX_Name(run.str_Main_Title)) run.str_Main_Caption = *caption;
    program_.Refresh();
  });
}

void MainCommands::MnuChangeTimer_Click() {
  if (!program_.state().run.bSingle_Site_Menus_Enabled || !Enter_Administrator_Window()) return;
  Open(Window::TimeSet, [this](const std::string&) { Scan(); });
}

// ---- Call kinds shown ---------------------------------------------------------------------

void MainCommands::MnuCallShowAll_Click() {
  MainState& s = program_.state();
  MainRunState& run = s.run;
  if (!Common_Entry(run)) return;
  if (!Rule_R_Allows(s.user_levels.str_Level_Login_Action_Status, s.log_on.str_Log_On_Level)) return Refuse("5030NO");
  Switch_To_Set_Mode(run, program_.TimerPoolingSource);
  run.str_Dialog_Set.clear();
  Open(Window::ShowAllCall, [this](const std::string& result) {
    MainState& s = program_.state();
    MainRunState& run = s.run;
    run.str_Dialog_Set = result;
    // Written whether or not the window was confirmed.
    Save_Calling_Show(s.calling_show);
    // Without a confirmation the list stays as drawn and Scan resumes; otherwise the redraw is
    // left to the deferred action.
    if (result.empty()) {
      Scan();
      return;
    }
    Redraw_List_Later("SelectShow");
  });
}

}  // namespace ovira
