#pragma once
// The main record loop: walks an intake batch in ticks, switches the site at
// every channel marker, passes over repeated lines, hands each line to the
// dispatch of its site's format, assembles the two multi-line formats, and
// at the batch end gives control back to the intake.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "main/intake/hand_off_intake.h"
#include "main/intake/save_schedule.h"
#include "main/parsers/parser_contract.h"
#include "platform/clock.h"

namespace ovira {

// The walk never looks past this entry; reaching it ends the batch.
inline constexpr long kRecordLoopLastEntry = 9'999'000;

// A tick takes at least `IntCount` records and, while more wait, goes on
// until it has worked this long (RecordLoopScene::tick_work), so that a
// backlog is parsed at the speed of the parsers while the window and the
// timers still get their turn.
inline constexpr std::chrono::milliseconds kRecordTickWork{8};

// One site's NORTHER-2 record while its lines are gathered.
struct NortherAssembly {
  enum class Phase { Start, Record, Skip };
  Phase phase = Phase::Start;
  char first = 0;     // first character of the record's first line
  std::string line1;  // the first line
  std::string line2;  // the last "&" line
};

// The loop's values that outlive a tick. The partial NORTHER-2 record and
// the held ALCATEL 4400-3 first line are kept per site (index = site digit),
// so a batch end or another site's lines never split or steal a record.
struct RecordLoopState {
  long lPoint_Pooling_Index = 1;
  std::string str_Last_Taken_Line;  // one repeat memory for all sites, across batches
  std::array<NortherAssembly, 10> norther{};
  std::array<std::string, 10> str_Alcatel_First_Line{};
  std::set<std::string> formats_logged_unbuilt;  // formats whose missing parser was logged
  std::string held_lines_written;       // what the held-lines file holds
  bool held_lines_write_failed = false;  // the last write failed (logged once)
  // The last intake-file line (its identity) whose effect the held lines
  // contain: a restart parses again only the lines after it.
  std::uint64_t held_through = 0;
  // Per site digit: the intake-file line of the site handled last (0: none).
  std::array<std::uint64_t, 10> last_line_of_site{};
  // A tick of the batch in hand used its time with lines still waiting: the
  // batch is a backlog, and its store starts as soon as it ends.
  bool backlog = false;
};

// The program's own file that keeps the held lines across a stop.
inline constexpr std::string_view kHeldLinesFile = "Temp/Held-Lines.txt";

// Writes the held lines (the partial NORTHER-2 records and the ALCATEL
// 4400-3 first lines) whole and atomically to their file when they changed
// since the last write. False when the write failed: it is logged and
// tried again at the next call. `through` is the last intake-file line the
// batch parsed (0: none).
bool Save_Held_Lines(RecordLoopState& loop, std::uint64_t through = 0);
// Start-up: takes the held lines back from their file. A file that cannot
// be read is kept aside under another name and logged, never overwritten.
void Load_Held_Lines(RecordLoopState& loop);

// What one tick works with. `run` carries the call, the counters, the
// parser settings (its clock is "today") and the services.
struct RecordLoopScene : IntakeWorkplace {
  RecordLoopState& loop;
  ParserRun& run;
  // The parsers of the two assembled formats; nullptr takes the format table's.
  RecordParser norther_parser = nullptr;
  RecordParser alcatel_parser = nullptr;
  WorkClock work_clock;  // measures the tick's work; empty: the steady clock
  // True while the store's thread waits for calls that are queued: the tick
  // ends after this record, so that they are handed over at once instead of
  // after the tick's whole time. Empty: never.
  std::function<bool()> store_waits;
  // How long a tick works past its IntCount records; 0: a tick is exactly
  // IntCount records, whatever the build's speed.
  std::chrono::milliseconds tick_work = kRecordTickWork;
};

enum class RecordTick {
  Started,    // first tick of a batch: only the state moved to "Continues"
  Worked,     // the tick's time was used with lines still waiting; the next tick goes on
  Batch_End,  // the end marker was met
};

// TimerTrigPooling_Timer: one tick of the record loop.
RecordTick Record_Loop_Tick(RecordLoopScene& scene);

// The reject path of the loop: the line goes, trimmed, to the present
// month's raw archive (whose name becomes the call's archive name) and is
// counted as an error when `count`.
void Archive_Rejected_Line(ParserRun& run, std::string_view line, bool count = true);

}  // namespace ovira
