#pragma once
// The intake of the collectors' hand-off files into the intake array, and
// the headless state of the intake timer that the main window only shows.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/intake/save_schedule.h"
#include "shared/sites.h"
#include "shared/system_settings.h"
#include "shared/timer_settings.h"

namespace ovira {

inline constexpr long kPoolingArrayLimit = 9'999'999;
inline constexpr std::string_view kChannelMarkerText = "str_ACTION_IN_CHANNEL_MULTI_FOCUS=";
inline constexpr std::string_view kBatchEndMarker = "END-END-END-END-END";
// A hand-off file of this many bytes or fewer is neither read nor emptied.
inline constexpr long kHandOffMinimumBytes = 10;
// A batch hands the record loop at most this many lines: a backlog is
// worked in slices, each parsed, journaled and handed to the store before
// the next is read from the intake file, so what the intake holds in memory
// does not grow with what waits in the hand-off files.
inline constexpr long kIntakeSliceLines = 50'000;

// PoolingArray: text entries numbered from 1, filled from entry 1 by every
// batch or reload. It grows as it is filled, up to the limit; entries are
// never cleared, so entries behind the current end marker keep older text.
class PoolingArray {
 public:
  // Entry k; an entry never written reads as "".
  const std::string& Get(long k) const;
  // False (nothing written) when k is outside 1..kPoolingArrayLimit.
  bool Put(long k, std::string text);
  // The highest entry ever written.
  long Filled() const { return static_cast<long>(entries_.size()); }

