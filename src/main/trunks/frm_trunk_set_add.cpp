/*
 * Asks for one line of text on behalf of the trunk window: the caption, prompt and offered text
 * come from the opener's TrunkAddInput, and the answer goes back into that same object. The dialog
 * keeps a reference to it, so the object must outlive the dialog.
 */
#include "main/trunks/frm_trunk_set_add.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

FrmTrunkSetAdd::FrmTrunkSetAdd(TrunkAddInput& input) : input_(input) {
  const TrunkAddTexts texts = Trunk_Add_Texts(input_);
  setObjectName(QStringLiteral("FrmTrunkSetAdd"));
  setWindowTitle(QString::fromStdString(texts.caption));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(Twips_To_Px(this, 8655), Twips_To_Px(this, 3420));
  auto* layout = new QVBoxLayout(this);
  prompt_ = new QLabel(QString::fromStdString(texts.prompt), this);
  prompt_->setObjectName(QStringLiteral("Label1"));
  QFont bold = prompt_->font();
  bold.setBold(true);
  bold.setPointSizeF(12);
  prompt_->setFont(bold);
  text_ = new QLineEdit(QString::fromStdString(texts.offer), this);
  text_->setObjectName(QStringLiteral("Text1"));
  text_->setAlignment(Qt::AlignCenter);
  bold.setPointSizeF(14.25);
  text_->setFont(bold);
  layout->addWidget(prompt_);
  layout->addWidget(text_);
  auto* buttons = new QHBoxLayout;
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("Command2"));
  // Enter in the text box already answers through returnPressed; an auto-default button could be
  // pressed by the same key.
  cancel_->setAutoDefault(false);
  ok_ = new QPushButton(QStringLiteral("OK."), this);
  ok_->setObjectName(QStringLiteral("Command1"));
  ok_->setAutoDefault(false);
  buttons->addWidget(cancel_);
  buttons->addStretch();
  buttons->addWidget(ok_);
  layout->addLayout(buttons);
  // The answer is stored and answered_ set before accept(), because accept() runs done(), which
  // would otherwise record a cancel over the answer.
  auto ok = [this] {
    Trunk_Add_Ok(input_, text_->text().toStdString());
    answered_ = true;
    accept();
  };
  connect(ok_, &QPushButton::clicked, this, ok);
  connect(text_, &QLineEdit::returnPressed, this, ok);
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  Self_Close_After(this);
}

void FrmTrunkSetAdd::done(int result) {
  // Cancel, Esc and the time-out all end here without an answer.
  if (!answered_) Trunk_Add_Cancel(input_);
  // Set before QDialog::done, which ends the dialog and announces that it has finished.
  Set_Dialog_Result(this, input_.str_Trunk_Add_Answer);
  QDialog::done(result);
}

}  // namespace ovira
