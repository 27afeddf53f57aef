// The program killed at a named moment of a backlog's take, then killed
// again at a named moment of the start that recovers from that kill, while
// records go on arriving between the runs, or with none arriving after a
// kill at the backlog's last store. After a clean third run every record of
// a call is one row of its month, every summary sums each call once, the
// raw archive holds each record line once (a record of no call included),
// so that a reload of the month books each call once too, and the stop
// says nothing is left for the next start.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/intake/hand_off_intake.h"
#include "main/reports/engine/summary_presummed.h"
#include "main/reports/engine/summary_query.h"
#include "main/startup/main_program.h"
#include "parsers/parser_harness.h"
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
constexpr const char* kSiemens = "SIEMENS HICOM 150";
constexpr const char* kAlcatel = "ALCATEL 4400-3";
struct Layout {
  const char* name;
  std::vector<Backlog> backlogs;
  const char* pabx = kSiemens;
};
const Layout kLayouts[] = {
    {"one site", {{1, 4000}}},
    // Each batch takes site 1 first: its few calls are stored long before
    // the large backlog of site 2 is.
    {"two sites", {{1, 60}, {2, 4000}}},
    // Records of two lines, the first held until its second comes, and the
    // last record of every tick one that makes no call (kept in the raw
    // archive as rejected): whenever the journal is written, the site's
    // lines handed over reach past the last line that any call names, so
    // only the site's hand-over mark tells a restart they are done with.
    {"two-line records", {{1, 4000}}, kAlcatel},
};

// Every moment is placed by a count the test sets, never by the build's
// speed: a tick of the record loop takes exactly kTickRecords records (no
// work time past them), a part handed to the store holds at most 1,000
// calls, and "@all" stands for the count of every call of the backlog.
constexpr int kTickRecords = 50;

// Moments of the start after the first run; the start meets settle-renamed
// only where the settling changes the intake file.
const char* const kSecondKills[] = {"journal-loaded", "journal-rewritten", "settle-entered", "settle-renamed"};

struct FirstKill {
  const char* moment;
  // No record arrives after this kill: the next starts find nothing new,
  // and only the start itself may bring the month's files level.
  bool quiet;
  // The second moment the start after it may pass by (nullptr: none).
  const char* may_pass = nullptr;
  // The kill leaves the month's summaries short of its last commit: only
  // the next start's levelling brings them level.
  bool summaries_short = false;
};
const FirstKill kFirstKills[] = {
    {"store-part-committed", false},  // a store part committed
    {"journal-written@2", false},     // the journal written
    {"archive-flushed@2", false},     // the raw archive written
    {"mid-take@30", false},           // the 30th tick of the take: 1,500 records parsed
    // The store of the backlog's last call: after its month commit, before
    // its summaries catch up and before the journal lets go of it; then
    // after the store has handed it back, before it leaves the queue and
    // the journal. The batch may have emptied the intake file by then.
    {"month-committed@all", true, "settle-renamed", true},
    {"commit-taken-back@all", true, "settle-renamed"},
};

// A number of its own for the n-th record of a site. Every site's numbers
// are of one class: a summary sums only the calls of a class, so a
// site of unclassed calls would hide a summary left short of them.
std::string Number_Of(int site, int n) {
  char number[32];
  std::snprintf(number, sizeof number, "02%d%06d", site, n);
  return number;
}

// Whether the n-th record of a site makes a call: of two-line records, the
// last of each tick does not (its month is 13).
bool Makes_Call(const Layout& layout, int n) {
  return std::string_view(layout.pabx) != kAlcatel || n % kTickRecords != kTickRecords - 1;
}

