#include "main/store/frm_processing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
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
  auto run = std::make_unique<ProcessingRun>(queue, mode, [&](std::span<const std::string> e) {
    stored += e.size();
    return StoreTickResult{e.size(), e.size(), 0, true, {}};
  });
  std::string label;
  FrmProcessing::Options options;
  options.main_window_maximised = true;
  options.drain_ms = 1;
  options.close_ms = 1;
  QPointer<FrmProcessing> w = new FrmProcessing(std::move(run), options, [&](const std::string& l) { label = l; });
  EXPECT_EQ(w->Frame1()->title().toStdString(), " Processing - Reload ");
  EXPECT_EQ(w->ProgressBar1()->maximum(), 2500);
  EXPECT_GT(w->width(), 100) << "shown: main window maximised, more than 1,000 waiting";
  w->show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !label.empty(); }, 5000));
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
    w.setAttribute(Qt::WA_DeleteOnClose, false);
  }
}

}  // namespace
}  // namespace ovira
