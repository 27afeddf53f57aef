#include "main/startup/main_program.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "main/parsers/record_format_table.h"
#include "main/store/call_store.h"
#include "platform/diag_log.h"
#include "shared/sites.h"
#include "shared/text.h"

namespace ovira {

std::string Reload_Progress_Caption(std::string_view cursor, int32_t total) {
  if (Upper_Ascii(cursor) == "END") return "100 %";
  if (total <= 0 || !Is_All_Digits(cursor) || cursor.empty()) return {};
  const long long percent = std::llround(Val_Number(cursor) * 100.0 / total);
  return percent >= 100 ? "99 %" : std::to_string(percent) + " %";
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
    ReloadBatchScene scene{s, run, s.reload.str_Reload_Speed, {}, {}, {}, {}};
    scene.select_site = [&s](std::string_view marker) {
      Select_Site(s.sites, s.current_site, s.system_keys, s.timers, marker);
    };
    scene.dispatch_line = seams_.Reload_Line;
    if (!scene.dispatch_line) {
      scene.dispatch_line = [this, &s](const std::string& line) {
        Dispatch_Reload_Archive_Line(reload_parser_, s, clock_, line);
      };
    }
    // The window's redraw unless a test put its own.
    scene.refill_live_list = seams_.Refill_Live_List ? seams_.Refill_Live_List : hooks_.Show_List_From_Ring;
    scene.clear_call = [&s] { Clear_Current_Call(s.current_call); };
    // The list and the counters are redrawn by time, not per batch: a
    // redraw per batch would take much of the reload's time.
    reload_repaint_.every = std::chrono::milliseconds(std::max(timings_.ReloadRepaint, 0));
    scene.repaint = &reload_repaint_;
    scene.clock = seams_.Work_Clock;
    try {
      With_Directory_Step_Write([&] { Reload_Process_Batch(scene); });
    } catch (const std::exception& e) {
      Abort_Reload(std::string("reload batch failed: ") + e.what());
      return;
    }
    s.day_counters.LblCountAll = std::to_string(s.counters.LblCountAll);
    s.day_counters.LblErrShow = std::to_string(s.counters.LblErrShow);
    Guarded(DiagEvent::Store, "store part", [&] { Hand_To_Store_Writer(); });
    // The next batch follows at the next turn of the event loop: the turn is
    // what the pause between two batches is for.
    Arm_Timer_At_Next_Turn(TimerCheckReload, timings_.TimerCheckReload);
    if (reload_repaint_.painted) Refresh();
    return;
  }
  if (command == "SELECTSHOW" || command == "SEARCH" || command == "CONNECTION" || command == "LANG" ||
      command == "LOG") {
    run.bBusy = true;
    if (hooks_.Show_List_From_Ring) hooks_.Show_List_From_Ring();
    run.bBusy = false;
    Scan_Data_Click(run, state_.intake, TimerPoolingSource, timings_.TimerPoolingSource);
    Refresh();
  }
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
  // Calls waiting to be stored would go into the rebuilt month beside their
  // own archived lines: they are stored before a reload may begin.
  Settle_Store_Writer();
  if (processing_ || Pending_Count(s.pending_queue) > 0) {
    Diag_Log(DiagEvent::Reload, "no reload while calls wait to be stored");
    return false;
  }
  const long lines = Load_Reload_Archive(archive, s.pooling);
  if (lines < 0) {
    Diag_Log(DiagEvent::Reload, "cannot read " + archive.string());
    return false;
  }
  // The month is rebuilt into fresh files beside the originals, which stay
  // until the rebuild has stored its last call.
  const std::optional<std::string> month_file = Archive_Month_File(*archive_name);
  if (!month_file || !s.month_rebuild.Begin(*month_file, s.summary_switches)) {
    Diag_Log(DiagEvent::Reload, "cannot start the rebuild of " + *archive_name);
    return false;
  }
  reload_finish_due_ = false;
  // The ring holds calls of the month as the live road showed them; the
  // reload puts each back, rebuilt, so they leave it now (and come back as
  // they were if the reload is stopped).
  ring_before_reload_ = std::make_unique<DisplayRing>(s.display_ring);
  Remove_Month_From_Display_Ring(s.display_ring, archive_name->substr(5, 2) + "/" + archive_name->substr(7, 4));
  TimerPoolingSource.stop();
  s.intake.str_Intake_Mode = "Reload";
  run.str_Saved_Count_All = s.day_counters.LblCountAll;
  run.str_Saved_Err_Show = s.day_counters.LblErrShow;
  s.day_counters.LblCountAll = "0";
  s.day_counters.LblErrShow = "0";
  s.intake.bLive_Display_On = Val_Number(s.reload.Max_ReloadShow_Display) > static_cast<double>(lines) + 1;
  run.int_Reload_Line_Total = static_cast<int32_t>(std::min<long>(lines, INT32_MAX));
  if (seams_.Keep_Calling_Show) seams_.Keep_Calling_Show(std::to_string(lines + 1));
  s.leg_rings.Reload_Start();
  run.str_Reload_Archive = *archive_name;
  s.current_call.str_Call_Log_File = *archive_name;
  Select_Site(s.sites, s.current_site, s.system_keys, s.timers, "1");
  run.str_Deferred_Action = "Reload-2";
  store_handed_at_ = Work_Now(seams_.Work_Clock);
  store_part_failed_ = false;
  s.pending_schedule.LabelType0 = "0%";
  Arm_Timer(TimerReload, timings_.TimerReload);
  Refresh();
  return true;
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
  Arm_Timer_At_Next_Turn(TimerReload, timings_.TimerReload);
  if (reload_repaint_.painted) Refresh();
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
  TimerAfterReload_PauseScreen.stop();
  // The reload's calls are stored by a run in ticks; the intake resumes once
  // it has ended, and the rebuilt month is put in place then.
  reload_finish_due_ = state_.month_rebuild.Active();
  if (Start_Store_Run()) {
    state_.pending_schedule.int_Queue_Minutes = 0;
    state_.pending_schedule.int_Queue_Unchanged_Ticks = 0;
    state_.pending_schedule.int_Queue_Last_Pending = 0;
  } else if (reload_finish_due_ && !store_running()) {
    Finish_Reload(Pending_Count(state_.pending_queue) == 0);
  }
  Show_Queue_Status(state_.pending_schedule, state_.pending_queue, state_.system);
  Resume_After_Reload();
  Hold_While_Storing();
  Refresh();
}

