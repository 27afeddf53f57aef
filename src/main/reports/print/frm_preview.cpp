/*
 * Shows one page picture in a black window and moves it up and down. Set_Preview_Zoom makes a
 * scaled copy of the stored picture, and Lay_Out_Preview_Page places the page, buttons and scroll
 * bar. The scroll bar's value holds the vertical position: the wheel changes that value, and its
 * signal runs the layout. The zoom is a divisor, so a greater factor shows a smaller page.
 */
#include "main/reports/print/frm_preview.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

#include "platform/app_path.h"
#include "shared/settings_file.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

// A twip is 1/1440 inch, so at 96 dots per inch these three are 25, 33 and 8 pixels.
constexpr double kScrollBarTwips = 375;
constexpr double kButtonTwips = 495;
constexpr double kButtonTopTwips = 120;

}  // namespace

FrmPreview::FrmPreview(QImage page, QWidget* parent) : QDialog(parent), page_(std::move(page)) {
  setObjectName("PreviewForm");
  setWindowTitle(" Preview");
  setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);

  preview_pict_ = new QLabel(this);
  preview_pict_->setObjectName("PreviewPict");
  preview_pict_->setFrameStyle(QFrame::Box | QFrame::Plain);
  preview_pict_->setLineWidth(1);
  preview_pict_->setAutoFillBackground(true);
  QPalette white = preview_pict_->palette();
  white.setColor(QPalette::Window, Qt::white);
  preview_pict_->setPalette(white);
  preview_pict_->hide();
  preview_pict_->installEventFilter(this);

  scroll_bar_ = new QScrollBar(Qt::Vertical, this);
  scroll_bar_->setObjectName("GraphicScrollBar");
  // Raising the minimum to 1 changes the bar's value from 0 and emits valueChanged. The range is
  // therefore set before the connection, as the layout uses buttons that do not exist yet.
  scroll_bar_->setRange(1, 100);
  scroll_bar_->setFixedWidth(Twips_To_Px(this, kScrollBarTwips));
  scroll_bar_->installEventFilter(this);
  connect(scroll_bar_, &QScrollBar::valueChanged, this, [this] { Lay_Out_Preview_Page(); });

  auto button = [this](const char* name, Qt::ArrowType arrow) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setArrowType(arrow);
    const int side = Twips_To_Px(this, kButtonTwips);
    b->setFixedSize(side, side);
    return b;
  };
  command_left_ = button("CommandLeft", Qt::LeftArrow);
  command_right_ = button("CommandRight", Qt::RightArrow);
  connect(command_left_, &QToolButton::clicked, this, [this] { Zoom_Button(+kPreviewZoomStep); });
  connect(command_right_, &QToolButton::clicked, this, [this] { Zoom_Button(-kPreviewZoomStep); });

  // The gap at the right of the scroll bar: the report margin the start-up
  // writes; no number gives 0.
  const std::string margin =
      Trim_Blanks(Read_Ini_String(App_Path() / "Setting" / "Configuration.ini", "ValueWidhtDelete", "W-Report", ""));
  right_margin_ = static_cast<int>(Val_Number(margin));
  resize(Twips_To_Px(this, 14000), Twips_To_Px(this, 11000));
}

void FrmPreview::ShowPreview() {
  // Set_Preview_Zoom takes its factor by reference and may change it, so the constant is passed
  // through a variable.
  double factor = kPreviewOpeningZoom;
  Set_Preview_Zoom(factor);
  setWindowState(windowState() | Qt::WindowMaximized);
  Self_Close_After(this);
  Open_Modal(this);
}

