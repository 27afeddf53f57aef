#pragma once
#include <QDialog>
#include <string>
#include <string_view>
#include <vector>

#include "main/users/user_accounts.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ovira {

class TextRowsModel;

// The user accounts: a level chosen above a list of its 99 entries (entry,
// word set or not set, scope). The selected entry takes a new word, loses
// its word or takes a scope from "[ PABX ]" and the department list; Save
// writes the whole table and updates the program's table. A refused word
// or a failed save is told below the boxes, and the window stays open.
class FrmMenuUserAccount final : public QDialog {
 public:
  // departments: the Thai paths, which scopes are stored and matched by;
  // english: their English paths in the same order, shown in the English
  // window.
  FrmMenuUserAccount(UserLevelTableData& live, std::vector<std::string> departments, std::string_view language,
                     std::vector<std::string> english = {});

  QComboBox* ComboLevel() const { return level_; }
  QTableView* ListEntries() const { return list_; }
  const TextRowsModel& Rows() const { return *rows_; }
  QLineEdit* TextWord() const { return word_; }
  QComboBox* ComboScope() const { return scope_; }
  QPushButton* CmdSetWord() const { return set_word_; }
  QPushButton* CmdClearWord() const { return clear_word_; }
  QPushButton* CmdSave() const { return save_; }
  QPushButton* CmdCancel() const { return cancel_; }
  // Shown when a word is refused or the save fails.
  QLabel* LblFailed() const { return failed_; }

 private:
  // What the level list, the entry buttons and the scope list do.
  void Connect_Controls(std::string_view language);
  int Level() const;
  int Entry() const;  // the selected entry, 0 when none
  void Fill_Rows();

  UserLevelTableData& live_;
  UserAccountEditor editor_;
  QComboBox* level_ = nullptr;
  QTableView* list_ = nullptr;
  TextRowsModel* rows_ = nullptr;
  QLineEdit* word_ = nullptr;
  QComboBox* scope_ = nullptr;
  QPushButton* set_word_ = nullptr;
  QPushButton* clear_word_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* failed_ = nullptr;
  std::string word_set_, word_not_set_;  // what an entry shows of its word, in the window's language
};

}  // namespace ovira