void MainProgram::Finish_Reload(bool stored_all) {
  reload_finish_due_ = false;
  MonthRebuild& rebuild = state_.month_rebuild;
  if (!rebuild.Active()) return;
  // A call of the rebuilt month still queued would land in the original.
  bool month_queued = false;
  for (std::size_t i = static_cast<std::size_t>(state_.pending_queue.lPoint_Temp_Save_Index);
       i < state_.pending_queue.entries.size() && !month_queued; ++i) {
    const auto fields = Split_Queue_Entry(state_.pending_queue.entries[i]);
    month_queued = fields && fields->month_file == rebuild.Month_File();
  }
  if (!stored_all || month_queued) {
    Abort_Reload("the calls of the rebuilt month could not all be stored");
    return;
  }
  state_.store_session.Close();
  const std::string month = rebuild.Month_File();
  ring_before_reload_.reset();
  if (rebuild.Finish()) {
    Diag_Log(DiagEvent::Reload, month + " is rebuilt from its raw archive");
  } else {
    state_.pending_schedule.LabelDBase = "Rebuild of " + month + " not finished: see the log";
  }
}

void MainProgram::Abort_Reload(const std::string& reason) {
  MainState& s = state_;
  MainRunState& run = s.run;
  for (QTimer* t : {&TimerReload, &TimerCheckReload, &TimerAfterReload, &TimerAfterReload_PauseScreen}) t->stop();
  reload_finish_due_ = false;
  Settle_Store_Writer();
  // A store run under way ends first: what it takes goes to the fresh
  // files, which go now.
  Finish_Store_Run();
  const bool was_rebuilding = s.month_rebuild.Active();
  s.store_session.Close();
  s.month_rebuild.Abort();
  // The reload's calls are not journaled; a later store would put them
  // into the original month beside the calls it already holds.
  PendingQueue& q = s.pending_queue;
  std::size_t keep = static_cast<std::size_t>(q.lPoint_Temp_Save_Index);
  for (std::size_t i = keep; i < q.entries.size(); ++i) {
    if (i < q.ids.size() && q.ids[i] == 0) continue;
    if (keep != i) {
      q.entries[keep] = std::move(q.entries[i]);
      if (i < q.journaled.size()) q.journaled[keep] = q.journaled[i];
      if (i < q.ids.size()) q.ids[keep] = q.ids[i];
      if (i < q.sources.size()) q.sources[keep] = q.sources[i];
    }
    ++keep;
  }
  q.entries.resize(keep);
  q.journaled.resize(std::min(q.journaled.size(), keep));
  q.ids.resize(std::min(q.ids.size(), keep));
  q.sources.resize(std::min(q.sources.size(), keep));
  Diag_Log(DiagEvent::Reload, "reload stopped: " + reason + (was_rebuilding ? "; the month keeps its files" : ""));
  // The live list shows the month as it was before.
  if (ring_before_reload_) s.display_ring = *ring_before_reload_;
  ring_before_reload_.reset();
  s.day_counters.LblErrShow = run.str_Saved_Err_Show;
  s.day_counters.LblCountAll = run.str_Saved_Count_All;
  run.str_Reload_Cursor = "END";
  Show_Queue_Status(s.pending_schedule, q, s.system);
  s.pending_schedule.LabelDBase = "Reload stopped: " + reason;
  Resume_After_Reload();
  Refresh();
}

void MainProgram::Resume_After_Reload() {
  MainRunState& run = state_.run;
  if (seams_.Restore_Calling_Show) seams_.Restore_Calling_Show();
  if (hooks_.Show_List_From_Ring) hooks_.Show_List_From_Ring();
  run.str_Deferred_Action = "First";
  run.bBusy = false;
  run.str_Work_State = "Make_Ready";
  Scan_Data_Click(run, state_.intake, TimerPoolingSource, timings_.TimerPoolingSource);
}

}  // namespace ovira
