#pragma once
// The bar chart of a report window: a white background with a fixed pool of
// lines (an item text, a destination text, a value text and a bar each), a
// vertical scroll bar beside it, and the mouse wheel, one row per notch.
// What a page shows comes from the report's own layout functions: the
// widget asks for the lines of a page whenever its position changes. All
// places and lengths arrive in twips and are drawn at the screen's
// resolution. The widget never runs an event loop of its own: a scroll-bar
// move or a wheel notch redraws the page within its own event.
#include <QFont>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "main/reports/chart/analysis_chart.h"

class QLabel;
class QScrollBar;

namespace ovira {

// How a report lays out its chart lines.
struct ChartLineLayout {
  // Lines that fit a background of this height (twips), at most
  // kChartMaxLines.
  std::function<int(int background_height)> lines_per_page = Chart_Lines_Per_Page;
  // Where line k (1-based) sits, relative to the background's top left. A
  // text of width 0 is not shown.
  std::function<ChartLinePlace(int k)> place = [](int k) { return Place_Chart_Line(k, 0, 0, ChartLineWidths{}); };
  int label_height = 375;
  int bar_height = 255;
};

// The lines of the page after `position` rows, at most `lines` of them; a
// line past the end of the report is not given and stays blank.
using ChartPageSource = std::function<std::vector<ChartLine>(int position, int lines)>;

class ReportChartWidget final : public QWidget {
 public:
  explicit ReportChartWidget(QWidget* parent = nullptr);

  // Lays the lines out for the background's present height, sets the
  // scroll bar to 0..Max for `rows` rows and draws the first page. A report
  // of fewer than `min_rows` rows shows blank lines and does not scroll.
  void Show_Chart(std::size_t rows, ChartLineLayout layout, ChartPageSource source,
                  int min_rows = kChartMinRows);
  // Every line blank and hidden; the wheel does nothing until the next
  // Show_Chart.
  void Hide_Chart();

  void Set_Bar_Colour(uint32_t rgb);  // 0xRRGGBB
  void Set_Line_Font(const QFont& font);
  // Runs on every scroll-bar move and wheel notch (the window's idle count)
  // and on a double-click anywhere on the chart.
  std::function<void()> on_use;
  std::function<void()> on_double_click;

  int Lines_Per_Page() const { return lines_; }
  int Position() const;
  // Line k, 1-based, up to kChartMaxLines.
  QLabel* LblItem(int k) const { return lines_pool_.at(static_cast<std::size_t>(k - 1)).item; }
  QLabel* LblTotal(int k) const { return lines_pool_.at(static_cast<std::size_t>(k - 1)).destination; }
  QLabel* LblSum(int k) const { return lines_pool_.at(static_cast<std::size_t>(k - 1)).value; }
  QWidget* PicGraphic(int k) const { return lines_pool_.at(static_cast<std::size_t>(k - 1)).bar; }
  QWidget* LabelGraphicWallpaper() const { return wallpaper_; }
  QScrollBar* GraphicScrollBar() const { return scroll_; }

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Line {
    QLabel* item = nullptr;
    QLabel* destination = nullptr;
    QLabel* value = nullptr;
    QWidget* bar = nullptr;
  };

  void Place_Background();
  void Layout_Lines();
  void Clear_Page();
  void Draw_Page(int position);
  void Wheel_Notches(int angle);
  int Background_Height_Twips() const;

  std::array<Line, kChartMaxLines> lines_pool_{};
  QWidget* wallpaper_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  ChartLineLayout layout_;
  ChartPageSource source_;
  std::size_t rows_ = 0;
  int lines_ = 0;
  bool shown_ = false;
  bool scrolls_ = false;
  int wheel_rest_ = 0;  // part of a notch a fine-grained wheel has turned so far
};

}  // namespace ovira
