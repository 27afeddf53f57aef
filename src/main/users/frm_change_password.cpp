/*
 * Builds the password window and stores the new password for the chosen user. The constructor ties
 * the OK button to the text of the line, so it can be pressed only while something other than
 * blanks is typed. Ok_Clicked saves, then either closes with a result or keeps the window open
 * with the failure label showing.
 */
#include "main/users/frm_change_password.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "main/users/user_accounts.h"
#include "shared/ui/answer_buttons.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {
namespace {

constexpr std::array<WindowText, 6> kTexts{{
    {"Title", "เปลี่ยนรหัสผ่าน", "Change Password"},
    {"User", "ผู้ใช้", "User"},
    {"Password", "รหัสผ่านใหม่", "New password"},
    {"OK", "ตกลง", "OK"},
    {"Cancel", "ยกเลิก", "Cancel"},
    {"Failed", "บันทึกรหัสผ่านไม่ได้", "The password could not be saved."},
}};

}  // namespace

FrmChangePassword::FrmChangePassword(std::string_view language) {
  auto text = [language](std::string_view name) { return QString::fromUtf8(Window_Text(kTexts, name, language)); };
  setWindowTitle(text("Title"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  user_ = new QComboBox(this);
  user_->setObjectName(QStringLiteral("ComboUser"));
  // Each item carries its user number as data, so "User1" gives 1 although its index is 0.
  for (int n = 1; n <= kUserLevels; ++n) user_->addItem(QStringLiteral("User%1").arg(n), n);
  line_ = new QLineEdit(this);
  line_->setObjectName(QStringLiteral("TextPassword"));
  line_->setEchoMode(QLineEdit::Password);
  form->addRow(text("User"), user_);
  form->addRow(text("Password"), line_);
  layout->addLayout(form);
  failed_ = new QLabel(text("Failed"), this);
  failed_->setObjectName(QStringLiteral("LblFailed"));
  failed_->setVisible(false);
  layout->addWidget(failed_);
  const AnswerButtons answers = Add_Answer_Row(this, layout, text("OK"), QStringLiteral("CmdOk"), text("Cancel"));
  ok_ = answers.ok;
  cancel_ = answers.cancel;
  // Set by hand because textChanged does not fire for the line's initial empty text.
  ok_->setEnabled(false);
  setFixedWidth(Twips_To_Px(this, 4800));
  connect(line_, &QLineEdit::textChanged, this, [this](const QString& t) { ok_->setEnabled(!t.trimmed().isEmpty()); });
  connect(ok_, &QPushButton::clicked, this, [this] { Ok_Clicked(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  Self_Close_After(this);
}

void FrmChangePassword::Ok_Clicked() {
  // Trimming serves only this test; blanks around a password are passed on as typed.
  if (line_->text().trimmed().isEmpty()) return;
  const bool saved = Save_User_Password(user_->currentData().toInt(), line_->text().toStdString());
  // Clearing also fires textChanged, which disables OK, so after a failed save the password must
  // be typed again.
  line_->clear();
  failed_->setVisible(!saved);
  if (!saved) return;
  Set_Dialog_Result(this, "Save");
  accept();
}

}  // namespace ovira
