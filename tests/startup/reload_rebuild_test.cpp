// The reload menu's rebuild of a month through the running program: the
// month is built into fresh files and put in place only at the end, so a
// rebuild that cannot read its file, fails or dies leaves the original.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include "intake/intake_fixture.h"
#include "main/startup/main_commands.h"
#include "main/startup/main_program.h"
#include "parsers/parser_harness.h"
#include "shared/text.h"
#include "store/store_entries.h"
#include "store/store_fixture.h"
#include "support/core_app.h"
#include "support/event_pump.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// SIEMENS HICOM 150 records of 16 December (no year: the archive's), and
// NORTHER-1 records of 15 December.
std::string Siemens_Lines(int count) {
  std::string lines;
  for (int n = 1; n <= count; ++n)
    lines += test::Record_Line(79, {{1, "16.12."}, {10, "10:" + std::to_string(10 + n) + ":00"}, {19, "T12"},
                                    {24, std::to_string(200 + n % 3)}, {36, "00:0" + std::to_string(1 + n % 5) + ":00"},
                                    {45, "0223456" + std::to_string(10 + n)}, {77, "ABC"}}) +
             "\r\n";
  return lines;
}

std::string Norther_Lines(int count) {
  std::string lines;
  for (int n = 1; n <= count; ++n) {
    std::string line = test::Record_Line(46, {{3, "1"}, {5, "0"}, {10, std::to_string(200 + n % 3)}, {18, "C01234"}});
    line[0] = 'S';
    const std::string frame = test::Record_Line(46, {{27, "12/15"}, {33, "10:3" + std::to_string(n % 10)},
                                                     {39, "00:0" + std::to_string(1 + n % 5) + ":23"}});
    line.replace(26, 20, frame.substr(26, 20));
    lines += line + "  9902123456" + std::to_string(n % 10) + "\r\n";
  }
  return lines;
}

// Panasonic KX-TDA call lines of 15 December.
std::string Panasonic_Lines(int count) {
  std::string lines;
  for (int n = 1; n <= count; ++n)
    lines += test::Record_Line(65, {{1, "15/12/26"},
                                    {10, "10:" + std::to_string(10 + n) + "AM"},
                                    {18, std::to_string(200 + n % 4)},
                                    {24, "00" + std::to_string(1 + n % 3)},
                                    {27, "0223456" + std::to_string(10 + n)},
                                    {58, "00:0" + std::to_string(1 + n % 5) + ":05"}}) +
             "\r\n";
  return lines;
}

constexpr const char* kMonthFiles[] = {"Report-122026.db", "DDep-122026.db", "MExt-122026.db", "MDep-122026.db",
                                       "HDep-122026.db"};

