/*
 * Builds four fixed-size dialogs and carries values between their boxes and the models that judge
 * and store them. Each constructor creates its widgets, fills them, wires the clicks and ends with
 * Finish_Layout, which measures what is there by then. A click on SAVE copies the boxes into the
 * model and asks it to save; success sets the result "Save" and closes the dialog, anything else
 * leaves it open for another try. The log window saves nothing: its arrows move the model and
 * Show_Month redraws from it. Message windows use the caller's announce state and host, or the
 * base class's own.
 */
#include "main/email/frm_email_windows.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {
namespace {

// Q and S convert at the border between the models' std::string and Qt's QString, both ways as
// UTF-8.
QString Q(const std::string& t) { return QString::fromStdString(t); }
std::string S(const QLineEdit* e) { return e->text().toStdString(); }

// The parent owns the box, so the dialogs keep bare pointers and never delete them. The object
// name is what findChild looks up.
QLineEdit* Edit(QWidget* parent, const char* name, const std::string& text = {}) {
  auto* e = new QLineEdit(Q(text), parent);
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

}  // namespace

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Calling an empty std::function throws, so a label that has not been wired yet must be tested
  // first.
  if (event->button() == Qt::LeftButton && clicked) clicked();
}

// State and host are replaced separately: a caller may give one and leave the other null. After
// this constructor announce_ and host_ are both set, so Tell and Test_Clicked use them untested. A
// host made here belongs to own_host_; one passed in stays the caller's and must outlive the
// dialog.
EmailDialog::EmailDialog(MainSettings& settings, AnnounceState* announce, AnnounceHost* host)
    : settings_(settings), back_color_(Val_Int32(settings.appearance.int_Back_Color)) {
  if (!host) {
    own_host_ = std::make_unique<QtAnnounceHost>(this, back_color_);
    host = own_host_.get();
  }
  announce_ = announce ? announce : &own_announce_;
  host_ = host;
  // CustomizeWindowHint switches off the default title bar hints, so the title and the close
  // button have to be named again, while minimise and maximise stay out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
}

// Must come last in a constructor: sizeHint() counts only what the layout already holds, and the
// size is fixed afterwards, so a widget added later would have to squeeze in.
void EmailDialog::Finish_Layout() {
  Paint_Back_Colour(this, settings_.appearance.int_Back_Color);
  adjustSize();
  setFixedSize(sizeHint());
}

void EmailDialog::Tell(const std::string& text) {
  Show_Announce_Msg(*announce_, *host_, "", text, "", "Click OK to continue ...", 2);
}

FrmEmailConfig::FrmEmailConfig(MainSettings& settings, AnnounceState* announce, AnnounceHost* host,
                               MailSender* sender)
    : EmailDialog(settings, announce, host), model_(settings.email), mail_(sender) {
  // Made as a child of the dialog, the fallback sender is deleted with it. A sender passed in is
  // not deleted here and can outlive the dialog, which is why the test mail's callback checks that
  // the dialog still exists.
  if (!mail_) mail_ = new MailSender(Mail_Sender_Options(), this);
  setWindowTitle(QStringLiteral(" E-Mail Configuration ..."));
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(QStringLiteral(" Email Setting"), this);
  frame->setObjectName(QStringLiteral("Frame2"));
  auto* grid = new QGridLayout(frame);
  attach_ = new QCheckBox(QStringLiteral(" Enable to Attach - Report Files  ( Need )"), frame);
  attach_->setObjectName(QStringLiteral("Check3"));
  attach_->setChecked(model_.attach);
  smtp_ = Edit(frame, "Text6", model_.smtp);
  port_ = Edit(frame, "Text1", model_.port);
  port_->setAlignment(Qt::AlignCenter);
  // There are 1440 twips to the inch, so 900 stand for 0.625 inch.
  port_->setMaximumWidth(Twips_To_Px(this, 900));
  sender_ = Edit(frame, "Text7", model_.sender);
  password_ = new MaskedBox(frame);
  password_->setObjectName(QStringLiteral("Text2"));
  password_->setAlignment(Qt::AlignCenter);
  password_->setMaximumWidth(Twips_To_Px(this, 1800));
  // The password box is filled through Show_Stored and read through New_Secret in Save_Clicked,
  // never as plain text like the other boxes.
  password_->Show_Stored(model_.password_stored);
  name_ = Edit(frame, "Text8", model_.sender_name);
  ssl_ = new QCheckBox(QStringLiteral("Req. SSL (No)"), frame);
  ssl_->setObjectName(QStringLiteral("chkSSL"));
  ssl_->setChecked(model_.ssl);
  subject_ = Edit(frame, "Text9", model_.subject);
  // The two arrays run in step: index 0 pairs body1 with "Text10", index 2 pairs body3 with
  // "Text12". Save_Clicked reads the boxes back in the same order.
  const std::string* bodies[] = {&model_.body1, &model_.body2, &model_.body3};
  const char* body_names[] = {"Text10", "Text11", "Text12"};
  for (int i = 0; i < 3; ++i) body_[i] = Edit(frame, body_names[i], *bodies[i]);
  auto label = [frame](const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), frame);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  // The last widget of each line carries the row++. The check box takes row 0, server and port
  // share row 1, sender and password row 2, name and SSL row 3, the subject row 4, the body label
  // row 5 and the three body boxes rows 6 to 8.
  int row = 0;
  grid->addWidget(attach_, row++, 0, 1, 4);
  grid->addWidget(label("SMTP Server :"), row, 0);
  grid->addWidget(smtp_, row, 1);
  grid->addWidget(label("Port :"), row, 2);
  grid->addWidget(port_, row++, 3);
  grid->addWidget(label("Sender's Email :"), row, 0);
  grid->addWidget(sender_, row, 1);
  grid->addWidget(label("PWD :"), row, 2);
  grid->addWidget(password_, row++, 3);
  grid->addWidget(label("Sender's Name :"), row, 0);
  grid->addWidget(name_, row, 1);
  grid->addWidget(ssl_, row++, 2, 1, 2);
  grid->addWidget(label("Mail Subject :"), row, 0);
  grid->addWidget(subject_, row++, 1, 1, 3);
  auto* body_label = new QLabel(QStringLiteral("Mail  Body :"), frame);
  grid->addWidget(body_label, row++, 0, 1, 4);
  for (QLineEdit* b : body_) grid->addWidget(b, row++, 0, 1, 4);
  grid->setColumnMinimumWidth(1, Twips_To_Px(this, 3600));
  layout->addWidget(frame);
  auto* buttons = new QHBoxLayout;
  test_ = Button(this, "CmdTestEmail", "TEST Send  -->");
  save_ = Button(this, "Command1", "SAVE");
  buttons->addWidget(test_);
  buttons->addStretch(1);
  buttons->addWidget(save_);
  layout->addLayout(buttons);
  connect(save_, &QPushButton::clicked, this, [this] { Save_Clicked(); });
  connect(test_, &QPushButton::clicked, this, [this] { Test_Clicked(); });
  Finish_Layout();
}

