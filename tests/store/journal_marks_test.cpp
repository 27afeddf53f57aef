// Journaled entries and the month files' stored marks: a process killed
// after a commit and before the journal is cut stores nothing twice, and a
// full disk under the month files loses no call.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>


#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "main/store/pending_queue.h"
#include "main/intake/save_schedule.h"
#include "main/store/call_store.h"
#include "store_entries.h"
#include "store_fixture.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Entry;

std::string Numbered(int n) { return Entry({{test::fDialNumber, "02" + std::to_string(1000000 + n)}}); }

std::vector<std::string> Dial_Numbers(const test::TempApp& app) {
  return test::Stored_Dial_Numbers(app / "Record/Report-012024.db");
}

std::vector<std::string> Expected_Numbers(int count) {
  std::vector<std::string> out;
  for (int n = 0; n < count; ++n) out.push_back("02" + std::to_string(1000000 + n));
  return out;
}

PendingStoreRun Real_Store(const SummaryBuildSwitches& switches, CallStoreSession& session) {
  return [&switches, &session](std::span<const std::string> entries, std::span<const JournalIdentity> ids) {
    const CallStoreInputs in{switches};
    return Store_Pending_Entries(entries, in, session, ids);
  };
}

// The process dies (SIGKILL) right after the store committed `stored`
// entries, before the journal is cut; the next start stores the rest once.
TEST(JournalMarks, KilledAfterACommitTheNextStartStoresNothingTwice) {
  struct Case {
    const char* name;
    std::size_t stored;  // committed before the kill
  };
  const Case cases[] = {
      {"after the first tick of 1,000 of a large run", 1000},
      {"after a whole run, before the journal is cut", 2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempApp app;
    app.Make_Folder("Record");
    const SummaryBuildSwitches switches;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PendingQueue q;
      for (int n = 0; n < 2500; ++n) Queue_Pending_Entry(q, Numbered(n));
      Sync_Pending_Journal(q);
      CallStoreSession session;
      const CallStoreInputs in{switches};
      const std::size_t done = Store_Pending_Entries(std::span<const std::string>(q.entries).first(c.stored), in,
                                                     session, std::span<const JournalIdentity>(q.ids).first(c.stored));
      session.Close();
      ::kill(::getpid(), done == c.stored ? SIGKILL : SIGABRT);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_EQ(Dial_Numbers(app).size(), c.stored);

    PendingQueue next_start;
    Load_Pending_Queue(next_start);
    EXPECT_EQ(next_start.entries.size(), 2500 - c.stored) << "stored entries are passed over at start-up";
    CallStoreSession session;
    Run_Pending_Store(next_start, Real_Store(switches, session));
    session.Close();
    EXPECT_TRUE(next_start.entries.empty());
    EXPECT_EQ(Dial_Numbers(app), Expected_Numbers(2500));
  }
}

// A stop after the store of a journal's entries and before its cut, then a
// start that takes no call at all: once the intake file is settled the
// journal is rewritten with what is still to store, or removed when that is
// nothing, without waiting for a store that may never come.
TEST(JournalMarks, AStartCutsTheJournalOfStoredEntriesAtOnce) {
  struct Case {
    const char* name;
    std::size_t stored;  // of 300 journaled
  };
  for (const Case& c : {Case{"every entry stored", 300}, Case{"some entries stored", 200}}) {
    SCOPED_TRACE(c.name);
    test::TempApp app;
    app.Make_Folder("Record");
    const SummaryBuildSwitches switches;
    {
      PendingQueue q;
      for (int n = 0; n < 300; ++n) Queue_Pending_Entry(q, Numbered(n));
      ASSERT_TRUE(Sync_Pending_Journal(q));
      CallStoreSession session;
      ASSERT_EQ(Store_Pending_Entries(std::span<const std::string>(q.entries).first(c.stored), CallStoreInputs{switches},
                                      session, std::span<const JournalIdentity>(q.ids).first(c.stored)),
                c.stored);
      session.Close();
    }
    const std::filesystem::path journal = Pending_Journal_File();
    const std::string before = app.Read("DBaseLog.txt");
    PendingQueue start;
    start.journal_cut_held = true;
    Load_Pending_Queue(start);
    EXPECT_EQ(start.entries.size(), 300 - c.stored);
    EXPECT_EQ(app.Read("DBaseLog.txt"), before) << "the journal waits for the intake file's settling";
    Release_Journal_Cut(start);
    EXPECT_FALSE(start.journal_rewrite_due);
    EXPECT_TRUE(start.str_Journal_Trouble.empty());
    if (c.stored == 300) {
      EXPECT_FALSE(std::filesystem::exists(journal)) << "nothing is left to store";
    } else {
      PendingQueue again;
      Load_Pending_Queue(again);
      EXPECT_EQ(again.entries, start.entries);
      EXPECT_FALSE(again.journal_rewrite_due) << "the file holds exactly what waits";
      EXPECT_LT(app.Read("DBaseLog.txt").size(), before.size());
    }
  }
}

// Even an entry that reaches the store again (its month file could not be
// read at start-up) is not stored twice: the store itself passes it over.
TEST(JournalMarks, TheStorePassesOverAnEntryItHasStored) {
  test::TempApp app;
  app.Make_Folder("Record");
  const SummaryBuildSwitches switches;
  const std::vector<std::string> entries{Numbered(0), Numbered(1), Numbered(2)};
  const std::vector<std::uint64_t> ids{10, 11, 12};
  CallStoreSession session;
  const CallStoreInputs in{switches};
  EXPECT_EQ(Store_Pending_Entries(std::span(entries).first(2), in, session, std::span(ids).first(2)), 2u);
  EXPECT_EQ(Stored_Journal_Identity("Report-012024.db"), 11u);
  EXPECT_EQ(Store_Pending_Entries(entries, in, session, ids), 3u);
  session.Close();
  EXPECT_EQ(Dial_Numbers(app), Expected_Numbers(3));
  EXPECT_EQ(Stored_Journal_Identity("Report-012024.db"), 12u);
  EXPECT_EQ(Highest_Stored_Journal_Identity(), 12u);
}

// The month files' folder is a small file system that is full: the store
// fails, the calls stay queued and journaled, the failure is logged and shown;
// once there is room again every call is stored once.
TEST(JournalMarks, AFullDiskUnderTheMonthFilesLosesNoCall) {
  // Room for the month's write-ahead log beside the file, once the filler
  // has gone.
  test::TempApp app;
  app.Make_Folder("Record");
  const std::string record = (app / "Record").string();
  if (::mount("tmpfs", record.c_str(), "tmpfs", 0, "size=2m") != 0)
    GTEST_SKIP() << "a small file system cannot be mounted here (needs root)";
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{record};
  {
    std::ofstream filler(app / "Record/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  const SummaryBuildSwitches switches;
  PendingQueue q;
  for (int n = 0; n < 1000; ++n) Queue_Pending_Entry(q, Numbered(n));
  CallStoreSession session;
  EXPECT_EQ(Run_Pending_Store(q, Real_Store(switches, session)), 0u);
  session.Close();
  EXPECT_EQ(q.entries.size(), 1000u);
  EXPECT_EQ(q.str_Store_Trouble, kStoreTroubleText);
  PendingStoreSchedule schedule;
  Show_Queue_Status(schedule, q, SystemSettings{});
  EXPECT_NE(schedule.LabelDBase.find(kStoreTroubleText), std::string::npos);
  EXPECT_NE(app.Read_Diag_Log().find("store of Report-012024.db failed"), std::string::npos) << app.Read_Diag_Log();

  // The program stops here; at the next start, with room again, all are stored.
  std::filesystem::remove(app / "Record/filler");
  PendingQueue next_start;
  Load_Pending_Queue(next_start);
  ASSERT_EQ(next_start.entries.size(), 1000u);
  Run_Pending_Store(next_start, Real_Store(switches, session));
  session.Close();
  EXPECT_EQ(Dial_Numbers(app), Expected_Numbers(1000)) << app.Read_Diag_Log();
}

}  // namespace
}  // namespace ovira
