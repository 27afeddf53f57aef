/*
 * Runs the processing window in its two modes: draining a PendingQueue through a ProcessingRun on
 * its own timer, and showing ProcessingView snapshots handed to it from outside. Widget_App comes
 * first in each test because Qt widgets need an application object. A width above 100 is the
 * tests' sign that the window is in sight.
 */
#include "main/store/frm_processing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>

#include "support/widget_app.h"

namespace ovira {
namespace {

using test::Widget_App;

// The window drains the queue from its timer and closes itself afterwards,
// handing the main window its label text.
TEST(FrmProcessingWindow, DrainsAndClosesItself) {
  Widget_App();
  PendingQueue queue;
  for (int i = 0; i < 2500; ++i) Queue_Pending_Entry(queue, "entry", false);
  std::string mode = "Reload";
  size_t stored = 0;
  // The run works on the caller's queue and mode, both checked after the window is gone, so they
  // must outlive it.
  auto run = std::make_unique<ProcessingRun>(queue, mode, [&](std::span<const std::string> e) {
    stored += e.size();
    return StoreTickResult{e.size(), e.size(), 0, true, {}};
  });
  std::string label;
  FrmProcessing::Options options;
  options.main_window_maximised = true;
  options.drain_ms = 1;
  options.close_ms = 1;
  // QPointer turns null when the window is destroyed, so the test can see the deletion without
  // touching a dead object.
  QPointer<FrmProcessing> w = new FrmProcessing(std::move(run), options, [&](const std::string& l) { label = l; });
  EXPECT_EQ(w->Frame1()->title().toStdString(), " Processing - Reload ");
  EXPECT_EQ(w->ProgressBar1()->maximum(), 2500);
  EXPECT_GT(w->width(), 100) << "shown: main window maximised, more than 1,000 waiting";
  w->show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !label.empty(); }, 60000));
  // The wait ends as soon as the label arrives, when the deletion may still be only posted; this
  // delivers it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull()) << "the window deletes itself once closed";
  EXPECT_EQ(stored, 2500u);
  EXPECT_EQ(label, " Processing : 2500 / 2500");
  EXPECT_TRUE(queue.entries.empty());
  EXPECT_EQ(mode, "");
}

TEST(FrmProcessingWindow, OutOfSightUnlessMaximisedWithManyWaiting) {
  Widget_App();
  struct Case {
    bool maximised;
    bool auto_show;
    size_t waiting;
    bool seen;
  };
  // The limit is more than 1,000 waiting: 1001 is seen and 1000 is not, unless auto-show is on.
  // Without a maximised main window even 50000 with auto-show stays out of sight.
  const Case cases[] = {{false, true, 50000, false}, {true, false, 1001, true}, {true, false, 1000, false},
                        {true, true, 1000, true}};
  for (const auto& c : cases) {
    PendingQueue queue;
    queue.entries.resize(c.waiting);
    queue.journaled.resize(c.waiting);
    std::string mode;
    FrmProcessing::Options options;
    options.main_window_maximised = c.maximised;
    options.bAutoShowProcess_Action = c.auto_show;
    FrmProcessing w(std::make_unique<ProcessingRun>(queue, mode, [](auto) { return StoreTickResult{}; }), options,
                    {});
    w.TimerRunning_New()->stop();
    EXPECT_EQ(w.width() > 100, c.seen) << c.maximised << c.auto_show << c.waiting;
    // This window lives on the stack, so Qt must not delete it on close.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
  }
}

// A run driven by the program: the window follows its progress; a failure
// is shown in full size whatever the window's size was, and stays longer.
TEST(FrmProcessingWindow, ShowsARunDrivenElsewhereAndItsFailure) {
  Widget_App();
  struct Case {
    bool maximised;
    std::string error;
  };
  // The failing case starts with the main window not maximised, so Show_End has to enlarge a
  // window that was out of sight.
  for (const Case& c : {Case{true, ""}, Case{false, "database is locked"}}) {
    SCOPED_TRACE(c.error);
    FrmProcessing::Options options;
    options.main_window_maximised = c.maximised;
    options.close_ms = 1;
    // Far above close_ms, so the interval check below can tell which of the two delays was used.
    options.failure_close_ms = 60000;
    QPointer<FrmProcessing> w = new FrmProcessing(ProcessingView{" Processing - New ", 2500, 0, "", false, ""}, options);
    w->show();
    EXPECT_FALSE(w->TimerRunning_New()->isActive()) << "the program drives the run";
    w->Show_Progress(ProcessingView{" Processing - New ", 2500, 1000, " Processing : 1000 / 2500", false, ""});
    EXPECT_EQ(w->ProgressBar1()->value(), 1000);
    // Both cases end at 1000 of 2500; only the error text decides between closing soon and staying
    // open.
    w->Show_End(ProcessingView{" Processing - New ", 2500, 1000, " Processing : 1000 / 2500", true, c.error});
    if (c.error.empty()) {
      EXPECT_FALSE(w->LblFailure()->isVisible());
      // Deferred deletions are delivered inside the condition, so the pointer can turn null while
      // waiting.
      EXPECT_TRUE(QTest::qWaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull();
      }, 60000));
    } else {
      EXPECT_TRUE(w->LblFailure()->isVisible());
      EXPECT_NE(w->LblFailure()->text().toStdString().find(c.error), std::string::npos);
      EXPECT_GT(w->width(), 100) << "a failure is seen even when the run was out of sight";
      EXPECT_TRUE(w->TimerClose()->isActive());
      EXPECT_GT(w->TimerClose()->interval(), 1);
      // The close timer still has up to a minute to run, so the test frees the window itself.
      delete w.data();
    }
  }
}

}  // namespace
}  // namespace ovira
