#include "main/startup/main_program.h"

#include <system_error>

#include "main/startup/program_end_stops.h"
#include "main/startup/program_log.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/instance_registry.h"
#include "shared/option_loader_chain.h"
#include "shared/sites.h"
#include "shared/status_keys.h"
#include "shared/text.h"

namespace ovira {

namespace {

std::string Today_Digits(const Clock& clock) {
  const LocalDateTime now = clock.Now();
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", now.year, now.month, now.day);
  return text;
}

}  // namespace

void MainProgram::Run_Shutdown_Steps() {
  if (shutdown_done_) return;
  shutdown_done_ = true;
  MainState& s = state_;
  const auto config = Configuration_Ini();
  auto step = [this](std::string_view name, const std::function<void()>& body) {
    Guarded(DiagEvent::Shutdown, name, body);
  };
  TimerPoolingSource.stop();
  // A mail waiting on its server must not hold the end up.
  step("stop the mail run", [&] {
    // The queue's run first, so that it logs its mails; then every other
    // mail under way (a test mail of the mail settings window).
    if (seams_.Stop_Mail_Run) seams_.Stop_Mail_Run("the program is closing");
    Run_Program_End_Stops("the program is closing");
  });
  // A batch in hand has already left its hand-off files: its lines are
  // parsed and queued now, or they would be lost with the program.
  step("finish the batch in hand", [&] {
    for (long guard = 0; s.intake.bRecord_Timer_On && guard < kPoolingArrayLimit; ++guard) TimerTrigPooling_Timer();
    TimerTrigPooling.stop();
  });
  step("Save_Dial_Code_File", [&] { Save_Dial_Code_File(s.port_codes); });
  step("Save_Billing_Report_Show", [&] { Save_Billing_Report_Show(s.report_show); });
  step("Save_Summary_Report_Show", [&] { Save_Summary_Report_Show(s.report_show); });
  step("Save_Analyze_Report_Show", [&] { Save_Analyze_Report_Show(s.report_show); });
  step("Flush_Auto_Slip_Lines", [&] { Flush_Auto_Slip_Lines(); });
  step("store pending calls", [&] {
    // A reload that has not queued its last call is stopped; one whose
    // final store run is under way finishes with that run.
    if (s.month_rebuild.Active() && !reload_finish_due_) {
      Abort_Reload("the program is closing");
      TimerPoolingSource.stop();
    }
    Finish_Store_Run();
    const int pending = seams_.Pending_Count ? seams_.Pending_Count() : 0;
    if (pending > 0 && seams_.Store_Pending_Calls) seams_.Store_Pending_Calls();
    // A journal write that failed earlier is tried once more: the exit then
    // says whether anything is really left for the next start.
    if (s.pending_queue.journal_rewrite_due) Sync_Pending_Journal(s.pending_queue);
  });
  step("close DataPhone", [&] { Close_DataPhone_Connection(s.directory_database); });
  step("OviraWSReboot", [&] { Save_Setting(Run_State_Row("Systems", "OviraWSReboot"), "0", config); });
  step("StatusPort", [&] { Save_Setting(Run_State_Row("ShowCom", "StatusPort"), "OK", config); });
  step("close collectors and web server", [&] {
    for (int n = 1; n <= kSiteCount; ++n) Close_Windows_By_Title("Corvex" + std::to_string(n));
    Close_Windows_By_Title("OviraWS");
  });
  step("Save_Display_Ring_File", [&] { Save_Display_Ring_File(s.display_ring); });
  step("ReShowPara", [&] {
    const std::string today = Today_Digits(clock_);
    const DayCounterKeys kept{today, s.day_counters.LblCountAll, today, s.day_counters.LblErrShow};
    Save_Settings_Group(Day_Counter_Group(), kept, config);
  });
  step("status port", [&] { status_server_.Close(); });
  instance_.reset();
  step("Log_Program_Closed", [&] { Log_Program_Closed(clock_); });
}

void MainProgram::Form_Unload_Request() {
  MainRunState& run = state_.run;
  if (run.str_Work_State != "Make_Ready" || run.bBusy) return;
  if (run.bProperty_View) {
    Scan_Data_Click(run, state_.intake, TimerPoolingSource, timings_.TimerPoolingSource);
    Refresh();
    return;
  }
  if (Val_Number(state_.log_on.str_Log_On_Level) > 0 || Trim_Blanks(state_.log_on.str_Log_On_Level).empty()) {
    Show_Announce_Code(state_.announce, *host_, "29NO");
    return;
  }
  TimerPoolingSource.stop();
  run.bIntake_Paused_Mark = true;
  Show_Announce_Msg(state_.announce, *host_, "", "Are you sure to close ...  Ovira Systems   !!!", "",
                    "Click Cancel to Continue ...", 0, [this](bool ok) {
                      if (!ok) {
                        state_.run.bIntake_Paused_Mark = false;
                        Arm_Timer(TimerPoolingSource, timings_.TimerPoolingSource);
                        return;
                      }
                      Run_Shutdown_Steps();
                      const int code = Stop_Exit_Code();
                      if (hooks_.End_Program) hooks_.End_Program(code);
                    });
}

void MainProgram::Stop_Requested(int signal) {
  if (shutdown_done_) return;
  Diag_Log(DiagEvent::Shutdown, "stop requested (signal " + std::to_string(signal) + ")");
  if (phase_two_done_) {
    Run_Shutdown_Steps();
  } else {
    // Nothing has been loaded yet, so nothing may be saved over the files;
    // the log still records the end.
    shutdown_done_ = true;
    status_server_.Close();
    instance_.reset();
    Close_DataPhone_Connection(state_.directory_database);
    Log_Program_Closed(clock_);
    if (hooks_.End_Program) hooks_.End_Program(0);
    return;
  }
  const int code = Stop_Exit_Code();
  if (hooks_.End_Program) hooks_.End_Program(code);
}

int MainProgram::Stop_Exit_Code() {
  const PendingQueue& q = state_.pending_queue;
  const int pending = seams_.Pending_Count ? seams_.Pending_Count() : 0;
  const bool journal_unsound = q.journal_rewrite_due || !q.str_Journal_Trouble.empty();
  std::error_code ec;
  const bool intake_left = std::filesystem::file_size(Intake_File(), ec) > 0 && !ec;
  // Records the intake could not take (its own file cannot be written) wait
  // in the hand-off files: a fault, though nothing is queued.
  const bool hand_off_left = !q.str_Intake_Trouble.empty();
  if (pending <= 0 && !journal_unsound && !intake_left && !hand_off_left) return 0;
  std::string text = "stopped with " + std::to_string(std::max(pending, 0)) + " calls not stored";
  if (journal_unsound) text += ", the journal not written";
  if (intake_left) text += ", lines left in " + Intake_File().filename().string();
  if (hand_off_left)
    text += ", records left in the hand-off files (" + Intake_File().filename().string() + " cannot be written: " +
            (state_.intake.str_Intake_File_Failure.empty() ? "no reason given" : state_.intake.str_Intake_File_Failure) +
            ")";
  Diag_Log(DiagEvent::Shutdown, text + "; they are taken up at the next start");
  return kUnstoredCallsExit;
}

}  // namespace ovira
