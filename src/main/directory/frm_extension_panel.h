#pragma once
// The one editor of an extension's fields, shown inside both directory
// windows: number, room, names, account code, kind, the eight rate sets,
// its department and its call-slip flag. Save adds, edits or moves the
// extension and writes its slip flag.
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/directory/extension_directory.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace ovira {

class FrmExtensionPanel final : public QWidget {
 public:
  FrmExtensionPanel(std::string_view language, QWidget* parent = nullptr);

  // The departments (and the root) an extension can sit in: rowid and path.
  void Set_Departments(const std::vector<std::pair<std::int64_t, std::string>>& departments);
  // Shows an extension row for editing, or empty fields for a new extension
  // in the department given (rowid 0 for a new one).
  void Show_Extension(const DirectoryRow& row, std::int64_t department_rowid, bool slip);
  void Show_New(std::int64_t department_rowid);
  std::int64_t Editing_Rowid() const { return editing_; }

  ExtensionEntry Entry() const;
  std::int64_t Department_Rowid() const;
  bool Slip() const;

  // Adds the new extension or stores the edited one (moving it when its
  // department changed), then writes its slip flag and reloads the slip
  // list. Answers what the directory said.
  DirectoryChange Save(ExtensionDirectory& directory, const DirectoryWindowContext& context);

  QLineEdit* TextNumber() const { return number_; }
  QLineEdit* TextRoom() const { return room_; }
  QLineEdit* TextNameThai() const { return name_thai_; }
  QLineEdit* TextNameEng() const { return name_eng_; }
  QLineEdit* TextAuthorize() const { return authorize_; }
  QComboBox* ComboTypeExt() const { return type_ext_; }
  QComboBox* ComboRateSet(int i) const { return rate_sets_[static_cast<size_t>(i)]; }
  QComboBox* ComboDepartment() const { return department_; }
  QCheckBox* CheckSlip() const { return slip_; }

 private:
  std::int64_t editing_ = 0;
  QLineEdit* number_ = nullptr;
  QLineEdit* room_ = nullptr;
  QLineEdit* name_thai_ = nullptr;
  QLineEdit* name_eng_ = nullptr;
  QLineEdit* authorize_ = nullptr;
  QComboBox* type_ext_ = nullptr;
  std::array<QComboBox*, kExtRateSetCount> rate_sets_{};
  QComboBox* department_ = nullptr;
  QCheckBox* slip_ = nullptr;
};

}  // namespace ovira
