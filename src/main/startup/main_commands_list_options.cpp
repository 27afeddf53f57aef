#include "main/startup/main_commands.h"
#include "main/startup/main_program.h"
#include "main/startup/work_modes.h"

namespace ovira {

void MainCommands::Open_Column_Layout(WindowDone done) {
  MainRunState& run = program_.state().run;
  run.str_Form_Setting_Mode = "Main";
  run.str_Dialog_Set.clear();
  Open(Window::FormSetting, [this, done = std::move(done)](const std::string& result) {
    MainRunState& run = program_.state().run;
    run.str_Dialog_Set = result;
    if (result == "Save") run.str_Form_Setting_Mode = "Save";
    if (done) done(result);
  });
}

void MainCommands::LblLogOn_DblClick() {
  MainRunState& run = program_.state().run;
  if (!Common_Entry(run)) return;
  if (run.str_Admin_Log_On != "YES") return;
  // Every click was stored as it was made; the refresh repaints the main
  // window when the colour changed.
  Open(Window::ColorBackground, [this](const std::string&) { program_.Refresh(); });
}

}  // namespace ovira
