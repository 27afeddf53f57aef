/*
 * Edits one trunk's special rates in a modal dialog whose state lives in a SpecialRateEditor: its
 * lines fill the list, and its dial code, mode and rate code fill the entry boxes. Add opens the
 * entry area, and Keep data copies the boxes into the editor and refills the list if the entry is
 * taken. Delete removes the chosen line from the editor after a question. The dialog asks for a
 * write only on Save && Exit, so closing it any other way drops the edits. An event filter on a
 * label in another window opens the dialog for the port shown there.
 */
#include "main/trunks/frm_special_setting.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "shared/text.h"
#include "shared/text_rows_model.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"
#include "shared/ui/sorted_list_view.h"

namespace ovira {

namespace {

// Sizes are in twips, 1440 to the inch. Opening the entry area makes the window 8400 - 6240 = 2160
// twips taller, an inch and a half.
constexpr double kWidthTwips = 6600;
constexpr double kListHeightTwips = 6240;
constexpr double kEntryHeightTwips = 8400;
constexpr int kColumns = 3;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }

QString Full_Text() { return QStringLiteral("A trunk keeps at most %1 special rates.").arg(kTrunkSettingKeys); }

// The cells of a list line: dial code, rate type, and the rest as the rate
// code.
std::vector<std::string> Cells_Of(std::string_view line) {
  // A single leading tab is dropped, or it would make an empty first cell and push the rest one
  // column on.
  if (!line.empty() && line.front() == '\t') line.remove_prefix(1);
  std::vector<std::string> cells;
  // Only the first two tabs split, so later ones stay inside the last cell. A short line still
  // gives three cells: "02" becomes "02", "" and "", and the model's column count holds.
  for (int c = 0; c < kColumns - 1; ++c) {
    const size_t tab = line.find('\t');
    cells.emplace_back(line.substr(0, tab));
    line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
  }
  cells.emplace_back(line);
  return cells;
}

// Push buttons in a QDialog are auto-default, so Enter in a text box would click one of them.
// Turning that off keeps Enter from adding, deleting or saving.
QPushButton* New_Button(const QString& text, const char* name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

// Opens the window on a double click of the label it watches.
class SpecialSettingOpener final : public QObject {
 public:
  // The label is the parent, so the filter is deleted with it and label_ can be a plain pointer.
  // The box may be destroyed earlier, so it is held by a QPointer.
  SpecialSettingOpener(QLabel* label, QLineEdit* port_box) : QObject(label), label_(label), port_box_(port_box) {
    label->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Once the box is gone the event takes its normal way. While the box lives the double click is
    // consumed here, even when its port is blank and no window opens.
    if (watched == label_ && event->type() == QEvent::MouseButtonDblClick && port_box_) {
      const std::string port = Trim_Blanks(S(port_box_->text()));
      if (!port.empty()) Open_Modal(new FrmSpecialSetting(port, label_->window()));
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QLabel* label_;
  QPointer<QLineEdit> port_box_;
};

}  // namespace

FrmSpecialSetting::FrmSpecialSetting(std::string port, QWidget* parent) : QDialog(parent), editor_(std::move(port)) {
  setObjectName(QStringLiteral("FrmSpecialSetting"));
  setWindowTitle(QStringLiteral(" Special configuration"));
  setWindowFlags(windowFlags() &
                 ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
  if (parent && !parent->windowIcon().isNull()) setWindowIcon(parent->windowIcon());
  auto* layout = new QVBoxLayout(this);

  // The port is read back from the editor because the argument was moved into it.
  caption_ = new QLabel(QStringLiteral("Trunk No. > ") + Q(editor_.port()), this);
  caption_->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(caption_);

  rows_ = new TextRowsModel(kColumns, this);
  list_ = new QTableView(this);
  list_->setObjectName(QStringLiteral("List1"));
  list_->setModel(rows_);
  Show_As_List_Box(list_, false);
  list_->horizontalHeader()->hide();
  // The last column takes the width that the two fixed columns leave.
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->setColumnWidth(0, Twips_To_Px(this, 1400));
  list_->setColumnWidth(1, Twips_To_Px(this, 500));
  layout->addWidget(list_, 1);

  auto* buttons = new QHBoxLayout;
  add_ = New_Button(QStringLiteral("Add"), "Command2", this);
  delete_ = New_Button(QStringLiteral("Delete"), "Command3", this);
  // Qt shows "&&" as one ampersand; a single one would mark a shortcut letter instead.
  save_ = New_Button(QStringLiteral("Save && Exit"), "Command1", this);
  buttons->addWidget(add_);
  buttons->addWidget(delete_);
  buttons->addStretch(1);
  buttons->addWidget(save_);
  layout->addLayout(buttons);

  entry_area_ = new QWidget(this);
  entry_area_->setObjectName(QStringLiteral("EntryArea"));
  auto* grid = new QGridLayout(entry_area_);
  grid->setContentsMargins(0, Twips_To_Px(this, 120), 0, 0);
  dial_code_ = new QLineEdit(entry_area_);
  dial_code_->setObjectName(QStringLiteral("Text1"));
  types_ = new QComboBox(entry_area_);
  types_->setObjectName(QStringLiteral("Combo1"));
  // The combo's index is used directly as the editor's mode, so the items must stay in the order
  // of kSpecialRateTypeNames with nothing put before them.
  for (std::string_view name : kSpecialRateTypeNames) types_->addItem(Q(name));
  rate_code_ = new QLineEdit(entry_area_);
  rate_code_->setObjectName(QStringLiteral("Text2"));
  keep_ = New_Button(QStringLiteral("Keep data"), "Command4", entry_area_);
  cancel_ = New_Button(QStringLiteral("Cancel"), "Command5", entry_area_);
  grid->addWidget(new QLabel(QStringLiteral("Dial Code :"), entry_area_), 0, 0);
  grid->addWidget(dial_code_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Rate Type :"), entry_area_), 1, 0);
  grid->addWidget(types_, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Rate Code :"), entry_area_), 2, 0);
  grid->addWidget(rate_code_, 2, 1, 1, 2);
  auto* entry_buttons = new QHBoxLayout;
  entry_buttons->addStretch(1);
  entry_buttons->addWidget(keep_);
  entry_buttons->addWidget(cancel_);
  grid->addLayout(entry_buttons, 3, 0, 1, 3);
  grid->setColumnStretch(2, 1);
  layout->addWidget(entry_area_);

  connect(add_, &QPushButton::clicked, this, [this] { Add_Clicked(); });
  connect(delete_, &QPushButton::clicked, this, [this] { Delete_Clicked(); });
  connect(save_, &QPushButton::clicked, this, [this] { Save_Clicked(); });
  connect(keep_, &QPushButton::clicked, this, [this] { Keep_Clicked(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { Cancel_Clicked(); });
  // A choice from the list (not one made by the window itself) proposes
  // that type's rate code.
  connect(types_, &QComboBox::activated, this, [this](int index) {
    editor_.Choose_Type(index);
    rate_code_->setText(Q(editor_.rate_code));
  });

  Refresh_List();
  // This comes after all widgets are in the layout, because it fixes the window's size and lays
  // the controls out.
  Show_Entry(false);
  Self_Close_After(this, kIdleCloseMs);
}

// isHidden tells whether the area itself was hidden; isVisible would also be false while the whole
// window is not yet on screen.
bool FrmSpecialSetting::Entry_Shown() const { return !entry_area_->isHidden(); }

void FrmSpecialSetting::Show_Entry(bool shown) {
  entry_area_->setVisible(shown);
  // A fixed size both resizes the window and keeps the user from dragging it, so each change of
  // state has to set it again.
  setFixedSize(Twips_To_Px(this, kWidthTwips), Twips_To_Px(this, shown ? kEntryHeightTwips : kListHeightTwips));
  layout()->activate();  // the entry's controls take their places before the next click
}

// setCurrentIndex does not emit activated, so Choose_Type does not run and the editor's own rate
// code is what the box gets.
void FrmSpecialSetting::Show_Typed() {
  dial_code_->setText(Q(editor_.dial_code));
  types_->setCurrentIndex(editor_.mode);
  rate_code_->setText(Q(editor_.rate_code));
}

// The rows go in the order of editor_.lines(), and Delete_Clicked relies on it when it uses a list
// row as an index into those lines.
void FrmSpecialSetting::Refresh_List() {
  std::vector<TextRow> rows;
  rows.reserve(editor_.lines().size());
  for (const std::string& line : editor_.lines()) rows.push_back({Cells_Of(line), std::nullopt});
  rows_->Set_Rows(std::move(rows));
}

void FrmSpecialSetting::Add_Clicked() {
  Restart_Self_Close(this);
  // A refused Add is reported as a full list, and the entry area stays as it was.
  if (!editor_.Add()) {
    Notice(Full_Text());
    return;
  }
  Show_Typed();
  Show_Entry(true);
  dial_code_->setFocus();
}

void FrmSpecialSetting::Keep_Clicked() {
  Restart_Self_Close(this);
  // All three values must reach the editor before Keep_Data judges them. The two text boxes are
  // then filled from the editor again, so they show its values whatever the result.
  editor_.dial_code = S(dial_code_->text());
  editor_.mode = types_->currentIndex();
  editor_.rate_code = S(rate_code_->text());
  const SpecialRateEditor::Keep kept = editor_.Keep_Data();
  dial_code_->setText(Q(editor_.dial_code));
  rate_code_->setText(Q(editor_.rate_code));
  switch (kept) {
    case SpecialRateEditor::Keep::Taken:
      Refresh_List();
      Show_Entry(false);
      return;
    // Both refusals leave the entry area open with its values, so they can be corrected and kept
    // again.
    case SpecialRateEditor::Keep::Full:
      Notice(Full_Text());
      return;
    case SpecialRateEditor::Keep::Refused:
      Notice(QStringLiteral("Please check data again ... !"));
      return;
  }
}

// The boxes are hidden with their old text; the next Add refills them through Show_Typed.
void FrmSpecialSetting::Cancel_Clicked() {
  Restart_Self_Close(this);
  editor_.Cancel();
  Show_Entry(false);
}

void FrmSpecialSetting::Delete_Clicked() {
  Restart_Self_Close(this);
  const QModelIndexList selected = list_->selectionModel()->selectedRows();
  if (selected.isEmpty()) return;
  const size_t row = static_cast<size_t>(selected.front().row());
  if (row >= editor_.lines().size()) return;
  // The line's text is kept instead of its row number, because the answer comes later through the
  // finished signal and the editor deletes by text.
  const std::string line = editor_.lines()[row];
  auto* box = new QMessageBox(QMessageBox::Question, windowTitle(),
                              QStringLiteral("Are you sure to delete this parameter ... ?\n\nClick OK to continue ..."),
                              QMessageBox::Ok | QMessageBox::Cancel, this);
  box->setObjectName(QStringLiteral("SpecialSettingQuestion"));
  QPointer<FrmSpecialSetting> self(this);
  connect(box, &QMessageBox::finished, this, [self, box, line] {
    if (!self || box->clickedButton() != box->button(QMessageBox::Ok)) return;
    self->editor_.Delete_Line(line);
    // Without a selection, another Delete does nothing until a line is chosen again, so it cannot
    // hit the line that moved up into this row.
    self->list_->clearSelection();
    self->Refresh_List();
  });
  Open_Modal(box);
}

void FrmSpecialSetting::Save_Clicked() {
  // A failed save leaves the window open with the edits still in the editor, so saving can be
  // tried again.
  if (!editor_.Save()) {
    Notice(QStringLiteral("This trunk's special rates could not be written to TrunkSetting.ini; nothing was changed."));
    return;
  }
  Set_Dialog_Result(this, "Save");
  Notice(QStringLiteral("Save data ready ... OK"), true);
  accept();
}

void FrmSpecialSetting::Notice(const QString& text, bool closing) {
  // A box owned by this window would vanish with it on accept, so the closing notice belongs to
  // the parent.
  QWidget* owner = closing ? parentWidget() : this;
  auto* box = new QMessageBox(QMessageBox::Information, windowTitle(),
                              text + QStringLiteral("\n\nClick OK to continue ..."), QMessageBox::Ok, owner);
  box->setObjectName(QStringLiteral("SpecialSettingNotice"));
  Open_Modal(box);
}

void Open_Special_Setting_On_Double_Click(QLabel* label, QLineEdit* port_box) {
  new SpecialSettingOpener(label, port_box);
}

}  // namespace ovira
