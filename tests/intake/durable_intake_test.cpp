// The intake's durable road: the hand-off file locked on itself, its lines
// kept in the intake's own file until their calls are journaled, a file that
// cannot be written leaving the hand-off file alone, and an unreadable
// journal kept aside.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "intake_fixture.h"
#include "platform/file_io.h"

namespace ovira {
namespace {

using namespace std::chrono_literals;
using test::IntakeWorld;
using test::Siemens_Record;

// A writer that follows the rule (flock on Temp<n>.Tmp itself) holds the
// intake back until its line is whole.
TEST(DurableIntake, TheIntakeWaitsForAWriterHoldingTheHandOffFile) {
  test::TempApp app;
  app.Write("Temp1.Tmp", "first line of the file\r\n");
  const int writer = ::open((app / "Temp1.Tmp").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_TRUE(Lock_Open_File(writer));
  auto taken = std::async(std::launch::async, [&] { return Take_Hand_Off_File(app / "Temp1.Tmp"); });
  EXPECT_EQ(taken.wait_for(300ms), std::future_status::timeout) << "the intake must wait for the writer's lock";
  const std::string half = "second line, written in two";
  ASSERT_EQ(::write(writer, half.data(), half.size()), static_cast<ssize_t>(half.size()));
  ASSERT_EQ(::write(writer, " parts\r\n", 8), 8);
  ::close(writer);
  const HandOffLines lines = taken.get();
  EXPECT_EQ(lines.result, HandOffTake::Taken);
  EXPECT_EQ(lines.lines,
            (std::vector<std::string>{"first line of the file", "second line, written in two parts"}));
}

// The process is killed at points of a batch: after the hand-off file was
// emptied, half-way through the batch, and after the batch end. The next
// start journals every call exactly once.
TEST(DurableIntake, KilledAnywhereInABatchTheNextStartJournalsEachCallOnce) {
  struct Case {
    const char* name;
    int loop_ticks;  // record-loop ticks before the kill (one record each)
  };
  const Case cases[] = {{"right after the hand-off file was emptied", 0},
                        {"half-way through the batch", 4},
                        {"after the batch end", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IntakeWorld w;
    w.system.intStepToGetData = 1;
    w.sites.str_Site_Pabx[2] = "SIEMENS HICOM 150";
    std::string hand_off;
    std::vector<std::string> expected;
    for (int n = 1; n <= 6; ++n) {
      hand_off += Siemens_Record(n) + "\r\n";
      expected.push_back("Report-122026.db|" + Siemens_Record(n));
    }
    w.app.Write("Temp2.Tmp", hand_off);
    ASSERT_TRUE(test::Run_Then_Kill_Child([&] {
      if (w.Intake_Tick_Once() != IntakeTick::Batch) return false;
      for (int t = 0; t < c.loop_ticks; ++t)
        if (w.Loop_Tick() == RecordTick::Batch_End) break;
      return true;
    }));
    ASSERT_EQ(std::filesystem::file_size(w.app / "Temp2.Tmp"), 0u);

    // The next start: journal first, then the intake (its own file first).
    w.intake = IntakeState{};
    w.loop = RecordLoopState{};
    w.queue = PendingQueue{};
    w.work = "Make_Ready";
    Load_Pending_Queue(w.queue);
    if (w.Intake_Tick_Once() == IntakeTick::Batch) w.Run_Batch();
    std::vector<std::string> stored;
    Run_Pending_Store(w.queue, [&](std::span<const std::string> entries) {
      stored.insert(stored.end(), entries.begin(), entries.end());
      return entries.size();
    });
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(std::filesystem::file_size(Intake_File()), 0u) << "emptied once the calls are journaled";
  }
}

// The intake's own file cannot be written: the hand-off file stays as it is,
// the failure is logged and shown, and the next batch takes the lines.
TEST(DurableIntake, AnIntakeFileThatCannotBeWrittenLeavesTheHandOffFile) {
  IntakeWorld w;
  w.system.intStepToGetData = 1;
  const std::string content = Siemens_Record(1) + "\r\n" + Siemens_Record(2) + "\r\n";
  w.app.Write("Temp3.Tmp", content);
  std::filesystem::create_directories(Intake_File());  // a folder in the way: every write fails

  EXPECT_EQ(w.Intake_Tick_Once(), IntakeTick::Nothing_Read);
  EXPECT_EQ(w.app.Read("Temp3.Tmp"), content);
  EXPECT_EQ(w.queue.str_Intake_Trouble, kIntakeTroubleText);
  EXPECT_NE(w.schedule.LabelDBase.find(kIntakeTroubleText), std::string::npos);
  EXPECT_NE(w.app.Read_Diag_Log().find("cannot write " + Intake_File().string()), std::string::npos);

  std::filesystem::remove(Intake_File());
  w.work = "Make_Ready";
  EXPECT_EQ(w.Intake_Tick_Once(), IntakeTick::Batch);
  EXPECT_EQ(std::filesystem::file_size(w.app / "Temp3.Tmp"), 0u);
  EXPECT_TRUE(w.queue.str_Intake_Trouble.empty());
  EXPECT_NE(w.app.Read("Temp/Intake.Tmp").find(Siemens_Record(2)), std::string::npos);
}

// A failure tried again at every batch is logged with the system's reason
// once, not at every batch, and the recovery once.
TEST(DurableIntake, AnIntakeFileFailureIsLoggedWithItsReasonOnce) {
  IntakeWorld w;
  w.system.intStepToGetData = 1;
  w.app.Write("Temp3.Tmp", Siemens_Record(1) + "\r\n");
  std::filesystem::create_directories(Intake_File());  // a folder in the way: every write fails
  for (int batch = 0; batch < 3; ++batch) {
    w.work = "Make_Ready";
    EXPECT_EQ(w.Intake_Tick_Once(), IntakeTick::Nothing_Read);
  }
  const std::string hand_off = (w.app / "Temp3.Tmp").string();
  const std::vector<std::string> failures{
      "hand-off file " + hand_off + " could not be kept in the intake file: Is a directory; left for the next batch",
      "cannot write " + Intake_File().string() +
          ": Is a directory; the hand-off files are left as they are and read again at the next batch"};
  EXPECT_EQ(w.app.Diag_Texts("intake"), failures);

  std::filesystem::remove(Intake_File());
  for (int batch = 0; batch < 2; ++batch) {
    w.work = "Make_Ready";
    w.Intake_Tick_Once();
  }
  std::vector<std::string> all = failures;
  all.push_back("hand-off file " + hand_off + " is taken again");
  all.push_back("the intake file is written again");
  EXPECT_EQ(w.app.Diag_Texts("intake"), all);
}

// A journal that cannot be read is kept under a new name, never written over.
TEST(DurableIntake, AnUnreadableJournalIsKeptAsideUnderANewName) {
  test::TempApp app;
  std::filesystem::create_directories(app / "DBaseLog.txt");  // opens, but cannot be read
  app.Write("DBaseLog.txt/what was there", "a person may want this");
  PendingQueue q;
  Load_Pending_Queue(q);
  EXPECT_TRUE(q.entries.empty());
  std::vector<std::filesystem::path> aside;
  for (const auto& e : std::filesystem::directory_iterator(app.path()))
    if (e.path().filename().string().starts_with("DBaseLog.txt.unreadable-")) aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(aside[0] / "what was there"));
  EXPECT_NE(app.Read_Diag_Log().find("it is kept as " + aside[0].filename().string()), std::string::npos);

  // The journal starts afresh; the store's rewrite never touches the kept one.
  Queue_Pending_Entry(q, "Report-122026.db|a new call");
  ASSERT_TRUE(Sync_Pending_Journal(q));
  Run_Pending_Store(q, [](std::span<const std::string> e) { return e.size(); });
  EXPECT_FALSE(std::filesystem::exists(app / "DBaseLog.txt"));
  EXPECT_TRUE(std::filesystem::exists(aside[0] / "what was there"));
}

// An ALCATEL 4400-3 site (two lines a record) beside a SIEMENS site; the
// assembled records are only noted.
struct TwoLineSite {
  static std::vector<std::string>& Parsed() {
    static std::vector<std::string> parsed;
    return parsed;
  }
  static void Parser(ParserRun&, std::string_view line1, std::string_view line2) {
    Parsed().push_back(Trim_Blanks(line1) + "+" + Trim_Blanks(line2));
  }
  const std::string first = test::Record_Line(80, {{1, "first 1"}, {39, "26"}, {41, "11"}, {78, "|0|"}});
  const std::string second = test::Record_Line(80, {{1, "second"}, {76, "|B|00"}});

  explicit TwoLineSite(IntakeWorld& w) {
    Parsed().clear();
    w.system.intStepToGetData = 1;
    w.sites.str_Site_Pabx[2] = "SIEMENS HICOM 150";
    w.sites.str_Site_Pabx[3] = "ALCATEL 4400-3";
    w.alcatel_parser = &Parser;
  }
  // A new start on the same folder: journal, held lines, then the intake.
  static void Restart(IntakeWorld& w) { w.Restart(); }
};

// Killed after the batch end wrote the held lines but before the intake
// file was emptied: the held first line is not read a second time.
TEST(DurableIntake, ABatchWhoseHeldLinesAreWrittenIsNotParsedAgain) {
  IntakeWorld w;
  TwoLineSite site(w);
  w.app.Write("Temp3.Tmp", site.first + "\r\n");
  ASSERT_EQ(w.Intake_Tick_Once(), IntakeTick::Batch);
  const std::string intake_file = w.app.Read("Temp/Intake.Tmp");
  w.Run_Batch();
  ASSERT_EQ(w.loop.str_Alcatel_First_Line[3], site.first);
  w.app.Write("Temp/Intake.Tmp", intake_file);  // as if the stop came before it was emptied

  TwoLineSite::Restart(w);
  EXPECT_EQ(w.loop.str_Alcatel_First_Line[3], site.first);
  EXPECT_NE(w.Intake_Tick_Once(), IntakeTick::Batch) << "nothing of the intake file is parsed again";
  w.app.Write("Temp3.Tmp", site.second + "\r\n");
  ASSERT_EQ(w.Intake_Tick_Once(), IntakeTick::Batch);
  w.Run_Batch();
  EXPECT_EQ(TwoLineSite::Parsed(), std::vector<std::string>{Trim_Blanks(site.first) + "+" + Trim_Blanks(site.second)});
  EXPECT_EQ(w.parser.counters.LblErrShow, 0);
}

// Killed half-way through a batch after another site's call was journaled:
// a first line that was waiting for its second line is read again, not
// passed over with the journaled lines before it.
TEST(DurableIntake, AFirstLineWaitingForItsSecondOutlivesAKillMidBatch) {
  IntakeWorld w;
  TwoLineSite site(w);
  // Sites are read from 1 to 9: the ALCATEL first line comes before the
  // SIEMENS call in the batch.
  w.sites.str_Site_Pabx[2] = "ALCATEL 4400-3";
  w.sites.str_Site_Pabx[3] = "SIEMENS HICOM 150";
  w.app.Write("Temp2.Tmp", site.first + "\r\n");
  w.app.Write("Temp3.Tmp", Siemens_Record(1) + "\r\n");
  ASSERT_TRUE(test::Run_Then_Kill_Child([&] {
    if (w.Intake_Tick_Once() != IntakeTick::Batch) return false;
    // Up to the SIEMENS call, journaled; the batch end never comes.
    for (int t = 0; t < 20 && w.parser.queued.empty(); ++t) w.Loop_Tick();
    Sync_Pending_Journal(w.queue);
    return !w.parser.queued.empty();
  }));

  TwoLineSite::Restart(w);
  ASSERT_EQ(w.Intake_Tick_Once(), IntakeTick::Batch);
  w.Run_Batch();
  EXPECT_EQ(w.loop.str_Alcatel_First_Line[2], site.first);
  EXPECT_TRUE(w.parser.queued.empty()) << "the journaled SIEMENS call is not parsed again";
  // The batch end's store of the journaled call, as the program runs it.
  Store_After_Click(w.schedule, w.queue, w.system, w.Flags(), w.Store());
  EXPECT_EQ(w.stored, std::vector<std::string>{"Report-122026.db|" + Siemens_Record(1)});
  w.app.Write("Temp2.Tmp", site.second + "\r\n");
  ASSERT_EQ(w.Intake_Tick_Once(), IntakeTick::Batch);
  w.Run_Batch();
  EXPECT_EQ(TwoLineSite::Parsed(), std::vector<std::string>{Trim_Blanks(site.first) + "+" + Trim_Blanks(site.second)});
}

}  // namespace
}  // namespace ovira
