/*
 * Lets the user edit the day and hour of the mail run. The fields start from the model's values;
 * SAVE copies them back and asks the model to save, and the window closes only if that succeeds.
 */
#include "main/email/frm_email_send_time.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

FrmEmailSendTime::FrmEmailSendTime(MainSettings& settings)
    : EmailDialog(settings, nullptr, nullptr), model_(settings.email_send_time) {
  setWindowTitle(QStringLiteral(" Date and Time... "));
  auto* layout = new QVBoxLayout(this);
  // Qt reads a single "&" in a group box title as a shortcut mark, so "&&" is needed to show one.
  auto* frame = new QGroupBox(QStringLiteral(" Date && Time to send "), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(frame);
  day_ = Email_Edit(frame, "Text1", model_.day);
  hour_ = Email_Edit(frame, "Text2", model_.hour);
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
  save_ = Email_Button(this, "Command1", "SAVE");
  layout->addWidget(save_, 0, Qt::AlignRight);
  connect(save_, &QPushButton::clicked, this, [this] {
    model_.day = Email_Text(day_);
    model_.hour = Email_Text(hour_);
    // On refusal the message opens and the handler returns before accept(), so the window stays
    // open with the typed text for correction. On success the result "Save" is set before the
    // dialog finishes.
    if (!model_.Save()) {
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

}  // namespace ovira
