#pragma once
// The store's own thread. A store run hands it the queue's waiting entries
// and the road goes on rating the next calls while they are written; the
// entries stay in the queue and in its journal until the thread reports
// them committed. One write is in progress at most: handing over the next
// waits for it, so what waits in memory stays bounded by what the road
// rates in the time of one write.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "main/store/pending_queue.h"

namespace ovira {

class PendingStoreWriter {
 public:
  // `store` runs on the writer's thread only, one write at a time.
  explicit PendingStoreWriter(PendingStoreRun store);
  // Waits for the write in progress. Its entries are still queued and
  // journaled; whatever it committed is recorded in its month files.
  ~PendingStoreWriter();
  PendingStoreWriter(const PendingStoreWriter&) = delete;
  PendingStoreWriter& operator=(const PendingStoreWriter&) = delete;

  // Entries handed over and not taken back yet (the first ones of the queue).
  std::size_t Handed() const { return handed_; }
  // Whether the write handed over has ended (or none was): the next part
  // would be handed without a wait.
  bool Idle();

 private:
  friend bool Hand_Pending_Store(PendingQueue& q, PendingStoreWriter& w);
  friend std::optional<std::size_t> Take_Pending_Store(PendingQueue& q, PendingStoreWriter& w, bool wait);
  void Run();

  PendingStoreRun store_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool job_ = false;   // a write waits for the thread or is being done
  bool done_ = false;  // the write has ended; its result is below
  std::vector<std::string> entries_;
  std::vector<JournalIdentity> ids_;
  bool sync_journal_ = false;         // the journal's lines are written, not yet synced
  bool sync_journal_folder_ = false;  // and the file was made anew
  bool journal_synced_ = false;       // the thread found the journal synced or synced it
  std::size_t journal_bytes_ = 0;     // the journal's length when the write was handed over
  std::size_t committed_ = 0;
  std::string error_;
  std::size_t handed_ = 0;  // read and written by the queue's own thread only
  std::thread thread_;
};

// Writes the journal's waiting lines and hands the waiting entries to the
// writer, taking back its previous write first (waiting for it). The writer
// syncs the journal before it stores anything, so the sync does not hold up
// the road. False when nothing was waiting.
bool Hand_Pending_Store(PendingQueue& q, PendingStoreWriter& w);

// Takes back the write handed over, waiting for it to end when `wait`:
// once the thread has synced the journal, the raw archive lines the journal
// carries are written; the entries it committed leave the queue and the
// journal is cut (removed
// once nothing journaled waits, rewritten once it has grown past its bound).
// Entries it did not commit stay queued, first in line, and the store's
// trouble shows on the queue's status line until a later write succeeds.
// Answers the number committed; nothing when no write was handed over, or
// while it is still going and `wait` is false.
std::optional<std::size_t> Take_Pending_Store(PendingQueue& q, PendingStoreWriter& w, bool wait = true);

}  // namespace ovira
