// A power cut keeps only what was synced. The program runs a backlog with
// its file calls recorded (file_call_trace.cpp, preloaded); for every sync
// of the run (the take's intake file, the journal, the raw archive, the
// month and summary files, their folders), for each cut of the journal and
// for the end, the disk a cut there could leave is rebuilt (cut_states.h)
// and the program started on it: every record is one row of its month and
// one line of its raw archive, whatever moment the cut came at.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "main/intake/hand_off_intake.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/kill_point.h"
#include "power_cut/cut_states.h"
#include "power_cut/traced_run.h"
#include "shared/text.h"
#include "store/store_fixture.h"
#include "support/program_child.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::CutModel;
using test::DiskState;
using test::FileCall;
using test::FileCallKind;

std::string Number_Of(int n) {
  char number[32];
  std::snprintf(number, sizeof number, "02%07d", n);
  return number;
}

std::string Record_Of(int n) { return test::Siemens_Record_Today(Number_Of(n)); }

std::string This_Month_Archive() { return "DATA-" + test::This_Month_File().substr(7, 6) + ".TXT"; }

// What a cut at a sync interrupts, by the file synced.
std::string Step_Of(const std::string& rel, bool folder) {
  if (folder) return "the sync of the folder " + (rel.empty() ? std::string("<app>") : rel);
  if (rel == "Temp/Intake.Tmp") return "the take's sync of the intake file";
  if (rel == "DBaseLog.txt") return "the journal's sync";
  if (rel.starts_with("Record/DATA-")) return "the raw archive's sync";
  if (rel.starts_with("Record/Report-") && rel.ends_with("-wal")) return "the month's sync";
  if (rel.ends_with("-wal")) return "a summary's sync (" + rel + ")";
  return "the sync of " + rel;
}

// The files whose unsynced calls the variants keep one of: the program's
// own. The databases keep theirs consistent by their own log.
bool Program_File(const std::string& rel) {
  if (rel.ends_with(".db") || rel.ends_with("-wal") || rel.ends_with("-shm") || rel.ends_with("-journal")) return false;
  return rel == "DBaseLog.txt" || rel.starts_with("Temp/Intake") || rel.starts_with("Record/DATA-") ||
         (rel.starts_with("Temp") && rel.ends_with(".Tmp"));
}

// The syncs a cut is tried at: the store's own steps. The settings'
// syncs of the start-up and the databases' inner syncs lie between them.
bool Store_Step(const std::string& rel, bool folder) {
  if (folder) return rel == "." || rel == "Temp" || rel == "Record";
  return Program_File(rel) || (rel.starts_with("Record/Report-") && rel.ends_with("-wal"));
}

// The files that tell one built state from another.
bool Telling_File(const std::string& rel) { return Program_File(rel) || rel.starts_with("Record/Report-"); }

