#include "collector/record_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_io.h"
#include "support/child_process.h"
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

// A line an earlier copy left without its end (stopped in the middle of
// writing it, or bytes a damaged disk left) is taken out before the next
// line is appended: the next record does not run on from it, and one short,
// printable log line names it by its length and its start.
TEST(RecordFiles, ALineLeftCutShortIsTakenOutBeforeTheNextOne) {
  const std::string cut = "01 IVIN  10:30 01/12";
  const std::string longer = "01 IVIN  10:30 01/12 0001 00:02:05 2114       2123456";
  const std::string thai = "\xE0\xB8\x81\xE0\xB8\x82";  // two Thai letters, whole in the log
  const struct {
    const char* what;
    std::string before;
    std::string after;
    std::string logged;  // "" when nothing is taken out
  } cases[] = {
      {"no file yet", "", "NEXT\r\n", ""},
      {"whole lines", "A\r\nB\r\n", "A\r\nB\r\nNEXT\r\n", ""},
      {"a line ended by CR alone", "A\r", "A\rNEXT\r\n", ""},
      {"a cut line behind whole ones", "A\r\n" + cut, "A\r\nNEXT\r\n", "(20 bytes): \"" + cut + "\""},
      {"a cut line alone", cut, "NEXT\r\n", "(20 bytes): \"" + cut + "\""},
      {"a cut line longer than the log shows", longer, "NEXT\r\n", "(53 bytes): \"" + longer.substr(0, 48) + "...\""},
      {"a cut line longer than a read block", "A\r\n" + std::string(9000, 'x'), "A\r\nNEXT\r\n",
       "(9000 bytes): \"" + std::string(48, 'x') + "...\""},
      {"a damaged end of 1 MiB of zero bytes", "A\r\n" + std::string(1 << 20, '\0'), "A\r\nNEXT\r\n",
       "(1048576 bytes): \"" + std::string(48, ' ') + "...\""},
      {"control bytes and broken UTF-8", "A\r\n" + thai + "\x01\xFF\xE0\xB8", "A\r\nNEXT\r\n",
       "(10 bytes): \"" + thai + " ???\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempApp app;
    if (!c.before.empty()) app.Write("Temp4.Tmp", c.before);
    RecordFiles files("4", Program_Clock());
    files.Hand_Off("NEXT");
    EXPECT_EQ(app.Read("Temp4.Tmp"), c.after);
    const std::vector<std::string> logged = app.Diag_Texts("collector");
    if (c.logged.empty()) {
      EXPECT_TRUE(logged.empty()) << app.Read_Diag_Log();
      continue;
    }
    ASSERT_EQ(logged, std::vector<std::string>{"a line cut short by an earlier stop is taken out of Temp4.Tmp " +
                                               c.logged})
        << app.Read_Diag_Log().substr(0, 400);
    EXPECT_LT(app.Read_Diag_Log().size(), 300u) << "one short line";
  }
}

// The collector killed in the middle of writing a record (a limit on the
// size of the files it writes ends it there with SIGXFSZ): the next copy's
// records are whole lines, and no line runs on from the cut one.
TEST(RecordFiles, KilledInTheMiddleOfALineTheNextCopyWritesWholeLines) {
  test::TempApp app;
  RecordFiles first("5", Program_Clock());
  first.Hand_Off("01 IVIN  10:30 01/12 0001 00:02:05 2114       21234567");
  const auto whole = std::filesystem::file_size(Hand_Off_File("5"));
  const bool answered = test::Run_Then_Kill_Child([&] {
    const rlimit no_core{0, 0};
    const rlimit cut{whole + 30, whole + 30};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::setrlimit(RLIMIT_FSIZE, &cut);
    first.Hand_Off("01 IVIN  10:31 01/12 0001 00:02:05 2114       21234568");
    return true;
  });
  ASSERT_FALSE(answered) << "the copy must die in its write";
  ASSERT_EQ(std::filesystem::file_size(Hand_Off_File("5")), whole + 30);

  RecordFiles next("5", Program_Clock());
  next.Hand_Off("01 IVIN  10:32 01/12 0001 00:02:05 2114       21234569");
  EXPECT_EQ(app.Read("Temp5.Tmp"), "01 IVIN  10:30 01/12 0001 00:02:05 2114       21234567\r\n"
                                   "01 IVIN  10:32 01/12 0001 00:02:05 2114       21234569\r\n");
}

}  // namespace
}  // namespace ovira
