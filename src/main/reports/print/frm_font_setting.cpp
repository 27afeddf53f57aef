/*
 * Builds the font dialog and runs its clicks. The constructor fills three lists from the fixed
 * tables and puts the starting values into the boxes above them. A click on a list row copies that
 * row's text into its box and redraws the sample. Both the sample and the save read the boxes, not
 * the list selection, so the boxes hold the current choice and a size without a list row still
 * counts.
 */
#include "main/reports/print/frm_font_setting.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Selects the first entry equal to the text (case counts, no trimming);
// nothing when none is.
void Select_Equal(QListWidget* list, const QString& text) {
  // The old selection and current row go first, so a text without a match leaves no row marked
  // instead of the previous one.
  list->clearSelection();
  list->setCurrentRow(-1);
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->text() == text) {
      list->setCurrentRow(i);
      list->scrollToItem(list->item(i));
      return;
    }
  }
}

}  // namespace

// Keeps keys as a reference, so the caller's object must outlive the dialog. The boxes get their
// texts before the first sample is drawn, because the sample reads them.
FrmFontSetting::FrmFontSetting(FontWindowKind kind, SystemKeysInMemory& keys, ScreenListFont list_font,
                               const QColor& back_colour, QWidget* parent)
    : QDialog(parent), kind_(kind), keys_(keys) {
  const bool screen = kind == FontWindowKind::Screen;
  setObjectName(screen ? "FrmEngSetFont" : "FrmEngSetFontPrinter");
  setWindowTitle(screen ? " Font Setting ... Screen " : " Font Setting ... Printer");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  Paint_Screen_Back_Colour(this, back_colour);

  auto* frame = new QGroupBox(this);
  frame->setObjectName("Frame1");
  auto* grid = new QGridLayout(frame);
  // Builds one grid column: caption in row 0, box in row 1, list in row 2. The box and list
  // pointers come in by reference, so the call also sets the member fields.
  auto column = [&](int at, const char* caption, const char* label_name, QLineEdit*& text, const char* text_name,
                    QListWidget*& list, const char* list_name, const std::vector<std::string>& entries) {
    auto* label = new QLabel(caption, frame);
    label->setObjectName(label_name);
    text = new QLineEdit(frame);
    text->setObjectName(text_name);
    list = new QListWidget(frame);
    list->setObjectName(list_name);
    for (const std::string& e : entries) list->addItem(Q(e));
    grid->addWidget(label, 0, at);
    grid->addWidget(text, 1, at);
    grid->addWidget(list, 2, at);
  };
  column(0, "Font", "Label1", text1_, "Text1", list1_, "List1", Font_Setting_Names());
  column(1, "Font Style :", "Label2", text2_, "Text2", list2_, "List2", Font_Setting_Styles());
  column(2, "Size :", "Label3", text3_, "Text3", list3_, "List3", Font_Setting_Sizes());
  // Name and style can change only through their lists. The size box stays editable, so a size
  // that is not listed can be typed.
  text1_->setReadOnly(true);
  text2_->setReadOnly(true);
  grid->setColumnStretch(0, 5);
  grid->setColumnStretch(1, 3);
  grid->setColumnStretch(2, 2);
  auto* sample_label = new QLabel("Sample :", frame);
  sample_label->setObjectName("Label4");
  text4_ = new QLineEdit(Q(std::string(kFontSampleText)), frame);
  text4_->setObjectName("Text4");
  text4_->setReadOnly(true);
  text4_->setAlignment(Qt::AlignCenter);
  text4_->setMinimumHeight(Twips_To_Px(this, 700));
  grid->addWidget(sample_label, 3, 0, 1, 3);
  grid->addWidget(text4_, 4, 0, 1, 3);

  cmd_save_ = new QPushButton("Save", this);
  cmd_save_->setObjectName("CmdSave");
  cmd_save_->setDefault(true);
  cmd_cancel_ = new QPushButton("Cancel", this);
  cmd_cancel_->setObjectName("CmdCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmd_save_);
  buttons->addWidget(cmd_cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);
  setFixedSize(Twips_To_Px(this, 6600), Twips_To_Px(this, 5400));

  const FontWindowChoice start = Font_Window_Start(kind, keys_, list_font);
  text1_->setText(Q(start.name));
  text2_->setText(Q(start.style));
  text3_->setText(Q(start.size));
  // A starting value that is not in its list stays in the box, and the list then shows no selected
  // row.
  Select_Equal(list1_, text1_->text());
  Select_Equal(list2_, text2_->text());
  Select_Equal(list3_, text3_->text());

  timer2_.setSingleShot(true);
  timer2_.setInterval(10);
  // The name is read when the timer fires, not when it starts, so the sample gets the name that is
  // in the box at that moment.
  connect(&timer2_, &QTimer::timeout, this, [this] { Sample_In(text1_->text()); });
  connect(list1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { List1_Click(list1_->row(i)); });
  connect(list2_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { List2_Click(list2_->row(i)); });
  connect(list3_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { List3_Click(list3_->row(i)); });
  connect(cmd_save_, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
  connect(cmd_cancel_, &QPushButton::clicked, this, [this] { close(); });
  Show_Font_Sample();
  Self_Close_After(this);
}

void FrmFontSetting::List1_Click(int row) {
  // QListWidget::item gives null for a row outside the list, so such a row must be turned away
  // before its text is read.
  if (row < 0 || row >= list1_->count()) return;
  // The screen window stays open 60 s from a click in its font list.
  if (kind_ == FontWindowKind::Screen) Restart_Self_Close(this);
  list1_->setCurrentRow(row);
  text1_->setText(list1_->item(row)->text().trimmed());
  Show_Font_Sample();
}

// Works as List1_Click does, but leaves the self-close time alone for both kinds of window.
void FrmFontSetting::List2_Click(int row) {
  if (row < 0 || row >= list2_->count()) return;
  list2_->setCurrentRow(row);
  text2_->setText(list2_->item(row)->text().trimmed());
  Show_Font_Sample();
}

void FrmFontSetting::List3_Click(int row) {
  if (row < 0 || row >= list3_->count()) return;
  list3_->setCurrentRow(row);
  text3_->setText(list3_->item(row)->text().trimmed());
  Show_Font_Sample();
}

// Hands over the box texts as they stand; trimming and the size limits are left to
// Save_Font_Choice.
void FrmFontSetting::CmdSave_Click() {
  Save_Font_Choice(kind_, {text1_->text().toStdString(), text2_->text().toStdString(), text3_->text().toStdString()},
                   keys_);
  Set_Dialog_Result(this, "Save");
  accept();
}

void FrmFontSetting::Show_Font_Sample() {
  Sample_In("System");
  // Starting a running timer begins its 10 ms again, so several quick clicks end in one final
  // redraw.
  timer2_.start();
}

void FrmFontSetting::Sample_In(const QString& name) {
  QFont f(name);
  const QString style = text2_->text();
  // The style must match exactly; other texts, "Regular" among them, give an upright font of
  // normal weight.
  f.setBold(style == "Bold" || style == "Bold Italic");
  f.setItalic(style == "Italic" || style == "Bold Italic");
  bool ok = false;
  const double size = text3_->text().trimmed().toDouble(&ok);
  // A text that is no number, such as "12,5", or a size outside 1 to 1638 leaves the new QFont at
  // its default size, and the sample is still drawn.
  if (ok && size >= 1 && size <= 1638) f.setPointSizeF(size);
  text4_->setFont(f);
}

}  // namespace ovira
