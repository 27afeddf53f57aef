// The main program's status channel, collector watchdog and reload path,
// run on the event loop of this process with a temporary installation.
#include <QCoreApplication>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "main/startup/main_commands.h"
#include "main/startup/main_program.h"
#include "parsers/parser_harness.h"
#include "store/store_fixture.h"
#include "support/core_app.h"
#include "support/event_pump.h"
#include "support/free_port.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class ProgramTimersTest : public test::SettingsTest {
 protected:
  // SIEMENS HICOM 150 records of site 1 on 16 December, dialled numbers
  // 022345611, 022345612, ..., each ending in CR LF.
  static std::string Siemens_Lines(int count) {
    std::string lines;
    for (int n = 1; n <= count; ++n)
      lines += test::Record_Line(79, {{1, "16.12."}, {10, "10:15:00"}, {19, "T12"}, {24, "201"}, {36, "00:01:00"},
                                      {45, "0223456" + std::to_string(10 + n)}, {77, "ABC"}}) + "\r\n";
    return lines;
  }

  void SetUp() override {
    test::SettingsTest::SetUp();
    test::Core_App();
    timings.TimerReload = 1;
    timings.TimerCheckReload = 1;
    timings.TimerAfterReload = 1;
    timings.TimerAfterReload_PauseScreen = 1;
    timings.TimerPoolingSource = 0;  // no intake in these tests
  }
  void Make() { program = std::make_unique<MainProgram>(state, host, clock, timings, hooks, seams); }
  // Site 1 takes SIEMENS HICOM 150 records, a record or more a tick, polls
  // every `step` ticks and stores after each batch.
  void Siemens_Intake(int step) {
    state.system.intStepToGetData = static_cast<int16_t>(step);
    state.system.IntCount = 1;
    state.system.str_Save_Database_After_Analyze_Suddenly = "1";
    state.sites.str_Site_Pabx[1] = "SIEMENS HICOM 150";
    state.sites.str_Site_MultiAction[1] = "1";
  }
  // The store stood in: it keeps what it is handed, in order.
  void Store_Into(std::vector<std::string>& stored) {
    seams.Call_Store = [&stored](std::span<const std::string> entries) {
      stored.insert(stored.end(), entries.begin(), entries.end());
      return entries.size();
    };
  }
  bool Pump_Until(const std::function<bool()>& condition) { return test::Pump_Until(condition); }
  // A stand-in collector on the status channel.
  std::unique_ptr<QTcpSocket> Connect_Collector() {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(program->status_server().port()));
    EXPECT_TRUE(Pump_Until([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
    return socket;
  }
  void Send(QTcpSocket& socket, const char* text) {
    socket.write(text);
    socket.flush();
    Pump_Until([&] { return socket.bytesToWrite() == 0; });
  }
  void Listen() {
    std::string error;
    ASSERT_TRUE(program->status_server().Listen(test::Free_Port(), &error)) << error;
  }
  std::string Diag() const {
    std::string all;
    for (const auto& e : fs::directory_iterator(app / "Temp"))
      if (e.path().filename().string().rfind("Diag-", 0) == 0) all += app.Read("Temp/" + e.path().filename().string());
    return all;
  }

  FixedClock clock{LocalDateTime{2026, 3, 4, 9, 3, 7}};
  MainState state;
  HeadlessAnnounceHost host;
  MainTimings timings;
  MainWindowHooks hooks;
  MainProgramSeams seams;
  std::unique_ptr<MainProgram> program;
};

// Messages carry no terminator, so two may come in one read and one
// may be cut across reads; each is taken out whole and in order.
TEST_F(ProgramTimersTest, StatusMessagesCoalescedAndSplitAcrossReads) {
  Make();
  Listen();
  state.sites.str_Site_MultiAction[1] = "1";
  state.sites.str_Site_MultiAction[3] = "1";
  auto first = Connect_Collector();
  auto second = Connect_Collector();

  Send(*first, "1PORT=ON2PORT=OFF");
  ASSERT_TRUE(Pump_Until([&] { return state.site_link.SiteLinkTable[2][0] == "OFF"; }));
  EXPECT_EQ(state.site_link.SiteLinkTable[1][0], "ON");
  EXPECT_EQ(state.site_link.SiteLinkTable[1][1], "1");
  EXPECT_EQ(state.site_link.str_Site_Port_Status[2], "OFF");
  EXPECT_FALSE(state.main_timers.bShapeComport_Green);  // the last report was OFF
  EXPECT_EQ(Get("ShowCom", "StatusPort"), "ERR");

  // Cut inside the word, then inside the next message.
  state.site_link.str_Site_Show_Status[1] = "ON";
  state.site_link.str_Site_Show_Status[3] = "ON";
  state.appearance.bShow_Com_On = true;
  Send(*second, "3NEE");
  Send(*second, "D=OFF4PORT=");
  ASSERT_TRUE(Pump_Until([&] { return state.site_link.str_Site_Show_Status[3] == "OFF"; }));
  EXPECT_EQ(Get("Corvex3", "Status"), "Communication - OFF");
  EXPECT_EQ(state.site_link.SiteLinkTable[3][1], "2");
  EXPECT_TRUE(state.site_link.SiteLinkTable[3][0].empty());  // NEED is no sign of life
  // Site 1 is still shown: the menu stays ON and the hide timer is armed.
  EXPECT_TRUE(state.appearance.bShow_Com_On);
  EXPECT_TRUE(program->TimerHideSerial.isActive());
  Send(*second, "ON");
  ASSERT_TRUE(Pump_Until([&] { return state.site_link.SiteLinkTable[4][0] == "ON"; }));
  EXPECT_TRUE(state.main_timers.bShapeComport_Green);
  EXPECT_EQ(Get("ShowCom", "StatusPort"), "OK");

  // The last shown site hidden: the menu reads OFF.
  Send(*first, "1NEED=OFF");
  ASSERT_TRUE(Pump_Until([&] { return state.site_link.str_Site_Show_Status[1] == "OFF"; }));
  EXPECT_FALSE(state.appearance.bShow_Com_On);

  // A collector that names no site: message 5017NO, nothing stored.
  Send(*first, "xxPORT=ON");
  ASSERT_TRUE(Pump_Until([&] { return !host.open().empty(); }));
  EXPECT_EQ(state.announce.str_Announce_Code, "5017NO");
  EXPECT_TRUE(state.site_link.SiteLinkTable[0][0].empty());

  // SHOW=ON goes only to the site's own connection.
  EXPECT_TRUE(program->status_server().Send_To_Site(4, "SHOW=ON"));
  ASSERT_TRUE(Pump_Until([&] { return second->bytesAvailable() >= 7; }));
  EXPECT_EQ(second->readAll().toStdString(), "SHOW=ON");
  EXPECT_EQ(first->bytesAvailable(), 0);
  EXPECT_FALSE(program->status_server().Send_To_Site(6, "SHOW=OFF"));
}

// The status port under a flood: connections beyond the bound are closed at
// once, a repeated status rewrites no settings file, and a collector that
// names no site opens one message window however often it says so.
TEST_F(ProgramTimersTest, AFloodOnTheStatusPortIsBounded) {
  Make();
  Listen();
  std::vector<std::unique_ptr<QTcpSocket>> flood;
  for (size_t i = 0; i < CollectorStatusServer::kMaxConnections + 20; ++i) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(program->status_server().port()));
    // Connected, or already closed again by the program.
    ASSERT_TRUE(Pump_Until([&] {
      return program->status_server().connections() == std::min(i + 1, CollectorStatusServer::kMaxConnections) &&
             socket->state() != QAbstractSocket::ConnectingState && socket->state() != QAbstractSocket::HostLookupState;
    }));
    flood.push_back(std::move(socket));
  }
  ASSERT_TRUE(Pump_Until([&] {
    size_t closed = 0;
    for (auto& s : flood) closed += s->state() != QAbstractSocket::ConnectedState;
    return closed == 20;
  }));
  EXPECT_EQ(program->status_server().connections(), CollectorStatusServer::kMaxConnections);

  QTcpSocket& collector = *flood.front();
  Send(collector, "1PORT=ON");
  ASSERT_TRUE(Pump_Until([&] { return Get("ShowCom", "StatusPort") == "OK"; }));
  struct stat before {};
  ASSERT_EQ(::stat(Configuration_Ini().c_str(), &before), 0);
  std::string many;
  for (int i = 0; i < 10000; ++i) many += i % 2 ? "PORT=ON" : "1PORT=ON";
  collector.write(many.data(), static_cast<qint64>(many.size()));
  ASSERT_TRUE(Pump_Until([&] { return collector.bytesToWrite() == 0 && !host.open().empty(); }));
  // Let every token arrive.
  const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  Pump_Until([&] { return std::chrono::steady_clock::now() > settle; });
  struct stat after {};
  ASSERT_EQ(::stat(Configuration_Ini().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // each write replaces the file: none happened
  EXPECT_EQ(host.open().size(), 1u);
  // Once the window is closed, the next such message opens one again.
  auto window = std::move(host.open().front());
  host.open().clear();
  window.on_closed();
  Send(collector, "PORT=ON");
  ASSERT_TRUE(Pump_Until([&] { return host.open().size() == 1; }));
}

// Only programs of this program's own user may use the status port; the
// refusals are logged once a minute.
TEST_F(ProgramTimersTest, StatusPeersOfAnotherUserAreRefused) {
  Make();
  Listen();
  // The system's table names this process as the owner of its connection.
  auto own = Connect_Collector();
  ASSERT_TRUE(Pump_Until([&] { return program->status_server().connections() == 1; }));
  program->status_server().peer_uid = [](uint16_t, uint16_t) { return std::optional<unsigned>(::geteuid() + 1); };
  std::vector<std::unique_ptr<QTcpSocket>> strangers;
  for (int i = 0; i < 3; ++i) {
    strangers.push_back(std::make_unique<QTcpSocket>());
    strangers.back()->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(program->status_server().port()));
  }
  for (auto& s : strangers) {
    ASSERT_TRUE(Pump_Until([&] { return s->state() == QAbstractSocket::UnconnectedState; }));
  }
  EXPECT_EQ(program->status_server().connections(), 1u);
  const std::string diag = app.Read_Diag_Log();
  size_t lines = 0;
  for (size_t at = diag.find("refused a status connection"); at != std::string::npos;
       at = diag.find("refused a status connection", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << diag;
  // What the own connection says still counts.
  Send(*own, "2PORT=ON");
  ASSERT_TRUE(Pump_Until([&] { return state.site_link.SiteLinkTable[2][0] == "ON"; }));
}

TEST_F(ProgramTimersTest, TheCommunicationMenuTellsEachActiveCollectorOnItsOwnConnection) {
  Make();
  Listen();
  for (int n : {1, 2}) state.sites.str_Site_MultiAction[n] = "1";
  auto one = Connect_Collector();
  auto two = Connect_Collector();
  auto idle = Connect_Collector();  // a connection no site reported on
  Send(*one, "1PORT=ON");
  Send(*two, "2PORT=OFF");
  ASSERT_TRUE(Pump_Until([&] { return state.site_link.SiteLinkTable[2][1] == "2"; }));
  state.run.str_Work_State = "Make_Ready";  // the entry is guarded and is the administrator's
  state.run.str_Admin_Log_On = "YES";
  MainCommands(*program).MnuShowComport_Click();
  ASSERT_TRUE(Pump_Until([&] { return one->bytesAvailable() >= 7 && two->bytesAvailable() >= 7; }));
  EXPECT_EQ(one->readAll().toStdString(), "SHOW=ON");
  EXPECT_EQ(two->readAll().toStdString(), "SHOW=ON");
  EXPECT_EQ(Get("ShowCom", "Status"), "Communication - ON");
  EXPECT_EQ(Get("Corvex2", "Status"), "Communication - ON");
  EXPECT_TRUE(program->TimerHideSerial.isActive());
  MainCommands(*program).MnuShowComport_Click();
  ASSERT_TRUE(Pump_Until([&] { return one->bytesAvailable() >= 8; }));
  EXPECT_EQ(one->readAll().toStdString(), "SHOW=OFF");
  EXPECT_FALSE(program->TimerHideSerial.isActive());
  QCoreApplication::processEvents();
  EXPECT_EQ(idle->bytesAvailable(), 0);
}

// A collector that falls silent is started again on the third silent tick.
TEST_F(ProgramTimersTest, ASilentCollectorIsRestarted) {
  const fs::path marker = app / "restarted.txt";
  // The marker comes by a rename, so that it is never seen before its text.
  app.Write("Corvex2", "#!/bin/sh\necho started > '" + marker.string() + ".part' && mv '" + marker.string() +
                           ".part' '" + marker.string() + "'\n");
  ::chmod((app / "Corvex2").c_str(), 0755);
  state.sites.str_Site_MultiAction[2] = "1";
  Make();
  Listen();
  state.run.str_Work_State = "Make_Ready";
  auto collector = Connect_Collector();
  Send(*collector, "2PORT=ON");
  ASSERT_TRUE(Pump_Until([&] { return state.site_link.SiteLinkTable[2][0] == "ON"; }));
  collector->abort();  // silent from here on

  program->TimerTCP1.start(5);
  ASSERT_TRUE(Pump_Until([&] { return fs::exists(marker); }));
  program->TimerTCP1.stop();
  EXPECT_EQ(app.Read("restarted.txt").rfind("started\n", 0), 0u);
  EXPECT_FALSE(state.main_timers.bShapeComport_Green);
  EXPECT_TRUE(state.site_link.str_Site_Port_Status[2].empty());
}

// A raw archive of 250 lines at speed 100: three batches, then the reload
// ends and live intake is ready again.
TEST_F(ProgramTimersTest, AReloadOf250LinesAtSpeed100TakesThreeBatches) {
  std::string archive;
  for (int i = 1; i <= 250; ++i) archive += "raw record " + std::to_string(i) + "\r\n";
  app.Write("Record/DATA-032026.TXT", archive);

  std::vector<std::string> lines;
  std::vector<std::string> cursors_at_refill;
  seams.Reload_Line = [&](const std::string& line) { lines.push_back(line); };
  seams.Refill_Live_List = [&] { cursors_at_refill.push_back(state.run.str_Reload_Cursor); };
  timings.ReloadRepaint = 0;  // a redraw after every batch
  Make();

  state.day_counters.LblCountAll = "812";
  state.day_counters.LblErrShow = "4";
  state.run.str_Work_State = "Make_Ready";
  state.run.str_Rec_Set_Mode = "REC";
  state.run.str_Reload_Cursor = "END";  // an earlier reload's end: this one starts at entry 1
  state.reload.str_Reload_Speed = "100";
  EXPECT_FALSE(program->Start_Reload(app / "Record" / "DATA-122099.TXT"));  // no such archive
  ASSERT_TRUE(program->Start_Reload(app / "Record" / "DATA-032026.TXT"));
  EXPECT_EQ(state.run.int_Reload_Line_Total, 250);
  EXPECT_EQ(state.pending_schedule.LabelType0, "0%");

  // Its end writes "First" back and gives the ready state back.
  ASSERT_TRUE(Pump_Until([&] { return state.run.str_Deferred_Action == "First"; }));
  EXPECT_EQ(state.run.str_Work_State, "Make_Ready");
  ASSERT_EQ(lines.size(), 250u);
  EXPECT_EQ(lines.front(), "raw record 1");
  EXPECT_EQ(lines.back(), "raw record 250");
  // Refilled after each of the three batches; the cursor reads 100, 200,
  // then END.
  EXPECT_EQ(cursors_at_refill, (std::vector<std::string>{"100", "200", "END"}));
  EXPECT_EQ(state.run.str_Reload_Cursor, "END");
  // The counter shows the queue again (nothing waits), not the reload's
  // "100 %" that would hold the save timer and the counter click.
  EXPECT_EQ(state.pending_schedule.LabelType0, "0");
  EXPECT_EQ(state.day_counters.LblCountAll, "812");  // the day's counts come back
  EXPECT_EQ(state.day_counters.LblErrShow, "4");
}

// A reload redraws the live list and its counters by time, at most once per
// interval and always after its last batch, so the list ends as complete as
// with a redraw per batch. The fake clock moves on `step` for each batch of
// 20 lines parsed.
TEST_F(ProgramTimersTest, AReloadRedrawsTheListByTimeAndAfterItsLastBatch) {
  using std::chrono::milliseconds;
  struct Case {
    const char* what;
    int lines;
    int every_ms;
    milliseconds step;
    std::vector<std::string> cursors_at_refill;
  };
  const Case cases[] = {
      {"interval 0: after every batch", 250, 0, milliseconds(100),
       {"20", "40", "60", "80", "100", "120", "140", "160", "180", "200", "220", "240", "END"}},
      {"100 ms a batch: every third batch, then the end", 250, 300, milliseconds(100),
       {"60", "120", "180", "240", "END"}},
      {"a quick reload: the end only", 250, 300, milliseconds(0), {"END"}},
      {"a last batch without lines still redraws what was owed", 240, 300, milliseconds(0), {"END"}},
      {"a last batch without lines after a redraw redraws nothing", 240, 0, milliseconds(0),
       {"20", "40", "60", "80", "100", "120", "140", "160", "180", "200", "220", "240"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string archive;
    for (int i = 1; i <= c.lines; ++i) archive += "raw record " + std::to_string(i) + "\r\n";
    app.Write("Record/DATA-032026.TXT", archive);
    std::vector<std::string> parsed;  // what the list would show
    std::vector<std::string> shown;   // what it shows after the last redraw
    std::vector<std::string> cursors_at_refill;
    WorkTime now{};
    seams.Work_Clock = [&] { return now; };
    seams.Reload_Line = [&](const std::string& line) {
      parsed.push_back(line);
      now += c.step / 20;
    };
    seams.Refill_Live_List = [&] {
      cursors_at_refill.push_back(state.run.str_Reload_Cursor);
      shown = parsed;
    };
    timings.ReloadRepaint = c.every_ms;
    Make();
    state.run.str_Work_State = "Make_Ready";
    state.run.bBusy = false;
    state.run.str_Reload_Cursor = "END";
    state.reload.str_Reload_Speed = "20";
    ASSERT_TRUE(program->Start_Reload(app / "Record" / "DATA-032026.TXT"));
    ASSERT_TRUE(Pump_Until([&] { return state.run.str_Deferred_Action == "First"; }));
    EXPECT_EQ(cursors_at_refill, c.cursors_at_refill);
    ASSERT_EQ(parsed.size(), static_cast<size_t>(c.lines));
    EXPECT_EQ(shown, parsed);
    program.reset();
  }
}

// The first poll after the polling timer is switched on (the end of the
// start-up, back from "SET") reads a waiting backlog at once, whatever the
// step and the timer's interval; the polls after it keep both.
TEST_F(ProgramTimersTest, TheFirstPollAfterPollingIsSwitchedOnReadsAtOnce) {
  clock.Set(LocalDateTime{2026, 12, 20, 10, 0, 0});
  struct Case {
    const char* what;
    std::function<void()> switch_on;
  };
  const Case cases[] = {
      {"the end of the start-up", [&] { program->TimerRunTempInFirst.start(1); }},
      {"back from SET",
       [&] {
         Switch_To_Set_Mode(state.run, program->TimerPoolingSource);
         EXPECT_EQ(state.run.str_Rec_Set_Mode, "SET");
         EXPECT_TRUE(Scan_Data_Click(state.run, state.intake, program->TimerPoolingSource,
                                     program->timings().TimerPoolingSource));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A poll every minute, a batch every tenth poll: without the first poll
    // at once the lines would wait ten minutes.
    timings.TimerPoolingSource = 60000;
    timings.TimerTrigPooling = 1;
    timings.Timer_After_LabelType_Click = 1;
    app.Make_Folder("Record");
    std::vector<std::string> stored;
    seams.Fill_Call_Output = [&](ParserServices& services) {
      services.queue_call_record = [&](CurrentCall& cc) {
        Queue_Pending_Entry(state.pending_queue, cc.str_Call_Report_File + "|" + cc.str_Call_DialNumber);
      };
    };
    Store_Into(stored);
    Siemens_Intake(10);
    state.intake = IntakeState{};
    Make();
    state.run.str_Work_State = "Make_Ready";
    state.run.str_Rec_Set_Mode = "REC";
    app.Write("Temp1.Tmp", Siemens_Lines(3));
    c.switch_on();
    ASSERT_TRUE(Pump_Until([&] { return stored.size() == 3; }));
    EXPECT_EQ(app.Read("Temp1.Tmp"), "");
    // Later polls keep the timer's interval and the step.
    EXPECT_TRUE(program->TimerPoolingSource.isActive());
    EXPECT_EQ(program->TimerPoolingSource.interval(), 60000);
    EXPECT_FALSE(state.intake.bRead_At_Once);
    EXPECT_EQ(state.intake.int_Intake_Ticks, 0);
    program.reset();
    std::filesystem::remove(app / "DBaseLog.txt");
  }
}

TEST_F(ProgramTimersTest, ListCommandsInAnyCaseRedrawAndResumeAndOthersDoNothing) {
  int redraws = 0;
  hooks.Show_List_From_Ring = [&] { ++redraws; };
  timings.TimerPoolingSource = 1000;
  Make();
  state.run.str_Work_State = "Make_Ready";
  // The live list already shows the ring's newest line: the first poll
  // back in "REC" has nothing to redraw, and only the commands redraw.
  state.intake.str_Last_Ring_Shown = {std::to_string(kDisplayRingUsed), ""};
  for (const char* command : {"SelectShow", "search", "Connection", "LANG", "Log", "Nothing"}) {
    state.run.str_Rec_Set_Mode = "SET";
    program->TimerPoolingSource.stop();
    state.run.str_Deferred_Action = command;
    program->TimerReload.start(1);
    Pump_Until([&] { return !program->TimerReload.isActive(); });
    const bool known = std::string(command) != "Nothing";
    EXPECT_EQ(state.run.str_Rec_Set_Mode, known ? "REC" : "SET") << command;
    EXPECT_EQ(program->TimerPoolingSource.isActive(), known) << command;
    EXPECT_EQ(state.run.str_Deferred_Action, command);  // kept until the next handler writes it
  }
  EXPECT_EQ(redraws, 5);
}

// The running program's intake: the polling timer takes a collector's
// hand-off file, the record timer parses its lines through the program's own
// services, and the batch end stores the queued calls.
TEST_F(ProgramTimersTest, HandOffLinesGoThroughTheRecordLoopIntoTheStore) {
  clock.Set(LocalDateTime{2026, 12, 20, 10, 0, 0});
  timings.TimerPoolingSource = 1;
  timings.TimerTrigPooling = 1;
  timings.Timer_After_LabelType_Click = 1;
  app.Make_Folder("Record");
  std::vector<std::string> queued;
  std::vector<std::string> stored;
  seams.Fill_Call_Output = [&](ParserServices& services) {
    services.queue_call_record = [&](CurrentCall& c) {
      queued.push_back(c.str_Call_DialNumber);
      Queue_Pending_Entry(state.pending_queue, c.str_Call_Report_File + "|" + c.str_Call_Raw_Line);
    };
  };
  Store_Into(stored);
  Siemens_Intake(1);
  Make();
  state.run.str_Work_State = "Make_Ready";
  state.day_counters.LblCountAll = "40";  // the day's count from before a restart
  const std::string lines = Siemens_Lines(3);
  app.Write("Temp1.Tmp", lines);
  program->TimerPoolingSource.start(1);

  ASSERT_TRUE(Pump_Until([&] { return stored.size() == 3; }));
  EXPECT_EQ(queued, (std::vector<std::string>{"022345611", "022345612", "022345613"}));
  EXPECT_EQ(state.day_counters.LblCountAll, "43");
  EXPECT_EQ(app.Read("Temp1.Tmp"), "");  // the hand-off file was emptied
  EXPECT_EQ(Pending_Count(state.pending_queue), 0);
  EXPECT_EQ(state.run.str_Work_State, "Make_Ready");
  EXPECT_TRUE(program->TimerPoolingSource.isActive());
  EXPECT_FALSE(program->TimerTrigPooling.isActive());
}

// A batch whose lines take longer than a tick's work goes on at the next
// turn of the event loop instead of the record timer's next interval, and
// its store starts at the next turn instead of the counter click's wait; a
// batch taken in one tick keeps both intervals. A fake work clock makes each
// record use up a tick's work, or cost nothing.
TEST_F(ProgramTimersTest, ABacklogIsWorkedAndStoredWithoutWaitingForTheTimers) {
  using std::chrono::milliseconds;
  struct Case {
    const char* what;
    milliseconds per_record;
    std::vector<int> record_intervals;  // the record timer's interval as each call was queued
    bool stored_at_once;
  };
  const Case cases[] = {
      {"a backlog", milliseconds(10), {1000, 0, 0, 0}, true},
      {"a trickle", milliseconds(0), {1000, 1000, 1000, 1000}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clock.Set(LocalDateTime{2026, 12, 20, 10, 0, 0});
    timings.TimerPoolingSource = 1;
    timings.TimerTrigPooling = 1000;
    timings.Timer_After_LabelType_Click = 600000;
    app.Make_Folder("Record");
    WorkTime now{};
    seams.Work_Clock = [&] { return now += c.per_record; };
    int beats = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++beats; });
    beat.start(0);
    std::vector<int> intervals;
    std::vector<int> beats_at_record;
    std::vector<std::string> stored;
    seams.Fill_Call_Output = [&](ParserServices& services) {
      services.queue_call_record = [&](CurrentCall& cc) {
        intervals.push_back(program->TimerTrigPooling.interval());
        beats_at_record.push_back(beats);
        Queue_Pending_Entry(state.pending_queue, cc.str_Call_Report_File + "|" + cc.str_Call_DialNumber);
      };
    };
    Store_Into(stored);
    Siemens_Intake(1);
    state.intake = IntakeState{};
    Make();
    state.run.str_Work_State = "Make_Ready";
    app.Write("Temp1.Tmp", Siemens_Lines(4));
    program->TimerPoolingSource.start(1);

    ASSERT_TRUE(Pump_Until([&] { return intervals.size() == 4 && !program->TimerTrigPooling.isActive(); }));
    EXPECT_EQ(intervals, c.record_intervals);
    for (size_t i = 1; i < beats_at_record.size() && c.stored_at_once; ++i)
      EXPECT_GT(beats_at_record[i], beats_at_record[i - 1]) << "the event loop turns between two ticks";
    if (c.stored_at_once) {
      ASSERT_TRUE(Pump_Until([&] { return stored.size() == 4; }));
    } else {
      EXPECT_TRUE(program->Timer_After_LabelType_Click.isActive());
      EXPECT_EQ(program->Timer_After_LabelType_Click.interval(), 600000);
      EXPECT_TRUE(stored.empty());
    }
    program.reset();
    std::filesystem::remove(app / "DBaseLog.txt");
  }
}

// With nothing stood in, the program's own queue writer, journal and call
// store take the collector's lines all the way into the month database.
TEST_F(ProgramTimersTest, HandOffLinesBecomeRowsOfTheMonthDatabase) {
  clock.Set(LocalDateTime{2026, 12, 20, 10, 0, 0});
  timings.TimerPoolingSource = 1;
  timings.TimerTrigPooling = 1;
  timings.Timer_After_LabelType_Click = 1;
  app.Make_Folder("Record");
  Siemens_Intake(1);
  Make();
  state.run.str_Work_State = "Make_Ready";
  const std::string lines = Siemens_Lines(3);
  app.Write("Temp1.Tmp", lines);
  program->TimerPoolingSource.start(1);

  const auto month = app / "Record" / "Report-122026.db";
  auto stored_numbers = [&] {
    return state.pending_queue.entries.empty() ? test::Stored_Dial_Numbers(month) : std::vector<std::string>{};
  };
  ASSERT_TRUE(Pump_Until([&] { return stored_numbers().size() == 3; }));
  EXPECT_EQ(stored_numbers(), (std::vector<std::string>{"022345611", "022345612", "022345613"}));
  EXPECT_FALSE(std::filesystem::exists(app / "DBaseLog.txt"));  // nothing left unstored
  const std::string archive = app.Read("Record/DATA-122026.TXT");
  for (int n = 1; n <= 3; ++n) EXPECT_NE(archive.find("0223456" + std::to_string(10 + n)), std::string::npos);
}

// Without a stand-in, the reload hands each archived line to the reload
// parser of the current site's format, through the program's own services.
TEST_F(ProgramTimersTest, AReloadParsesArchivedLinesWithTheSitesFormat) {
  clock.Set(LocalDateTime{2026, 12, 20, 10, 0, 0});
  std::vector<std::string> queued;
  seams.Fill_Call_Output = [&](ParserServices& services) {
    services.queue_call_record = [&](CurrentCall& c) { queued.push_back(c.str_Call_DialNumber); };
  };
  state.sites.str_Site_Pabx[1] = "SIEMENS HICOM 150";
  Make();
  std::string archive = Siemens_Lines(2);
  archive += "not a record of this exchange\r\n";
  app.Write("Record/DATA-122026.TXT", archive);
  state.run.str_Work_State = "Make_Ready";
  ASSERT_TRUE(program->Start_Reload(app / "Record" / "DATA-122026.TXT"));
  ASSERT_TRUE(Pump_Until([&] { return state.run.str_Reload_Cursor == "END"; }));
  EXPECT_EQ(queued, (std::vector<std::string>{"022345611", "022345612"}));
  EXPECT_EQ(state.counters.LblErrShow, 1);
}

// Records without a year (SIEMENS HICOM 150 prints "16.12.") take the year
// of the archive read again, not that of the last live call or none after a
// fresh start; only a month archive can be read again.
TEST_F(ProgramTimersTest, AReloadDatesRecordsWithoutAYearByTheArchive) {
  std::vector<std::string> dates;
  seams.Fill_Call_Output = [&](ParserServices& services) {
    services.queue_call_record = [&](CurrentCall& c) { dates.push_back(c.str_Call_Date); };
  };
  state.sites.str_Site_Pabx[1] = "SIEMENS HICOM 150";
  Make();
  app.Write("Record/data-122024.txt", Siemens_Lines(2));
  app.Write("Record/DATA-132024.TXT", Siemens_Lines(1));
  app.Write("Record/Notes.TXT", Siemens_Lines(1));
  for (const char* last_live : {"", "DATA-032026.TXT"}) {
    SCOPED_TRACE(std::string("left by the live path: \"") + last_live + "\"");
    dates.clear();
    state.current_call.str_Call_Log_File = last_live;
    state.run.str_Work_State = "Make_Ready";
    state.run.bBusy = false;
    EXPECT_FALSE(program->Start_Reload(app / "Record" / "DATA-132024.TXT"));
    EXPECT_FALSE(program->Start_Reload(app / "Record" / "Notes.TXT"));
    ASSERT_TRUE(program->Start_Reload(app / "Record" / "data-122024.txt"));
    ASSERT_TRUE(Pump_Until([&] { return state.run.str_Deferred_Action == "First"; }));
    EXPECT_EQ(dates, (std::vector<std::string>{"16/12/2024", "16/12/2024"}));
  }
}

// A store run in ticks of 1,000 entries, one transaction right after the
// other, with the event loop turning between them (timers, the status
// channel); its progress moves per 1,000 entries and is redrawn at most
// every 300 ms (a fake clock: each transaction takes `cost`); the intake
// holds until the run has ended and the status line tells the whole run.
TEST_F(ProgramTimersTest, AStoreRunTakesTicksAndTheEventLoopTurnsBetweenThem) {
  using std::chrono::milliseconds;
  struct Case {
    milliseconds cost;              // of one transaction
    std::vector<size_t> redrawn;    // the progress values shown between the start and the end
  };
  const Case cases[] = {
      {milliseconds(0), {}},                  // a quick run: the start and the end only
      {milliseconds(100), {3000}},            // three transactions to 300 ms
      {milliseconds(150), {2000}},
      {milliseconds(300), {1000, 2000, 3000}},
      {milliseconds(1000), {1000, 2000, 3000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cost.count() << " ms a transaction");
    timings.TimerRunning_New = 300;
    timings.Timer_After_LabelType_Click = 1;
    std::vector<size_t> sizes;
    std::vector<int> beats_at_store;
    int beats = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++beats; });
    beat.start(0);
    WorkTime now{};
    seams.Work_Clock = [&] { return now; };
    std::vector<int> gaps;  // the store timer's interval between two transactions
    seams.Call_Store = [&](std::span<const std::string> e) {
      sizes.push_back(e.size());
      beats_at_store.push_back(beats);
      gaps.push_back(program->TimerRunning_New.interval());
      EXPECT_TRUE(state.run.bBusy) << "the intake holds during the run";
      now += c.cost;
      return e.size();
    };
    std::vector<ProcessingView> views;
    hooks.Show_Processing = [&](const ProcessingView& v) { views.push_back(v); };
    Make();
    state.run.str_Work_State = "Make_Ready";
    state.run.str_Rec_Set_Mode = "REC";
    for (int i = 0; i < 3500; ++i) Queue_Pending_Entry(state.pending_queue, "call " + std::to_string(i), false);
    const IntakeGateFlags flags{state.run.str_Work_State, state.run.str_Rec_Set_Mode, state.run.bBusy,
                                state.run.bSetting_Window_Open, state.run.bIntake_Paused_Mark};
    ASSERT_TRUE(Pending_Counter_Click(state.pending_schedule, state.pending_queue, flags));
    program->Timer_After_LabelType_Click.start(1);
    ASSERT_TRUE(Pump_Until([&] { return !views.empty() && views.back().ended; }));

    EXPECT_EQ(sizes, (std::vector<size_t>{1000, 1000, 1000, 500}));
    for (size_t i = 1; i < beats_at_store.size(); ++i) EXPECT_GT(beats_at_store[i], beats_at_store[i - 1]) << i;
    for (size_t i = 1; i < gaps.size(); ++i) EXPECT_EQ(gaps[i], 0) << "no pause between transactions";
    ASSERT_EQ(views.size(), c.redrawn.size() + 2);
    EXPECT_EQ(views.front().caption, " Processing - New ");
    EXPECT_EQ(views.front().maximum, 3500u);
    EXPECT_EQ(views.front().value, 0u);
    for (size_t i = 0; i < c.redrawn.size(); ++i) {
      EXPECT_EQ(views[i + 1].value, c.redrawn[i]);
      EXPECT_FALSE(views[i + 1].ended);
    }
    EXPECT_TRUE(views.back().ended);
    EXPECT_EQ(views.back().value, 3500u);
    EXPECT_TRUE(views.back().error.empty());
    EXPECT_EQ(state.pending_schedule.LabelDBase, " Processing : 3500 / 3500");
    EXPECT_EQ(state.pending_schedule.LabelType0, "0");
    EXPECT_TRUE(state.pending_queue.entries.empty());
    EXPECT_FALSE(state.run.bBusy);
    program.reset();
  }
}

// A run that fails keeps what it had not stored queued, shows the failure
// and gives the intake back; the next trigger stores the rest.
TEST_F(ProgramTimersTest, AFailedStoreRunKeepsTheRestForTheNextTrigger) {
  timings.TimerRunning_New = 1;
  timings.Timer_After_LabelType_Click = 1;
  bool locked = true;
  std::vector<std::string> stored;
  seams.Call_Store = [&](std::span<const std::string> e) -> size_t {
    if (locked && !stored.empty()) return 0;  // the month database is locked after the first tick
    stored.insert(stored.end(), e.begin(), e.end());
    return e.size();
  };
  std::vector<ProcessingView> views;
  hooks.Show_Processing = [&](const ProcessingView& v) { views.push_back(v); };
  Make();
  state.run.str_Work_State = "Make_Ready";
  for (int i = 0; i < 2500; ++i) Queue_Pending_Entry(state.pending_queue, "call " + std::to_string(i), false);
  const IntakeGateFlags flags{state.run.str_Work_State, state.run.str_Rec_Set_Mode, state.run.bBusy,
                              state.run.bSetting_Window_Open, state.run.bIntake_Paused_Mark};
  auto click = [&] {
    views.clear();
    ASSERT_TRUE(Pending_Counter_Click(state.pending_schedule, state.pending_queue, flags));
    program->Timer_After_LabelType_Click.start(1);
    ASSERT_TRUE(Pump_Until([&] { return !views.empty() && views.back().ended; }));
  };
  click();
  EXPECT_EQ(stored.size(), 1000u);
  ASSERT_FALSE(views.empty());
  EXPECT_TRUE(views.back().ended);
  EXPECT_FALSE(views.back().error.empty());
  EXPECT_NE(state.pending_schedule.LabelDBase.find("not stored"), std::string::npos);
  ASSERT_EQ(state.pending_queue.entries.size(), 1500u);
  EXPECT_EQ(state.pending_queue.entries.front(), "call 1000");
  EXPECT_EQ(state.pending_schedule.LabelType0, "1500");
  EXPECT_FALSE(state.run.bBusy);
  EXPECT_NE(Diag().find("store run stopped after 1000 entries"), std::string::npos);

  locked = false;
  click();
  EXPECT_EQ(stored.size(), 2500u);
  EXPECT_EQ(stored.back(), "call 2499");
  EXPECT_TRUE(state.pending_queue.entries.empty());
}

// A stop while a run is under way stores the rest at once.
TEST_F(ProgramTimersTest, AStopFinishesTheStoreRunUnderWay) {
  timings.TimerRunning_New = 60000;  // no tick before the stop
  size_t stored = 0;
  seams.Call_Store = [&](std::span<const std::string> e) {
    stored += e.size();
    return e.size();
  };
  Make();
  state.run.str_Work_State = "Make_Ready";
  for (int i = 0; i < 2500; ++i) Queue_Pending_Entry(state.pending_queue, "call " + std::to_string(i), false);
  ASSERT_TRUE(program->Start_Store_Run());
  EXPECT_FALSE(program->Start_Store_Run()) << "one run at a time";
  program->Run_Shutdown_Steps();
  EXPECT_EQ(stored, 2500u);
  EXPECT_TRUE(state.pending_queue.entries.empty());
  EXPECT_FALSE(program->store_running());
}

// A stop that comes while a batch is in hand: its lines have left their
// hand-off file, so they are parsed and stored before the program ends.
TEST_F(ProgramTimersTest, AStopDuringABatchFinishesItFirst) {
  clock.Set(LocalDateTime{2026, 12, 20, 10, 0, 0});
  timings.TimerTrigPooling = 0;  // the record timer never gets its turn before the stop
  std::vector<std::string> stored;
  seams.Fill_Call_Output = [&](ParserServices& services) {
    services.queue_call_record = [&](CurrentCall& c) {
      Queue_Pending_Entry(state.pending_queue, c.str_Call_Report_File + "|" + c.str_Call_Raw_Line);
    };
  };
  seams.Pending_Count = [&] { return static_cast<int>(Pending_Count(state.pending_queue)); };
  seams.Store_Pending_Calls = [&] {
    Run_Pending_Store(state.pending_queue, [&](std::span<const std::string> entries) {
      stored.insert(stored.end(), entries.begin(), entries.end());
      return entries.size();
    });
  };
  state.system.intStepToGetData = 1;
  state.system.IntCount = 1;
  state.sites.str_Site_Pabx[1] = "SIEMENS HICOM 150";
  Make();
  state.run.str_Work_State = "Make_Ready";
  const std::string lines = Siemens_Lines(2);
  app.Write("Temp1.Tmp", lines);
  program->TimerPoolingSource.start(1);
  ASSERT_TRUE(Pump_Until([&] { return state.intake.bRecord_Timer_On; }));
  EXPECT_EQ(app.Read("Temp1.Tmp"), "");
  program->Run_Shutdown_Steps();
  EXPECT_EQ(stored.size(), 2u);
  EXPECT_FALSE(state.intake.bRecord_Timer_On);
}

// A stop while an ALCATEL 4400-3 first line waits for its second line keeps
// it in the program's own file for the next start.
TEST_F(ProgramTimersTest, AStopKeepsTheLinesWaitingForTheirSecondLine) {
  clock.Set(LocalDateTime{2026, 12, 20, 10, 0, 0});
  timings.TimerPoolingSource = 1;
  timings.TimerTrigPooling = 1;
  app.Make_Folder("Record");
  state.system.intStepToGetData = 1;
  state.system.IntCount = 1;
  state.sites.str_Site_Pabx[3] = "ALCATEL 4400-3";
  Make();
  state.run.str_Work_State = "Make_Ready";
  const std::string first = test::Record_Line(80, {{1, "first"}, {39, "26"}, {41, "12"}, {78, "|0|"}});
  app.Write("Temp3.Tmp", first + "\r\n");
  program->TimerPoolingSource.start(1);
  ASSERT_TRUE(Pump_Until([&] { return !state.record_loop.str_Alcatel_First_Line[3].empty() &&
                                      state.run.str_Work_State == "Make_Ready"; }));
  program->Run_Shutdown_Steps();
  EXPECT_EQ(app.Read("Temp3.Tmp"), "");
  // The held line, behind the intake line it accounts for.
  const std::string held = app.Read("Temp/Held-Lines.txt");
  EXPECT_TRUE(held.starts_with("Through|")) << held;
  EXPECT_EQ(held.substr(held.find('\n') + 1), "ALCATEL 4400-3|3|\n" + first + "\n");
  EXPECT_EQ(state.counters.LblErrShow, 0);
}

}  // namespace
}  // namespace ovira
