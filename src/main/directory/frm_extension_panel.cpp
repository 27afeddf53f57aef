/*
 * Holds the input fields for one extension and stores them. editing_ decides what Save does: 0
 * adds a new row, any other value edits the row with that rowid. Show_Extension and Show_New set
 * it together with the fields, Entry reads the fields back, and Save passes them to the directory
 * before it writes the slip flag. Set_Departments can refill the department list at any time
 * without losing the choice, as long as that department still exists.
 */
#include "main/directory/frm_extension_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "shared/number_lists.h"
#include "shared/slip_file.h"
#include "shared/window_texts.h"

namespace ovira {
namespace {

constexpr std::array<WindowText, 19> kTexts{{
    {"Number", "หมายเลขภายใน", "Extension"},
    {"Room", "ห้อง", "Room"},
    {"NameThai", "ชื่อ (ไทย)", "Name (Thai)"},
    {"NameEng", "ชื่อ (อังกฤษ)", "Name (English)"},
    {"Authorize", "รหัสผู้ใช้", "Account code"},
    {"TypeExt", "ชนิด", "Kind"},
    {"Department", "แผนก", "Department"},
    {"Slip", "พิมพ์ใบแจ้งการโทร", "Print call slips"},
    {"Rates", "ชุดอัตรา", "Rate sets"},
    {"Set0", "ภายใน", "Internal"},
    {"Set1", "สายเข้า", "Incoming"},
    {"Set2", "ในพื้นที่", "Local"},
    {"Set3", "มือถือ", "Mobile"},
    {"Set4", "ทางไกล", "Long distance"},
    {"Set5", "ต่างประเทศ", "International"},
    {"Set6", "ไทไลน์", "Tie line"},
    {"Set7", "เทลเน็ต", "Telnet"},
    {"Ext", "Ext", "Ext"},
    {"Blank", "", ""},
}};

// Picks the entry with exactly this text, case included, and falls back to the first one. A stored
// kind "opr" does not match "Opr", so "Ext" is shown, and since Entry reads the box, a later Save
// stores "Ext".
void Set_Combo_Text(QComboBox* box, const std::string& text) {
  const int at = box->findText(QString::fromStdString(text));
  box->setCurrentIndex(at >= 0 ? at : 0);
}

}  // namespace

FrmExtensionPanel::FrmExtensionPanel(std::string_view language, QWidget* parent) : QWidget(parent) {
  // `language` is a view, so these lambdas are used only inside the constructor and nothing keeps
  // it afterwards.
  auto text = [language](std::string_view name) { return QString::fromUtf8(Window_Text(kTexts, name, language)); };
  auto line = [this](const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
  };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* form = new QFormLayout;
  number_ = line("TextNumber");
  room_ = line("TextRoom");
  name_thai_ = line("TextNameThai");
  name_eng_ = line("TextNameEng");
  authorize_ = line("TextAuthorize");
  type_ext_ = new QComboBox(this);
  type_ext_->setObjectName(QStringLiteral("ComboTypeExt"));
  // These texts stay the same in both languages because Entry stores the shown text as the
  // extension's kind.
  type_ext_->addItems({QStringLiteral("Ext"), QStringLiteral("Opr"), QStringLiteral("Room")});
  department_ = new QComboBox(this);
  department_->setObjectName(QStringLiteral("ComboDepartment"));
  slip_ = new QCheckBox(text("Slip"), this);
  slip_->setObjectName(QStringLiteral("CheckSlip"));
  form->addRow(text("Number"), number_);
  form->addRow(text("Room"), room_);
  form->addRow(text("NameThai"), name_thai_);
  form->addRow(text("NameEng"), name_eng_);
  form->addRow(text("Authorize"), authorize_);
  form->addRow(text("TypeExt"), type_ext_);
  form->addRow(text("Department"), department_);
  form->addRow(QString(), slip_);
  layout->addLayout(form);

  layout->addWidget(new QLabel(text("Rates"), this));
  auto* rates = new QGridLayout;
  for (int i = 0; i < kExtRateSetCount; ++i) {
    auto* box = new QComboBox(this);
    box->setObjectName(QStringLiteral("ComboRateSet%1").arg(i));
    for (int set = 1; set <= 9; ++set) box->addItem(QString::number(set));
    rate_sets_[static_cast<size_t>(i)] = box;
    // The label key is built from the index, so kTexts needs a "Set" entry for each rate set.
    const std::string key = "Set" + std::to_string(i);
    // Two label and box pairs stand in each grid row: set 5 goes to row 2, its label in column 2
    // and its box in column 3.
    rates->addWidget(new QLabel(text(key), this), i / 2, (i % 2) * 2);
    rates->addWidget(box, i / 2, (i % 2) * 2 + 1);
  }
  layout->addLayout(rates);
  layout->addStretch();
  // Gives the fields their starting state. The department list is still empty here, so no
  // department gets chosen.
  Show_New(0);
}

void FrmExtensionPanel::Set_Departments(const std::vector<std::pair<std::int64_t, std::string>>& departments) {
  // clear() drops the current choice, so its rowid is remembered and looked up again; paths may
  // have changed through a rename, rowids identify the row. If the department is gone, the first
  // entry added stays current.
  const std::int64_t keep = Department_Rowid();
  department_->clear();
  for (const auto& [rowid, path] : departments)
    department_->addItem(QString::fromStdString(path), QVariant::fromValue<qlonglong>(rowid));
  if (const int at = department_->findData(QVariant::fromValue<qlonglong>(keep)); at >= 0)
    department_->setCurrentIndex(at);
}

void FrmExtensionPanel::Show_Extension(const DirectoryRow& row, std::int64_t department_rowid, bool slip) {
  const ExtensionEntry e = Entry_Of_Extension_Row(row.row);
  editing_ = row.rowid;
  number_->setText(QString::fromStdString(e.number));
  room_->setText(QString::fromStdString(e.room));
  name_thai_->setText(QString::fromStdString(e.name_thai));
  name_eng_->setText(QString::fromStdString(e.name_eng));
  authorize_->setText(QString::fromStdString(e.authorize));
  Set_Combo_Text(type_ext_, e.type_ext);
  // A rate set outside 1-9 is charged as set 1, and shown so.
  for (int i = 0; i < kExtRateSetCount; ++i) Set_Combo_Text(rate_sets_[static_cast<size_t>(i)], e.rate_sets[static_cast<size_t>(i)]);
  slip_->setChecked(slip);
  // Items hold their rowid as qlonglong, and the search uses the same type. A department that is
  // not in the list leaves the box at its former choice.
  if (const int at = department_->findData(QVariant::fromValue<qlonglong>(department_rowid)); at >= 0)
    department_->setCurrentIndex(at);
}

void FrmExtensionPanel::Show_New(std::int64_t department_rowid) {
  // From here on Save adds instead of editing.
  editing_ = 0;
  for (QLineEdit* e : {number_, room_, name_thai_, name_eng_, authorize_}) e->clear();
  type_ext_->setCurrentIndex(0);
  for (QComboBox* box : rate_sets_) box->setCurrentIndex(0);
  slip_->setChecked(false);
  if (const int at = department_->findData(QVariant::fromValue<qlonglong>(department_rowid)); at >= 0)
    department_->setCurrentIndex(at);
}

ExtensionEntry FrmExtensionPanel::Entry() const {
  ExtensionEntry e;
  // Only the number is trimmed, so " 101 " is stored as "101"; the names, room and account code go
  // through as typed.
  e.number = number_->text().trimmed().toStdString();
  e.room = room_->text().toStdString();
  e.name_thai = name_thai_->text().toStdString();
  e.name_eng = name_eng_->text().toStdString();
  e.authorize = authorize_->text().toStdString();
  e.type_ext = type_ext_->currentText().toStdString();
  for (int i = 0; i < kExtRateSetCount; ++i)
    e.rate_sets[static_cast<size_t>(i)] = rate_sets_[static_cast<size_t>(i)]->currentText().toStdString();
  return e;
}

// Answers 0 while no department is chosen, as before the first Set_Departments.
std::int64_t FrmExtensionPanel::Department_Rowid() const {
  return department_->currentIndex() < 0 ? 0 : department_->currentData().toLongLong();
}

bool FrmExtensionPanel::Slip() const { return slip_->isChecked(); }

DirectoryChange FrmExtensionPanel::Save(ExtensionDirectory& directory, const DirectoryWindowContext& context) {
  const ExtensionEntry entry = Entry();
  DirectoryChange change;
  if (editing_ == 0) {
    change = directory.Add_Extension(entry, Department_Rowid());
  } else {
    // Edit_Extension takes no department, so a changed one needs a move of its own.
    change = directory.Edit_Extension(editing_, entry);
    if (change.ok) {
      // The rows are read again after the edit, so the department compared with the box is the one
      // the stored row has now. An unchanged department makes no move.
      const std::vector<DirectoryRow> rows = directory.Rows();
      const std::optional<DirectoryRow> now = directory.Row_At(editing_);
      if (now && Department_Of(rows, *now) != Department_Rowid())
        change = directory.Move_Extension(editing_, Department_Rowid());
    }
  }
  // A refused change leaves editing_ and the slip flag as they were.
  if (!change.ok) return change;
  // After an add this is the new row's rowid, so a second Save edits that row instead of adding
  // another.
  editing_ = change.rowid;
  // The row is stored either way; a flag the file cannot hold (a number
  // beginning with ";" reads back as a comment) is told, not dropped.
  if (!Write_Slip_Flag(entry.number, Slip()))
    change.message = "The extension is saved, but its slip setting could not be written to Slip.ini.";
  // The window's Reload follows this call and takes the slip flags from memory, so the list has to
  // be fresh by now. change.ok stays true even with the slip warning, so that reload still
  // happens.
  if (context.number_lists) Load_Slip_List(*context.number_lists);
  return change;
}

}  // namespace ovira
