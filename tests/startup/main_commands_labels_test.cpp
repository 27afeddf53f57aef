// The main window's label handlers and list printing on MainCommands,
// without a window: store now, the counters, the find mark, the idle-close
// limit, the collector-window label, the link list's drag, the call-type
// labels after start-up and the print confirmations.
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <memory>

#include "main/startup/main_commands.h"
#include "main/startup/main_program.h"
#include "support/core_app.h"
#include "support/event_pump.h"
#include "support/free_port.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

// Records what would go to the printer or the preview; it may change the
// paper and orientation while printing, as a printer routine may.
class RecordingDevice final : public ListPrintDevice {
 public:
  // Holds the run state by reference, so the state must outlive the device. The tests make the
  // device a local of the test body, which ends before the fixture's state does.
  explicit RecordingDevice(MainRunState& run) : run_(run) {}
  PrintOutcome Print_Pages(const std::vector<ListPage>& pages, const PrintJob& job) override {
    printed.push_back(pages);
    jobs.push_back(job);
    // Overwrites both codes on each print, failed or not, so a test that starts from portrait and
    // A4 can tell whether the commands put the earlier values back afterwards.
    run_.int_Orientation_Code = kLandscape;
    run_.int_Paper_Size_Code = kPaperLetter;
    // A text in fail_with turns the call into a failure that carries that text. Pages and job have
    // been recorded by then, so a failed print still counts in printed and jobs.
    if (!fail_with.empty()) return {false, 0, {}, fail_with};
    return {true, static_cast<int>(pages.size()), {}, {}};
  }
  // Previews get their own page list but share jobs with the printed lists, so an index into jobs
  // counts prints and previews together in the order of the calls.
  void Show_Preview(const ListPage& page, const PrintJob& job) override {
    previews.push_back(page);
    jobs.push_back(job);
  }
  std::vector<std::vector<ListPage>> printed;
  std::vector<ListPage> previews;
  std::vector<PrintJob> jobs;
  std::string fail_with;

 private:
  MainRunState& run_;
};

