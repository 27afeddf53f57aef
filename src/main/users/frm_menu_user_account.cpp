/*
 * Lets a user edit the log-on entries of every level on a working copy and hands the result over
 * only on Save. The constructor builds the controls, connects them, fills the list and selects its
 * first row, in that order. Each edit takes its target from Level() and Entry(), changes editor_
 * and calls Fill_Rows, which draws the list again from the editor. live_ is passed on for writing
 * by Save alone, so Cancel leaves the program's table as it was.
 */
#include "main/users/frm_menu_user_account.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <array>

#include "shared/text_rows_model.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {
namespace {

// Each row is a lookup name, the Thai text and the English text; the names must match the literals
// passed to Window_Text and tell below.
constexpr std::array<WindowText, 15> kTexts{{
    {"Title", "บัญชีผู้ใช้", "User Account"},
    {"Level", "ระดับ", "Level"},
    {"Entry", "ลำดับ", "Entry"},
    {"Word", "รหัสเข้าระบบ", "Log-on word"},
    {"Scope", "ขอบเขต", "Scope"},
    {"SetWord", "ตั้งรหัส", "Set word"},
    {"ClearWord", "ลบรหัส", "Clear word"},
    {"Save", "บันทึก", "Save"},
    {"Cancel", "ยกเลิก", "Cancel"},
    {"NewWord", "รหัสใหม่", "New word"},
    {"Selected", "ขอบเขตที่เลือก", "Scope of the entry"},
    {"WordRefused", "รหัสต้องไม่ว่างและไม่มีเครื่องหมาย |", "The word must not be empty or hold \"|\"."},
    {"SaveFailed", "บันทึกบัญชีผู้ใช้ไม่ได้", "The user accounts could not be saved."},
    {"WordSet", "ตั้งแล้ว", kWordSet},
    {"WordNotSet", "ยังไม่ได้ตั้ง", kWordNotSet},
}};

}  // namespace

