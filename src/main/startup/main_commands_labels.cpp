// What a click or double click on the main window's status labels does.
#include "main/startup/main_commands.h"
#include "main/startup/work_modes.h"
#include "platform/diag_log.h"
#include "shared/announce.h"
#include "shared/settings_file.h"
#include "shared/system_settings.h"

namespace ovira {

// Index 0 alone has an action. The flags are gathered at the moment of the click, and when the
// pending counter does not accept it no timer is armed and nothing is repainted.
void MainCommands::LabelType_Click(int index) {
  MainState& s = program_.state();
  if (index != 0) return;
  MainRunState& run = s.run;
  const IntakeGateFlags flags{run.str_Work_State, run.str_Rec_Set_Mode, run.bBusy, run.bSetting_Window_Open,
                              run.bIntake_Paused_Mark};
  if (!Pending_Counter_Click(s.pending_schedule, s.pending_queue, flags)) return;
  Arm_Timer(program_.Timer_After_LabelType_Click, program_.timings().Timer_After_LabelType_Click);
  program_.Refresh();
}

// The count is held twice, as text for the label and as a number, so both are zeroed together or
// they would disagree. The idle minutes restart before the log-on test, so a double click that is
// turned away still counts as activity.
void MainCommands::LblCountAll_DblClick() {
  MainState& s = program_.state();
  s.run.int_Log_Off_Idle_Minutes = 0;
  if (s.run.str_Admin_Log_On == "NO") return;
  s.day_counters.LblCountAll = "0";
  s.counters.LblCountAll = 0;
  program_.Refresh();
}

void MainCommands::LblErrShow_DblClick() {
  MainState& s = program_.state();
  s.run.int_Log_Off_Idle_Minutes = 0;
  if (s.run.str_Admin_Log_On == "NO") return;
  s.day_counters.LblErrShow = "0";
  s.counters.LblErrShow = 0;
  program_.Refresh();
}

void MainCommands::LblFind_Click() {
  MainState& s = program_.state();
  MainRunState& run = s.run;
  run.int_Log_Off_Idle_Minutes = 0;
  // Either text alone is enough to go on; with both empty there is no filter to remove and the
  // list is not loaded again.
  if (s.day_counters.LblFind.empty() && run.str_Find_Label_Before_Report.empty()) return;
  s.day_counters.LblFind.clear();
  Clear_Find_Criteria(s.find);
  run.str_Find_Label_Before_Report.clear();
  // The deferred action fills the live list again without the filter.
  run.str_Deferred_Action = "Search";
  Arm_Timer(program_.TimerReload, program_.timings().TimerReload);
  program_.Refresh();
}

void MainCommands::LblTimerUnLoad_DblClick() {
  MainState& s = program_.state();
  if (s.run.str_Admin_Log_On == "NO") return;
  int16_t& limit = s.system.nMaxTimer_Open_Now_UnLoad;
  // Steps 30, 45, 60, 75, 90 and back to 30. A value outside the steps, such as 50, also becomes
  // 30. The variable is a reference, so the limit in force changes here, before it is stored.
  switch (limit) {
    case 30: limit = 45; break;
    case 45: limit = 60; break;
    case 60: limit = 75; break;
    case 75: limit = 90; break;
    default: limit = 30; break;
  }
  // A failed write is logged and the new limit stays in memory.
  if (!Write_Ini_String("Systems", "nMaxTimer_Open_Now_UnLoad", std::to_string(limit), Configuration_Ini()))
    Diag_Log(DiagEvent::Settings, "idle-close limit not stored: the settings file could not be written");
  program_.Refresh();
  Show_Announce_Msg(s.announce, program_.host(), "", Idle_Close_Tool_Tip(limit), "", "Click OK to continue ...", 2);
}

void MainCommands::ListShowIPStatus_DblClick() {
  program_.state().main_timers.bListShowIPStatus_Visible = false;
  program_.Refresh();
}

void MainCommands::ListShowIPStatus_MouseDown(int x, int y) { IPListDragOrigin = {x, y}; }

// With the button pressed at (10, 5), a move to (14, 3) gives (4, -2).
std::optional<std::pair<int, int>> MainCommands::ListShowIPStatus_MouseMove(bool left_button_alone, int x,
                                                                            int y) const {
  if (!left_button_alone) return std::nullopt;
  return std::pair<int, int>{x - IPListDragOrigin.first, y - IPListDragOrigin.second};
}

void MainCommands::Hide_Call_Type_Labels() {
  MainRunState& run = program_.state().run;
  run.bLabelExtTrk_Visible = true;
  // Element 0 is left as it is.
  for (int n = 1; n <= 5; ++n) run.bLabelType_Visible[static_cast<size_t>(n)] = false;
  run.bLine251_Visible = false;
  run.bLine252_Visible = false;
}

}  // namespace ovira
