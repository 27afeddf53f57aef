#include "main/intake/save_schedule.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "main/parsers/transfer_legs.h"
#include "platform/file_io.h"
#include "intake_fixture.h"

namespace ovira {
namespace {

using test::TempApp;

// The journal's lines without their identity prefix "#<id>#" or
// "#<id>:<line>#"; a line that lacks the prefix is marked.
std::string Journal_Entries(TempApp& app) {
  std::string out;
  for (const std::string& line : Split_Lines(app.Read("DBaseLog.txt"))) {
    const std::size_t end = line.find('#', 1);
    if (line.empty() || line[0] != '#' || end == std::string::npos) {
      out += "(no identity) " + line + "\n";
      continue;
    }
    if (end + 1 == line.size()) continue;  // the closing line of a write
    out += line.substr(end + 1) + "\n";
  }
  return out;
}

// A call store that commits up to `limit` entries per run and remembers
// every entry it committed.
struct FakeStore {
  std::vector<std::string> stored;
  std::size_t limit = SIZE_MAX;
  int runs = 0;
  PendingStoreRun Run() {
    return [this](std::span<const std::string> entries) {
      ++runs;
      const std::size_t n = std::min(limit, entries.size());
      stored.insert(stored.end(), entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(n));
      return n;
    };
  }
};

struct ScheduleWorld {
  std::string work = "Make_Ready";
  std::string mode = "REC";
  bool busy = false;
  bool setting_open = false;
  bool paused = false;
  IntakeGateFlags Flags() { return {work, mode, busy, setting_open, paused}; }

