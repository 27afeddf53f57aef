#include "main/report_windows/frm_report_traffic_form.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "main/report_windows/frm_report_anarize_form.h"
#include "main/report_windows/traffic_window_steps.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

struct FormTexts {
  std::string_view caption;
  std::array<std::string_view, 3> labels;
  std::array<std::string_view, 4> options;
  int box_left, option_left, cancel_left, width;
};

const FormTexts& Texts(bool thai) {
  static const FormTexts english{" Traffic Report Form ...",
                                 {"Start Space", "Item", "Calling"},
                                 {"24 Hours", "Daily", "Weekly", "Monthly"},
                                 1920,
                                 3720,
                                 5040,
                                 6750};
  static const FormTexts thai_texts{" รายงานพฤติกรรมการใช้โทรศัพท์ขององค์กร ...",
                                    {"กั้นหน้า", "หัวข้อ", "การโทร"},
                                    {" การโทรในรอบคาบชั่วโมง", " การโทรในรายวัน", " การโทรในรอบสัปดาห์",
                                     " การโทรในรายเดือน"},
                                    1440,
                                    3240,
                                    5160,
                                    6735};
  return thai ? thai_texts : english;
}

}  // namespace

FrmReportTrafficForm::FrmReportTrafficForm(ReportViewWidths& views, const std::string& int_Back_Color,
                                           std::string_view language, int close_after_ms, QWidget* parent)
    : QDialog(parent), views_(views) {
  const bool thai = language == "Thai";
  const FormTexts& t = Texts(thai);
  setObjectName(thai ? QStringLiteral("FrmThaiReportTrafficForm") : QStringLiteral("FrmEngReportTrafficForm"));
  setWindowTitle(Q(t.caption));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  if (parent) setWindowIcon(parent->windowIcon());
  auto px = [this](int twips) { return Twips_To_Px(this, twips); };
  setFixedSize(px(t.width), px(3435));
  QFont look(thai ? QStringLiteral("Tahoma") : QStringLiteral("MS Sans Serif"));
  look.setPointSizeF(9.75);
  look.setBold(true);
  setFont(look);
  Paint_Back_Colour(this, int_Back_Color);

  auto* frame = new QGroupBox(this);
  frame->setObjectName(QStringLiteral("Frame1"));
  frame->setGeometry(px(240), px(120), px(6255), px(2535));
  Paint_Back_Colour(frame, int_Back_Color);

  const TrafficFormChoice now = Traffic_Form_Of(views_);
  for (int n = 1; n <= 3; ++n) {
    const int top = 480 + (n - 1) * 600;
    auto* label = new QLabel(Q(t.labels[static_cast<std::size_t>(n - 1)]), frame);
    label->setObjectName(QStringLiteral("Label") + QString::number(n));
    label->setGeometry(px(240), px(top - 120), px(t.box_left - 300), px(315));
    auto* text = new QLineEdit(Q(now.widths[static_cast<std::size_t>(n - 1)]), frame);
    text->setObjectName(QStringLiteral("Text") + QString::number(n));
    text->setGeometry(px(t.box_left - 240), px(top - 120), px(975), px(315));
    texts_[static_cast<std::size_t>(n - 1)] = text;
  }
  auto* group = new QButtonGroup(this);
  for (int n = 1; n <= 4; ++n) {
    auto* option = new QRadioButton(Q(t.options[static_cast<std::size_t>(n - 1)]), frame);
    option->setObjectName(QStringLiteral("Option") + QString::number(n));
    option->setGeometry(px(t.option_left - 240), px(480 + (n - 1) * 450 - 120), px(2820), px(255));
    group->addButton(option, n);
    option->setChecked(n == now.view);
    options_[static_cast<std::size_t>(n - 1)] = option;
  }

  const DialogButtons buttons =
      Add_Ok_Cancel_Buttons(this, 2880, 1215, 375, 3720, t.cancel_left, [this] { Command1_Click(); });
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;
  if (close_after_ms > 0) Self_Close_After(this, close_after_ms);
}

void FrmReportTrafficForm::Command1_Click() {
  TrafficFormChoice choice;
  for (std::size_t i = 0; i < texts_.size(); ++i) choice.widths[i] = texts_[i]->text().toStdString();
  for (int n = 1; n <= 4; ++n)
    if (Option(n)->isChecked()) choice.view = n;
  // A width the list cannot take keeps the dialog open on its box.
  if (const int refused = Traffic_Form_Refused(choice); refused > 0) {
    Text(refused)->setFocus();
    Text(refused)->selectAll();
    return;
  }
  Store_Traffic_Form(views_, choice);
  Set_Dialog_Result(this, "Set");
  accept();
}

void Open_Traffic_Form(MainState& state, QWidget* owner, std::function<void(const std::string& result)> done,
                       int close_after_ms) {
  Open_Report_Dialog<FrmReportTrafficForm>(state, owner, std::move(done), close_after_ms);
}

}  // namespace ovira
