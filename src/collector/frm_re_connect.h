#pragma once
#include <QDialog>

class QLineEdit;

namespace ovira {

class Collector;
class ClickLabel;

// The reconnect-time window, shown without waiting: the silence in ticks of
// 10 s after which the exchange connection is opened anew. What is typed is
// saved when the window closes.
class FrmReConnect : public QDialog {
  Q_OBJECT
 public:
  FrmReConnect(Collector& collector, const QColor& back, QWidget* parent = nullptr);
  QLineEdit* Text1 = nullptr;
  ClickLabel* Label1 = nullptr;

 protected:
  void done(int result) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Save_Once();
  Collector& collector_;
  bool saved_ = false;
};

}  // namespace ovira
