#pragma once
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;

namespace ovira {

// The wait window shown while the start-up waits: "Please Wait" with a row
// of dots that grows every check (2 when it opens, then 3 to 6, then 1
// again). A click on the text asks the start-up to run at the next tick;
// the window closes itself at the first check that finds start-up done, or
// after its longest wait. It takes the background colour number of
// [ShowColor] Status when the settings file holds one.
class FrmWait final : public QWidget {
 public:
  FrmWait(std::function<bool()> start_up_done, std::function<void()> label_clicked, int check_ms, int max_ms);

  QLabel* Label1() const { return label_; }
  int dots() const { return dots_; }
  // One check: one more dot (one again after six), then the close once
  // start-up is done.
  void TimerChkClose_Timer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool()> start_up_done_;
  std::function<void()> label_clicked_;
  QLabel* label_ = nullptr;
  QTimer check_timer_;
  QTimer max_timer_;
  int dots_ = 2;
};

}  // namespace ovira
