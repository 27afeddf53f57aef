#include "main/startup/main_commands.h"

#include "main/startup/main_timings.h"
#include "shared/appearance_settings.h"
#include "shared/settings_file.h"
#include "shared/sites.h"
#include "shared/text.h"

namespace ovira {

void MainCommands::MnuShowComport_Click() {
  MainState& s = program_.state();
  const MainTimings& timings = program_.timings();
  const bool show = !s.appearance.bShow_Com_On;
  s.appearance.bShow_Com_On = show;
  const auto config = Configuration_Ini();
  const std::string status = show ? "Communication - ON" : "Communication - OFF";
  Save_Setting(*Appearance_Group().Find("ShowCom", "Status"), status, config);
  for (int n = 1; n <= kSiteCount; ++n) {
    if (s.sites.str_Site_MultiAction[n] != "1") continue;
    Save_Setting(Site_Row(n, "Status"), status, config);
    s.site_link.str_Site_Show_Status[n] = show ? "ON" : "OFF";
    program_.status_server().Send_To_Site(n, show ? "SHOW=ON" : "SHOW=OFF");
  }
  if (show)
    Arm_Timer(program_.TimerHideSerial, timings.TimerHideSerial);
  else
    program_.TimerHideSerial.stop();
  program_.Refresh();
}

void MainCommands::LblStatusCom_DblClick() {
  MainState& s = program_.state();
  const MainTimings& timings = program_.timings();
  if (s.run.str_Admin_Log_On == "NO" || !s.main_timers.bLblStatusCom_Enabled) return;
  s.main_timers.bLblStatusCom_Enabled = false;
  Arm_Timer(program_.TimerLblStatusCom, timings.TimerLblStatusCom);
  // The channel named by the label's last digit, channel 1 when none.
  const std::string label = Trim_Blanks(s.run.LblStatusCom);
  int site = 1;
  if (!label.empty() && label.back() >= '1' && label.back() <= '9') site = label.back() - '0';
  Save_Setting(Site_Row(site, "Status"), "Communication - ON");
  s.site_link.str_Site_Show_Status[site] = "ON";
  program_.status_server().Send_To_Site(site, "SHOW=ON");
  Arm_Timer(program_.TimerHideSerial, timings.TimerHideSerial);
  program_.Refresh();
}

}  // namespace ovira
