// The program killed at a named moment of a backlog's take, then killed
// again at a named moment of the start that recovers from that kill, while
// records go on arriving between the runs. After a clean third run every
// record is one row of its month, every summary sums each call once, and
// the raw archive holds each record line once, so that a reload of the
// month books each call once too.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/intake/hand_off_intake.h"
#include "main/startup/main_program.h"
#include "platform/ini_file.h"
#include "platform/kill_point.h"
#include "shared/text.h"
#include "store/store_fixture.h"
#include "support/core_app.h"
#include "support/event_pump.h"
#include "support/free_port.h"
#include "support/program_child.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A site's backlog waiting in its hand-off file at the first start.
struct Backlog {
  int site;
  int records;
};
struct Layout {
  const char* name;
  std::vector<Backlog> backlogs;
};
const Layout kLayouts[] = {
    {"one site", {{1, 4000}}},
    // Each batch takes site 1 first: its few calls are stored long before
    // the large backlog of site 2 is.
    {"two sites", {{1, 60}, {2, 4000}}},
};

// Moments of the first run: a store part committed, the journal written,
// the raw archive written, a tick in the middle of parsing the take.
const char* const kFirstKills[] = {"store-part-committed", "journal-written@2", "archive-flushed@2", "mid-take@20"};
// Moments of the start after it.
const char* const kSecondKills[] = {"journal-loaded", "journal-rewritten", "settle-entered", "settle-renamed"};

// The n-th record of a site, to a number of its own.
std::string Record_Of(int site, int n) {
  char number[32];
  std::snprintf(number, sizeof number, "0%d%07d", site + 1, n);
  return test::Siemens_Record_Today(number);
}

std::string Number_Of(int site, int n) {
  char number[32];
  std::snprintf(number, sizeof number, "0%d%07d", site + 1, n);
  return number;
}

std::string This_Month_Archive() {
  std::string month = test::This_Month_File();  // Report-MMYYYY.db
  return "DATA-" + month.substr(7, 6) + ".TXT";
}

class KillAtStart : public ::testing::TestWithParam<std::tuple<int, int>> {
 protected:
  void SetUp() override {
    const fs::path build = OVIRA_BINARY_DIR;
    fs::create_symlink(build / "Ovira", app_ / "Ovira");
    for (int n = 1; n <= 4; ++n) fs::create_symlink(build / "Corvex", app_ / ("Corvex" + std::to_string(n)));
    app_.Make_Folder("Setting");
  }
  void TearDown() override { End_Collectors(); }
  // The collectors a run started live on by design; each run's end ends
  // them here, so that none writes into the folder the next case lays out.
  void End_Collectors() {
    std::vector<fs::path> collectors;
    for (int n = 1; n <= 9; ++n) collectors.push_back(app_ / ("Corvex" + std::to_string(n)));
    test::End_Processes_Started_As(collectors);
  }

  // A fresh folder: serial sites whose collectors find no port, so that
  // only the test appends to the hand-off files, as a collector does.
  void Lay_Out(const Layout& layout) {
    End_Collectors();
    for (const auto& e : fs::directory_iterator(app_.path()))
      if (!fs::is_symlink(e.path()) && e.path().filename() != "Setting") fs::remove_all(e.path());
    fs::remove_all(app_ / "Setting");
    app_.Make_Folder("Setting");
    std::vector<IniEntry> keys = {{"Systems", "intStepToGetData", "1"}};
    std::vector<std::string> names;
    for (const Backlog& b : layout.backlogs) names.push_back("Corvex" + std::to_string(b.site));
    for (const std::string& name : names) {
      keys.push_back({name, "Use", "Serial"});
      keys.push_back({name, "Port", "/nonexistent/tty"});
      keys.push_back({name, "Pabx", "SIEMENS HICOM 150"});
      keys.push_back({name, "MultiAction", "1"});
    }
    // A status port of its own, so that tests may run side by side.
    keys.push_back({"FixSerial", "IPServerPort", std::to_string(test::Free_Port())});
    ASSERT_TRUE(Ini_Put(app_ / "Setting/Configuration.ini", keys));
    sent_.assign(10, 0);
    for (const Backlog& b : layout.backlogs) Arrive(b.site, b.records);
  }
  // Records appended to a site's hand-off file under the lock on the file.
  void Arrive(int site, int count) {
    std::string lines;
    for (int k = 0; k < count; ++k) lines += Record_Of(site, sent_[site]++) + "\r\n";
    ASSERT_TRUE(Append_File_Self_Locked(app_ / ("Temp" + std::to_string(site) + ".Tmp"), lines));
  }

