/*
 * Builds the common shell of the report lists' dialogs and leaves the fields to the derived class.
 * The constructor sizes the window and its frame from a ReportDialogLook, turning twips into
 * pixels through Px. Add_Buttons has to follow, since the button pointers are null until then; it
 * ties OK to the derived Command1_Click, which ends with Answer_Set once its values are stored.
 */
#include "main/report_windows/frm_report_list_dialog.h"

#include <QGroupBox>
#include <QPushButton>

#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

FrmReportListDialog::FrmReportListDialog(const ReportDialogLook& look, const std::string& int_Back_Color,
                                         QWidget* parent)
    : QDialog(parent), look_(look) {
  setObjectName(Q(look_.object_name));
  setWindowTitle(Q(look_.caption));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  if (parent) setWindowIcon(parent->windowIcon());
  setFixedSize(Px(look_.client_width), Px(look_.client_height));

  QFont font(Q(look_.font));
  font.setPointSizeF(9.75);
  font.setBold(true);
  setFont(font);
  Paint_Back_Colour(this, int_Back_Color);

  frame_ = new QGroupBox(this);
  frame_->setObjectName(QStringLiteral("Frame1"));
  frame_->setGeometry(Px(look_.frame_left), Px(look_.frame_top), Px(look_.frame_width), Px(look_.frame_height));
  Paint_Back_Colour(frame_, int_Back_Color);
}

int FrmReportListDialog::Px(int twips) const { return Twips_To_Px(this, twips); }

void FrmReportListDialog::Add_Buttons(int close_after_ms) {
  auto button = [&](const char* name, const char* caption, int left) {
    auto* b = new QPushButton(QLatin1String(caption), this);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(Px(left), Px(look_.buttons_top), Px(look_.button_width), Px(look_.button_height));
    return b;
  };
  ok_ = button("Command1", "OK", look_.ok_left);
  cancel_ = button("CmdCancel", "Cancel", look_.cancel_left);
  // Qt makes push buttons in a dialog auto-default, so a focused OK would take Enter. With this
  // off, Enter goes to Cancel even then.
  ok_->setAutoDefault(false);
  cancel_->setAutoDefault(true);
  cancel_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  if (close_after_ms > 0) Self_Close_After(this, close_after_ms);
}

void FrmReportListDialog::Answer_Set() {
  // The answer is set before accept() closes the dialog, so it is there when the close is
  // reported.
  Set_Dialog_Result(this, "Set");
  accept();
}

}  // namespace ovira