// Copies every box into the model before asking it to save. Save() returns a text when it refuses
// and nothing when it succeeds. After a refusal the boxes keep what was typed, and the next click
// copies them all again.
void FrmEmailConfig::Save_Clicked() {
  model_.attach = attach_->isChecked();
  model_.smtp = S(smtp_);
  model_.port = S(port_);
  model_.sender = S(sender_);
  model_.sender_name = S(name_);
  model_.subject = S(subject_);
  model_.body1 = S(body_[0]);
  model_.body2 = S(body_[1]);
  model_.body3 = S(body_[2]);
  model_.ssl = ssl_->isChecked();
  model_.new_password = password_->New_Secret();
  if (const std::optional<std::string> refusal = model_.Save()) {
    Tell(*refusal);
    return;
  }
  // The result is set before accept(), because accept() emits finished and a listener may read the
  // result at that moment.
  Set_Dialog_Result(this, "Save");
  accept();
}

void FrmEmailConfig::Test_Clicked() {
  // The announce state can be shared with other windows; text left from an earlier question must
  // not pass for this address.
  announce_->str_Announce_Input.clear();
  // The answer may come after the dialog is gone. The QPointer turns null then, where a captured
  // `this` would dangle.
  QPointer<FrmEmailConfig> self(this);
  Show_Announce_Msg(*announce_, *host_, "", "Please insert E-mail address for test ... ?", "",
                    "Click OK to continue ...", 10, [self](bool) {
                      if (!self) return;
                      const std::string address = Trim_Blanks(self->announce_->str_Announce_Input);
                      // A blank answer ends the test without sending and without a message.
                      if (address.empty()) return;
                      // The mail goes with the settings in memory, not the boxes.
                      Do_Send_Test_Email(*self->mail_, self->settings_.email, address,
                                         [self](const std::string& result) {
                                           // Tested again, since the dialog may have closed
                                           // between handing over the mail and its result.
                                           if (self) self->Tell(result);
                                         });
                    });
}

