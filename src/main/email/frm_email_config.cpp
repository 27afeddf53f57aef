/*
 * Builds the mail settings form, saves it through the model and sends a test mail with the values
 * on screen. SAVE and the test both go through Take_Boxes first, since the model does not follow
 * the boxes while the user types. The test runs in two later callbacks, one for the address
 * question and one for the mail's result, and each checks that the window still exists before
 * touching it. Closing and destroying the window both stop a test mail under way.
 */
#include "main/email/frm_email_config.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

FrmEmailConfig::FrmEmailConfig(MainSettings& settings, AnnounceState* announce, AnnounceHost* host,
                               MailSenderOptions options)
    : EmailDialog(settings, announce, host), model_(settings.email), mail_(std::move(options)) {
  setWindowTitle(QStringLiteral(" E-Mail Configuration ..."));
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(QStringLiteral(" Email Setting"), this);
  frame->setObjectName(QStringLiteral("Frame2"));
  auto* grid = new QGridLayout(frame);
  attach_ = new QCheckBox(QStringLiteral(" Enable to Attach - Report Files  ( Need )"), frame);
  attach_->setObjectName(QStringLiteral("Check3"));
  attach_->setChecked(model_.attach);
  smtp_ = Email_Edit(frame, "Text6", model_.smtp);
  port_ = Email_Edit(frame, "Text1", model_.port);
  port_->setAlignment(Qt::AlignCenter);
  port_->setMaximumWidth(Twips_To_Px(this, 900));
  sender_ = Email_Edit(frame, "Text7", model_.sender);
  password_ = new MaskedBox(frame);
  password_->setObjectName(QStringLiteral("Text2"));
  password_->setAlignment(Qt::AlignCenter);
  password_->setMaximumWidth(Twips_To_Px(this, 1800));
  // The masked box is given password_stored, not a password text, and is read back through
  // New_Secret instead of Email_Text like the other boxes.
  password_->Show_Stored(model_.password_stored);
  name_ = Email_Edit(frame, "Text8", model_.sender_name);
  ssl_ = new QCheckBox(QStringLiteral("Req. SSL (No)"), frame);
  ssl_->setObjectName(QStringLiteral("chkSSL"));
  ssl_->setChecked(model_.ssl);
  subject_ = Email_Edit(frame, "Text9", model_.subject);
  const std::string* bodies[] = {&model_.body1, &model_.body2, &model_.body3};
  const char* body_names[] = {"Text10", "Text11", "Text12"};
  // The index ties Text10 to body1, Text11 to body2 and Text12 to body3; Take_Boxes reads them
  // back in the same order.
  for (int i = 0; i < 3; ++i) body_[i] = Email_Edit(frame, body_names[i], *bodies[i]);
  auto label = [frame](const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), frame);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  int row = 0;
  // `row` moves on with the last widget of each form row, so the order of these calls matters. The
  // attachment box takes row 0, server and port share row 1, sender and password row 2, name and
  // SSL row 3; the subject is on row 4, the body label on row 5 and the body lines on rows 6 to 8.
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
  test_ = Email_Button(this, "CmdTestEmail", "TEST Send  -->");
  save_ = Email_Button(this, "Command1", "SAVE");
  buttons->addWidget(test_);
  buttons->addStretch(1);
  buttons->addWidget(save_);
  layout->addLayout(buttons);
  connect(save_, &QPushButton::clicked, this, [this] { Save_Clicked(); });
  connect(test_, &QPushButton::clicked, this, [this] { Test_Clicked(); });
  // QDialog emits finished for accept as well as reject, so SAVE also ends a running test.
  connect(this, &QDialog::finished, this, [this] { Stop_Test_Mail(); });
  Finish_Layout();
}

FrmEmailConfig::~FrmEmailConfig() {
  // The token goes first: a callback that arrives while the sender stops or the base class is torn
  // down then finds it expired and leaves the members alone. The stop is repeated here for a
  // window destroyed without having been finished.
  alive_.reset();
  Stop_Test_Mail();
}

void FrmEmailConfig::Stop_Test_Mail() {
  // A test mail under way ends now, without a message window.
  closing_ = true;
  // closing_ is set before this call, so a result delivered from inside the stop would already be
  // kept silent.
  mail_.Stop_All("the mail settings window was closed before the test mail went out");
}

void FrmEmailConfig::Take_Boxes() {
  model_.attach = attach_->isChecked();
  model_.smtp = Email_Text(smtp_);
  model_.port = Email_Text(port_);
  model_.sender = Email_Text(sender_);
  model_.sender_name = Email_Text(name_);
  model_.subject = Email_Text(subject_);
  model_.body1 = Email_Text(body_[0]);
  model_.body2 = Email_Text(body_[1]);
  model_.body3 = Email_Text(body_[2]);
  model_.ssl = ssl_->isChecked();
  model_.new_password = password_->New_Secret();
}

void FrmEmailConfig::Save_Clicked() {
  Take_Boxes();
  // Save returns a text only when it refuses; the window then stays open with the entries as they
  // were typed.
  if (const std::optional<std::string> refusal = model_.Save()) {
    Tell(*refusal);
    return;
  }
  Set_Dialog_Result(this, "Save");
  accept();
}

void FrmEmailConfig::Test_Clicked() {
  // The announce state can be shared with the caller, so an answer left from an earlier question
  // must not pass for the test address.
  announce_->str_Announce_Input.clear();
  // The question may outlive the window (its own message windows go with
  // it, answering as they go): the answer then finds nobody.
  std::weak_ptr<int> alive = alive_;
  Show_Announce_Msg(*announce_, *host_, "", "Please insert E-mail address for test ... ?", "",
                    "Click OK to continue ...", 10, [this, alive](bool) {
                      if (alive.expired()) return;
                      const std::string address = Trim_Blanks(announce_->str_Announce_Input);
                      if (address.empty()) return;
                      // The values on screen are tested, saved or not.
                      Take_Boxes();
                      Do_Send_Test_Email(mail_, model_.Shown(), address, [this, alive](const std::string& result) {
                        // Two cases are kept apart: the token covers a window already destroyed,
                        // closing_ one that is closed but still exists. The token has to be tested
                        // first because closing_ is itself a member of the window.
                        if (!alive.expired() && !closing_) Tell(result);
                      });
                    });
}

}  // namespace ovira
