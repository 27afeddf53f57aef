/*
 * Draws a report chart one page at a time on a fixed pool of labels and bars, reused for whichever
 * rows are in view. Show_Chart stores the layout and the page source; Layout_Lines then places the
 * lines and sets how many fit, and Draw_Page fills them from the source. The scroll bar's value is
 * the chart position, and its change signal is what redraws the page. Wheel turns go through that
 * signal, while Show_Chart and resizing block it and draw directly.
 */
#include "main/report_windows/ui/report_chart_widget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

// One notch of a common mouse wheel, in the units of QWheelEvent's angle.
constexpr int kWheelNotch = 120;

QLabel* Line_Label(QWidget* parent, Qt::Alignment align) {
  auto* label = new QLabel(parent);
  // A child widget paints its palette's Window colour only with this switched on; without it the
  // white set below would not show.
  label->setAutoFillBackground(true);
  QPalette p = label->palette();
  p.setColor(QPalette::Window, Qt::white);
  p.setColor(QPalette::WindowText, QColor(0, 0, 255));
  label->setPalette(p);
  label->setAlignment(align | Qt::AlignVCenter);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->hide();
  return label;
}

}  // namespace

ReportChartWidget::ReportChartWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ReportChart"));
  wallpaper_ = new QWidget(this);
  wallpaper_->setObjectName(QStringLiteral("LabelGraphicWallpaper"));
  wallpaper_->setAutoFillBackground(true);
  // The wheel and double-clicks over the background, its texts and bars
  // all reach the chart itself.
  wallpaper_->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette white = wallpaper_->palette();
  white.setColor(QPalette::Window, Qt::white);
  wallpaper_->setPalette(white);

  for (std::size_t i = 0; i < lines_pool_.size(); ++i) {
    Line& line = lines_pool_[i];
    const QString k = QString::number(i + 1);
    line.item = Line_Label(wallpaper_, Qt::AlignRight);
    line.item->setObjectName(QStringLiteral("LblItem") + k);
    line.destination = Line_Label(wallpaper_, Qt::AlignLeft);
    line.destination->setObjectName(QStringLiteral("LblTotal") + k);
    line.value = Line_Label(wallpaper_, Qt::AlignRight);
    line.value->setObjectName(QStringLiteral("LblSum") + k);
    line.bar = new QWidget(wallpaper_);
    line.bar->setObjectName(QStringLiteral("PicGraphic") + k);
    line.bar->setAutoFillBackground(true);
    line.bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    line.bar->hide();
  }
  // The colour is packed as 0xRRGGBB, so this is pure blue, the same as the label text.
  Set_Bar_Colour(0x0000FF);

  scroll_ = new QScrollBar(Qt::Vertical, this);
  scroll_->setObjectName(QStringLiteral("GraphicScrollBar"));
  scroll_->setRange(0, 0);
  scroll_->setSingleStep(1);
  // The wheel over the scroll bar moves one row per notch as well.
  scroll_->installEventFilter(this);
  // Runs for each change of position that is not blocked, whether by wheel, drag or arrows. on_use
  // is told even when no chart is shown; the drawing is skipped then.
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
    if (on_use) on_use();
    if (!shown_) return;
    Clear_Page();
    Draw_Page(value);
  });
  Place_Background();
}

int ReportChartWidget::Position() const { return scroll_->value(); }

void ReportChartWidget::Set_Bar_Colour(uint32_t rgb) {
  // Example: 0x336699 splits into red 51, green 102 and blue 153.
  const QColor colour(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                      static_cast<int>(rgb & 0xFF));
  for (Line& line : lines_pool_) {
    QPalette p = line.bar->palette();
    p.setColor(QPalette::Window, colour);
    line.bar->setPalette(p);
  }
}

void ReportChartWidget::Set_Line_Font(const QFont& font) {
  for (Line& line : lines_pool_)
    for (QLabel* label : {line.item, line.destination, line.value}) label->setFont(font);
}

void ReportChartWidget::Show_Chart(std::size_t rows, ChartLineLayout layout, ChartPageSource source,
                                   int min_rows) {
  layout_ = std::move(layout);
  source_ = std::move(source);
  rows_ = rows;
  shown_ = true;
  // A part notch left over from the previous chart must not count towards the first turn on this
  // one.
  wheel_rest_ = 0;
  // Has to come before the scroll range is set, because it works out lines_, on which the range
  // and the page step depend.
  Layout_Lines();
  // Below min_rows the chart is laid out but no page is drawn here, and the wheel is ignored. A
  // negative min_rows is raised to 0 first, as the cast would turn it into a huge number.
  scrolls_ = rows_ >= static_cast<std::size_t>(std::max(min_rows, 0));
  // Without the blocker, resetting the bar from an earlier position would call on_use as if the
  // user had scrolled and draw the page a second time.
  const QSignalBlocker quiet(scroll_);
  scroll_->setRange(0, Chart_Scroll_Max(rows_, lines_));
  scroll_->setPageStep(std::max(lines_, 1));
  scroll_->setValue(0);
  scroll_->show();
  if (scrolls_) Draw_Page(0);
}

void ReportChartWidget::Hide_Chart() {
  // Clearing this flag is what stops the scroll handler, the wheel and a resize from drawing
  // again; the stored source and the bar itself stay as they are.
  shown_ = false;
  scrolls_ = false;
  for (Line& line : lines_pool_) {
    for (QLabel* label : {line.item, line.destination, line.value}) {
      label->clear();
      label->hide();
    }
    line.bar->hide();
  }
}

