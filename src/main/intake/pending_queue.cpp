/*
 * Holds calls waiting for the database in memory, mirrors them in a journal file, and decides when
 * a store run takes them. An entry is appended on queueing, made durable by a sync, and dropped
 * from both places once the store reports it committed. The entries and journaled vectors run in
 * parallel, so both must be changed together. A failed journal write sets journal_rewrite_due,
 * which makes the next sync write the file whole. Store runs start from the timer tick, a click on
 * the counter, or a direct call.
 */
#include "main/intake/pending_queue.h"

#include <algorithm>
#include <exception>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/file_helpers.h"
#include "shared/text.h"

namespace ovira {

namespace {

// The digest reveals whether an entry was edited in memory after it was journaled. Setting the
// lowest bit turns a hash of 6 into 7, so hashes 6 and 7 count as equal.
std::size_t Digest(const std::string& entry) {
  // Never 0: 0 marks an entry that is not journaled.
  return std::hash<std::string>{}(entry) | 1u;
}

// Needs journaled to be at least as long as entries, since both are read at the same index.
std::string Journal_Content(const PendingQueue& q) {
  std::string content;
  for (std::size_t i = 0; i < q.entries.size(); ++i)
    if (q.journaled[i] != 0) content += q.entries[i] + "\n";
  return content;
}

// Writes the journal whole from the entries that are journaled; removes it
// when none is.
bool Rewrite_Journal(PendingQueue& q) {
  const std::filesystem::path file = Pending_Journal_File();
  // Digests are renewed before the write, so after a failure they no longer show the edit;
  // journal_rewrite_due alone then carries the need for another try.
  for (std::size_t i = 0; i < q.entries.size(); ++i)
    if (q.journaled[i] != 0) q.journaled[i] = Digest(q.entries[i]);
  const std::string content = Journal_Content(q);
  bool ok = true;
  if (content.empty()) {
    FileLock lock(file, FileLock::Mode::Exclusive);
    std::error_code ec;
    std::filesystem::remove(file, ec);
    // Removing a file that does not exist sets no error, so an empty queue without a journal
    // counts as success.
    ok = !ec;
    if (ok) Sync_Folder(file.parent_path());
  } else {
    ok = Replace_File_Locked(file, content);
  }
  if (!ok) {
    Diag_Log(DiagEvent::Journal, "could not rewrite " + file.string() + "; it is tried again at the next sync");
    q.journal_rewrite_due = true;
    return false;
  }
  q.journal_rewrite_due = false;
  // The whole write also covers earlier appends that were not yet synced.
  q.journal_unsynced = false;
  return true;
}

// An entry is one line of the journal.
std::string One_Line(std::string entry) {
  // Breaks are deleted, not replaced by a blank: "a\r\nb" becomes "ab".
  std::erase_if(entry, [](char c) { return c == '\r' || c == '\n'; });
  return entry;
}

// "Report-MMYYYY.mdb|..." as older journals wrote it: the store's files are ".db".
std::string Month_File_As_Stored(std::string entry) {
  const std::size_t bar = entry.find('|');
  // In "Report-012024.mdb|x" the bar is at 17, ".mdb" starts at 13, and erasing position 14 leaves
  // "Report-012024.db|x".
  if (bar != std::string::npos && bar >= 4 && entry.compare(bar - 4, 4, ".mdb") == 0) entry.erase(bar - 3, 1);
  return entry;
}

}  // namespace

std::filesystem::path Pending_Journal_File() { return App_File("DBaseLog.txt"); }

// With journal false the digest stays 0, and the entry lives in memory only. When the append fails
// the digest is still set, so the due rewrite includes the entry.
void Queue_Pending_Entry(PendingQueue& q, std::string entry, bool journal) {
  entry = One_Line(std::move(entry));
  std::size_t digest = 0;
  if (journal) {
    digest = Digest(entry);
    if (Append_File_Locked(Pending_Journal_File(), entry + "\n")) {
      q.journal_unsynced = true;
    } else {
      Diag_Log(DiagEvent::Journal, "could not append to " + Pending_Journal_File().string() +
                                      "; the journal is rewritten at the next sync");
      q.journal_rewrite_due = true;
    }
  }
  q.entries.push_back(std::move(entry));
  q.journaled.push_back(digest);
}

bool Sync_Pending_Journal(PendingQueue& q) {
  // Entries put into the queue without a mark get 0 here and so stay out of the journal.
  q.journaled.resize(q.entries.size(), 0);
  bool changed = q.journal_rewrite_due;
  // One edited entry is enough to rewrite the file, because an append cannot change a line already
  // written.
  for (std::size_t i = 0; i < q.entries.size() && !changed; ++i)
    changed = q.journaled[i] != 0 && q.journaled[i] != Digest(q.entries[i]);
  if (changed) return Rewrite_Journal(q);
  if (!q.journal_unsynced) return true;
  if (!Sync_File(Pending_Journal_File())) {
    Diag_Log(DiagEvent::Journal, "could not sync " + Pending_Journal_File().string());
    // After a failed sync the appended lines are not relied on; the next call writes the file
    // whole instead of syncing it again.
    q.journal_rewrite_due = true;
    return false;
  }
  q.journal_unsynced = false;
  return true;
}

void Load_Pending_Queue(PendingQueue& q) {
  const std::filesystem::path file = Pending_Journal_File();
  if (CheckFileExist(file) == "NO") return;
  const std::optional<std::string> text = Read_File(file);
  if (!text) {
    Diag_Log(DiagEvent::Journal, "could not read " + file.string() + "; it is kept as it is");
    return;
  }
  // Collects the text the journal should have; blank lines, padding, old file names or a missing
  // last line break make it differ from the file.
  std::string canonical;
  for (const std::string& line : Split_Lines(*text)) {
    std::string entry = Trim_Blanks(line);
    if (entry.empty()) continue;
    entry = Month_File_As_Stored(std::move(entry));
    canonical += entry + "\n";
    q.journaled.resize(q.entries.size(), 0);
    q.journaled.push_back(Digest(entry));
    q.entries.push_back(std::move(entry));
  }
  // Later entries are appended to the file, so it must end with a whole
  // line before the first append.
  if (canonical != *text) Rewrite_Journal(q);
}

std::size_t Run_Pending_Store(PendingQueue& q, const PendingStoreRun& store) {
  Sync_Pending_Journal(q);
  const std::size_t n = q.entries.size();
  std::size_t committed = 0;
  if (n > 0 && store) {
    try {
      committed = std::min(store(std::span<const std::string>(q.entries)), n);
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Store, std::string("store run failed: ") + e.what());
    }
  }
  q.lPoint_Temp_Save_Index = 0;
  if (committed == 0) return 0;
  q.entries.erase(q.entries.begin(), q.entries.begin() + static_cast<std::ptrdiff_t>(committed));
  q.journaled.erase(q.journaled.begin(), q.journaled.begin() + static_cast<std::ptrdiff_t>(committed));
  // The journal shrinks only after the store has returned; a stop in between leaves committed
  // entries to be loaded again rather than losing uncommitted ones.
  Rewrite_Journal(q);
  return committed;
}

