/*
 * Shows three width boxes and four view buttons, filled from the widths and the view in force, and
 * takes them over on OK. Texts and Look_Of hold the wording and the positions of the two editions,
 * so the constructor lays out either one with the same loops. Command1_Click gathers the controls
 * into a TrafficFormChoice and has it checked; a choice that passes is stored in the caller's
 * views and then answered. Boxes and buttons are numbered from 1, as in their object names, while
 * the arrays behind them count from 0.
 */
#include "main/report_windows/frm_report_traffic_form.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "main/report_windows/traffic_window_steps.h"

namespace ovira {

namespace {

// The length goes along because a string_view need not end in a zero byte.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

struct FormTexts {
  std::string_view caption;
  std::array<std::string_view, 3> labels;
  std::array<std::string_view, 4> options;
  int box_left, option_left, cancel_left, width;
};

// Both sets are built once and handed out by reference; their string views point at literals, so
// they stay valid.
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

// A free function, because the base class needs the look before the dialog's own members exist.
ReportDialogLook Look_Of(bool thai) {
  const FormTexts& t = Texts(thai);
  ReportDialogLook look;
  look.object_name = thai ? "FrmThaiReportTrafficForm" : "FrmEngReportTrafficForm";
  look.caption = t.caption;
  look.font = thai ? "Tahoma" : "MS Sans Serif";
  look.client_width = t.width;
  look.client_height = 3435;
  look.frame_width = 6255;
  look.frame_height = 2535;
  look.buttons_top = 2880;
  look.ok_left = 3720;
  look.cancel_left = t.cancel_left;
  return look;
}

}  // namespace

// views is kept by reference and written on OK, so it must outlive the dialog.
FrmReportTrafficForm::FrmReportTrafficForm(ReportViewWidths& views, const std::string& int_Back_Color,
                                           std::string_view language, int close_after_ms, QWidget* parent)
    : FrmReportListDialog(Look_Of(language == "Thai"), int_Back_Color, parent), views_(views) {
  const FormTexts& t = Texts(language == "Thai");
  const TrafficFormChoice now = Traffic_Form_Of(views_);
  for (int n = 1; n <= 3; ++n) {
    // Rows stand 600 apart: box 3 has top 1680 and, less 120, sits at 1560 in the frame.
    const int top = 480 + (n - 1) * 600;
    auto* label = new QLabel(Q(t.labels[static_cast<std::size_t>(n - 1)]), Frame());
    label->setObjectName(QStringLiteral("Label") + QString::number(n));
    label->setGeometry(Px(240), Px(top - 120), Px(t.box_left - 300), Px(315));
    auto* text = new QLineEdit(Q(now.widths[static_cast<std::size_t>(n - 1)]), Frame());
    text->setObjectName(QStringLiteral("Text") + QString::number(n));
    text->setGeometry(Px(t.box_left - 240), Px(top - 120), Px(975), Px(315));
    texts_[static_cast<std::size_t>(n - 1)] = text;
  }
  auto* group = new QButtonGroup(this);
  for (int n = 1; n <= 4; ++n) {
    auto* option = new QRadioButton(Q(t.options[static_cast<std::size_t>(n - 1)]), Frame());
    option->setObjectName(QStringLiteral("Option") + QString::number(n));
    option->setGeometry(Px(t.option_left - 240), Px(480 + (n - 1) * 450 - 120), Px(2820), Px(255));
    group->addButton(option, n);
    // A view outside 1 to 4 leaves all four buttons unchecked.
    option->setChecked(n == now.view);
    options_[static_cast<std::size_t>(n - 1)] = option;
  }
  Add_Buttons(close_after_ms);
}

void FrmReportTrafficForm::Command1_Click() {
  TrafficFormChoice choice;
  for (std::size_t i = 0; i < texts_.size(); ++i) choice.widths[i] = texts_[i]->text().toStdString();
  for (int n = 1; n <= 4; ++n)
    if (Option(n)->isChecked()) choice.view = n;
  // A width the list cannot take keeps the dialog open on its box.
  if (const int refused = Traffic_Form_Refused(choice); refused > 0) {
    // refused is the number of the box, counted from 1. Nothing is stored yet, so the old widths
    // still hold.
    Text(refused)->setFocus();
    Text(refused)->selectAll();
    return;
  }
  // Stored before the answer, because whoever receives "Set" draws from these values.
  Store_Traffic_Form(views_, choice);
  Answer_Set();
}

void Open_Traffic_Form(MainState& state, QWidget* owner, std::function<void(const std::string& result)> done,
                       int close_after_ms) {
  Open_Report_Dialog<FrmReportTrafficForm>(state, owner, std::move(done), close_after_ms);
}

}  // namespace ovira
