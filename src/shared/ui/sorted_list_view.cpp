/*
 * Shows a sorted list in a dialog and passes presses, clicks and deletions to a SortedListEditor,
 * which holds the lines and the typing, deleting and blinking states. After an action the window
 * calls Refresh, which sets the controls from the editor's state; Refresh(true) also reloads the
 * rows and is needed once the lines have changed. Ending the dialog through done() closes the
 * editor once and warns when that fails.
 */
#include "shared/ui/sorted_list_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "shared/sorted_list_editor.h"
#include "shared/text.h"
#include "shared/text_rows_model.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

constexpr int kBlinkMs = 350;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The cells of a line: the whole line, or its fields between tabs (a line
// that begins with a tab has no field before it).
std::vector<std::string> Cells_Of(const std::string& line, int columns) {
  // With a single column the line stays whole, tabs included.
  if (columns <= 1) return {line};
  std::vector<std::string> cells = Split_Text(line, "\t");
  if (!cells.empty() && cells.front().empty() && !line.empty() && line.front() == '\t') cells.erase(cells.begin());
  // Makes every row as wide as the table: with three columns "A", tab, "B" gets an empty third
  // cell, while fields past the third are cut off.
  cells.resize(static_cast<size_t>(columns));
  return cells;
}

QString Not_Written_Text(const std::string& file_name) {
  return QStringLiteral("The list could not be written to ") + Q(file_name) +
         QStringLiteral(". It is in use now, but is not kept for the next start.");
}

}  // namespace

