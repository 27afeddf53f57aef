/*
 * Shows a progress window that also drives the run it reports on, one step per timer tick, so the
 * event loop keeps turning between steps. Each drain tick advances the run, updates the bar and
 * rearms the timer; when no work is left, the end state is shown and the close timer starts. The
 * close tick closes the run, hands its label to the callback and ends the dialog. Built from a
 * view alone, the window has no run and its constructor starts no timer.
 */
#include "main/store/frm_processing.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include "platform/diag_log.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

// The bar counts in int, so a larger count is capped: 3000000000 becomes 2147483647.
int Clamped(size_t n) { return static_cast<int>(std::min<size_t>(n, 2147483647)); }

}  // namespace

FrmProcessing::FrmProcessing(std::unique_ptr<ProcessingRun> run, Options options,
                             std::function<void(const std::string&)> on_closed, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool),
      options_(options),
      run_(std::move(run)),
      on_closed_(std::move(on_closed)) {
  // Reads through run_ because the parameter has been moved from. Build must come before the
  // start, as it sets the timer's interval and connection.
  Build(run_->View());
  drain_.start();
}

FrmProcessing::FrmProcessing(const ProcessingView& view, Options options, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool), options_(options) {
  Build(view);
}

void FrmProcessing::Build(const ProcessingView& view) {
  // The dialog deletes itself when it ends, so it has to be created with new and pointers to it go
  // stale after that.
  setAttribute(Qt::WA_DeleteOnClose);
  QPalette p = palette();
  p.setColor(QPalette::Window, Colour_Of_Number(static_cast<uint32_t>(options_.back_color)));
  setPalette(p);
  setAutoFillBackground(true);

  frame_ = new QGroupBox(QString::fromStdString(view.caption), this);
  frame_->setGeometry(Twips_To_Px(this, 240), Twips_To_Px(this, 120), Twips_To_Px(this, 6615), Twips_To_Px(this, 855));
  QFont f = frame_->font();
  f.setBold(true);
  f.setPointSizeF(9.75);
  frame_->setFont(f);
  progress_ = new QProgressBar(frame_);
  progress_->setGeometry(Twips_To_Px(this, 120), Twips_To_Px(this, 300), Twips_To_Px(this, 6375), Twips_To_Px(this, 375));
  // With a maximum of 0 the range is 0 to 0, which Qt draws as a busy indicator.
  progress_->setRange(0, Clamped(view.maximum));
  progress_->setValue(0);
  // Below the frame, seen only when the run fails.
  failure_ = new QLabel(this);
  failure_->setObjectName(QStringLiteral("LblFailure"));
  failure_->setGeometry(Twips_To_Px(this, 240), Twips_To_Px(this, 1035), Twips_To_Px(this, 6615), Twips_To_Px(this, 735));
  failure_->setWordWrap(true);
  failure_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
  failure_->hide();

  // Otherwise the window shrinks to about 10 twips, at least one pixel, while the run goes on just
  // the same.
  const bool shown = options_.main_window_maximised &&
                     (view.maximum > kStoreTickEntries || options_.bAutoShowProcess_Action);
  if (shown) {
    setFixedSize(Twips_To_Px(this, 6615 + 240 + 240), Twips_To_Px(this, 1260));
  } else {
    setFixedSize(std::max(1, Twips_To_Px(this, 10)), std::max(1, Twips_To_Px(this, 10)));
  }
  if (const QScreen* s = screen()) move(s->geometry().center() - rect().center());

  drain_.setInterval(options_.drain_ms);
  // Single shot: the next step is scheduled only after the current one has finished, so slow steps
  // never pile up.
  drain_.setSingleShot(true);
  connect(&drain_, &QTimer::timeout, this, [this] { Drain_Tick(); });
  close_.setSingleShot(true);
  connect(&close_, &QTimer::timeout, this, [this] { Close_Tick(); });
}

void FrmProcessing::Show_Progress(const ProcessingView& view) {
  progress_->setValue(Clamped(std::min(view.value, view.maximum)));
}

void FrmProcessing::Show_End(const ProcessingView& view) {
  Show_Progress(view);
  if (view.error.empty()) {
    close_.start(options_.close_ms);
    return;
  }
  // The operator must see that the calls are not stored, whatever the size
  // the window had: it grows to its full size with the reason below.
  failure_->setText(QStringLiteral("The calls could not be stored: %1\nThey stay queued and are stored at the next try.")
                        .arg(QString::fromStdString(view.error)));
  failure_->show();
  // The failure label ends at 1035 + 735 = 1770 twips, beyond the normal height of 1260 but within
  // 1860.
  setFixedSize(Twips_To_Px(this, 6615 + 240 + 240), Twips_To_Px(this, 1860));
  if (const QScreen* s = screen()) move(s->geometry().center() - rect().center());
  close_.start(options_.failure_close_ms);
}

void FrmProcessing::Drain_Tick() {
  const bool more = run_->Tick();
  if (more) {
    Show_Progress(run_->View());
    drain_.start();
    return;
  }
  if (run_->Failed()) Diag_Log(DiagEvent::Store, "processing window: " + run_->Error());
  Show_End(run_->View());
}

void FrmProcessing::Close_Tick() {
  if (run_) {
    // The label is read before the run is closed, and the callback gets it while this window still
    // exists.
    const std::string label = run_->Label_Text();
    run_->Close();
    if (on_closed_) on_closed_(label);
  }
  accept();
}

}  // namespace ovira
