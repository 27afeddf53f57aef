/*
 * Builds a dialog's OK and Cancel row and returns both buttons, leaving their clicks for the
 * caller to connect.
 */
#include "shared/ui/answer_buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace ovira {

AnswerButtons Add_Answer_Row(QWidget* dialog, QBoxLayout* layout, const QString& ok_text, const QString& ok_name,
                             const QString& cancel_text) {
  auto* row = new QHBoxLayout;
  AnswerButtons buttons;
  buttons.ok = new QPushButton(ok_text, dialog);
  buttons.ok->setObjectName(ok_name);
  buttons.cancel = new QPushButton(cancel_text, dialog);
  buttons.cancel->setObjectName(QStringLiteral("CmdCancel"));
  // Added first, the stretch takes the spare width and pushes both buttons to the right.
  row->addStretch();
  row->addWidget(buttons.ok);
  row->addWidget(buttons.cancel);
  layout->addLayout(row);
  return buttons;
}

}  // namespace ovira