void Show_As_List_Box(QTableView* list, bool extended_selection) {
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(extended_selection ? QAbstractItemView::ExtendedSelection
                                            : QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setShowGrid(false);
  list->setWordWrap(false);
  list->verticalHeader()->hide();
  // Fixed sections follow the default size set next, so all rows have the height of one text line
  // plus 4 pixels.
  list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
}

// The editor is held by reference and used until the dialog is done, so it must outlive the
// window. The look is moved into look_, so the body has to read look_ and not the emptied
// parameter.
SortedListView::SortedListView(SortedListEditor& editor, SortedListLook look, QWidget* parent)
    : QDialog(parent), editor_(editor), look_(std::move(look)) {
  setWindowTitle(look_.title);
  if (parent && !parent->windowIcon().isNull()) setWindowIcon(parent->windowIcon());
  auto* layout = new QVBoxLayout(this);
  top_row_ = new QHBoxLayout;
  layout->addLayout(top_row_);
  if (!look_.heading.isEmpty()) {
    auto* heading = new QLabel(look_.heading, this);
    heading->setObjectName(QStringLiteral("LabelHeading"));
    layout->addWidget(heading);
  }

  // A look without column titles still gets one column, whose header is hidden below.
  const int columns = std::max<int>(1, static_cast<int>(look_.columns.size()));
  rows_ = new TextRowsModel(columns, this);
  for (int c = 0; c < look_.columns.size(); ++c) rows_->Set_Header(c, look_.columns[c].toStdString());
  list_ = new QTableView(this);
  list_->setObjectName(QStringLiteral("List1"));
  list_->setModel(rows_);
  Show_As_List_Box(list_, look_.extended_selection);
  list_->horizontalHeader()->setStretchLastSection(true);
  if (look_.columns.isEmpty()) list_->horizontalHeader()->hide();
  layout->addWidget(list_, 1);

  entry_row_ = new QHBoxLayout;
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("Label1"));
  count_->setMinimumWidth(Twips_To_Px(this, 700));
  // The label is made even when it is not shown, because Refresh sets its text without a test.
  count_->setVisible(look_.count_shown);
  if (look_.count_shown) entry_row_->addWidget(count_);
  if (!look_.entry_label.isEmpty()) {
    entry_label_ = new QLabel(look_.entry_label, this);
    entry_row_->addWidget(entry_label_);
  }
  entry_ = new QLineEdit(this);
  entry_->setObjectName(QStringLiteral("Text1"));
  entry_row_->addWidget(entry_, 1);
  // Takes the room the entry controls leave while they are hidden.
  entry_row_->addStretch(0);
  delete_button_ = new QPushButton(look_.delete_caption, this);
  delete_button_->setObjectName(QStringLiteral("Command2"));
  // Buttons in a QDialog are auto-default unless told otherwise; Enter in the entry box could then
  // press one as well as run the returnPressed handler.
  delete_button_->setAutoDefault(false);
  entry_button_ = new QPushButton(look_.open_caption, this);
  entry_button_->setObjectName(QStringLiteral("Command1"));
  entry_button_->setAutoDefault(false);
  entry_row_->addWidget(delete_button_);
  entry_row_->addWidget(entry_button_);
  layout->addLayout(entry_row_);

  if (!look_.save_caption.isEmpty()) {
    auto* save_row = new QHBoxLayout;
    save_row->addStretch(1);
    save_mark_ = new QLabel(QStringLiteral("SAVE"), this);
    save_mark_->setObjectName(QStringLiteral("Label4"));
    QPalette mp = save_mark_->palette();
    mp.setColor(QPalette::WindowText, Qt::blue);
    save_mark_->setPalette(mp);
    QFont bold = save_mark_->font();
    bold.setBold(true);
    save_mark_->setFont(bold);
    // Measured after the bold font is set, so the width fits the wider letters.
    save_mark_->setMinimumWidth(save_mark_->sizeHint().width());
    save_row->addWidget(save_mark_);
    save_button_ = new QPushButton(look_.save_caption, this);
    save_button_->setObjectName(QStringLiteral("CmdSave"));
    save_button_->setAutoDefault(false);
    save_row->addWidget(save_button_);
    layout->addLayout(save_row);
    // Exists only with a save caption. done() therefore tests the pointer, while Save_Clicked need
    // not, being connected to the button made here.
    blink_timer_ = new QTimer(this);
    blink_timer_->setInterval(kBlinkMs);
    connect(blink_timer_, &QTimer::timeout, this, [this] {
      // The tick comes before the test, so the last Refresh shows the state in which the blinking
      // ended.
      editor_.Blink_Tick();
      if (!editor_.blinking()) blink_timer_->stop();
      Refresh();
    });
    connect(save_button_, &QPushButton::clicked, this, [this] { Save_Clicked(); });
  }

  if (!look_.back_colour.empty() && !Trim_Blanks(look_.back_colour).empty()) {
    setAutoFillBackground(true);
    Paint(this);
  }
  resize(Twips_To_Px(this, look_.width_twips), Twips_To_Px(this, look_.height_twips));

  connect(entry_button_, &QPushButton::clicked, this, [this] { Press_Entry(); });
  connect(delete_button_, &QPushButton::clicked, this, [this] { Delete_Selected(); });
  connect(list_, &QTableView::clicked, this, [this](const QModelIndex& index) { Clicked(index.row()); });
  connect(entry_, &QLineEdit::returnPressed, this, [this] { Press_Entry(); });
  if (look_.blanks_removed_while_typing) {
    // setText raises textChanged again, but that second pass finds no blank and returns. A pasted
    // "12 34" becomes "1234" with the cursor at 4, its end.
    connect(entry_, &QLineEdit::textChanged, this, [this](const QString& text) {
      if (!text.contains(QLatin1Char(' '))) return;
      QString without = text;
      without.remove(QLatin1Char(' '));
      entry_->setText(without);
      entry_->setCursorPosition(static_cast<int>(without.size()));
    });
  }
  // Press_Entry and Warn_Of_Left_Out warn through this member, so a handler put in its place takes
  // over their messages; Save_Clicked calls Warn directly.
  show_warning = [this](const QString& text) { Warn(text); };
  // Comes last because Refresh uses the controls and the model made above.
  Refresh(true);
}

void SortedListView::Paint(QWidget* widget) const {
  const QColor back = Colour_Of_Number(look_.back_colour, widget->palette());
  QPalette p = widget->palette();
  p.setColor(QPalette::Window, back);
  p.setColor(QPalette::Button, back);
  widget->setPalette(p);
}

void SortedListView::Add_Entry_Control(const QString& label, QWidget* control) {
  const int at = entry_row_->indexOf(delete_button_);
  if (!label.isEmpty()) {
    auto* l = new QLabel(label, this);
    entry_row_->insertWidget(at, l);
    entry_controls_.push_back(l);
  }
  // The position is looked up again, because a label inserted above has moved the delete button on
  // by one.
  entry_row_->insertWidget(entry_row_->indexOf(delete_button_), control, 1);
  entry_controls_.push_back(control);
  // Gives the new control its proper visibility at once: it shows only while the editor is typing.
  Refresh();
}

