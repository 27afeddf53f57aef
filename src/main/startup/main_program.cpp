#include "main/startup/main_program.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <cmath>
#include <exception>
#include <system_error>

#include "main/parsers/record_format_table.h"
#include "main/parsers/nec_smdr.h"
#include "main/rating/calculation_file.h"
#include "main/store/call_output.h"
#include "main/rating/rate_code_files.h"
#include "main/startup/autostart.h"
#include "main/startup/display_services.h"
#include "main/store/call_store.h"
#include "main/startup/program_log.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "platform/instance_registry.h"
#include "shared/backup.h"
#include "shared/file_helpers.h"
#include "shared/option_loader_chain.h"
#include "shared/appearance_settings.h"
#include "shared/sites.h"
#include "shared/status_keys.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr const char* kRateFiles[] = {"Code-Incoming.txt",      "Code-Internal.txt", "Code-International.txt",
                                      "Code-Local.txt",         "Code-Longdx.txt",   "Code-Mobile.txt",
                                      "Code-Telnet.txt",        "Code-Tieline.txt",  "Rate-LongDx.txt"};
constexpr const char* kManuals[] = {"Catalog.pdf", "Manual.pdf", "Web.pdf"};

// Copies over the target (replacing it), then deletes the delivered copy.
bool Move_Delivered(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(to.parent_path(), ec);
  const auto content = Read_File(from);
  if (!content || !Replace_File(to, *content)) {
    if (error) *error = "cannot copy " + from.string() + " to " + to.string();
    return false;
  }
  Delete_File(from);
  return true;
}

std::string Today_Digits(const Clock& clock) {
  const LocalDateTime now = clock.Now();
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", now.year, now.month, now.day);
  return text;
}

std::filesystem::path Program_File() {
  std::string name = "Ovira";
  if (QCoreApplication::instance()) {
    const QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) {
      const std::string first = std::filesystem::path(args.first().toStdString()).filename().string();
      if (!first.empty()) name = first;
    }
  }
  return App_Path() / name;
}

}  // namespace

void Load_Grandstream_Current(CurrentSite& current) {
  Load_Settings_Group(Current_Site_Group(), current, Configuration_Ini(),
                      {"Grandstream_IP_PABX_UCM_6xxx", "Grandstream_IP_PABX_UCM_6xxx_Prefix",
                       "Grandstream_IP_PABX_UCM_6xxx_Digits"});
}

std::string Reload_Progress_Caption(std::string_view cursor, int32_t total) {
  if (Upper_Ascii(cursor) == "END") return "100 %";
  if (total <= 0 || !Is_All_Digits(cursor) || cursor.empty()) return {};
  const long long percent = std::llround(Val_Number(cursor) * 100.0 / total);
  return percent >= 100 ? "99 %" : std::to_string(percent) + " %";
}

bool Place_Delivered_Rate_Files(std::string* error) {
  for (const char* name : kRateFiles) {
    const auto delivered = App_File(name);
    if (File_Exist(delivered) == "NO") continue;
    if (!Move_Delivered(delivered, App_File(std::string("Rate/") + name), error)) return false;
  }
  return true;
}

bool Place_Delivered_Manuals(std::string* error) {
  const bool installed = File_Exist(App_File("zManual/Manual.pdf")) == "OK";
  for (const char* name : kManuals) {
    const auto delivered = App_File(name);
    if (File_Exist(delivered) == "NO") continue;
    if (installed) {
      if (!Move_Delivered(delivered, App_File(std::string("zManual/") + name), error)) return false;
    } else {
      Delete_File(delivered);
    }
  }
  return true;
}

MainProgram::MainProgram(MainState& state, AnnounceHost& host, const Clock& clock, MainTimings timings,
                         MainWindowHooks hooks, MainProgramSeams seams)
    : state_(state),
      host_(host),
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
  if (!seams_.Load_Pending_Queue) seams_.Load_Pending_Queue = [this] { Load_Pending_Queue(state_.pending_queue); };
  if (!seams_.Pending_Count)
    seams_.Pending_Count = [this] { return static_cast<int>(Pending_Count(state_.pending_queue)); };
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
  // Archive lines wait in memory until the journal is written.
  s.pending_queue.before_journal_write = [&s] { s.call_output.archive_sites.Flush(); };
  services.log_error_line = [this](std::string_view text) { Log_Error_Line(text, clock_); };
  Fill_Display_Services(services, s);
}

PendingStoreRun MainProgram::Store_Run() {
  if (seams_.Call_Store) return seams_.Call_Store;
  return [this](std::span<const std::string> entries, std::span<const JournalIdentity> ids) {
    const CallStoreInputs in{state_.summary_switches, &state_.month_rebuild};
    return Store_Pending_Entries(entries, in, state_.store_session, ids);
  };
}

PendingStoreRun MainProgram::Store_Trigger() {
  return [this](std::span<const std::string>) -> std::size_t {
    Start_Store_Run();
    return 0;
  };
}

