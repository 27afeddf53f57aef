#pragma once
#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "shared/announce.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace ovira {

// The message window: draws an AnnounceDialogModel and hands it the clicks
// and timer ticks. Shown with open()/show(), never exec(), so no nested event
// loop runs while it is up; it deletes itself when it closes.
class FrmAnnounceMsg final : public QDialog {
 public:
  FrmAnnounceMsg(std::shared_ptr<AnnounceDialogModel> model, std::function<void()> on_closed, int back_color,
                 const QIcon& icon, QWidget* parent = nullptr);
  ~FrmAnnounceMsg() override;

  // Test access to the controls and timers.
  QLabel* Label1() const { return label_; }
  QScrollArea* MessageArea() const { return scroll_; }
  QPushButton* Command1() const { return ok_; }
  QPushButton* Command2() const { return cancel_; }
  QLineEdit* Text1() const { return input_; }
  QTimer* Timer1() { return &timer1_; }
  QTimer* Timer2() { return &timer2_; }
  const AnnounceDialogModel& model() const { return *model_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override {}  // Escape and the window manager do not close it

 private:
  // The constructor's steps, in order.
  void Build_Message(const QColor& text_colour);
  void Build_Answer(const QColor& text_colour);
  void Paint_Look(int back_color, const QIcon& icon);
  void Show_Model_Controls();
  void Connect_Controls();
  void Start_Timers();
  void Refresh();
  void Fit_Message();
  void Finish_If_Closed();

  std::shared_ptr<AnnounceDialogModel> model_;
  std::function<void()> on_closed_;
  QScrollArea* scroll_ = nullptr;
  QLabel* label_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLineEdit* input_ = nullptr;
  QTimer timer1_;
  QTimer timer2_;
  bool finished_ = false;
};

// Shows message windows on the screen. back_color is int_Back_Color (BGR).
class QtAnnounceHost final : public AnnounceHost {
 public:
  QtAnnounceHost(QWidget* parent, const int& back_color, QIcon icon = {})
      : parent_(parent), back_color_(back_color), icon_(std::move(icon)) {}
  void Show(std::shared_ptr<AnnounceDialogModel> model, std::function<void()> on_closed) override;
  // A host of the same look whose windows belong to `owner`: they stay in
  // front of it, and it stays in front of the windows behind it.
  std::shared_ptr<QtAnnounceHost> Over(QWidget* owner) const {
    return std::make_shared<QtAnnounceHost>(owner, back_color_, icon_);
  }
  // The last window shown while it is open (tests).
  FrmAnnounceMsg* last() const { return last_.data(); }

 private:
  QPointer<QWidget> parent_;  // none once it is gone: the window stands alone
  const int& back_color_;
  QIcon icon_;
  QPointer<FrmAnnounceMsg> last_;
};

}  // namespace ovira
