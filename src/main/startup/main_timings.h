#pragma once
#include <QTimer>
#include <string>
#include <string_view>

namespace ovira {

// The intervals of the main program's timers and its other waits, in
// milliseconds (StartWaitTicks counts ticks of TimerOpenAppStep). A timer
// whose interval is 0 never ticks.
struct MainTimings {
  int TimerOpenAppStep = 1000;
  int StartWaitTicks = 15;         // ticks behind the wait window before the start-up runs
  int CloseSettle = 2000;          // pause after asking old collectors to close
  int TimerReload = 1;
  int TimerRunTempInFirst = 100;
  int TimerCheckReload = 1;
  int TimerAfterReload = 3000;
  int TimerAfterReload_PauseScreen = 1000;
  int TimerStatusPort = 10000;
  int TimerMidnight = 59000;
  int TimerTCP1 = 10000;
  int TimerPoolingSource = 1000;
  int TimerLogOff = 60000;
  int TimerSaveDBase = 60000;
  int Timer_AutoSlip = 60000;
  int Timer_AutoSlip_Busy = 1000;
  int TimerHideSerial = 60000;
  int TimerTrigPooling = 10;
  int RecordTickWork = 8;          // a record tick works this long past its IntCount records while more wait
  int Timer_After_LabelType_Click = 200;
  int TimerRunning_New = 300;      // a store run's progress is redrawn at most this often
  int ReloadRepaint = 300;         // a reload redraws the live list and its counters at most this often
  int BacklogRepaint = 300;        // a batch worked over many ticks redraws them at most this often
  int TimerLblStatusCom = 15000;
  int AnnounceTimeout = 60000;     // self-answer of the message windows the start-up shows
  int WaitWindowMax = 60000;       // the wait window closes itself after this at the latest
  int WaitWindowCheck = 1000;
  int TimerAfterTrk = 10;          // the trunk table is read again after the trunk window
  int TimerDoReSize = 60000;       // the size buttons hide again
  int TimerDoSendQEmail = 1650;    // the e-mail button's queue run starts
  int TimerQEmailStart = 500;      // the queue window's first step
  int TimerActionQEmail = 1200;    // before each step of the queue
  int Timer_Do_Send_Email_Summary = 5000;  // from a Summary build to its mail, and from the run's end line to its end
  int Timer_Do_Send_Email_Detail = 5000;   // from a Detail build to its mails
  int Timer_Close_Proprety = 60000;  // one minute of the property list shown
  int MailConnectTimeout = 30000;  // a mail server must answer within this
  int MailTransferTimeout = 120000;  // a whole mail exchange ends by this
  int MailLowSpeedTime = 60000;    // a mail exchange that moves less than a byte a second this long ends
};

// The environment variable through which tests (and a curious operator)
// shorten the waits: a list "Name=ms,Name=ms" with the field names of
// MainTimings, e.g. OVIRA_TIMINGS="StartWaitTicks=1,TimerOpenAppStep=20".
// Unknown names and values that are not whole numbers from 0 to 86400000
// are ignored (and logged).
inline constexpr const char* kTimingsVariable = "OVIRA_TIMINGS";

// Applies a "Name=ms,..." list to the timings.
void Apply_Timings_Text(MainTimings& timings, std::string_view text);
// The defaults with OVIRA_TIMINGS applied.
MainTimings Main_Timings_From_Environment();

// Sets a timer's interval and switches it on; an interval of 0 (or less)
// leaves it stopped, as a timer with interval 0 does not tick.
void Arm_Timer(QTimer& timer, int interval_ms);
// For a timer that only hands the event loop a turn between two steps of
// one piece of work: it ticks at the next turn instead of after its
// interval; an interval of 0 (or less) leaves it stopped, as Arm_Timer does.
void Arm_Timer_At_Next_Turn(QTimer& timer, int interval_ms);
// Changes the interval of a running timer: 0 stops it; a stopped timer
// stays stopped.
void Set_Timer_Interval(QTimer& timer, int interval_ms);

}  // namespace ovira