  std::unique_ptr<test::ProgramChild> Start(const std::string& kill_at) {
    std::vector<std::string> env = {"OVIRA_HOME=" + app_.path().string(), "XDG_CONFIG_HOME=" + (app_ / "xdg").string(),
                                    "QT_QPA_PLATFORM=offscreen",
                                    "OVIRA_TIMINGS=StartWaitTicks=1,TimerOpenAppStep=20,CloseSettle=0,AnnounceTimeout=50",
                                    std::string(kKillAtVariable) + "=" + kill_at};
    return std::make_unique<test::ProgramChild>(app_ / "Ovira", env, app_ / "output.txt");
  }
  std::string Output() const { return test::Read_Text(app_ / "output.txt"); }
  // The intake's and the journal's lines of the diagnostic log, for a failure.
  std::string Diag_Tail() const {
    std::string out;
    for (const std::string_view event : {"intake", "journal", "archive"})
      for (const std::string& text : app_.Diag_Texts(event)) out += std::string(event) + ": " + text + "\n";
    return out;
  }
  bool Ready() const { return test::Diag_Text(app_.path()).find("ready (Make_Ready)") != std::string::npos; }
  bool Nothing_Waits() const {
    std::error_code ec;
    for (int site = 1; site <= 2; ++site) {
      const fs::path hand_off = app_ / ("Temp" + std::to_string(site) + ".Tmp");
      if (fs::exists(hand_off, ec) && fs::file_size(hand_off, ec) > 0) return false;
    }
    return !fs::exists(Intake_File(), ec) || fs::file_size(Intake_File(), ec) == 0;
  }
  int Sent() const {
    int all = 0;
    for (int n : sent_) all += n;
    return all;
  }
  fs::path Month() const { return app_ / "Record" / test::This_Month_File(); }

  // A run killed at its moment; false (and the moment's name) when the run
  // ended otherwise. A moment a run never reaches leaves it to be killed
  // once its backlog is done.
  bool Run_Killed_At(const std::string& kill_at, std::chrono::seconds ceiling) {
    const std::size_t said_before = Output().size();
    auto program = Start(kill_at);
    test::Eventually([&] { return !program->Running() || (Ready() && Nothing_Waits() && test::Month_Rows(Month()) >= Sent()); },
                     ceiling);
    const bool self = !program->Running();
    program->Signal(SIGKILL);
    test::Eventually([&] { return !program->Running(); });
    End_Collectors();
    const std::string moment = kill_at.substr(0, kill_at.find('@'));
    return self && Output().find("killed at " + moment, said_before) != std::string::npos;
  }

  // A clean run to the end of everything that waits, stopped by SIGTERM.
  void Last_Run() {
    auto program = Start("");
    ASSERT_TRUE(test::Eventually([&] { return Ready() || !program->Running(); })) << Output();
    test::Eventually([&] { return Nothing_Waits() && test::Month_Rows(Month()) >= Sent(); }, 300s);
    std::this_thread::sleep_for(500ms);  // for a late double to show
    program->Signal(SIGTERM);
    ASSERT_TRUE(test::Eventually([&] { return !program->Running(); }, 120s));
    EXPECT_EQ(program->Exit_Code(), 0) << Diag_Tail();
    End_Collectors();
  }

  // Each record sent is one row, each summary sums it once, and the raw
  // archive holds its line once.
  void Expect_Each_Record_Once(const Layout& layout) {
    std::vector<std::string> numbers;
    std::vector<std::string> lines;
    for (const Backlog& b : layout.backlogs)
      for (int n = 0; n < sent_[b.site]; ++n) {
        numbers.push_back(Number_Of(b.site, n));
        lines.push_back(Trim_Blanks(Record_Of(b.site, n)));
      }
    std::sort(numbers.begin(), numbers.end());
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> rows = test::Stored_Dial_Numbers(Month());
    std::sort(rows.begin(), rows.end());
    ASSERT_EQ(rows.size(), numbers.size()) << Diag_Tail();
    EXPECT_EQ(rows, numbers);
    // A summary sums the calls of a class (a call of no class is in none).
    SQLite::Database month(Month().string(), SQLite::OPEN_READONLY);
    const long long classed =
        month.execAndGet("SELECT count(*) FROM Data WHERE CAST(Destype AS INTEGER) BETWEEN 1 AND 8").getInt64();
    EXPECT_GT(classed, 0);
    const auto summed = test::Summed_Calls(app_ / "Record", test::This_Month_File());
    EXPECT_FALSE(summed.empty());
    for (const auto& [file, calls] : summed) EXPECT_EQ(calls, classed) << file;
    const std::vector<std::string> archived = test::Archived_Record_Lines(app_ / "Record" / This_Month_Archive());
    EXPECT_EQ(archived.size(), lines.size()) << "record lines in the raw archive";
    EXPECT_TRUE(archived == lines) << "each record line once in the raw archive";
  }

