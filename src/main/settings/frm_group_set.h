#pragma once
#include <QDialog>
#include <cstdint>
#include <optional>
#include <vector>
#include <string>
#include <string_view>

#include "main/settings/extension_directory.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ovira {

class FrmExtensionPanel;

// The department and extension directory: a tree of the root, the
// departments and their extensions; departments are added below the chosen
// node, renamed and deleted (only when nothing lies below them); extensions
// are edited in the shared extension editor. Every change is stored at once.
class FrmGroupSet final : public QDialog {
 public:
  FrmGroupSet(DirectoryWindowContext context, std::string language, QWidget* parent = nullptr);

  QTreeWidget* TreeDirectory() const { return tree_; }
  QLineEdit* TextDepartmentThai() const { return dep_thai_; }
  QLineEdit* TextDepartmentEng() const { return dep_eng_; }
  QPushButton* CmdAddDepartment() const { return add_dep_; }
  QPushButton* CmdRenameDepartment() const { return rename_dep_; }
  QPushButton* CmdDeleteDepartment() const { return delete_dep_; }
  QPushButton* CmdNewExtension() const { return new_ext_; }
  QPushButton* CmdSaveExtension() const { return save_ext_; }
  QPushButton* CmdDeleteExtension() const { return delete_ext_; }
  QPushButton* CmdClose() const { return close_; }
  FrmExtensionPanel* Editor() const { return panel_; }
  QLabel* LblMessage() const { return message_; }

  // Selects the tree item of this rowid (false when there is none).
  bool Select_Rowid(std::int64_t rowid);
  // The rowid of the selected item, 0 when none.
  std::int64_t Selected_Rowid() const;

  void done(int result) override;

 private:
  void Reload(std::int64_t select_rowid);
  void Selection_Changed();
  void Show_Result(const DirectoryChange& change);
  void Used();

  DirectoryWindowContext context_;
  std::string language_;
  std::optional<ExtensionDirectory> directory_;
  std::vector<DirectoryRow> rows_;
  QTreeWidget* tree_ = nullptr;
  QLineEdit* dep_thai_ = nullptr;
  QLineEdit* dep_eng_ = nullptr;
  QPushButton* add_dep_ = nullptr;
  QPushButton* rename_dep_ = nullptr;
  QPushButton* delete_dep_ = nullptr;
  QPushButton* new_ext_ = nullptr;
  QPushButton* save_ext_ = nullptr;
  QPushButton* delete_ext_ = nullptr;
  QPushButton* close_ = nullptr;
  FrmExtensionPanel* panel_ = nullptr;
  QLabel* message_ = nullptr;
};

}  // namespace ovira
