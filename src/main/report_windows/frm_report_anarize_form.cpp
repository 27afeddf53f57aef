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

  const DialogButtons buttons =
      Add_Ok_Cancel_Buttons(this, table_.buttons_top, table_.button_width, table_.button_height, table_.ok_left,
                            thai && table_.thai_cancel_left > 0 ? table_.thai_cancel_left : table_.cancel_left,
                            [this] { Command1_Click(); });
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;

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

DialogButtons Add_Ok_Cancel_Buttons(QDialog* dialog, int top, int width, int height, int ok_left, int cancel_left,
                                    std::function<void()> ok) {
  auto button = [&](const char* name, const char* caption, int left) {
    auto* b = new QPushButton(QLatin1String(caption), dialog);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(Twips_To_Px(dialog, left), Twips_To_Px(dialog, top), Twips_To_Px(dialog, width),
                   Twips_To_Px(dialog, height));
    return b;
  };
  DialogButtons out;
  out.ok = button("Command1", "OK", ok_left);
  out.cancel = button("CmdCancel", "Cancel", cancel_left);
  out.ok->setAutoDefault(false);
  out.cancel->setAutoDefault(true);
  out.cancel->setDefault(true);
  QObject::connect(out.ok, &QPushButton::clicked, dialog, std::move(ok));
  QObject::connect(out.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return out;
}

void Open_Anarize_Form(MainState& state, QWidget* owner, std::function<void(const std::string& result)> done,
                       int close_after_ms) {
  Open_Report_Dialog<FrmReportAnarizeForm>(state, owner, std::move(done), close_after_ms);
}

}  // namespace ovira