// The lines of the n-th record of a site, to a number of its own.
std::vector<std::string> Record_Of(const Layout& layout, int site, int n) {
  const std::string number = Number_Of(site, n);
  if (std::string_view(layout.pabx) != kAlcatel) return {test::Siemens_Record_Today(number)};
  const std::tm& today = test::Test_Day();
  char year[16], month_day[32], serial[16];
  std::snprintf(year, sizeof year, "%02d", today.tm_year % 100);
  std::snprintf(month_day, sizeof month_day, "%02d%02d", Makes_Call(layout, n) ? today.tm_mon + 1 : 13, today.tm_mday);
  std::snprintf(serial, sizeof serial, "%07d", n);  // every first line its own
  return {test::Record_Line(80, {{1, "|"}, {2, "201"}, {12, serial}, {39, year}, {41, month_day}, {45, "1015"},
                                 {52, "0"}, {54, "01"}, {57, "00"}, {78, "|0|"}}),
          test::Record_Line(80, {{1, "|"}, {2, "2002"}, {11, number}, {66, "7"}, {71, "12"}, {76, "|B|S|"}})};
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
    std::vector<IniEntry> keys = {{"Systems", "intStepToGetData", "1"},
                                  {"TrigTime", "IntCount", std::to_string(kTickRecords)}};
    std::vector<std::string> names;
    for (const Backlog& b : layout.backlogs) names.push_back("Corvex" + std::to_string(b.site));
    for (const std::string& name : names) {
      keys.push_back({name, "Use", "Serial"});
      keys.push_back({name, "Port", "/nonexistent/tty"});
      keys.push_back({name, "Pabx", layout.pabx});
      keys.push_back({name, "MultiAction", "1"});
    }
    // A status port of its own, so that tests may run side by side.
    keys.push_back({"FixSerial", "IPServerPort", std::to_string(test::Free_Port())});
    ASSERT_TRUE(Ini_Put(app_ / "Setting/Configuration.ini", keys));
    layout_ = &layout;
    sent_.assign(10, 0);
    for (const Backlog& b : layout.backlogs) Arrive(b.site, b.records);
  }
  // Records appended to a site's hand-off file under the lock on the file.
  void Arrive(int site, int count) {
    std::string lines;
    for (int k = 0; k < count; ++k)
      for (const std::string& line : Record_Of(*layout_, site, sent_[site]++)) lines += line + "\r\n";
    ASSERT_TRUE(Append_File_Self_Locked(app_ / ("Temp" + std::to_string(site) + ".Tmp"), lines));
  }

  std::unique_ptr<test::ProgramChild> Start(const std::string& kill_at) {
    std::vector<std::string> env = {"OVIRA_HOME=" + app_.path().string(), "XDG_CONFIG_HOME=" + (app_ / "xdg").string(),
                                    "QT_QPA_PLATFORM=offscreen",
                                    "OVIRA_TIMINGS=StartWaitTicks=1,TimerOpenAppStep=20,CloseSettle=0,AnnounceTimeout=50,"
                                    "RecordTickWork=0",
                                    std::string(kKillAtVariable) + "=" + kill_at};
    return std::make_unique<test::ProgramChild>(app_ / "Ovira", env, app_ / "output.txt");
  }
  std::string Output() const { return test::Read_Text(app_ / "output.txt"); }
  // The intake's and the journal's lines of the diagnostic log, for a failure.
  std::string Diag_Tail() const { return test::Diag_Lines_Of(app_.path(), {"intake", "journal", "archive"}); }
  // How many runs on this folder have ended their start: a run is ready
  // once the count has grown past what it was before the run.
  std::size_t Ready_Count() const { return test::Diag_Count(app_.path(), "ready (Make_Ready)"); }
  bool Nothing_Waits() const {
    std::error_code ec;
    for (int site = 1; site <= 2; ++site) {
      const fs::path hand_off = app_ / ("Temp" + std::to_string(site) + ".Tmp");
      if (fs::exists(hand_off, ec) && fs::file_size(hand_off, ec) > 0) return false;
    }
    return !fs::exists(Intake_File(), ec) || fs::file_size(Intake_File(), ec) == 0;
  }
  // The calls of the records sent: the rows the month file must come to.
  int Sent() const {
    int all = 0;
    for (const int records : sent_)
      for (int n = 0; n < records; ++n) all += Makes_Call(*layout_, n) ? 1 : 0;
    return all;
  }
  fs::path Month() const { return app_ / "Record" / test::This_Month_File(); }
  // The calls of the month a summary sums: those of a class.
  long long Classed_Calls() const {
    SQLite::Database month(Month().string(), SQLite::OPEN_READONLY);
    return month.execAndGet("SELECT count(*) FROM Data WHERE CAST(Destype AS INTEGER) BETWEEN 1 AND 8").getInt64();
  }

  // A run asked to die at a moment, and how it ended. A moment the run may
  // never reach (`may_pass`) leaves it to be killed once its backlog is
  // done. Any other must come within the run's own work: once that is over
  // (its start ended, every record stored, the journal let go) the run is
  // stopped, and a run without its moment is known at once, not at the
  // ceiling.
  test::MomentEnd Run_Killed_At(const std::string& kill_at, std::chrono::seconds ceiling, bool may_pass = true) {
    const std::size_t ready_before = Ready_Count();
    auto done = [&] {
      return Ready_Count() > ready_before && Nothing_Waits() && test::Month_Rows(Month()) >= Sent() &&
             (may_pass || test::Journal_Let_Go(app_.path()));
    };
    const test::MomentEnd end =
        test::Run_To_Moment([&] { return Start(kill_at); }, app_.path(), app_ / "output.txt", kill_at, done, ceiling, may_pass);
    End_Collectors();
    return end;
  }

  // A clean run to the end of everything that waits, stopped by SIGTERM.
  // Once nothing waits in the hand-off files nor in the intake file, every
  // line is parsed; the stop stores whatever is still queued, so a late
  // double is a row once the program has ended.
  void Last_Run() {
    const std::size_t ready_before = Ready_Count();
    auto program = Start("");
    ASSERT_TRUE(test::Eventually([&] { return Ready_Count() > ready_before || !program->Running(); })) << Output();
    test::Eventually([&] { return Nothing_Waits() && test::Month_Rows(Month()) >= Sent(); }, 300s);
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
        if (Makes_Call(layout, n)) numbers.push_back(Number_Of(b.site, n));
        for (const std::string& line : Record_Of(layout, b.site, n)) lines.push_back(Trim_Blanks(line));
      }
    std::sort(numbers.begin(), numbers.end());
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> rows = test::Stored_Dial_Numbers(Month());
    std::sort(rows.begin(), rows.end());
    ASSERT_EQ(rows.size(), numbers.size()) << Diag_Tail();
    EXPECT_EQ(rows, numbers);
    // A summary sums the calls of a class (a call of no class is in none).
    const long long classed = Classed_Calls();
    EXPECT_GT(classed, 0);
    EXPECT_EQ(classed, static_cast<long long>(numbers.size())) << "every call of every site has a class";
    const auto summed = test::Summed_Calls(app_ / "Record", test::This_Month_File());
    EXPECT_FALSE(summed.empty());
    for (const auto& [file, calls] : summed) EXPECT_EQ(calls, classed) << file;
    const std::vector<std::string> archived = test::Archived_Record_Lines(app_ / "Record" / This_Month_Archive());
    EXPECT_EQ(archived.size(), lines.size()) << "record lines in the raw archive";
    EXPECT_TRUE(archived == lines) << "each record line once in the raw archive";
  }

  // A Summary of the whole month read from its summary file (MExt) for the
  // extension that made every call, in either language of the windows,
  // equals the same Summary read from the month's calls, and holds every
  // classed call.
  void Expect_Summary_Of_The_Month_From_Its_Files() {
    const std::string month_file = test::This_Month_File();
    const std::string mm_yyyy = "/" + month_file.substr(7, 2) + "/" + month_file.substr(9, 4);
    const long long classed = Classed_Calls();
    for (const char* language : {"English", "Thai"}) {
      SCOPED_TRACE(language);
      ReportInputs inputs;
      inputs.str_Language = language;
      Clear_Find_Criteria(inputs.find);
      SummaryRun files;
      files.criteria.str_Report_Start_Date = "01" + mm_yyyy;
      files.criteria.str_Report_Start_Time = "00:00:00";
      files.criteria.str_Report_End_Date =
          std::to_string(Days_In_Month(std::stoi(month_file.substr(9, 4)), std::stoi(month_file.substr(7, 2)))) +
          mm_yyyy;
      files.criteria.str_Report_End_Time = "23:59:59";
      Start_Summary_Build(files);
      files.grid.Row(1).label = "< 201 >";
      SummaryRun calls;
      calls.criteria = files.criteria;
      Start_Summary_Build(calls);
      calls.grid.Row(1).label = files.grid.Row(1).label;
      Do_Sum_Month_Extension_File(files, month_file);
      for (SummarySlice slice : kSummarySlices) Do_Sum_Raw_Extension_Row(calls, inputs, 1, "201", slice, month_file);
      long long counted = 0;
      for (int c = 1; c <= kSummaryTickedClasses; ++c) {
        EXPECT_EQ(files.grid.Row(1).Class(c), calls.grid.Row(1).Class(c)) << "class " << c;
        counted += files.grid.Row(1).Class(c).connected + files.grid.Row(1).Class(c).missed;
      }
      EXPECT_EQ(counted, classed) << "the Summary from the summary files holds every call of the month";
    }
  }

  // A Reload Data of this month, in this process, on the folder the runs left.
  void Reload_Month(const Layout& layout) {
    test::Core_App();
    const std::tm& now = test::Test_Day();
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
      state.sites.str_Site_Pabx[b.site] = layout.pabx;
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
  const Layout* layout_ = nullptr;
  std::vector<int> sent_;
};

