/*
 * Carries out commands of the main window: showing or hiding the collectors' windows, building the
 * property list and exporting it. The collector commands keep three places in step: the Status
 * setting on disk, the state in memory and the message sent over the status channel.
 * Show_Property_List fills the rows and widths that Department_Export_Chosen later writes out.
 * Outcomes reach the user as announcements, by code or by text.
 */
#include "main/startup/main_commands.h"

#include "main/startup/department_export.h"
#include "main/startup/main_timings.h"
#include "main/startup/work_modes.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "shared/appearance_settings.h"
#include "shared/settings_file.h"
#include "shared/sites.h"
#include "shared/text.h"

namespace ovira {

void MainCommands::MnuShowComport_Click() {
  MainState& s = program_.state();
  const MainTimings& timings = program_.timings();
  if (!Common_Entry(s.run)) return;
  if (s.run.str_Admin_Log_On == "NO") return Refuse("39NO");
  const bool show = !s.appearance.bShow_Com_On;
  // The menu state flips first, and the setting, the sites and the timer below all follow the new
  // value.
  s.appearance.bShow_Com_On = show;
  const auto config = Configuration_Ini();
  const std::string status = show ? "Communication - ON" : "Communication - OFF";
  Save_Setting(*Appearance_Group().Find("ShowCom", "Status"), status, config);
  for (int n = 1; n <= kSiteCount; ++n) {
    // Sites whose str_Site_MultiAction is not "1" keep their stored status and get no message.
    if (s.sites.str_Site_MultiAction[n] != "1") continue;
    Save_Setting(Site_Row(n, "Status"), status, config);
    s.site_link.str_Site_Show_Status[n] = show ? "ON" : "OFF";
    program_.status_server().Send_To_Site(n, show ? "SHOW=ON" : "SHOW=OFF");
  }
  // The timer runs only after a switch to ON; switching off stops it, so that an earlier start
  // cannot fire later.
  if (show)
    Arm_Timer(program_.TimerHideSerial, timings.TimerHideSerial);
  else
    program_.TimerHideSerial.stop();
  program_.Refresh();
}

// Answers the site's entry in the link table, which is empty for a collector that has not
// reported; a site number out of range also gives an empty text and changes nothing. A failed save
// is only logged: the state in memory and the message still follow. The menu state and the hide
// timer are left alone.
std::string MainCommands::Show_Site_Collector(int site, bool show) {
  if (site < 1 || site > kSiteCount) return {};
  MainState& s = program_.state();
  if (!Save_Setting(Site_Row(site, "Status"), show ? "Communication - ON" : "Communication - OFF"))
    Diag_Log(DiagEvent::Collector, "collector window of site " + std::to_string(site) + ": Status not written");
  s.site_link.str_Site_Show_Status[site] = show ? "ON" : "OFF";
  const std::string socket = s.site_link.SiteLinkTable[site][1];
  // A collector that never reported reads its key at its next poll.
  if (!socket.empty()) program_.status_server().Send_To_Site(site, show ? "SHOW=ON" : "SHOW=OFF");
  return socket;
}

void MainCommands::LblStatusCom_DblClick() {
  MainState& s = program_.state();
  const MainTimings& timings = program_.timings();
  if (!Common_Entry(s.run)) return;
  if (s.run.str_Admin_Log_On == "NO") {
    Show_Announce_Code(s.announce, program_.host(), "39NO");
    return;
  }
  // The label takes no second double click while it is locked.
  if (!s.main_timers.bLblStatusCom_Enabled) return;
  s.main_timers.bLblStatusCom_Enabled = false;
  Arm_Timer(program_.TimerLblStatusCom, timings.TimerLblStatusCom);
  // The result lies within 1..kSiteCount for any caption, so it can index the site tables below
  // without a further check.
  const int site = Status_Caption_Site(s.run.LblStatusCom);
  if (!Save_Setting(Site_Row(site, "Status"), "Communication - ON"))
    Diag_Log(DiagEvent::Collector, "collector window of site " + std::to_string(site) + ": Status not written");
  // A collector that never reported on the status channel reads its key
  // only; nothing is sent and the menu stays as it is.
  if (s.site_link.SiteLinkTable[site][1].empty()) {
    program_.Refresh();
    return;
  }
  program_.status_server().Send_To_Site(site, "SHOW=ON");
  s.site_link.str_Site_Show_Status[site] = "ON";
  s.appearance.bShow_Com_On = true;  // the menu reads " Communication - ON", ticked
  Arm_Timer(program_.TimerHideSerial, timings.TimerHideSerial);
  program_.Refresh();
}

int Status_Caption_Site(std::string_view caption) {
  // "PABX [n] : name" names site n from its 7th character on; "PABX : name"
  // gives site 1 unless the name itself begins with a number.
  if (caption.size() < 7) return 1;
  // In "PABX [3] : name" the rest is "3] : name", and reading stops at the bracket with 3. In
  // "PABX : Office" it is " Office", which holds no leading digit and gives 1. The length test
  // above keeps substr within the text.
  std::string_view rest = caption.substr(6);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  int site = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') break;
    site = site * 10 + (c - '0');
    // Leaving as soon as the number is too large also keeps a long run of digits from overflowing
    // the int.
    if (site > kSiteCount) return 1;
  }
  return site >= 1 && site <= kSiteCount ? site : 1;
}

