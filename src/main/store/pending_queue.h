#pragma once
// The rated calls that wait for the call store, the journal that keeps them
// across a crash, and the store run that empties them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "platform/clock.h"
#include "platform/file_io.h"
#include "shared/system_settings.h"

namespace ovira {

// <app>/DBaseLog.txt: one queue entry per line, in queue order. A line
// starts with the entry's identity, "#<identity>#" or, for an entry parsed
// from an intake line, "#<identity>:<line identity>#"; the reader strips it
// and still reads lines without it. The file begins with the opening line
// "#0#", and each write of it ends with a closing line "#<identity>#"; both
// hold no entry. Lines behind the last closing line are a write that a crash
// cut short, whose intake lines were never let go, and the reader drops
// them. A file without the opening line is from an older writer, which wrote
// every line whole, and is read whole.
//
// Two kinds of line hold no entry and ride with the entries' lines:
// - "#0:<line identity>#", a site's hand-over mark: the last intake line of
//   its site that no restart needs to parse again (PendingQueue::handed_through).
//   A cut keeps the marks, so a restart passes over the lines of stored calls
//   even once their entries' lines are gone;
// - "@archive@...", a raw archive line the write carries (archive_redo.h).
std::filesystem::path Pending_Journal_File();

// A journal identity: above every identity given before, in this run or an
// earlier one (the clock in microseconds, raised past the last one given).
// Each month file records the highest identity stored into it, so that an
// entry found again in the journal after a crash is not stored twice.
using JournalIdentity = std::uint64_t;

// The waiting entries ("Report-MMYYYY.db|" + CallRecordLine), oldest first.
// Entry k of the count is entries[k - 1]; the count is entries.size().
// Every live entry is written to the journal before it counts as queued;
// entries that a reload queues are not (a broken reload is done again).
struct PendingQueue {
  std::vector<std::string> entries;
  long lPoint_Temp_Save_Index = 0;  // cursor: entries the running store has taken
  // Per entry: not 0 when it is journaled. An entry changed in place after
  // it was journaled (a transfer leg's Next) is reported through
  // Pending_Entry_Changed, and the next sync rewrites the journal.
  std::vector<std::size_t> journaled;
  bool journal_unsynced = false;    // queued for the journal since the last sync
  bool journal_unflushed = false;   // written without a sync since the last one
  // The lines of journaled entries not written yet: the next sync writes
  // them in one write, behind them the closing line, and syncs the file.
  std::string journal_unwritten;
  std::shared_ptr<AppendFile> journal_file = std::make_shared<AppendFile>();  // kept open between syncs
  // Run before every write of the journal: the raw archive writes its
  // waiting lines, so that a journaled call's raw line is never behind it.
  // Unused where archive_redo is set.
  std::function<void()> before_journal_write;
  // The raw archive's waiting lines as journal lines: every write of the
  // journal carries them (an append those not carried yet, a whole write
  // all of them, `whole`), and once that write is synced
  // after_journal_write writes them to the archive. A stop between the two
  // leaves them for the next start to write; a stop before leaves neither
  // them nor their calls, whose intake lines are parsed again.
  std::function<std::string(bool whole)> archive_redo;
  std::function<void()> after_journal_write;
  // Per site digit: the last intake line of the site that needs no parsing
  // again: its calls are queued, its raw lines wait for the archive, and no
  // part of a record that it or an earlier line began is still held. Every
  // write of the journal names the marks that moved, every cut names them
  // all, so the intake file's settling never rests on entries' lines that a
  // cut may drop. Cleared once the intake file is emptied.
  std::array<JournalIdentity, 10> handed_through{};
  std::array<JournalIdentity, 10> handed_written{};  // as the journal names them
  // The intake file of the last run is not settled yet: the journal is not
  // cut (its lines of stored calls are what the settling relies on), only
  // appended to. Set before the journal is loaded at start-up, released by
  // Release_Journal_Cut once the settled intake file is written.
  bool journal_cut_held = false;
  // Run before the journal is rewritten without the lines of stored
  // entries and the archive lines it carried: the store makes them durable,
  // and the raw archive its written lines. False: they are not, and the
  // journal keeps its lines this time.
  std::function<bool()> before_journal_cut;
  // Run before the journal is synced and before a waiting entry is changed
  // in place: a store write under way on the store's own thread ends first,
  // and the entries it committed leave the queue.
  std::function<void()> settle_store;
  bool journal_rewrite_due = false; // an append failed or the file must be rewritten
  // The journal's length as this queue has written it: lines of stored
  // entries stay in it (the month files record them as stored) until it
  // grows past kJournalCutBytes or nothing journaled waits any more.
  std::size_t journal_bytes = 0;
  // Per entry: its journal identity (0 for an entry that is not journaled)
  // and the intake line it was parsed from (0: none).
  std::vector<JournalIdentity> ids;
  std::vector<JournalIdentity> sources;
  JournalIdentity last_identity = 0;  // the last identity given
  // The intake line being parsed (0: none); journaled entries name it, so
  // that a restart does not parse again a line whose calls are journaled.
  JournalIdentity source_identity = 0;
  // The intake lines that the journal named when it was loaded: their
  // calls are journaled (or already stored).
  std::unordered_set<JournalIdentity> journaled_sources;
  // A journal that could not be read at start-up and could not be put aside
  // either: it is never rewritten or removed, only appended to.
  bool journal_kept_in_place = false;
  // Failures to keep or store calls, for the queue's status line; each is
  // empty while its part of the road is sound.
  std::string str_Intake_Trouble;   // the intake's own file (hand-off files left as they are)
  std::string str_Journal_Trouble;  // the journal (entries kept in memory)
  std::string str_Store_Trouble;    // the call store (entries stay queued)
};

inline constexpr std::size_t kJournalCutBytes = 16 << 20;

inline constexpr std::string_view kIntakeTroubleText = "Intake file cannot be written: records wait in Temp files";
inline constexpr std::string_view kJournalTroubleText = "DBaseLog.txt cannot be written: retrying";
inline constexpr std::string_view kStoreTroubleText = "Calls not stored: retrying";

// A new identity (see JournalIdentity).
JournalIdentity New_Journal_Identity(PendingQueue& q);

inline long Pending_Count(const PendingQueue& q) {
  return static_cast<long>(q.entries.size()) - q.lPoint_Temp_Save_Index;
}

// Appends an entry; when `journal` (live intake) its line waits for the
// next sync, which writes the lines of the tick in one write. Only after that
// sync does the entry count as queued.
void Queue_Pending_Entry(PendingQueue& q, std::string entry, bool journal = true);

// Entry `index` (from 0) was changed in place: when it is journaled, the
// next sync rewrites the journal with its new text. A sync looks at no entry
// to find out, so every change in place must be reported here.
void Pending_Entry_Changed(PendingQueue& q, std::size_t index);

// Makes the journal durable: rewrites it when an entry changed after it was
// journaled or an append failed, else fsyncs what was appended. Run at the
// end of each intake batch and before each store run. False when the journal
// could not be written (logged).
bool Sync_Pending_Journal(PendingQueue& q);
// The same without the sync: the lines are written (the calls count as
// queued) and the store's writer syncs the file before it stores them.
// `created` tells whether the file was made anew, so its folder wants a
// sync too. The archive lines the write carries wait for that sync.
bool Write_Pending_Journal(PendingQueue& q, bool& created);
// The lines Write_Pending_Journal wrote are synced: the archive lines they
// carry are written now.
void Pending_Journal_Synced(PendingQueue& q);

// Start-up: takes back the entries of DBaseLog.txt (trimmed, blank lines
// skipped; an older ".mdb" month-file name becomes ".db"), except those
// whose month file has already stored them (its recorded identity is at
// least theirs). An entry without an identity gets one. The file stays until
// a store run has committed the entries. A journal that cannot be read is
// put aside under a new name (logged) and never overwritten.
// While the cut is held (journal_cut_held), the file is left as it is and
// rewritten at the release. The raw archive lines the
// journal carries are written where the archive lacks them.
void Load_Pending_Queue(PendingQueue& q);

// The intake file of the last run is settled: the journal may be cut again,
// and a cut the load found due is made at once (rewritten with the entries
// still to store, or removed when none is).
void Release_Journal_Cut(PendingQueue& q);

// The call store: given the waiting entries and their journal identities
// (0 for an entry that has none), it stores them in order and answers how
// many (from the first) it committed. Fewer than given means the rest stays
// queued and journaled for the next run. A store that does not record
// identities may take the entries alone.
class PendingStoreRun {
 public:
  using Plain = std::function<std::size_t(std::span<const std::string> entries)>;
  using WithIds = std::function<std::size_t(std::span<const std::string> entries,
                                            std::span<const JournalIdentity> ids)>;
  PendingStoreRun() = default;
  PendingStoreRun(std::nullptr_t) {}
  template <typename F>
    requires std::is_invocable_r_v<std::size_t, F&, std::span<const std::string>, std::span<const JournalIdentity>>
  PendingStoreRun(F f) : with_ids_(std::move(f)) {}
  template <typename F>
    requires(std::is_invocable_r_v<std::size_t, F&, std::span<const std::string>> &&
             !std::is_invocable_r_v<std::size_t, F&, std::span<const std::string>, std::span<const JournalIdentity>>)
  PendingStoreRun(F f) : plain_(std::move(f)) {}
  explicit operator bool() const { return static_cast<bool>(plain_) || static_cast<bool>(with_ids_); }
  std::size_t operator()(std::span<const std::string> entries, std::span<const JournalIdentity> ids = {}) const {
    if (with_ids_) return with_ids_(entries, ids);
    return plain_ ? plain_(entries) : 0;
  }

 private:
  Plain plain_;
  WithIds with_ids_;
};

// How many entries, from the first, a store may take now: every one once the
// journal is synced (`journal_synced`). While it cannot be written, only the
// leading entries that no intake line stands behind (a reload's): a call
// stored before its journal line is durable would, after a stop, be parsed
// again from the intake file and stored twice.
std::size_t Storable_Entries(PendingQueue& q, bool journal_synced);

// One store run: sync the journal, store what Storable_Entries allows, drop
// the committed entries and cut the journal (see Drop_Stored_Entries).
// Answers the number committed.
std::size_t Run_Pending_Store(PendingQueue& q, const PendingStoreRun& store);

// After a store: the first `committed` entries leave the queue; `failed`
// (some entries handed to the store were not committed) shows the store's
// trouble on the status line, else it is cleared. The journal is removed
// once no journaled entry waits, and rewritten with the waiting ones after a
// failure or once it has grown past kJournalCutBytes; otherwise the lines of stored entries
// stay, and a restart passes over them by their month files' marks.
void Drop_Stored_Entries(PendingQueue& q, std::size_t committed, bool failed);

}  // namespace ovira
