#pragma once
// The call store: rated calls waiting in the pending queue become rows of
// table [Data] of their month database and are summed into the built summary
// databases beside it.
//
// One store tick is one transaction per month it meets, in the month
// database alone: the month file is the truth. A failure rolls the month's
// transaction back; the tick then reports how many entries from the front are
// committed, and the caller keeps the rest queued for the next try.
//
// The summary databases are derived from their month: each commits apart
// and records the highest [Data] rowid it has summed, and after every month
// commit each is brought up to its month file. A summary file that cannot
// be written does not hold up the calls; it is named in the log and on the
// queue's status line and catches up at a later store.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "main/store/database.h"
#include "main/store/schemas.h"

namespace ovira {

inline constexpr size_t kStoreTickEntries = 1000;

// One queue entry, split: the month file (always "Report-MMYYYY.db", also for
// an entry written with the older ".mdb") and the 31 values in [Data] order.
struct EntryFields {
  std::string month_file;
  std::array<std::string, kDataFieldCount> values;
};

// Splits an entry. Only an entry of a valid month file name and exactly 31
// values, each followed by "|", is a call; anything else gives nothing.
std::optional<EntryFields> Split_Queue_Entry(std::string_view entry);

// Adjusts the values as [Data] stores them: Space "1" becomes empty, a blank
// User takes the Extension, Department loses the extension's own node, and
// every value but Show and Space is trimmed.
void Adjust_Data_Values(EntryFields& fields);

// Date "DD/MM/YYYY" as yyyymmdd and LongTime "hh:mm:ss" as hhmmss: the digits
// at those positions joined and read as a number (0 when there are none).
std::int64_t Date_Number(std::string_view date);
std::int64_t Month_Number(std::string_view date);  // yyyymm
std::int64_t Time_Number(std::string_view long_time);

// The four values of a call that the summaries add, normalised: a Total of
// "-", "0" or "" is "0.00" and loses its group commas; a LongMin of "-", "0"
// or "" is "0:00".
struct SummaryCallValues {
  std::string Show;
  std::string Destype;
  std::string Total;
  std::string LongMin;
};
SummaryCallValues Summary_Call_Values(const EntryFields& adjusted);

// The key of a call's row in a summary kind.
SummaryKey Summary_Key_Of(SummaryKind kind, const EntryFields& adjusted);

// The 32 value cells of one summary row, in column order.
using SummaryCells = std::array<std::string, kSummaryValueColumnCount>;

// A new row's cells: the untouched ones hold `untouched` ("-" for a row of
// newly queued calls, "0" for a rebuilt month), the call's class its values.
SummaryCells New_Summary_Cells(const SummaryCallValues& call, std::string_view untouched);
// Adds a call to an existing row: a missed call counts in "M"+S only; a
// connected call adds its cost ("###0.00"), one to the count and its duration.
// A class outside 1..8 changes nothing.
void Add_Call_To_Summary_Cells(SummaryCells& cells, const SummaryCallValues& call);

// A month being rebuilt from its raw archive: its call database and built
// summary databases are made afresh beside the originals, every store of that
// month goes there, and only when the rebuild is finished are they renamed
// over the originals; an aborted rebuild leaves the originals untouched.
class MonthRebuild {
 public:
  // Starts over with fresh, empty files (any left by an earlier attempt are
  // removed). False, and nothing active, when they cannot be made.
  bool Begin(std::string_view month_file, const SummaryBuildSwitches& switches);
  bool Active() const { return !month_file_.empty(); }
  const std::string& Month_File() const { return month_file_; }
  // The file written for a Record file name: the fresh copy while that
  // file belongs to the rebuild, else the file itself.
  std::filesystem::path Path_Of(std::string_view file_name) const;
  // Puts the rebuilt files in place of the originals: once every fresh file
  // is whole on disk their list is written, then each is renamed over its
  // original. False (logged) when they could not be made ready (the
  // originals stay) or one could not be renamed (retried at the next start);
  // the rebuild is over either way.
  bool Finish();
  // Removes the fresh files; the originals stay.
  void Abort();
  // Runs after each rename of Finish (tests stop the process there).
  std::function<void(const std::string& name)> after_each_rename;

