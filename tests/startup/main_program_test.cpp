// The start-up, close and shutdown of the main program, run in this process
// on a temporary installation folder without a screen.
#include "main/startup/main_program.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "main/rating/rate_code_files.h"
#include "main/startup/program_log.h"
#include "main/store/directory_database.h"
#include "main/store/schemas.h"
#include "platform/ini_file.h"
#include "store/store_fixture.h"
#include "support/core_app.h"
#include "support/event_pump.h"
#include "support/free_port.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class MainProgramTest : public test::SettingsTest {
 protected:
  void SetUp() override {
    test::SettingsTest::SetUp();
    test::Core_App();
    ::setenv("XDG_CONFIG_HOME", (app / "xdg").c_str(), 1);
    app.Write("Setting/Configuration.ini", "[FixSerial]\r\nIPServerPort=" + std::to_string(test::Free_Port()) + "\r\n");
    // Collector files for the first four sites; not runnable, so nothing
    // is started from a test.
    for (int n = 1; n <= 4; ++n) app.Write("Corvex" + std::to_string(n), "");
    timings.StartWaitTicks = 1;
    timings.TimerOpenAppStep = 1;
    timings.CloseSettle = 0;
  }

  void Make(MainProgramSeams seams = {}) {
    hooks.End_Program = [this](int code) { exit_code = code; };
    hooks.Default_Printer_Name = [] { return std::string(); };  // a machine without a printer
    // The folder has no rate files; their loader has tests of its own.
    if (!seams.Load_Rate_Tables && !real_rate_tables) seams.Load_Rate_Tables = [] {};
    program = std::make_unique<MainProgram>(state, host, clock, timings,
                                            hooks, std::move(seams));
  }

  bool Pump_Until(const std::function<bool()>& condition) { return test::Pump_Until(condition); }
  bool Start() {
    program->Form_Load();
    return Pump_Until([&] { return state.run.str_Work_State == "Make_Ready" || !host.open().empty(); });
  }
  std::string Diag() const {
    std::string all;
    for (const auto& e : fs::directory_iterator(app / "Temp"))
      if (e.path().filename().string().rfind("Diag-", 0) == 0) all += app.Read("Temp/" + e.path().filename().string());
    return all;
  }
  // Answers the open message window and lets its caller go on.
  void Answer(bool ok) {
    ASSERT_FALSE(host.open().empty());
    auto& model = *host.open().back().model;
    if (ok)
      model.Ok();
    else
      model.Cancel();
    host.Settle();
  }

  FixedClock clock{LocalDateTime{2026, 3, 4, 9, 3, 7}};
  MainState state;
  HeadlessAnnounceHost host;
  MainTimings timings;
  MainWindowHooks hooks;
  std::unique_ptr<MainProgram> program;
  int exit_code = -1;
  bool real_rate_tables = false;  // the start-up loads <app>/Rate/ itself
};

// A start-up step that fails is logged with its name and the next steps
// still run, once each.
TEST_F(MainProgramTest, AFailingSecondPhaseStepIsLoggedAndTheStartGoesOn) {
  int rate_loads = 0;
  MainProgramSeams seams;
  seams.Load_Rate_Tables = [&] {
    ++rate_loads;
    throw std::runtime_error("Code-Local.txt unreadable");
  };
  seams.Load_Pending_Queue = [] { throw std::runtime_error("DBaseLog.txt unreadable"); };
  // No intake: its first poll, at once after the start-up, would visit
  // every channel and leave the last one current.
  timings.TimerPoolingSource = 0;
  Make(std::move(seams));
  ASSERT_TRUE(Start());
  EXPECT_EQ(state.run.str_Work_State, "Make_Ready");
  EXPECT_EQ(rate_loads, 1);
  EXPECT_TRUE(app.Diag_Has("startup", "Load_Rate_Tables failed: Code-Local.txt unreadable")) << Diag();
  EXPECT_TRUE(app.Diag_Has("startup", "pending queue failed: DBaseLog.txt unreadable")) << Diag();
  // Steps after the failing ones ran.
  EXPECT_EQ(state.current_site.str_Current_Site, "1");
  EXPECT_EQ(state.run.str_Default_Trunk_Range, "A100200-A100209");
  EXPECT_NE(app.Read("OviraLog.txt").find("= Ovira is Running ... Completed"), std::string::npos);
  // No printer: no message, the start went on.
  EXPECT_TRUE(host.open().empty());
  EXPECT_EQ(state.run.CmdPrintMain_ToolTip, "");
}

