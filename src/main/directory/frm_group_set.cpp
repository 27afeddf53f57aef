/*
 * Shows the directory as a tree and edits the chosen department or extension. Reload reads the
 * rows into rows_, groups them by department and builds the tree from the root down, storing each
 * row's rowid in its item. Selection_Changed looks that rowid up in rows_, fills the matching
 * editor and decides which buttons are enabled. Each done change passes through Show_Result back
 * to Reload, which also picks the row to select, so tree and rows_ are renewed together.
 */
#include "main/directory/frm_group_set.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <map>

#include "main/intake/extension_lookup.h"
#include "main/directory/frm_extension_panel.h"
#include "platform/diag_log.h"
#include "shared/number_lists.h"
#include "shared/sorted_list.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {
namespace {

constexpr std::array<WindowText, 9> kTexts{{
    {"Title", "แผนกและหมายเลขภายใน", "Departments and extensions"},
    {"Tree", "ผังแผนก", "Directory"},
    {"Department", "แผนก", "Department"},
    {"DepThai", "ชื่อแผนก (ไทย)", "Name (Thai)"},
    {"DepEng", "ชื่อแผนก (อังกฤษ)", "Name (English)"},
    {"AddDep", "เพิ่มแผนกย่อย", "Add below"},
    {"RenameDep", "เปลี่ยนชื่อ", "Rename"},
    {"DeleteDep", "ลบแผนก", "Delete"},
    {"Extension", "หมายเลขภายใน", "Extension"},
}};

// The item data under this role, in column 0, is the row's rowid. It ties an item to its row,
// since two items can show the same text.
constexpr int kRowidRole = Qt::UserRole + 1;

// The text of a tree item: a department's own "[ name ]", an extension's
// "< n >" and name.
std::string Item_Text(const DirectoryRow& r, std::string_view language) {
  // The last part of the path is the row's own name: "A\B" shows as "B", and a path without a
  // backslash, such as a root's, is shown whole.
  const std::string& path = Path_In(r, language);
  if (r.kind != DirectoryNodeKind::Extension) {
    const size_t cut = path.rfind('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
  }
  const std::string& name = r.Cell(language == "Thai" ? kExtColNameThai : kExtColNameEng);
  // Number "101" with the name "Lobby" gives "101  Lobby"; without a name it gives just "101".
  return r.Cell(kExtColExtNumber) + (name.empty() ? "" : "  " + name);
}

}  // namespace

FrmGroupSet::FrmGroupSet(DirectoryWindowContext context, std::string language, QWidget* parent)
    : DirectoryWindow(std::move(context), std::move(language), parent) {
  // The parameter `language` has already been moved into the base class, so the texts are looked
  // up with language_.
  auto text = [this](std::string_view name) { return QString::fromUtf8(Window_Text(kTexts, name, language_)); };
  auto button = [this, &text](const char* key, const char* name) {
    auto* b = new QPushButton(text(key), this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  setWindowTitle(text("Title"));
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("TreeDirectory"));
  tree_->setHeaderLabel(text("Tree"));
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  columns->addWidget(tree_, 3);

  auto* right = new QVBoxLayout;
  auto* dep_box = new QGroupBox(text("Department"), this);
  auto* dep_layout = new QVBoxLayout(dep_box);
  dep_thai_ = new QLineEdit(dep_box);
  dep_thai_->setObjectName(QStringLiteral("TextDepartmentThai"));
  dep_thai_->setPlaceholderText(text("DepThai"));
  dep_eng_ = new QLineEdit(dep_box);
  dep_eng_->setObjectName(QStringLiteral("TextDepartmentEng"));
  dep_eng_->setPlaceholderText(text("DepEng"));
  dep_layout->addWidget(dep_thai_);
  dep_layout->addWidget(dep_eng_);
  auto* dep_buttons = new QHBoxLayout;
  add_dep_ = button("AddDep", "CmdAddDepartment");
  rename_dep_ = button("RenameDep", "CmdRenameDepartment");
  delete_dep_ = button("DeleteDep", "CmdDeleteDepartment");
  for (QPushButton* b : {add_dep_, rename_dep_, delete_dep_}) dep_buttons->addWidget(b);
  dep_layout->addLayout(dep_buttons);
  right->addWidget(dep_box);

  auto* ext_box = new QGroupBox(text("Extension"), this);
  auto* ext_layout = new QVBoxLayout(ext_box);
  Add_Extension_Editor(ext_layout, ext_box);
  right->addWidget(ext_box);
  columns->addLayout(right, 2);
  layout->addLayout(columns);
  Add_Bottom_Row(layout);
  resize(Twips_To_Px(this, 11000), Twips_To_Px(this, 8000));

  // Reload blocks the tree's signals, so this runs for changes of selection outside it, and a
  // reload does not count as a use.
  connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] {
    Used();
    Selection_Changed();
  });
  connect(add_dep_, &QPushButton::clicked, this, [this] {
    Used();
    // A department cannot hang below an extension, so with an extension selected the new one goes
    // into that extension's department, beside it. With nothing selected the directory is asked
    // with 0.
    std::int64_t parent = Selected_Rowid();
    for (const DirectoryRow& r : rows_)
      if (r.rowid == parent && r.kind == DirectoryNodeKind::Extension) parent = Department_Of(rows_, r);
    const DirectoryChange c =
        directory_->Add_Department(parent, dep_thai_->text().toStdString(), dep_eng_->text().toStdString());
    Show_Result(c);
  });
  connect(rename_dep_, &QPushButton::clicked, this, [this] {
    Used();
    Show_Result(directory_->Rename_Department(Selected_Rowid(), dep_thai_->text().toStdString(),
                                              dep_eng_->text().toStdString()));
  });
  connect(delete_dep_, &QPushButton::clicked, this, [this] {
    Used();
    // The parent is looked up so that the reload after a done delete can select it in place of the
    // row that is gone.
    std::int64_t parent = 0;
    for (const DirectoryRow& r : rows_)
      if (r.rowid == Selected_Rowid()) parent = Department_Of(rows_, r);
    DirectoryChange c = directory_->Delete_Department(Selected_Rowid());
    if (c.ok) c.rowid = parent;
    Show_Result(c);
  });
  // After an extension is deleted, the department chosen in the editor gets selected.
  Connect_Buttons([this] { tree_->clearSelection(); }, [this] { return Editor()->Department_Rowid(); });
  // Disabling a group box disables everything in it, and the layouts have made the extension
  // buttons children of ext_box, so they need no mention of their own. Close stays usable.
  Open_Directory({tree_, dep_box, ext_box});
  Reload(0);
}