FrmEmailAdd::FrmEmailAdd(MainSettings& settings, AnnounceState* announce, AnnounceHost* host)
    : EmailDialog(settings, announce, host) {
  setWindowTitle(QStringLiteral(" E-mail Index"));
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(QStringLiteral(" Setting"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* form = new QFormLayout(frame);
  name_ = Edit(frame, "Text1");
  address_ = Edit(frame, "Text2");
  name_->setMinimumWidth(Twips_To_Px(this, 3600));
  form->addRow(QStringLiteral("User : "), name_);
  form->addRow(QStringLiteral("E-Mail :"), address_);
  layout->addWidget(frame);
  save_ = Button(this, "Command1", "SAVE");
  layout->addWidget(save_, 0, Qt::AlignRight);
  connect(save_, &QPushButton::clicked, this, [this] {
    model_.name = S(name_);
    model_.address = S(address_);
    const EmailAddModel::Outcome outcome = model_.Save();
    // Save() may have changed the name or address, so the boxes are refreshed from the model
    // whatever the outcome.
    name_->setText(Q(model_.name));
    address_->setText(Q(model_.address));
    if (outcome == EmailAddModel::Outcome::Refused) Tell(model_.refusal);
    // There are more ways than Refused not to be saved: those leave the dialog open too, but
    // without a message from here.
    if (outcome != EmailAddModel::Outcome::Saved) return;
    Set_Dialog_Result(this, "Save");
    accept();
  });
  Finish_Layout();
}

FrmEmailSendTime::FrmEmailSendTime(MainSettings& settings)
    : EmailDialog(settings, nullptr, nullptr), model_(settings.email_send_time) {
  setWindowTitle(QStringLiteral(" Date and Time... "));
  auto* layout = new QVBoxLayout(this);
  // In a group box title a single "&" marks a shortcut key; "&&" shows as one "&".
  auto* frame = new QGroupBox(QStringLiteral(" Date && Time to send "), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(frame);
  day_ = Edit(frame, "Text1", model_.day);
  hour_ = Edit(frame, "Text2", model_.hour);
  for (QLineEdit* e : {day_, hour_}) {
    e->setAlignment(Qt::AlignCenter);
    e->setMaximumWidth(Twips_To_Px(this, 700));
  }
  grid->addWidget(new QLabel(QStringLiteral("Send Date : "), frame), 0, 0, Qt::AlignRight);
  grid->addWidget(day_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Of Month"), frame), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Time Hour at : "), frame), 1, 0, Qt::AlignRight);
  grid->addWidget(hour_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("O'clock"), frame), 1, 2);
  layout->addWidget(frame);
  save_ = Button(this, "Command1", "SAVE");
  layout->addWidget(save_, 0, Qt::AlignRight);
  connect(save_, &QPushButton::clicked, this, [this] {
    model_.day = S(day_);
    model_.hour = S(hour_);
    if (!model_.Save()) {
      // This dialog reports a refusal in a plain message box instead of Tell. As a child of the
      // dialog the box cannot outlive it.
      auto* box = new QMessageBox(QMessageBox::NoIcon, windowTitle(), QString::fromLatin1(EmailSendTimeModel::kRefusal),
                                  QMessageBox::Ok, this);
      box->setObjectName(QStringLiteral("CheckParameter"));
      Open_Modal(box);
      return;
    }
    Set_Dialog_Result(this, "Save");
    accept();
  });
  Finish_Layout();
}

FrmEmailLog::FrmEmailLog(MainSettings& settings, const Clock& clock)
    : EmailDialog(settings, nullptr, nullptr), model_(clock) {
  setWindowTitle(QStringLiteral(" Show log file..."));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("List1"));
  list_->setMinimumSize(Twips_To_Px(this, 9000), Twips_To_Px(this, 4500));
  layout->addWidget(list_);
  auto* bottom = new QHBoxLayout;
  back_ = new ClickLabel(QStringLiteral("<<<"), this);
  back_->setObjectName(QStringLiteral("Label1"));
  month_ = new QLabel(this);
  month_->setObjectName(QStringLiteral("Label3"));
  month_->setStyleSheet(QStringLiteral("color: blue"));
  forward_ = new ClickLabel(QStringLiteral(">>>"), this);
  forward_->setObjectName(QStringLiteral("Label2"));
  for (QLabel* l : {static_cast<QLabel*>(back_), static_cast<QLabel*>(forward_)}) l->setCursor(Qt::PointingHandCursor);
  bottom->addWidget(back_);
  bottom->addStretch(1);
  bottom->addWidget(month_);
  bottom->addStretch(1);
  bottom->addWidget(forward_);
  layout->addLayout(bottom);
  back_->clicked = [this] {
    model_.Back();
    Show_Month();
  };
  forward_->clicked = [this] {
    model_.Forward();
    Show_Month();
  };
  // Runs before Finish_Layout so that the month text and the space kept for ">>>" count in the
  // fixed size, even if the arrow starts hidden.
  Show_Month();
  Finish_Layout();
}

void FrmEmailLog::Show_Month() {
  month_->setText(Q(model_.Month_Label()));
  // Hidden keeps its place, so "<<<" and the month do not move.
  QSizePolicy keep = forward_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  // sizePolicy() returned a copy, so the change takes effect only when it is set back.
  forward_->setSizePolicy(keep);
  forward_->setVisible(model_.forward_visible());
  // Cleared first, or the lines of the month shown before would stay above the new ones.
  list_->clear();
  for (const std::string& line : model_.lines()) list_->addItem(Q(line));
}

}  // namespace ovira
