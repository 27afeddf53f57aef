#pragma once
// The answer row of a small dialog: OK and Cancel side by side at the right
// end of a row below what the dialog shows.
#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace ovira {

struct AnswerButtons {
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
};

// Makes the two buttons on `dialog`, OK named `ok_name` and Cancel
// "CmdCancel", and adds their row to the end of `layout`. The dialog sets
// which of them is the default or starts disabled.
AnswerButtons Add_Answer_Row(QWidget* dialog, QBoxLayout* layout, const QString& ok_text, const QString& ok_name,
                             const QString& cancel_text);

}  // namespace ovira