  // A Reload Data of this month, in this process, on the folder the runs left.
  void Reload_Month(const Layout& layout) {
    test::Core_App();
    const std::time_t now_t = std::time(nullptr);
    std::tm now{};
    localtime_r(&now_t, &now);
    FixedClock clock{LocalDateTime{now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, 12, 0, 0}};
    MainState state;
    HeadlessAnnounceHost host;
    MainTimings timings;
    for (int* t : {&timings.TimerReload, &timings.TimerCheckReload, &timings.TimerAfterReload,
                   &timings.TimerAfterReload_PauseScreen, &timings.TimerPoolingSource, &timings.TimerTrigPooling,
                   &timings.Timer_After_LabelType_Click, &timings.TimerRunning_New})
      *t = 1;
    MainWindowHooks hooks;
    MainProgramSeams seams;
    state.system.intStepToGetData = 1;
    state.system.IntCount = 1;
    state.system.str_Save_Database_After_Analyze_Suddenly = "1";
    for (const Backlog& b : layout.backlogs) {
      state.sites.str_Site_Pabx[b.site] = "SIEMENS HICOM 150";
      state.sites.str_Site_MultiAction[b.site] = "1";
    }
    state.reload.str_Reload_Speed = "1500";
    auto program = std::make_unique<MainProgram>(state, host, clock, timings, hooks, seams);
    state.run.str_Work_State = "Make_Ready";
    auto idle = [&] {
      return state.run.str_Work_State == "Make_Ready" && !state.run.bBusy && !program->store_running() &&
             state.pending_queue.entries.empty() && !state.intake.bRecord_Timer_On;
    };
    ASSERT_TRUE(program->Start_Reload(app_ / "Record" / This_Month_Archive()));
    EXPECT_TRUE(state.month_rebuild.Active()) << "the month is rebuilt from its archive";
    ASSERT_TRUE(test::Pump_Until(
        [&] { return !state.month_rebuild.Active() && state.run.str_Deferred_Action == "First" && idle(); },
        std::chrono::milliseconds(300000)));
    program.reset();
  }

  test::TempApp app_;
  std::vector<int> sent_;
};

TEST_P(KillAtStart, EachRecordIsStoredAndArchivedOnce) {
  const auto [first_index, layout_index] = GetParam();
  const std::string first = kFirstKills[first_index];
  const Layout& layout = kLayouts[layout_index];
  int seconds_hit = 0;
  for (const char* second : kSecondKills) {
    SCOPED_TRACE(std::string(layout.name) + ": killed at " + first + ", then at " + second);
    ASSERT_NO_FATAL_FAILURE(Lay_Out(layout));
    ASSERT_TRUE(Run_Killed_At(first, 300s)) << "the first run was not killed at its moment\n" << Output();
    for (const Backlog& b : layout.backlogs) Arrive(b.site, 7);  // records go on arriving while it is down
    const bool second_hit = Run_Killed_At(second, 120s);
    seconds_hit += second_hit ? 1 : 0;
    for (const Backlog& b : layout.backlogs) Arrive(b.site, 5);
    ASSERT_NO_FATAL_FAILURE(Last_Run());
    ASSERT_NO_FATAL_FAILURE(Expect_Each_Record_Once(layout)) << (second_hit ? "" : "(the second moment never came)");
    // The reload rebuilds the month from its raw archive: each call once.
    if (first_index == 2 && std::string(second) == "settle-entered") {
      ASSERT_NO_FATAL_FAILURE(Reload_Month(layout));
      Expect_Each_Record_Once(layout);
    }
  }
  // A start that finds nothing of its moment to do runs on; most must meet theirs.
  EXPECT_GE(seconds_hit, 3) << "the second run's moments came";
}

INSTANTIATE_TEST_SUITE_P(Moments, KillAtStart,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Range(0, 2)));

}  // namespace
}  // namespace ovira
