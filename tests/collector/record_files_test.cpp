#include "collector/record_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/file_io.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

LocalDateTime At(int y, int mo, int d, int h, int mi, int s) {
  LocalDateTime t;
  t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi, t.second = s;
  return t;
}

TEST(RecordFiles, LinesEndInCrLfAndTheArchiveFollowsTheMonthOfEachLine) {
  test::TempApp app;
  FixedClock clock(At(2026, 1, 31, 23, 59, 59));
  RecordFiles files("3", clock);
  files.Hand_Off("A");
  files.Archive("A");
  clock.Set(At(2026, 2, 1, 0, 0, 1));
  files.Hand_Off("");
  files.Archive("");
  EXPECT_EQ(app.Read("Temp3.Tmp"), "A\r\n\r\n");
  EXPECT_EQ(app.Read("Data/DT3-202601.txt"), "A\r\n");
  EXPECT_EQ(app.Read("Data/DT3-202602.txt"), "\r\n");
}

TEST(RecordFiles, LinesThatCannotBeWrittenAreKeptInOrder) {
  test::TempApp app;
  FixedClock clock(At(2026, 5, 2, 10, 0, 0));
  RecordFiles files("1", clock);
  app.Write("Data", "a file where the folder should be");
  files.Archive("one");
  files.Archive("two");
  EXPECT_EQ(files.backlog(), 2u);
  files.Hand_Off("handed");  // held behind the archive lines, order kept
  EXPECT_EQ(files.backlog(), 3u);
  std::filesystem::remove(app / "Data");
  EXPECT_TRUE(files.Retry());
  EXPECT_EQ(app.Read("Data/DT1-202605.txt"), "one\r\ntwo\r\n");
  EXPECT_EQ(app.Read("Temp1.Tmp"), "handed\r\n");
}

// The intake holds the hand-off file's lock while it reads and empties the
// file; a line the collector appends meanwhile must land after that, never
// inside the intake's turn where the truncation would lose it.
TEST(RecordFiles, HandOffWaitsForTheIntakesLock) {
  test::TempApp app;
  RecordFiles files("2", Program_Clock());
  files.Hand_Off("before");
  std::thread writer;
  {
    // The intake locks the hand-off file itself.
    const int intake = ::open(Hand_Off_File("2").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(intake, 0);
    ASSERT_TRUE(Lock_Open_File(intake));
    writer = std::thread([&] { files.Hand_Off("during"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(app.Read("Temp2.Tmp"), "before\r\n");
    ASSERT_EQ(::ftruncate(intake, 0), 0);  // the intake empties the file
    ::close(intake);
  }
  writer.join();
  EXPECT_EQ(app.Read("Temp2.Tmp"), "during\r\n");
}

}  // namespace
}  // namespace ovira