// Builds the whole tree anew and selects the row with select_rowid, or the root when no item has
// it.
void FrmGroupSet::Reload(std::int64_t select_rowid) {
  rows_.clear();
  if (directory_) {
    try {
      // If the read throws, rows_ stays empty and the tree is built without rows.
      rows_ = directory_->Rows();
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Directory, std::string("directory window not read: ") + e.what());
      LblMessage()->setText(QString::fromStdString(e.what()));
    }
  }
  // Held for the rest of the method: while the tree is cleared and filled its items do not match
  // rows_, and the selection handler must not run on that.
  const QSignalBlocker quiet(tree_);
  tree_->clear();
  Editor()->Set_Departments(Department_Choices(rows_, language_));

  // Departments first, then extensions, each group sorted as every list is.
  std::map<std::int64_t, std::vector<const DirectoryRow*>> children;
  // The map's lists and this pointer refer into rows_, which must not change until the tree is
  // built. The first root row counts; further roots and rows of other kinds are not shown.
  const DirectoryRow* root = nullptr;
  for (const DirectoryRow& r : rows_) {
    if (r.kind == DirectoryNodeKind::Root && !root) root = &r;
    else if (r.kind == DirectoryNodeKind::Department || r.kind == DirectoryNodeKind::Extension)
      children[Department_Of(rows_, r)].push_back(&r);
  }
  // Nothing can be hung without a root, so after a failed read or without a database the tree
  // stays empty.
  if (!root) return;
  // A row whose department is missing hangs below the root, so that it can
  // still be reached and moved.
  for (auto& [parent, list] : children)
    if (parent != root->rowid && std::none_of(rows_.begin(), rows_.end(), [&, p = parent](const DirectoryRow& r) {
          // The walk may add the root's entry to the map it is going through: inserting into a
          // std::map leaves its iterators valid, and the root's own list is skipped by the test on
          // `parent`. The old list under the missing rowid is never reached, so no row appears
          // twice.
          return r.rowid == p;
        }))
      for (const DirectoryRow* r : list) children[root->rowid].push_back(r);
  QTreeWidgetItem* select = nullptr;
  // A std::function because the lambda calls itself for each child. It captures locals by
  // reference and is used only within this call.
  std::function<void(QTreeWidgetItem*, const DirectoryRow&)> add = [&](QTreeWidgetItem* item, const DirectoryRow& r) {
    item->setText(0, QString::fromStdString(Item_Text(r, language_)));
    item->setData(0, kRowidRole, QVariant::fromValue<qlonglong>(r.rowid));
    if (r.rowid == select_rowid) select = item;
    auto it = children.find(r.rowid);
    // Extensions are leaves, so rows filed under one are not shown.
    if (it == children.end() || r.kind == DirectoryNodeKind::Extension) return;
    std::vector<const DirectoryRow*> list = it->second;
    std::stable_sort(list.begin(), list.end(), [this](const DirectoryRow* a, const DirectoryRow* b) {
      const bool a_dep = a->kind == DirectoryNodeKind::Department;
      const bool b_dep = b->kind == DirectoryNodeKind::Department;
      // Departments come first whatever their names; the texts decide only between rows of the
      // same kind, and equal ones keep the order they were read in.
      if (a_dep != b_dep) return a_dep;
      return Sorted_List_Less(Item_Text(*a, language_), Item_Text(*b, language_));
    });
    // Creating an item with a parent attaches it there, and the tree owns it from then on.
    for (const DirectoryRow* c : list) add(new QTreeWidgetItem(item), *c);
  };
  auto* top = new QTreeWidgetItem(tree_);
  add(top, *root);
  tree_->expandAll();
  if (!select) select = top;
  select->setSelected(true);
  tree_->setCurrentItem(select);
  // Called by hand because the tree's signals are still blocked; it brings the editors and buttons
  // in line with the new rows.
  Selection_Changed();
}

