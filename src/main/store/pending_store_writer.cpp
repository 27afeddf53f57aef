#include "main/store/pending_store_writer.h"

#include <algorithm>
#include <exception>
#include <span>

#include <pthread.h>

#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "platform/kill_point.h"

namespace ovira {

PendingStoreWriter::PendingStoreWriter(PendingStoreRun store) : store_(std::move(store)) {
  thread_ = std::thread([this] { Run(); });
}

PendingStoreWriter::~PendingStoreWriter() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void PendingStoreWriter::Run() {
  ::pthread_setname_np(::pthread_self(), "ovira-store");
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    wake_.wait(hold, [this] { return stop_ || (job_ && !done_); });
    // A write handed over is finished before the thread ends.
    if (!job_ || done_) return;
    hold.unlock();
    std::size_t committed = 0;
    std::string error;
    bool synced = false;
    // An entry may be stored only once its journal line is durable.
    const std::filesystem::path journal = Pending_Journal_File();
    std::error_code ec;
    const bool present = sync_journal_ && std::filesystem::exists(journal, ec);
    if (present && (!Sync_File(journal) || (sync_journal_folder_ && !Sync_Folder(journal.parent_path())))) {
      error = "cannot sync " + journal.string();
    } else {
      synced = !sync_journal_ || present;
      try {
        committed = std::min(store_ ? store_(entries_, ids_) : 0, entries_.size());
        if (committed > 0) Kill_Point("store-part-committed");
      } catch (const std::exception& e) {
        error = e.what();
      }
    }
    hold.lock();
    journal_synced_ = synced;
    committed_ = committed;
    error_ = std::move(error);
    done_ = true;
    wake_.notify_all();
  }
}

bool PendingStoreWriter::Idle() {
  if (handed_ == 0) return true;
  std::lock_guard<std::mutex> hold(lock_);
  return done_;
}

std::optional<std::size_t> Take_Pending_Store(PendingQueue& q, PendingStoreWriter& w, bool wait) {
  if (w.handed_ == 0) return std::nullopt;
  std::size_t committed = 0;
  bool synced = false;
  {
    std::unique_lock<std::mutex> hold(w.lock_);
    if (!w.done_ && !wait) return std::nullopt;
    w.wake_.wait(hold, [&w] { return w.done_; });
    committed = std::min(w.committed_, w.handed_);
    // No journal write since the hand-over: the sync covered all of it.
    synced = w.journal_synced_ && q.journal_bytes == w.journal_bytes_;
    if (!w.error_.empty()) Diag_Log(DiagEvent::Store, "store run failed: " + w.error_);
    w.job_ = false;
    w.done_ = false;
    w.entries_.clear();
    w.ids_.clear();
  }
  const std::size_t handed = w.handed_;
  w.handed_ = 0;
  // The archive is never ahead of the journal on disk: its lines that the
  // handed write carried are written only now.
  if (synced) Pending_Journal_Synced(q);
  Drop_Stored_Entries(q, committed, committed < handed);
  return committed;
}

bool Hand_Pending_Store(PendingQueue& q, PendingStoreWriter& w) {
  Take_Pending_Store(q, w, true);
  if (q.entries.empty()) return false;
  // A call counts as queued once its journal line is written. While the
  // journal cannot be written, only the entries no intake line stands
  // behind may go: the others would be parsed again after a stop.
  bool created = false;
  const std::size_t n = Storable_Entries(q, Write_Pending_Journal(q, created));
  if (n == 0) return false;
  const auto entries = std::span<const std::string>(q.entries).first(n);
  const auto ids = std::span<const JournalIdentity>(q.ids).first(std::min(n, q.ids.size()));
  std::lock_guard<std::mutex> hold(w.lock_);
  w.sync_journal_ = q.journal_unflushed;
  w.sync_journal_folder_ = created;
  w.journal_synced_ = false;
  w.journal_bytes_ = q.journal_bytes;
  w.entries_.assign(entries.begin(), entries.end());
  w.ids_.assign(ids.begin(), ids.end());
  w.ids_.resize(w.entries_.size(), 0);
  w.handed_ = w.entries_.size();
  w.job_ = true;
  w.done_ = false;
  w.wake_.notify_all();
  return true;
}

}  // namespace ovira
