#include "main/window/frm_main.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "main/store/frm_processing.h"
#include "main/window/frm_wait.h"
#include "support/settings_fixture.h"
#include "support/widget_app.h"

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
  QTRY_VERIFY_WITH_TIMEOUT(shown->ProgressBar1()->value() >= 1000, 10000);
  QTRY_VERIFY_WITH_TIMEOUT(shown.isNull(), 10000);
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
  QTRY_VERIFY_WITH_TIMEOUT(!program.store_running(), 10000);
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
  QTRY_VERIFY_WITH_TIMEOUT(wait.isNull(), 30000);
}

}  // namespace
}  // namespace ovira
