/*
 * Edits the backup settings in one dialog. The constructor fills the boxes from the model, and
 * typed values stay in the boxes until Take_Boxes copies them all into the model. Both the test
 * button and done call Take_Boxes first, so the model works on what the window shows. Show_State
 * switches between the local path and the network boxes.
 */
#include "main/config/frm_menu_save_backup.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {
namespace {

QString Q(const std::string& t) { return QString::fromStdString(t); }
constexpr int kIdleCloseMs = 15 * 60 * 1000;

}  // namespace

FrmMenuSaveBackup::FrmMenuSaveBackup(BackupSettings& settings, BackupTools tools)
    : model_(settings), tools_(std::move(tools)) {
  setWindowTitle(QStringLiteral("Backup config ..."));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  this_pc_ = new QCheckBox(QStringLiteral("Backup on This PC."), this);
  this_pc_->setObjectName(QStringLiteral("Check1"));
  this_pc_->setChecked(model_.this_pc);
  path_ = new QLineEdit(Q(model_.path), this);
  path_->setObjectName(QStringLiteral("Text1"));
  top->addWidget(this_pc_);
  top->addWidget(path_, 1);
  layout->addLayout(top);
  auto* frame = new QGroupBox(this);
  auto* form = new QFormLayout(frame);
  form->setLabelAlignment(Qt::AlignRight);
  auto edit = [this](const char* name, const std::string& text) {
    auto* e = new QLineEdit(Q(text), this);
    e->setObjectName(QString::fromLatin1(name));
    return e;
  };
  drive_ = edit("Text2", model_.drive);
  drive_->setAlignment(Qt::AlignCenter);
  drive_->setMaximumWidth(Twips_To_Px(this, 600));
  share_ = edit("Text3", model_.share);
  user_ = edit("Text4", model_.user);
  password_ = new MaskedBox(this);
  password_->setObjectName(QStringLiteral("Text5"));
  password_->Show_Stored(model_.password_stored);
  form->addRow(QStringLiteral("Set Drive Map [ H - Z ]   :"), drive_);
  form->addRow(QStringLiteral("\\\\ ServerName \\ Share   :"), share_);
  form->addRow(QStringLiteral("User   :"), user_);
  form->addRow(QStringLiteral("Password   :"), password_);
  test_ = new QPushButton(QStringLiteral("Test Backup ..."), frame);
  test_->setObjectName(QStringLiteral("Command2"));
  form->addRow(QString(), test_);
  layout->addWidget(frame);
  result_ = new QLabel(this);
  result_->setObjectName(QStringLiteral("LblResult"));
  result_->setWordWrap(true);
  layout->addWidget(result_);

  connect(this_pc_, &QCheckBox::toggled, this, [this] { Show_State(); });
  // textEdited comes from typing only, so the setText below does not call this again. Writing only
  // on a difference leaves the cursor alone when the text is already what Drive_Letter returns.
  connect(drive_, &QLineEdit::textEdited, this, [this](const QString& t) {
    const QString letter = Q(BackupWindowModel::Drive_Letter(t.toStdString()));
    if (letter != t) drive_->setText(letter);
  });
  connect(test_, &QPushButton::clicked, this, [this] {
    Take_Boxes();
    result_->setText(Q(model_.Test_Backup(tools_)));
    password_->Show_Stored(model_.password_stored);
  });
  setMinimumWidth(Twips_To_Px(this, 9855));
  // The tick was set before toggled was connected, so the first state has to be applied by hand.
  Show_State();
  Self_Close_After(this, kIdleCloseMs);
}

void FrmMenuSaveBackup::Take_Boxes() {
  model_.this_pc = this_pc_->isChecked();
  model_.path = path_->text().toStdString();
  model_.drive = drive_->text().toStdString();
  model_.share = share_->text().toStdString();
  model_.user = user_->text().toStdString();
  model_.new_password = password_->New_Secret();
}

// Reads the check box and not model_.this_pc, which lags behind until Take_Boxes runs. Ticked
// shows the path and greys the four network boxes; unticked does the opposite.
void FrmMenuSaveBackup::Show_State() {
  const bool local = this_pc_->isChecked();
  path_->setVisible(local);
  for (QLineEdit* e : std::initializer_list<QLineEdit*>{drive_, share_, user_, password_}) e->setEnabled(!local);
  test_->setEnabled(true);
}

// QDialog sends accept, reject and the close box through here, so saving here covers each of them.
// The result text is set before the base call, which hides the window and reports the end.
void FrmMenuSaveBackup::done(int r) {
  Take_Boxes();
  model_.Save();
  Set_Dialog_Result(this, "Save");
  QDialog::done(r);
}

}  // namespace ovira
