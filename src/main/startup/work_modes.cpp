#include "main/startup/work_modes.h"

#include <QTimer>

#include <memory>

#include "main/intake/hand_off_intake.h"
#include "main/startup/main_timings.h"
#include "shared/text.h"

namespace ovira {

bool Common_Entry(MainRunState& run) {
  run.int_Log_Off_Idle_Minutes = 0;
  return run.str_Work_State == "Make_Ready" && !run.bBusy;
}

bool Rule_R_Allows(const std::string& str_Level_Login_Action_Status, const std::string& str_Log_On_Level) {
  if (Val_Number(str_Level_Login_Action_Status) <= 0) return true;
  return Val_Number(str_Log_On_Level) < 9;
}

bool Rule_A_Allows_Button(const std::string& str_Admin_Log_On) { return str_Admin_Log_On != "NO"; }
bool Rule_A_Allows_Menu(const std::string& str_Admin_Log_On) { return str_Admin_Log_On == "YES"; }

void Switch_To_Set_Mode(MainRunState& run, QTimer& polling) {
  if (run.str_Work_State != "Make_Ready") return;
  run.bIntake_Paused_Mark = true;
  if (run.str_Rec_Set_Mode == "REC") {
    run.str_Rec_Set_Mode = "SET";
    polling.stop();
  }
}

void Switch_Polling_On(IntakeState& intake, QTimer& polling, int polling_interval_ms) {
  if (polling_interval_ms <= 0) {
    polling.stop();
    return;
  }
  intake.bRead_At_Once = true;
  // The first tick at the next turn of the event loop; once it has run, the
  // interval goes back to the timer's own (the handlers connected earlier
  // run first, so the tick sees the flag).
  polling.start(0);
  auto once = std::make_shared<QMetaObject::Connection>();
  *once = QObject::connect(&polling, &QTimer::timeout, &polling, [&polling, polling_interval_ms, once] {
    QObject::disconnect(*once);
    polling.setInterval(polling_interval_ms);
  });
}

bool Scan_Data_Click(MainRunState& run, IntakeState& intake, QTimer& polling, int polling_interval_ms) {
  if (!Common_Entry(run)) return false;
  run.str_Print_Source = "Connection";
  run.bProperty_View = false;
  run.str_Rec_Set_Mode = "REC";
  Switch_Polling_On(intake, polling, polling_interval_ms);
  return true;
}

}  // namespace ovira
