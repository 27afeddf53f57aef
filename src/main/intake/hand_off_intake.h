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
#include <vector>

#include "main/intake/pending_queue.h"
#include "shared/sites.h"
#include "shared/system_settings.h"
#include "shared/timer_settings.h"

namespace ovira {

inline constexpr long kPoolingArrayLimit = 9'999'999;
inline constexpr std::string_view kChannelMarkerText = "str_ACTION_IN_CHANNEL_MULTI_FOCUS=";
inline constexpr std::string_view kBatchEndMarker = "END-END-END-END-END";
// A hand-off file of this many bytes or fewer is neither read nor emptied.
inline constexpr long kHandOffMinimumBytes = 10;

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
  std::vector<std::string> lines;  // without their ends (CR LF, CR or LF)
};
// `room` is the number of lines the batch can still take; a file with more
// lines is left for a later batch.
HandOffLines Take_Hand_Off_File(const std::filesystem::path& file, long room = kPoolingArrayLimit);

// The intake timer's state and the main-window state it drives, as values.
struct IntakeState {
  int16_t int_Intake_Ticks = 0;    // working ticks since the last batch
  int int_Scan_Picture = -1;       // CmdRada picture 0..3 on the scan button; -1 the pause picture
  bool bLive_Display_On = true;
  bool bPolling_On = false;        // TimerPoolingSource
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
};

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

// Reads every channel's hand-off file into the array from entry 1, each
// behind its channel marker, then the end marker. True when any file had
// lines. Used by Intake_Tick; a failure on one file leaves that file for
// the next batch and the other channels are still read.
bool Read_Hand_Off_Batch(IntakeScene& scene);

}  // namespace ovira
