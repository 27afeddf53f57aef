#pragma once
// When the waiting calls go to the store: the 60-s save timer, the click on
// the pending counter and the queue's two labels.
#include <cstdint>
#include <string>

#include "main/store/pending_queue.h"
#include "platform/clock.h"
#include "shared/system_settings.h"

namespace ovira {

// The save timer's counters and the two labels of the queue, as values.
struct PendingStoreSchedule {
  int16_t int_Queue_Minutes = 0;
  int16_t int_Queue_Unchanged_Ticks = 0;
  int32_t int_Queue_Last_Pending = 0;
  std::string LabelType0 = "0";  // the pending counter (a percentage while a reload owns it)
  std::string LabelDBase;        // the queue's status line
  bool bAfter_Click_Due = false; // the 200-ms store after a click on the counter is armed
  // The click came from the end of a backlog's batch: the store starts at
  // the next turn of the event loop instead of 200 ms later.
  bool bAfter_Click_At_Once = false;
};

// The flags of the main window that the store scheduling tests, and the
// busy mark it sets while a store runs.
struct IntakeGateFlags {
  std::string& str_Work_State;
  std::string& str_Rec_Set_Mode;
  bool& bBusy;
  bool& bSetting_Window_Open;
  bool& bIntake_Paused_Mark;
};

// True while the counter shows a reload's progress.
bool Counter_Shows_Percent(const PendingStoreSchedule& s);

// Both labels from the queue and the counters.
void Show_Queue_Status(PendingStoreSchedule& s, const PendingQueue& q, const SystemSettings& system);

enum class SaveTick { Held, Counted, Stored };

// One tick of the 60-s save timer.
SaveTick Save_Timer_Tick(PendingStoreSchedule& s, PendingQueue& q, const SystemSettings& system,
                         IntakeGateFlags flags, const Clock& clock, const PendingStoreRun& store);

// A click on the pending counter (by the operator, or by the record loop at
// a batch end): arms the 200-ms store when the program is ready and calls
// wait, and sets the busy mark. False when nothing was armed.
bool Pending_Counter_Click(PendingStoreSchedule& s, const PendingQueue& q, IntakeGateFlags flags);

// The armed store, 200 ms after the click.
void Store_After_Click(PendingStoreSchedule& s, PendingQueue& q, const SystemSettings& system,
                       IntakeGateFlags flags, const PendingStoreRun& store);

// A store that another step needs before it acts (report buttons, the web
// report server's request, the end of a reload): store, then counters to 0.
void Store_Now_And_Reset(PendingStoreSchedule& s, PendingQueue& q, const SystemSettings& system,
                         IntakeGateFlags flags, const PendingStoreRun& store);

}  // namespace ovira