// A caption such as "45%" holds back both the timer tick and the click; a plain count such as "45"
// does not.
bool Counter_Shows_Percent(const PendingStoreSchedule& s) {
  const std::string caption = Trim_Blanks(s.LabelType0);
  return !caption.empty() && caption.back() == '%';
}

// Overwrites the counter caption with the plain count, so callers that must respect a percent
// caption test for it first.
void Show_Queue_Status(PendingStoreSchedule& s, const PendingQueue& q, const SystemSettings& system) {
  s.LabelType0 = std::to_string(Pending_Count(q));
  s.LabelDBase = "Queue " + std::to_string(s.int_Queue_Minutes) + " Mins - Process " +
                 std::to_string(s.int_Queue_Unchanged_Ticks) + "/" +
                 std::to_string(system.intMaxTimeCount_Write_DBase) + " - Data " +
                 std::to_string(s.int_Queue_Last_Pending) + " < " + std::to_string(q.lPoint_Temp_Save_Index) +
                 " , " + std::to_string(q.entries.size()) + " >";
}

namespace {

void Store_And_Reset(PendingStoreSchedule& s, PendingQueue& q, const SystemSettings& system, IntakeGateFlags flags,
                     const PendingStoreRun& store) {
  flags.bBusy = true;
  Run_Pending_Store(q, store);
  // Remembers what the store left behind, so an unchanged remainder counts as unchanged from the
  // very next tick.
  s.int_Queue_Last_Pending = static_cast<int32_t>(Pending_Count(q));
  flags.bBusy = false;
  s.int_Queue_Minutes = 0;
  s.int_Queue_Unchanged_Ticks = 0;
  Show_Queue_Status(s, q, system);
}

}  // namespace