  SystemSettings system;
  PendingQueue queue;
  PendingStoreSchedule schedule;
  FakeStore store;
  FixedClock clock{LocalDateTime{2026, 12, 16, 10, 0, 0, 4}};
  ScheduleWorld() {
    system.intMaxDataCount_Write_DBase = 999;
    system.intMaxTimeCount_Write_DBase = 5;
  }
  void Queue(int n) {
    for (int i = 0; i < n; ++i) queue.entries.push_back("Report-122026.db|call " + std::to_string(queue.entries.size()));
  }
  SaveTick Tick() { return Save_Timer_Tick(schedule, queue, system, Flags(), clock, store.Run()); }
};

TEST(QueueStatus, LineShowsCountersCursorAndCount) {
  ScheduleWorld w;
  w.Queue(14);
  w.schedule.int_Queue_Minutes = 3;
  w.schedule.int_Queue_Unchanged_Ticks = 2;
  w.schedule.int_Queue_Last_Pending = 14;
  Show_Queue_Status(w.schedule, w.queue, w.system);
  EXPECT_EQ(w.schedule.LabelType0, "14");
  EXPECT_EQ(w.schedule.LabelDBase, "Queue 3 Mins - Process 2/5 - Data 14 < 0 , 14 >");
}

// The save timer's rules, tick by tick: the entries added before each tick
// and the tick (1-based) on which the first store must happen (0: none).
TEST(SaveTimer, StoresOnTheRightTick) {
  struct Case {
    const char* what;
    std::vector<int> added;  // entries added before tick k
    int hour, minute;
    int store_on;
  };
  const Case cases[] = {
      {"999 waiting and still growing: no store", {998, 1}, 10, 0, 0},
      {"1,000 waiting: stored on that tick", {999, 1}, 10, 0, 2},
      {"count stays at 14 from tick 1: stored on tick 6", {14, 0, 0, 0, 0, 0}, 10, 0, 6},
      {"count stays at 14, four unchanged ticks only", {14, 0, 0, 0, 0}, 10, 0, 0},
      {"23:00 with calls waiting stores at once", {1}, 23, 0, 1},
      {"23:02 stores at once", {1}, 23, 2, 1},
      {"23:03: the normal rules again", {1}, 23, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScheduleWorld w;
    w.clock.Set({2026, 12, 16, c.hour, c.minute, 30, 4});
    int stored_on = 0;
    for (std::size_t k = 0; k < c.added.size() && stored_on == 0; ++k) {
      w.Queue(c.added[k]);
      if (w.Tick() == SaveTick::Stored) stored_on = static_cast<int>(k) + 1;
    }
    EXPECT_EQ(stored_on, c.store_on);
    if (stored_on != 0) {
      EXPECT_EQ(w.queue.entries.size(), 0u);
      EXPECT_EQ(w.schedule.LabelType0, "0");
      EXPECT_EQ(w.schedule.int_Queue_Minutes, 0);
      EXPECT_FALSE(w.busy);
    }
  }
}

TEST(SaveTimer, SlowlyGrowingCountIsStoredOnTheSixtyFirstTick) {
  ScheduleWorld w;
  int stored_on = 0;
  for (int tick = 1; tick <= 70 && stored_on == 0; ++tick) {
    w.Queue(1);
    if (w.Tick() == SaveTick::Stored) stored_on = tick;
  }
  EXPECT_EQ(stored_on, 61);
}

TEST(SaveTimer, HoldsBackWhenTheProgramIsNotIdle) {
  struct Case {
    const char* what;
    void (*set)(ScheduleWorld&);
    SaveTick tick;
    const char* status;  // expected status line afterwards ("" unchanged)
  };
  const Case cases[] = {
      {"busy", [](ScheduleWorld& w) { w.busy = true; }, SaveTick::Held, ""},
      {"not ready", [](ScheduleWorld& w) { w.work = "Continues"; }, SaveTick::Held, ""},
      {"reload owns the counter", [](ScheduleWorld& w) { w.schedule.LabelType0 = "45 %"; }, SaveTick::Held, ""},
      {"settings window open", [](ScheduleWorld& w) { w.setting_open = true; }, SaveTick::Held, ""},
      {"intake paused", [](ScheduleWorld& w) { w.paused = true; }, SaveTick::Held, ""},
      {"SET mode shows 0 minutes", [](ScheduleWorld& w) { w.mode = "SET"; }, SaveTick::Counted,
       "Queue 0 Mins - Process 4/5 - Data 1500 < 0 , 1500 >"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScheduleWorld w;
    w.Queue(1500);
    w.schedule.int_Queue_Minutes = 30;
    w.schedule.int_Queue_Unchanged_Ticks = 4;
    w.schedule.int_Queue_Last_Pending = 1500;
    c.set(w);
    w.clock.Set({2026, 12, 16, 23, 1, 0, 4});
    EXPECT_EQ(w.Tick(), c.tick);
    EXPECT_EQ(w.store.runs, 0);
    EXPECT_EQ(w.queue.entries.size(), 1500u);
    EXPECT_EQ(w.schedule.LabelDBase, c.status);
  }
}

TEST(PendingCounterClick, ArmsTheStoreOnlyWhenReadyAndCallsWait) {
  ScheduleWorld w;
  EXPECT_FALSE(Pending_Counter_Click(w.schedule, w.queue, w.Flags()));  // nothing waits
  w.Queue(3);
  w.schedule.LabelType0 = "3";
  w.busy = true;
  EXPECT_FALSE(Pending_Counter_Click(w.schedule, w.queue, w.Flags()));
  w.busy = false;
  ASSERT_TRUE(Pending_Counter_Click(w.schedule, w.queue, w.Flags()));
  EXPECT_TRUE(w.busy);
  EXPECT_TRUE(w.schedule.bAfter_Click_Due);
  Store_After_Click(w.schedule, w.queue, w.system, w.Flags(), w.store.Run());
  EXPECT_FALSE(w.busy);
  EXPECT_FALSE(w.schedule.bAfter_Click_Due);
  EXPECT_EQ(w.store.stored.size(), 3u);
  EXPECT_EQ(w.schedule.LabelType0, "0");
}

// The journal: the entries of a tick are written by the sync that ends it,
// in one write; only then do they count as queued. A store run rewrites the
// file with what it did not commit, and removes it when nothing is left.
TEST(PendingJournal, HoldsExactlyTheEntriesNotYetStored) {
  TempApp app;
  PendingQueue q;
  for (int i = 1; i <= 5; ++i) Queue_Pending_Entry(q, "Report-122026.db|call " + std::to_string(i));
  Queue_Pending_Entry(q, "Report-122026.db|from a reload", false);
  EXPECT_FALSE(std::filesystem::exists(app / "DBaseLog.txt"));
  EXPECT_TRUE(Sync_Pending_Journal(q));
  EXPECT_EQ(Journal_Entries(app), "Report-122026.db|call 1\nReport-122026.db|call 2\nReport-122026.db|call 3\n"
                                   "Report-122026.db|call 4\nReport-122026.db|call 5\n");

  FakeStore store;
  store.limit = 2;  // the store commits two, then fails
  EXPECT_EQ(Run_Pending_Store(q, store.Run()), 2u);
  EXPECT_EQ(q.entries.size(), 4u);
  EXPECT_EQ(Journal_Entries(app), "Report-122026.db|call 3\nReport-122026.db|call 4\nReport-122026.db|call 5\n");

  store.limit = SIZE_MAX;
  EXPECT_EQ(Run_Pending_Store(q, store.Run()), 4u);
  EXPECT_TRUE(q.entries.empty());
  EXPECT_FALSE(std::filesystem::exists(app / "DBaseLog.txt"));
  EXPECT_EQ(store.stored.size(), 6u);
}

// A journal of this writer begins with its opening line and ends each write
// with a closing line: lines behind the last closing line are a write a
// crash cut short, and are not taken back (their records are still in the
// intake file). A journal without the opening line is an older one, read whole.
TEST(PendingJournal, WriteCutShortByACrashIsNotTakenBack) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> taken;
    bool cut;  // a write cut short is logged
  };
  const std::vector<Case> cases{
      {"two writes, the second cut short",
       "#0#\n#11:1#Report-122026.db|a\n#12:2#Report-122026.db|b\n#12#\n#13:3#Report-122026.db|c\n#14:3#Rep",
       {"Report-122026.db|a", "Report-122026.db|b"},
       true},
      {"cut short at a line end", "#0#\n#11:1#Report-122026.db|a\n#11#\n#12:2#Report-122026.db|b\n",
       {"Report-122026.db|a"},
       true},
      {"the first write cut short", "#0#\n#11:1#Report-122026.db|a\n#12:1#Report-12", {}, true},
      {"whole writes", "#0#\n#11:1#Report-122026.db|a\n#11#\n#12:2#Report-122026.db|b\n#12#\n",
       {"Report-122026.db|a", "Report-122026.db|b"},
       false},
      {"an older journal", "#11:1#Report-122026.db|a\nReport-122026.db|b\n",
       {"Report-122026.db|a", "Report-122026.db|b"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempApp app;
    app.Write("DBaseLog.txt", c.text);
    PendingQueue q;
    Load_Pending_Queue(q);
    EXPECT_EQ(q.entries, c.taken);
    EXPECT_EQ(app.Diag_Has("journal", "were a write cut short"), c.cut);
  }
}

TEST(PendingJournal, EntryChangedAfterJournalingIsRewrittenAtTheNextSync) {
  TempApp app;
  PendingQueue q;
  Queue_Pending_Entry(q, "Report-122026.db|201|0812345678|T01|3|16/12/2026|");
  Queue_Pending_Entry(q, "Report-122026.db|202|022222222|T02|3|16/12/2026|");
  // A transfer leg fills the earlier leg's Next while it still waits.
  q.entries[0] += "205";
  Pending_Entry_Changed(q, 0);
  ASSERT_TRUE(Sync_Pending_Journal(q));
  EXPECT_EQ(Journal_Entries(app), q.entries[0] + "\n" + q.entries[1] + "\n");
}

// A rewrite that fails names the system's reason: a folder has taken the
// journal's name.
TEST(PendingJournal, AFailedRewriteNamesTheSystemsReason) {
  TempApp app;
  PendingQueue q;
  Queue_Pending_Entry(q, "Report-122026.db|201|0812345678|T01|3|16/12/2026|");
  ASSERT_TRUE(Sync_Pending_Journal(q));
  std::filesystem::remove(app / "DBaseLog.txt");
  app.Write("DBaseLog.txt/in the way", "");
  q.entries[0] += "205";  // changed after it was journaled: the sync rewrites
  Pending_Entry_Changed(q, 0);
  EXPECT_FALSE(Sync_Pending_Journal(q));
  EXPECT_TRUE(app.Diag_Has("journal", "could not rewrite " + (app / "DBaseLog.txt").string() +
                                          ": Is a directory; it is tried again at the next sync"))
      << app.Read_Diag_Log();
}

TEST(PendingJournal, StartUpTakesTheFileBackAndKeepsItUntilAStoreCommits) {
  TempApp app;
  // Three lines, one of them blank; the file is kept until the entries are
  // stored.
  app.Write("DBaseLog.txt", "  Report-112026.mdb|old call  \r\n   \r\nReport-122026.db|new call");
  PendingQueue q;
  Load_Pending_Queue(q);
  EXPECT_EQ(q.entries, (std::vector<std::string>{"Report-112026.db|old call", "Report-122026.db|new call"}));
  EXPECT_TRUE(std::filesystem::exists(app / "DBaseLog.txt"));
  // A call queued now lands on a line of its own at the next sync.
  Queue_Pending_Entry(q, "Report-122026.db|third");
  ASSERT_TRUE(Sync_Pending_Journal(q));
  // The older lines got their identity when the file was taken back.
  EXPECT_EQ(Journal_Entries(app), "Report-112026.db|old call\nReport-122026.db|new call\nReport-122026.db|third\n");
  FakeStore store;
  Run_Pending_Store(q, store.Run());
  EXPECT_FALSE(std::filesystem::exists(app / "DBaseLog.txt"));

  PendingQueue none;
  Load_Pending_Queue(none);
  EXPECT_TRUE(none.entries.empty());
}

// The process dies between queueing and storing; the next start stores every
// journaled entry exactly once.
TEST(PendingJournal, CrashBetweenQueueingAndStoringLosesAndRepeatsNothing) {
  TempApp app;
  ASSERT_TRUE(test::Run_Then_Kill_Child([] {
    PendingQueue q;
    FakeStore store;
    // A first batch is stored, a second one only queued when the process dies.
    for (int i = 1; i <= 3; ++i) Queue_Pending_Entry(q, "Report-122026.db|stored " + std::to_string(i));
    Sync_Pending_Journal(q);
    Run_Pending_Store(q, store.Run());
    for (int i = 1; i <= 4; ++i) Queue_Pending_Entry(q, "Report-122026.db|waiting " + std::to_string(i));
    return Sync_Pending_Journal(q);
  }));

  PendingQueue q;
  Load_Pending_Queue(q);
  FakeStore store;
  Run_Pending_Store(q, store.Run());
  EXPECT_EQ(store.stored,
            (std::vector<std::string>{"Report-122026.db|waiting 1", "Report-122026.db|waiting 2",
                                      "Report-122026.db|waiting 3", "Report-122026.db|waiting 4"}));
  // And the start after that has nothing left to store again.
  PendingQueue again;
  Load_Pending_Queue(again);
  EXPECT_TRUE(again.entries.empty());
}

}  // namespace
}  // namespace ovira
