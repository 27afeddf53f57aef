// The language switch of the main window.
#include "main/startup/main_commands.h"
#include "main/startup/main_texts.h"
#include "main/startup/main_timings.h"
#include "main/startup/work_modes.h"
#include "platform/diag_log.h"
#include "shared/settings_file.h"

namespace ovira {

void MainCommands::MnuChangeLaunguage_Click() {
  MainState& s = program_.state();
  MainRunState& run = s.run;
  if (!Common_Entry(run)) return;
  Switch_To_Set_Mode(run, program_.TimerPoolingSource);
  const std::string language = s.system_keys.str_Language == "Thai" ? "English" : "Thai";
  s.system_keys.str_Language = language;
  // Calls stored from now on carry their department in the new language.
  s.charge.str_Language = language;
  if (language == "Thai")
    Set_Main_Texts_Thai(run);
  else
    Set_Main_Texts_English(run);
  if (!Save_System_Settings(s.system_keys)) Diag_Log(DiagEvent::Settings, "the interface language could not be saved");
  // The list's titles follow the language when the list is drawn again.
  Redraw_List_Later("Lang");
}

}  // namespace ovira
