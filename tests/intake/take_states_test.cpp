// The states a take of a hand-off file goes through, with the process
// stopped in each of them, then stopped again in the start that recovers
// from the first stop, while records go on arriving: every record is stored
// exactly once.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include "intake_fixture.h"
#include "platform/file_io.h"

namespace ovira {
namespace {

using test::IntakeWorld;
using test::Run_Then_Kill_Child;
using test::Siemens_Record;

constexpr const char* kStoredFile = "stored.txt";

// The call store of these tests: what it commits is appended to a file of
// the folder, so that it outlives the processes that store.
void Store_Queue(IntakeWorld& w) {
  Run_Pending_Store(w.queue, [&](std::span<const std::string> entries) {
    std::string text;
    for (const std::string& e : entries) text += e + "\n";
    return Append_File_Locked(w.app / kStoredFile, text) ? entries.size() : 0;
  });
}

void Arrive(IntakeWorld& w, int from, int to) {
  std::string lines;
  for (int n = from; n <= to; ++n) lines += Siemens_Record(n) + "\r\n";
  ASSERT_TRUE(Append_File_Self_Locked(w.app / "Temp2.Tmp", lines));
}

// Ends the process in the middle of its next write that goes past `bytes`
// into any file (SIGXFSZ, no core).
void Cut_Writes_Past(std::uintmax_t bytes) {
  const rlimit no_core{0, 0};
  const rlimit cut{bytes, bytes};
  ::setrlimit(RLIMIT_CORE, &no_core);
  ::setrlimit(RLIMIT_FSIZE, &cut);
}

std::uintmax_t Size_Of(const std::filesystem::path& file) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  return ec ? 0 : size;
}

// Where a start on the folder is stopped. Each runs in a child process and
// starts as the program does (journal, held lines, then the intake file
// settled), unless it stops the start itself; `then` checks the folder the
// stop left.
struct Stop {
  const char* name;
  std::function<void(IntakeWorld&)> run;  // returns only where no stop came
  std::function<void(IntakeWorld&)> then = [](IntakeWorld&) {};
};

const Stop kFirstStops[] = {
    {"a take's write to the intake file cut short",
     [](IntakeWorld& w) {
       w.Restart();
       Cut_Writes_Past(Size_Of(Intake_File()) + 120);
       w.Intake_Tick_Once();
     },
     [](IntakeWorld& w) { EXPECT_GT(Size_Of(w.app / "Temp2.Tmp"), 0u) << "the hand-off file is not emptied"; }},
    {"a take kept in the intake file, the hand-off file not emptied",
     [](IntakeWorld& w) {
       w.Restart();
       if (test::Die_At_System_Call(SYS_ftruncate)) w.Intake_Tick_Once();
     },
     [](IntakeWorld& w) { EXPECT_GT(Size_Of(w.app / "Temp2.Tmp"), 0u) << "the hand-off file is not emptied"; }},
    {"the hand-off file emptied, nothing parsed",
     [](IntakeWorld& w) {
       w.Restart();
       w.Intake_Tick_Once();
     },
     [](IntakeWorld& w) { EXPECT_EQ(Size_Of(w.app / "Temp2.Tmp"), 0u); }},
    {"part of the batch parsed and journaled",
     [](IntakeWorld& w) {
       w.Restart();
       if (w.Intake_Tick_Once() != IntakeTick::Batch) return;
       for (int t = 0; t < 4; ++t) w.Loop_Tick();
       Sync_Pending_Journal(w.queue);
     }},
    {"part of the batch journaled, its calls stored and the journal cut",
     [](IntakeWorld& w) {
       w.Restart();
       if (w.Intake_Tick_Once() != IntakeTick::Batch) return;
       for (int t = 0; t < 4; ++t) w.Loop_Tick();
       Store_Queue(w);  // all it holds is stored: the cut leaves no entry's line
     },
     [](IntakeWorld&) { EXPECT_GT(Size_Of(Intake_File()), 0u); }},
    {"the batch end written, the intake file not emptied",
     [](IntakeWorld& w) {
       w.Restart();
       if (w.Intake_Tick_Once() != IntakeTick::Batch) return;
       if (test::Die_At_System_Call(SYS_ftruncate)) w.Run_Batch();
     },
     [](IntakeWorld&) { EXPECT_GT(Size_Of(Intake_File()), 0u); }},
    {"the batch done, its calls journaled",
     [](IntakeWorld& w) {
       w.Restart();
       if (w.Intake_Tick_Once() == IntakeTick::Batch) w.Run_Batch();
     },
     [](IntakeWorld&) { EXPECT_EQ(Size_Of(Intake_File()), 0u); }},
};

// Stops of the start that recovers from the first stop.
const Stop kSecondStops[] = {
    {"none", [](IntakeWorld&) {}},
    {"while the intake file is settled",
     [](IntakeWorld& w) {
       if (test::Die_At_System_Call(SYS_rename)) w.Restart();
     }},
    {"right after the next take",
     [](IntakeWorld& w) {
       w.Restart();
       w.Intake_Tick_Once();
     }},
    {"in the next batch, part of it journaled",
     [](IntakeWorld& w) {
       w.Restart();
       if (w.Intake_Tick_Once() != IntakeTick::Batch) return;
       for (int t = 0; t < 3; ++t) w.Loop_Tick();
       Sync_Pending_Journal(w.queue);
     }},
    {"after a store run, before the next batch",
     [](IntakeWorld& w) {
       w.Restart();
       Store_Queue(w);
     }},
};

// One start on the folder, stopped as `stop` says (or killed where it
// returns).
void Start_And_Stop(IntakeWorld& w, const Stop& stop) {
  Run_Then_Kill_Child([&] {
    stop.run(w);
    return true;
  });
  stop.then(w);
}

// Starts without a stop until nothing waits; the stored entries, sorted.
std::vector<std::string> Run_To_The_End(IntakeWorld& w) {
  for (int start = 0; start < 2; ++start) {
    w.Restart();
    for (int batch = 0; batch < 4; ++batch) {
      if (w.Intake_Tick_Once() == IntakeTick::Batch) w.Run_Batch();
      w.work = "Make_Ready";
    }
    Store_Queue(w);
  }
  std::vector<std::string> stored;
  for (std::string& line : Split_Lines(w.app.Read(kStoredFile)))
    if (!line.empty()) stored.push_back(std::move(line));
  std::sort(stored.begin(), stored.end());
  return stored;
}

TEST(TakeStates, EveryRecordIsStoredOnceWhateverTheStopsAndTheirOrder) {
  for (const Stop& first : kFirstStops) {
    for (const Stop& second : kSecondStops) {
      SCOPED_TRACE(std::string(first.name) + ", then " + second.name);
      IntakeWorld w;
      w.system.intStepToGetData = 1;
      w.sites.str_Site_Pabx[2] = "SIEMENS HICOM 150";
      w.app.Write(kStoredFile, "");
      Arrive(w, 1, 6);
      Start_And_Stop(w, first);
      Arrive(w, 7, 9);  // records go on arriving while the program is down
      Start_And_Stop(w, second);
      Arrive(w, 10, 11);

      std::vector<std::string> expected;
      for (int n = 1; n <= 11; ++n) expected.push_back("Report-122026.db|" + Siemens_Record(n));
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(Run_To_The_End(w), expected) << w.app.Read_Diag_Log();
      EXPECT_EQ(Size_Of(Intake_File()), 0u) << "nothing is left in the intake file";
    }
  }
}

// A take settled to its hand-off file leaves the intake file at once, and
// is never judged again: a crash loop, step by step.
TEST(TakeStates, ATakeSettledToItsHandOffFileLeavesTheIntakeFileBeforeTheNextTake) {
  IntakeWorld w;
  w.system.intStepToGetData = 1;
  w.sites.str_Site_Pabx[2] = "SIEMENS HICOM 150";
  Arrive(w, 1, 5);
  const std::string hand_off = w.app.Read("Temp2.Tmp");
  Start_And_Stop(w, kFirstStops[1]);  // kept, not emptied
  ASSERT_EQ(w.app.Read("Temp2.Tmp"), hand_off);

  w.Restart();
  EXPECT_EQ(Size_Of(Intake_File()), 0u) << "the take left the intake file as it was settled";
  EXPECT_TRUE(w.app.Diag_Has("intake", "5 lines of the intake file of the last run are still in Temp2.Tmp"))
      << w.app.Read_Diag_Log();
  // The lines taken again, the start killed before its batch ends: the next
  // start parses them once, from the intake file.
  ASSERT_EQ(w.Intake_Tick_Once(), IntakeTick::Batch);
  EXPECT_EQ(Size_Of(w.app / "Temp2.Tmp"), 0u);
  w.Restart();
  EXPECT_EQ(w.intake.recovered_lines, 6u) << "the marker and the five lines, once";
}

// The first line of a two-line record held before a stop, its record
// completed and journaled in the batch the stop cut short: the next start
// does not pair it with the next record's lines.
TEST(TakeStates, AHeldFirstLineUsedUpBeforeTheStopIsNotUsedAgain) {
  struct Site {
    static std::vector<std::string>& Parsed() {
      static std::vector<std::string> parsed;
      return parsed;
    }
    static void Parser(ParserRun& run, std::string_view line1, std::string_view line2) {
      Parsed().push_back(Trim_Blanks(line1) + "+" + Trim_Blanks(line2));
      run.call.str_Call_Report_File = "Report-112026.db";
      run.call.str_Call_Raw_Line = Trim_Blanks(line1);
      run.services.queue_call_record(run.call);
    }
  };
  auto first = [](int n) {
    return test::Record_Line(80, {{1, "first " + std::to_string(n)}, {39, "26"}, {41, "11"}, {78, "|0|"}});
  };
  auto second = [](int n) { return test::Record_Line(80, {{1, "second " + std::to_string(n)}, {76, "|B|00"}}); };
  IntakeWorld w;
  Site::Parsed().clear();
  w.system.intStepToGetData = 1;
  w.sites.str_Site_Pabx[3] = "ALCATEL 4400-3";
  w.alcatel_parser = &Site::Parser;
  w.app.Write("Temp3.Tmp", first(1) + "\r\n");
  ASSERT_EQ(w.Intake_Tick_Once(), IntakeTick::Batch);
  w.Run_Batch();  // the first line is held, and written with the batch end
  ASSERT_EQ(w.loop.str_Alcatel_First_Line[3], first(1));
  w.work = "Make_Ready";
  w.app.Write("Temp3.Tmp", second(1) + "\r\n" + first(2) + "\r\n");
  ASSERT_TRUE(Run_Then_Kill_Child([&] {
    if (w.Intake_Tick_Once() != IntakeTick::Batch) return false;
    for (int t = 0; t < 20 && w.queue.entries.empty(); ++t) w.Loop_Tick();
    return Sync_Pending_Journal(w.queue) && !w.queue.entries.empty();
  }));

  w.Restart();
  w.app.Write("Temp3.Tmp", second(2) + "\r\n");
  Site::Parsed().clear();
  for (int batch = 0; batch < 2; ++batch) {
    if (w.Intake_Tick_Once() == IntakeTick::Batch) w.Run_Batch();
    w.work = "Make_Ready";
  }
  EXPECT_EQ(Site::Parsed(), std::vector<std::string>{Trim_Blanks(first(2)) + "+" + Trim_Blanks(second(2))});
  EXPECT_EQ(w.parser.counters.LblErrShow, 0) << w.Archive();
}

// A held first line replaced by another before its second line came is
// kept in the raw archive as a rejected line. Killed after that, the next
// start parses again only from the first line it still holds: the replaced
// line stands in the archive once, and the record it holds is completed.
TEST(TakeStates, AReplacedFirstLineIsArchivedOnceAcrossAStop) {
  auto first = [](int n) {
    return test::Record_Line(80, {{1, "first " + std::to_string(n)}, {39, "26"}, {41, "11"}, {78, "|0|"}});
  };
  auto second = [](int n) { return test::Record_Line(80, {{1, "second " + std::to_string(n)}, {76, "|B|00"}}); };
  IntakeWorld w;
  w.system.intStepToGetData = 1;
  w.sites.str_Site_Pabx[3] = "ALCATEL 4400-3";
  w.alcatel_parser = [](ParserRun& run, std::string_view line1, std::string_view) {
    run.call.str_Call_Report_File = "Report-112026.db";
    run.call.str_Call_Raw_Line = Trim_Blanks(line1);
    run.services.queue_call_record(run.call);
  };
  w.app.Write("Temp3.Tmp", first(1) + "\r\n" + first(2) + "\r\n");
  ASSERT_TRUE(Run_Then_Kill_Child([&] {
    if (w.Intake_Tick_Once() != IntakeTick::Batch) return false;
    for (int t = 0; t < 20 && w.loop.str_Alcatel_First_Line[3] != first(2); ++t) w.Loop_Tick();
    return w.loop.str_Alcatel_First_Line[3] == first(2) && Sync_Pending_Journal(w.queue);
  }));
  ASSERT_EQ(Split_Lines(w.Archive()).size(), 1u) << w.Archive();

  w.Restart();
  w.app.Write("Temp3.Tmp", second(2) + "\r\n");
  for (int batch = 0; batch < 2; ++batch) {
    if (w.Intake_Tick_Once() == IntakeTick::Batch) w.Run_Batch();
    w.work = "Make_Ready";
  }
  EXPECT_EQ(w.Archive(), Trim_Blanks(first(1)) + "\n") << "the replaced first line, once";
  ASSERT_EQ(w.queue.entries.size(), 1u);
  EXPECT_EQ(w.queue.entries[0], "Report-112026.db|" + Trim_Blanks(first(2)));
}

// The last run's takes cannot be settled (the settled intake file cannot
// be written, as on a full disk): nothing new is taken while they are not,
// and once the file can be written all goes on, each record once.
TEST(TakeStates, NothingIsTakenWhileTheLastRunsTakesCannotBeSettled) {
  IntakeWorld w;
  w.system.intStepToGetData = 1;
  w.sites.str_Site_Pabx[2] = "SIEMENS HICOM 150";
  w.app.Write(kStoredFile, "");
  Arrive(w, 1, 3);
  Start_And_Stop(w, kFirstStops[2]);  // taken, not parsed
  Arrive(w, 4, 4);
  const std::string hand_off = w.app.Read("Temp2.Tmp");
  EXPECT_TRUE(Run_Then_Kill_Child([&] {
    std::signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG
    const rlimit cut{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &cut);
    w.Restart();
    return w.Intake_Tick_Once() == IntakeTick::Nothing_Read && w.queue.str_Intake_Trouble == kIntakeTroubleText;
  }));
  EXPECT_EQ(w.app.Read("Temp2.Tmp"), hand_off);

  std::vector<std::string> expected;
  for (int n = 1; n <= 4; ++n) expected.push_back("Report-122026.db|" + Siemens_Record(n));
  EXPECT_EQ(Run_To_The_End(w), expected) << w.app.Read_Diag_Log();
}

// The journal cannot be written (a folder has taken its name): the batch's
// calls wait in memory and their lines in the intake file, and a store run
// leaves them alone, for a call stored before its journal line is durable
// is parsed and stored again after a stop. Killed then, the next start
// stores each call once; a reload's calls, which no intake line stands
// behind, are stored all the same.
TEST(TakeStates, CallsWhoseJournalLinesAreNotWrittenAreNotStoredYet) {
  IntakeWorld w;
  w.system.intStepToGetData = 1;
  w.sites.str_Site_Pabx[2] = "SIEMENS HICOM 150";
  w.app.Write(kStoredFile, "");
  Arrive(w, 1, 4);
  EXPECT_TRUE(Run_Then_Kill_Child([&] {
    w.Restart();
    w.app.Write("DBaseLog.txt/in the way", "");
    Queue_Pending_Entry(w.queue, "Report-122026.db|a reloaded call", false);
    if (w.Intake_Tick_Once() != IntakeTick::Batch) return false;
    w.Run_Batch();
    Store_Queue(w);
    return !w.queue.str_Journal_Trouble.empty() && w.queue.entries.size() == 4;
  }));
  EXPECT_EQ(w.app.Read(kStoredFile), "Report-122026.db|a reloaded call\n");
  EXPECT_GT(Size_Of(Intake_File()), 0u);

  std::filesystem::remove_all(w.app / "DBaseLog.txt");
  std::vector<std::string> expected{"Report-122026.db|a reloaded call"};
  for (int n = 1; n <= 4; ++n) expected.push_back("Report-122026.db|" + Siemens_Record(n));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Run_To_The_End(w), expected) << w.app.Read_Diag_Log();
}

}  // namespace
}  // namespace ovira
