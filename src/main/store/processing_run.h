#pragma once
// One run of the call store as the processing window shows it: the queue
// drained 1,000 entries a tick, progress and the label text after every full
// tick, the stored entries taken off the queue at the end. Holds no window.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "main/store/pending_queue.h"
#include "main/store/call_store.h"

namespace ovira {

// What the processing window shows of a run as it stands.
struct ProcessingView {
  std::string caption;  // the frame's caption
  size_t maximum = 1;   // the progress bar's range
  size_t value = 0;     // the progress bar's value
  std::string label;    // " Processing : " + stored + " / " + count
  bool ended = false;
  std::string error;    // the failure that stopped the run; empty when none
};

class ProcessingRun {
 public:
  using StoreTick = std::function<StoreTickResult(std::span<const std::string>)>;

  // `queue` is the pending queue, whose journal is made durable first;
  // `month_file_mode` the queue writer's mode, which the run empties when it
  // closes.
  ProcessingRun(PendingQueue& queue, std::string& month_file_mode, StoreTick store);

  // " Processing - Reload " while a month is rebuilt, " Processing - New "
  // for every other mode, the empty one included.
  std::string Frame_Caption() const;
  // The progress bar's range: the entries waiting when the run began (1 when none).
  size_t Progress_Maximum() const { return maximum_; }
  size_t Progress_Value() const { return progress_; }

  // One tick: stores up to 1,000 entries from the cursor. The count is read
  // afresh, so entries queued meanwhile are stored by the same run. False
  // once the run has ended: every entry stored, or a failure stopped it.
  bool Tick();

  bool Ended() const { return ended_; }
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  size_t Stored() const { return cursor_; }
  // " Processing : " + stored + " / " + count.
  std::string Label_Text() const;
  ProcessingView View() const;

  // The close: the stored entries leave the queue and its journal (entries
  // that could not be stored stay, in order, for the next run) and the mode
  // is emptied.
  void Close();

 private:
  PendingQueue& queue_;
  std::string& mode_;
  StoreTick store_;
  bool journal_synced_ = false;
  size_t cursor_ = 0;  // entries stored
  size_t maximum_ = 1;
  size_t progress_ = 0;
  bool ended_ = false;
  bool closed_ = false;
  std::string error_;
};

}  // namespace ovira