class ReloadRebuild : public test::SettingsTest {
 protected:
  void SetUp() override {
    test::SettingsTest::SetUp();
    test::Core_App();
    app.Make_Folder("Record");
    timings.TimerReload = 1;
    timings.TimerCheckReload = 1;
    timings.TimerAfterReload = 1;
    timings.TimerAfterReload_PauseScreen = 1;
    timings.TimerPoolingSource = 1;
    timings.TimerTrigPooling = 1;
    timings.Timer_After_LabelType_Click = 1;
    timings.TimerRunning_New = 1;
    state.system.intStepToGetData = 1;
    state.system.IntCount = 1;
    state.system.str_Save_Database_After_Analyze_Suddenly = "1";
    state.sites.str_Site_MultiAction[1] = "1";
    state.reload.str_Reload_Speed = "20";
  }
  void Make(const std::string& format) {
    state.sites.str_Site_Pabx[1] = format;
    program = std::make_unique<MainProgram>(state, host, clock, timings, hooks, seams);
    state.run.str_Work_State = "Make_Ready";
  }
  bool Idle() const {
    return state.run.str_Work_State == "Make_Ready" && !state.run.bBusy && !program->store_running() &&
           state.pending_queue.entries.empty() && !state.intake.bRecord_Timer_On;
  }
  // The collector's lines through the live road into the month database.
  void Live(const std::string& lines, size_t calls) {
    app.Write("Temp1.Tmp", lines);
    program->TimerPoolingSource.start(1);
    ASSERT_TRUE(test::Pump_Until([&] { return Idle() && Rows("Report-122026.db").size() == calls; }))
        << Rows("Report-122026.db").size();
  }
  // The reload of December's archive, to its end.
  void Reload_To_The_End() {
    ASSERT_TRUE(test::Pump_Until([&] { return Idle(); }));
    ASSERT_TRUE(program->Start_Reload(app / "Record" / "DATA-122026.TXT"));
    EXPECT_TRUE(state.month_rebuild.Active());
    ASSERT_TRUE(test::Pump_Until([&] {
      return !state.month_rebuild.Active() && state.run.str_Deferred_Action == "First" && Idle();
    }));
  }
  std::vector<std::vector<test::Cell>> Rows(const std::string& file, const std::string& columns = "*") {
    const fs::path path = app / "Record" / file;
    if (!fs::exists(path)) return {};
    return test::Rows_Of_File(path, "SELECT " + columns + " FROM Data ORDER BY rowid");
  }
  // Five live calls of December with their files as the live road left them.
  void Live_Month() {
    Make("SIEMENS HICOM 150");
    ASSERT_NO_FATAL_FAILURE(Live(Siemens_Lines(5), 5));
    program->TimerPoolingSource.stop();
    ASSERT_TRUE(test::Pump_Until([&] { return Idle(); }));
    for (const char* f : kMonthFiles) original[f] = test::Bytes_Of(app / "Record" / f);
  }
  void Expect_Original_Month() {
    for (const char* f : kMonthFiles) EXPECT_EQ(test::Bytes_Of(app / "Record" / f), original[f]) << f;
  }
  // Turns of the event loop, one at a time, until the reload has read at
  // least `lines` lines. Its batches follow one another at each turn, so a
  // pump that runs the loop for a while between two looks can find it only
  // at its end on a fast machine.
  bool Reload_Past(long lines) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      if (Val_Number(state.run.str_Reload_Cursor) >= lines) return true;
      if (Upper_Ascii(state.run.str_Reload_Cursor) == "END") return false;
      QCoreApplication::processEvents();
    }
    return false;
  }
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(app / "Record"))
      if (e.path().filename().string().find(".rebuil") != std::string::npos) out.push_back(e.path().filename());
    return out;
  }

  FixedClock clock{LocalDateTime{2026, 12, 20, 10, 0, 0}};
  MainState state;
  HeadlessAnnounceHost host;
  MainTimings timings;
  MainWindowHooks hooks;
  MainProgramSeams seams;
  std::unique_ptr<MainProgram> program;
  std::map<std::string, std::string> original;  // the month's files before the reload
};