 private:
  std::vector<std::string> entries_;
};

// Taking the lines of one hand-off file under the lock its collector appends
// under: read, then truncate, then unlock, so a line is never lost between
// the read and the truncation nor read twice.
enum class HandOffTake {
  Skipped,  // missing, or not longer than 10 bytes: left as it is
  Taken,    // lines read and the file emptied
  Failed,   // could not be locked, read or emptied: left as it is (logged)
};
struct HandOffLines {
  HandOffTake result = HandOffTake::Skipped;
  std::vector<std::string> lines;  // without their ends (CR LF, CR or LF); none when a keeper took them
  std::size_t count = 0;           // the lines taken
};
// Makes the lines taken from a hand-off file durable on the intake's side
// before the file is emptied. The file is read in runs of lines, so a long
// one is never held whole: `keep` writes each run, given with the number of
// bytes the whole take reads (false: they are not kept and the file stays as
// it is); `seal` makes what `keep` wrote durable once the last run is
// written (false: the same); `undo` takes the take back when the file then
// cannot be emptied.
struct HandOffKeeper {
  std::function<bool(std::span<const std::string> lines, std::uintmax_t bytes)> keep;
  std::function<bool()> seal;
  std::function<void()> undo;
  std::string site;  // the site the file is for, named in the log
};

// Without a keeper the lines are handed back; `room` is then the number of
// lines the caller can still take, and a file with more lines is left for
// later. With a keeper they go to it only. The file is locked with flock on itself,
// the lock its collector appends under. Only lines with their ends are
// taken: a last line without its end (a record its writer has not finished,
// or one a stopped collector left cut short) is put back at the start of the
// emptied file, for its writer to finish or its collector to take out
// before it appends the next line.
HandOffLines Take_Hand_Off_File(const std::filesystem::path& file, long room = kPoolingArrayLimit,
                                const HandOffKeeper* keeper = nullptr);

// <app>/Temp/Intake.Tmp, the intake's own file: every line taken from a
// hand-off file is written there and synced before the hand-off file is
// emptied, one line each as "#<identity>#<line>", and stays until the batch
// that parses it is done and its calls are journaled (or its lines
// archived). Each take begins with a line "@take@<bytes>@<hand-off file
// name>" and the channel marker of its site. The batches read the file's
// lines a slice at a time (kIntakeSliceLines); it is emptied at the end of
// the batch of its last slice, and the slices before it are passed over at
// a restart as "batch end" says below.
//
// A take goes through these states; a stop (a kill, a power cut) may come in
// any of them, and the next start (Settle_Intake_File) does this:
//
//   state                                   what the next start does
//   --------------------------------------  ---------------------------------
//   read: nothing written here yet, or a    the take's lines still stand at
//     write cut short (its last line may    the start of the hand-off file:
//     be torn)                              the take is settled to that file
//   kept: written and synced here, the      the same: the take leaves this
//     hand-off file not emptied yet          file and its lines are taken
//                                            from the hand-off file, once
//   cut: the hand-off file emptied (and     the hand-off file no longer
//     synced); new lines may follow there    begins with them: the lines are
//                                            parsed from this file
//   parsed in part: lines parsed, their     nothing of them is in the
//     calls queued and their raw lines       journal nor in the raw archive:
//     waiting in memory, no journal write    they are parsed again
//     since
//   journal written: the write carries      per site, lines up to the site's
//     the calls, the raw archive lines and   hand-over mark (or its last call
//     each site's hand-over mark; the        the journal names) are passed
//     archive not written yet                over, the rest parsed again; the
//                                            journal's load writes the archive
//                                            lines the archive lacks
//   archive written: the same, with the     the same; the archive lines are
//     archive lines in their files           there already and are not
//                                            written again
//   journal cut: stored calls' lines        the same: a cut keeps every
//     dropped (a store run, a size bound)    hand-over mark, so the lines of
//                                            stored calls are still passed
//   batch end: journal synced, held lines   lines up to the held lines' mark
//     written with their mark               are passed over
//   emptied: this file cut to nothing       nothing; the marks are cleared
//
// A site's hand-over mark is the last line of that site whose calls are
// queued and whose raw lines wait for the archive, with no part of a record
// (a first line waiting for its second) begun at or before it still held;
// a site whose held first line was used up in the lost batch starts
// without it. The raw archive is written only after the journal write that
// carries its lines (see archive_redo.h), so the archive holds the raw lines
// of exactly the lines passed over, and each record line once.
//
// The start-up itself keeps to this order, so that a stop anywhere in it,
// after any earlier stop, parses no stored line again: the journal is loaded
// and its archive lines written, the intake file is settled and its
// settled form written (renamed over it), and only then may the journal be
// cut (the cut is held until the settling is written, PendingQueue::
// journal_cut_held); a stop before the rename finds the old intake file and
// the whole journal, a stop after it the settled file.
//
// A take's bytes run to the last line end of its hand-off file; a last line
// without its end is no part of it and is put back after the cut (a stop
// between the cut and the put-back loses only that unfinished line).
//
// Whatever it decides is written before anything else is taken: the file is
// replaced (written beside it, synced, renamed over it) by the lines still
// to parse, without the take lines, so a later start never judges a take a
// second time, and a stop during the settling leaves the old file, settled
// again the same way. Lines passed over leave the file with it.
std::filesystem::path Intake_File();
// Empties the intake file once its batch is done; false (logged) on failure,
// and the lines are then parsed again at the next start, where the calls
// already journaled are passed over.
bool Empty_Intake_File();

// The intake timer's state and the main-window state it drives, as values.
struct IntakeState {
  int16_t int_Intake_Ticks = 0;    // working ticks since the last batch
  int int_Scan_Picture = -1;       // CmdRada picture 0..3 on the scan button; -1 the pause picture
  bool bLive_Display_On = true;
  bool bPolling_On = false;        // TimerPoolingSource
  // The polling timer has just been switched on (start-up, the scan
  // button, back from "SET"): its first working tick reads the hand-off
  // files without waiting for the step, so a backlog is not left idle.
  bool bRead_At_Once = false;
  bool bRecord_Timer_On = false;   // TimerTrigPooling
  std::string str_Intake_Mode;     // "New" while a record is handled
  std::string str_Pending_Site_Marker;
  long lBatch_End_Index = 0;       // entry of the last batch's end marker
  // The live list as last redrawn by this timer: the display ring's newest
  // index (decimal text) and that ring line.
  std::array<std::string, 2> str_Last_Ring_Shown{};
  // Set on every tick, working or not: hide the label now and show it again
  // 100 ms later (the find label while a find pattern is set, the pending
  // counter while it is not "0").
  bool bBlink_Find = false;
  bool bBlink_Counter = false;
  // Per array entry of the batch in hand: the identity of its line in the
  // intake file (0: none).
  std::vector<std::uint64_t> batch_line_ids;
  std::string str_Intake_File_Failure;  // the reason the intake file could not be written last
  bool bIntake_File_Read = false;  // the intake file an earlier run left is settled
  // The last intake-file line whose effect the held-lines file already
  // holds (set at start-up): lines up to it are not parsed again.
  std::uint64_t held_through = 0;
  // How many lines (their channel markers included) the settling kept to
  // parse again; the next batch reads them from the intake file first.
  std::size_t recovered_lines = 0;
  // Lines of the intake file not yet handed to a batch start at this byte;
  // the channel marker in force there (with its identity) goes in front of
  // the next slice.
  std::uint64_t intake_file_read_at = 0;
  bool bIntake_Lines_Waiting = false;
  std::pair<std::uint64_t, std::string> slice_site_marker;
  // Per site digit: a call of the site was journaled after the held lines'
  // mark, so the held first line of the site was used up before the stop;
  // the record loop drops it before the next batch.
  std::array<bool, 10> held_lines_spent{};
};

// Start-up, once the journal and the held lines are loaded: settles the
// intake file the last run left (see the table above Intake_File) and keeps
// the lines to parse again for the next batch; once the settled file is
// written, the journal may be cut again (Release_Journal_Cut). Identities given from now on
// lie above every one the file holds. False (logged) when the settled file
// cannot be written: nothing is taken until it can, and the next batch
// tries again.
bool Settle_Intake_File(IntakeState& in, PendingQueue& queue);

// The identity of the batch's array entry k in the intake file, 0 when none.
std::uint64_t Batch_Line_Identity(const IntakeState& in, long k);

// What the intake timer and the record loop both work on.
struct IntakeWorkplace {
  IntakeState& intake;
  PoolingArray& pooling;
  IntakeGateFlags flags;
  const SystemSettings& system;
  const SiteSettings& sites;
  CurrentSite& site;
  SystemKeysInMemory& keys;
  TimerSettings& timers;
  PendingQueue& queue;
  PendingStoreSchedule& schedule;
};

// What one intake tick works with.
struct IntakeScene : IntakeWorkplace {
  PendingStoreRun store;
  std::function<void()> show_link_status;  // Show_IP_Link_Status, every fourth working tick
  std::string_view LblFind;                // the find label's caption
  std::span<const std::string> display_ring;  // DisplayRing lines 1..2,000 as entries 0..1,999
  int int_Display_Ring_Index = 1;             // the next ring line to write
  std::function<void()> redraw_live_list;     // New_Repeat_Show_OK
};

enum class IntakeTick {
  Held,          // not a working tick: nothing counted
  Counted,       // a working tick without a batch
  Web_Store,     // the web report server's request stored the waiting calls
  Batch,         // a batch was read and handed to the record loop
  Nothing_Read,  // a batch was due but no file had lines
};

// TimerPoolingSource_Timer: one tick of the intake timer.
IntakeTick Intake_Tick(IntakeScene& scene);

// Takes every channel's hand-off file into the intake file, each behind its
// channel marker, and reads the next slice of the intake file's lines into
// the array from entry 1, then the end marker. While lines of an earlier
// take wait there, nothing more is taken and the batch is their next slice.
// True when the batch has lines. Used by Intake_Tick; a failure on one file
// leaves that file for the next batch and the other channels are still read.
bool Read_Hand_Off_Batch(IntakeScene& scene);

}  // namespace ovira
