// The whole road from the hand-off file to the call store, with the process
// killed after its calls were queued and before they were stored.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ovira
