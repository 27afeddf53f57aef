#pragma once
// The print preview window: one painted page, shown reduced by a zoom factor,
// two arrow buttons that zoom between 100 % and 40 % of the printed size, a
// scroll bar and the mouse wheel (through the window's own wheel events) that
// move the page up and down. It closes itself 60 s after it opened or after
// the last zoom that took effect. It prints nothing and answers nothing.
#include <QDialog>
#include <QImage>

class QLabel;
class QScrollBar;
class QToolButton;

namespace ovira {

inline constexpr double kPreviewOpeningZoom = 1.5;
inline constexpr double kPreviewZoomStep = 0.25;
inline constexpr double kPreviewZoomLargest = 1.0;   // the page at its printed size
inline constexpr double kPreviewZoomSmallest = 2.5;  // the page at 40 %

class FrmPreview final : public QDialog {
 public:
  // page: the page picture (HiddenPict) drawn at the screen's resolution.
  explicit FrmPreview(QImage page, QWidget* parent = nullptr);

  // Zoom 1.5, then opens maximised and modal; the window deletes itself
  // when it closes.
  void ShowPreview();
  // The zoom routine: a factor below 0.6 becomes 1, in the caller's variable
  // too; the shown page is the page picture divided by the factor.
  void Set_Preview_Zoom(double& factor);
  void Lay_Out_Preview_Page();
  // One wheel turn: toward the user (delta below 0) moves the page up one
  // scroll unit, away from the user down one, within the scroll range.
  void Mouse_Wheel(int delta);

  double zoom() const { return zoom_; }
  const QImage& page() const { return page_; }
  QLabel* PreviewPict() const { return preview_pict_; }
  QScrollBar* GraphicScrollBar() const { return scroll_bar_; }
  QToolButton* CommandLeft() const { return command_left_; }
  QToolButton* CommandRight() const { return command_right_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Zoom_Button(double change);

  QImage page_;
  double zoom_ = kPreviewOpeningZoom;
  double scroll_step_ = 0;
  int right_margin_ = 0;  // twips between the scroll bar and the window's right edge
  QLabel* preview_pict_ = nullptr;
  QScrollBar* scroll_bar_ = nullptr;
  QToolButton* command_left_ = nullptr;
  QToolButton* command_right_ = nullptr;
};

}  // namespace ovira