// With lines false the rows are not reloaded and just the controls follow the editor, which is
// enough when no line was added or removed.
void SortedListView::Refresh(bool lines) {
  if (lines) {
    const int columns = rows_->columnCount();
    std::vector<TextRow> rows;
    rows.reserve(editor_.Count());
    // A cells_of function in the look takes the place of the split at tabs.
    for (const std::string& line : editor_.lines())
      rows.push_back({look_.cells_of ? look_.cells_of(line) : Cells_Of(line, columns), std::nullopt});
    rows_->Set_Rows(std::move(rows));
  }
  const bool typing = editor_.typing();
  count_->setText(QString::number(static_cast<qulonglong>(editor_.Count())));
  entry_->setVisible(typing);
  if (entry_label_) entry_label_->setVisible(typing);
  for (QWidget* w : entry_controls_) w->setVisible(typing);
  // One button does both jobs: it opens the entry while nothing is being typed and takes the text
  // while something is.
  entry_button_->setText(typing ? look_.take_caption : look_.open_caption);
  entry_button_->setEnabled(editor_.Entry_Button_Enabled());
  delete_button_->setVisible(!(typing && look_.delete_hidden_while_typing));
  delete_button_->setEnabled(editor_.can_delete());
  if (save_mark_) {
    // The mark keeps its place while hidden, so the button does not move.
    QPalette mp = save_mark_->palette();
    mp.setColor(QPalette::WindowText, editor_.blink_shown() ? QColor(Qt::blue) : QColor(Qt::transparent));
    save_mark_->setPalette(mp);
    // The mark is blanked by colour and stays visible to Qt, so this property is what tells the
    // two states apart.
    save_mark_->setProperty("shown", editor_.blink_shown());
  }
}

void SortedListView::Press_Entry() {
  // The entry box's text comes first, followed by the fields of more_fields in their order.
  std::vector<std::string> typed{entry_->text().toStdString()};
  if (more_fields)
    for (std::string& f : more_fields()) typed.push_back(std::move(f));
  const SortedListEditor::Press press = editor_.Press_Entry(typed);
  switch (press) {
    case SortedListEditor::Press::Ignored:
      // Nothing is cleared or refreshed, so the typed text stays.
      return;
    case SortedListEditor::Press::Opened:
      entry_->clear();
      // Runs before setFocus, since the entry box is hidden until Refresh sees that the editor is
      // typing.
      Refresh();
      entry_->setFocus();
      return;
    case SortedListEditor::Press::Taken:
    // A malformed entry is cleared and the rows reloaded just as for a taken one; the difference
    // is the warning at the end, given only when the editor has a refusal text.
    case SortedListEditor::Press::Malformed:
      entry_->clear();
      if (after_take) after_take();
      Refresh(true);
      list_->setFocus();
      if (press == SortedListEditor::Press::Malformed && !editor_.refusal().empty() && show_warning)
        show_warning(Q(editor_.refusal()));
      return;
  }
}

void SortedListView::Clicked(int row) {
  const std::string text = editor_.Click(static_cast<size_t>(row));
  if (look_.click_fills_entry) entry_->setText(Q(text));
  // Undoes the fill above when the click leaves the editor not typing, so the clicked text stays
  // in the box only during typing.
  if (!editor_.typing()) entry_->clear();
  Refresh();
}

void SortedListView::Delete_Selected() {
  if (!editor_.can_delete()) return;
  std::vector<size_t> rows;
  // The row numbers are collected before Delete, while they still agree with the editor's lines;
  // they need not come in ascending order.
  for (const QModelIndex& index : list_->selectionModel()->selectedRows())
    rows.push_back(static_cast<size_t>(index.row()));
  editor_.Delete(std::move(rows));
  Refresh(true);
}

void SortedListView::Save_Clicked() {
  if (!editor_.Store()) Warn(Not_Written_Text(editor_.rules().file_name));
  // Start_Blink sets the editor's blink state and the timer steps it; the timeout handler stops
  // the timer when blinking() turns false.
  editor_.Start_Blink();
  blink_timer_->start();
  Refresh();
}

void SortedListView::Warn(const QString& text) {
  // Opened without blocking, so the caller carries on while the box is still up.
  auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("ListWarning"));
  Open_Modal(box);
}

void SortedListView::Warn_Of_Left_Out() {
  const std::string warning = editor_.Left_Out_Warning();
  if (!warning.empty() && show_warning) show_warning(Q(warning));
}

// accept(), reject() and closing a visible dialog all arrive here, and closed_ keeps a second
// arrival from closing the editor again.
void SortedListView::done(int result) {
  if (!closed_) {
    closed_ = true;
    if (blink_timer_) blink_timer_->stop();
    // The window is going away: the warning stands on its own.
    if (!editor_.Close()) {
      auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), Not_Written_Text(editor_.rules().file_name),
                                  QMessageBox::Ok, parentWidget());
      box->setObjectName(QStringLiteral("ListWarning"));
      Open_Modal(box);
    }
  }
  // Called last, because it hides the dialog and emits finished(); whoever listens finds the
  // editor already closed.
  QDialog::done(result);
}

}  // namespace ovira
