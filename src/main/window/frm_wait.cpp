#include "main/window/frm_wait.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace ovira {

namespace {
QString Wait_Text(int dots) { return QStringLiteral("     Please Wait  ") + QString(dots, QLatin1Char('.')); }
}  // namespace

FrmWait::FrmWait(std::function<bool()> start_up_done, std::function<void()> label_clicked, int check_ms, int max_ms,
                 const QString& back_color)
    : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      start_up_done_(std::move(start_up_done)),
      label_clicked_(std::move(label_clicked)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Ovira"));
  auto* layout = new QVBoxLayout(this);
  label_ = new QLabel(Wait_Text(dots_), this);
  label_->setObjectName(QStringLiteral("Label1"));
  label_->installEventFilter(this);
  layout->addWidget(label_);
  if (!back_color.isEmpty()) setStyleSheet(QStringLiteral("background-color: %1;").arg(back_color));
  resize(260, 80);
  connect(&check_timer_, &QTimer::timeout, this, [this] { Check(); });
  if (check_ms > 0) check_timer_.start(check_ms);
  max_timer_.setSingleShot(true);
  connect(&max_timer_, &QTimer::timeout, this, [this] { close(); });
  if (max_ms > 0) max_timer_.start(max_ms);
}

bool FrmWait::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label_ && event->type() == QEvent::MouseButtonPress) {
    if (label_clicked_) label_clicked_();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FrmWait::Check() {
  if (start_up_done_ && start_up_done_()) {
    check_timer_.stop();
    close();
    return;
  }
  dots_ = dots_ >= 6 ? 2 : dots_ + 1;
  label_->setText(Wait_Text(dots_));
}

}  // namespace ovira