// A Thai window passes no English paths on, so the editor falls back to showing each department by
// its stored Thai path.
FrmMenuUserAccount::FrmMenuUserAccount(UserLevelTableData& live, std::vector<std::string> departments,
                                       std::string_view language, std::vector<std::string> english)
    : live_(live),
      editor_(live, std::move(departments), language == "Thai" ? std::vector<std::string>{} : std::move(english)) {
  auto text = [language](std::string_view name) { return QString::fromUtf8(Window_Text(kTexts, name, language)); };
  setWindowTitle(text("Title"));
  // Kept as members because Fill_Rows needs them at each redraw and is not given the language.
  word_set_ = Window_Text(kTexts, "WordSet", language);
  word_not_set_ = Window_Text(kTexts, "WordNotSet", language);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  level_ = new QComboBox(this);
  level_->setObjectName(QStringLiteral("ComboLevel"));
  // The level number travels as item data, which Level() reads back, so the result does not depend
  // on the item's position.
  for (int n = 1; n <= kUserLevels; ++n) level_->addItem(QString::number(n), n);
  top->addRow(text("Level"), level_);
  layout->addLayout(top);

  // The three columns follow the order in which Fill_Rows builds the cells of a row.
  rows_ = new TextRowsModel(3, this);
  rows_->Set_Header(0, std::string(Window_Text(kTexts, "Entry", language)));
  rows_->Set_Header(1, std::string(Window_Text(kTexts, "Word", language)));
  rows_->Set_Header(2, std::string(Window_Text(kTexts, "Scope", language)));
  rows_->Set_Alignment(0, ColumnAlignment::Right);
  list_ = new QTableView(this);
  list_->setObjectName(QStringLiteral("ListEntries"));
  list_->setModel(rows_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(list_);

  auto* edit = new QFormLayout;
  word_ = new QLineEdit(this);
  word_->setObjectName(QStringLiteral("TextWord"));
  word_->setEchoMode(QLineEdit::Password);
  scope_ = new QComboBox(this);
  scope_->setObjectName(QStringLiteral("ComboScope"));
  // Shown in the window's language; the stored scope is the Thai path.
  for (const std::string& s : editor_.Scopes())
    scope_->addItem(QString::fromStdString(editor_.Shown_Scope(s)), QString::fromStdString(s));
  edit->addRow(text("NewWord"), word_);
  edit->addRow(text("Selected"), scope_);
  layout->addLayout(edit);
  failed_ = new QLabel(this);
  failed_->setObjectName(QStringLiteral("LblFailed"));
  failed_->setVisible(false);
  layout->addWidget(failed_);

  auto* buttons = new QHBoxLayout;
  set_word_ = new QPushButton(text("SetWord"), this);
  set_word_->setObjectName(QStringLiteral("CmdSetWord"));
  clear_word_ = new QPushButton(text("ClearWord"), this);
  clear_word_->setObjectName(QStringLiteral("CmdClearWord"));
  save_ = new QPushButton(text("Save"), this);
  save_->setObjectName(QStringLiteral("CmdSave"));
  cancel_ = new QPushButton(text("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("CmdCancel"));
  for (QPushButton* b : {set_word_, clear_word_}) buttons->addWidget(b);
  buttons->addStretch();
  for (QPushButton* b : {save_, cancel_}) buttons->addWidget(b);
  layout->addLayout(buttons);
  resize(Twips_To_Px(this, 7200), Twips_To_Px(this, 6000));

  // Connected only after level_ has its items: adding the first one changes the current index,
  // which would call Fill_Rows before list_ and rows_ exist.
  Connect_Controls(language);
  Fill_Rows();
  // The first Fill_Rows finds no selection to restore, so entry 1 is picked here and the buttons
  // have a target at once.
  list_->selectRow(0);
}

void FrmMenuUserAccount::Connect_Controls(std::string_view language) {
  auto text = [language](std::string_view name) { return QString::fromUtf8(Window_Text(kTexts, name, language)); };
  connect(level_, &QComboBox::currentIndexChanged, this, [this] { Fill_Rows(); });
  // A text name shows that message; nullptr empties and hides the label.
  auto tell = [this, text](const char* name) {
    failed_->setText(name ? text(name) : QString());
    failed_->setVisible(name != nullptr);
  };
  // The scope is applied only after the word was accepted, so a refused word leaves the entry
  // unchanged. The masked line is emptied whatever the outcome.
  connect(set_word_, &QPushButton::clicked, this, [this, tell] {
    if (const int entry = Entry()) {
      const bool set = editor_.Set_Word(Level(), entry, word_->text().toStdString());
      tell(set ? nullptr : "WordRefused");
      if (set) {
        editor_.Set_Scope(Level(), entry, scope_->currentData().toString().toStdString());
        Fill_Rows();
      }
    }
    word_->clear();
  });
  connect(clear_word_, &QPushButton::clicked, this, [this] {
    if (const int entry = Entry()) {
      editor_.Clear_Word(Level(), entry);
      Fill_Rows();
    }
  });
  // The scope box does not follow the selected row, so one scope may be picked twice running for
  // two entries. activated is emitted then too; currentIndexChanged would not be.
  connect(scope_, &QComboBox::activated, this, [this] {
    if (const int entry = Entry(); entry && editor_.Set_Scope(Level(), entry, scope_->currentData().toString().toStdString()))
      Fill_Rows();
  });
  // A failed save returns before accept(), so the edits stay in editor_ and Save can be pressed
  // again.
  connect(save_, &QPushButton::clicked, this, [this, tell] {
    if (!editor_.Save(live_)) {
      tell("SaveFailed");
      return;
    }
    Set_Dialog_Result(this, "Save");
    accept();
  });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
}

int FrmMenuUserAccount::Level() const { return level_->currentData().toInt(); }

// Entries count from 1 and rows from 0: row 4 is entry 5, which leaves 0 free to mean no
// selection.
int FrmMenuUserAccount::Entry() const {
  const QModelIndexList picked = list_->selectionModel()->selectedRows();
  return picked.isEmpty() ? 0 : picked.front().row() + 1;
}

// The selected entry is read before the rows are replaced and selected again afterwards, so the
// same entry number stays picked after an edit or a change of level.
void FrmMenuUserAccount::Fill_Rows() {
  const int selected = Entry();
  std::vector<TextRow> rows;
  for (int entry = 1; entry <= kEntriesPerLevel; ++entry) {
    // An entry without a word shows a blank scope, even if the editor still holds one for it.
    const UserLevelEntry& e = editor_.Entry(Level(), entry);
    rows.push_back({{std::to_string(entry), editor_.Shown_Word(Level(), entry) == kWordSet ? word_set_ : word_not_set_,
                     e.user.empty() ? std::string() : editor_.Shown_Scope(e.scope)},
                    std::nullopt});
  }
  rows_->Set_Rows(std::move(rows));
  if (selected) list_->selectRow(selected - 1);
}

}  // namespace ovira
