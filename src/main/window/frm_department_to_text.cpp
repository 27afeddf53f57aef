/*
 * Builds a fixed-size dialog with two exclusive radio buttons and one default button, all in the
 * constructor. A change of choice moves the bold face to the checked option, and the button stores
 * the result text and then closes the dialog.
 */
#include "main/window/frm_department_to_text.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

FrmDepartmentToText::FrmDepartmentToText(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmDepartmentToText"));
  setWindowTitle(QStringLiteral(" Select Text  / Excel"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  auto* frame = new QGroupBox(this);
  frame->setObjectName(QStringLiteral("Frame1"));
  option1_ = new QRadioButton(QStringLiteral("Export data to Text file"), frame);
  option1_->setObjectName(QStringLiteral("Option1"));
  option2_ = new QRadioButton(QStringLiteral("Export data to Excel file"), frame);
  option2_->setObjectName(QStringLiteral("Option2"));
  option1_->setChecked(true);
  auto* inner = new QVBoxLayout(frame);
  inner->addWidget(option1_);
  inner->addWidget(option2_);
  command1_ = new QPushButton(QStringLiteral("Export to file"), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  command1_->setDefault(true);
  QFont bold = command1_->font();
  bold.setBold(true);
  command1_->setFont(bold);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addWidget(command1_, 0, Qt::AlignRight);
  setFixedSize(Twips_To_Px(this, 4365), Twips_To_Px(this, 2715));
  // Called once by hand, because the first choice was checked before the toggled signal was
  // connected.
  Show_Bold();
  // Radio buttons of one parent exclude each other, so choosing either toggles option1_ too and
  // one connection covers both.
  connect(option1_, &QRadioButton::toggled, this, [this] { Show_Bold(); });
  connect(command1_, &QPushButton::clicked, this, [this] {
    // Stored before accept(), so the result is in place when the dialog reports that it has
    // finished.
    Set_Dialog_Result(this, option1_->isChecked() ? "Text" : "Excel");
    accept();
  });
  Self_Close_After(this);
}

void FrmDepartmentToText::Show_Bold() {
  for (QRadioButton* b : {option1_, option2_}) {
    QFont f = b->font();
    f.setBold(b->isChecked());
    b->setFont(f);
  }
}

}  // namespace ovira
