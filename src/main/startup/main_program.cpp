#include "main/startup/main_program.h"

#include <QProcess>
#include <exception>

#include "main/parsers/nec_smdr.h"
#include "main/startup/display_services.h"
#include "main/store/call_output.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "platform/instance_registry.h"
#include "shared/backup.h"
#include "shared/file_helpers.h"
#include "shared/settings_file.h"
#include "shared/status_keys.h"
#include "shared/text.h"

namespace ovira {


MainProgram::MainProgram(MainState& state, const Clock& clock, MainTimings timings, MainProgramSeams seams)
    : MainProgram(state, no_view_host_, clock, timings, {}, std::move(seams)) {}

MainProgram::MainProgram(MainState& state, AnnounceHost& host, const Clock& clock, MainTimings timings,
                         MainWindowHooks hooks, MainProgramSeams seams)
    : state_(state),
      host_(&host),
      clock_(clock),
      timings_(timings),
      hooks_(std::move(hooks)),
      seams_(std::move(seams)),
      status_server_(state.site_link) {
  auto tick = [this](QTimer& timer, std::function<void()> body) {
    connect(&timer, &QTimer::timeout, this, std::move(body));
  };
  tick(TimerOpenAppStep, [this] { TimerOpenAppStep_Timer(); });
  tick(TimerReload, [this] { TimerReload_Timer(); });
  tick(TimerRunTempInFirst, [this] { TimerRunTempInFirst_Timer(); });
  tick(Timer_AutoSlip, [this] { Timer_AutoSlip_Timer(); });
  tick(TimerCheckReload, [this] { TimerCheckReload_Timer(); });
  tick(TimerAfterReload, [this] { TimerAfterReload_Timer(); });
  tick(TimerAfterReload_PauseScreen, [this] { TimerAfterReload_PauseScreen_Timer(); });
  tick(TimerStatusPort, [this] {
    Status_Port_Timer_Tick(state_);
    Refresh();
  });
  tick(TimerPoolingSource, [this] {
    if (seams_.Polling_Tick)
      seams_.Polling_Tick();
    else
      TimerPoolingSource_Timer();
  });
  tick(TimerTrigPooling, [this] { TimerTrigPooling_Timer(); });
  tick(Timer_After_LabelType_Click, [this] { Timer_After_LabelType_Click_Timer(); });
  tick(TimerRunning_New, [this] { TimerRunning_New_Timer(); });
  tick(TimerMidnight, [this] { TimerMidnight_Timer(); });
  tick(TimerTCP1, [this] { TimerTCP1_Timer(); });
  tick(TimerLogOff, [this] { TimerLogOff_Timer(); });
  tick(TimerSaveDBase, [this] {
    if (seams_.Save_Tick)
      seams_.Save_Tick();
    else
      TimerSaveDBase_Timer();
    Month_Index_Tick();
  });
  tick(TimerHideSerial, [this] { TimerHideSerial_Timer(); });
  tick(TimerLblStatusCom, [this] {
    TimerLblStatusCom.stop();
    state_.main_timers.bLblStatusCom_Enabled = true;
    Refresh();
  });
  status_server_.on_token = [this](int site, StatusTokenEffect effect) { Status_Token(site, effect); };
  for (MainParserWiring* wiring : {&live_parser_, &reload_parser_}) {
    Fill_Main_Parser_Services(*wiring, state_, clock_);
    if (seams_.Fill_Call_Output)
      seams_.Fill_Call_Output(wiring->services);
    else
      Fill_Call_Output(wiring->services);
  }
  // The pending queue: taken back from its journal at start-up, stored by
  // the call store, and stored whole at shutdown.
  // The journal is not cut before the intake file of the last run is
  // settled: the settling passes over the lines whose calls it names.
  if (!seams_.Load_Pending_Queue)
    seams_.Load_Pending_Queue = [this] {
      state_.pending_queue.journal_cut_held = true;
      Load_Pending_Queue(state_.pending_queue);
    };
  if (!seams_.Keep_Calling_Show)
    seams_.Keep_Calling_Show = [this](const std::string&) { state_.calling_show_kept = state_.calling_show; };
  if (!seams_.Restore_Calling_Show)
    seams_.Restore_Calling_Show = [this] { state_.calling_show = state_.calling_show_kept; };
  if (!seams_.Pending_Count)
    seams_.Pending_Count = [this] { return static_cast<int>(Pending_Count(state_.pending_queue)); };
  state_.pending_queue.settle_store = [this] { Settle_Store_Writer(); };
  if (!seams_.Store_Pending_Calls) {
    seams_.Store_Pending_Calls = [this] {
      // Each run stores up to a tick's worth; a run that commits nothing
      // (a database failure) leaves the rest queued and journaled.
      while (!state_.pending_queue.entries.empty())
        if (Run_Pending_Store(state_.pending_queue, Store_Run()) == 0) break;
    };
  }
}

void MainProgram::Fill_Call_Output(ParserServices& services) {
  MainState& s = state_;
  services.queue_call_record = [&s](CurrentCall& c) {
    const CallOutputInputs in{s.current_site,         s.system_keys.str_Current_Pabx, s.number_lists,
                              s.summary_switches,     s.intake.str_Intake_Mode,       s.run.str_Deferred_Action};
    Queue_Call_Record(c, s.call_output, s.pending_queue, in);
  };
  services.archive_line = [&s](std::string_view file, std::string_view line) {
    Append_Raw_Archive(s.call_output.archive_sites, file, s.current_site.str_Current_Site,
                       std::vector<std::string>{std::string(line)});
  };
  // Archive lines wait in memory until the journal is written; each write
  // of the journal carries them, and once it is synced they go to the archive.
  s.pending_queue.archive_redo = [&s](bool whole) { return s.call_output.archive_sites.Redo_Lines(whole); };
  s.pending_queue.after_journal_write = [&s] { s.call_output.archive_sites.Flush_Named(); };
  // Stored calls and archived lines leave the journal only once their month
  // files and archive files are synced.
  s.pending_queue.before_journal_cut = [&s] {
    return s.store_session.Make_Stored_Durable() && s.call_output.archive_sites.Sync_Written();
  };
  services.log_error_line = [this](std::string_view text) { Log_Error_Line(text, clock_); };
  Fill_Display_Services(services, s);
}

IntakeWorkplace MainProgram::Workplace() {
  MainState& s = state_;
  MainRunState& run = s.run;
  return IntakeWorkplace{s.intake,
                         s.pooling,
                         IntakeGateFlags{run.str_Work_State, run.str_Rec_Set_Mode, run.bBusy, run.bSetting_Window_Open,
                                         run.bIntake_Paused_Mark},
                         s.system,
                         s.sites,
                         s.current_site,
                         s.system_keys,
                         s.timers,
                         s.pending_queue,
                         s.pending_schedule};
}

void MainProgram::Sync_Intake_Timers() {
  const IntakeState& in = state_.intake;
  if (in.bRecord_Timer_On) {
    if (!TimerTrigPooling.isActive()) Arm_Timer(TimerTrigPooling, timings_.TimerTrigPooling);
  } else {
    TimerTrigPooling.stop();
  }
  if (in.bPolling_On) {
    const int every = timings_.TimerPoolingSource;
    if (!TimerPoolingSource.isActive()) Arm_Timer(TimerPoolingSource, every);
    // A backlog's next slice is read at the next turn of the event loop;
    // after it the timer keeps its own interval.
    const int wanted = in.bRead_At_Once ? 0 : every;
    if (every > 0 && TimerPoolingSource.isActive() && TimerPoolingSource.interval() != wanted)
      TimerPoolingSource.start(wanted);
  } else {
    TimerPoolingSource.stop();
  }
  const PendingStoreSchedule& schedule = state_.pending_schedule;
  if (schedule.bAfter_Click_Due && !Timer_After_LabelType_Click.isActive()) {
    // The wait only lets the record loop's tick end and the busy mark show
    // before the store; after a backlog's batch one turn of the event loop
    // does both.
    if (schedule.bAfter_Click_At_Once)
      Arm_Timer_At_Next_Turn(Timer_After_LabelType_Click, timings_.Timer_After_LabelType_Click);
    else
      Arm_Timer(Timer_After_LabelType_Click, timings_.Timer_After_LabelType_Click);
  }
}

void MainProgram::TimerPoolingSource_Timer() {
  MainState& s = state_;
  IntakeScene scene{Workplace(),
                    Store_Trigger(),
                    [this] {
                      state_.main_timers.ListShowIPStatus =
                          Show_IP_Link_Status(state_, [](std::string_view t) { Close_Windows_By_Title(t); });
                    },
                    s.day_counters.LblFind,
                    std::span<const std::string>(s.display_ring.entries.data() + 1, kDisplayRingUsed),
                    s.display_ring.int_Display_Ring_Index,
                    hooks_.Show_List_From_Ring};
  IntakeTick result = IntakeTick::Held;
  Guarded(DiagEvent::Intake, "intake tick", [&] { result = Intake_Tick(scene); });
  Hold_While_Storing();
  if (result != IntakeTick::Held) {
    Sync_Intake_Timers();
  } else if (timings_.TimerPoolingSource > 0 && TimerPoolingSource.isActive() && TimerPoolingSource.interval() == 0) {
    // Held (a store run, a setting window): no tick at every turn while it
    // lasts; the end of a store run reads a waiting slice at once.
    Arm_Timer(TimerPoolingSource, timings_.TimerPoolingSource);
  }
  Refresh();
}

void MainProgram::TimerTrigPooling_Timer() {
  MainState& s = state_;
  ParserRun run = Main_Parser_Run(live_parser_, s, clock_, ParserEdition::Live);
  RecordLoopScene scene{Workplace(),       s.record_loop, run, nullptr, nullptr,
                        seams_.Work_Clock, [this] { return Store_Writer_Waits(); }};
  scene.tick_work = std::chrono::milliseconds(std::max(timings_.RecordTickWork, 0));
  RecordTick result = RecordTick::Worked;
  const ParserCounters before = s.counters;
  With_Directory_Step_Write(
      [&] { Guarded(DiagEvent::Intake, "record tick", [&] { result = Record_Loop_Tick(scene); }); });
  if (result == RecordTick::Started) {
    store_handed_at_ = batch_shown_ = Work_Now(seams_.Work_Clock);
    store_part_failed_ = false;
  } else if (result == RecordTick::Worked && Val_Number(s.system.str_Save_Database_After_Analyze_Suddenly) > 0) {
    // With the store after each batch switched off, taken calls wait in
    // their queue until a store run is asked for; the store thread waits too.
    Guarded(DiagEvent::Store, "store part", [&] { Hand_To_Store_Writer(); });
  }
  // The captions hold the day's counts (kept over a restart and a reload);
  // they take what this tick added.
  auto add = [](std::string& caption, long delta) {
    if (delta != 0) caption = std::to_string(Val_Whole(caption) + delta);
  };
  add(s.day_counters.LblCountAll, s.counters.LblCountAll - before.LblCountAll);
  add(s.day_counters.LblErrShow, s.counters.LblErrShow - before.LblErrShow);
  Sync_Intake_Timers();
  // While lines of the batch wait, the next tick follows at the next turn
  // of the event loop, which still lets input, redraws and the other timers
  // in; a batch whose lines are all taken keeps the timer's own interval.
  if (TimerTrigPooling.isActive() && timings_.TimerTrigPooling > 0) {
    const int interval = result == RecordTick::Worked ? 0 : timings_.TimerTrigPooling;
    if (TimerTrigPooling.interval() != interval) TimerTrigPooling.start(interval);
  }
  if (result == RecordTick::Batch_End) {
    Refresh();
  } else if (result == RecordTick::Worked && timings_.BacklogRepaint > 0) {
    // A backlog takes many ticks: the live list and the counters are
    // redrawn by time while it is worked, as a reload does, so the calls
    // show as they are taken, not only once the batch is done.
    const WorkTime now = Work_Now(seams_.Work_Clock);
    if (now - batch_shown_ >= std::chrono::milliseconds(timings_.BacklogRepaint)) {
      batch_shown_ = now;
      if (hooks_.Show_List_From_Ring) hooks_.Show_List_From_Ring();
      Refresh();
    }
  }
}

void MainProgram::With_Directory_Step_Write(const std::function<void()>& step) {
  MainState& s = state_;
  std::exception_ptr failure;
  {
    DirectoryStepWrite write(s.directory_database);
    try {
      step();
    } catch (...) {
      failure = std::current_exception();
    }
    if (!write.Commit()) {
      if (SQLite::Database* db = s.directory_database.DataPhone_Connection.get()) {
        Load_Trunk_Table(*db, s.directory.trunks);
        Load_Extension_Table(*db, s.directory.extensions);
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void MainProgram::TimerSaveDBase_Timer() {
  MainState& s = state_;
  const IntakeWorkplace place = Workplace();
  Guarded(DiagEvent::Store, "save tick", [&] {
    Save_Timer_Tick(s.pending_schedule, s.pending_queue, s.system, place.flags, clock_, Store_Trigger());
  });
  Hold_While_Storing();
  Refresh();
}

void MainProgram::Timer_After_LabelType_Click_Timer() {
  MainState& s = state_;
  Timer_After_LabelType_Click.stop();
  const IntakeWorkplace place = Workplace();
  Guarded(DiagEvent::Store, "store after the counter click", [&] {
    Store_After_Click(s.pending_schedule, s.pending_queue, s.system, place.flags, Store_Trigger());
  });
  Hold_While_Storing();
  Refresh();
}

void MainProgram::Status_Token(int site, StatusTokenEffect effect) {
  switch (effect) {
    case StatusTokenEffect::BarePortMessage:
      // A collector of an older kind that names no site: the operator is
      // told, and the program goes on without waiting for the answer. One
      // window tells it; the same message again while it is open adds none.
      if (outdated_collector_shown_) return;
      outdated_collector_shown_ = true;
      Show_Announce_Code(state_.announce, *host_, "5017NO", [this] { outdated_collector_shown_ = false; });
      return;
    case StatusTokenEffect::PortOn:
      state_.main_timers.bShapeComport_Green = true;
      break;
    case StatusTokenEffect::PortOff:
      state_.main_timers.bShapeComport_Green = false;
      break;
    case StatusTokenEffect::NeedOff:
      if (Need_Off_Leaves_Sites_Shown(state_)) Arm_Timer(TimerHideSerial, timings_.TimerHideSerial);
      break;
    default:
      break;
  }
  (void)site;
  Refresh();
}

void MainProgram::TimerMidnight_Timer() {
  MidnightHooks hooks = seams_.midnight;
  MainRunState& run = state_.run;
  if (!hooks.run_backup) hooks.run_backup = [this] { Run_Backup(state_.system.backup); };
  if (!hooks.start_web_server) hooks.start_web_server = [this] { return Start_Web_Server(); };
  if (!hooks.close_windows) hooks.close_windows = [](std::string_view title) { Close_Windows_By_Title(title); };
  if (!hooks.switch_to_set_mode) hooks.switch_to_set_mode = [this, &run] { Switch_To_Set_Mode(run, TimerPoolingSource); };
  if (!hooks.scan_data_click)
    hooks.scan_data_click = [this, &run] {
      Scan_Data_Click(run, state_.intake, TimerPoolingSource, timings_.TimerPoolingSource);
    };
  if (!hooks.log_off) hooks.log_off = seams_.Log_Off;
  if (!hooks.ask_window_close)
    hooks.ask_window_close = [this](std::string_view code) { state_.windows.Ask_Close(code); };
  if (!hooks.reset_report_end_time)
    hooks.reset_report_end_time = [this] { Reset_Report_End_Time(state_.report_criteria); };
  Guarded(DiagEvent::Timing, "midnight tick", [&] { Midnight_Timer_Tick(state_, clock_, hooks); });
  Refresh();
}

void MainProgram::TimerTCP1_Timer() {
  Guarded(DiagEvent::Timing, "collector watchdog", [this] {
    Collector_Watchdog_Tick(state_, [this](int site) { return Start_Collector(site); });
  });
  Refresh();
}

void MainProgram::TimerLogOff_Timer() {
  Log_Off_Timer_Tick(state_, seams_.Log_Off);
  Refresh();
}

void MainProgram::TimerHideSerial_Timer() {
  bool stop = false;
  Guarded(DiagEvent::Collector, "hide collector windows", [&] { stop = Hide_Serial_Timer_Tick(state_); });
  if (stop) TimerHideSerial.stop();
  Refresh();
}

MainProgram::~MainProgram() {
  // The state outlives the program: its queue no longer reaches this one.
  state_.pending_queue.settle_store = nullptr;
}

void MainProgram::Attach_View(AnnounceHost& host, MainWindowHooks hooks) {
  host_ = &host;
  hooks_ = std::move(hooks);
}

void MainProgram::Detach_View() {
  host_ = &no_view_host_;
  hooks_ = {};
}

void MainProgram::Refresh() {
  if (hooks_.Refresh) hooks_.Refresh();
}

void MainProgram::Guarded(DiagEvent event, std::string_view step, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    Diag_Log(event, std::string(step) + " failed: " + e.what());
  } catch (...) {
    Diag_Log(event, std::string(step) + " failed");
  }
}

bool MainProgram::Start_Web_Server() {
  const auto config = Configuration_Ini();
  Save_Setting(Run_State_Row("Systems", "OviraWSReboot"), "0", config);
  const auto program = App_File("OviraWS");
  if (CheckFileExist(program) == "NO") {
    Diag_Log(DiagEvent::Web, "cannot start the web report server: " + program.string() + " is missing");
    return false;
  }
  if (!QProcess::startDetached(QString::fromStdString(program.string()), {},
                               QString::fromStdString(App_Path().string()))) {
    Diag_Log(DiagEvent::Web, "cannot start the web report server " + program.string());
    return false;
  }
  state_.run.bWeb_Server_Running = true;
  Save_Setting(Run_State_Row("Systems", "OviraWSAction"), "ON", config);
  Diag_Log(DiagEvent::Web, "web report server started");
  return true;
}

void MainProgram::Stop_Web_Server() {
  const auto config = Configuration_Ini();
  Save_Setting(Run_State_Row("Systems", "OviraWSReboot"), "0", config);
  Close_Windows_By_Title("OviraWS");
  state_.run.bWeb_Server_Running = false;
  Save_Setting(Run_State_Row("Systems", "OviraWSAction"), "OFF", config);
  Diag_Log(DiagEvent::Web, "web report server asked to close");
}

void MainProgram::Timer_AutoSlip_Timer() {
  MainRunState& run = state_.run;
  if (run.bSlip_Lines_Waiting == 0) return;
  if (run.str_Work_State != "Make_Ready" || run.bBusy) {
    Set_Timer_Interval(Timer_AutoSlip, timings_.Timer_AutoSlip_Busy);
    return;
  }
  Set_Timer_Interval(Timer_AutoSlip, timings_.Timer_AutoSlip);
  Flush_Auto_Slip_Lines();
}

void MainProgram::Flush_Auto_Slip_Lines() {
  MainRunState& run = state_.run;
  if (run.bSlip_Lines_Waiting == 0) return;
  run.bSlip_Lines_Waiting = 0;
  std::string content;
  size_t taken = 0;
  for (; taken < run.SlipLineBuffer.size(); ++taken) {
    const std::string line = Trim_Blanks(run.SlipLineBuffer[taken]);
    if (line.empty()) break;
    content += line + "\r\n";
  }
  if (taken == 0) return;
  std::filesystem::path file = state_.number_lists.AutoSlip_File;
  if (file.empty()) file = App_File("TEL-BILL.TXT");
  if (!Append_File_Locked(file, content)) {
    // The lines stay for the next flush.
    run.bSlip_Lines_Waiting = 1;
    Diag_Log(DiagEvent::Print, "cannot append to " + file.string());
    return;
  }
  for (size_t i = 0; i < taken; ++i) run.SlipLineBuffer[i].clear();
}

}  // namespace ovira