// Formats whose live and reload editions read a record alike: the month
// rebuilt from the raw archive the live road wrote holds the same rows and
// sums as the month the live road built.
TEST_F(ReloadRebuild, ARebuiltMonthEqualsTheLiveBuiltMonth) {
  struct Case {
    const char* format;
    std::string lines;
    size_t calls;
  };
  const Case cases[] = {
      {"SIEMENS HICOM 150", Siemens_Lines(45), 45},
      {"NORTHER-1", Norther_Lines(30), 30},
      {"Panasonic KX-TDA", Panasonic_Lines(40), 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    for (const auto& e : fs::directory_iterator(app / "Record")) fs::remove(e.path());
    Make(c.format);
    ASSERT_NO_FATAL_FAILURE(Live(c.lines, c.calls));
    std::map<std::string, std::vector<std::vector<test::Cell>>> live;
    for (const char* f : kMonthFiles) live[f] = Rows(f);
    state.day_counters.LblCountAll = "45";
    state.calling_show.str_Calling_Show_Type_3 = "0";

    Reload_To_The_End();
    EXPECT_EQ(Rows("Report-122026.db"), live["Report-122026.db"]);
    for (const char* f : kMonthFiles) {
      if (std::string(f).rfind("Report", 0) == 0) continue;
      // A rebuilt summary writes "0" where the live one left "-".
      auto rebuilt = Rows(f);
      auto expected = live[f];
      for (auto* rows : {&rebuilt, &expected})
        for (auto& row : *rows)
          for (auto& cell : row)
            if (cell == "-" || cell == "0") cell = "0";
      EXPECT_EQ(rebuilt, expected) << f;
    }
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(state.day_counters.LblCountAll, "45") << "the day's count is back";
    EXPECT_EQ(state.calling_show.str_Calling_Show_Type_3, "0") << "the call-kind switches are back";
    EXPECT_EQ(state.run.str_Work_State, "Make_Ready");
    program.reset();
  }
}

// The live list after a reload of a month whose live calls it showed: each
// call once (the rebuilt one), a call of another month as it was; a reload
// that is stopped leaves the list as it was before.
TEST_F(ReloadRebuild, TheLiveListShowsEachReloadedCallOnce) {
  const std::string november = "1||201|0299999|30/11/2026|10:00:00|" + std::string(25, '|');
  const std::vector<std::string> december = {"022345615", "022345614", "022345613", "022345612", "022345611"};
  struct Case {
    const char* what;
    bool other_month;  // a November call shown before the month's live calls
    bool stopped;      // the reload fails on its first line
  };
  const Case cases[] = {
      {"the month's live calls", false, false},
      {"beside a call of another month", true, false},
      {"a reload that is stopped", false, true},
      {"a stopped reload beside a call of another month", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.reset();
    for (const auto& e : fs::directory_iterator(app / "Record")) fs::remove(e.path());
    Clear_Display_Ring(state.display_ring);
    if (c.other_month) Store_Display_Line(state.display_ring, november);
    ASSERT_NO_FATAL_FAILURE(Live_Month());
    if (c.stopped) program->seams().Reload_Line = [](const std::string&) { throw std::runtime_error("parser fault"); };
    ASSERT_NO_FATAL_FAILURE(Reload_To_The_End());

    // The lines the list is drawn from, newest first, by dialled number.
    std::vector<std::string> shown;
    for (const std::string& line : Web_Monitor_Lines(state.display_ring, kDisplayRingUsed))
      shown.push_back(Display_Line_Values(line)[3]);
    std::vector<std::string> expected = december;
    if (c.other_month) expected.push_back("0299999");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Rows("Report-122026.db").size(), 5u) << "the database holds each call once";
  }
}

// A file that cannot be read, and a rebuild that fails on the way: the
// month keeps its files, nothing the reload queued is left to be stored
// into them, and the program goes back to live intake.
TEST_F(ReloadRebuild, AFailedRebuildLeavesTheOriginalMonth) {
  ASSERT_NO_FATAL_FAILURE(Live_Month());
  const std::string archive = app.Read("Record/DATA-122026.TXT");

  // A name that leads nowhere.
  fs::rename(app / "Record" / "DATA-122026.TXT", app / "Record" / "kept.txt");
  fs::create_symlink(app / "Record" / "gone.txt", app / "Record" / "DATA-122026.TXT");
  EXPECT_FALSE(program->Start_Reload(app / "Record" / "DATA-122026.TXT"));
  EXPECT_FALSE(state.month_rebuild.Active());
  EXPECT_TRUE(Leftovers().empty());
  fs::remove(app / "Record" / "DATA-122026.TXT");
  fs::rename(app / "Record" / "kept.txt", app / "Record" / "DATA-122026.TXT");

  // The parse of the fourth line fails after three calls were queued and
  // a store run had put two of them into the fresh files.
  int lines = 0;
  program->seams().Reload_Line = [&](const std::string& line) {
    if (++lines == 4) throw std::runtime_error("parser fault");
    (void)line;
    Queue_Pending_Entry(state.pending_queue, test::Entry({{test::fDate, "16/12/2026"}}, "Report-122026.db"), false);
    if (lines == 2) program->seams().Store_Pending_Calls();
  };
  state.reload.str_Reload_Speed = "20";
  state.day_counters.LblErrShow = "7";
  ASSERT_TRUE(program->Start_Reload(app / "Record" / "DATA-122026.TXT"));
  ASSERT_TRUE(test::Pump_Until([&] { return !state.month_rebuild.Active(); }));
  Expect_Original_Month();
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_TRUE(state.pending_queue.entries.empty()) << "the reload's calls are dropped";
  EXPECT_EQ(state.day_counters.LblErrShow, "7");
  EXPECT_EQ(state.run.str_Work_State, "Make_Ready");
  EXPECT_FALSE(state.run.bBusy);
  EXPECT_TRUE(program->TimerPoolingSource.isActive()) << "live intake resumes";
  EXPECT_NE(state.pending_schedule.LabelDBase.find("Reload stopped"), std::string::npos);
  EXPECT_EQ(app.Read("Record/DATA-122026.TXT"), archive);
}

// The program killed in the middle of a rebuild, after a store run had
// written into the fresh files: the next start keeps the whole original.
TEST_F(ReloadRebuild, KilledHalfWayTheNextStartKeepsTheOriginal) {
  ASSERT_NO_FATAL_FAILURE(Live_Month());
  app.Write("Record/DATA-122026.TXT", Siemens_Lines(200));

  ASSERT_TRUE(program->Start_Reload(app / "Record" / "DATA-122026.TXT"));
  ASSERT_TRUE(Reload_Past(20)) << state.run.str_Reload_Cursor;
  // Part of the archive is parsed; the process stores what it has queued
  // and is killed.
  ASSERT_TRUE(test::Run_Then_Kill_Child([&] {
    program->seams().Store_Pending_Calls();
    return !Rows("Report-122026.db.rebuild").empty();
  }));
  program.reset();
  EXPECT_FALSE(Leftovers().empty()) << "the fresh files are left by the killed process";
  Settle_Month_Rebuilds();  // what the next start does before it stores anything
  Expect_Original_Month();
  EXPECT_TRUE(Leftovers().empty());
}

// A close during a rebuild stops it: the month keeps its files, and the
// calls the reload had queued are not stored into them at the end.
TEST_F(ReloadRebuild, AShutdownDuringARebuildKeepsTheOriginal) {
  ASSERT_NO_FATAL_FAILURE(Live_Month());
  app.Write("Record/DATA-122026.TXT", Siemens_Lines(200));
  ASSERT_TRUE(program->Start_Reload(app / "Record" / "DATA-122026.TXT"));
  ASSERT_TRUE(Reload_Past(20)) << state.run.str_Reload_Cursor;
  ASSERT_FALSE(state.pending_queue.entries.empty());
  program->Run_Shutdown_Steps();
  EXPECT_FALSE(state.month_rebuild.Active());
  Expect_Original_Month();
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_TRUE(state.pending_queue.entries.empty());
}

// The menu: the waiting calls are stored first, the window's choice is
// rebuilt, and a choice that cannot be reloaded is told.
TEST_F(ReloadRebuild, TheMenuStoresWaitingCallsThenRebuildsTheChosenMonth) {
  ASSERT_NO_FATAL_FAILURE(Live_Month());
  MainCommands commands(*program);
  std::string chosen = (app / "Record" / "DATA-122026.TXT").string();
  std::vector<MainCommands::Window> opened;
  commands.open_window = [&](MainCommands::Window w, MainCommands::WindowDone done) {
    opened.push_back(w);
    if (w != MainCommands::Window::Reload) return false;
    done(chosen);
    return true;
  };
  state.run.str_Admin_Log_On = "YES";
  // A call of another month waits to be stored.
  Queue_Pending_Entry(state.pending_queue, test::Entry({{test::fDate, "30/11/2026"}}, "Report-112026.db"), false);
  commands.MnuReload_Click();
  EXPECT_EQ(opened, (std::vector<MainCommands::Window>{MainCommands::Window::Processing,
                                                       MainCommands::Window::Reload}));
  EXPECT_TRUE(state.month_rebuild.Active());
  ASSERT_TRUE(test::Pump_Until([&] { return !state.month_rebuild.Active() && Idle(); }));
  EXPECT_EQ(Rows("Report-122026.db").size(), 5u);

  chosen = (app / "Record" / "DATA-132026.TXT").string();
  host.open().clear();
  commands.MnuReload_Click();
  EXPECT_FALSE(state.month_rebuild.Active());
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_NE(host.open()[0].model->message().find("cannot be reloaded"), std::string::npos);
}

}  // namespace
}  // namespace ovira