// Every failure between the listen and the collector check shows "5033NO"
// and ends the program; the diagnostic log names the real step and reason.
// Nothing of the shutdown runs.
TEST_F(MainProgramTest, AStartFailureShowsTheCodeAndLogsItsRealCause) {
  struct Case {
    const char* name;
    std::function<void(test::TempApp&)> spoil;
    const char* step;
  } cases[] = {
      {"directory database is a folder", [](test::TempApp& a) { a.Make_Folder("Data/DataPhone.db"); },
       "start-up ends with 5033NO at step \"directory database upgrade"},
      {"rate folder is a file", [](test::TempApp& a) { a.Write("Rate", "x"); },
       "start-up ends with 5033NO at step \"installation folders\": cannot create"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempApp fresh;
    fresh.Make_Folder("Setting");
    fresh.Write("Setting/Configuration.ini",
                "[FixSerial]\r\nIPServerPort=" + std::to_string(test::Free_Port()) + "\r\n");
    for (int n = 1; n <= 4; ++n) fresh.Write("Corvex" + std::to_string(n), "");
    c.spoil(fresh);
    state = MainState{};
    host.open().clear();
    exit_code = -1;
    Make();
    ASSERT_TRUE(Start());
    ASSERT_EQ(host.open().size(), 1u);
    EXPECT_EQ(state.announce.str_Announce_Code, "5033NO");
    EXPECT_EQ(exit_code, -1);  // the program ends only once the message is closed
    Answer(true);
    EXPECT_EQ(exit_code, kStartFailedExit);
    std::string diag;
    for (const auto& e : fs::directory_iterator(fresh / "Temp"))
      diag += fresh.Read("Temp/" + e.path().filename().string());
    EXPECT_NE(diag.find(c.step), std::string::npos) << diag;
    EXPECT_EQ(fresh.Read("OviraLog.txt").find("Closed"), std::string::npos);
    program.reset();
  }
}

// The status port held by a program other than a copy of Ovira: the
// message names the port and the program that holds it, and the program
// ends once it is answered.
TEST_F(MainProgramTest, AStatusPortHeldByAnotherProgramIsNamed) {
  QTcpServer holder;
  ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
  const std::string port = std::to_string(holder.serverPort());
  app.Write("Setting/Configuration.ini", "[FixSerial]\r\nIPServerPort=" + port + "\r\n");
  Make();
  ASSERT_TRUE(Start());
  ASSERT_EQ(host.open().size(), 1u);
  std::string self;
  std::getline(std::ifstream("/proc/self/comm"), self);
  EXPECT_EQ(state.announce.str_Announce_Line1, "The status port " + port + " is in use by \"" + self + "\" (process " +
                                                   std::to_string(::getpid()) + ").");
  EXPECT_EQ(state.announce.str_Announce_Line3,
            "Stop that program, or set another port: [FixSerial] IPServerPort in Setting/Configuration.ini");
  EXPECT_EQ(exit_code, -1);
  Answer(true);
  EXPECT_EQ(exit_code, kStartFailedExit);
}

// A stop whose last store fails ends with its own exit status and says so
// in the log; the calls stay for the next start.
TEST_F(MainProgramTest, StopWithUnstoredCallsSaysSoInItsExitStatus) {
  MainProgramSeams seams;
  seams.Pending_Count = [] { return 7; };
  seams.Store_Pending_Calls = [] {};  // the store fails: nothing leaves the queue
  Make(std::move(seams));
  ASSERT_TRUE(Start());
  program->Stop_Requested(15);
  EXPECT_TRUE(program->shutdown_done());
  EXPECT_EQ(exit_code, kUnstoredCallsExit);
  EXPECT_NE(Diag().find("stopped with 7 calls not stored"), std::string::npos) << Diag();
}

// Records the intake cannot take (its own file cannot be written) wait in
// the hand-off files: the stop says so, with the system's reason, and is
// no success although nothing was queued.
TEST_F(MainProgramTest, AStopWithRecordsTheIntakeCouldNotTakeIsNoSuccess) {
  timings.TimerPoolingSource = 5;
  Make();
  ASSERT_TRUE(Start());
  fs::create_directories(app / "Temp/Intake.Tmp");  // a folder in the way: every write fails
  app.Write("Temp1.Tmp", "a record line that waits for the intake\r\n");
  ASSERT_TRUE(Pump_Until([&] { return !state.pending_queue.str_Intake_Trouble.empty(); }));
  program->Stop_Requested(15);
  EXPECT_EQ(exit_code, kUnstoredCallsExit);
  EXPECT_NE(Diag().find("stopped with 0 calls not stored, records left in the hand-off files (Intake.Tmp cannot be "
                        "written: Is a directory); they are taken up at the next start"),
            std::string::npos)
      << Diag();
}

// A month and its summary file left with hot journals by a program killed
// in the middle of an extension deletion: the start rolls them back, so
// that read-only report readers can open them.
TEST_F(MainProgramTest, TheStartSettlesTheHotJournalsOfMonthAndSummaryFiles) {
  app.Make_Folder("Record");
  const std::string month = Month_File_Name(11, 2026);
  const std::vector<fs::path> files{Record_File(month), Record_File(Summary_File_Name(SummaryKind::DExt, month))};
  ASSERT_TRUE(test::Leave_Hot_Journals(files, 100));
  ASSERT_THROW(test::Filler_Rows_Read_Only(files[0]), SQLite::Exception);
  Make();
  ASSERT_TRUE(Start());
  for (const fs::path& file : files) {
    EXPECT_FALSE(fs::exists(file.string() + "-journal")) << file;
    EXPECT_EQ(test::Filler_Rows_Read_Only(file), 100) << file;
  }
}

// What SQLite itself would leave for good, the start removes, each with
// one line: the journal a month and its summary file shared in a commit
// killed before either file's journal named it, and an empty journal beside
// the directory database (which would also stop its upgrade). The files'
// own journals are rolled back as ever.
TEST_F(MainProgramTest, TheStartRemovesTheJournalsSQLiteWouldLeaveForGood) {
  app.Make_Folder("Record");
  app.Make_Folder("Data");
  const std::string month = Month_File_Name(11, 2026);
  const std::string summary = Summary_File_Name(SummaryKind::DExt, month);
  const std::vector<fs::path> files{Record_File(month), Record_File(summary)};
  const std::string shared = test::Leave_Unnamed_Shared_Journal(files, 100);
  ASSERT_FALSE(shared.empty()) << "the kill left the shared journal and each file's own";
  ASSERT_TRUE(Create_Database_File(DataPhone_File(), Directory_Schema()));
  std::ofstream(DataPhone_File().string() + "-journal").close();
  ASSERT_TRUE(fs::exists(DataPhone_File().string() + "-journal"));

  Make();
  ASSERT_TRUE(Start());
  EXPECT_EQ(state.run.str_Work_State, "Make_Ready") << Diag();
  for (const char* folder : {"Record", "Data"})
    for (const std::string& name : test::Folder_Names(app / folder)) {
      EXPECT_EQ(name.find("-journal"), std::string::npos) << folder << "/" << name;
      EXPECT_EQ(name.find("-mj"), std::string::npos) << folder << "/" << name;
    }
  for (const fs::path& file : files) EXPECT_EQ(test::Filler_Rows_Read_Only(file), 100) << file;
  const std::vector<std::string> lines = app.Diag_Texts("store");
  auto naming = [&lines](const std::string& name) {
    return std::count_if(lines.begin(), lines.end(),
                         [&name](const std::string& l) { return l.find(name) != std::string::npos; });
  };
  EXPECT_EQ(naming("a leftover shared journal " + shared + " that no database journal names is removed"), 1) << Diag();
  EXPECT_EQ(naming("an empty leftover database journal of DataPhone.db is removed"), 1) << Diag();
  for (const std::string& name : {month, summary})
    EXPECT_EQ(naming("the unfinished transaction of " + name + " is rolled back"), 1) << Diag();
}

// A collector that cannot be started is logged and the start goes on.
TEST_F(MainProgramTest, ACollectorThatCannotStartIsLogged) {
  Make();
  ASSERT_TRUE(Start());
  EXPECT_TRUE(state.run.bMnuMultiSite_Ticked[1]);
  EXPECT_FALSE(state.run.bMnuMultiSite_Ticked[2]);
  EXPECT_TRUE(app.Diag_Has("collector", "cannot start " + (app / "Corvex1").string())) << Diag();
  // Missing collectors of sites 5 to 9 hide their parameter menu entries.
  EXPECT_TRUE(state.run.bMnuMultiSite_Visible[4]);
  EXPECT_FALSE(state.run.bMnuMultiSite_Visible[5]);
  EXPECT_FALSE(program->Start_Collector(7));
}

// The window's close needs the administrator and the answer OK; a stop
// signal runs the same steps without either.
TEST_F(MainProgramTest, CloseNeedsTheAdministratorWhileAStopSignalDoesNot) {
  int stores = 0;
  int pending = 12;
  MainProgramSeams seams;
  seams.Pending_Count = [&] { return pending; };
  seams.Store_Pending_Calls = [&] {
    ++stores;
    pending = 0;
  };
  Make(std::move(seams));
  ASSERT_TRUE(Start());
  state.day_counters.LblCountAll = "17";

  program->Form_Unload_Request();  // nobody logged on ("99")
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_EQ(state.announce.str_Announce_Code, "29NO");
  Answer(true);
  EXPECT_FALSE(program->shutdown_done());

  state.log_on.str_Log_On_Level = "0";  // the administrator
  program->Form_Unload_Request();
  EXPECT_FALSE(program->TimerPoolingSource.isActive());  // intake paused while the question is open
  Answer(false);
  EXPECT_FALSE(program->shutdown_done());
  EXPECT_TRUE(program->TimerPoolingSource.isActive());

  state.log_on.str_Log_On_Level = "99";
  program->Stop_Requested(15);
  EXPECT_TRUE(program->shutdown_done());
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(stores, 1);
  EXPECT_EQ(Get("ReShowPara", "NumberOK"), "17");
  EXPECT_EQ(Get("ReShowPara", "DateOK"), "20260304");
  const std::string log = app.Read("OviraLog.txt");
  EXPECT_NE(log.find("20260304-090307= Ovira is Closed ...\r\n" + std::string(42, '-') + "\r\n"), std::string::npos)
      << log;
}

// A stop before the start-up has loaded anything saves nothing over the
// settings: an empty dial-code list must not replace the file.
TEST_F(MainProgramTest, AStopDuringTheWaitSavesNothing) {
  timings.StartWaitTicks = 1000;
  app.Write("Setting/Dialcode.ini", "[Code]\r\n1=02\r\n");
  Make();
  program->Form_Load();
  program->Stop_Requested(1);
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(app.Read("Setting/Dialcode.ini"), "[Code]\r\n1=02\r\n");
  EXPECT_EQ(Get("ReShowPara", "DateOK"), "<absent>");
  EXPECT_NE(app.Read("OviraLog.txt").find("Closed"), std::string::npos);
}

// A line that waited for its second line when the program stopped is
// waiting again after the start.
TEST_F(MainProgramTest, HeldLinesAreTakenBackAtStartUp) {
  const std::string first = std::string(77, 'a') + "|0|";
  app.Make_Folder("Temp");
  app.Write("Temp/Held-Lines.txt", "ALCATEL 4400-3|3|\n" + first + "\n");
  Make();
  ASSERT_TRUE(Start());
  EXPECT_EQ(state.record_loop.str_Alcatel_First_Line[3], first);
}

TEST_F(MainProgramTest, AClickOnTheWaitWindowStartsAtTheNextTick) {
  timings.StartWaitTicks = 15;
  Make();
  program->Form_Load();
  ASSERT_TRUE(Pump_Until([&] { return state.run.int_Start_Tick_Count >= 2; }));
  EXPECT_NE(state.run.str_Work_State, "Make_Ready");
  program->Wait_Label_Click();
  ASSERT_TRUE(Pump_Until([&] { return state.run.str_Work_State == "Make_Ready"; }));
  EXPECT_LT(state.run.int_Start_Tick_Count, 15);
}

TEST_F(MainProgramTest, SlipLinesAreAppendedUpToTheFirstEmptyEntry) {
  Make();
  state.number_lists.AutoSlip_File = (app / "TEL-BILL.TXT").string();
  program->Flush_Auto_Slip_Lines();
  EXPECT_FALSE(fs::exists(app / "TEL-BILL.TXT"));  // flag 0: the file is not opened

  state.run.SlipLineBuffer = {" a ", "b", "c", "", "d"};
  state.run.bSlip_Lines_Waiting = 1;
  program->Flush_Auto_Slip_Lines();
  EXPECT_EQ(app.Read("TEL-BILL.TXT"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(state.run.SlipLineBuffer, (std::vector<std::string>{"", "", "", "", "d"}));
  EXPECT_EQ(state.run.bSlip_Lines_Waiting, 0);

  // A slip file that cannot be written keeps the lines for the next flush.
  state.number_lists.AutoSlip_File = (app / "missing-folder/TEL-BILL.TXT").string();
  state.run.SlipLineBuffer = {"x"};
  state.run.bSlip_Lines_Waiting = 1;
  program->Flush_Auto_Slip_Lines();
  EXPECT_EQ(state.run.SlipLineBuffer, (std::vector<std::string>{"x"}));
  EXPECT_EQ(state.run.bSlip_Lines_Waiting, 1);
}

TEST_F(MainProgramTest, GrandstreamValuesFromSystemsWithDefaults) {
  CurrentSite current;
  Load_Grandstream_Current(current);
  EXPECT_EQ(current.int_Current_Grandstream_Fields, 48);
  EXPECT_EQ(current.str_Current_Grandstream_Prefix, "-");
  EXPECT_EQ(current.str_Current_Grandstream_Digits, "-");
  EXPECT_EQ(Get("Systems", "Grandstream_IP_PABX_UCM_6xxx"), "48");
  EXPECT_EQ(Get("Systems", "Grandstream_IP_PABX_UCM_6xxx_Digits"), "-");

  Write_Ini_String("Systems", "Grandstream_IP_PABX_UCM_6xxx", "50.5", Configuration_Ini());
  Write_Ini_String("Systems", "Grandstream_IP_PABX_UCM_6xxx_Prefix", "9", Configuration_Ini());
  Load_Grandstream_Current(current);
  EXPECT_EQ(current.int_Current_Grandstream_Fields, 50);  // half-even
  EXPECT_EQ(current.str_Current_Grandstream_Prefix, "9");
}

// A new installation's rate tables name every destination but price none
// abroad: the start-up says so once, in both languages, and no longer once
// one international rate is set.
TEST_F(MainProgramTest, DeliveredTablesWithoutInternationalRatesAreNamedAtStartUp) {
  const fs::path delivered = fs::path(OVIRA_TEST_DATA_DIR) / ".." / "data" / "Rate";
  for (const auto& entry : fs::directory_iterator(delivered))
    app.Write("Rate/" + entry.path().filename().string(), *Read_File(entry.path()));
  real_rate_tables = true;
  Make();
  ASSERT_TRUE(Start());
  ASSERT_EQ(host.open().size(), 1u);
  const std::string message = host.open().back().model->message();
  EXPECT_NE(message.find(kRatesNotSet), std::string::npos) << message;
  EXPECT_EQ(message.find(kRatesNotSet), message.rfind(kRatesNotSet));
  EXPECT_EQ(message.find("missing"), std::string::npos) << message;
  EXPECT_GT(state.rate_tables.International.Rows_In_Use(), 200u) << "the delivered table was loaded";

  std::string priced = app.Read("Rate/Code-International.txt");
  const std::size_t uk = priced.find("|00144||");
  ASSERT_NE(uk, std::string::npos);
  priced.replace(priced.find("|0.00|0.00", uk), 10, "|0.00|9.00");
  app.Write("Rate/Code-International.txt", priced);
  Answer(true);
  RateCodeTables tables;
  LongDxMatrix matrix;
  EXPECT_TRUE(Load_Rate_Tables(tables, matrix).problems.empty());
}

// The start makes the settings folder its owner's alone, tightens what is
// in it, and puts a damaged installation key aside with a message, instead
// of replacing it; the start then goes on.
TEST_F(MainProgramTest, StartTightensTheSettingsAndPutsADamagedKeyAside) {
  app.Write("Setting/Secret.key", std::string(20, 'k'));
  ::chmod((app / "Setting").c_str(), 0755);
  ::chmod((app / "Setting/Configuration.ini").c_str(), 0644);
  Make();
  ASSERT_TRUE(Start());
  auto mode = [](const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000u;
  };
  EXPECT_EQ(mode(app / "Setting"), 0700u);
  EXPECT_EQ(mode(app / "Setting/Configuration.ini"), 0600u);
  std::string aside;
  for (const auto& e : fs::directory_iterator(app / "Setting"))
    if (e.path().filename().string().starts_with("Secret.key.damaged-")) aside = e.path().filename().string();
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(app.Read("Setting/" + aside), std::string(20, 'k'));
  ASSERT_FALSE(host.open().empty());
  EXPECT_NE(host.open().front().model->message().find(aside), std::string::npos)
      << host.open().front().model->message();
  Answer(true);
  EXPECT_TRUE(Pump_Until([&] { return state.run.str_Work_State == "Make_Ready"; }));
}

TEST_F(MainProgramTest, DeliveredRateFilesAndManuals) {
  app.Write("Code-Local.txt", "new");
  app.Write("Rate/Code-Local.txt", "old");
  app.Write("Rate-LongDx.txt", "rates");
  app.Write("Manual.pdf", "m");
  std::string error;
  ASSERT_TRUE(Place_Delivered_Rate_Files(&error)) << error;
  EXPECT_EQ(app.Read("Rate/Code-Local.txt"), "new");
  EXPECT_EQ(app.Read("Rate/Rate-LongDx.txt"), "rates");
  EXPECT_FALSE(fs::exists(app / "Code-Local.txt"));
  EXPECT_FALSE(fs::exists(app / "Rate-LongDx.txt"));

  // Without an installed manual the delivered one is only removed.
  ASSERT_TRUE(Place_Delivered_Manuals(&error));
  EXPECT_FALSE(fs::exists(app / "Manual.pdf"));
  EXPECT_FALSE(fs::exists(app / "zManual/Manual.pdf"));
  app.Write("zManual/Manual.pdf", "old");
  app.Write("Web.pdf", "w");
  ASSERT_TRUE(Place_Delivered_Manuals(&error));
  EXPECT_EQ(app.Read("zManual/Web.pdf"), "w");
  EXPECT_FALSE(fs::exists(app / "Web.pdf"));
}

}  // namespace
}  // namespace ovira

namespace ovira {
namespace {

TEST(ReloadProgress, PercentOfTheCursorAndTheEndMark) {
  struct {
    const char* cursor;
    int32_t total;
    const char* caption;
  } cases[] = {{"50", 200, "25 %"}, {"1999", 2000, "99 %"}, {"2000", 2000, "99 %"}, {"END", 0, "100 %"},
               {"end", 10, "100 %"}, {"0", 10, "0 %"},       {"5", 0, ""},            {"x", 10, ""}};
  for (const auto& c : cases) EXPECT_EQ(Reload_Progress_Caption(c.cursor, c.total), c.caption) << c.cursor;
}

// The end of a reload gives the day's counts back, stores what waits, and
// returns to live intake; the pending counter shows the queue again, so the
// save timer and the counter click work as before the reload.
TEST_F(MainProgramTest, TheEndOfAReloadStoresAndReturnsToLiveIntake) {
  timings.TimerAfterReload = 1;
  timings.TimerAfterReload_PauseScreen = 1;
  timings.TimerRunning_New = 1;
  timings.Timer_After_LabelType_Click = 1;
  std::vector<size_t> store_calls;
  std::vector<std::string> commands;
  MainProgramSeams seams;
  seams.Call_Store = [&](std::span<const std::string> e) {
    store_calls.push_back(e.size());
    return e.size();
  };
  seams.Deferred_Action = [&](const std::string& c) { commands.push_back(c); };
  Make(std::move(seams));
  ASSERT_TRUE(Start());

  // A reload in progress: the next batch is asked for.
  state.run.str_Work_State = "Reload";
  state.run.str_Reload_Cursor = "50";
  state.run.int_Reload_Line_Total = 200;
  program->TimerCheckReload.start(1);
  ASSERT_TRUE(Pump_Until([&] { return !commands.empty(); }));
  EXPECT_EQ(commands, std::vector<std::string>{"RELOAD-2"});
  EXPECT_EQ(state.pending_schedule.LabelType0, "25 %");

  // Its end, with the reload's four calls queued.
  for (int i = 0; i < 4; ++i) Queue_Pending_Entry(state.pending_queue, "call " + std::to_string(i), false);
  state.run.str_Reload_Cursor = "END";
  state.run.str_Saved_Count_All = "40";
  state.run.str_Saved_Err_Show = "2";
  state.run.str_Rec_Set_Mode = "SET";
  program->TimerPoolingSource.stop();
  program->TimerCheckReload.start(1);
  ASSERT_TRUE(Pump_Until([&] { return state.run.str_Work_State == "Make_Ready"; }));
  EXPECT_EQ(state.day_counters.LblCountAll, "40");
  EXPECT_EQ(state.day_counters.LblErrShow, "2");
  EXPECT_EQ(state.run.str_Deferred_Action, "First");
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC");
  EXPECT_TRUE(program->TimerPoolingSource.isActive());
  ASSERT_TRUE(Pump_Until([&] { return !program->store_running(); }));
  EXPECT_EQ(store_calls, std::vector<size_t>{4});
  EXPECT_EQ(state.pending_schedule.LabelType0, "0");
  EXPECT_FALSE(state.run.bBusy);

  // A call taken live after the reload is stored on a click on the counter.
  Queue_Pending_Entry(state.pending_queue, "live call", false);
  const IntakeGateFlags flags{state.run.str_Work_State, state.run.str_Rec_Set_Mode, state.run.bBusy,
                              state.run.bSetting_Window_Open, state.run.bIntake_Paused_Mark};
  ASSERT_TRUE(Pending_Counter_Click(state.pending_schedule, state.pending_queue, flags));
  program->Timer_After_LabelType_Click.start(1);
  ASSERT_TRUE(Pump_Until([&] { return store_calls.size() == 2 && !program->store_running(); }));
  EXPECT_EQ(store_calls.back(), 1u);
  EXPECT_TRUE(state.pending_queue.entries.empty());
}

// After start-up the trunk and extension count shows; the call-type
// counters below the list and their two lines stay hidden.
TEST_F(MainProgramTest, StartUpHidesTheCallTypeLabels) {
  Make();
  ASSERT_TRUE(Start());
  ASSERT_EQ(state.run.str_Work_State, "Make_Ready");
  EXPECT_TRUE(state.run.bLabelExtTrk_Visible);
  EXPECT_TRUE(state.run.bLabelType_Visible[0]);  // the pending counter
  for (size_t n = 1; n <= 5; ++n) EXPECT_FALSE(state.run.bLabelType_Visible[n]) << n;
  EXPECT_FALSE(state.run.bLine251_Visible);
  EXPECT_FALSE(state.run.bLine252_Visible);
}

// The web report server asked for at start-up: a missing program keeps the
// entry at "< Stop >" with a log line; a present one runs.
TEST_F(MainProgramTest, AMissingWebServerAtStartUpKeepsStopAndIsLogged) {
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), "Systems", "OviraWSAction", "ON"));
  Make();
  ASSERT_TRUE(Start());
  ASSERT_EQ(state.run.str_Work_State, "Make_Ready");
  EXPECT_EQ(state.run.MnuWebService_Caption, " Web Service  < Stop >");
  EXPECT_FALSE(state.run.bWeb_Server_Running);
  EXPECT_NE(Diag().find("OviraWS is missing"), std::string::npos);
}