ProcessingRun::StoreTick MainProgram::Store_Tick() {
  const PendingStoreRun store = Store_Run();
  return [this, store](std::span<const std::string> entries) {
    // A tick's entries are a stretch of the queue; their journal identities
    // are the same stretch of the queue's identities, so that each month
    // file records what it has stored.
    const std::vector<JournalIdentity>& all_ids = state_.pending_queue.ids;
    std::span<const JournalIdentity> ids;
    const std::string* first = state_.pending_queue.entries.data();
    if (!entries.empty() && entries.data() >= first) {
      const auto at = static_cast<std::size_t>(entries.data() - first);
      if (at < all_ids.size())
        ids = std::span<const JournalIdentity>(all_ids).subspan(at, std::min(entries.size(), all_ids.size() - at));
    }
    StoreTickResult r;
    // A failure of any kind stops the run like a failed tick: what is stored
    // stays stored, the rest stays queued.
    try {
      r.committed = std::min(store(entries, ids), entries.size());
    } catch (const std::exception& e) {
      r.error = e.what();
    }
    if (r.committed < entries.size()) {
      r.ok = false;
      if (r.error.empty())
        r.error = "stored " + std::to_string(r.committed) + " of " + std::to_string(entries.size()) + " calls";
    }
    return r;
  };
}

bool MainProgram::Start_Store_Run() {
  if (processing_ || Pending_Count(state_.pending_queue) <= 0) return false;
  processing_ =
      std::make_unique<ProcessingRun>(state_.pending_queue, state_.call_output.str_Month_File_Mode, Store_Tick());
  store_trouble_before_ = state_.pending_queue.str_Store_Trouble;
  run_just_started_ = true;
  state_.run.bBusy = true;
  if (hooks_.Show_Processing) hooks_.Show_Processing(processing_->View());
  // The first tick too waits for the timer: the trigger that started the run
  // finishes first.
  Arm_Timer(TimerRunning_New, std::max(timings_.TimerRunning_New, 1));
  return true;
}

void MainProgram::TimerRunning_New_Timer() {
  TimerRunning_New.stop();
  if (!processing_) return;
  const bool more = processing_->Tick();
  if (!more) {
    End_Store_Run();
    return;
  }
  PendingStoreSchedule& schedule = state_.pending_schedule;
  schedule.LabelType0 = std::to_string(Pending_Count(state_.pending_queue));
  schedule.LabelDBase = processing_->Label_Text();
  if (hooks_.Show_Processing) hooks_.Show_Processing(processing_->View());
  Arm_Timer(TimerRunning_New, std::max(timings_.TimerRunning_New, 1));
  Refresh();
}

void MainProgram::End_Store_Run() {
  TimerRunning_New.stop();
  if (!processing_) return;
  const std::unique_ptr<ProcessingRun> run = std::move(processing_);
  run_just_started_ = false;
  const ProcessingView view = run->View();
  if (run->Failed()) {
    Diag_Log(DiagEvent::Store, "store run stopped after " + std::to_string(run->Stored()) + " entries: " +
                                   run->Error() + "; the rest stays queued for the next store");
  }
  run->Close();
  state_.store_session.Close();
  PendingStoreSchedule& schedule = state_.pending_schedule;
  schedule.int_Queue_Minutes = 0;
  schedule.int_Queue_Unchanged_Ticks = 0;
  schedule.int_Queue_Last_Pending = static_cast<int32_t>(Pending_Count(state_.pending_queue));
  Show_Queue_Status(schedule, state_.pending_queue, state_.system);
  schedule.LabelDBase = view.error.empty() ? view.label : view.label + " - not stored: " + view.error;
  state_.run.bBusy = false;
  if (hooks_.Show_Processing) hooks_.Show_Processing(view);
  Refresh();
}

void MainProgram::Finish_Store_Run() {
  if (!processing_) return;
  TimerRunning_New.stop();
  while (processing_->Tick()) {
  }
  End_Store_Run();
}

void MainProgram::Hold_While_Storing() {
  if (!processing_) return;
  state_.run.bBusy = true;
  if (!run_just_started_) return;
  run_just_started_ = false;
  // The trigger's own store call committed nothing, as the run had only just
  // begun: that is no failure of the store.
  state_.pending_queue.str_Store_Trouble = store_trouble_before_;
  Show_Queue_Status(state_.pending_schedule, state_.pending_queue, state_.system);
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
    if (!TimerPoolingSource.isActive()) Arm_Timer(TimerPoolingSource, timings_.TimerPoolingSource);
  } else {
    TimerPoolingSource.stop();
  }
  if (state_.pending_schedule.bAfter_Click_Due && !Timer_After_LabelType_Click.isActive())
    Arm_Timer(Timer_After_LabelType_Click, timings_.Timer_After_LabelType_Click);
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
  if (result != IntakeTick::Held) Sync_Intake_Timers();
  Refresh();
}