// SetUp prepares a ready program with an administrator logged on, but builds nothing: each test
// calls Make itself, after it has set the seams or state that the program should start with.
// Timers given 0 here leave their follow-up work undone, so the tests can read what a handler has
// asked for.
class MainCommandsLabels : public test::SettingsTest {
 protected:
  void SetUp() override {
    test::SettingsTest::SetUp();
    test::Core_App();
    timings.Timer_After_LabelType_Click = 1;
    timings.TimerRunning_New = 1;
    timings.TimerReload = 0;  // the deferred action is looked at, not run
    timings.TimerPoolingSource = 0;
    state.run.str_Work_State = "Make_Ready";
    state.run.str_Admin_Log_On = "YES";
  }
  void Make() {
    // The commands hand back the program's hooks at their end: they go first.
    commands.reset();
    // The program comes first because the commands are built on a reference to it and put their
    // hooks into it.
    program = std::make_unique<MainProgram>(state, host, clock, timings, hooks, seams);
    commands = std::make_unique<MainCommands>(*program);
  }
  // Plays the collector of one site. It connects to the status server, which must be listening
  // already, and sends a text whose first character is the site number: "3PORT=ON" gives '3' - '0'
  // = 3. The caller owns the socket and must keep it for as long as the link is needed.
  std::unique_ptr<QTcpSocket> Collector_Of_Site(const char* port_on) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(program->status_server().port()));
    EXPECT_TRUE(test::Pump_Until([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
    socket->write(port_on);
    socket->flush();
    const int site = port_on[0] - '0';
    // Column 1 of the site's row fills once the server has read the text. Without this wait a test
    // could click the label while the site still counts as having no link.
    EXPECT_TRUE(test::Pump_Until([&] { return !state.site_link.SiteLinkTable[site][1].empty(); }));
    return socket;
  }
  // Answers the newest open message and lets the host finish with it. A failed ASSERT leaves this
  // helper alone, not the calling test, which then runs on to its own checks.
  void Answer(bool ok) {
    ASSERT_FALSE(host.open().empty());
    auto& model = *host.open().back().model;
    if (ok)
      model.Ok();
    else
      model.Cancel();
    host.Settle();
  }

  // The order of these members matters: C++ destroys them from the last to the first, so the
  // commands end before the program, and the program before the seams, hooks, timings, host, state
  // and clock it was built with.
  FixedClock clock{LocalDateTime{2026, 3, 4, 9, 3, 7}};
  MainState state;
  HeadlessAnnounceHost host;
  MainTimings timings;
  MainWindowHooks hooks;
  MainProgramSeams seams;
  std::unique_ptr<MainProgram> program;
  std::unique_ptr<MainCommands> commands;
};

TEST(StatusCaptionSite, TheNumberFromTheSeventhCharacterOn) {
  struct Case {
    const char* caption;
    int site;
  };
  // In "PABX [3] : ..." the seventh character is the 3 itself. In "PABX : 2N OMNI" it is a blank,
  // which is passed over to reach the 2. "NORTHER-2" does not begin with a number, so its last
  // digit is ignored. 0 and 12 lie outside 1 to 9 and give site 1, as do a caption that ends early
  // and an empty one.
  for (const Case& c : {Case{"PABX : NORTHER-2", 1}, Case{"PABX [3] : NEC SV9500", 3}, Case{"PABX [9] : X", 9},
                        Case{"PABX [0] : X", 1}, Case{"PABX [12] : X", 1}, Case{"PABX : ", 1}, Case{"", 1},
                        Case{"PABX : 2N OMNI", 2}})
    EXPECT_EQ(Status_Caption_Site(c.caption), c.site) << c.caption;
}

// The label's site gets its collector window: its Status key, and SHOW=ON
// on its own connection only; the menu and the hide timer follow.
TEST_F(MainCommandsLabels, CollectorLabelShowsTheSiteOnDisplayOnly) {
  Make();
  std::string error;
  // Must come before the collectors connect, since they ask the server for its port.
  ASSERT_TRUE(program->status_server().Listen(test::Free_Port(), &error)) << error;
  auto two = Collector_Of_Site("2PORT=ON");
  auto three = Collector_Of_Site("3PORT=ON");
  state.run.LblStatusCom = "PABX [3] : NEC SV9500";
  commands->LblStatusCom_DblClick();
  // SHOW=ON is seven bytes long. Waiting for all of them keeps readAll from returning just the
  // first part of the text.
  ASSERT_TRUE(test::Pump_Until([&] { return three->bytesAvailable() >= 7; }));
  EXPECT_EQ(three->readAll().toStdString(), "SHOW=ON");
  EXPECT_EQ(Get("Corvex3", "Status"), "Communication - ON");
  EXPECT_EQ(Get("Corvex2", "Status"), "<absent>");
  EXPECT_EQ(state.site_link.str_Site_Show_Status[3], "ON");
  EXPECT_NE(state.site_link.str_Site_Show_Status[2], "ON");
  EXPECT_TRUE(state.appearance.bShow_Com_On);
  EXPECT_EQ(Show_Com_Caption(state.appearance.bShow_Com_On), " Communication - ON");
  EXPECT_TRUE(program->TimerHideSerial.isActive());
  EXPECT_EQ(program->TimerHideSerial.interval(), 60000);
  // The handler locks the label and starts the label's own timer. The lock is what makes the
  // second double click below do nothing, although its caption names another site.
  EXPECT_FALSE(state.main_timers.bLblStatusCom_Enabled);
  EXPECT_TRUE(program->TimerLblStatusCom.isActive());
  // Gives a text sent to site 2 by mistake a chance to arrive, so that the zero below means more
  // than not yet read.
  QCoreApplication::processEvents();
  EXPECT_EQ(two->bytesAvailable(), 0);
  EXPECT_TRUE(host.open().empty());

  // Locked: a second double click does nothing.
  state.run.LblStatusCom = "PABX [2] : X";
  commands->LblStatusCom_DblClick();
  EXPECT_EQ(Get("Corvex2", "Status"), "<absent>");
}

// A caption whose format name ends in a digit still means site 1; a site
// whose collector never reported gets its key and nothing else.
TEST_F(MainCommandsLabels, CollectorLabelOfASiteWithoutLinkWritesTheKeyOnly) {
  Make();
  state.run.LblStatusCom = "PABX : NORTHER-2";
  commands->LblStatusCom_DblClick();
  EXPECT_EQ(Get("Corvex1", "Status"), "Communication - ON");
  EXPECT_EQ(Get("Corvex2", "Status"), "<absent>");
  // With no link the label's handler leaves the show mark, the hide timer and the site's show
  // status as they were. Show_Site_Collector, which the parameter windows use, differs here: it
  // sets the show status even for a site without a link.
  EXPECT_FALSE(state.appearance.bShow_Com_On);
  EXPECT_FALSE(program->TimerHideSerial.isActive());
  EXPECT_NE(state.site_link.str_Site_Show_Status[1], "ON");
}

// The three cases fix the order of the checks. A user in a ready program is told 39NO, but the
// same user in a busy program gets no message, so readiness is tested before the rights. The idle
// count goes back to 0 in each case, refused or not.
TEST_F(MainCommandsLabels, CollectorLabelRefusesAUserAndWaitsForTheReadyState) {
  struct Case {
    const char* work_state;
    bool busy;
    const char* admin;
    const char* message;
  };
  for (const Case& c : {Case{"Make_Ready", false, "NO", "39NO"}, Case{"Reload", false, "YES", ""},
                        Case{"Make_Ready", true, "NO", ""}}) {
    // The cases share one host and one state. The message left by the first case would otherwise
    // be counted in the ones that expect none.
    host.open().clear();
    state.announce.str_Announce_Code.clear();
    state.run.str_Work_State = c.work_state;
    state.run.bBusy = c.busy;
    state.run.str_Admin_Log_On = c.admin;
    state.run.int_Log_Off_Idle_Minutes = 7;
    state.run.LblStatusCom = "PABX [4] : X";
    Make();
    commands->LblStatusCom_DblClick();
    EXPECT_EQ(state.run.int_Log_Off_Idle_Minutes, 0);
    EXPECT_EQ(Get("Corvex4", "Status"), "<absent>") << c.work_state << c.admin;
    EXPECT_TRUE(state.main_timers.bLblStatusCom_Enabled);
    EXPECT_EQ(state.announce.str_Announce_Code, c.message) << c.work_state << c.admin;
    EXPECT_EQ(host.open().size(), std::string(c.message).empty() ? 0u : 1u);
  }
}

// A click on the pending counter stores the waiting calls; other labels,
// an empty queue and a reload's percentage do nothing.
TEST_F(MainCommandsLabels, StoreNowStoresThePendingCalls) {
  std::vector<size_t> stored;
  // Takes the place of the real store, notes the size of each batch and returns that size as its
  // result. It has to be set before Make, which hands the seams to the program.
  seams.Call_Store = [&](std::span<const std::string> e) {
    stored.push_back(e.size());
    return e.size();
  };
  Make();
  commands->LabelType_Click(0);  // nothing waits
  EXPECT_FALSE(program->Timer_After_LabelType_Click.isActive());
  // From here on calls are waiting, so an idle timer in the next two checks can come only from the
  // wrong label index or from the percentage in the caption.
  for (int i = 0; i < 3; ++i) Queue_Pending_Entry(state.pending_queue, "call " + std::to_string(i), false);
  commands->LabelType_Click(1);
  EXPECT_FALSE(program->Timer_After_LabelType_Click.isActive());
  state.pending_schedule.LabelType0 = "40 %";
  commands->LabelType_Click(0);
  EXPECT_FALSE(program->Timer_After_LabelType_Click.isActive());
  state.pending_schedule.LabelType0 = "3";
  commands->LabelType_Click(0);
  // Busy is set by the click itself, before the event loop has run the store, and drops again once
  // the store is done.
  EXPECT_TRUE(state.run.bBusy);
  // Waits for both conditions, because the queue may be empty while the store is still finishing.
  ASSERT_TRUE(test::Pump_Until([&] { return state.pending_queue.entries.empty() && !program->store_running(); }));
  // One element of 3 means that the three calls went out as a single batch; three separate stores
  // would give 1, 1, 1.
  EXPECT_EQ(stored, std::vector<size_t>{3});
  EXPECT_FALSE(state.run.bBusy);
}

// Each counter exists twice, as the text shown and as a number, and a reset must bring both to
// zero or they would disagree at the next count. A user's double click changes neither, yet it
// still restarts the idle count.
TEST_F(MainCommandsLabels, CounterResetIsTheAdministratorsOnly) {
  Make();
  for (const char* admin : {"NO", "YES"}) {
    state.run.str_Admin_Log_On = admin;
    state.day_counters.LblCountAll = "120";
    state.counters.LblCountAll = 120;
    state.day_counters.LblErrShow = "4";
    state.counters.LblErrShow = 4;
    state.run.int_Log_Off_Idle_Minutes = 5;
    commands->LblCountAll_DblClick();
    commands->LblErrShow_DblClick();
    const bool reset = std::string(admin) == "YES";
    EXPECT_EQ(state.day_counters.LblCountAll, reset ? "0" : "120") << admin;
    EXPECT_EQ(state.counters.LblCountAll, reset ? 0 : 120) << admin;
    EXPECT_EQ(state.day_counters.LblErrShow, reset ? "0" : "4") << admin;
    EXPECT_EQ(state.counters.LblErrShow, reset ? 0 : 4) << admin;
    EXPECT_EQ(state.run.int_Log_Off_Idle_Minutes, 0);
  }
}

// The filter counts as on when the mark stands in the label or in the copy kept from before a
// report; either one is enough. With both empty the click must leave the stored pattern and the
// ticked field alone.
TEST_F(MainCommandsLabels, FindMarkSwitchesTheFilterOffAndRefillsTheList) {
  Make();
  struct Case {
    const char* mark;
    const char* before_report;
    bool acts;
  };
  for (const Case& c : {Case{"", "", false}, Case{"Find", "", true}, Case{"", "Find", true}}) {
    state.day_counters.LblFind = c.mark;
    state.run.str_Find_Label_Before_Report = c.before_report;
    state.find.str_Find_Pattern_1 = "0812";
    state.find.str_Find_In_DialNumber = "1";
    state.run.str_Deferred_Action.clear();
    commands->LblFind_Click();
    EXPECT_TRUE(state.day_counters.LblFind.empty());
    EXPECT_TRUE(state.run.str_Find_Label_Before_Report.empty());
    EXPECT_EQ(state.find.str_Find_Pattern_1, c.acts ? "" : "0812") << c.mark << "/" << c.before_report;
    EXPECT_EQ(state.find.str_Find_In_DialNumber, c.acts ? "0" : "1");
    // The refill is merely noted as a deferred action. It can be read here because SetUp gave
    // TimerReload 0, so nothing has carried it out.
    EXPECT_EQ(state.run.str_Deferred_Action, c.acts ? "Search" : "");
  }
}

// The limit climbs in steps of 15 from 30 to 90 and then starts again at 30. Each step is read
// back from the settings at once, so the key has to be written by the double click itself and not
// at some later save.
TEST_F(MainCommandsLabels, IdleCloseLimitStepsAndIsStoredAndTold) {
  Make();
  state.system.nMaxTimer_Open_Now_UnLoad = 30;
  for (int expected : {45, 60, 75, 90, 30}) {
    commands->LblTimerUnLoad_DblClick();
    EXPECT_EQ(state.system.nMaxTimer_Open_Now_UnLoad, expected);
    EXPECT_EQ(Get("Systems", "nMaxTimer_Open_Now_UnLoad"), std::to_string(expected));
  }
  EXPECT_EQ(state.announce.str_Announce_Line2, "Ovira Systems will back to Main Menu in : 30 Minutes");
  EXPECT_EQ(state.announce.int_Announce_Kind, 2);
  // 50 is not one of the steps. It goes back to 30 and not up to the next step, 60.
  state.system.nMaxTimer_Open_Now_UnLoad = 50;
  commands->LblTimerUnLoad_DblClick();
  EXPECT_EQ(state.system.nMaxTimer_Open_Now_UnLoad, 30);
  // For a user the limit stays at 30, where an administrator's double click would have made it 45.
  state.run.str_Admin_Log_On = "NO";
  commands->LblTimerUnLoad_DblClick();
  EXPECT_EQ(state.system.nMaxTimer_Open_Now_UnLoad, 30);
}

// A move returns the distance from the point where the button went down: 30 - 10 = 20 across and
// 12 - 5 = 7 down. Without the left button it returns nothing, even though a starting point is
// known.
TEST_F(MainCommandsLabels, LinkListDragsWithTheLeftButtonAloneAndHidesOnDoubleClick) {
  Make();
  state.main_timers.bListShowIPStatus_Visible = true;
  commands->ListShowIPStatus_MouseDown(10, 5);
  EXPECT_EQ(commands->ListShowIPStatus_MouseMove(true, 30, 12), std::make_optional(std::pair<int, int>{20, 7}));
  EXPECT_EQ(commands->ListShowIPStatus_MouseMove(false, 30, 12), std::nullopt);
  commands->ListShowIPStatus_DblClick();
  EXPECT_FALSE(state.main_timers.bListShowIPStatus_Visible);
}

TEST_F(MainCommandsLabels, PrintConfirmationPrintsOnOkAndSetsThePaperBack) {
  Make();
  RecordingDevice device(state.run);
  commands->Set_List_Printing(&device, [] {
    MainCommands::ListRows rows;
    rows.columns = {{1850, ColumnAlignment::Left}, {1850, ColumnAlignment::Right}};
    for (int i = 0; i < 100; ++i) rows.rows.push_back({"201", "3.00"});
    return rows;
  });
  state.run.str_Current_Printer = "Front Desk";
  state.run.int_Orientation_Code = kPortrait;
  state.run.int_Paper_Size_Code = kPaperA4;

  commands->Confirm_Print_Live_List();
  EXPECT_EQ(state.announce.str_Announce_Line1, "Printer : Front Desk");
  EXPECT_EQ(state.announce.str_Announce_Line3, "Sure to print ?");
  Answer(false);
  EXPECT_TRUE(device.printed.empty());
  // Without any printer the question names where the pages go instead.
  state.run.str_Current_Printer.clear();
  state.run.CmdPrintMain_ToolTip.clear();
  commands->Confirm_Print_Live_List();
  EXPECT_EQ(state.announce.str_Announce_Line1, "Printer : PDF file in Print/");
  Answer(false);
  state.run.str_Current_Printer = "Front Desk";

  commands->Confirm_Print_Live_List();
  // This answer starts the print. The two refused questions before it reached no device, which is
  // why the first entries in printed and jobs belong to this one.
  Answer(true);
  ASSERT_EQ(device.printed.size(), 1u);
  EXPECT_EQ(device.printed[0].size(), 3u);  // 45 + 47 + 8 rows on A4 portrait
  EXPECT_EQ(device.jobs[0].printer, "Front Desk");
  EXPECT_EQ(state.run.int_Orientation_Code, kPortrait);
  EXPECT_EQ(state.run.int_Paper_Size_Code, kPaperA4);

  // The property list: its titles under a blank row, then its rows.
  state.property_widths = {};
  PropertyRow row{};
  row[1] = "Sales";
  state.property_rows = {row, row};
  commands->Confirm_Print_Property_List();
  Answer(true);
  ASSERT_EQ(device.printed.size(), 2u);
  // One blank row, one row of titles and the two property rows make 4.
  EXPECT_EQ(device.printed[1].front().row_count, 4);
  EXPECT_EQ(device.jobs[1].window, "PropertyList");
}

// A failed print returns false and passes the device's own text on unchanged, as the second line
// of a single message.
TEST_F(MainCommandsLabels, PrintFailureIsTold) {
  Make();
  RecordingDevice device(state.run);
  device.fail_with = "There is no printer, and no PDF file can be made in the Print folder.";
  commands->Set_List_Printing(&device, [] { return MainCommands::ListRows{{{1850, ColumnAlignment::Left}}, {{"x"}}}; });
  EXPECT_FALSE(commands->Print_Live_List());
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_EQ(state.announce.str_Announce_Line2, device.fail_with);
}

TEST_F(MainCommandsLabels, PreviewGetsTheFirstPageWithThePrinterFontAndPaper) {
  Make();
  RecordingDevice device(state.run);
  commands->Set_List_Printing(&device, [] {
    MainCommands::ListRows rows;
    rows.columns = {{1850, ColumnAlignment::Left}};
    for (int i = 0; i < 100; ++i) rows.rows.push_back({std::to_string(i)});
    return rows;
  });
  state.system_keys.str_Print_Font = "Tahoma";
  state.system_keys.str_Print_Font_Style = "Bold";
  state.system_keys.str_Print_Font_Size = "8";
  state.run.int_Orientation_Code = kLandscape;
  state.run.int_Paper_Size_Code = kPaperLetter;
  commands->Preview_Live_List();
  ASSERT_EQ(device.previews.size(), 1u);
  EXPECT_EQ(device.previews[0].number, 1);
  // From 1.66 to 7.42 is 5.76 inches, or 32 steps of 0.18; with a line at both ends that makes 33.
  // The other 67 rows do not reach the preview.
  EXPECT_EQ(device.previews[0].row_count, 33);  // 0.18-inch lines from 1.66 to 7.42
  EXPECT_EQ(device.jobs[0].font.name, "Tahoma");
  EXPECT_TRUE(device.jobs[0].font.bold);
  // A letter sheet on its side is 11 by 8.5 inches, so the frame is 0.2 narrower and 0.3 lower
  // than the paper.
  EXPECT_DOUBLE_EQ(device.jobs[0].frame.width, 10.8);
  EXPECT_DOUBLE_EQ(device.jobs[0].frame.height, 8.2);
}

}  // namespace
}  // namespace ovira
