#include "main/store/frm_processing.h"

#include <QGroupBox>
#include <QProgressBar>
#include <QScreen>

#include "platform/diag_log.h"

namespace ovira {

namespace {

int Twips(const QWidget* w, int twips) { return twips * w->logicalDpiX() / 1440; }

QColor From_Bgr(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

int Clamped(size_t n) { return static_cast<int>(std::min<size_t>(n, 2147483647)); }

}  // namespace

FrmProcessing::FrmProcessing(std::unique_ptr<ProcessingRun> run, Options options,
                             std::function<void(const std::string&)> on_closed, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool),
      run_(std::move(run)),
      on_closed_(std::move(on_closed)) {
  setAttribute(Qt::WA_DeleteOnClose);
  QPalette p = palette();
  p.setColor(QPalette::Window, From_Bgr(options.back_color));
  setPalette(p);
  setAutoFillBackground(true);

  frame_ = new QGroupBox(QString::fromStdString(run_->Frame_Caption()), this);
  frame_->setGeometry(Twips(this, 240), Twips(this, 120), Twips(this, 6615), Twips(this, 855));
  QFont f = frame_->font();
  f.setBold(true);
  f.setPointSizeF(9.75);
  frame_->setFont(f);
  progress_ = new QProgressBar(frame_);
  progress_->setGeometry(Twips(this, 120), Twips(this, 300), Twips(this, 6375), Twips(this, 375));
  progress_->setRange(0, Clamped(run_->Progress_Maximum()));
  progress_->setValue(0);

  const bool shown = options.main_window_maximised &&
                     (run_->Progress_Maximum() > kStoreTickEntries || options.bAutoShowProcess_Action);
  if (shown) {
    setFixedSize(Twips(this, 6615 + 240 + 240), Twips(this, 1260));
  } else {
    setFixedSize(std::max(1, Twips(this, 10)), std::max(1, Twips(this, 10)));
  }
  if (const QScreen* s = screen()) move(s->geometry().center() - rect().center());

  drain_.setInterval(options.drain_ms);
  drain_.setSingleShot(true);
  connect(&drain_, &QTimer::timeout, this, [this] { Drain_Tick(); });
  close_.setInterval(options.close_ms);
  close_.setSingleShot(true);
  connect(&close_, &QTimer::timeout, this, [this] { Close_Tick(); });
  drain_.start();
}

void FrmProcessing::Drain_Tick() {
  const bool more = run_->Tick();
  progress_->setValue(Clamped(run_->Progress_Value()));
  if (more) {
    drain_.start();
    return;
  }
  if (run_->Failed()) Diag_Log(DiagEvent::Store, "processing window: " + run_->Error());
  close_.start();
}

void FrmProcessing::Close_Tick() {
  const std::string label = run_->Label_Text();
  run_->Close();
  if (on_closed_) on_closed_(label);
  accept();
}

}  // namespace ovira
