/*
 * Shows the message held by an AnnounceDialogModel as a Qt dialog. The constructor first builds
 * the widgets, then paints, fills and connects them, because the later steps use the pointers made
 * earlier. Clicks, typed text and timer ticks go to the model, and handlers that can end the
 * message then call Finish_If_Closed, which closes the window if the model says so. The flag
 * finished_ is shared with the destructor so that the caller's callback is not run twice.
 * QtAnnounceHost::Show creates the window and centres it.
 */
#include "shared/frm_announce.h"

#include <QEvent>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

// Text that stays readable on a button painted in the window's colour.
QColor Readable_On(const QColor& back) { return back.lightnessF() < 0.5 ? Qt::white : Qt::black; }

QFont Tahoma(double points) {
  QFont f("Tahoma");
  f.setPointSizeF(points);
  f.setBold(true);
  return f;
}

}  // namespace

FrmAnnounceMsg::FrmAnnounceMsg(std::shared_ptr<AnnounceDialogModel> model, std::function<void()> on_closed,
                               int back_color, const QIcon& icon, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      model_(std::move(model)),
      on_closed_(std::move(on_closed)) {
  // The window frees itself once closed, so it has to be created with new, as QtAnnounceHost::Show
  // does.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Ovira System ...");
  setFixedSize(Twips_To_Px(this, 8055), Twips_To_Px(this, 3570));

  const QColor dark_blue = Colour_Of_Number(0x00C00000u);
  Build_Message(dark_blue);
  Build_Answer(dark_blue);
  if (!model_->keeps_own_look()) Paint_Look(back_color, icon);
  // Runs before Connect_Controls, so filling the input box does not send its text back to the
  // model as if it had been typed.
  Show_Model_Controls();
  Connect_Controls();
  Start_Timers();
  Refresh();
}

void FrmAnnounceMsg::Build_Message(const QColor& text_colour) {
  // The message sits in a scroll area: a long list (every rate table that
  // failed to load) is never cut off.
  scroll_ = new QScrollArea(this);
  scroll_->setGeometry(Twips_To_Px(this, 360), Twips_To_Px(this, 480), Twips_To_Px(this, 7335), Twips_To_Px(this, 2175));
  scroll_->setFrameShape(QFrame::NoFrame);
  // Lets the label take the width of the scroll area, so that long lines wrap and the message only
  // scrolls up and down.
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  label_ = new QLabel;
  scroll_->setWidget(label_);
  label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label_->setWordWrap(true);
  label_->setFont(Tahoma(11.25));
  label_->setAutoFillBackground(true);
  QPalette lp = label_->palette();
  lp.setColor(QPalette::Window, Qt::white);
  lp.setColor(QPalette::WindowText, text_colour);
  label_->setPalette(lp);
  // QLabel has no double-click signal, so its events are watched in eventFilter.
  label_->installEventFilter(this);
}

// OK and Cancel, and the input box that shares the bottom row.
void FrmAnnounceMsg::Build_Answer(const QColor& text_colour) {
  ok_ = new QPushButton("OK", this);
  ok_->setGeometry(Twips_To_Px(this, 6600), Twips_To_Px(this, 2880), Twips_To_Px(this, 1095), Twips_To_Px(this, 375));
  ok_->setFont(Tahoma(9.75));
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setGeometry(Twips_To_Px(this, 360), Twips_To_Px(this, 2880), Twips_To_Px(this, 1095), Twips_To_Px(this, 375));
  cancel_->setFont(Tahoma(9.75));
  input_ = new QLineEdit(this);
  // The box starts where Cancel does and ends at 360 + 6135 = 6495 twips, just short of OK at
  // 6600. It and Cancel would overlap if both were shown.
  input_->setGeometry(Twips_To_Px(this, 360), Twips_To_Px(this, 2880), Twips_To_Px(this, 6135), Twips_To_Px(this, 375));
  input_->setAlignment(Qt::AlignHCenter);
  input_->setFont(Tahoma(11.25));
  QPalette ip = input_->palette();
  ip.setColor(QPalette::Text, text_colour);
  input_->setPalette(ip);
}

// The program's icon and back colour on the window and its two buttons.
void FrmAnnounceMsg::Paint_Look(int back_color, const QIcon& icon) {
  if (!icon.isNull()) setWindowIcon(icon);
  const QColor back = Colour_Of_Number(static_cast<uint32_t>(back_color), palette());
  // The dialog's background uses the Window role and the buttons use the Button roles; setting
  // them all on each widget lets one loop serve both kinds.
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(ok_), static_cast<QWidget*>(cancel_)}) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::Button, back);
    p.setColor(QPalette::ButtonText, Readable_On(back));
    w->setPalette(p);
  }
}

