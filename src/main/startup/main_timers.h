#pragma once
// The main program's clock-driven jobs and watchers as plain steps over the
// program state: the midnight timer (daily reset, evening backup, monthly
// mail, idle close, web-server watchdog), the log-off and link-status
// timers, the collector watchdog and its link list, and the reload batch.
// The timers of MainProgram call these; tests call them with a fixed clock.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "shared/sites.h"

namespace ovira {

struct MainState;
struct MainSettings;
struct MainIntake;
struct MainRun;
class PoolingArray;
struct MainRunState;

// What the main window's timers keep between their ticks.
struct MainTimerState {
  // Midnight timer.
  std::string str_Backup_Done;     // "OK" once the evening backup ran in its minute
  std::string str_Email_Run_Done;  // "OK" once the monthly mail ran in its hour
  bool bReload_Save_Error_Records = false;  // reload keeps rejected lines; every midnight tick clears it
  std::string LblTimerUnLoad = "0";         // the idle-close count as shown
  // Collector watchdog: ticks in a row without a link report, per site.
  std::array<int, kSiteCount + 1> int_Site_Silent_Ticks{};
  // Link-state lamp of the main window: dark green, else red.
  bool bShapeComport_Green = false;
  std::vector<std::string> ListShowIPStatus;  // the IP-link list as last filled
  bool bListShowIPStatus_Visible = false;     // switched by a maintenance word
  bool bLblStatusCom_Enabled = true;
  bool bTextShowRamCount_Visible = true;
};

// The steps a midnight tick asks of the window and of units built elsewhere.
// Every hook may be empty; an empty hook does nothing (a missing
// email_button_enabled counts as a disabled button).
struct MidnightHooks {
  std::function<void()> run_backup;
  std::function<bool()> email_button_enabled;
  std::function<void()> send_mail;           // the queued mail run (the e-mail button)
  std::function<void()> switch_to_set_mode;  // intake pauses
  std::function<void()> scan_data_click;     // intake resumes
  std::function<void()> log_off;             // whoever is logged on is logged off
  std::function<void()> reset_report_end_time;
  // Asks the open report or settings window of that code ("ENGBIL", ...) to close.
  std::function<void(std::string_view window_code)> ask_window_close;
  // The web report server: start it (false when it could not be started),
  // and close every window whose title contains the text.
  std::function<bool()> start_web_server;
  std::function<void(std::string_view title)> close_windows;
};

enum class MidnightCase { Daily_Reset, Backup, Quiet, Monthly_Mail, Idle_Close };

// The configured mail day falls on today at this hour: day and hour as whole
// numbers (leading zeros and blanks do not matter); a day beyond the month's
// end stands for its last day. A day or hour that is no whole number in
// range never matches.
bool Monthly_Mail_Due(std::string_view send_day, std::string_view send_hour, const LocalDateTime& now);

// One tick of the midnight timer.
MidnightCase Midnight_Timer_Tick(MainState& s, const Clock& clock, const MidnightHooks& hooks);

// The web-server watchdog step of the tick (only while this program started
// the server): the restart request, then the heartbeat's age.
void Web_Server_Watchdog(MainState& s, const MidnightHooks& hooks);

// The daily reset of the minute 00:00.
void Daily_Reset(MainState& s, const MidnightHooks& hooks);

// Counts one idle tick; at the limit asks every open report and settings
// window to close.
void Idle_Close_Open_Windows(MainState& s, const MidnightHooks& hooks);

// TimerLogOff: one minute without a main-window action; true when the
// operator was logged off on this tick (log_off has run).
bool Log_Off_Timer_Tick(MainState& s, const std::function<void()>& log_off);

// TimerHideSerial: sets the collectors' windows to hidden; true when the
// timer is to stop.
bool Hide_Serial_Timer_Tick(MainSettings& s);

// TimerStatusPort: colours the lamp from the StatusPort key of the site on
// display. Nothing while the program is not ready.
void Status_Port_Timer_Tick(MainRun& s);

// TimerTCP1: counts silent ticks per active site and restarts the collector
// of the lowest site that has been silent for three ticks. Answers that site
// (0 when none). `start_collector` is called only when the collector's
// program file exists.
int Collector_Watchdog_Tick(MainState& s, const std::function<bool(int site)>& start_collector);

// The IP-link list's lines; closes (through close_windows) the collector of
// a switched-off channel 2..9 that still reports, and forgets its link.
std::vector<std::string> Show_IP_Link_Status(MainState& s, const std::function<void(std::string_view)>& close_windows);

// The status channel's NEED=OFF: the communication menu reads OFF when no
// active site is still shown; true when some still is (the hide timer must
// be armed).
bool Need_Off_Leaves_Sites_Shown(MainState& s);

// ---- Reload ---------------------------------------------------------------

// Fills the intake array from entry 1 with the archive's lines (each trimmed
// of blanks) and an "END" entry behind them. Returns the number of lines, or
// -1 when the file cannot be read.
long Load_Reload_Archive(const std::filesystem::path& archive, PoolingArray& pooling);

// The month archive's name as the reload dates its records by it,
// "DATA-MMYYYY.TXT", from the file's name in any case; nothing for a name
// that holds no month 01-12 of a year 2000-2099.
std::optional<std::string> Reload_Archive_Name(const std::filesystem::path& archive);

// A reload's redraws of the live list and its counters: at most one per
// `every`, and one after the last batch whenever a batch since the last
// redraw went without one, so the list ends as a redraw per batch leaves it.
struct ReloadRepaint {
  std::chrono::milliseconds every{300};
  WorkTime shown{};      // the last redraw
  bool owed = false;     // a batch since then went without a redraw
  bool painted = false;  // the last batch redrew
};

// The batch reads the intake part's array and counts into its counters.
struct ReloadBatchScene {
  MainIntake& intake;
  MainRunState& run;
  std::string_view reload_speed;  // [SpeedReload] Speed as text
  std::function<void(std::string_view marker)> select_site;
  std::function<void(const std::string& line)> dispatch_line;  // the reload parser of the current format
  std::function<void()> refill_live_list;
  std::function<void()> clear_call;  // before every entry
  // Paces refill_live_list; null: a redraw after every batch.
  ReloadRepaint* repaint = nullptr;
  WorkClock clock{};  // empty: the steady clock
};

enum class ReloadBatchEnd { Batch_Full, End_Met };

// The lines one batch counts: the speed as a whole number held to 20..1500
// (a speed below 1 would never move on).
long Reload_Batch_Size(std::string_view reload_speed);

// One reload batch: up to the speed in counted entries from the cursor on.
ReloadBatchEnd Reload_Process_Batch(ReloadBatchScene& scene);

}  // namespace ovira
