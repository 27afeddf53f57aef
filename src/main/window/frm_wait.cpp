/*
 * Shows a small frameless "Please Wait" window with a growing row of dots until the start-up is
 * done. A repeating timer moves the dots and asks the start_up_done callback; a second,
 * single-shot timer closes the window after a longest time whatever the answer. Clicks on the
 * label are passed to the other callback.
 */
#include "main/window/frm_wait.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "shared/settings_file.h"
#include "shared/text.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

constexpr int kLongestDots = 6;

QString Wait_Text(int dots) { return QStringLiteral("     Please Wait  ") + QString(dots, QLatin1Char('.')); }

}  // namespace

// A time of zero or less leaves that timer off. The window deletes itself on closing, so it has to
// be created with new and not used after it has closed.
FrmWait::FrmWait(std::function<bool()> start_up_done, std::function<void()> label_clicked, int check_ms, int max_ms)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint),
      start_up_done_(std::move(start_up_done)),
      label_clicked_(std::move(label_clicked)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("FrmWait"));
  setWindowTitle(QStringLiteral("Form1"));
  QFont look(QStringLiteral("Tahoma"));
  look.setPointSizeF(11.25);
  look.setBold(true);
  setFont(look);
  setFixedSize(Twips_To_Px(this, 6690), Twips_To_Px(this, 1380));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect place = rect();
    place.moveCenter(screen->availableGeometry().center());
    move(place.topLeft());
  }

  label_ = new QLabel(Wait_Text(dots_), this);
  label_->setObjectName(QStringLiteral("Label1"));
  QFont label_look(QStringLiteral("Tahoma"));
  label_look.setPointSizeF(26.25);
  label_look.setBold(true);
  label_->setFont(label_look);
  label_->setGeometry(Twips_To_Px(this, 480), Twips_To_Px(this, 360), Twips_To_Px(this, 5775), Twips_To_Px(this, 615));
  // A QLabel has no click signal, so its mouse presses are caught in eventFilter.
  label_->installEventFilter(this);

  // The colour is read from the file itself: the settings are not loaded
  // yet while the start-up waits. Nothing is written back.
  const std::string colour = Trim_Blanks(Read_Ini_String(Configuration_Ini(), "ShowColor", "Status", ""));
  Paint_Back_Colour(this, colour);
  Paint_Back_Colour(label_, colour);

  connect(&check_timer_, &QTimer::timeout, this, [this] { TimerChkClose_Timer(); });
  if (check_ms > 0) check_timer_.start(check_ms);
  max_timer_.setSingleShot(true);
  connect(&max_timer_, &QTimer::timeout, this, [this] { close(); });
  if (max_ms > 0) max_timer_.start(max_ms);
}

bool FrmWait::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label_ && event->type() == QEvent::MouseButtonPress) {
    if (label_clicked_) label_clicked_();
    // The press ends here and does not reach the label, even when no callback is set.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FrmWait::TimerChkClose_Timer() {
  // Past six dots the row starts again with one.
  dots_ = dots_ >= kLongestDots ? 1 : dots_ + 1;
  label_->setText(Wait_Text(dots_));
  if (start_up_done_ && start_up_done_()) {
    // Stopped first, because the deletion after close is deferred and another tick could otherwise
    // still arrive.
    check_timer_.stop();
    close();
  }
}

}  // namespace ovira
