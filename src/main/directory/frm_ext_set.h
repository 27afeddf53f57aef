#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "main/directory/frm_directory_window.h"

class QTableView;

namespace ovira {

class TextRowsModel;

// The extension list: every extension row (number, names, department,
// kind, slip), sorted by number as every list is; the chosen one is edited
// in the shared extension editor, a new one added, or one deleted.
class FrmExtSet final : public DirectoryWindow {
 public:
  FrmExtSet(DirectoryWindowContext context, std::string language, QWidget* parent = nullptr);

  QTableView* ListExtensions() const { return list_; }
  const TextRowsModel& Rows() const { return *model_; }

  // Selects the list row of the extension with this number (false when none).
  bool Select_Number(const std::string& number);

 private:
  void Reload(std::int64_t select_rowid) override;
  void Selection_Changed();

  std::vector<DirectoryRow> all_rows_;
  std::vector<const DirectoryRow*> shown_;  // the list's rows, in its order
  QTableView* list_ = nullptr;
  TextRowsModel* model_ = nullptr;
};

}  // namespace ovira
