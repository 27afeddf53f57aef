/*
 * Asks for a password and hands it to the log-on logic, which decides whether the window closes.
 * Both buttons act on the same ctx_, so it carries the state from one attempt to the next. The
 * outcome reaches the caller as the dialog result: "LogOn" after a successful log-on, otherwise
 * empty.
 */
#include "main/users/frm_log_on.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "shared/ui/answer_buttons.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {
namespace {

constexpr std::array<WindowText, 2> kTexts{{
    {"OK", "ตกลง", "OK"},
    {"Cancel", "ยกเลิก", "Cancel"},
}};

QString Text(std::string_view name, std::string_view language) {
  return QString::fromUtf8(Window_Text(kTexts, name, language));
}

}  // namespace

void Show_Maintenance_Notice(const std::string& text) {
  auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Ovira"), QString::fromStdString(text));
  Open_Modal(box);
}

FrmLogOn::FrmLogOn(LogOnContext ctx, const QString& title, std::string_view language,
                   std::function<void(const std::string&)> show_notice)
    : ctx_(std::move(ctx)), show_notice_(std::move(show_notice)) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  line_ = new QLineEdit(this);
  line_->setObjectName(QStringLiteral("TextPassword"));
  line_->setEchoMode(QLineEdit::Password);
  layout->addWidget(line_);
  const AnswerButtons answers =
      Add_Answer_Row(this, layout, Text("OK", language), QStringLiteral("CmdOk"), Text("Cancel", language));
  ok_ = answers.ok;
  cancel_ = answers.cancel;
  ok_->setDefault(true);
  setFixedWidth(Twips_To_Px(this, 4200));
  connect(ok_, &QPushButton::clicked, this, [this] { Ok_Clicked(); });
  // The context is told of the cancel before the window closes.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    Log_On_Cancel(ctx_);
    Set_Dialog_Result(this, "");
    reject();
  });
  Self_Close_After(this);
}

// The line is emptied before the check, so the typed text does not stay in it whatever the
// outcome. An attempt that does not close the window puts the focus back for the next one.
void FrmLogOn::Ok_Clicked() {
  const std::string typed = line_->text().toStdString();
  line_->clear();
  const LogOnOutcome out = Log_On_Ok(ctx_, typed);
  if (!out.close) {
    line_->setFocus();
    return;
  }
  // The window can close without a log-on, and accept() runs then too, so the result text tells
  // the two apart.
  Set_Dialog_Result(this, out.logged_on ? "LogOn" : "");
  accept();
  // Comes after accept() so that the notice follows the closing window; without a show_notice_ the
  // message box is used.
  if (!out.notice.empty()) (show_notice_ ? show_notice_ : Show_Maintenance_Notice)(out.notice);
}

}  // namespace ovira
