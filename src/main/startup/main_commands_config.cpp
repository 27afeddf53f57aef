// The configuration menu's companion-program entries: the web report server
// and the start with the desktop session.
#include "main/startup/autostart.h"
#include "main/startup/main_commands.h"
#include "main/startup/work_modes.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "shared/announce.h"

namespace ovira {
namespace {

constexpr const char* kWebStopped = " Web Service  < Stop >";
constexpr const char* kWebRunning = " Web Service  < Running >";

}  // namespace

void MainCommands::MnuWebService_Click() {
  MainState& s = program_.state();
  MainRunState& run = s.run;
  if (!Common_Entry(run)) return;
  if (!Rule_A_Allows_Menu(run.str_Admin_Log_On)) return Refuse("39NO");
  Switch_To_Set_Mode(run, program_.TimerPoolingSource);
  Open(Window::WebService, [this](const std::string& result) {
    MainState& st = program_.state();
    if (result == "OK") {
      if (st.run.MnuWebService_Caption == kWebStopped) {
        if (program_.Start_Web_Server()) {
          st.run.MnuWebService_Caption = kWebRunning;
        } else {
          Show_Announce_Msg(st.announce, program_.host(), "", "The web report server OviraWS could not be started.",
                            "", "Click OK to continue ...", 2);
        }
      } else {
        st.run.MnuWebService_Caption = kWebStopped;
        program_.Stop_Web_Server();
      }
    }
    Scan();
  });
}

void MainCommands::Toggle_Start_With_Session() {
  MainRunState& run = program_.state().run;
  if (!Rule_A_Allows_Menu(run.str_Admin_Log_On)) return Refuse("39NO");
  if (!run.bMnuStartupPC_Enabled) return;
  // Enabled only when the program file has its own name (the start-up
  // check), so the entry is always the one that check writes.
  std::string error;
  if (!Set_Run_Key_Value("Ovira", App_Path(), !run.bMnuStartupPC_Ticked, &error))
    Diag_Log(DiagEvent::Startup, "the autostart entry could not be changed: " + error);
  run.bMnuStartupPC_Ticked = Run_Key_Value_Exists("Ovira");
  program_.Refresh();
}

}  // namespace ovira
