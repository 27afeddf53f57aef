/*
 * Checks the message window that is shown without blocking: Show_Announce_Msg and
 * Show_Announce_Code return at once, and the answer arrives later through a callback. Each test
 * fetches the open window from the host, drives it with simulated clicks or its timer, and reads
 * the callback's result and the shared AnnounceState. Timers and delayed deletion need a running
 * event loop, which QTest::qWaitFor supplies. The later tests check colours, modality and layout.
 */
#include "shared/frm_announce.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <optional>

#include "support/temp_app.h"
#include "support/widget_app.h"

namespace ovira {
namespace {

QApplication& App() { return test::Widget_App(); }

class FrmAnnounce : public ::testing::Test {
 protected:
  // Qt needs the application object before any widget is made.
  void SetUp() override { App(); }
  void TearDown() override {
    // Windows a test leaves open are deleted here, so they do not reach the next test.
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
  }
  test::TempApp app;
  AnnounceState state;
  int back_color = 0x00FFC0C0;  // BGR: light blue
  // Has to stay below back_color: members are initialised in the order they are declared, and this
  // one uses it.
  QtAnnounceHost host{nullptr, back_color};
};

TEST_F(FrmAnnounce, ShowingNeverWaitsAndTimersGoOn) {
  // A stand-in for the record timer: it must keep ticking while a message is up.
  int ticks = 0;
  QTimer pipeline;
  QObject::connect(&pipeline, &QTimer::timeout, [&] { ++ticks; });
  pipeline.start(1);

  std::optional<bool> answer;
  Show_Announce_Msg(state, host, "", "Saved.", "", "Click OK to continue ...", 0, [&](bool ok) { answer = ok; });
  FrmAnnounceMsg* w = host.last();
  ASSERT_NE(w, nullptr);
  // Tests that the optional is empty, not that the answer is false; the click below must then turn
  // it into a real false.
  EXPECT_FALSE(answer);  // returned before any answer
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->isModal());
  // The timer fires only while events are processed; three ticks with the message open show that
  // it does not hold up the loop.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 10000));
  EXPECT_TRUE(w->Command2()->isVisible());
  EXPECT_TRUE(w->Command2()->isDefault());
  QTest::mouseClick(w->Command2(), Qt::LeftButton);
  EXPECT_EQ(answer, false);
  // The window is not destroyed inside the click, so the test lets the loop run until the host has
  // forgotten it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return host.last() == nullptr; }, 10000));  // the window is gone
}

TEST_F(FrmAnnounce, OkTakesTheTrimmedInput) {
  std::optional<bool> answer;
  Show_Announce_Msg(state, host, "", "Name?", "", "", 10, [&](bool ok) { answer = ok; });
  FrmAnnounceMsg* w = host.last();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Text1()->isVisible());
  EXPECT_FALSE(w->Command2()->isVisible());
  w->Text1()->setText("  Sales  ");
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  EXPECT_EQ(answer, true);
  // The input is returned through the shared state; the callback carries only the yes or no.
  EXPECT_EQ(state.str_Announce_Input, "Sales");
}

TEST_F(FrmAnnounce, DoubleClickOnTheMessageClosesWithoutAnAnswer) {
  state.str_Announce_Input = "Old Title";
  bool closed = false;
  Show_Announce_Code(state, host, "5031NO", [&] { closed = true; });
  FrmAnnounceMsg* w = host.last();
  ASSERT_NE(w, nullptr);
  // The input box starts with the text already held in the state.
  EXPECT_EQ(w->Text1()->text(), "Old Title");
  w->Text1()->setText("New Title");
  QTest::mouseDClick(w->Label1(), Qt::LeftButton);
  EXPECT_TRUE(closed);
  // Closing this way drops what was typed: the state keeps its former text although the box was
  // changed.
  EXPECT_EQ(state.str_Announce_Input, "Old Title");
}

