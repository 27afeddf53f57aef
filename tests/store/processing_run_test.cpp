#include "main/store/processing_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shared/text.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// A store that takes every entry, or stops at a chosen one.
struct FakeStore {
  std::vector<std::string> stored;
  std::string fail_at;
  StoreTickResult operator()(std::span<const std::string> entries) {
    StoreTickResult r;
    for (const auto& e : entries) {
      if (e == fail_at) {
        r.ok = false;
        r.error = "locked";
        return r;
      }
      stored.push_back(e);
      ++r.committed;
    }
    return r;
  }
};

std::vector<std::string> Entries(size_t n, const std::string& prefix = "e") {
  std::vector<std::string> v;
  for (size_t i = 0; i < n; ++i) v.push_back(prefix + std::to_string(i));
  return v;
}

// A queue of entries as the queue writer leaves them; journaled ones go to
// the journal file too.
PendingQueue Queue_Of(const std::vector<std::string>& entries, bool journal = false) {
  PendingQueue q;
  for (const auto& e : entries) Queue_Pending_Entry(q, e, journal);
  return q;
}

TEST(ProcessingRun, DrainsAThousandEntriesATick) {
  struct Case {
    size_t waiting;
    std::vector<std::string> labels;  // after each tick
  };
  const Case cases[] = {
      {2500, {" Processing : 1000 / 2500", " Processing : 2000 / 2500", " Processing : 2500 / 2500"}},
      {1000, {" Processing : 1000 / 1000", " Processing : 1000 / 1000"}},
      {1, {" Processing : 1 / 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.waiting << " waiting");
    PendingQueue queue = Queue_Of(Entries(c.waiting));
    std::string mode = "New";
    FakeStore store;
    ProcessingRun run(queue, mode, [&](auto e) { return store(e); });
    EXPECT_EQ(run.Progress_Maximum(), c.waiting);
    std::vector<std::string> labels;
    bool more = true;
    while (more) {
      more = run.Tick();
      labels.push_back(run.Label_Text());
      if (more) {
        EXPECT_EQ(run.Progress_Value(), run.Stored());
      }
    }
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(run.Progress_Value(), c.waiting);
    EXPECT_FALSE(run.Failed());
    run.Close();
    EXPECT_TRUE(queue.entries.empty());
    EXPECT_EQ(mode, "");
    EXPECT_EQ(store.stored.size(), c.waiting);
  }
}

TEST(ProcessingRun, EntriesQueuedDuringTheRunAreStoredByIt) {
  PendingQueue queue = Queue_Of(Entries(1500));
  std::string mode;
  FakeStore store;
  ProcessingRun run(queue, mode, [&](auto e) { return store(e); });
  EXPECT_EQ(run.Frame_Caption(), " Processing - New ") << "an empty mode is New";
  ASSERT_TRUE(run.Tick());
  for (auto& e : Entries(700, "late")) Queue_Pending_Entry(queue, e, false);
  while (run.Tick()) {
  }
  EXPECT_EQ(run.Label_Text(), " Processing : 2200 / 2200");
  run.Close();
  EXPECT_TRUE(queue.entries.empty());
}

// A failed tick ends the run; the entries it could not store stay
// queued, in order, for the next trigger, and in the journal.
TEST(ProcessingRun, FailureKeepsTheUnstoredEntries) {
  test::TempApp app;
  PendingQueue queue = Queue_Of(Entries(2500), true);
  std::string mode = "Reload";
  FakeStore store;
  store.fail_at = "e1200";
  ProcessingRun run(queue, mode, [&](auto e) { return store(e); });
  EXPECT_EQ(run.Frame_Caption(), " Processing - Reload ");
  EXPECT_TRUE(run.Tick());
  EXPECT_FALSE(run.Tick());
  EXPECT_TRUE(run.Failed());
  EXPECT_EQ(run.Error(), "locked");
  EXPECT_EQ(run.Stored(), 1200u);
  run.Close();
  ASSERT_EQ(queue.entries.size(), 1300u);
  EXPECT_EQ(queue.entries.front(), "e1200");
  EXPECT_EQ(queue.entries.back(), "e2499");
  const auto journal = Split_Text(app.Read("DBaseLog.txt"), "\n");
  // The opening line, the unstored entries, each a line, then the line that
  // closes the write (and the empty piece behind the last line end).
  ASSERT_EQ(journal.size(), 1303u) << "the unstored entries, each a line";
  EXPECT_EQ(journal.front(), "#0#");
  EXPECT_EQ(journal[1301], "#" + journal[1300].substr(1, journal[1300].find('#', 1) - 1) + "#");
  EXPECT_TRUE(journal[1].starts_with("#")) << "each line carries its identity";
  EXPECT_TRUE(journal[1].ends_with("#e1200"));
}

// While the journal cannot be written, a run stores only the entries at the
// head of the queue that no intake line stands behind (a reload's): the
// live calls wait, queued, until their journal lines are durable.
TEST(ProcessingRun, LiveCallsWaitWhileTheJournalCannotBeWritten) {
  test::TempApp app;
  PendingQueue queue = Queue_Of(Entries(2, "reloaded"));
  queue.source_identity = 7;  // the intake line the live calls were parsed from
  for (const auto& e : Entries(3, "live")) Queue_Pending_Entry(queue, e);
  queue.source_identity = 0;
  app.Write("DBaseLog.txt/in the way", "");
  std::string mode;
  FakeStore store;
  {
    ProcessingRun run(queue, mode, [&](auto e) { return store(e); });
    while (run.Tick()) {
    }
    EXPECT_FALSE(run.Failed());
    run.Close();
  }
  EXPECT_EQ(store.stored, Entries(2, "reloaded"));
  EXPECT_EQ(queue.entries, Entries(3, "live"));

  std::filesystem::remove_all(app / "DBaseLog.txt");
  ProcessingRun run(queue, mode, [&](auto e) { return store(e); });
  while (run.Tick()) {
  }
  run.Close();
  EXPECT_EQ(store.stored.size(), 5u);
  EXPECT_TRUE(queue.entries.empty());
}

}  // namespace
}  // namespace ovira
