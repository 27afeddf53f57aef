#pragma once
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;

namespace ovira {

// The wait window shown while the start-up waits: an animated "Please Wait"
// text. A click on the text asks the start-up to run at the next tick; the
// window closes itself once start-up is done, or after its longest wait.
class FrmWait final : public QWidget {
 public:
  FrmWait(std::function<bool()> start_up_done, std::function<void()> label_clicked, int check_ms, int max_ms,
          const QString& back_color = {});

  QLabel* Label1() const { return label_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Check();

  std::function<bool()> start_up_done_;
  std::function<void()> label_clicked_;
  QLabel* label_ = nullptr;
  QTimer check_timer_;
  QTimer max_timer_;
  int dots_ = 2;
};

}  // namespace ovira
