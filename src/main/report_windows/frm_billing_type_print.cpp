#include "main/report_windows/frm_billing_type_print.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <array>

#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

constexpr std::array<WindowText, 2> kTexts{{
    {"Caption", " กำลังพิมพ์ ...", " Printing ..."},
    {"CheckTypePrint", " พิมพ์เฉพาะรายงานที่มีข้อมูล ...", " Print reports that contain data only ..."},
}};

// Twips of the form; the Thai edition is narrower, its frame with it.
constexpr int kEnglishWidth = 5430;
constexpr int kThaiWidth = 5055;
constexpr int kHeight = 1740;

}  // namespace

FrmBillingTypePrint::FrmBillingTypePrint(const std::string& int_Back_Color, std::string_view language,
                                         int close_after_ms, QWidget* parent)
    : QDialog(parent) {
  const bool thai = language == "Thai";
  setObjectName(thai ? QStringLiteral("FrmThaiBillingTypePrint") : QStringLiteral("FrmEngBillingTypePrint"));
  setWindowTitle(Q(Window_Text(kTexts, "Caption", language)));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  if (parent) setWindowIcon(parent->window()->windowIcon());
  auto px = [this](int twips) { return Twips_To_Px(this, twips); };
  const int width = thai ? kThaiWidth : kEnglishWidth;
  setFixedSize(px(width), px(kHeight));
  const QString face = thai ? QStringLiteral("Tahoma") : QStringLiteral("MS Sans Serif");

  // White in the design; the program's background colour when it has one.
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::Button, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  frame_ = new QGroupBox(this);
  frame_->setObjectName(QStringLiteral("Frame1"));
  const int frame_width = width - 2 * 240 - (thai ? 0 : 15);
  frame_->setGeometry(px(240), px(120), px(frame_width), px(975));
  QFont frame_look(face);
  frame_look.setPointSizeF(8.25);
  frame_->setFont(frame_look);

  check_ = new QCheckBox(Q(Window_Text(kTexts, "CheckTypePrint", language)), frame_);
  check_->setObjectName(QStringLiteral("CheckTypePrint"));
  // The box takes the frame's width, so that the screen's stand-in for the
  // design font does not cut its text.
  check_->setGeometry(px(120), px(240), px(frame_width - 240), px(255));
  QFont check_look(face);
  check_look.setPointSizeF(9.75);
  check_look.setBold(true);
  check_->setFont(check_look);
  check_->setChecked(false);

  ok_ = new QPushButton(QStringLiteral("O.K"), this);
  ok_->setObjectName(QStringLiteral("Command1"));
  ok_->setGeometry(px(3480), px(1200), px(1455), px(375));
  QFont ok_look(face);
  ok_look.setPointSizeF(8.25);
  ok_look.setBold(true);
  ok_->setFont(ok_look);
  connect(ok_, &QPushButton::clicked, this, [this] { Command1_Click(); });

  for (QWidget* w : std::initializer_list<QWidget*>{this, frame_, ok_, check_}) Paint_Back_Colour(w, int_Back_Color);
  // The answer starts empty at every opening; only "O.K" sets it.
  Set_Dialog_Result(this, "");
  // The dialog closes a minute after it opened, whatever the user does.
  if (close_after_ms > 0) Self_Close_After(this, close_after_ms);
}

void FrmBillingTypePrint::Command1_Click() {
  Set_Dialog_Result(this, std::string(check_->isChecked() ? kPrintFillData : kPrintFillAll));
  accept();
}

void Open_Billing_Type_Print(const std::string& int_Back_Color, std::string_view language, QWidget* owner,
                             std::function<void(const std::string& answer)> done, int close_after_ms) {
  auto* dialog = new FrmBillingTypePrint(int_Back_Color, language, close_after_ms, owner);
  Open_Modal(dialog, std::move(done));
}

}  // namespace ovira