class PowerCut : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path build = OVIRA_BINARY_DIR;
    fs::create_symlink(build / "Ovira", app_ / "Ovira");
    for (int n = 1; n <= 4; ++n) fs::create_symlink(build / "Corvex", app_ / ("Corvex" + std::to_string(n)));
  }
  void TearDown() override {
    End_Collectors();
    // Beside the folder, so not removed with it.
    std::error_code ec;
    fs::remove(Trace_File(), ec);
    fs::remove(Output_File(), ec);
  }
  // The collectors a run starts live on by design; each run's end ends them.
  void End_Collectors() {
    std::vector<fs::path> collectors;
    for (int n = 1; n <= 4; ++n) collectors.push_back(app_ / ("Corvex" + std::to_string(n)));
    test::End_Processes_Started_As(collectors);
  }

  // A fresh folder whose serial site finds no port, so that only the test
  // fills the hand-off file, with `records` records waiting in it.
  void Lay_Out(int records) {
    records_ = records;
    Wipe();
    app_.Make_Folder("Setting");
    app_.Make_Folder("Record");
    app_.Make_Folder("Temp");
    ASSERT_TRUE(Ini_Put(app_ / "Setting/Configuration.ini", test::Portless_Site_Keys()));
    std::string lines;
    for (int n = 0; n < records; ++n) lines += Record_Of(n) + "\r\n";
    ASSERT_TRUE(Append_File_Self_Locked(app_ / "Temp1.Tmp", lines));
  }
  // Everything but the program links.
  void Wipe() {
    End_Collectors();
    for (const auto& e : fs::directory_iterator(app_.path()))
      if (!fs::is_symlink(e.path())) fs::remove_all(e.path());
  }

  std::unique_ptr<test::ProgramChild> Start(const std::string& kill_at, bool traced) {
    std::vector<std::string> env = {"OVIRA_HOME=" + app_.path().string(), "XDG_CONFIG_HOME=" + (app_ / "xdg").string(),
                                    "QT_QPA_PLATFORM=offscreen",
                                    "OVIRA_TIMINGS=StartWaitTicks=1,TimerOpenAppStep=20,CloseSettle=0,AnnounceTimeout=50",
                                    std::string(kKillAtVariable) + "=" + kill_at};
    if (traced) {
      const std::vector<std::string> recorder = test::File_Trace_Environment(app_.path(), Trace_File());
      env.insert(env.end(), recorder.begin(), recorder.end());
    }
    return std::make_unique<test::ProgramChild>(app_ / "Ovira", env, Output_File());
  }
  fs::path Trace_File() const { return app_.path().string() + ".trace"; }
  fs::path Output_File() const { return app_.path().string() + ".output"; }
  std::string Output() const { return test::Read_Text(Output_File()); }
  fs::path Month() const { return app_ / "Record" / test::This_Month_File(); }
  // How many runs on this folder have ended their start. A built state may
  // carry the log of the run it was built from: a run's own ready line is
  // the one past the count taken before it started.
  std::size_t Ready_Count() const { return test::Diag_Count(app_.path(), "ready (Make_Ready)"); }
  // What still keeps a start after `ready_before` from being over: its own
  // ready line (the journal loaded, the last run's intake file settled, the
  // raw lines it names written) and every line taken from the hand-off and
  // intake files. Empty when nothing does.
  std::string Start_Waits(std::size_t ready_before) const {
    std::error_code ec;
    if (Ready_Count() <= ready_before) return "no ready line of this run";
    for (const fs::path& file : {app_ / "Temp1.Tmp", Intake_File()})
      if (fs::exists(file, ec) && fs::file_size(file, ec) > 0) return "lines wait in " + file.filename().string();
    return {};
  }

  // A first run killed at a moment, leaving the page cache's state as the
  // next run's start; a run whose work is over without the moment fails at
  // once.
  void Run_Killed_At(const std::string& kill_at) {
    const std::size_t ready_before = Ready_Count();
    const test::MomentEnd end = test::Run_To_Moment(
        [&] { return Start(kill_at, false); }, app_.path(), Output_File(), kill_at,
        [&] { return Start_Waits(ready_before).empty() && test::Month_Rows(Month()) >= records_ &&
                     test::Journal_Let_Go(app_.path()); },
        120s, false);
    End_Collectors();
    ASSERT_EQ(end, test::MomentEnd::Killed) << kill_at << ": " << test::Moment_End_Name(end) << "\n" << Output();
  }

  // Runs the program until its start is over and every line taken, then
  // stops it: the stop stores whatever is still queued, and must find
  // nothing left for a next start, the journal let go.
  void Run_And_Stop(bool traced) {
    const std::size_t ready_before = Ready_Count();
    auto program = Start("", traced);
    test::Eventually([&] { return !program->Running() || Start_Waits(ready_before).empty(); }, 120s);
    const std::string waits = Start_Waits(ready_before);
    // The run's own store, when it comes soon, is in the trace too.
    if (traced)
      test::Eventually([&] { return test::Month_Rows(Month()) >= records_ && test::Journal_Let_Go(app_.path()); }, 5s);
    program->Signal(SIGTERM);
    EXPECT_TRUE(test::Eventually([&] { return !program->Running(); }, 120s));
    End_Collectors();
    EXPECT_EQ(waits, "") << "the start was not over\n" << Diag_Tail();
    EXPECT_EQ(program->Exit_Code(), 0) << "the stop found something left for the next start\n" << Diag_Tail();
    EXPECT_TRUE(test::Journal_Let_Go(app_.path())) << "the journal let go of every call and raw line";
  }
  // The start's, the intake's, the journal's and the store's lines of the
  // diagnostic log, for a failure.
  std::string Diag_Tail() const {
    return test::Diag_Lines_Of(app_.path(), {"startup", "intake", "journal", "archive", "store", "shutdown"});
  }

  // The folder as it is now, with each file's inode.
  void Snapshot(DiskState& files, std::map<std::string, std::uint64_t>& inodes) const {
    for (const auto& e : fs::recursive_directory_iterator(app_.path())) {
      if (fs::is_symlink(e.path()) || !e.is_regular_file()) continue;
      const std::string rel = e.path().lexically_relative(app_.path()).string();
      struct stat st {};
      ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
      files[rel] = test::Read_Text(e.path());
      inodes[rel] = st.st_ino;
    }
  }

  // Runs the program on the folder as it is, its file calls recorded, until
  // its start is over and every line taken, then stops it; answers the disk
  // states a cut during that run could leave, each with what it interrupted.
  std::vector<std::pair<std::string, DiskState>> Cut_States() {
    std::vector<std::pair<std::string, DiskState>> out;
    DiskState initial;
    std::map<std::string, std::uint64_t> inodes;
    Snapshot(initial, inodes);
    fs::remove(Trace_File());
    Run_And_Stop(true);
    EXPECT_EQ(test::Month_Rows(Month()), records_) << "the traced run stored every record";
    const std::vector<FileCall> calls = test::Read_File_Calls(Trace_File());
    EXPECT_GT(calls.size(), 10u) << "the recorder saw the program's file calls";
    CutModel model(app_.path(), initial, inodes);
    std::map<std::uint64_t, std::string> opened;  // inode -> the name it was last opened by
    for (const auto& [rel, ino] : inodes) opened[ino] = rel;
    std::set<std::string> seen;
    bool store_began = false;
    auto add = [&](const std::string& moment) {
      std::vector<std::pair<std::string, DiskState>> states{{"each file as of its last sync", model.Kept()}};
      for (auto& v : model.With_One_Unsynced(Program_File)) states.push_back(std::move(v));
      for (auto& [variant, state] : states) {
        std::string telling;
        for (const auto& [rel, content] : state)
          if (Telling_File(rel)) telling += rel + '\0' + content + '\0';
        if (seen.insert(telling).second) out.emplace_back("a cut at " + moment + ", " + variant, std::move(state));
      }
    };
    for (const FileCall& c : calls) {
      const bool sync = c.kind == FileCallKind::Sync || c.kind == FileCallKind::SyncFolder;
      if (c.kind == FileCallKind::Open) opened[c.ino] = model.Rel(c.path);
      const bool folder = c.kind == FileCallKind::SyncFolder;
      const std::string rel = folder ? model.Rel(c.path) : opened[c.ino];
      if (sync && Store_Step(rel, folder)) {
        // From the store's first step on.
        store_began = store_began || !folder;
        if (store_began) add(Step_Of(rel == "." ? "" : rel, folder));
      }
      model.Apply(c);
      const bool cut = (c.kind == FileCallKind::Unlink || c.kind == FileCallKind::Rename) &&
                       (model.Rel(c.path) == "DBaseLog.txt" || model.Rel(c.path2) == "DBaseLog.txt");
      if (cut) add("the journal's cut");
    }
    add("the end of the run");
    return out;
  }

  // The program started on a built state and run until its own start is
  // over, whatever log the state carries, then stopped.
  void Start_On(const DiskState& state) {
    Wipe();
    for (const char* folder : {"Setting", "Record", "Temp"}) app_.Make_Folder(folder);
    for (const auto& [rel, content] : state) {
      if (rel.ends_with("-shm")) continue;  // rebuilt by the database from its log
      fs::create_directories((app_ / rel).parent_path());
      app_.Write(rel, content);
    }
    Run_And_Stop(false);
  }

  // Each record is one row and one raw archive line.
  void Expect_Each_Record_Once() {
    std::vector<std::string> numbers;
    std::vector<std::string> lines;
    for (int n = 0; n < records_; ++n) {
      numbers.push_back(Number_Of(n));
      lines.push_back(Trim_Blanks(Record_Of(n)));
    }
    std::sort(numbers.begin(), numbers.end());
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> rows = test::Stored_Dial_Numbers(Month());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows.size(), numbers.size()) << "rows of the month";
    EXPECT_TRUE(rows == numbers) << "each record one row";
    const std::vector<std::string> archived = test::Archived_Record_Lines(app_ / "Record" / This_Month_Archive());
    EXPECT_EQ(archived.size(), lines.size()) << "record lines in the raw archive";
    EXPECT_TRUE(archived == lines) << "each record line once in the raw archive";
  }

  // Each summary sums each call of a class once.
  void Expect_Summaries_Level() {
    SQLite::Database month(Month().string(), SQLite::OPEN_READONLY);
    const long long classed =
        month.execAndGet("SELECT count(*) FROM Data WHERE CAST(Destype AS INTEGER) BETWEEN 1 AND 8").getInt64();
    const auto summed = test::Summed_Calls(app_ / "Record", test::This_Month_File());
    EXPECT_FALSE(summed.empty());
    for (const auto& [file, calls] : summed) EXPECT_EQ(calls, classed) << file;
  }

  void Each_Cut(const std::vector<std::pair<std::string, DiskState>>& states, bool summaries) {
    ASSERT_FALSE(states.empty());
    for (const auto& [moment, state] : states) {
      SCOPED_TRACE(moment);
      ASSERT_NO_FATAL_FAILURE(Start_On(state));
      if (summaries)
        Expect_Summaries_Level();
      else
        Expect_Each_Record_Once();
    }
  }

  fs::path Intake_File() const { return app_ / "Temp/Intake.Tmp"; }
  fs::path Pending_Journal_File() const { return app_ / "DBaseLog.txt"; }

  test::TempApp app_;
  int records_ = 0;
};

