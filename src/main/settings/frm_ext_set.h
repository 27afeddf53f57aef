#pragma once
#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "main/settings/extension_directory.h"

class QLabel;
class QPushButton;
class QTableView;

namespace ovira {

class FrmExtensionPanel;
class TextRowsModel;

// The extension list: every extension row (number, names, department,
// kind, slip), sorted by number as every list is; the chosen one is edited
// in the shared extension editor, a new one added, or one deleted.
class FrmExtSet final : public QDialog {
 public:
  FrmExtSet(DirectoryWindowContext context, std::string language, QWidget* parent = nullptr);

  QTableView* ListExtensions() const { return list_; }
  const TextRowsModel& Rows() const { return *model_; }
  QPushButton* CmdNewExtension() const { return new_ext_; }
  QPushButton* CmdSaveExtension() const { return save_ext_; }
  QPushButton* CmdDeleteExtension() const { return delete_ext_; }
  QPushButton* CmdClose() const { return close_; }
  FrmExtensionPanel* Editor() const { return panel_; }
  QLabel* LblMessage() const { return message_; }

  // Selects the list row of the extension with this number (false when none).
  bool Select_Number(const std::string& number);

  void done(int result) override;

 private:
  void Reload(std::int64_t select_rowid);
  void Selection_Changed();
  void Show_Result(const DirectoryChange& change);
  void Used();

  DirectoryWindowContext context_;
  std::string language_;
  std::optional<ExtensionDirectory> directory_;
  std::vector<DirectoryRow> all_rows_;
  std::vector<const DirectoryRow*> shown_;  // the list's rows, in its order
  QTableView* list_ = nullptr;
  TextRowsModel* model_ = nullptr;
  QPushButton* new_ext_ = nullptr;
  QPushButton* save_ext_ = nullptr;
  QPushButton* delete_ext_ = nullptr;
  QPushButton* close_ = nullptr;
  FrmExtensionPanel* panel_ = nullptr;
  QLabel* message_ = nullptr;
};

}  // namespace ovira