void MainProgram::TimerTrigPooling_Timer() {
  MainState& s = state_;
  ParserRun run = Main_Parser_Run(live_parser_, s, clock_, ParserEdition::Live);
  RecordLoopScene scene{Workplace(), s.record_loop, run, nullptr, nullptr};
  RecordTick result = RecordTick::Worked;
  const ParserCounters before = s.counters;
  Guarded(DiagEvent::Intake, "record tick", [&] { result = Record_Loop_Tick(scene); });
  // The captions hold the day's counts (kept over a restart and a reload);
  // they take what this tick added.
  auto add = [](std::string& caption, long delta) {
    if (delta != 0) caption = std::to_string(Val_Whole(caption) + delta);
  };
  add(s.day_counters.LblCountAll, s.counters.LblCountAll - before.LblCountAll);
  add(s.day_counters.LblErrShow, s.counters.LblErrShow - before.LblErrShow);
  Sync_Intake_Timers();
  if (result == RecordTick::Batch_End) Refresh();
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
      Show_Announce_Code(state_.announce, host_, "5017NO", [this] { outdated_collector_shown_ = false; });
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
    hooks.scan_data_click = [this, &run] { Scan_Data_Click(run, TimerPoolingSource, timings_.TimerPoolingSource); };
  if (!hooks.log_off) hooks.log_off = seams_.Log_Off;
  if (!hooks.ask_window_close)
    hooks.ask_window_close = [this](std::string_view code) { state_.windows.Ask_Close(code); };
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

bool MainProgram::Start_Reload(const std::filesystem::path& archive) {
  MainState& s = state_;
  MainRunState& run = s.run;
  if (run.str_Work_State != "Make_Ready" || run.bBusy) return false;
  // Records without a year are dated by the archive's month, so only a
  // month archive can be read again.
  const std::optional<std::string> archive_name = Reload_Archive_Name(archive);
  if (!archive_name) {
    Diag_Log(DiagEvent::Reload, "not a month archive (DATA-MMYYYY.TXT): " + archive.filename().string());
    return false;
  }
  const long lines = Load_Reload_Archive(archive, s.pooling);
  if (lines < 0) {
    Diag_Log(DiagEvent::Reload, "cannot read " + archive.string());
    return false;
  }
  TimerPoolingSource.stop();
  s.intake.str_Intake_Mode = "Reload";
  run.str_Saved_Count_All = s.day_counters.LblCountAll;
  run.str_Saved_Err_Show = s.day_counters.LblErrShow;
  s.day_counters.LblCountAll = "0";
  s.day_counters.LblErrShow = "0";
  s.intake.bLive_Display_On = Val_Number(s.reload.Max_ReloadShow_Display) > static_cast<double>(lines) + 1;
  run.int_Reload_Line_Total = static_cast<int32_t>(std::min<long>(lines, INT32_MAX));
  s.leg_rings.Reload_Start();
  run.str_Reload_Archive = *archive_name;
  s.current_call.str_Call_Log_File = *archive_name;
  Select_Site(s.sites, s.current_site, s.system_keys, s.timers, "1");
  run.str_Deferred_Action = "Reload-2";
  s.pending_schedule.LabelType0 = "0%";
  Arm_Timer(TimerReload, timings_.TimerReload);
  Refresh();
  return true;
}

void MainProgram::MnuShowComport_Click() {
  MainState& s = state_;
  const bool show = !s.appearance.bShow_Com_On;
  s.appearance.bShow_Com_On = show;
  const auto config = Configuration_Ini();
  const std::string status = show ? "Communication - ON" : "Communication - OFF";
  Save_Setting(*Appearance_Group().Find("ShowCom", "Status"), status, config);
  for (int n = 1; n <= kSiteCount; ++n) {
    if (s.sites.str_Site_MultiAction[n] != "1") continue;
    Save_Setting(Site_Row(n, "Status"), status, config);
    s.site_link.str_Site_Show_Status[n] = show ? "ON" : "OFF";
    status_server_.Send_To_Site(n, show ? "SHOW=ON" : "SHOW=OFF");
  }
  if (show)
    Arm_Timer(TimerHideSerial, timings_.TimerHideSerial);
  else
    TimerHideSerial.stop();
  Refresh();
}

void MainProgram::LblStatusCom_DblClick() {
  MainState& s = state_;
  if (s.run.str_Admin_Log_On == "NO" || !s.main_timers.bLblStatusCom_Enabled) return;
  s.main_timers.bLblStatusCom_Enabled = false;
  Arm_Timer(TimerLblStatusCom, timings_.TimerLblStatusCom);
  // The channel named by the label's last digit, channel 1 when none.
  const std::string label = Trim_Blanks(s.run.LblStatusCom);
  int site = 1;
  if (!label.empty() && label.back() >= '1' && label.back() <= '9') site = label.back() - '0';
  Save_Setting(Site_Row(site, "Status"), "Communication - ON");
  s.site_link.str_Site_Show_Status[site] = "ON";
  status_server_.Send_To_Site(site, "SHOW=ON");
  Arm_Timer(TimerHideSerial, timings_.TimerHideSerial);
  Refresh();
}

MainProgram::~MainProgram() = default;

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

void MainProgram::Form_Load() {
  MainRunState& run = state_.run;
  Log_Program_Preparing(clock_);
  run.int_Start_Tick_Count = 0;
  run.int_Start_Wait_Ticks = static_cast<int16_t>(std::min(timings_.StartWaitTicks, 32767));
  if (hooks_.Show_Wait_Window) hooks_.Show_Wait_Window();
  Arm_Timer(TimerOpenAppStep, timings_.TimerOpenAppStep);
  Arm_Timer(TimerLogOff, timings_.TimerLogOff);
  Arm_Timer(TimerSaveDBase, timings_.TimerSaveDBase);
  Arm_Timer(Timer_AutoSlip, timings_.Timer_AutoSlip);
}

void MainProgram::Wait_Label_Click() { state_.run.int_Start_Wait_Ticks = 0; }

void MainProgram::TimerOpenAppStep_Timer() {
  TimerOpenAppStep.stop();
  if (state_.run.int_Start_Tick_Count < 32767) ++state_.run.int_Start_Tick_Count;
  Start_Up_Sequence();
}

void MainProgram::Start_Up_Sequence() {
  if (state_.run.int_Start_Tick_Count < state_.run.int_Start_Wait_Ticks) {
    Arm_Timer(TimerOpenAppStep, timings_.TimerOpenAppStep);
    return;
  }
  Phase_One_Start();
}

void MainProgram::End_Start(std::string_view code, std::string_view step, std::string_view error) {
  start_failed_ = true;
  TimerOpenAppStep.stop();
  Diag_Log(DiagEvent::Startup, "start-up ends with " + std::string(code) + " at step \"" + std::string(step) +
                       "\": " + std::string(error));
  if (hooks_.Hide_Main_Window) hooks_.Hide_Main_Window();
  Show_Announce_Code(state_.announce, host_, code, [this] {
    Close_DataPhone_Connection(state_.directory_database);
    if (hooks_.End_Program) hooks_.End_Program(kStartFailedExit);
  });
  if (hooks_.After_Announce_Shown) hooks_.After_Announce_Shown();
}

void MainProgram::Phase_One_Start() {
  MainState& s = state_;
  MainRunState& run = s.run;
  // The summary-build switches keep their fixed values.
  s.summary_switches = SummaryBuildSwitches{};
  run.bShow_Inserted_Calls = true;

  // The printer. Without a printer the program prints to PDF files,
  // so there is nothing to stop for; A4 portrait until the paper settings
  // are loaded.
  run.CmdPrintMain_ToolTip = hooks_.Default_Printer_Name ? hooks_.Default_Printer_Name() : std::string();
  run.int_Paper_Size_Code = 9;
  run.int_Orientation_Code = 1;

  // Start values: no site shows a link, no date is carried, no window is open.
  for (int n = 1; n <= kSiteCount; ++n) {
    s.site_link.str_Site_Show_Status[n] = "OFF";
    s.sites.str_Site_Carry_Date[n].clear();
    s.sites.str_Site_Reload_Carry_Date[n].clear();
  }
  s.current_site.str_Current_Carry_Date.clear();
  s.current_site.str_Reload_Carry_Date.clear();
  run.str_Open_Department_Window.clear();
  run.str_Open_Extension_Window.clear();
  run.str_Open_Trunk_Window.clear();
  run.str_Open_Criteria_Window.clear();
  run.str_Open_Report_Window.clear();
  run.int_Idle_Minutes = 0;
  run.bSetting_Window_Open = false;
  run.bWeb_Server_Running = false;
  s.site_link.int_Accepted_Connections = 0;
  s.system.str_bTransferFindData = true;

  std::string step = "Load_Listen_Port";
  try {
    // The status port the collectors report to.
    Load_Listen_Port(s.status_link);

    // Listen. A second copy of the program fails here, before it
    // has touched anything of the first copy.
    step = "listen on the status port";
    std::string error;
    if (!status_server_.Listen(s.status_link.int_Collector_Link_Port, &error)) {
      End_Start("5033NO", step + " 127.0.0.1:" + std::to_string(s.status_link.int_Collector_Link_Port), error);
      return;
    }
    instance_ = std::make_unique<ProgramInstance>("Ovira", "Ovira", [this](const std::string&) {
      Form_Unload_Request();
    });
    if (!instance_->Listen()) Diag_Log(DiagEvent::Registry, "the program is not reachable for close requests");

    // The main window stays hidden until the start is done.
    if (hooks_.Hide_Main_Window) hooks_.Hide_Main_Window();

    // The installation's folders, for a folder that is still empty.
    step = "installation folders";
    for (const char* folder : {"Setting", "Data", "Rate", "Record", "Temp"}) {
      std::error_code ec;
      std::filesystem::create_directories(App_File(folder), ec);
      if (ec) throw std::runtime_error("cannot create " + App_File(folder).string() + ": " + ec.message());
    }

    // The directory database is upgraded before anything opens it.
    step = "directory database upgrade";
    const UpgradeResult upgrade = Upgrade_Directory_Database();
    if (upgrade.outcome == UpgradeOutcome::Failed) {
      End_Start("5033NO", step + " (" + upgrade.step + ")", upgrade.error);
      return;
    }

    // The one connection to the directory database.
    step = "open DataPhone";
    if (!Open_DataPhone_Connection(s.directory_database, &error)) {
      End_Start("5033NO", step, error);
      return;
    }

    // A trunk or extension key stored twice keeps only its first row.
    step = "duplicate directory rows";
    Delete_Trunk_Duplicates(*s.directory_database.DataPhone_Connection);
    Delete_Extension_Duplicates(*s.directory_database.DataPhone_Connection);

    // The collectors' window state starts as off.
    step = "communication display state";
    const auto config = Configuration_Ini();
    const SettingKey* show_rows[] = {Appearance_Group().Find("ShowCom", "Status"), &Site_Row(1, "Status")};
    for (const SettingKey* row : show_rows) {
      if (!Stored_Setting(*row, config).empty()) Save_Setting(*row, "Communication - OFF", config);
    }

    // Programs left running by an earlier run.
    step = "close programs left running";
    for (int n = 1; n <= kSiteCount; ++n) Close_Windows_By_Title("Corvex" + std::to_string(n));
    Save_Setting(Run_State_Row("Systems", "OviraWSReboot"), "0", config);
    Close_Windows_By_Title("OviraWS");
  } catch (const std::exception& e) {
    End_Start("5033NO", step, e.what());
    return;
  }

  // Give the closed programs time to end, without holding the
  // event loop.
  if (timings_.CloseSettle > 0)
    QTimer::singleShot(timings_.CloseSettle, this, [this] { Phase_One_Rest(); });
  else
    Phase_One_Rest();
}

void MainProgram::Phase_One_Rest() {
  MainState& s = state_;
  MainRunState& run = s.run;
  std::string step = "Write_Format_File";
  try {
    // The list of record formats, written anew so that it matches this program.
    if (!Write_Format_File()) {
      End_Start("5033NO", step, "cannot write " + App_File("Rate/Format.txt").string());
      return;
    }
    s.first_run = FirstRunChoices{};

    // The status-port, midnight and collector-watchdog timers.
    Arm_Timer(TimerStatusPort, timings_.TimerStatusPort);
    Arm_Timer(TimerMidnight, timings_.TimerMidnight);
    Arm_Timer(TimerTCP1, timings_.TimerTCP1);
    run.str_Show_Site = "0";

    // The month and summary database templates are schema code
    // here, so there is no template file to put in place.

    // Delivered rate files and manuals.
    std::string error;
    step = "delivered rate files";
    if (!Place_Delivered_Rate_Files(&error)) {
      End_Start("5033NO", step, error);
      return;
    }
    step = "delivered manuals";
    if (!Place_Delivered_Manuals(&error)) {
      End_Start("5033NO", step, error);
      return;
    }

    // The collector programs. Sites 1 to 4 must have theirs.
    for (int n = 1; n <= kSiteCount; ++n) {
      const std::string name = "Corvex" + std::to_string(n);
      if (CheckFileExist(App_File(name)) != "NO") continue;
      if (n <= 4) {
        End_Start("4010NO|" + name, "collector programs", name + " is missing");
        return;
      }
      run.bMnuMultiSite_Visible[n] = false;
    }
  } catch (const std::exception& e) {
    End_Start("5033NO", step, e.what());
    return;
  }

  // The export folder, and the program folder as current folder.
  Guarded(DiagEvent::Startup, "export folder", [] {
    std::error_code ec;
    std::filesystem::create_directories(App_File("Export"), ec);
    if (ec) Diag_Log(DiagEvent::Startup, "cannot create " + App_File("Export").string() + ": " + ec.message());
    std::filesystem::current_path(App_Path(), ec);
  });

  Phase_Two();
}

void MainProgram::Phase_Two() {
  MainState& s = state_;
  MainRunState& run = s.run;
  auto step = [this](std::string_view name, const std::function<void()>& body) {
    Guarded(DiagEvent::Startup, name, body);
  };

  step("web service menu", [&] {
    run.bWeb_Start_Done.clear();
    run.bMnuWebService_Visible = true;
    run.MnuWebService_Caption = " Web Service  < Stop >";
  });
  step("logged-off state", [&] {
    run.str_Admin_Log_On = "NO";
    Set_Password_Status_Off();
    run.LblLogOn = "Admin Log Off";
    Load_Log_On_Settings(s.user_levels);
    s.log_on = LogOnState{};
    s.log_on.str_Log_On_Level = "99";
  });
  step("Load_System_Settings", [&] { Load_System_Settings(s.system); });
  step("live list and reload state", [&] {
    s.reload.Max_Papx_View = 300;
    Clear_Display_Ring(s.display_ring);
    s.reload.str_Reload_Speed = "100";
    run.str_Print_Source = "Connection";
  });
  step("Load_Language_And_Fonts", [&] { Load_Language_And_Fonts(s.system_keys, s.first_run); });
  step("caption", [&] {
    if (auto caption = Show_Main_Caption_PABX_Name(run.str_Main_Title)) run.str_Main_Caption = *caption;
  });
  step("Load_Counters_And_View_Settings", [&] {
    Restore_Day_Counters(clock_, s.day_counters);
    OptionLoaderHooks option_hooks;
    option_hooks.Apply_Background_Colour = hooks_.Apply_Background_Colour;
    if (!option_hooks.Apply_Background_Colour) option_hooks.Apply_Background_Colour = [this] { Refresh(); };
    option_hooks.calculation = seams_.calculation.Read_Calculation_File ? seams_.calculation
                                                                       : Calculation_File_Access(s.calculation);
    option_hooks.Load_Rate_Tables = seams_.Load_Rate_Tables;
    if (!option_hooks.Load_Rate_Tables) {
      option_hooks.Load_Rate_Tables = [this, &s] {
        const RateLoadReport report = Load_Rate_Tables(s.rate_tables, s.longdx);
        const std::string message = report.Start_Up_Message();
        if (!message.empty()) Show_Announce_Msg(state_.announce, host_, "", message, "", "", 2);
      };
    }
    option_hooks.Load_Email_Config = [&s] { Load_Email_Config(s.email); };
    option_hooks.Load_Email_Send_Time = [&s] { Load_Email_Send_Time(s.email_send_time); };
    option_hooks.Calculation_Probed = [this](const CalculationProbe& probe) {
      if (!probe.message.empty()) Show_Announce_Msg(state_.announce, host_, "", probe.message, "", "", 2);
    };
    const OptionLoaderTargets targets{s.appearance, s.str_Norther_Dial_Call, s.timers, s.calling_show,
                                      s.find,       s.report_views,          s.reload};
    // Each loader on its own: one that fails leaves the others to run.
    for (const auto& loader : Option_Loader_Steps(targets, option_hooks, clock_))
      Guarded(DiagEvent::Startup, loader.name, loader.run);
  });
  step("e-mail schedule label", [&] {
    run.LblEmail = Email_Schedule_Label(s.email_send_time, Count_Email_Schedules());
    run.str_Email_Send_Mode = "Auto";
  });
  step("Read_Show_Anarize", [&] { run.str_Show_Anarize = Read_Show_Anarize(); });
  step("Load_Form_Layout", [&] { Load_Form_Layout(s.list_layout); });
  step("deferred first action", [&] {
    run.str_Deferred_Action = "First";
    Arm_Timer(TimerReload, timings_.TimerReload);
  });
  step("printer", [&] {
    run.CmdPrintMain_ToolTip = hooks_.Default_Printer_Name ? hooks_.Default_Printer_Name() : std::string();
    run.int_Paper_Size_Code = s.system_keys.str_Paper_Size == "Letter" ? 1 : 9;
    run.int_Orientation_Code = s.system_keys.str_Paper_Orientation == "Land" ? 2 : 1;
  });
  step("recording mode", [&] {
    run.str_Rec_Set_Mode = "REC";
    if (hooks_.Show_Main_Window) hooks_.Show_Main_Window();
  });
  step("site menus", [&] { run.bSingle_Site_Menus_Enabled = false; });
  step("Load_Site_Settings", [&] { Load_Site_Settings(s.sites, s.current_site, s.status_link); });
  step("collectors", [&] {
    for (int n = 1; n <= kSiteCount; ++n) {
      if (s.sites.str_Site_MultiAction[n] != "1") continue;
      run.bMnuMultiSite_Ticked[n] = true;
      Start_Collector(n);
    }
  });
  step("status caption", [&] { run.LblStatusCom = "PABX : " + s.sites.str_Site_Pabx[1]; });
  step("Load_Appearance", [&] {
    Load_Appearance(s.appearance);
    // Collector windows shown by the setting are hidden again a minute later.
    if (s.appearance.bShow_Com_On) Arm_Timer(TimerHideSerial, timings_.TimerHideSerial);
  });
  step("Load_Number_List_Settings", [&] {
    Load_Number_List_Settings(s.number_lists);
    Load_Owner_Lists(s.number_lists);
  });
  step("Load_TrunkSetting", [&] { Load_TrunkSetting(s.special_rates); });
  step("Load_Dial_Code_File", [&] { Load_Dial_Code_File(s.port_codes); });
  step("Reset_Recent_Ring_100", [&] { Reset_Recent_Ring_100(s.recent_rings); });
  s.record_loop.str_Last_Taken_Line.clear();
  // The charge reads the no-length rule and the status language.
  s.charge.TimeNotOver = s.system.TimeNotOver;
  s.charge.RejectTimeNotOver = s.system.RejectTimeNotOver;
  s.charge.str_Language = s.system_keys.str_Language;
  run.str_Special_Report = "0";
  run.str_Find_Label_Before_Report.clear();
  step("pending queue", [&] {
    s.pending_schedule.int_Queue_Last_Pending = 0;
    s.pending_schedule.int_Queue_Minutes = 0;
    s.pending_schedule.int_Queue_Unchanged_Ticks = 0;
    if (seams_.Load_Pending_Queue) seams_.Load_Pending_Queue();
  });
  step("Load_Report_Show", [&] { Load_Report_Show(s.report_show); });
  step("directory tables", [&] {
    if (!s.directory_database.DataPhone_Connection) throw std::runtime_error("DataPhone is not open");
    SQLite::Database& db = *s.directory_database.DataPhone_Connection;
    for (const DirectoryLoadResult& result :
         {Load_Trunk_Table(db, s.directory.trunks), Load_Extension_Table(db, s.directory.extensions),
          Load_Department_Table(db, s.directory.departments)}) {
      if (result.ok) continue;
      Diag_Log(DiagEvent::Startup, result.message + ": " + result.error);
      Show_Announce_Msg(s.announce, host_, std::string(kDirectoryReadErrorTitle), result.message, "", "", 2);
    }
  });
  step("Log_Program_Running", [&] { Log_Program_Running(clock_); });
  step("layout", [&] {
    if (hooks_.Show_Main_Window) hooks_.Show_Main_Window();
    run.int_Log_Off_Idle_Minutes = 0;
    state_.record_loop.str_Alcatel_First_Line = {};
  });
  // Lines that waited for their second line when the program last stopped.
  step("held lines", [&] {
    Load_Held_Lines(s.record_loop);
    s.intake.held_through = s.record_loop.held_through;
  });
  step("Load_Site_Account_Codes", [&] { Load_Site_Account_Codes(s.sites, s.current_site); });
  step("Load_Slip_List", [&] {
    if (List_File_Exists(Slip_File())) Load_Slip_List(s.number_lists);
  });
  run.SlipLineBuffer.clear();
  run.bSlip_Lines_Waiting = 0;
  step("current site", [&] {
    for (int n = 1; n <= kSiteCount; ++n) {
      s.sites.str_Site_Data_Prefix[n] = "DATA-";
      s.sites.str_Site_Temp_Name[n] = "Temp" + std::to_string(n);
    }
    s.current_site.str_Current_ExtAdd.clear();
    s.current_site.str_Current_TrkAdd.clear();
    s.intake.str_Pending_Site_Marker.clear();
    s.current_site.str_Current_Site = "1";
    Select_Site(s.sites, s.current_site, s.system_keys, s.timers, "1");
  });
  run.str_Default_Trunk_Range = "A100200-A100209";
  for (int n = 1; n <= kSiteCount; ++n) {
    s.site_link.SiteLinkTable[n] = {};
    s.site_link.str_Site_Port_Status[n].clear();
  }
  step("Load_Free_Call_File", [&] { Load_Free_Call_File(s.number_lists); });
  step("Load_Calling_Show_All_Mistake", [&] { Load_Calling_Show_All_Mistake(s.calling_show); });
  step("Load_User_Level_Table", [&] {
    Load_User_Level_Table(s.user_levels.UserLevelTable);
    run.bMnuUserAccount_Visible = Val_Number(s.user_levels.str_Level_Login_Action_Status) == 1;
    run.str_Open_Setting_Window.clear();
  });
  step("Grandstream values", [&] { Load_Grandstream_Current(s.current_site); });
  step("Load_NEC_Trunk_File", [&] { Load_NEC_Trunk_File(s.port_codes); });
  step("Load_Cut_Out_File", [&] { Load_Cut_Out_File(s.number_lists); });
  step("Load_Auto_Map_File", [&] { Load_Auto_Map_File(s.number_lists); });
  step("Load_Add_Dial_File", [&] { Load_Add_Dial_File(s.port_codes); });
  step("Load_Dial_Rate_File", [&] { Load_Dial_Rate_File(s.special_rates); });
  step("start with the session", [&] {
    const RunKeyCheck check = Start_Up_Run_Key_Check(Program_File());
    run.bMnuStartupPC_Ticked = check.ticked;
    run.bMnuStartupPC_Enabled = check.enabled;
  });
  phase_two_done_ = true;
  Refresh();
}

bool MainProgram::Start_Collector(int site) {
  if (site < 1 || site > kSiteCount) return false;
  const auto program = App_File("Corvex" + std::to_string(site));
  if (CheckFileExist(program) == "NO") return false;
  qint64 pid = 0;
  if (!QProcess::startDetached(QString::fromStdString(program.string()), {}, QString::fromStdString(App_Path().string()),
                               &pid)) {
    Diag_Log(DiagEvent::Collector, "cannot start " + program.string());
    return false;
  }
  return true;
}

void MainProgram::TimerReload_Timer() {
  TimerReload.stop();
  const std::string command = Upper_Ascii(state_.run.str_Deferred_Action);
  if (command != "FIRST") {
    if (seams_.Deferred_Action)
      seams_.Deferred_Action(command);
    else
      Run_Deferred_Action(command);
    return;
  }
  state_.run.bBusy = true;
  Guarded(DiagEvent::Startup, "Read_Temp_PABX_Second",
          [this] { Read_Temp_PABX_Second(state_.display_ring, seams_.Transfer_Ring_Line); });
  if (hooks_.Show_List_From_Ring) hooks_.Show_List_From_Ring();
  state_.run.bBusy = false;
  Arm_Timer(TimerRunTempInFirst, timings_.TimerRunTempInFirst);
}

void MainProgram::Run_Deferred_Action(const std::string& command) {
  MainState& s = state_;
  MainRunState& run = s.run;
  if (command == "RELOAD-2") {
    run.str_Work_State = "Reload";
    ReloadBatchScene scene{s.pooling, run, s.counters, s.reload.str_Reload_Speed, {}, {}, {}, {}};
    scene.select_site = [&s](std::string_view marker) {
      Select_Site(s.sites, s.current_site, s.system_keys, s.timers, marker);
    };
    scene.dispatch_line = seams_.Reload_Line;
    if (!scene.dispatch_line) {
      scene.dispatch_line = [this, &s](const std::string& line) {
        ParserRun parser = Main_Parser_Run(reload_parser_, s, clock_, ParserEdition::Reload);
        // A record that spans lines reads on through the batch's cursor.
        MainRunState& r = s.run;
        auto at = [&r] { return static_cast<long>(std::max(0.0, Val_Number(r.str_Reload_Cursor))); };
        ReloadLineCursor lines;
        lines.next = [&s, &r, at]() -> std::optional<std::string> {
          const std::string entry = Trim_Blanks(s.pooling.Get(at() + 2));
          if (Upper_Ascii(entry) == "END") return std::nullopt;
          r.str_Reload_Cursor = std::to_string(at() + 1);
          return entry;
        };
        lines.back = [&r, at] { r.str_Reload_Cursor = std::to_string(std::max(0L, at() - 1)); };
        parser.reload_lines = &lines;
        Dispatch_Reload_Line(parser, s.system_keys.str_Current_Pabx, line);
      };
    }
    scene.refill_live_list = seams_.Refill_Live_List;
    scene.clear_call = [&s] { Clear_Current_Call(s.current_call); };
    Guarded(DiagEvent::Reload, "reload batch", [&] { Reload_Process_Batch(scene); });
    s.day_counters.LblCountAll = std::to_string(s.counters.LblCountAll);
    s.day_counters.LblErrShow = std::to_string(s.counters.LblErrShow);
    Arm_Timer(TimerCheckReload, timings_.TimerCheckReload);
    Refresh();
    return;
  }
  if (command == "SELECTSHOW" || command == "SEARCH" || command == "CONNECTION" || command == "LANG" ||
      command == "LOG") {
    run.bBusy = true;
    if (hooks_.Show_List_From_Ring) hooks_.Show_List_From_Ring();
    run.bBusy = false;
    Scan_Data_Click(run, TimerPoolingSource, timings_.TimerPoolingSource);
    Refresh();
  }
}

bool MainProgram::Start_Web_Server() {
  const auto program = App_File("OviraWS");
  if (CheckFileExist(program) == "NO") return false;
  return QProcess::startDetached(QString::fromStdString(program.string()), {},
                                 QString::fromStdString(App_Path().string()));
}

void MainProgram::TimerRunTempInFirst_Timer() {
  MainRunState& run = state_.run;
  run.bStart_Up_Done = true;
  TimerRunTempInFirst.stop();
  Start_Web_Server_At_Start_Up();
  if (run.str_Rec_Set_Mode == "REC") {
    state_.intake.int_Intake_Ticks = 0;
    Arm_Timer(TimerPoolingSource, timings_.TimerPoolingSource);
    run.str_Work_State = "Make_Ready";
    Diag_Log(DiagEvent::Startup, "ready (Make_Ready), status port " + std::to_string(status_server_.port()));
  } else {
    TimerPoolingSource.stop();
  }
  Refresh();
}

void MainProgram::Start_Web_Server_At_Start_Up() {
  MainRunState& run = state_.run;
  if (!run.bWeb_Start_Done.empty()) return;
  const auto config = Configuration_Ini();
  if (Upper_Ascii(Trim_Blanks(Load_Setting(Run_State_Row("Systems", "OviraWSAction"), config))) == "ON" &&
      run.bMnuWebService_Visible && run.MnuWebService_Caption.find("Stop") != std::string::npos) {
    const auto program = App_File("OviraWS");
    if (QProcess::startDetached(QString::fromStdString(program.string()), {},
                                QString::fromStdString(App_Path().string()))) {
      run.MnuWebService_Caption = " Web Service  < Running >";
      Save_Setting(Run_State_Row("Systems", "OviraWSReboot"), "0", config);
      run.bWeb_Server_Running = true;
    } else {
      Diag_Log(DiagEvent::Web, "cannot start " + program.string());
    }
  }
  run.bWeb_Start_Done = "Ready";
}

void MainProgram::TimerCheckReload_Timer() {
  MainRunState& run = state_.run;
  TimerCheckReload.stop();
  if (Upper_Ascii(run.str_Reload_Cursor) == "END") {
    state_.pending_schedule.LabelType0 = "100 %";
    Arm_Timer(TimerAfterReload, timings_.TimerAfterReload);
    Refresh();
    return;
  }
  run.str_Deferred_Action = "Reload-2";
  state_.pending_schedule.LabelType0 = Reload_Progress_Caption(run.str_Reload_Cursor, run.int_Reload_Line_Total);
  Arm_Timer(TimerReload, timings_.TimerReload);
  Refresh();
}

void MainProgram::TimerAfterReload_Timer() {
  MainRunState& run = state_.run;
  TimerAfterReload.stop();
  state_.day_counters.LblErrShow = run.str_Saved_Err_Show;
  state_.day_counters.LblCountAll = run.str_Saved_Count_All;
  // The counter leaves the reload's percentage: while it ends in "%" the save
  // timer and the counter click hold.
  Show_Queue_Status(state_.pending_schedule, state_.pending_queue, state_.system);
  run.bBusy = true;
  Arm_Timer(TimerAfterReload_PauseScreen, timings_.TimerAfterReload_PauseScreen);
  Refresh();
}

void MainProgram::TimerAfterReload_PauseScreen_Timer() {
  MainRunState& run = state_.run;
  TimerAfterReload_PauseScreen.stop();
  // The reload's calls are stored by a run in ticks; the intake resumes once
  // it has ended.
  if (Start_Store_Run()) {
    state_.pending_schedule.int_Queue_Minutes = 0;
    state_.pending_schedule.int_Queue_Unchanged_Ticks = 0;
    state_.pending_schedule.int_Queue_Last_Pending = 0;
  }
  Show_Queue_Status(state_.pending_schedule, state_.pending_queue, state_.system);
  if (seams_.Restore_Calling_Show) seams_.Restore_Calling_Show();
  if (hooks_.Show_List_From_Ring) hooks_.Show_List_From_Ring();
  run.str_Deferred_Action = "First";
  run.bBusy = false;
  run.str_Work_State = "Make_Ready";
  Scan_Data_Click(run, TimerPoolingSource, timings_.TimerPoolingSource);
  Hold_While_Storing();
  Refresh();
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

void MainProgram::Run_Shutdown_Steps() {
  if (shutdown_done_) return;
  shutdown_done_ = true;
  MainState& s = state_;
  const auto config = Configuration_Ini();
  auto step = [this](std::string_view name, const std::function<void()>& body) {
    Guarded(DiagEvent::Shutdown, name, body);
  };
  TimerPoolingSource.stop();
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
    Finish_Store_Run();
    const int pending = seams_.Pending_Count ? seams_.Pending_Count() : 0;
    if (pending > 0 && seams_.Store_Pending_Calls) seams_.Store_Pending_Calls();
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
    Scan_Data_Click(run, TimerPoolingSource, timings_.TimerPoolingSource);
    Refresh();
    return;
  }
  if (Val_Number(state_.log_on.str_Log_On_Level) > 0 || Trim_Blanks(state_.log_on.str_Log_On_Level).empty()) {
    Show_Announce_Code(state_.announce, host_, "29NO");
    return;
  }
  TimerPoolingSource.stop();
  run.bIntake_Paused_Mark = true;
  Show_Announce_Msg(state_.announce, host_, "", "Are you sure to close ...  Ovira Systems   !!!", "",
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
  if (pending <= 0 && !journal_unsound && !intake_left) return 0;
  std::string text = "stopped with " + std::to_string(std::max(pending, 0)) + " calls not stored";
  if (journal_unsound) text += ", the journal not written";
  if (intake_left) text += ", lines left in " + Intake_File().filename().string();
  Diag_Log(DiagEvent::Shutdown, text + "; they are taken up at the next start");
  return kUnstoredCallsExit;
}

}  // namespace ovira