// A small batch: one take, one journal write, one store run on the
// program's thread, the journal removed.
TEST_F(PowerCut, ASmallBatchKeepsEachRecordOnceWhereverTheCutComes) {
  ASSERT_NO_FATAL_FAILURE(Lay_Out(30));
  Each_Cut(Cut_States(), false);
}

// A backlog past the size the store's own thread takes a part of: the
// journal is written on the program's thread and synced on the store's.
TEST_F(PowerCut, TheStoreThreadsPathKeepsEachRecordOnceWhereverTheCutComes) {
  ASSERT_NO_FATAL_FAILURE(Lay_Out(1200));
  Each_Cut(Cut_States(), false);
}

// A run stopped after its journal carried the raw lines and before they
// were written: the next start writes them from the journal, then lets the
// journal go.
TEST_F(PowerCut, TheStartsRedoOfRawLinesKeepsEachRecordOnceWhereverTheCutComes) {
  ASSERT_NO_FATAL_FAILURE(Lay_Out(30));
  ASSERT_NO_FATAL_FAILURE(Run_Killed_At("journal-written"));
  ASSERT_NE(test::Read_Text(Pending_Journal_File()).find("@archive@"), std::string::npos)
      << "the journal carries the raw lines";
  Each_Cut(Cut_States(), false);
}

// The summaries' commits are not synced: a cut may leave them behind their
// month, and only a start that brings every month's summaries level with
// its calls mends that when no new call of the month comes.
TEST_F(PowerCut, TheSummariesAreLevelWithTheMonthWhereverTheCutComes) {
  ASSERT_NO_FATAL_FAILURE(Lay_Out(30));
  Each_Cut(Cut_States(), true);
}

}  // namespace
}  // namespace ovira