TEST_F(FrmAnnounce, InformationAnswersOkWhenItsTimeOutFires) {
  std::optional<bool> answer;
  Show_Announce_Msg(state, host, "", "Done.", "", "", 9, [&](bool ok) { answer = ok; });
  FrmAnnounceMsg* w = host.last();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Timer1()->interval(), 60000);
  EXPECT_TRUE(w->Timer1()->isActive());
  // Restarting with 0 replaces the 60000 ms interval, so the time-out fires on the next pass of
  // the event loop.
  w->Timer1()->start(0);  // bring the time-out forward
  EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
  EXPECT_EQ(answer, true);
}

TEST_F(FrmAnnounce, LookAndModalityFollowTheCode) {
  Show_Announce_Code(state, host, "5017NO");
  FrmAnnounceMsg* outdated = host.last();
  ASSERT_NE(outdated, nullptr);
  EXPECT_FALSE(outdated->isModal());
  // The setting stores blue in the high byte: 0x00FFC0C0 is blue FF, green C0, red C0, while
  // QColor takes red first.
  EXPECT_EQ(outdated->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xFF));
  // The second line of the text is compared; value gives an empty string if there is none, so a
  // shorter text fails without a crash.
  EXPECT_EQ(outdated->Label1()->text().split('\n').value(1), "Sorry, Please Upgrade all file - Corvexx.ocx  !!!");
  QTest::mouseClick(outdated->Command1(), Qt::LeftButton);

  Show_Announce_Code(state, host, "5912NO");
  FrmAnnounceMsg* no_printer = host.last();
  ASSERT_NE(no_printer, nullptr);
  EXPECT_TRUE(no_printer->isModal());
  // This code is modal and brings its own colour instead of the one in the setting.
  EXPECT_NE(no_printer->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xFF));
}

// Every line of a long message can be read: the window grows for it, and
// past most of the screen the message scrolls; the buttons stay below it.
TEST_F(FrmAnnounce, LongMessagesAreNeverCutOff) {
  for (int lines : {3, 12, 200}) {
    QStringList list;
    for (int i = 1; i <= lines; ++i) list << QStringLiteral("Rate table %1 could not be read").arg(i);
    Show_Announce_Msg(state, host, "", list.join('\n').toStdString(), "", "", 0, [](bool) {});
    FrmAnnounceMsg* w = host.last();
    ASSERT_NE(w, nullptr);
    QScrollArea* area = w->MessageArea();
    const int shown = area->viewport()->height();
    const int scrollable = area->verticalScrollBar()->maximum();
    // The visible height plus the scroll range is all that can be reached, and it must cover the
    // height the label needs at this width, wrapped lines included.
    EXPECT_GE(shown + scrollable, w->Label1()->heightForWidth(area->viewport()->width())) << lines;
    EXPECT_LE(area->geometry().bottom(), w->Command1()->geometry().top()) << lines;
    EXPECT_LE(w->Command1()->geometry().bottom(), w->height()) << lines;
    // Only the shortest message must fit without scrolling; the longer ones may scroll.
    if (lines == 3) {
      EXPECT_EQ(scrollable, 0);
    }
    QTest::mouseClick(w->Command1(), Qt::LeftButton);
  }
}

// A dark window colour (black before the settings are read) still gives
// buttons whose caption can be read.
TEST_F(FrmAnnounce, ButtonCaptionsContrastWithTheWindowColour) {
  for (int colour : {0x000000, 0x00FFC0C0, 0x00400000}) {
    // Set before the message is shown, as the window takes its colours when it is made.
    back_color = colour;
    Show_Announce_Msg(state, host, "", "Saved.", "", "", 0, [](bool) {});
    FrmAnnounceMsg* w = host.last();
    ASSERT_NE(w, nullptr);
    const QPalette p = w->Command1()->palette();
    // Lightness runs from 0 to 1, so caption and button must lie more than 40% of the range apart,
    // whichever of them is the darker.
    const double gap = std::abs(p.color(QPalette::ButtonText).lightnessF() - p.color(QPalette::Button).lightnessF());
    EXPECT_GT(gap, 0.4) << std::hex << colour;
    QTest::mouseClick(w->Command1(), Qt::LeftButton);
  }
}

}  // namespace
}  // namespace ovira