// A first moment as the program is told it: "@all" is every call of the
// backlog.
std::string Moment_Of(const FirstKill& kill, const Layout& layout) {
  std::string moment = kill.moment;
  const std::size_t all = moment.find("@all");
  if (all == std::string::npos) return moment;
  int calls = 0;
  for (const Backlog& b : layout.backlogs)
    for (int n = 0; n < b.records; ++n) calls += Makes_Call(layout, n) ? 1 : 0;
  return moment.substr(0, all) + "@" + std::to_string(calls);
}

TEST_P(KillAtStart, EachRecordIsStoredAndArchivedOnce) {
  const auto [first_index, layout_index] = GetParam();
  const FirstKill& kill = kFirstKills[first_index];
  const Layout& layout = kLayouts[layout_index];
  const std::string first = Moment_Of(kill, layout);
  // After a quiet kill the next start is first left alone too: nothing new
  // arrives, and its clean stop must leave the month's files level.
  std::vector<std::string> seconds;
  if (kill.quiet) seconds.emplace_back();
  seconds.insert(seconds.end(), std::begin(kSecondKills), std::end(kSecondKills));
  for (const std::string& second : seconds) {
    SCOPED_TRACE(std::string(layout.name) + ": killed at " + first + ", then " +
                 (second.empty() ? std::string("a clean start") : "at " + second));
    ASSERT_NO_FATAL_FAILURE(Lay_Out(layout));
    const test::MomentEnd first_end = Run_Killed_At(first, 300s, false);
    ASSERT_EQ(first_end, test::MomentEnd::Killed)
        << "the first run was not killed at its moment: " << test::Moment_End_Name(first_end) << "\n" << Diag_Tail();
    if (kill.summaries_short) {
      // Otherwise the case would pass without the start's levelling.
      const long long classed = Classed_Calls();
      for (const auto& [file, calls] : test::Summed_Calls(app_ / "Record", test::This_Month_File()))
        ASSERT_LT(calls, classed) << file << ": the kill left the summary short of the month's last commit";
    }
    // Records go on arriving while it is down, unless the kill is a quiet one.
    if (!kill.quiet) {
      for (const Backlog& b : layout.backlogs) Arrive(b.site, 7);
    }
    if (!second.empty()) {
      // A start that finds nothing of its moment to do runs on; only the
      // moment named may be passed by.
      const bool may_pass = kill.may_pass != nullptr && second == kill.may_pass;
      const test::MomentEnd second_end = Run_Killed_At(second, 120s, may_pass);
      if (!may_pass) {
        EXPECT_EQ(second_end, test::MomentEnd::Killed) << "the second run was not killed at " << second << ": "
                                                       << test::Moment_End_Name(second_end) << "\n" << Diag_Tail();
      }
    }
    if (!kill.quiet) {
      for (const Backlog& b : layout.backlogs) Arrive(b.site, 5);
    }
    ASSERT_NO_FATAL_FAILURE(Last_Run());
    ASSERT_NO_FATAL_FAILURE(Expect_Each_Record_Once(layout));
    if (kill.quiet) Expect_Summary_Of_The_Month_From_Its_Files();
    // The reload rebuilds the month from its raw archive: each call once.
    if (first_index == 2 && second == "settle-entered") {
      ASSERT_NO_FATAL_FAILURE(Reload_Month(layout));
      Expect_Each_Record_Once(layout);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, KillAtStart,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kFirstKills))),
                                            ::testing::Range(0, static_cast<int>(std::size(kLayouts)))));

}  // namespace
}  // namespace ovira