// Held means a gate was closed and no counter moved; Counted means the tick was handled without a
// store.
SaveTick Save_Timer_Tick(PendingStoreSchedule& s, PendingQueue& q, const SystemSettings& system,
                         IntakeGateFlags flags, const Clock& clock, const PendingStoreRun& store) {
  if (flags.str_Work_State != "Make_Ready" || flags.bBusy) return SaveTick::Held;
  if (Counter_Shows_Percent(s)) return SaveTick::Held;
  // Tested before the settings window and pause marks, so the minutes restart in this mode even
  // while those are set.
  if (flags.str_Rec_Set_Mode == "SET") {
    s.int_Queue_Minutes = 0;
    Show_Queue_Status(s, q, system);
    return SaveTick::Counted;
  }
  if (flags.bSetting_Window_Open || flags.bIntake_Paused_Mark) return SaveTick::Held;
  // Counts ticks that pass the gates, not clock time, and stops at INT16_MAX instead of
  // overflowing.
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
  // From 23:00 through 23:02, each tick that gets here with entries waiting stores them, whatever
  // the counters say.
  if (now.hour == 23 && now.minute < 3) {
    due = true;
  } else if (pending > system.intMaxDataCount_Write_DBase || s.int_Queue_Minutes > 60) {
    // The limits themselves are not enough: 60 minutes still waits, 61 stores.
    due = true;
  } else if (pending == s.int_Queue_Last_Pending) {
    if (s.int_Queue_Unchanged_Ticks < INT16_MAX) ++s.int_Queue_Unchanged_Ticks;
    // With a limit of 3, a count first seen on one tick is stored on the third tick after it, if
    // it stays the same.
    due = s.int_Queue_Unchanged_Ticks >= system.intMaxTimeCount_Write_DBase;
    if (!due) Show_Queue_Status(s, q, system);
  } else {
    // A changed count means the queue is still moving, so the wait for a quiet queue starts over.
    s.int_Queue_Last_Pending = static_cast<int32_t>(pending);
    s.int_Queue_Unchanged_Ticks = 0;
    Show_Queue_Status(s, q, system);
  }
  if (!due) return SaveTick::Counted;
  Store_And_Reset(s, q, system, flags, store);
  return SaveTick::Stored;
}

// Only marks the store as due and sets busy; Store_After_Click must follow to run it and clear
// both marks.
bool Pending_Counter_Click(PendingStoreSchedule& s, const PendingQueue& q, IntakeGateFlags flags) {
  if (flags.str_Work_State != "Make_Ready" || flags.bBusy || Counter_Shows_Percent(s) || Pending_Count(q) == 0)
    return false;
  flags.bBusy = true;
  s.bAfter_Click_Due = true;
  return true;
}

void Store_After_Click(PendingStoreSchedule& s, PendingQueue& q, const SystemSettings& system,
                       IntakeGateFlags flags, const PendingStoreRun& store) {
  s.bAfter_Click_Due = false;
  Run_Pending_Store(q, store);
  s.int_Queue_Minutes = 0;
  s.int_Queue_Unchanged_Ticks = 0;
  // Unlike the timer's store this records 0, so entries left over look like a changed count at the
  // next tick and the quiet wait begins one tick later.
  s.int_Queue_Last_Pending = 0;
  Show_Queue_Status(s, q, system);
  flags.bBusy = false;
}

// Checks none of the gates the tick and the click check, so the caller decides whether a store may
// run now.
void Store_Now_And_Reset(PendingStoreSchedule& s, PendingQueue& q, const SystemSettings& system,
                         IntakeGateFlags flags, const PendingStoreRun& store) {
  Store_And_Reset(s, q, system, flags, store);
}

}  // namespace ovira
