#include "main/window/frm_main.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <csignal>
#include <cstdlib>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "main/intake/hand_off_intake.h"
#include "main/startup/display_ring.h"
#include "main/store/frm_processing.h"
#include "main/window/frm_wait.h"
#include "shared/frm_announce.h"
#include "shared/list_column_layout.h"
#include "shared/ui/screen_units.h"
#include "support/event_pump.h"
#include "support/free_port.h"
#include "support/program_child.h"
#include "support/settings_fixture.h"
#include "support/widget_app.h"
#include "support/window_fixture.h"
#include "window/ring_lines.h"

namespace ovira {
namespace {

class FrmMainTest : public test::SettingsTest {
 protected:
  void SetUp() override {
    test::SettingsTest::SetUp();
    test::Widget_App();
  }
  FixedClock clock{LocalDateTime{2026, 3, 4, 9, 0, 0}};
  MainState state;
};

TEST_F(FrmMainTest, ShowsTheCountersAndEachSitesStatus) {
  MainProgram program(state, clock, MainTimings{});
  FrmMain window(program);
  state.day_counters.LblCountAll = "12";
  state.day_counters.LblErrShow = "3";
  state.run.LblStatusCom = "PABX : NEC SV9100";
  state.sites.str_Site_MultiAction[1] = "1";
  state.sites.str_Site_Pabx[1] = "NEC SV9100";
  state.site_link.str_Site_Port_Status[1] = "ON";
  state.sites.str_Site_MultiAction[2] = "1";
  window.Refresh();
  EXPECT_EQ(window.LabelType0()->text(), "0");
  state.pending_schedule.LabelType0 = "25 %";
  window.Refresh();
  EXPECT_EQ(window.LabelType0()->text(), "25 %");
  EXPECT_EQ(window.LblCountAll()->text(), "12");
  EXPECT_EQ(window.LblErrShow()->text(), "3");
  EXPECT_EQ(window.LblStatusCom()->text(), "PABX : NEC SV9100");
  EXPECT_EQ(window.SiteStatus(1)->text(), "Site 1  NEC SV9100  active  link ON");
  EXPECT_EQ(window.SiteStatus(2)->text(), "Site 2  active  link -");
  EXPECT_EQ(window.SiteStatus(3)->text(), "Site 3  off");
}

TEST_F(FrmMainTest, ClosingBeforeTheProgramIsReadyKeepsItRunning) {
  MainProgram program(state, clock, MainTimings{});
  FrmMain window(program);
  window.show();
  EXPECT_FALSE(window.close());
  EXPECT_FALSE(window.program().shutdown_done());
  EXPECT_TRUE(window.isVisible());
}

// A store run shows the processing window, which follows the run and
// closes itself once it has ended.
TEST_F(FrmMainTest, AStoreRunShowsTheProcessingWindow) {
  MainTimings timings;
  timings.TimerRunning_New = 50;
  size_t stored = 0;
  MainProgramSeams seams;
  seams.Call_Store = [&](std::span<const std::string> e) {
    stored += e.size();
    return e.size();
  };
  MainProgram program(state, clock, timings, std::move(seams));
  FrmMain window(program);
  state.run.str_Work_State = "Make_Ready";
  for (int i = 0; i < 2500; ++i) Queue_Pending_Entry(state.pending_queue, "call", false);
  ASSERT_TRUE(window.program().Start_Store_Run());
  QPointer<FrmProcessing> shown = window.processing_window();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown->ProgressBar1()->maximum(), 2500);
  ASSERT_TRUE(test::Pump_Until([&] { return shown->ProgressBar1()->value() >= 1000; }));
  ASSERT_TRUE(test::Pump_Until([&] { return shown.isNull(); }));
  EXPECT_EQ(stored, 2500u);
  EXPECT_TRUE(state.pending_queue.entries.empty());
  // The main window closes with a processing window still open: only the
  // message windows are taken down as message windows.
  Queue_Pending_Entry(state.pending_queue, "call", false);
  ASSERT_TRUE(window.program().Start_Store_Run());
  ASSERT_NE(window.processing_window(), nullptr);
}

// The program outlives its window: once the window has gone, the program's
// redraws and store runs reach no window and its messages wait in a host
// without a screen.
TEST_F(FrmMainTest, TheProgramGoesOnWithoutItsWindow) {
  MainProgramSeams seams;
  seams.Call_Store = [](std::span<const std::string> e) { return e.size(); };
  MainProgram program(state, clock, MainTimings{}, std::move(seams));
  {
    FrmMain window(program);
    EXPECT_EQ(&window.program(), &program);
  }
  state.run.str_Work_State = "Make_Ready";
  Queue_Pending_Entry(state.pending_queue, "call", false);
  ASSERT_TRUE(program.Start_Store_Run());
  program.Refresh();
  ASSERT_TRUE(test::Pump_Until([&] { return !program.store_running(); }));
  EXPECT_TRUE(state.pending_queue.entries.empty());
  Show_Announce_Code(state.announce, program.host(), "29NO");
  EXPECT_EQ(QApplication::topLevelWidgets().count(), 0);
}

TEST_F(FrmMainTest, TheWaitWindowTakesAClickAndClosesOnceStartUpIsDone) {
  bool done = false;
  int clicks = 0;
  QPointer<FrmWait> wait = new FrmWait([&] { return done; }, [&] { ++clicks; }, 5, 0);
  wait->show();
  QTest::mouseClick(wait->Label1(), Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  QTest::qWait(30);
  EXPECT_FALSE(wait.isNull());
  done = true;
  ASSERT_TRUE(test::Pump_Until([&] { return wait.isNull(); }));
}

// Its label gains a dot a check from two up to six, then starts again with
// one; the check that finds start-up done still counts its dot, then closes.
TEST_F(FrmMainTest, TheWaitWindowsDotsAndItsColour) {
  Write_Ini_String("ShowColor", "Status", "255", Configuration_Ini());
  bool done = false;
  QPointer<FrmWait> wait = new FrmWait([&] { return done; }, {}, 0, 0);
  wait->show();
  EXPECT_EQ(wait->Label1()->text(), "     Please Wait  ..");
  EXPECT_EQ(wait->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_EQ(wait->Label1()->palette().color(QPalette::Window), QColor(255, 0, 0));
  std::vector<int> dots;
  for (int tick = 0; tick < 6; ++tick) {
    wait->TimerChkClose_Timer();
    dots.push_back(static_cast<int>(wait->Label1()->text().count(QLatin1Char('.'))));
  }
  EXPECT_EQ(dots, (std::vector<int>{3, 4, 5, 6, 1, 2}));
  EXPECT_EQ(wait->Label1()->text(), "     Please Wait  ..");
  EXPECT_EQ(wait->dots(), 2);
  done = true;
  wait->TimerChkClose_Timer();
  EXPECT_EQ(wait->dots(), 3);
  ASSERT_TRUE(test::Pump_Until([&] { return wait.isNull(); }));

  // Without a settings file it keeps the system's colours and writes none.
  std::filesystem::remove(Configuration_Ini());
  QPointer<FrmWait> plain = new FrmWait({}, {}, 0, 0);
  plain->show();
  EXPECT_FALSE(plain->autoFillBackground());
  EXPECT_FALSE(std::filesystem::exists(Configuration_Ini()));
  plain->close();
  ASSERT_TRUE(test::Pump_Until([&] { return plain.isNull(); }));
}


// The main window on a ring of calls: the live list in the layout of
// Form.ini, newest first, the keyboard's site choice, and the message
// windows in the window's colour.
class FrmMainListTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    // Column 1 shows the dialled number, column 2 the date; the rest as
    // delivered.
    std::string form = Default_Form_Ini();
    const size_t serial = form.find("[Serial]\n") + 9;
    form.replace(serial, 4, "3\n4\n");
    app.Write("Setting/Form.ini", form);
    Load_Form_Layout(state.list_layout);
    CallingShowFlags& f = state.calling_show;
    f.str_Calling_Show_Type_3 = f.str_Calling_Show_Type_4 = "1";
    f.str_Calling_Show_Type_5 = f.str_Calling_Show_Type_6 = "1";
    f.str_Calling_Show_Type_1 = f.str_Calling_Show_Type_2 = "0";
    f.str_Calling_Show_Mistake = "1";
    f.str_Calling_Show_AllMistake = f.str_Calling_Show_DialCode = "0";
    state.system_keys.str_Language = "English";
    state.appearance.nMain_Height_Margin = 2100;
    state.appearance.int_Main_Width_Margin = 240;
    for (int n : {1, 3}) {
      state.sites.str_Site_MultiAction[static_cast<size_t>(n)] = "1";
      state.sites.str_Site_Pabx[static_cast<size_t>(n)] = "Panasonic TDA";
    }
    state.sites.str_Site_Name[3] = "Branch";
    Store_Display_Line(state.display_ring, test::Call_Line("021111111", 3, "1", ""));
    Store_Display_Line(state.display_ring, test::Call_Line("053333333", 4, "1", "3"));
    Store_Display_Line(state.display_ring, test::Call_Line("022222222", 5, "0", ""));
  }
  // The program to run in this process behind its window: site 1 takes
  // SIEMENS HICOM 150 records at every poll, the collector files are not
  // runnable (nothing is started from a test), the start-up's waits are
  // short. Answers the timings to start it with.
  MainTimings Running_Program_Setup() {
    state.display_ring = DisplayRing{};
    ::setenv("XDG_CONFIG_HOME", (app / "xdg").c_str(), 1);
    app.Write("Setting/Configuration.ini", "[FixSerial]\r\nIPServerPort=" + std::to_string(test::Free_Port()) +
                                               "\r\n[Corvex1]\r\nPabx=SIEMENS HICOM 150\r\nMultiAction=1\r\n"
                                               "[Systems]\r\nintStepToGetData=1\r\n");
    for (int n = 1; n <= 4; ++n) app.Write("Corvex" + std::to_string(n), "");
    MainTimings timings;
    timings.StartWaitTicks = 1;
    timings.TimerOpenAppStep = 1;
    timings.CloseSettle = 0;
    timings.AnnounceTimeout = 20;
    timings.TimerPoolingSource = 50;
    return timings;
  }
  // A SIEMENS HICOM 150 record of 15 December at `time` to `number`.
  static std::string Siemens_Line(const std::string& time, const std::string& number) {
    std::string line(79, ' ');
    auto put = [&line](size_t at, const std::string& v) { line.replace(at - 1, v.size(), v); };
    put(1, "15.12.");
    put(10, time);
    put(19, "T12");
    put(24, "201");
    put(36, "00:01:00");
    put(45, number);
    put(77, "ABC");
    return line;
  }

  FixedClock clock{LocalDateTime{2026, 12, 15, 10, 20, 0}};
  MainState state;
};

TEST_F(FrmMainListTest, TheLiveListNewestFirstInTheLayoutOfFormIni) {
  MainProgram program(state, clock, MainTimings{});
  FrmMain window(program);
  window.resize(1100, 600);
  window.show();
  window.Show_List_From_Ring();
  const QAbstractItemModel& model = *window.Listview_PABX()->model();
  const auto numbers = test::Model_Column(model, 0);
  ASSERT_EQ(numbers.size(), 5u + 3u + 3u);
  EXPECT_EQ(numbers[3], "Phone Number");
  EXPECT_EQ(std::vector<std::string>(numbers.begin() + 5, numbers.begin() + 8),
            (std::vector<std::string>{"022222222", "053333333", "021111111"}));
  EXPECT_EQ(test::Model_Column(model, 1)[5], "15/12/2026");
  // Red for the uncounted call, blue for the counted ones.
  EXPECT_EQ(model.index(5, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_EQ(model.index(6, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
  // Hidden fields keep their column at width 0; shown ones take their size.
  EXPECT_TRUE(window.Listview_PABX()->isColumnHidden(6));  // Authorize
  EXPECT_FALSE(window.Listview_PABX()->isColumnHidden(0));
  EXPECT_EQ(window.Listview_PABX()->columnWidth(0),
            Twips_To_Px(window.Listview_PABX(), 15 * kListWidthUnitTwips));
  EXPECT_FALSE(test::Save_Screenshot(&window, "frm_main_live_list").empty());
}

TEST_F(FrmMainListTest, ASiteKeyRebuildsTheListForThatSite) {
  MainTimings timings;
  timings.TimerReload = 5;
  MainProgram program(state, clock, timings);
  FrmMain window(program);
  window.show();
  window.Show_List_From_Ring();
  const QAbstractItemModel& model = *window.Listview_PABX()->model();

  // Not ready: the key only resets the idle minutes.
  state.run.int_Log_Off_Idle_Minutes = 4;
  QTest::keyClick(window.Listview_PABX(), Qt::Key_3);
  EXPECT_EQ(state.run.int_Log_Off_Idle_Minutes, 0);
  EXPECT_EQ(state.run.str_Show_Site, "0");

  state.run.str_Work_State = "Make_Ready";
  QTest::keyClick(window.Listview_PABX(), Qt::Key_2);  // an inactive site
  EXPECT_EQ(state.run.str_Show_Site, "0");
  EXPECT_EQ(model.rowCount(), 11);

  QTest::keyClick(window.Listview_PABX(), Qt::Key_3);
  EXPECT_EQ(state.run.str_Show_Site, "3");
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "SET");
  EXPECT_EQ(window.LblStatusCom()->text(), "PABX [3] : Panasonic TDA");
  ASSERT_TRUE(test::Pump_Until([&] { return model.rowCount() == 5 + 1 + 3; }));
  EXPECT_EQ(test::Model_Column(model, 0)[1], "PABX-3 (Branch)");
  EXPECT_EQ(test::Model_Column(model, 0)[5], "053333333");
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC");  // back to the live mode
  EXPECT_FALSE(state.run.bBusy);

  QTest::keyClick(&window, Qt::Key_A);
  ASSERT_TRUE(test::Pump_Until([&] { return model.rowCount() == 5 + 3 + 3; }));
  EXPECT_EQ(window.LblStatusCom()->text(), "PABX : Panasonic TDA");
}

TEST_F(FrmMainListTest, MessageWindowsTakeTheWindowsBackgroundColour) {
  state.appearance.int_Back_Color = "65535";  // yellow: red and green, no blue
  MainProgram program(state, clock, MainTimings{});
  FrmMain window(program);
  window.show();
  Show_Announce_Msg(state.announce, window.announce_host(), "", "Saved.", "", "", 1);
  FrmAnnounceMsg* message = window.announce_host().last();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->palette().color(QPalette::Window), QColor(255, 255, 0));
  EXPECT_EQ(window.centralWidget()->palette().color(QPalette::Window), QColor(255, 255, 0));
  EXPECT_FALSE(test::Save_Screenshot(message, "frm_main_message_window").empty());
  message->Command1()->click();
}


// The program started in this process behind its window: a record handed
// off by the collector becomes a row of the live list, and the saved ring
// holds it after the stop.
TEST_F(FrmMainListTest, ACallTakenByTheRunningProgramShowsInTheList) {
  const MainTimings timings = Running_Program_Setup();
  MainProgramSeams seams;
  seams.Load_Rate_Tables = [] {};
  MainProgram program(state, clock, timings, std::move(seams));
  FrmMain window(program);
  window.program().Form_Load();
  ASSERT_TRUE(test::Pump_Until([&] { return state.run.str_Work_State == "Make_Ready"; }));

  app.Write("Temp1.Tmp", Siemens_Line("10:15:00", "022345699") + "\r\n");
  const QAbstractItemModel& model = *window.Listview_PABX()->model();
  ASSERT_TRUE(test::Pump_Until([&] { return model.rowCount() > 5 && test::Model_Column(model, 0)[5] == "022345699"; }));
  EXPECT_EQ(window.live_list().call_rows(), 1);
  EXPECT_FALSE(test::Save_Screenshot(&window, "frm_main_running_program").empty());

  window.program().Stop_Requested(SIGTERM);
  ASSERT_TRUE(window.program().shutdown_done());
  EXPECT_NE(app.Read("Temp/x-Serial.Tmp").find("|022345699|"), std::string::npos);
}


// A backlog that waits when the program starts, longer than one slice of
// the intake, takes many ticks: the live list shows its calls as they are
// taken, in the first slice and in the next, not only once the whole backlog
// is stored. A work clock that moves 0.1 ms at each reading makes the
// redraws come every 3,000 readings or so, whatever the machine's speed.
TEST_F(FrmMainListTest, ABacklogShowsInTheListWhileItIsWorked) {
  constexpr int kLines = static_cast<int>(kIntakeSliceLines) + 20000;
  const MainTimings timings = Running_Program_Setup();
  // Every line another number, so the repeat filter passes none over.
  auto number = [](int i) { return "022" + std::to_string(100000 + i); };
  auto two = [](int v) { return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)}; };
  std::string backlog;
  for (int i = 0; i < kLines; ++i) {
    const int second = i;  // within the day
    backlog += Siemens_Line(two(second / 3600) + ":" + two(second / 60 % 60) + ":" + two(second % 60), number(i)) +
               "\r\n";
  }
  app.Write("Temp1.Tmp", backlog);
  MainProgramSeams seams;
  seams.Load_Rate_Tables = [] {};
  WorkTime now{};
  seams.Work_Clock = [&now] { return now += std::chrono::microseconds(100); };
  MainProgram program(state, clock, timings, std::move(seams));
  FrmMain window(program);
  window.program().Form_Load();

  const std::filesystem::path month = app / "Record" / "Report-122026.db";
  const QAbstractItemModel& model = *window.Listview_PABX()->model();
  // The newest call the list shows at each sighting before the backlog is
  // stored whole, the rows stored at the first one, and the counter of
  // taken calls as the window shows it.
  std::vector<std::string> newest_seen;
  std::vector<long> counted_seen;
  int beyond_first_slice = 0;  // sightings of a call of the second slice before all was stored
  long stored_at_first_sight = -1;
  ASSERT_TRUE(test::Pump_Until(
      [&] {
        if (window.live_list().call_rows() == 0) return false;
        const long stored = test::Month_Rows(month);
        if (stored_at_first_sight < 0) {
          stored_at_first_sight = stored;
          EXPECT_FALSE(test::Save_Screenshot(&window, "frm_main_backlog_under_way").empty());
        }
        if (stored >= kLines) return true;
        const std::string shown = test::Model_Column(model, 0)[5];
        if (newest_seen.empty() || newest_seen.back() != shown) {
          newest_seen.push_back(shown);
          if (shown.size() == 9 && shown.rfind("022", 0) == 0 && std::stoi(shown.substr(3)) - 100000 >= kIntakeSliceLines)
            ++beyond_first_slice;
        }
        const long counted = window.LblCountAll()->text().toLong();
        if (counted_seen.empty() || counted_seen.back() != counted) counted_seen.push_back(counted);
        return false;
      },
      std::chrono::seconds(300)));
  EXPECT_LT(stored_at_first_sight, kLines) << "the list stayed empty until the backlog was stored";
  EXPECT_GE(newest_seen.size(), 2u) << "the list was redrawn once at most while the backlog was worked";
  EXPECT_LT(stored_at_first_sight, kIntakeSliceLines) << "the list stayed empty through the first slice";
  EXPECT_GE(beyond_first_slice, 1) << "the list was not redrawn while the second slice was worked";
  ASSERT_FALSE(counted_seen.empty());
  EXPECT_LT(counted_seen.front(), kLines) << "the counter stood still while the backlog was worked";
  // Once all is stored, the list ends with the backlog's last call on top.
  ASSERT_TRUE(test::Pump_Until([&] { return test::Model_Column(model, 0)[5] == number(kLines - 1); }));
  EXPECT_EQ(test::Month_Rows(month), kLines);

  window.program().Stop_Requested(SIGTERM);
  ASSERT_TRUE(window.program().shutdown_done());
}

TEST_F(FrmMainListTest, TheDoubleClickOpensTheColumnLayoutForTheAdministratorOnly) {
  MainTimings timings;
  timings.TimerReload = 5;
  MainProgram program(state, clock, timings);
  FrmMain window(program);
  window.show();
  state.system_keys.str_Screen_Font = "DejaVu Sans";
  state.system_keys.str_Screen_Font_Size = "12";
  window.Show_List_From_Ring();
  EXPECT_EQ(window.Listview_PABX()->font().pointSizeF(), 12.0);
  int opened = 0;
  std::function<void(const std::string&)> done;
  window.open_column_layout = [&](std::function<void(const std::string&)> d) {
    ++opened;
    done = std::move(d);
  };
  state.run.str_Work_State = "Make_Ready";

  // Anyone else goes straight back to the live mode.
  window.Listview_PABX_DblClick();
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC");

  // The administrator's layout, saved: the columns change and the list is
  // rebuilt through the deferred action.
  state.run.str_Admin_Log_On = "YES";
  window.Listview_PABX_DblClick();
  ASSERT_EQ(opened, 1);
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "SET");
  state.list_layout.int_List_Column_Show[3] = "0";
  done("Save");
  EXPECT_TRUE(window.Listview_PABX()->isColumnHidden(0));
  EXPECT_EQ(state.run.str_Deferred_Action, "Connection");
  ASSERT_TRUE(test::Pump_Until([&] { return window.Listview_PABX()->model()->rowCount() == 11; }));
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC");

  // Closed without saving: back to the live mode, the list as it was.
  window.Listview_PABX_DblClick();
  done("");
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC");
  EXPECT_EQ(window.Listview_PABX()->model()->rowCount(), 11);
}

}  // namespace
}  // namespace ovira
