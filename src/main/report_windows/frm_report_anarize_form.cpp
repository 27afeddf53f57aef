/*
 * Builds a width dialog from a table and takes the typed widths back. The constructor makes one
 * field and one label per table entry, in table order, and Command1_Click depends on that order:
 * the texts go out as a plain list and the refused ones come back as indexes into it.
 * Open_Anarize_Form opens the dialog for the Analysis list.
 */
#include "main/report_windows/frm_report_anarize_form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace ovira {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Takes the table as a parameter because it runs while the base class is being built, before the
// table_ member is set.
ReportDialogLook Look_Of(const ReportWidthTable& t, bool thai) {
  ReportDialogLook look;
  look.object_name = t.object_name;
  look.caption = thai ? t.thai_caption : t.english_caption;
  look.font = thai ? t.thai_font : t.english_font;
  look.client_width = t.client_width;
  look.client_height = t.client_height;
  look.frame_left = t.frame_left;
  look.frame_top = t.frame_top;
  look.frame_width = t.frame_width;
  look.frame_height = t.frame_height;
  look.buttons_top = t.buttons_top;
  look.ok_left = t.ok_left;
  // A Thai position of 0 counts as not given, and the common one is used.
  look.cancel_left = thai && t.thai_cancel_left > 0 ? t.thai_cancel_left : t.cancel_left;
  look.button_width = t.button_width;
  look.button_height = t.button_height;
  return look;
}

}  // namespace

// The table and the widths are held by reference, so both must outlive the dialog.
FrmReportWidthForm::FrmReportWidthForm(const ReportWidthTable& table, ReportViewWidths& views,
                                       const std::string& int_Back_Color, std::string_view language,
                                       int close_after_ms, QWidget* parent)
    : FrmReportListDialog(Look_Of(table, language == "Thai"), int_Back_Color, parent), table_(table), views_(views) {
  const bool thai = language == "Thai";
  // Only fields that share the first field's left edge move in the Thai layout; those in further
  // columns stay where the table puts them.
  const int first_column = table_.fields.empty() ? 0 : table_.fields.front().left;
  int n = 0;
  for (const ReportWidthField& field : table_.fields) {
    ++n;
    const int left = thai && table_.thai_first_column_left > 0 && field.left == first_column
                         ? table_.thai_first_column_left
                         : field.left;
    auto* text = new QLineEdit(Frame());
    text->setObjectName(QStringLiteral("Text") + QString::number(n));
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    text->setGeometry(Px(left), Px(field.top), Px(table_.field_width), Px(table_.field_height));
    text->setText(QString::fromStdString(Report_Width_Text(views_, table_, field.key)));
    // The boxes keep their own colour.
    text->setAutoFillBackground(true);
    QPalette p = text->palette();
    p.setColor(QPalette::Base, Qt::white);
    text->setPalette(p);
    auto* label = new QLabel(Q(thai ? field.thai_label : field.english_label), Frame());
    label->setObjectName(QStringLiteral("Label") + QString::number(n));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label ends 60 units short of its field: with left 2000 and label_width 1500 it runs from
    // 500 to 1940.
    label->setGeometry(Px(left - table_.label_width), Px(field.top), Px(table_.label_width - 60),
                       Px(table_.field_height));
    texts_.push_back(text);
    labels_.push_back(label);
  }
  Add_Buttons(close_after_ms);
}

void FrmReportWidthForm::Command1_Click() {
  std::vector<std::string> typed;
  typed.reserve(texts_.size());
  for (const QLineEdit* text : texts_) typed.push_back(text->text().toStdString());
  // A refused field is marked and the dialog stays open; nothing is written.
  const std::vector<std::size_t> refused = Refused_Report_Widths(table_, typed);
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    // Every field is gone through, not just the refused ones, so a field corrected since the last
    // try turns white again.
    const bool marked = std::find(refused.begin(), refused.end(), i) != refused.end();
    texts_[i]->setProperty("refused", marked);
    QPalette p = texts_[i]->palette();
    p.setColor(QPalette::Base, marked ? QColor(255, 200, 200) : QColor(Qt::white));
    texts_[i]->setPalette(p);
  }
  if (!refused.empty()) {
    // The first refused field gets the focus with its text selected, so typing replaces it.
    texts_[refused.front()]->setFocus();
    texts_[refused.front()]->selectAll();
    return;
  }
  // A failed write is in the log; the widths hold in memory for the run
  // either way, so the list takes them.
  Store_Report_Widths(views_, table_, typed);
  Answer_Set();
}

void Open_Anarize_Form(MainState& state, QWidget* owner, std::function<void(const std::string& result)> done,
                       int close_after_ms) {
  Open_Report_Dialog<FrmReportAnarizeForm>(state, owner, std::move(done), close_after_ms);
}

}  // namespace ovira
