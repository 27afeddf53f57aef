#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "main/directory/frm_directory_window.h"

class QLineEdit;
class QTreeWidget;

namespace ovira {

// The department and extension directory: a tree of the root, the
// departments and their extensions; departments are added below the chosen
// node, renamed and deleted (only when nothing lies below them); extensions
// are edited in the shared extension editor. Every change is stored at once.
class FrmGroupSet final : public DirectoryWindow {
 public:
  FrmGroupSet(DirectoryWindowContext context, std::string language, QWidget* parent = nullptr);

  QTreeWidget* TreeDirectory() const { return tree_; }
  QLineEdit* TextDepartmentThai() const { return dep_thai_; }
  QLineEdit* TextDepartmentEng() const { return dep_eng_; }
  QPushButton* CmdAddDepartment() const { return add_dep_; }
  QPushButton* CmdRenameDepartment() const { return rename_dep_; }
  QPushButton* CmdDeleteDepartment() const { return delete_dep_; }

  // Selects the tree item of this rowid (false when there is none).
  bool Select_Rowid(std::int64_t rowid);
  // The rowid of the selected item, 0 when none.
  std::int64_t Selected_Rowid() const;

 private:
  void Reload(std::int64_t select_rowid) override;
  void Selection_Changed();

  std::vector<DirectoryRow> rows_;
  QTreeWidget* tree_ = nullptr;
  QLineEdit* dep_thai_ = nullptr;
  QLineEdit* dep_eng_ = nullptr;
  QPushButton* add_dep_ = nullptr;
  QPushButton* rename_dep_ = nullptr;
  QPushButton* delete_dep_ = nullptr;
};

}  // namespace ovira
