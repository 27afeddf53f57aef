// The whole road from the hand-off file to the call store, with the process
// killed after its calls were queued and before they were stored (M2.1).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "intake_fixture.h"

namespace ovira {
namespace {

using test::IntakeWorld;
using test::Record_Line;

std::string Siemens_Record(int n) {
  return Record_Line(79, {{1, "16.12."},
                          {10, "10:15:00"},
                          {19, "T12"},
                          {24, "201"},
                          {36, "00:01:00"},
                          {45, "0223456" + std::to_string(10 + n)},
                          {77, "ABC"}});
}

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

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    w.Intake_Tick_Once();
    w.Run_Batch();  // every call queued and journaled; the batch end syncs the journal
    const char byte = w.queue.entries.size() == 5 ? 'y' : 'n';
    (void)!::write(ready[1], &byte, 1);
    for (;;) ::pause();  // the store would run 200 ms later: it never does
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(byte, 'y');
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
