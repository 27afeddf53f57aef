// The whole road from the hand-off file to the call store, with the process
// killed after its calls were queued and before they were stored.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "intake_fixture.h"

namespace ovira {
namespace {

using test::IntakeWorld;
using test::Run_Then_Kill_Child;
using test::Siemens_Record;

TEST(IntakeCrash, JournaledCallsAreStoredExactlyOnceAfterTheProcessIsKilled) {
  IntakeWorld w;
  w.system.intStepToGetData = 1;
  w.sites.str_Site_Pabx[2] = "SIEMENS HICOM 150";
  std::string hand_off;
  std::vector<std::string> expected;
  for (int n = 1; n <= 5; ++n) {
    hand_off += Siemens_Record(n) + "\r\n";
    expected.push_back("Report-122026.db|" + Siemens_Record(n));
  }
  w.app.Write("Temp2.Tmp", hand_off);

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
  w.system.intStepToGetData = 1;
  w.sites.str_Site_Pabx[2] = "SIEMENS HICOM 150";
  std::string hand_off;
  std::vector<std::string> expected;
  for (int n = 1; n <= 5; ++n) {
    hand_off += Siemens_Record(n) + "\r\n";
    expected.push_back("Report-122026.db|" + Siemens_Record(n));
  }
  w.app.Write("Temp2.Tmp", hand_off);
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

}  // namespace
}  // namespace ovira