 private:
  std::string month_file_;
  std::vector<std::string> names_;  // Record file names of the month being rebuilt
};

// At start-up, before anything is stored: a rebuild whose list of finished
// files exists is put in place whole; the fresh files of any rebuild that
// did not get that far are removed, so its month keeps the original files.
void Settle_Month_Rebuilds();

struct CallStoreInputs {
  const SummaryBuildSwitches& switches;
  const MonthRebuild* rebuild = nullptr;  // the month being rebuilt, if any
};

struct StoreTickResult {
  size_t committed = 0;  // entries from the front that are stored (or refused and logged)
  size_t rows = 0;       // [Data] rows written
  size_t refused = 0;    // entries that are not calls (logged, never stored)
  bool ok = true;
  std::string error;     // the failure that stopped the tick
};

// The store's connections from tick to tick of one run: the databases of the
// month being stored and of the month stored before it stay open with their
// summaries, and the summary rows read stay remembered. The summaries of a
// tick are summed on threads of their own while the next tick's rows go in. Close it at the end of the run, and
// before a rebuilt month is put in place.
class CallStoreSession {
 public:
  CallStoreSession();
  ~CallStoreSession();
  CallStoreSession(CallStoreSession&&) noexcept;
  CallStoreSession& operator=(CallStoreSession&&) noexcept;
  void Close();
  // Waits until the summary files hold every call committed so far: after
  // each tick they are brought up to date behind the month's next rows.
  void Finish_Summaries();
  // Makes every call this session has committed durable. The month files
  // commit without a sync of their own (a kill loses no commit, a power
  // cut may): whatever lets go of stored calls elsewhere, such as the
  // journal, calls this first. Safe from any thread. False when a file
  // could not be synced.
  bool Make_Stored_Durable();

 private:
  struct Open;
  std::unique_ptr<Open> open_;
  struct Unsynced;
  std::shared_ptr<Unsynced> unsynced_;  // month files committed since the last sync, kept past Close
  friend StoreTickResult Store_Call_Entries(std::span<const std::string> entries, const CallStoreInputs& in,
                                            CallStoreSession& session, std::span<const std::uint64_t> ids);
};

// Stores the entries in order. Entries of the month being rebuilt go to its
// fresh files, whose new summary rows start from "0"; every other month's
// calls are added to the rows of their existing summary files.
//
// `ids` gives each entry's journal identity (0, or a missing one: none). A
// month file records, in the transaction of its rows, the highest identity
// stored into it; an entry whose identity is not above that mark is already
// stored and is passed over (counted as committed, no row).
StoreTickResult Store_Call_Entries(std::span<const std::string> entries, const CallStoreInputs& in,
                                   CallStoreSession& session, std::span<const std::uint64_t> ids = {});
// A whole store run over the waiting entries, a tick of 1,000 at a time, as
// the pending queue's store run calls it: the number of entries from the
// first that are committed. It stops at the first tick that fails (logged).
std::size_t Store_Pending_Entries(std::span<const std::string> entries, const CallStoreInputs& in,
                                  CallStoreSession& session, std::span<const std::uint64_t> ids = {});

// At start-up, before anything is stored: every month file in <app>/Record
// whose summary files (those `switches` builds) have not summed all its rows
// has them brought level with it, whether or not a call of that month ever
// comes again. A month whose summaries are level is only read, and one whose
// summary files are missing is left for its next store, which makes them. A
// summary file that cannot be written is named in the log and on the queue's
// status line, as at a store.
void Catch_Up_Month_Summaries(const SummaryBuildSwitches& switches);

// The summary files that are behind their month because they could not be
// written, as a text for the queue's status line; empty when there are none.
std::string Summary_Trouble_Text();

// The highest journal identity a month file ("Report-MMYYYY.db") has stored;
// 0 when the file or its mark is missing or cannot be read.
std::uint64_t Stored_Journal_Identity(std::string_view month_file);
// The highest of all month files in <app>/Record.
std::uint64_t Highest_Stored_Journal_Identity();
// The same with a connection of its own, closed again at the end.
StoreTickResult Store_Call_Entries(std::span<const std::string> entries, const CallStoreInputs& in);

}  // namespace ovira
