/*
 * Builds the recipient form and wires its SAVE button. A click copies both boxes into the model,
 * lets the model check and write them, and puts the model's texts back into the boxes. The dialog
 * is accepted, with the result "Save", only when the outcome is Saved.
 */
#include "main/email/frm_email_add.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

FrmEmailAdd::FrmEmailAdd(MainSettings& settings, AnnounceState* announce, AnnounceHost* host)
    : EmailDialog(settings, announce, host) {
  setWindowTitle(QStringLiteral(" E-mail Index"));
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(QStringLiteral(" Setting"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* form = new QFormLayout(frame);
  name_ = Email_Edit(frame, "Text1");
  address_ = Email_Edit(frame, "Text2");
  name_->setMinimumWidth(Twips_To_Px(this, 3600));
  form->addRow(QStringLiteral("User : "), name_);
  form->addRow(QStringLiteral("E-Mail :"), address_);
  layout->addWidget(frame);
  save_ = Email_Button(this, "Command1", "SAVE");
  layout->addWidget(save_, 0, Qt::AlignRight);
  connect(save_, &QPushButton::clicked, this, [this] {
    model_.name = Email_Text(name_);
    model_.address = Email_Text(address_);
    const EmailAddModel::Outcome outcome = model_.Save();
    // The boxes are refilled whatever the outcome, so the user sees the texts without blanks that
    // were checked.
    name_->setText(Email_Q(model_.name));
    address_->setText(Email_Q(model_.address));
    if (outcome == EmailAddModel::Outcome::Refused) Tell(model_.refusal);
    // Empty and Refused both leave the window open for another try; only Refused has a message to
    // show.
    if (outcome != EmailAddModel::Outcome::Saved) return;
    Set_Dialog_Result(this, "Save");
    accept();
  });
  Finish_Layout();
}

}  // namespace ovira