// Which controls the message shows, which is the default and which has the
// focus first.
void FrmAnnounceMsg::Show_Model_Controls() {
  cancel_->setVisible(model_->cancel_visible());
  input_->setVisible(model_->input_visible());
  input_->setText(QString::fromStdString(model_->input_text()));
  // Push buttons in a dialog are auto-default, so one with the focus would take Enter. Turning
  // that off leaves Enter to the button the model names as default.
  ok_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  if (model_->default_button() == AnnounceDialogModel::Control::Ok) ok_->setDefault(true);
  if (model_->default_button() == AnnounceDialogModel::Control::Cancel) cancel_->setDefault(true);
  switch (model_->first_focus()) {
    case AnnounceDialogModel::Control::Cancel:
      cancel_->setFocus();
      break;
    case AnnounceDialogModel::Control::Input:
      input_->setFocus();
      break;
    default:
      ok_->setFocus();
      break;
  }
}

void FrmAnnounceMsg::Connect_Controls() {
  // The model gets the text at each change, so it already holds the latest input when Ok() is
  // called.
  connect(input_, &QLineEdit::textChanged, this, [this](const QString& t) { model_->Set_Input_Text(t.toStdString()); });
  connect(ok_, &QPushButton::clicked, this, [this] {
    model_->Ok();
    Finish_If_Closed();
  });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    model_->Cancel();
    Finish_If_Closed();
  });
}

// Timer1 closes the message after its time; Timer2 blinks it.
void FrmAnnounceMsg::Start_Timers() {
  timer1_.setSingleShot(true);
  timer1_.setInterval(AnnounceDialogModel::kTimeoutMs);
  connect(&timer1_, &QTimer::timeout, this, [this] {
    model_->Timeout_Tick();
    Finish_If_Closed();
  });
  if (model_->timeout_on()) timer1_.start();

  // Single-shot and restarted by hand, because the model is asked for a new interval after each
  // blink and may give a different one.
  timer2_.setSingleShot(true);
  connect(&timer2_, &QTimer::timeout, this, [this] {
    model_->Blink_Tick();
    Refresh();
    timer2_.start(model_->blink_interval_ms());
  });
  if (model_->blink_on()) timer2_.start(model_->blink_interval_ms());
}

FrmAnnounceMsg::~FrmAnnounceMsg() {
  // A window torn down with its parent still tells its caller it has gone.
  if (!finished_) {
    finished_ = true;
    if (on_closed_) on_closed_();
  }
}

void FrmAnnounceMsg::Refresh() {
  // Runs at each blink as well as at the start, so the text shown follows the model's current
  // message.
  label_->setText(QString::fromStdString(model_->message()).replace("\r\n", "\n"));
  Fit_Message();
}

void FrmAnnounceMsg::Fit_Message() {
  // Grow the window downwards for a longer message, up to most of the
  // screen; past that the message scrolls.
  const int base_height = Twips_To_Px(this, 3570);
  const int base_area = Twips_To_Px(this, 2175);
  // Measured as if the scroll bar were there, so the wrapped text still fits the width when the
  // bar appears.
  const int needed = label_->heightForWidth(scroll_->width() - scroll_->verticalScrollBar()->sizeHint().width());
  int limit = 600;
  if (const QScreen* s = screen()) limit = s->availableGeometry().height() * 4 / 5;
  // With a base area of 145, a base height of 238, a limit of 800 and 300 needed, extra is 155,
  // below the most allowed, 562. The inner max keeps the upper bound from falling under 0, which
  // std::clamp does not permit.
  const int extra = std::clamp(needed - base_area, 0, std::max(0, limit - base_height));
  // Blinking comes through here each time; an unchanged height ends the work before anything is
  // moved.
  if (scroll_->height() == base_area + extra) return;
  scroll_->resize(scroll_->width(), base_area + extra);
  // The row is placed from its design position and not from where it stands, so repeated calls do
  // not add up and a shorter message moves it back.
  for (QWidget* w : {static_cast<QWidget*>(ok_), static_cast<QWidget*>(cancel_), static_cast<QWidget*>(input_)})
    w->move(w->x(), Twips_To_Px(this, 2880) + extra);
  setFixedSize(width(), base_height + extra);
}

bool FrmAnnounceMsg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label_ && event->type() == QEvent::MouseButtonDblClick) {
    model_->Message_Double_Click();
    Finish_If_Closed();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void FrmAnnounceMsg::Finish_If_Closed() {
  if (!model_->closed() || finished_) return;
  // Set before the callback runs, so that neither a nested call nor the destructor reports the
  // closing again.
  finished_ = true;
  timer1_.stop();
  timer2_.stop();
  // Hidden first, so the message is already gone from view when the caller's code runs.
  hide();
  if (on_closed_) on_closed_();
  close();
}

void QtAnnounceHost::Show(std::shared_ptr<AnnounceDialogModel> model, std::function<void()> on_closed) {
  // Read before the model is moved into the window, after which this pointer is empty.
  const bool modal = model->modal();
  auto* w = new FrmAnnounceMsg(std::move(model), std::move(on_closed), back_color_, icon_, parent_);
  last_ = w;
  w->setModal(modal);
  w->show();
  // Taking the middle of the window from the middle of the screen gives its top left corner: a 400
  // by 200 window, with its centre at (199, 99), on a screen centred at (960, 540) goes to (761,
  // 441).
  if (QScreen* s = w->screen()) w->move(s->availableGeometry().center() - w->rect().center());
}

}  // namespace ovira