void FrmPreview::Set_Preview_Zoom(double& factor) {
  if (factor < 0.6) factor = 1;
  zoom_ = factor;
  const int frame = 2 * preview_pict_->frameWidth();
  // A page 794 pixels wide at factor 1.5 becomes 529 pixels; the 1-pixel frame on both sides makes
  // the label 531.
  const int w = static_cast<int>(std::lround(page_.width() / factor));
  const int h = static_cast<int>(std::lround(page_.height() / factor));
  preview_pict_->move(0, 0);
  preview_pict_->resize(w + frame, h + frame);
  // One stretched copy of the page per zoom; scrolling only moves it.
  preview_pict_->setPixmap(
      QPixmap::fromImage(page_.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  Lay_Out_Preview_Page();
}

void FrmPreview::Lay_Out_Preview_Page() {
  const int H = height();
  const int W = width();
  const int B = scroll_bar_->width();
  const int gap = Twips_To_Px(this, 120);
  // With a height of 1000 and a maximum of 100, one unit is 12 pixels. The page top then goes from
  // 88 at value 1 to -1100 at value 100, whatever the page's own height.
  scroll_step_ = (H + H * 2.0 / 10.0) / scroll_bar_->maximum();
  // The page is centred in the width left of the scroll bar and a small gap, and the two buttons
  // meet on that same line.
  const int centre = (W - (B + gap)) / 2;
  const int top = Twips_To_Px(this, kButtonTopTwips);
  command_left_->move(centre - command_left_->width(), top);
  command_right_->move(centre, top);
  const int shift = static_cast<int>(std::nearbyint(scroll_bar_->value() * scroll_step_));
  preview_pict_->move(centre - preview_pict_->width() / 2, H / 10 - shift);
  // The page starts about a tenth down the window, so it needs the bar once it is taller than the
  // other nine tenths.
  if (preview_pict_->height() > H - H / 10) {
    const int less = right_margin_ > 180 ? Twips_To_Px(this, 600) : Twips_To_Px(this, 420);
    scroll_bar_->setGeometry(W - (B + Twips_To_Px(this, right_margin_)), 0, B, std::max(0, H - less));
    scroll_bar_->show();
  } else {
    // Without the blocker, setValue would emit valueChanged and run this method again from inside
    // itself.
    const QSignalBlocker quiet(scroll_bar_);
    scroll_bar_->setValue(1);
    scroll_bar_->hide();
    // The shift above came from the old scroll value, so the page is moved again to its place for
    // value 1.
    preview_pict_->move(preview_pict_->x(), H / 10 - static_cast<int>(std::nearbyint(scroll_step_)));
  }
  preview_pict_->show();
}

// Only the sign of delta counts: -120 and -240 both take the bar from 40 to 41.
void FrmPreview::Mouse_Wheel(int delta) {
  const int now = scroll_bar_->value();
  const int next =
      delta < 0 ? std::min(now + 1, scroll_bar_->maximum()) : std::max(now - 1, scroll_bar_->minimum());
  if (next != now) scroll_bar_->setValue(next);  // the value change runs the layout
}

// As the zoom is a divisor, the "smallest" limit, 2.5, is the greater number. Steps of 0.25 from
// 1.5 reach both limits exactly. A press at a limit returns before the self-close time is
// restarted.
void FrmPreview::Zoom_Button(double change) {
  const bool smaller = change > 0;
  if (smaller && !(zoom_ < kPreviewZoomSmallest)) return;
  if (!smaller && !(zoom_ > kPreviewZoomLargest)) return;
  // The page is hidden while it changes size; the layout at the end of Set_Preview_Zoom shows it
  // again.
  preview_pict_->hide();
  double factor = zoom_ + change;
  Set_Preview_Zoom(factor);
  Restart_Self_Close(this);
}

void FrmPreview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Lay_Out_Preview_Page();
}

void FrmPreview::wheelEvent(QWheelEvent* event) {
  Mouse_Wheel(event->angleDelta().y());
  event->accept();
}

bool FrmPreview::eventFilter(QObject* watched, QEvent* event) {
  // The wheel over the page or the scroll bar moves one unit per turn too.
  if (event->type() == QEvent::Wheel && (watched == scroll_bar_ || watched == preview_pict_)) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    Mouse_Wheel(wheel->angleDelta().y());
    // Returning true keeps the event from the scroll bar, which would otherwise also move by its
    // own wheel step.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace ovira