int ReportChartWidget::Background_Height_Twips() const {
  const int dpi = std::max(wallpaper_->logicalDpiY(), 1);
  // 480 pixels at 96 dpi are 480 * 1440 / 96 = 7200 twips. The product is formed in long long so
  // that it cannot overflow an int, and the dpi is held at 1 or more to rule out a division by
  // zero.
  return static_cast<int>(static_cast<long long>(wallpaper_->height()) * kTwipsPerInch / dpi);
}

void ReportChartWidget::Place_Background() {
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
  // A widget narrower than the scroll bar gives the background a width of 0 instead of a negative
  // one.
  wallpaper_->setGeometry(0, 0, std::max(width() - bar, 0), height());
  scroll_->setGeometry(std::max(width() - bar, 0), 0, bar, height());
}

void ReportChartWidget::Layout_Lines() {
  // A layout without a lines_per_page function gives no lines at all. The upper clamp keeps the
  // count within the pool.
  lines_ = std::clamp(layout_.lines_per_page ? layout_.lines_per_page(Background_Height_Twips()) : 0, 0,
                      kChartMaxLines);
  auto px = [this](int twips) { return Twips_To_Px(wallpaper_, twips); };
  const int label_height = px(layout_.label_height);
  for (int k = 1; k <= kChartMaxLines; ++k) {
    Line& line = lines_pool_[static_cast<std::size_t>(k - 1)];
    line.bar->hide();
    if (k > lines_) {
      for (QLabel* label : {line.item, line.destination, line.value}) label->hide();
      continue;
    }
    // Asked just for the lines in use, counted from 1, so `place` must be set whenever
    // lines_per_page can give more than 0.
    const ChartLinePlace p = layout_.place(k);
    auto put = [&](QLabel* label, int left, int width) {
      label->clear();
      label->setGeometry(px(left), px(p.top), px(width), label_height);
      // A column of width 0 is hidden for the whole layout; Draw_Page still sets its text but does
      // not show it.
      label->setVisible(width > 0);
    };
    put(line.item, p.item_left, p.item_width);
    put(line.destination, p.destination_left, p.destination_width);
    put(line.value, p.value_left, p.value_width);
    // Left, top and height are final here, while the width starts at 0 and is filled in by
    // Draw_Page for each row.
    line.bar->setGeometry(px(p.bar_left), px(p.top), 0, px(layout_.bar_height));
  }
}

// Needed before a redraw at a new position because Draw_Page touches just the lines the source
// returns: a shorter page would otherwise leave old texts and bars below it. Layout_Lines clears
// as it goes, so its callers do without this.
void ReportChartWidget::Clear_Page() {
  for (int k = 1; k <= lines_; ++k) {
    Line& line = lines_pool_[static_cast<std::size_t>(k - 1)];
    for (QLabel* label : {line.item, line.destination, line.value}) label->clear();
    line.bar->hide();
  }
}

void ReportChartWidget::Draw_Page(int position) {
  if (!source_ || lines_ == 0) return;
  const std::vector<ChartLine> page = source_(position, lines_);
  // The source may return fewer lines than asked for, and any surplus is ignored.
  const std::size_t shown = std::min(page.size(), static_cast<std::size_t>(lines_));
  for (std::size_t i = 0; i < shown; ++i) {
    const ChartLine& l = page[i];
    Line& line = lines_pool_[i];
    line.item->setText(QString::fromStdString(l.text.item));
    line.destination->setText(QString::fromStdString(l.text.destination));
    line.value->setText(QString::fromStdString(l.text.value));
    // A row without a bar, or with a width of 0 or less, gets 0 pixels and its bar is hidden.
    const int width = l.bar ? Twips_To_Px(wallpaper_, std::max(l.bar_width, 0)) : 0;
    QRect r = line.bar->geometry();
    r.setWidth(width);
    line.bar->setGeometry(r);
    line.bar->setVisible(width > 0);
  }
}

void ReportChartWidget::Wheel_Notches(int angle) {
  if (!shown_ || !scrolls_) return;
  // Fine-grained wheels and touchpads send parts of a notch, which add up here. Three turns of 50
  // make 150: one notch is used and 30 is kept. Division cuts towards zero, so -150 gives -1 and
  // keeps -30.
  wheel_rest_ += angle;
  const int notches = wheel_rest_ / kWheelNotch;
  wheel_rest_ -= notches * kWheelNotch;
  // Turning the wheel away from the user moves back towards the first row.
  if (notches != 0) scroll_->setValue(scroll_->value() - notches);
}

void ReportChartWidget::wheelEvent(QWheelEvent* event) {
  Wheel_Notches(event->angleDelta().y());
  // Accepting keeps the turn from passing on to a parent, which might scroll as well.
  event->accept();
}

bool ReportChartWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_ && event->type() == QEvent::Wheel) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    // True ends the event here; otherwise the bar would also apply its own wheel step.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ReportChartWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (on_double_click) on_double_click();
}

void ReportChartWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Place_Background();
  if (!shown_) return;
  // The page is laid out again for the new height and keeps its first row
  // as far as the new number of lines allows.
  const int position = scroll_->value();
  Layout_Lines();
  // A resize is not use by the user: on_use stays quiet, and the page is drawn once below even
  // when the position is unchanged.
  const QSignalBlocker quiet(scroll_);
  scroll_->setRange(0, Chart_Scroll_Max(rows_, lines_));
  scroll_->setPageStep(std::max(lines_, 1));
  scroll_->setValue(std::min(position, scroll_->maximum()));
  if (scrolls_) Draw_Page(scroll_->value());
}

}  // namespace ovira
