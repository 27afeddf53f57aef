/*
 * Decides when queued calls are written out and keeps the two queue labels in step. A periodic
 * tick counts minutes and unchanged readings until a limit makes a store due, while a click only
 * arms a store that Store_After_Click runs later. Both paths are gated by the caller's flags, held
 * by reference, so the busy mark set here is seen by the rest of the program. A store clears the
 * minute and unchanged counters, then redraws the labels.
 */
#include "main/intake/save_schedule.h"

#include "main/store/call_store.h"
#include "shared/text.h"

namespace ovira {

bool Counter_Shows_Percent(const PendingStoreSchedule& s) {
  const std::string caption = Trim_Blanks(s.LabelType0);
  return !caption.empty() && caption.back() == '%';
}

void Show_Queue_Status(PendingStoreSchedule& s, const PendingQueue& q, const SystemSettings& system) {
  s.LabelType0 = std::to_string(Pending_Count(q));
  s.LabelDBase = "Queue " + std::to_string(s.int_Queue_Minutes) + " Mins - Process " +
                 std::to_string(s.int_Queue_Unchanged_Ticks) + "/" +
                 std::to_string(system.intMaxTimeCount_Write_DBase) + " - Data " +
                 std::to_string(s.int_Queue_Last_Pending) + " < " + std::to_string(q.lPoint_Temp_Save_Index) +
                 " , " + std::to_string(q.entries.size()) + " >";
  // A failure on the road stays on the line until the retry succeeds.
  for (const std::string* trouble : {&q.str_Intake_Trouble, &q.str_Journal_Trouble, &q.str_Store_Trouble})
    if (!trouble->empty()) s.LabelDBase += " - " + *trouble;
  if (const std::string summary = Summary_Trouble_Text(); !summary.empty()) s.LabelDBase += " - " + summary;
}

namespace {

void Store_And_Reset(PendingStoreSchedule& s, PendingQueue& q, const SystemSettings& system, IntakeGateFlags flags,
                     const PendingStoreRun& store) {
  flags.bBusy = true;
  Run_Pending_Store(q, store);
  // Calls still queued after the run become the baseline, so if their number stays the same the
  // next tick already counts as unchanged.
  s.int_Queue_Last_Pending = static_cast<int32_t>(Pending_Count(q));
  flags.bBusy = false;
  s.int_Queue_Minutes = 0;
  s.int_Queue_Unchanged_Ticks = 0;
  Show_Queue_Status(s, q, system);
}

}  // namespace

SaveTick Save_Timer_Tick(PendingStoreSchedule& s, PendingQueue& q, const SystemSettings& system,
                         IntakeGateFlags flags, const Clock& clock, const PendingStoreRun& store) {
  if (flags.str_Work_State != "Make_Ready" || flags.bBusy) return SaveTick::Held;
  // Must come before any Show_Queue_Status call, which would overwrite the percentage with the
  // pending count.
  if (Counter_Shows_Percent(s)) return SaveTick::Held;
  if (flags.str_Rec_Set_Mode == "SET") {
    s.int_Queue_Minutes = 0;
    Show_Queue_Status(s, q, system);
    return SaveTick::Counted;
  }
  if (flags.bSetting_Window_Open || flags.bIntake_Paused_Mark) return SaveTick::Held;
  // Stops at INT16_MAX instead of overflowing. Held ticks return earlier and add no minute.
  if (s.int_Queue_Minutes < INT16_MAX) ++s.int_Queue_Minutes;
  Show_Queue_Status(s, q, system);
  const long pending = Pending_Count(q);
  if (pending == 0) {
    s.int_Queue_Minutes = 0;
    s.int_Queue_Unchanged_Ticks = 0;
    s.int_Queue_Last_Pending = 0;
    Show_Queue_Status(s, q, system);
    return SaveTick::Counted;
  }
  const LocalDateTime now = clock.Now();
  bool due = false;
  if (now.hour == 23 && now.minute < 3) {
    // Both limits are strict: with a maximum of 100, 101 calls are due but 100 are not. The
    // minutes run on while the count changes, so a steadily growing queue is still stored at the
    // 61st counted tick.
    due = true;
  } else if (pending > system.intMaxDataCount_Write_DBase || s.int_Queue_Minutes > 60) {
    due = true;
  } else if (pending == s.int_Queue_Last_Pending) {
    if (s.int_Queue_Unchanged_Ticks < INT16_MAX) ++s.int_Queue_Unchanged_Ticks;
    // With a limit of 3, the tick that first sees a new count sets 0 and the third tick after it
    // with the same count stores.
    due = s.int_Queue_Unchanged_Ticks >= system.intMaxTimeCount_Write_DBase;
    if (!due) Show_Queue_Status(s, q, system);
  } else {
    s.int_Queue_Last_Pending = static_cast<int32_t>(pending);
    s.int_Queue_Unchanged_Ticks = 0;
    Show_Queue_Status(s, q, system);
  }
  if (!due) return SaveTick::Counted;
  Store_And_Reset(s, q, system, flags, store);
  return SaveTick::Stored;
}

bool Pending_Counter_Click(PendingStoreSchedule& s, const PendingQueue& q, IntakeGateFlags flags) {
  if (flags.str_Work_State != "Make_Ready" || flags.bBusy || Counter_Shows_Percent(s) || Pending_Count(q) == 0)
    return false;
  // Stays set until Store_After_Click clears it, so timer ticks are held and a second click is
  // refused meanwhile.
  flags.bBusy = true;
  s.bAfter_Click_Due = true;
  s.bAfter_Click_At_Once = false;
  return true;
}

void Store_After_Click(PendingStoreSchedule& s, PendingQueue& q, const SystemSettings& system,
                       IntakeGateFlags flags, const PendingStoreRun& store) {
  s.bAfter_Click_Due = false;
  s.bAfter_Click_At_Once = false;
  Run_Pending_Store(q, store);
  s.int_Queue_Minutes = 0;
  s.int_Queue_Unchanged_Ticks = 0;
  // Zero, not the remaining count: calls left over look like a new count at the next tick and
  // start the unchanged count afresh.
  s.int_Queue_Last_Pending = 0;
  Show_Queue_Status(s, q, system);
  flags.bBusy = false;
}

void Store_Now_And_Reset(PendingStoreSchedule& s, PendingQueue& q, const SystemSettings& system,
                         IntakeGateFlags flags, const PendingStoreRun& store) {
  Store_And_Reset(s, q, system, flags, store);
}

}  // namespace ovira
