#include "main/startup/main_program.h"

#include <chrono>
#include <exception>
#include <optional>

#include "main/store/call_store.h"
#include "platform/diag_log.h"
#include "shared/text.h"



namespace ovira {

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

namespace {

// A part for the store's thread: this many calls, or what this much rating
// has queued.
constexpr std::size_t kStoreHandCalls = 1000;
constexpr std::chrono::milliseconds kStoreHandEvery{100};

}  // namespace

void MainProgram::Settle_Store_Writer() {
  if (!store_writer_busy()) return;
  const std::size_t handed = store_writer_->Handed();
  const std::optional<std::size_t> committed = Take_Pending_Store(state_.pending_queue, *store_writer_, true);
  if (committed && *committed < handed) store_part_failed_ = true;
}

void MainProgram::Hand_To_Store_Writer() {
  PendingQueue& q = state_.pending_queue;
  // A test's own store is called on the program's thread only.
  if (!Store_Writer_Usable()) return;
  if (store_writer_busy()) {
    const std::size_t handed = store_writer_->Handed();
    const std::optional<std::size_t> committed = Take_Pending_Store(q, *store_writer_, false);
    if (!committed) return;  // still writing
    if (*committed < handed) {
      store_part_failed_ = true;
      return;
    }
  }
  if (q.entries.empty()) return;
  const WorkTime now = Work_Now(seams_.Work_Clock);
  if (q.entries.size() < kStoreHandCalls && now - store_handed_at_ < kStoreHandEvery) return;
  if (!store_writer_) store_writer_ = std::make_unique<PendingStoreWriter>(Store_Run());
  hand_refused_ = !Hand_Pending_Store(q, *store_writer_);
  store_handed_at_ = now;
}

bool MainProgram::Store_Writer_Waits() {
  // Asked after every record: the cheap test first, which fails for the
  // many records after each hand.
  const std::size_t handed = store_writer_ ? store_writer_->Handed() : 0;
  if (state_.pending_queue.entries.size() < handed + kStoreHandCalls) return false;
  if (!Store_Writer_Usable() || hand_refused_) return false;
  if (Val_Number(state_.system.str_Save_Database_After_Analyze_Suddenly) <= 0) return false;
  return !store_writer_ || store_writer_->Idle();
}

bool MainProgram::Start_Store_Run() {
  Settle_Store_Writer();
  if (processing_ || Pending_Count(state_.pending_queue) <= 0) return false;
  processing_ =
      std::make_unique<ProcessingRun>(state_.pending_queue, state_.call_output.str_Month_File_Mode, Store_Tick());
  store_trouble_before_ = state_.pending_queue.str_Store_Trouble;
  run_just_started_ = true;
  state_.run.bBusy = true;
  if (hooks_.Show_Processing) hooks_.Show_Processing(processing_->View());
  progress_shown_ = Work_Now(seams_.Work_Clock);
  // The first tick too waits for the event loop: the trigger that started
  // the run finishes first.
  Next_Store_Tick();
  return true;
}

void MainProgram::Next_Store_Tick() {
  // No pause between two transactions: the timer of 0 ms gives the event
  // loop one turn (input, timers, the status channel) and then the next.
  TimerRunning_New.setSingleShot(true);
  TimerRunning_New.start(0);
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
  Next_Store_Tick();
  // The window shows the progress (a step per 1,000 entries) at most every
  // TimerRunning_New ms: a redraw per transaction would cost more than the
  // transaction.
  const WorkTime now = Work_Now(seams_.Work_Clock);
  if (now - progress_shown_ < std::chrono::milliseconds(std::max(timings_.TimerRunning_New, 0))) return;
  progress_shown_ = now;
  if (hooks_.Show_Processing) hooks_.Show_Processing(processing_->View());
  Refresh();
}

void MainProgram::End_Store_Run() {
  TimerRunning_New.stop();
  if (!processing_) return;
  const std::unique_ptr<ProcessingRun> run = std::move(processing_);
  run_just_started_ = false;
  const ProcessingView view = run->View();
  const bool failed = run->Failed();
  if (failed) {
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
  // A backlog's next slice waited for this run.
  if (state_.intake.bRead_At_Once && state_.intake.bPolling_On && TimerPoolingSource.isActive() &&
      timings_.TimerPoolingSource > 0)
    Arm_Timer_At_Next_Turn(TimerPoolingSource, timings_.TimerPoolingSource);
  if (reload_finish_due_) {
    // Calls the reload queued after this run began are stored by one more.
    if (!failed && Pending_Count(state_.pending_queue) > 0 && Start_Store_Run()) return;
    Finish_Reload(!failed);
    Refresh();
  }
}

void MainProgram::Month_Index_Tick() {
  if (!phase_two_done_ || processing_ || store_writer_busy() || reload_running() || month_index_pass_.Done()) return;
  Guarded(DiagEvent::Store, "month index pass", [&] { month_index_pass_.Tick(); });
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

}  // namespace ovira
