#include "main/report_windows/frm_report_anarize_form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

FrmReportWidthForm::FrmReportWidthForm(const ReportWidthTable& table, ReportViewWidths& views,
                                       const std::string& int_Back_Color, std::string_view language,
                                       int close_after_ms, QWidget* parent)
    : QDialog(parent), table_(table), views_(views) {
  const bool thai = language == "Thai";
  setObjectName(Q(table_.object_name));
  setWindowTitle(Q(thai ? table_.thai_caption : table_.english_caption));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  if (parent) setWindowIcon(parent->windowIcon());
  auto px = [this](int twips) { return Twips_To_Px(this, twips); };
  setFixedSize(px(table_.client_width), px(table_.client_height));

  QFont look(Q(thai ? table_.thai_font : table_.english_font));
  look.setPointSizeF(9.75);
  look.setBold(true);
  setFont(look);
  Paint_Back_Colour(this, int_Back_Color);

  frame_ = new QGroupBox(this);
  frame_->setObjectName(QStringLiteral("Frame1"));
  frame_->setGeometry(px(table_.frame_left), px(table_.frame_top), px(table_.frame_width), px(table_.frame_height));
  Paint_Back_Colour(frame_, int_Back_Color);

  const int first_column = table_.fields.empty() ? 0 : table_.fields.front().left;
  int n = 0;
  for (const ReportWidthField& field : table_.fields) {
    ++n;
    const int left = thai && table_.thai_first_column_left > 0 && field.left == first_column
                         ? table_.thai_first_column_left
                         : field.left;
    auto* text = new QLineEdit(frame_);
    text->setObjectName(QStringLiteral("Text") + QString::number(n));
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    text->setGeometry(px(left), px(field.top), px(table_.field_width), px(table_.field_height));
    text->setText(QString::fromStdString(Report_Width_Text(views_, table_, field.key)));
    // The boxes keep their own colour.
    text->setAutoFillBackground(true);
    QPalette p = text->palette();
    p.setColor(QPalette::Base, Qt::white);
    text->setPalette(p);
    auto* label = new QLabel(Q(thai ? field.thai_label : field.english_label), frame_);
    label->setObjectName(QStringLiteral("Label") + QString::number(n));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(px(left - table_.label_width), px(field.top), px(table_.label_width - 60),
                       px(table_.field_height));
    texts_.push_back(text);
    labels_.push_back(label);
  }

  auto button = [&](const char* name, const char* caption, int left) {
    auto* b = new QPushButton(QLatin1String(caption), this);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(px(left), px(table_.buttons_top), px(table_.button_width), px(table_.button_height));
    return b;
  };
  ok_ = button("Command1", "OK", table_.ok_left);
  cancel_ = button("CmdCancel", "Cancel",
                   thai && table_.thai_cancel_left > 0 ? table_.thai_cancel_left : table_.cancel_left);
  // Enter cancels: Cancel is the default button, and OK never takes its place.
  ok_->setAutoDefault(false);
  cancel_->setAutoDefault(true);
  cancel_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  if (close_after_ms > 0) Self_Close_After(this, close_after_ms);
}

void FrmReportWidthForm::Command1_Click() {
  std::vector<std::string> typed;
  typed.reserve(texts_.size());
  for (const QLineEdit* text : texts_) typed.push_back(text->text().toStdString());
  // A refused field is marked and the dialog stays open; nothing is written.
  const std::vector<std::size_t> refused = Refused_Report_Widths(table_, typed);
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    const bool marked = std::find(refused.begin(), refused.end(), i) != refused.end();
    texts_[i]->setProperty("refused", marked);
    QPalette p = texts_[i]->palette();
    p.setColor(QPalette::Base, marked ? QColor(255, 200, 200) : QColor(Qt::white));
    texts_[i]->setPalette(p);
  }
  if (!refused.empty()) {
    texts_[refused.front()]->setFocus();
    texts_[refused.front()]->selectAll();
    return;
  }
  // A failed write is in the log; the widths hold in memory for the run
  // either way, so the list takes them.
  Store_Report_Widths(views_, table_, typed);
  Set_Dialog_Result(this, "Set");
  accept();
}

void Open_Anarize_Form(MainState& state, QWidget* owner, std::function<void(const std::string& result)> done,
                       int close_after_ms) {
  state.run.str_Dialog_Set.clear();
  auto* form = new FrmReportAnarizeForm(state.report_views, state.appearance.int_Back_Color,
                                        state.system_keys.str_Language, close_after_ms, owner);
  if (owner) form->setWindowFlags(form->windowFlags() | Qt::Dialog);
  Open_Modal(form, [&state, done = std::move(done)](const std::string& result) {
    state.run.str_Dialog_Set = result;
    if (done) done(result);
  });
}

}  // namespace ovira
