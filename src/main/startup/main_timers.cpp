/*
 * Runs the main window's periodic jobs as functions over the program state, with hooks for
 * whatever touches windows, mail or other programs. Midnight_Timer_Tick is the hub: it first
 * serves the web-server watchdog, then picks one case by the time of day, and only an ordinary
 * minute reaches the idle close. The other ticks handle log-off, the link lamp and silent
 * collectors, sharing the per-site tables and the silent-tick counts in main_timers. For a reload,
 * Load_Reload_Archive fills the intake array, and Reload_Process_Batch then works through it call
 * by call, keeping its place in str_Reload_Cursor.
 */
#include "main/startup/main_timers.h"

#include <algorithm>
#include <cmath>

#include "main/parsers/record_format_table.h"
#include "main/startup/main_state.h"
#include "main/startup/monthly_mail_guard.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/file_helpers.h"
#include "shared/appearance_settings.h"
#include "shared/settings_file.h"
#include "shared/sites.h"
#include "shared/status_keys.h"
#include "shared/text.h"

namespace ovira {

namespace {

// A whole number written in the text, or -1 for anything else.
long Whole_Or_None(std::string_view text) {
  // Blanks around the digits are dropped, so " 07 " gives 7. More than six digits are refused
  // before conversion, which keeps the result small; the -1 lies outside both the day and the hour
  // range of Monthly_Mail_Due.
  const std::string t = Trim_Blanks(text);
  if (!Is_All_Digits(t) || t.size() > 6) return -1;
  return static_cast<long>(Val_Whole(t));
}

// Serves both as the collector's program file name and as the window title text to close: site 3
// gives "Corvex3".
std::string Section_Of(int site) { return "Corvex" + std::to_string(site); }

// The report and settings windows that the idle count closes, by the code
// their variable holds while they are open.
struct IdleCloseRow {
  std::string MainRunState::*code_variable;
  std::string_view code;
};
// The codes must be upper case, because the variable is converted to upper case before the
// comparison. Each window kind needs an ENG and a THA row; a code without a row is not closed by
// the idle count.
const IdleCloseRow kIdleCloseTable[] = {
    {&MainRunState::str_Open_Report_Window, "ENGANA"},     {&MainRunState::str_Open_Report_Window, "ENGBIL"},
    {&MainRunState::str_Open_Report_Window, "ENGSUM"},     {&MainRunState::str_Open_Report_Window, "ENGTRA"},
    {&MainRunState::str_Open_Report_Window, "THAANA"},     {&MainRunState::str_Open_Report_Window, "THABIL"},
    {&MainRunState::str_Open_Report_Window, "THASUM"},     {&MainRunState::str_Open_Report_Window, "THATRA"},
    {&MainRunState::str_Open_Criteria_Window, "ENGSET"},   {&MainRunState::str_Open_Criteria_Window, "THASET"},
    {&MainRunState::str_Open_Department_Window, "ENGDEP"}, {&MainRunState::str_Open_Department_Window, "THADEP"},
    {&MainRunState::str_Open_Extension_Window, "ENGEXT"},  {&MainRunState::str_Open_Extension_Window, "THAEXT"},
    {&MainRunState::str_Open_Trunk_Window, "ENGTRK"},      {&MainRunState::str_Open_Trunk_Window, "THATRK"},
};

// Invoking an empty std::function throws, so optional hooks go through this check.
void Call(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

bool Monthly_Mail_Due(std::string_view send_day, std::string_view send_hour, const LocalDateTime& now) {
  const long day = Whole_Or_None(send_day);
  const long hour = Whole_Or_None(send_hour);
  if (day < 1 || day > 31 || hour < 0 || hour > 23) return false;
  // A configured day 31 becomes 28 in a February of 28 days. The result stays true for the whole
  // hour; the caller's marks keep the mail to one run.
  const long due_day = std::min<long>(day, Days_In_Month(now.year, now.month));
  return due_day == now.day && hour == now.hour;
}

// Handles a restart request first, and otherwise raises the heartbeat count in the settings file
// by one per tick. A count that nobody sets back climbs to 6, where the server's windows are
// closed, and to 7, where it is started anew.
void Web_Server_Watchdog(MainState& s, const MidnightHooks& hooks) {
  const auto config = Configuration_Ini();
  auto start = [&] {
    if (!hooks.start_web_server || !hooks.start_web_server())
      Diag_Log(DiagEvent::Web, "the web report server could not be started; the watchdog tries again");
  };
  const SettingKey& reboot_row = Run_State_Row("Systems", "OviraWSReboot");
  const SettingKey& beat_row = Run_State_Row("Systems", "OviraWSServerOnChk");
  const double reboot = Val_Number(Upper_Ascii(Load_Setting(reboot_row, config)));
  if (reboot != 0) {
    // The request is cleared before the start, so it is served once even if the start fails. The
    // return leaves the heartbeat count as it was for this tick.
    Save_Setting(reboot_row, "0", config);
    start();
    return;
  }
  // An empty count is written as 99, which leaves the watch off.
  const std::string beat = Upper_Ascii(Trim_Blanks(Load_Setting(beat_row, config)));
  const long long n = Val_Whole(beat) + 1;
  // Switches the watch off without writing: a stored 99 gives 100 here and stays 99.
  if (n >= 90) return;
  // A stored 5 arrives here as 6. The windows are closed on this tick and the start waits for the
  // next one.
  if (n == 6) {
    if (hooks.close_windows) {
      hooks.close_windows("OviraWebServer");
      hooks.close_windows("OviraWS");
    }
    Save_Setting(beat_row, "6", config);
  } else if (n == 7) {
    start();
    // The count restarts whether or not the start worked, so with no heartbeat the next start
    // comes seven ticks later.
    Save_Setting(beat_row, "0", config);
  } else {
    Save_Setting(beat_row, std::to_string(n), config);
  }
  (void)s;
}

// Carry dates, dial codes and leg rings are handled on every call. The live list and the day's
// counts are touched only while the program is ready and not busy.
void Daily_Reset(MainState& s, const MidnightHooks& hooks) {
  // The sv9100 formats carry the date of their last dated line; a new day
  // starts without one.
  s.current_site.str_Current_Carry_Date.clear();
  s.current_site.str_Reload_Carry_Date.clear();
  for (int n = 1; n <= kSiteCount; ++n) {
    s.sites.str_Site_Carry_Date[n].clear();
    s.sites.str_Site_Reload_Carry_Date[n].clear();
  }
  Call(hooks.reset_report_end_time);
  if (!Save_Dial_Code_File(s.port_codes)) Diag_Log(DiagEvent::Timing, "cannot write the dial-code file");
  MainRunState& run = s.run;
  if (run.str_Work_State == "Make_Ready" && !run.bBusy) {
    // Intake is paused before the live list is saved and the counts are cleared, and is resumed
    // further down.
    Call(hooks.switch_to_set_mode);
    if (!Save_Display_Ring_File(s.display_ring)) Diag_Log(DiagEvent::Timing, "cannot save the live list");
    // The day's counts exist twice, as shown text and as numbers, and both have to be cleared
    // together.
    s.day_counters.LblCountAll = "0";
    s.day_counters.LblErrShow = "0";
    s.counters.LblCountAll = 0;
    s.counters.LblErrShow = 0;
    if (run.str_Rec_Set_Mode != "REC") {
      Call(hooks.scan_data_click);
      Call(hooks.log_off);
    }
  }
  s.leg_rings.Daily_Reset();
}

void Idle_Close_Open_Windows(MainState& s, const MidnightHooks& hooks) {
  MainRunState& run = s.run;
  // Stops at 32767 instead of growing on. An action that should restart the idle time has to set
  // this count to 0.
  if (run.int_Idle_Minutes < 32767) ++run.int_Idle_Minutes;
  // A limit of 0 or less means 30. The count then shows 1 to 29, and the thirtieth tick sets it to
  // 0 and asks the windows to close.
  const int limit = s.system.nMaxTimer_Open_Now_UnLoad > 0 ? s.system.nMaxTimer_Open_Now_UnLoad : 30;
  if (run.int_Idle_Minutes < limit) {
    s.main_timers.LblTimerUnLoad = std::to_string(run.int_Idle_Minutes);
    return;
  }
  run.int_Idle_Minutes = 0;
  s.main_timers.LblTimerUnLoad = "0";
  for (const IdleCloseRow& row : kIdleCloseTable) {
    if (Upper_Ascii(run.*row.code_variable) != row.code) continue;
    // A close that throws is logged, and the remaining rows still get their turn.
    try {
      if (hooks.ask_window_close) hooks.ask_window_close(row.code);
    } catch (...) {
      Diag_Log(DiagEvent::Timing, "idle close of " + std::string(row.code) + " failed");
    }
  }
}

// The cases are tested in a fixed order and each one returns, so a tick does one job. With a mail
// hour of 22, the minute 22:00 goes to the backup and the mail follows at 22:01.
MidnightCase Midnight_Timer_Tick(MainState& s, const Clock& clock, const MidnightHooks& hooks) {
  MainTimerState& t = s.main_timers;
  t.bReload_Save_Error_Records = false;
  s.display_ring.bWeb_Monitor_Due = true;
  if (s.run.bWeb_Server_Running) Web_Server_Watchdog(s, hooks);

  const LocalDateTime now = clock.Now();
  if (now.hour == 0 && now.minute == 0) {
    Daily_Reset(s, hooks);
    return MidnightCase::Daily_Reset;
  }
  if (now.hour == 22 && now.minute == 0) {
    // The mark limits the backup to one run even if several ticks fall into 22:00. Only a status
    // of "0" turns it off; the case is answered as Backup either way.
    if (t.str_Backup_Done.empty() && Trim_Blanks(s.system.backup.str_Backup_Ovira_Status) != "0") {
      Call(hooks.run_backup);
      t.str_Backup_Done = "OK";
    }
    return MidnightCase::Backup;
  }
  if (now.hour == 23 && now.minute == 0) return MidnightCase::Quiet;
  if (Monthly_Mail_Due(s.email_send_time.str_Email_Send_Day, s.email_send_time.str_Email_Send_Hour, now)) {
    if (t.str_Email_Run_Done.empty()) {
      // Marked before the outcome is known, so a run that is skipped is not tried again on the
      // hour's later ticks.
      t.str_Email_Run_Done = "OK";
      // The guard on disk outlives a restart within the hour.
      const std::string month = Mail_Run_Month(now);
      if (Load_Monthly_Mail_Guard().done_month == month) {
        Diag_Log(DiagEvent::Mail, "the monthly mail run of " + month + " has already gone out; it is not sent again");
      } else if (hooks.email_button_enabled && hooks.email_button_enabled()) {
        // The month is put into the run state and the guard on disk is begun before the mail
        // starts.
        s.run.str_Email_Monthly_Run = month;
        Begin_Monthly_Mail_Run(month);
        Call(hooks.send_mail);
      } else {
        Diag_Log(DiagEvent::Mail, "the monthly mail run is skipped: a queued mail run is still going");
      }
    }
    return MidnightCase::Monthly_Mail;
  }
  // Reached only in an ordinary minute, outside the backup minute and the mail hour, so both marks
  // are clear again for the next due time.
  t.str_Backup_Done.clear();
  t.str_Email_Run_Done.clear();
  Idle_Close_Open_Windows(s, hooks);
  return MidnightCase::Idle_Close;
}

bool Log_Off_Timer_Tick(MainState& s, const std::function<void()>& log_off) {
  MainRunState& run = s.run;
  const std::string& level = s.log_on.str_Log_On_Level;
  // This pair of values counts as nobody logged on: no idle time builds up and the label is left
  // alone.
  if (run.str_Admin_Log_On == "NO" && level == "99") {
    run.int_Log_Off_Idle_Minutes = 0;
    return false;
  }
  const std::string who = Val_Number(level) > 0 ? "User Log On" : "Admin Log On";
  // An open settings window, paused intake or SET mode holds the count at zero, and the label then
  // shows no number.
  if (!run.str_Open_Setting_Window.empty() || run.bSetting_Window_Open || run.bIntake_Paused_Mark ||
      run.str_Rec_Set_Mode == "SET") {
    run.int_Log_Off_Idle_Minutes = 0;
    run.LblLogOn = who;
    return false;
  }
  if (run.int_Log_Off_Idle_Minutes < 32767) ++run.int_Log_Off_Idle_Minutes;
  run.LblLogOn = who + "  " + std::to_string(run.int_Log_Off_Idle_Minutes);
  // Ticks 1 to 19 only update the label, as in "Admin Log On  5"; the twentieth logs off.
  if (run.int_Log_Off_Idle_Minutes < 20) return false;
  if (log_off) log_off();
  run.int_Log_Off_Idle_Minutes = 0;
  s.main_timers.bTextShowRamCount_Visible = false;
  return true;
}

bool Hide_Serial_Timer_Tick(MainSettings& s) {
  const auto config = Configuration_Ini();
  // An empty key is written as "0".
  const bool stop = Trim_Blanks(Load_Setting(Run_State_Row("ShowCom", "PortShow"), config)) == "0";
  // The OFF caption is saved only while the flag still says ON, so later ticks do not write it
  // again.
  if (stop && s.appearance.bShow_Com_On) {
    Save_Setting(*Appearance_Group().Find("ShowCom", "Status"), "Communication - OFF", config);
    s.appearance.bShow_Com_On = false;
  }
  // Runs on every tick, whatever the stop answer is. The two texts belong to the two rows by
  // position.
  for (int n = 1; n <= kSiteCount; ++n) {
    if (Val_Number(s.sites.str_Site_MultiAction[n]) != 1) continue;
    Save_Setting_Texts(config, {&Site_Row(n, "PortShow"), &Site_Row(n, "Status")}, {"0", "Communication - OFF"});
  }
  return stop;
}

void Status_Port_Timer_Tick(MainRun& s) {
  if (s.run.str_Work_State != "Make_Ready" || s.run.bBusy) return;
  const double shown = Val_Number(s.run.str_Show_Site);
  // Anything outside 2 to kSiteCount falls back to site 1, so the row lookup gets a valid site
  // number.
  const int site = shown > 1 && shown <= kSiteCount ? static_cast<int>(shown) : 1;
  const std::string status = Trim_Blanks(Load_Setting(Site_Row(site, "StatusPort")));
  s.main_timers.bShapeComport_Green = status == "OK";
}

int Collector_Watchdog_Tick(MainState& s, const std::function<bool(int site)>& start_collector) {
  const MainRunState& run = s.run;
  if (run.str_Rec_Set_Mode == "SET" || run.str_Work_State != "Make_Ready" || run.bBusy) return 0;
  SiteLinkState& link = s.site_link;
  auto& silent = s.main_timers.int_Site_Silent_Ticks;
  for (int n = 1; n <= kSiteCount; ++n) {
    if (s.sites.str_Site_MultiAction[n] != "1") continue;
    // A filled slot 0 is the sign of life. It is emptied here, so the collector must fill it again
    // before the next tick to count as alive.
    if (!link.SiteLinkTable[n][0].empty()) {
      link.SiteLinkTable[n][0].clear();
      silent[n] = 0;
    } else {
      link.str_Site_Port_Status[n].clear();
      ++silent[n];
    }
    if (silent[n] >= 3) {
      s.main_timers.bShapeComport_Green = false;
      if (CheckFileExist(App_File(Section_Of(n))) != "NO") {
        Diag_Log(DiagEvent::Timing, "collector " + std::to_string(n) + " silent for three ticks: started again");
        if (start_collector && !start_collector(n))
          Diag_Log(DiagEvent::Timing, "collector " + std::to_string(n) + " could not be started");
      } else {
        Diag_Log(DiagEvent::Timing, "collector " + std::to_string(n) + " silent, and its program file is missing");
      }
      // Cleared even when the start failed or the program file is missing, so the next attempt
      // comes after three more silent ticks.
      silent[n] = 0;
      // Ends the scan, so higher sites are neither counted nor read on this tick. If sites 2 and 5
      // both stand at two silent ticks, site 2 is restarted now and site 5 reaches three on the
      // next tick.
      return n;
    }
  }
  return 0;
}

std::vector<std::string> Show_IP_Link_Status(MainState& s, const std::function<void(std::string_view)>& close_windows) {
  // Four heading rows come first, so site n stands at index n + 3.
  std::vector<std::string> rows = {"", "", "   Loss\tChn.\tStatus\tIndex\tReg.", ""};
  SiteLinkState& link = s.site_link;
  for (int n = 1; n <= kSiteCount; ++n) {
    const int loss = s.main_timers.int_Site_Silent_Ticks[n];
    const std::string reg = s.sites.str_Site_MultiAction[n] == "0" ? "" : s.sites.str_Site_MultiAction[n];
    rows.push_back("     " + (loss == 0 ? std::string(".") : std::to_string(loss)) + "\t" + std::to_string(n) +
                   "\t" + link.str_Site_Port_Status[n] + "\t" + link.SiteLinkTable[n][1] + "\t" + reg);
    // Site 1 is exempt. The row above was built before the link is forgotten, so the list shows
    // the old status once more and blanks on the next call.
    if (n >= 2 && reg.empty() && (!link.SiteLinkTable[n][1].empty() || !link.str_Site_Port_Status[n].empty())) {
      try {
        if (close_windows) close_windows(Section_Of(n));
      } catch (...) {
        Diag_Log(DiagEvent::Timing, "closing collector " + std::to_string(n) + " failed");
      }
      link.str_Site_Port_Status[n].clear();
      link.SiteLinkTable[n][1].clear();
    }
  }
  return rows;
}

bool Need_Off_Leaves_Sites_Shown(MainState& s) {
  bool shown = false;
  for (int n = 1; n <= kSiteCount; ++n)
    if (s.sites.str_Site_MultiAction[n] == "1" && s.site_link.str_Site_Show_Status[n] == "ON") shown = true;
  s.appearance.bShow_Com_On = shown;
  return shown;
}

long Load_Reload_Archive(const std::filesystem::path& archive, PoolingArray& pooling) {
  const auto content = Read_File(archive);
  // An unreadable file leaves the array untouched.
  if (!content) return -1;
  std::string_view text = Skip_Bom(*content);
  long count = 0;
  while (!text.empty()) {
    const size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    if (!pooling.Put(count + 1, Trim_Blanks(line))) break;
    ++count;
    if (end == std::string_view::npos) break;
    // A CR LF pair is one line break, and a lone CR or LF also counts as one. Blank lines take an
    // entry: "a", an empty line and "b" fill entries 1 to 3, with "END" in entry 4.
    text.remove_prefix(end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1));
  }
  // The array is not cleared beforehand, so this entry marks where the new archive stops. An empty
  // file gives "END" in entry 1 and a count of 0.
  pooling.Put(count + 1, "END");
  return count;
}

std::optional<std::string> Reload_Archive_Name(const std::filesystem::path& archive) {
  const std::string name = archive.filename().string();
  if (!Archive_Month_File(name)) return std::nullopt;
  return Upper_Ascii(name);
}

long Reload_Batch_Size(std::string_view reload_speed) {
  const double speed = Round_Half_Even(Val_Number(Trim_Blanks(reload_speed)));
  // Clamped before the conversion to long, so a huge number cannot overflow: 7 becomes 20 and 9000
  // becomes 1500.
  return static_cast<long>(std::clamp<double>(speed, kReloadSpeedMin, kReloadSpeedMax));
}

ReloadBatchEnd Reload_Process_Batch(ReloadBatchScene& scene) {
  MainRunState& run = scene.run;
  ParserCounters& counters = scene.intake.counters;
  auto cursor = [&] { return static_cast<long>(std::max(0.0, Val_Number(run.str_Reload_Cursor))); };
  // The cursor holds the number of the last entry taken, so a value below 1 means a new reload:
  // counts go to zero and the redraw pacing starts over.
  if (cursor() < 1) {
    counters.LblErrShow = 0;
    counters.LblCountAll = 0;
    run.str_Reload_Cursor = "0";
    if (scene.repaint) {
      scene.repaint->shown = WorkTime{};
      scene.repaint->owed = false;
    }
  }
  const long start = counters.LblCountAll;
  long counted = start;
  const long speed = Reload_Batch_Size(scene.reload_speed);
  long k = 1;
  bool end_met = false;
  while (k <= speed) {
    const long errors = counters.LblErrShow;
    Call(scene.clear_call);
    const std::string entry = Trim_Blanks(scene.intake.pooling.Get(cursor() + 1));
    if (!entry.empty()) {
      if (entry.find(kChannelMarkerText) != std::string::npos) {
        if (scene.select_site) scene.select_site(entry);
      } else if (Upper_Ascii(entry) == "END") {
        // The cursor is not moved past "END", and the entry is not counted as a line.
        end_met = true;
        break;
      } else {
        ++counted;
        if (scene.dispatch_line) scene.dispatch_line(entry);
      }
    }
    // Read again: a parser of a multi-line format moves the cursor itself.
    run.str_Reload_Cursor = std::to_string(cursor() + 1);
    // An entry that raised the error count does not use up the batch: with speed 20 and three
    // rejected lines, 23 entries are read. Blank and marker entries do use it up.
    if (counters.LblErrShow == errors) ++k;
  }
  // Keeps what parsers added to the count themselves. From 100, with 20 lines sent and 3 added by
  // a parser, 103 - 100 + 120 gives 123.
  counters.LblCountAll = counters.LblCountAll - start + counted;
  ReloadRepaint* paint = scene.repaint;
  auto redraw = [&](WorkTime now) {
    Call(scene.refill_live_list);
    if (!paint) return;
    paint->shown = now;
    paint->owed = false;
    paint->painted = true;
  };
  if (paint) paint->painted = false;
  if (!end_met) {
    const WorkTime now = Work_Now(scene.clock);
    // With `every` at 300 ms and a batch each 100 ms, one batch redraws, the next two only note
    // that a redraw is owed, and the one after that redraws.
    if (!paint || now - paint->shown >= paint->every)
      redraw(now);
    else
      paint->owed = true;
    return ReloadBatchEnd::Batch_Full;
  }
  run.str_Reload_Cursor = "END";
  // The last redraw ignores the pacing. It is left out when this batch used up no entry and none
  // is owed from earlier batches.
  if (k - 1 != 0 || (paint && paint->owed)) redraw(Work_Now(scene.clock));
  return ReloadBatchEnd::End_Met;
}

}  // namespace ovira