bool MainCommands::Show_Property_List() {
  MainState& s = program_.state();
  Apply_Property_Column_Widths();
  // Emptied before the build, so that a failure leaves no rows of an earlier list to be shown or
  // exported. A closed database and a failed build both reach the message at the end.
  s.property_rows.clear();
  if (!s.directory_database.DataPhone_Connection) {
    Diag_Log(DiagEvent::Directory, "property list not built: the directory database is not open");
  } else {
    PropertyListBuild build = Build_Property_List(*s.directory_database.DataPhone_Connection,
                                                  s.system_keys.str_Language, s.run.str_Admin_Log_On != "NO");
    if (build.ok) {
      s.property_rows = std::move(build.rows);
      return true;
    }
  }
  Show_Announce_Msg(s.announce, program_.host(), kPropertyReadErrorTitle, kPropertyReadErrorText, "", "", 2);
  return false;
}

void MainCommands::Apply_Property_Column_Widths() { Load_Property_Widths(program_.state().property_widths); }

void MainCommands::CmdText_Click() {
  MainState& s = program_.state();
  s.run.int_Log_Off_Idle_Minutes = 0;
  s.str_Department_Export_Choice.clear();
}

void MainCommands::Department_Export_Chosen(const std::string& choice, const DesktopOpener& opener) {
  MainState& s = program_.state();
  s.str_Department_Export_Choice = choice;
  // The source only points at the rows in the program state, so they must not change while an
  // export builds its cells. The later callback does not use it.
  DepartmentListSource source{&s.property_rows, s.property_widths,
                              Company_Name_For_Language(s.system_keys.str_Language)};
  // The message window names the file by the same clock.
  const LocalDateTime today = Program_Clock().Now();
  DepartmentExportResult result;
  // A choice other than "Text" or "Excel" exports nothing and goes on with the default result.
  if (choice == "Text")
    result = Export_Department_Text(source, App_Path(), today);
  else if (choice == "Excel")
    result = Export_Department_Sheet(source, App_Path(), today, Val_Number(s.system.str_Export_Data_To_XLS_Only) > 0,
                                     opener,
                                     [this, alive = std::weak_ptr<int>(alive_)](const DepartmentExportResult& kept) {
                                       if (alive.expired()) return;
                                       // Not shown: where the file is, as the file route says it.
                                       MainState& st = program_.state();
                                       st.announce.str_Announce_Input = kept.file.string();
                                       Show_Announce_Code(st.announce, program_.host(), "5024NO");
                                     });
  switch (result.outcome) {
    case DepartmentExportOutcome::Written:
      if (choice == "Text") {
        Show_Announce_Code(s.announce, program_.host(), "5011NO");
      } else {
        // The path is put in str_Announce_Input before the code 5024NO is shown, here and in the
        // callback above.
        s.announce.str_Announce_Input = result.file.string();
        Show_Announce_Code(s.announce, program_.host(), "5024NO");
      }
      break;
    case DepartmentExportOutcome::Failed:
      Show_Announce_Msg(s.announce, program_.host(), result.failure, "", "", "", 2);
      break;
    case DepartmentExportOutcome::Nothing:
    // Opened needs no message now; if the sheet turns out not to be shown, the callback announces
    // the file.
    case DepartmentExportOutcome::Opened:
      break;
  }
  // Reached after every outcome, including a failed export.
  Scan_Data_Click(s.run, s.intake, program_.TimerPoolingSource, program_.timings().TimerPoolingSource);
}

}  // namespace ovira
