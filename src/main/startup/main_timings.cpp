/*
 * Turns a text list of names and numbers into timer settings and applies intervals to Qt timers.
 * The text comes from an environment variable and is laid over the defaults entry by entry, so a
 * bad entry costs only itself. The timer helpers share one rule: an interval of 0 or less means a
 * stopped timer, whereas Qt itself would fire a 0 interval at every turn of the event loop.
 */
#include "main/startup/main_timings.h"

#include <charconv>
#include <cstdlib>
#include <utility>

#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

// Returns a pointer into t itself, so writing through it changes the caller's settings; null means
// an unknown name. The match is exact, including case, and a field without a row here cannot be
// set from text.
int* Field(MainTimings& t, std::string_view name) {
  const std::pair<std::string_view, int*> fields[] = {
      {"TimerOpenAppStep", &t.TimerOpenAppStep},
      {"StartWaitTicks", &t.StartWaitTicks},
      {"CloseSettle", &t.CloseSettle},
      {"TimerReload", &t.TimerReload},
      {"TimerRunTempInFirst", &t.TimerRunTempInFirst},
      {"TimerCheckReload", &t.TimerCheckReload},
      {"TimerAfterReload", &t.TimerAfterReload},
      {"TimerAfterReload_PauseScreen", &t.TimerAfterReload_PauseScreen},
      {"TimerStatusPort", &t.TimerStatusPort},
      {"TimerMidnight", &t.TimerMidnight},
      {"TimerTCP1", &t.TimerTCP1},
      {"TimerPoolingSource", &t.TimerPoolingSource},
      {"TimerLogOff", &t.TimerLogOff},
      {"TimerSaveDBase", &t.TimerSaveDBase},
      {"Timer_AutoSlip", &t.Timer_AutoSlip},
      {"Timer_AutoSlip_Busy", &t.Timer_AutoSlip_Busy},
      {"TimerHideSerial", &t.TimerHideSerial},
      {"TimerTrigPooling", &t.TimerTrigPooling},
      {"RecordTickWork", &t.RecordTickWork},
      {"Timer_After_LabelType_Click", &t.Timer_After_LabelType_Click},
      {"TimerRunning_New", &t.TimerRunning_New},
      {"ReloadRepaint", &t.ReloadRepaint},
      {"BacklogRepaint", &t.BacklogRepaint},
      {"TimerLblStatusCom", &t.TimerLblStatusCom},
      {"AnnounceTimeout", &t.AnnounceTimeout},
      {"WaitWindowMax", &t.WaitWindowMax},
      {"WaitWindowCheck", &t.WaitWindowCheck},
      {"TimerAfterTrk", &t.TimerAfterTrk},
      {"TimerDoReSize", &t.TimerDoReSize},
      {"TimerDoSendQEmail", &t.TimerDoSendQEmail},
      {"TimerQEmailStart", &t.TimerQEmailStart},
      {"TimerActionQEmail", &t.TimerActionQEmail},
      {"Timer_Do_Send_Email_Summary", &t.Timer_Do_Send_Email_Summary},
      {"Timer_Do_Send_Email_Detail", &t.Timer_Do_Send_Email_Detail},
      {"Timer_Close_Proprety", &t.Timer_Close_Proprety},
      {"MailConnectTimeout", &t.MailConnectTimeout},
      {"MailTransferTimeout", &t.MailTransferTimeout},
      {"MailLowSpeedTime", &t.MailLowSpeedTime},
  };
  for (const auto& [n, p] : fields)
    if (n == name) return p;
  return nullptr;
}

}  // namespace

void Apply_Timings_Text(MainTimings& timings, std::string_view text) {
  for (const std::string& item : Split_Text(text, ",")) {
    const std::string entry = Trim_Blanks(item);
    if (entry.empty()) continue;
    const size_t eq = entry.find('=');
    // Without "=" eq is npos, so the whole entry becomes the name and the value stays empty, which
    // the number check below rejects.
    const std::string name = Trim_Blanks(entry.substr(0, eq));
    const std::string value = eq == std::string::npos ? std::string() : Trim_Blanks(entry.substr(eq + 1));
    int* field = Field(timings, name);
    long number = -1;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The end test refuses trailing text: "20ms" parses as 20 but stops at "m". An empty value
    // sets ec, and the upper bound keeps the cast to int lossless.
    if (!field || ec != std::errc() || end != value.data() + value.size() || number < 0 || number > 86400000) {
      Diag_Log(DiagEvent::Timing, std::string("ignored timing \"") + entry + "\"");
      continue;
    }
    *field = static_cast<int>(number);
  }
}

MainTimings Main_Timings_From_Environment() {
  MainTimings timings;
  if (const char* text = std::getenv(kTimingsVariable)) Apply_Timings_Text(timings, text);
  return timings;
}

void Arm_Timer(QTimer& timer, int interval_ms) {
  if (interval_ms <= 0) {
    timer.stop();
    timer.setInterval(0);
    return;
  }
  timer.start(interval_ms);
}

void Arm_Timer_At_Next_Turn(QTimer& timer, int interval_ms) {
  if (interval_ms <= 0) {
    Arm_Timer(timer, interval_ms);
    return;
  }
  // A repeating timer started with 0 fires at every turn until it is stopped or armed again.
  timer.start(0);
}

void Set_Timer_Interval(QTimer& timer, int interval_ms) {
  // Read before anything changes, because only a running timer may be started again; its wait then
  // begins anew with the new interval.
  const bool running = timer.isActive();
  if (interval_ms <= 0) {
    timer.stop();
    timer.setInterval(0);
    return;
  }
  timer.setInterval(interval_ms);
  if (running) timer.start();
}

}  // namespace ovira
