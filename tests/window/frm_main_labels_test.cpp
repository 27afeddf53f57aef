// The main window's status labels hand their clicks to MainCommands and
// show what the handlers changed; the link list follows a left-button drag.
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "main/window/frm_main.h"
#include "support/event_pump.h"
#include "support/settings_fixture.h"
#include "support/widget_app.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

// Drives the main window's labels and link list with synthetic mouse events against a real program
// on a fixed clock. Each test builds the program on the fixture's state, then the window on the
// program, and shows the window. It writes to the state, calls Refresh to bring the values onto
// the widgets, and sends the events. Results are read from both the state and the widgets.
class FrmMainLabels : public test::SettingsTest {
 protected:
  void SetUp() override {
    test::SettingsTest::SetUp();
    test::Widget_App();
    state.run.str_Work_State = "Make_Ready";
  }
  FixedClock clock{LocalDateTime{2026, 3, 4, 9, 0, 0}};
  // GoogleTest builds a new fixture for each test, so nothing a click changes here carries over to
  // the next one.
  MainState state;
};

TEST_F(FrmMainLabels, DoubleClicksReachTheHandlers) {
  MainProgram program(state, clock, MainTimings{});
  FrmMain window(program);
  window.show();
  state.day_counters.LblCountAll = "12";
  state.day_counters.LblErrShow = "3";
  state.system.nMaxTimer_Open_Now_UnLoad = 45;
  window.Refresh();
  EXPECT_EQ(window.LblTimerUnLoad()->toolTip(), "Ovira Systems will back to Main Menu in : 45 Minutes");

  // The same double click is tried twice: with "NO" the count stays 12, with "YES" it drops to 0.
  state.run.str_Admin_Log_On = "NO";
  QTest::mouseDClick(window.LblCountAll(), Qt::LeftButton);
  EXPECT_EQ(window.LblCountAll()->text(), "12");
  state.run.str_Admin_Log_On = "YES";
  QTest::mouseDClick(window.LblCountAll(), Qt::LeftButton);
  QTest::mouseDClick(window.LblErrShow(), Qt::LeftButton);
  // No Refresh is called since the double clicks, so the new text shows that the click itself
  // redraws the label.
  EXPECT_EQ(window.LblCountAll()->text(), "0");
  EXPECT_EQ(window.LblErrShow()->text(), "0");

  QTest::mouseDClick(window.LblTimerUnLoad(), Qt::LeftButton);
  EXPECT_EQ(state.system.nMaxTimer_Open_Now_UnLoad, 60);
  EXPECT_EQ(window.LblTimerUnLoad()->toolTip(), "Ovira Systems will back to Main Menu in : 60 Minutes");

  state.day_counters.LblFind = "Find";
  window.Refresh();
  QTest::mouseClick(window.LblFind(), Qt::LeftButton);
  EXPECT_EQ(window.LblFind()->text(), "");
  EXPECT_EQ(state.run.str_Deferred_Action, "Search");
}

// The queue state and the e-mail schedule share one place: a click on the
// one shown shows the other there, and neither changes its text.
TEST_F(FrmMainLabels, QueueAndEmailLabelsToggleInOnePlace) {
  MainProgram program(state, clock, MainTimings{});
  FrmMain window(program);
  window.show();
  state.pending_schedule.LabelDBase = "Queue 3 Mins - Process 2/5 - Data 14 < 0 , 14 >";
  state.run.LblEmail = "E-Mail < 2 > : Every : 1 of month at : 8:00";
  window.Refresh();
  QLabel* dbase = window.LabelDBase();
  QLabel* email = window.LblEmail();
  ASSERT_TRUE(dbase->isVisible());
  EXPECT_FALSE(email->isVisible());
  // The second round starts from the state the first one restored, so a switch that works only
  // once would fail here.
  for (int round = 0; round < 2; ++round) {
    QTest::mouseClick(dbase, Qt::LeftButton);
    EXPECT_FALSE(dbase->isVisible());
    ASSERT_TRUE(email->isVisible());
    EXPECT_EQ(email->x(), dbase->x());
    QTest::mouseClick(email, Qt::LeftButton);
    EXPECT_TRUE(dbase->isVisible());
    EXPECT_FALSE(email->isVisible());
  }
  EXPECT_EQ(dbase->text().toStdString(), "Queue 3 Mins - Process 2/5 - Data 14 < 0 , 14 >");
  EXPECT_EQ(email->text().toStdString(), "E-Mail < 2 > : Every : 1 of month at : 8:00");
}

TEST_F(FrmMainLabels, LinkListDragsAndHides) {
  MainProgram program(state, clock, MainTimings{});
  FrmMain window(program);
  window.show();
  state.main_timers.bListShowIPStatus_Visible = true;
  state.main_timers.ListShowIPStatus = {"1  127.0.0.1  Corvex1", "2  127.0.0.1  Corvex2"};
  window.Refresh();
  QListWidget* list = window.ListShowIPStatus();
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->count(), 2);
  const QPoint before = list->pos();
  // An item view receives its mouse events on the viewport, not on the list widget itself.
  QWidget* area = list->viewport();
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, 10));
  // For a move, button() is NoButton and the held button is in buttons(), so the event is built by
  // hand.
  QMouseEvent move(QEvent::MouseMove, QPointF(40, 25), area->mapToGlobal(QPointF(40, 25)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(area, &move);
  // Pressed at (10, 10) and moved to (40, 25), the pointer has gone (30, 15), and the list moves
  // by as much.
  EXPECT_EQ(list->pos(), before + QPoint(30, 15));
  // The left press is not yet released, so only the event's held button tells this move from a
  // drag.
  QMouseEvent right(QEvent::MouseMove, QPointF(60, 60), area->mapToGlobal(QPointF(60, 60)), Qt::NoButton,
                    Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(area, &right);
  EXPECT_EQ(list->pos(), before + QPoint(30, 15));
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(40, 25));
  QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(state.main_timers.bListShowIPStatus_Visible);
  EXPECT_FALSE(list->isVisible());
}

}  // namespace
}  // namespace ovira
