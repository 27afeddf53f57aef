#include "main/intake/hand_off_intake.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "intake_fixture.h"
#include "platform/file_io.h"

namespace ovira {
namespace {

using test::IntakeWorld;
using test::Marker;

std::vector<std::string> Batch_Entries(const IntakeWorld& w) {
  std::vector<std::string> entries;
  for (long k = 1; k <= w.intake.lBatch_End_Index; ++k) entries.push_back(w.pooling.Get(k));
  return entries;
}

TEST(HandOffIntake, BatchLayout) {
  const std::string end(kBatchEndMarker);
  struct Case {
    const char* what;
    std::map<int, std::string> files;
    std::vector<std::string> batch;
    std::map<int, std::uintmax_t> sizes_after;
  };
  const Case cases[] = {
      {"channel 3: a line, an empty line, a line with blanks",
       {{3, "A\r\n\r\n  B  \r\n"}},
       {Marker(3), "A", "", "B", end},
       {{3, 0}}},
      {"channels 2 and 7 in channel order",
       {{7, "line seven\r\n"}, {2, "line two a\r\nline two b\r\n"}},
       {Marker(2), "line two a", "line two b", Marker(7), "line seven", end},
       {{2, 0}, {7, 0}}},
      {"10 bytes: neither read nor emptied", {{1, "123456789\n"}}, {end}, {{1, 10}}},
      {"11 bytes: read, marked and emptied", {{1, "1234567890\n"}}, {Marker(1), "1234567890", end}, {{1, 0}}},
      {"CR alone, LF alone and a last line without an end",
       {{4, "first line\rsecond line\nthird"}},
       {Marker(4), "first line", "second line", end},
       {{4, 5}}},
      {"no file at all", {}, {end}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IntakeWorld w;
    w.system.intStepToGetData = 1;
    for (const auto& [n, text] : c.files) w.app.Write("Temp" + std::to_string(n) + ".Tmp", text);
    const IntakeTick tick = w.Intake_Tick_Once();
    EXPECT_EQ(Batch_Entries(w), c.batch);
    for (const auto& [n, size] : c.sizes_after)
      EXPECT_EQ(std::filesystem::file_size(w.app / ("Temp" + std::to_string(n) + ".Tmp")), size) << n;
    if (c.batch.size() > 1) {
      EXPECT_EQ(tick, IntakeTick::Batch);
      EXPECT_EQ(w.work, "New");
      EXPECT_TRUE(w.intake.bRecord_Timer_On);
      EXPECT_FALSE(w.intake.bPolling_On);
    } else {
      EXPECT_EQ(tick, IntakeTick::Nothing_Read);
      EXPECT_EQ(w.work, "Make_Ready");
      EXPECT_FALSE(w.intake.bRecord_Timer_On);
      EXPECT_TRUE(w.intake.bPolling_On);
    }
    // After a batch the last channel visited is current.
    EXPECT_EQ(w.parser.site.str_Current_Site, "9");
  }
}

TEST(HandOffIntake, BatchComesOnTheStepthWorkingTickAndHeldTicksDoNotCount) {
  IntakeWorld w;
  w.app.Write("Temp1.Tmp", "a record line\r\n");
  std::vector<IntakeTick> ticks;
  for (int k = 1; k <= 9; ++k) ticks.push_back(w.Intake_Tick_Once());
  // Ticks that find the program busy are not counted.
  for (auto hold : {&IntakeWorld::busy, &IntakeWorld::setting_open}) {
    w.*hold = true;
    EXPECT_EQ(w.Intake_Tick_Once(), IntakeTick::Held);
    w.*hold = false;
  }
  w.mode = "SET";
  EXPECT_EQ(w.Intake_Tick_Once(), IntakeTick::Held);
  w.mode = "REC";
  EXPECT_EQ(std::count(ticks.begin(), ticks.end(), IntakeTick::Counted), 9);
  EXPECT_EQ(w.Intake_Tick_Once(), IntakeTick::Batch);
  EXPECT_EQ(w.intake.int_Intake_Ticks, 0);
  // The link list is refreshed on every fourth working tick.
  EXPECT_EQ(w.link_status_shown, 2);
  // While the record loop works the intake holds back.
  EXPECT_EQ(w.Intake_Tick_Once(), IntakeTick::Held);
}

// Polling just switched on: the first working tick reads, even after held
// ticks; the next batch comes on the step again.
TEST(HandOffIntake, TheFirstWorkingTickAfterPollingIsSwitchedOnReads) {
  IntakeWorld w;
  w.app.Write("Temp1.Tmp", "a record line\r\n");
  w.intake.bRead_At_Once = true;
  w.busy = true;
  EXPECT_EQ(w.Intake_Tick_Once(), IntakeTick::Held);
  w.busy = false;
  EXPECT_TRUE(w.intake.bRead_At_Once) << "a held tick does not use it up";
  EXPECT_EQ(w.Intake_Tick_Once(), IntakeTick::Batch);
  EXPECT_FALSE(w.intake.bRead_At_Once);
  EXPECT_EQ(w.app.Read("Temp1.Tmp"), "");
  w.Run_Batch();
  w.app.Write("Temp1.Tmp", "another record line\r\n");
  for (int k = 1; k < w.system.intStepToGetData; ++k) EXPECT_EQ(w.Intake_Tick_Once(), IntakeTick::Counted) << k;
  EXPECT_EQ(w.Intake_Tick_Once(), IntakeTick::Batch);
}

// Every tick blinks the find label and a non-zero counter, working or not;
// a held tick does nothing else.
TEST(HandOffIntake, HeldTickOnlyBlinks) {
  IntakeWorld w;
  w.find_caption = "Find: 0812";
  w.schedule.LabelType0 = "3";
  w.mode = "SET";
  w.ring[0] = "newest call";
  w.ring_index = 2;
  EXPECT_EQ(w.Intake_Tick_Once(), IntakeTick::Held);
  EXPECT_TRUE(w.intake.bBlink_Find);
  EXPECT_TRUE(w.intake.bBlink_Counter);
  EXPECT_EQ(w.intake.int_Intake_Ticks, 0);
  EXPECT_EQ(w.live_list_redraws, 0);
  EXPECT_EQ(w.intake.int_Scan_Picture, -1);
  w.mode = "REC";
  w.find_caption.clear();
  w.schedule.LabelType0 = "0";
  EXPECT_EQ(w.Intake_Tick_Once(), IntakeTick::Counted);
  EXPECT_FALSE(w.intake.bBlink_Find);
  EXPECT_FALSE(w.intake.bBlink_Counter);
}

// The live list is redrawn when the ring's newest line changed since the
// last redraw; index 1 means the newest line is line 2,000.
TEST(HandOffIntake, LiveListIsRedrawnWhenTheNewestRingLineChanged) {
  IntakeWorld w;
  w.ring[1999] = "call at the ring's end";
  w.Intake_Tick_Once();
  EXPECT_EQ(w.live_list_redraws, 1);
  EXPECT_EQ(w.intake.str_Last_Ring_Shown, (std::array<std::string, 2>{"2000", "call at the ring's end"}));
  w.Intake_Tick_Once();
  EXPECT_EQ(w.live_list_redraws, 1);
  w.ring[0] = "next call";
  w.ring_index = 2;
  w.Intake_Tick_Once();
  EXPECT_EQ(w.live_list_redraws, 2);
  w.ring[0] = "same place, other call";
  w.Intake_Tick_Once();
  EXPECT_EQ(w.live_list_redraws, 3);
}

TEST(HandOffIntake, WebReportRequestStoresWaitingCallsWhenBatchesDoNot) {
  struct Case {
    const char* save_after_batch;
    int waiting;
    bool request_left;
    IntakeTick tick;
    std::size_t stored;
  };
  const Case cases[] = {
      {"1", 2, true, IntakeTick::Counted, 0},
      {"0", 2, false, IntakeTick::Web_Store, 2},
      {"0", 0, false, IntakeTick::Counted, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.save_after_batch) + " with " + std::to_string(c.waiting) + " waiting");
    IntakeWorld w;
    w.system.str_Save_Database_After_Analyze_Suddenly = c.save_after_batch;
    w.app.Write("WebRefresh.req", "");
    for (int i = 0; i < c.waiting; ++i) Queue_Pending_Entry(w.queue, "Report-122026.db|call");
    EXPECT_EQ(w.Intake_Tick_Once(), c.tick);
    EXPECT_EQ(std::filesystem::exists(w.app / "WebRefresh.req"), c.request_left);
    EXPECT_EQ(w.stored.size(), c.stored);
    EXPECT_TRUE(w.intake.bPolling_On);
    EXPECT_FALSE(w.busy);
  }
}

// A hand-off file that cannot be read stays as it is, and the other channels
// are still read.
TEST(HandOffIntake, FileThatCannotBeReadIsLeftAndTheOthersAreRead) {
  IntakeWorld w;
  w.system.intStepToGetData = 1;
  std::filesystem::create_directory(w.app / "Temp2.Tmp");  // opens, but cannot be read as a file
  w.app.Write("Temp5.Tmp", "line of channel five\r\n");
  EXPECT_EQ(w.Intake_Tick_Once(), IntakeTick::Batch);
  EXPECT_EQ(Batch_Entries(w), (std::vector<std::string>{Marker(5), "line of channel five", std::string(kBatchEndMarker)}));
  EXPECT_TRUE(w.app.Diag_Has("intake", "Temp2.Tmp"));
}

TEST(HandOffIntake, FileWithMoreLinesThanTheBatchCanTakeIsLeftWhole) {
  test::TempApp app;
  app.Write("Temp1.Tmp", "first line\r\nsecond line\r\nthird line\r\n");
  const HandOffLines taken = Take_Hand_Off_File(app / "Temp1.Tmp", 2);
  EXPECT_EQ(taken.result, HandOffTake::Failed);
  EXPECT_EQ(app.Read("Temp1.Tmp"), "first line\r\nsecond line\r\nthird line\r\n");
}

// A last line without its end is put back for its writer to finish, unless
// it is longer than any record: then no writer is finishing it, and it is
// let go of with one short line in the log rather than held.
TEST(HandOffIntake, AnUnfinishedLastLineIsPutBackUnlessItIsLongerThanAnyRecord) {
  struct Case {
    const char* what;
    std::string tail;
    std::string left;    // the hand-off file after the take
    std::string logged;  // in the log, "" for nothing
  };
  const Case cases[] = {
      {"a record being written", "unfinished rec", "unfinished rec", ""},
      {"64 KiB is still a record", std::string(64 * 1024, 'r'), std::string(64 * 1024, 'r'), ""},
      {"longer than any record", std::string(100 * 1024, 'z'), "",
       "Temp1.Tmp: a last line without its end of 102400 bytes, longer than any record, is passed over; it begins \"" +
           std::string(48, 'z') + "...\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempApp app;
    app.Write("Temp1.Tmp", "whole line\r\n" + c.tail);
    const HandOffLines taken = Take_Hand_Off_File(app / "Temp1.Tmp");
    EXPECT_EQ(taken.lines, std::vector<std::string>{"whole line"});
    EXPECT_TRUE(app.Read("Temp1.Tmp") == c.left) << app.Read("Temp1.Tmp").size() << " bytes left";
    if (c.logged.empty())
      EXPECT_FALSE(app.Diag_Has("intake", "passed over")) << app.Read_Diag_Log();
    else
      EXPECT_TRUE(app.Diag_Has("intake", c.logged)) << app.Read_Diag_Log();
  }
}

// Nine collectors append while the intake reads and empties their files:
// every line arrives exactly once, in order.
TEST(HandOffIntake, ConcurrentAppendersLoseAndRepeatNoLine) {
  IntakeWorld w;
  w.system.intStepToGetData = 1;
  constexpr int kLines = 1500;
  std::atomic<int> finished{0};
  std::vector<std::thread> appenders;
  for (int n = 1; n <= 9; ++n) {
    appenders.emplace_back([&, n] {
      const auto file = w.app / ("Temp" + std::to_string(n) + ".Tmp");
      for (int i = 0; i < kLines; ++i)
        ASSERT_TRUE(
            Append_File_Self_Locked(file, "site " + std::to_string(n) + " line " + std::to_string(i) + "\r\n"));
      ++finished;
    });
  }
  std::map<int, std::vector<int>> received;
  auto collect = [&] {
    int site = 0;
    for (long k = 1; k < w.intake.lBatch_End_Index; ++k) {
      const std::string& e = w.pooling.Get(k);
      if (e.starts_with(kChannelMarkerText)) {
        site = e.back() - '0';
        continue;
      }
      ASSERT_EQ(e.rfind("site " + std::to_string(site) + " line ", 0), 0u) << e;
      received[site].push_back(std::stoi(e.substr(e.rfind(' ') + 1)));
    }
  };
  bool all_done = false;
  while (!all_done) {
    all_done = finished == 9;  // read once more after the last append
    w.work = "Make_Ready";
    w.Intake_Tick_Once();
    collect();
  }
  for (std::thread& t : appenders) t.join();
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    std::vector<int> expected(kLines);
    for (int i = 0; i < kLines; ++i) expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(received[n], expected);
  }
}

}  // namespace
}  // namespace ovira