TEST_F(MainProgramTest, APresentWebServerAtStartUpRuns) {
  app.Write("OviraWS", "#!/bin/sh\nexit 0\n");
  fs::permissions(app / "OviraWS", fs::perms::owner_all);
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), "Systems", "OviraWSAction", "ON"));
  Make();
  ASSERT_TRUE(Start());
  ASSERT_EQ(state.run.str_Work_State, "Make_Ready");
  EXPECT_EQ(state.run.MnuWebService_Caption, " Web Service  < Running >");
  EXPECT_TRUE(state.run.bWeb_Server_Running);
  EXPECT_EQ(Get("Systems", "OviraWSAction"), "ON");
  EXPECT_EQ(Get("Systems", "OviraWSReboot"), "0");
}

// After start-up the save timer's ticks give the months before the current
// one their missing index, newest first; the current month is the store's.
TEST_F(MainProgramTest, OlderMonthsAreIndexedOnTheSaveTimerAfterStartUp) {
  const fs::path record = app.Make_Folder("Record");
  for (int month : {1, 2, 3}) test::Write_First_Layout_Month(record, month, 2026);
  timings.TimerSaveDBase = 1;
  MainProgramSeams seams;
  seams.Save_Tick = [] {};  // no store runs here
  Make(std::move(seams));
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Pump_Until([&] { return test::Has_Call_Time_Index(record / Month_File_Name(1, 2026)); }));
  EXPECT_TRUE(test::Has_Call_Time_Index(record / Month_File_Name(2, 2026)));
  EXPECT_FALSE(test::Has_Call_Time_Index(record / Month_File_Name(3, 2026)));
  const std::string diag = Diag();
  const auto february = diag.find("month file Report-022026.db indexed");
  ASSERT_NE(february, std::string::npos) << diag;
  EXPECT_LT(february, diag.find("month file Report-012026.db indexed"));
}

}  // namespace
}  // namespace ovira
