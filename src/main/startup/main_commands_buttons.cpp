// The main window's command buttons, the e-mail button and the leg rings'
// trunk names.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "main/intake/trunk_lookup.h"
#include "main/startup/main_commands.h"
#include "main/startup/main_timings.h"
#include "main/startup/monthly_mail_guard.h"
#include "main/startup/work_modes.h"
#include "platform/diag_log.h"
#include "platform/ini_file.h"
#include "shared/property_settings.h"
#include "shared/settings_file.h"
#include "shared/status_keys.h"
#include "shared/text.h"

namespace ovira {
namespace {

constexpr const char* kMargins = "ValueWidhtDelete";

// The plain decimal text of a margin: whole numbers without a point.
std::string Margin_Text(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

}  // namespace

MainCommands::MainCommands(MainProgram& program) : program_(program) {
  for (QTimer* t : {&TimerAfterTrk, &TimerDoReSize, &TimerDoSendQEmail, &Timer_Close_Proprety}) t->setSingleShot(false);
  QObject::connect(&TimerAfterTrk, &QTimer::timeout, [this] { TimerAfterTrk_Timer(); });
  QObject::connect(&TimerDoReSize, &QTimer::timeout, [this] {
    TimerDoReSize.stop();
    program_.state().run.bSize_Buttons_Visible = false;
    program_.Refresh();
  });
  QObject::connect(&TimerDoSendQEmail, &QTimer::timeout, [this] { TimerDoSendQEmail_Timer(); });
  QObject::connect(&Timer_Close_Proprety, &QTimer::timeout, [this] { Timer_Close_Proprety_Timer(); });
  // The idle and midnight log-offs are the menu's; the monthly mail run is
  // the e-mail button's.
  MainProgramSeams& seams = program_.seams();
  if (!seams.Log_Off) {
    seams.Log_Off = [this] { MnuLogoff_Click(); };
    filled_log_off_ = true;
  }
  if (!seams.midnight.email_button_enabled && !seams.midnight.send_mail) {
    seams.midnight.email_button_enabled = [this] { return program_.state().run.bCmdDoSendEmail_Enabled; };
    seams.midnight.send_mail = [this] { CmdDoSendEmail_Click(); };
    filled_mail_ = true;
  }
  if (!seams.Stop_Mail_Run) {
    seams.Stop_Mail_Run = [this](const std::string& why) {
      if (stop_email_queue) stop_email_queue(why);
    };
    filled_stop_mail_ = true;
  }
}

MainCommands::~MainCommands() {
  MainProgramSeams& seams = program_.seams();
  if (filled_log_off_) seams.Log_Off = {};
  if (filled_mail_) {
    seams.midnight.email_button_enabled = {};
    seams.midnight.send_mail = {};
  }
  if (filled_stop_mail_) seams.Stop_Mail_Run = {};
}

bool MainCommands::Open(Window window, WindowDone done) {
  if (open_window && open_window(window, done)) return true;
  if (done) done(std::string());
  return false;
}

void MainCommands::Scan() {
  MainState& s = program_.state();
  Scan_Data_Click(s.run, s.intake, program_.TimerPoolingSource, program_.timings().TimerPoolingSource);
  program_.Refresh();
}

void MainCommands::Redraw_List_Later(const std::string& action) {
  MainRunState& run = program_.state().run;
  run.bBusy = true;
  if (clear_live_list) clear_live_list();
  run.str_Deferred_Action = action;
  Arm_Timer(program_.TimerReload, program_.timings().TimerReload);
  program_.Refresh();
}

void MainCommands::Refuse(std::string_view code) {
  Show_Announce_Code(program_.state().announce, program_.host(), code);
}

void MainCommands::CmdScanData_Click() { Scan(); }

// ---- Report buttons --------------------------------------------------------

void MainCommands::CmdDetail_Click() { Report_Button("Billing"); }
void MainCommands::CmdAnarize_Click() { Report_Button("Anarize"); }
void MainCommands::CmdSummary_Click() { Report_Button("Summary"); }
void MainCommands::CmdTraffic_Click() { Report_Button("Traffic"); }

void MainCommands::Report_Button(const std::string& kind) {
  MainState& s = program_.state();
  MainRunState& run = s.run;
  run.int_Log_Off_Idle_Minutes = 0;
  if (kind == "Billing") run.str_Form_Setting_Mode = "Detail";
  // Written before the guard, so also when the click is then refused.
  if (!Save_Dial_Code_File(s.port_codes)) Diag_Log(DiagEvent::Settings, "the dial-code file could not be written");
  if (!Common_Entry(run)) return;
  if (!Rule_R_Allows(s.user_levels.str_Level_Login_Action_Status, s.log_on.str_Log_On_Level)) {
    Refuse("5030NO");
    return;
  }
  Switch_To_Set_Mode(run, program_.TimerPoolingSource);
  s.report_criteria.str_Report_Kind = kind;
  auto criteria_closed = [this, kind](const std::string&) {
    MainState& s = program_.state();
    MainRunState& run = s.run;
    // A find filter switched on from inside the report goes off again.
    if (!Trim_Blanks(s.day_counters.LblFind).empty() && run.str_Find_Label_Before_Report.empty()) {
      s.day_counters.LblFind.clear();
      Clear_Find_Criteria(s.find);
    }
    if (kind == "Billing" && run.str_Form_Setting_Mode == "Save") {
      // The live list's columns were saved from inside the report.
      Redraw_List_Later("Connection");
      return;
    }
    // Any find filter left goes off, with a redraw through "Search".
    if (!Trim_Blanks(s.day_counters.LblFind).empty() || !run.str_Find_Label_Before_Report.empty()) {
      Clear_Find_Criteria(s.find);
      s.day_counters.LblFind.clear();
      run.str_Find_Label_Before_Report.clear();
      Redraw_List_Later("Search");
    }
    Scan();
  };
  auto open_criteria = [this, criteria_closed] {
    MainState& s = program_.state();
    s.report_criteria.str_Report_Company_Name = Company_Name_For_Language(s.system_keys.str_Language);
    s.run.str_Find_Label_Before_Report = Trim_Blanks(s.day_counters.LblFind);
    Open(Window::Billing, criteria_closed);
  };
  // Calls waiting to be stored are stored first, so the report reads them.
  if (!s.pending_queue.entries.empty()) {
    Store_Waiting_Calls_Then(open_criteria);
    return;
  }
  open_criteria();
}

void MainCommands::Store_Waiting_Calls_Then(std::function<void()> then) {
  Open(Window::Processing, [this, then = std::move(then)](const std::string&) {
    MainState& s = program_.state();
    // Without the processing window the calls are stored here, in one go.
    if (Pending_Count(s.pending_queue) > 0 && program_.seams().Store_Pending_Calls)
      program_.seams().Store_Pending_Calls();
    PendingStoreSchedule& q = s.pending_schedule;
    q.int_Queue_Minutes = 0;
    q.int_Queue_Unchanged_Ticks = 0;
    q.int_Queue_Last_Pending = 0;
    Show_Queue_Status(q, s.pending_queue, s.system);
    then();
  });
}

// ---- Directory, extension and trunk buttons --------------------------------

namespace {

void Show_Load_Failure(MainState& s, AnnounceHost& host, const DirectoryLoadResult& r, std::string_view what) {
  if (r.ok) return;
  Diag_Log(DiagEvent::Directory, std::string(what) + " not read again: " + r.error);
  Show_Announce_Msg(s.announce, host, kDirectoryReadErrorTitle, r.message, "", "", 2);
}

}  // namespace

void MainCommands::CmdDepartment_Click() { Directory_Button(Window::GroupSet, "Department"); }
void MainCommands::CmdExtension_Click() { Directory_Button(Window::ExtSet, "Extension"); }

void MainCommands::Directory_Button(Window window, const std::string& setting_window) {
  if (!Enter_Setting_Button()) return;
  program_.state().run.str_Open_Setting_Window = setting_window;
  Open(window, [this, window](const std::string&) {
    MainState& s = program_.state();
    // The live pipeline uses the edited directory at once.
    if (SQLite::Database* db = s.directory_database.DataPhone_Connection.get()) {
      Show_Load_Failure(s, program_.host(), Load_Extension_Table(*db, s.directory.extensions), "extension table");
      Show_Load_Failure(s, program_.host(), Load_Department_Table(*db, s.directory.departments), "department list");
    }
    if (window == Window::GroupSet && s.run.bProperty_View) {
      s.run.bBusy = true;
      Show_Property_List();
      s.run.bBusy = false;
      program_.Refresh();
      return;
    }
    Scan();
  });
}

void MainCommands::CmdTrunk_Click() {
  if (!Enter_Setting_Button()) return;
  MainRunState& run = program_.state().run;
  run.bBusy = true;
  run.str_Open_Setting_Window = "Trunk";
  Open(Window::TrunkSet, [this](const std::string&) {
    program_.state().run.bBusy = true;
    Arm_Timer(TimerAfterTrk, program_.timings().TimerAfterTrk);
  });
}

void MainCommands::TimerAfterTrk_Timer() {
  TimerAfterTrk.stop();
  MainState& s = program_.state();
  if (SQLite::Database* db = s.directory_database.DataPhone_Connection.get())
    Show_Load_Failure(s, program_.host(), Load_Trunk_Table(*db, s.directory.trunks), "trunk table");
  Rename_Leg_Ring_Trunks();
  s.run.bBusy = false;
  Scan();
}

void MainCommands::Rename_Leg_Ring_Trunks() {
  const TrunkTable& table = program_.state().directory.trunks;
  // Rows 1 to 19,999 up to the first row without a port number.
  const int last_row = static_cast<int>(std::min<size_t>(table.rows.size(), 19999));
  int walk_end = last_row;
  for (int r = 1; r <= last_row; ++r)
    if (table.rows[static_cast<size_t>(r - 1)][kTrunkColPortNumber - 1].empty()) {
      walk_end = r - 1;
      break;
    }
  auto rename = [&](CallLegRing& ring) {
    for (int n = 1; n <= kLegRingSlots; ++n) {
      const LegSlot& slot = ring.Slot(n);
      const std::string port = Trim_Blanks(slot.Trunk);
      if (port.empty()) continue;
      // The index leads to the first row of that port number.
      const auto it = table.by_port.find(port);
      if (it == table.by_port.end() || it->second > walk_end) continue;
      const std::string& name = table.rows[static_cast<size_t>(it->second - 1)][kTrunkColPortName - 1];
      if (name.empty()) continue;
      LegSlot renamed = slot;
      renamed.Trunk = name;
      ring.Put(n, std::move(renamed));
    }
  };
  LegRings& rings = program_.state().leg_rings;
  for (auto* family : {&rings.nec_live, &rings.nec_reload, &rings.mv1_live, &rings.mv1_reload})
    for (CallLegRing& ring : *family) rename(ring);
}

// ---- Property list, find, print, options ------------------------------------

void MainCommands::CmdProperty_Click() {
  if (!Enter_Setting_Button()) return;
  MainRunState& run = program_.state().run;
  run.str_Print_Source = "Property";
  if (run.bProperty_View) {
    Scan();
    return;
  }
  run.bBusy = true;
  Show_Property_List();
  run.bProperty_View = true;
  run.bBusy = false;
  // Intake stays paused while the list is shown, ten minutes at most.
  run.int_Property_Close_Ticks = 0;
  Arm_Timer(Timer_Close_Proprety, program_.timings().Timer_Close_Proprety);
  program_.Refresh();
}

void MainCommands::Timer_Close_Proprety_Timer() {
  MainRunState& run = program_.state().run;
  if (run.int_Property_Close_Ticks < 32767) ++run.int_Property_Close_Ticks;
  if (run.int_Property_Close_Ticks < 10) return;
  Timer_Close_Proprety.stop();
  Scan();
}

void MainCommands::CmdSearch_Click() {
  MainRunState& run = program_.state().run;
  if (!Common_Entry(run)) return;
  Switch_To_Set_Mode(run, program_.TimerPoolingSource);
  run.str_Dialog_Set.clear();
  Open(Window::SearchSet, [this](const std::string& result) {
    MainState& s = program_.state();
    MainRunState& run = s.run;
    run.str_Dialog_Set = result;
    if (!result.empty()) {
      s.day_counters.LblFind = Find_Label_Caption(s.find);
      Redraw_List_Later("Search");
    }
    Scan();  // returns at once while the redraw is pending
  });
}

void MainCommands::CmdPrintMain_Click() {
  MainState& s = program_.state();
  MainRunState& run = s.run;
  if (!Common_Entry(run)) return;
  if (!Rule_R_Allows(s.user_levels.str_Level_Login_Action_Status, s.log_on.str_Log_On_Level)) {
    Refuse("5030NO");
    return;
  }
  Print_Shown_List();
}

void MainCommands::CmdSetTools_Click() {
  MainRunState& run = program_.state().run;
  // No idle reset here.
  if (run.str_Work_State != "Make_Ready" || run.bBusy) return;
  Switch_To_Set_Mode(run, program_.TimerPoolingSource);
  // The options may change what the list shows: redrawn from the ring,
  // then back to the live mode.
  Open(Window::SpeedReload, [this](const std::string&) { Redraw_List_Later("Connection"); });
}

// ---- Size buttons --------------------------------------------------------------

void MainCommands::CmdSizeUp_Click() { Height_Margins(20); }
void MainCommands::CmdSizeDown_Click() { Height_Margins(-20); }
void MainCommands::CmdSizeLeft_Click() { Width_Margins(20); }
void MainCommands::CmdSizeRight_Click() { Width_Margins(-20); }

void MainCommands::Height_Margins(double step) {
  AppearanceSettings& look = program_.state().appearance;
  const auto file = Configuration_Ini();
  for (const char* key : {"Report", "Main"}) {
    const double value = Val_Number(Trim_Blanks(Ini_Get(file, kMargins, key, ""))) + step;
    Ini_Put(file, kMargins, key, Margin_Text(value));
    look.nMain_Height_Margin = value;  // after both keys: Main's
  }
  if (relayout) relayout();
  program_.Refresh();
}

void MainCommands::Width_Margins(int step) {
  AppearanceSettings& look = program_.state().appearance;
  const auto file = Configuration_Ini();
  for (const char* key : {"W-Report", "W-Main"}) {
    const double sum = Val_Number(Trim_Blanks(Ini_Get(file, kMargins, key, ""))) + step;
    // A 16-bit margin: a sum beyond its range stays at the range's end.
    const auto value = static_cast<int16_t>(std::clamp<long long>(Round_Half_Even(sum), -32768, 32767));
    Ini_Put(file, kMargins, key, std::to_string(value));
    look.int_Main_Width_Margin = value;
  }
  if (relayout) relayout();
  program_.Refresh();
}

void MainCommands::Show_Size_Buttons() {
  MainState& s = program_.state();
  Load_Size_Margins(s.appearance);
  s.run.bSize_Buttons_Visible = true;
  Arm_Timer(TimerDoReSize, program_.timings().TimerDoReSize);
  program_.Refresh();
}

// ---- The e-mail button -------------------------------------------------------

void MainCommands::CmdDoSendEmail_Click() {
  MainRunState& run = program_.state().run;
  if (!run.bMnuQEmail_Enabled) {
    run.str_Email_Monthly_Run.clear();
    return;
  }
  run.bCmdDoSendEmail_Enabled = false;
  Arm_Timer(TimerDoSendQEmail, program_.timings().TimerDoSendQEmail);
  program_.Refresh();
}

void MainCommands::TimerDoSendQEmail_Timer() {
  MainRunState& run = program_.state().run;
  // The queue runs once the program is idle.
  if (run.str_Work_State != "Make_Ready" || run.bBusy) return;
  TimerDoSendQEmail.stop();
  // The other jobs that wait for the ready state hold back while it runs.
  run.str_Work_State = "QMail";
  run.bBusy = true;
  run.str_Email_Schedule_Number = run.str_Email_Queue_Mode == "Auto" ? "0" : run.str_Email_Manual_Schedule;
  program_.Refresh();
  if (run_email_queue) {
    run_email_queue();
    return;
  }
  Diag_Log(DiagEvent::Mail, "the mail queue is not available; nothing was sent");
  Email_Queue_Done(false);
}

void MainCommands::Email_Queue_Done(bool run_ended) {
  MainRunState& run = program_.state().run;
  // A monthly run that was stopped before its end runs again at the next
  // start within its hour.
  if (!run.str_Email_Monthly_Run.empty() && run_ended) End_Monthly_Mail_Run(run.str_Email_Monthly_Run);
  run.str_Email_Monthly_Run.clear();
  // Whatever happened in the run, the program is ready again.
  run.str_Work_State = "Make_Ready";
  run.bBusy = false;
  run.bCmdDoSendEmail_Enabled = true;
  // Back to the live list with polling on; after the shutdown nothing
  // starts the intake again.
  if (!program_.shutdown_done()) CmdScanData_Click();
}

}  // namespace ovira