// Answers 0 when nothing is selected.
std::int64_t FrmGroupSet::Selected_Rowid() const {
  const QList<QTreeWidgetItem*> picked = tree_->selectedItems();
  return picked.isEmpty() ? 0 : picked.front()->data(0, kRowidRole).toLongLong();
}

// A changed selection emits its signal, so the editors follow. An unknown rowid leaves the
// selection alone.
bool FrmGroupSet::Select_Rowid(std::int64_t rowid) {
  for (QTreeWidgetItemIterator it(tree_); *it; ++it)
    if ((*it)->data(0, kRowidRole).toLongLong() == rowid) {
      tree_->setCurrentItem(*it);
      return true;
    }
  return false;
}

void FrmGroupSet::Selection_Changed() {
  const std::int64_t rowid = Selected_Rowid();
  const DirectoryRow* row = nullptr;
  for (const DirectoryRow& r : rows_)
    if (r.rowid == rowid) row = &r;
  // Without a selected row the kind counts as Other, which turns off rename and both deletes.
  const DirectoryNodeKind kind = row ? row->kind : DirectoryNodeKind::Other;
  const bool is_dep = kind == DirectoryNodeKind::Department;
  const bool is_ext = kind == DirectoryNodeKind::Extension;
  if (is_dep) {
    dep_thai_->setText(QString::fromStdString(row->Cell(kExtColNameThai)));
    dep_eng_->setText(QString::fromStdString(row->Cell(kExtColNameEng)));
  } else {
    dep_thai_->clear();
    dep_eng_->clear();
  }
  // The root is not a department here, so it cannot be renamed or deleted.
  rename_dep_->setEnabled(is_dep);
  // A department with rows below stays: no row may lose its department.
  delete_dep_->setEnabled(is_dep && directory_ && !directory_->Has_Rows_Below(rowid));
  CmdDeleteExtension()->setEnabled(is_ext);
  // An extension is shown for editing; a department or the root gives empty fields with that row
  // preselected as the department. With nothing selected the editor is left alone, and New depends
  // on this: it clears the selection first and then reads the department from the editor.
  if (is_ext)
    Editor()->Show_Extension(*row, Department_Of(rows_, *row),
                           context_.number_lists &&
                               Is_Slip_Extension(*context_.number_lists, Entry_Of_Extension_Row(row->row).number) == "1");
  else if (row)
    Editor()->Show_New(rowid);
}

}  // namespace ovira
