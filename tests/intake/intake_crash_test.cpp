// The whole road from the hand-off file to the call store, with the process
// killed after its calls were queued and before they were stored.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <csignal>

#include "intake_fixture.h"

namespace ovira {
namespace {

using test::IntakeWorld;
using test::Run_Then_Kill_Child;
using test::Siemens_Record;

// Five SIEMENS calls waiting in site 2's hand-off file; the entries their
// store is given.
std::vector<std::string> Five_Calls_Waiting(IntakeWorld& w) {
  w.system.intStepToGetData = 1;
  w.sites.str_Site_Pabx[2] = "SIEMENS HICOM 150";
  std::string hand_off;
  std::vector<std::string> expected;
  for (int n = 1; n <= 5; ++n) {
    hand_off += Siemens_Record(n) + "\r\n";
    expected.push_back("Report-122026.db|" + Siemens_Record(n));
  }
  w.app.Write("Temp2.Tmp", hand_off);
  return expected;
}

TEST(IntakeCrash, JournaledCallsAreStoredExactlyOnceAfterTheProcessIsKilled) {
  IntakeWorld w;
  const std::vector<std::string> expected = Five_Calls_Waiting(w);

  // The store would run 200 ms after the batch end: the process is killed
  // before that.
  ASSERT_TRUE(Run_Then_Kill_Child([&] {
    w.Intake_Tick_Once();
    w.Run_Batch();  // every call queued and journaled; the batch end syncs the journal
    return w.queue.entries.size() == 5;
  }));
  // The hand-off file was emptied by the dead process: the journal alone
  // holds the calls now.
  EXPECT_EQ(std::filesystem::file_size(w.app / "Temp2.Tmp"), 0u);

  PendingQueue next_start;
  Load_Pending_Queue(next_start);
  std::vector<std::string> stored;
  Run_Pending_Store(next_start, [&](std::span<const std::string> entries) {
    stored.insert(stored.end(), entries.begin(), entries.end());
    return entries.size();
  });
  EXPECT_EQ(stored, expected);
  PendingQueue start_after;
  Load_Pending_Queue(start_after);
  EXPECT_TRUE(start_after.entries.empty());
}

// The process dies in the middle of the batch's journal write: a limit on
// the size of the files it writes cuts the write short and SIGXFSZ ends the
// process there. The cut write counts for nothing; its records are still in
// the intake file, so the next start takes them again and stores every call
// exactly once.
TEST(IntakeCrash, KilledInTheMiddleOfTheJournalWriteStoresEachCallOnce) {
  IntakeWorld w;
  const std::vector<std::string> expected = Five_Calls_Waiting(w);
  constexpr rlim_t kCut = 300;  // within the batch's one write of about 550 bytes

  const bool answered = Run_Then_Kill_Child([&] {
    w.Intake_Tick_Once();  // the lines are in the intake file, the hand-off file is emptied
    const rlimit no_core{0, 0};
    const rlimit cut{kCut, kCut};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::setrlimit(RLIMIT_FSIZE, &cut);
    w.Run_Batch();  // the batch end writes the journal and dies in the write
    return true;
  });
  ASSERT_FALSE(answered) << "the process must die in the journal write";
  ASSERT_TRUE(std::filesystem::exists(w.app / "DBaseLog.txt"));
  ASSERT_EQ(std::filesystem::file_size(w.app / "DBaseLog.txt"), kCut) << "the write was cut short";
  EXPECT_EQ(std::filesystem::file_size(w.app / "Temp2.Tmp"), 0u);

  // The next start: the journal first, then the intake file's lines.
  Load_Pending_Queue(w.queue);
  EXPECT_TRUE(w.queue.entries.empty()) << "a cut write holds no call";
  EXPECT_TRUE(w.app.Diag_Has("journal", "were a write cut short")) << w.app.Read_Diag_Log();
  w.Intake_Tick_Once();
  w.Run_Batch();
  std::vector<std::string> stored;
  Run_Pending_Store(w.queue, [&](std::span<const std::string> entries) {
    stored.insert(stored.end(), entries.begin(), entries.end());
    return entries.size();
  });
  EXPECT_EQ(stored, expected);
  PendingQueue start_after;
  Load_Pending_Queue(start_after);
  EXPECT_TRUE(start_after.entries.empty());
}

// The next start stores `expected`, and the one after it nothing more.
void Expect_Next_Starts_Store_Exactly(IntakeWorld& w, const std::vector<std::string>& expected) {
  w.Restart();
  EXPECT_EQ(w.Take_And_Store(), expected);
  w.Restart();
  EXPECT_EQ(w.Take_And_Store(), std::vector<std::string>{});
}

// The batch end marks its intake lines as accounted for only once the
// journal holds their calls. Killed in the journal write (a limit on the
// size of the files it writes ends the process there with SIGXFSZ), the
// next start, held lines included, takes the batch up again.
TEST(IntakeCrash, KilledAtTheBatchEndBeforeTheJournalIsWrittenLosesNoCall) {
  IntakeWorld w;
  const std::vector<std::string> expected = Five_Calls_Waiting(w);
  constexpr rlim_t kCut = 300;  // the held lines fit, the batch's journal write does not
  const bool answered = Run_Then_Kill_Child([&] {
    w.Intake_Tick_Once();
    const rlimit no_core{0, 0};
    const rlimit cut{kCut, kCut};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::setrlimit(RLIMIT_FSIZE, &cut);
    w.Run_Batch();
    return true;
  });
  ASSERT_FALSE(answered) << "the process must die in the journal write";
  ASSERT_EQ(std::filesystem::file_size(w.app / "Temp2.Tmp"), 0u);

  Expect_Next_Starts_Store_Exactly(w, expected);
}

// A full disk: the batch's journal write fails and the program stops, as
// its exit message says, with the batch to be taken up at the next start.
TEST(IntakeCrash, ABatchWhoseJournalWriteFailedIsTakenUpAtTheNextStart) {
  IntakeWorld w;
  const std::vector<std::string> expected = Five_Calls_Waiting(w);
  ASSERT_TRUE(Run_Then_Kill_Child([&] {
    w.Intake_Tick_Once();
    // The writes past the limit fail with EFBIG, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit cut{300, 300};
    ::setrlimit(RLIMIT_FSIZE, &cut);
    w.Run_Batch();
    return !w.queue.str_Journal_Trouble.empty() && w.queue.entries.size() == 5;
  })) << "the journal write must fail and the calls stay queued";
  EXPECT_GT(std::filesystem::file_size(Intake_File()), 0u) << "the batch's lines stay in the intake file";

  Expect_Next_Starts_Store_Exactly(w, expected);
}

// Killed the moment the hand-off file is to be emptied, after its lines
// were written and synced to the intake file: both hold them, and the next
// start takes them once.
TEST(IntakeCrash, KilledBetweenKeepingAndEmptyingAHandOffFileTakesItsLinesOnce) {
  IntakeWorld w;
  const std::vector<std::string> expected = Five_Calls_Waiting(w);
  const std::string hand_off = w.app.Read("Temp2.Tmp");
  const bool answered = Run_Then_Kill_Child([&] {
    if (!test::Die_At_System_Call(SYS_ftruncate)) return true;
    w.Intake_Tick_Once();
    return true;
  });
  ASSERT_FALSE(answered) << "the process must die at the emptying of the hand-off file";
  ASSERT_EQ(w.app.Read("Temp2.Tmp"), hand_off);
  ASSERT_NE(w.app.Read("Temp/Intake.Tmp").find(Siemens_Record(5)), std::string::npos);

  Expect_Next_Starts_Store_Exactly(w, expected);
  EXPECT_TRUE(w.app.Diag_Has("intake", "are still in Temp2.Tmp")) << w.app.Read_Diag_Log();
  EXPECT_EQ(std::filesystem::file_size(w.app / "Temp2.Tmp"), 0u);
}

// Lines taken, the hand-off file emptied and new lines appended to it
// before the stop: the kept lines are parsed from the intake file, the new
// ones from the hand-off file, each once.
TEST(IntakeCrash, LinesTakenBeforeAStopAndLinesAppendedAfterAreEachStoredOnce) {
  IntakeWorld w;
  std::vector<std::string> expected = Five_Calls_Waiting(w);
  ASSERT_TRUE(Run_Then_Kill_Child([&] { return w.Intake_Tick_Once() == IntakeTick::Batch; }));
  ASSERT_EQ(std::filesystem::file_size(w.app / "Temp2.Tmp"), 0u);
  w.app.Write("Temp2.Tmp", Siemens_Record(6) + "\r\n");
  expected.push_back("Report-122026.db|" + Siemens_Record(6));

  w.Restart();
  std::vector<std::string> stored = w.Take_And_Store();
  const std::vector<std::string> more = w.Take_And_Store();
  stored.insert(stored.end(), more.begin(), more.end());
  EXPECT_EQ(stored, expected);
}

}  // namespace
}  // namespace ovira
