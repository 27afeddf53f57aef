#pragma once
#include <QDialog>

#include "main/config/backup_window_model.h"
#include "shared/ui/masked_box.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ovira {

// The backup settings window. It has no cancel: every closing saves (its
// close box and its fifteen-minute idle close alike). "Test Backup ..."
// saves and runs a backup at once, and shows what came of it.
class FrmMenuSaveBackup final : public QDialog {
 public:
  explicit FrmMenuSaveBackup(BackupSettings& settings, BackupTools tools = {});

  QCheckBox* Check1() const { return this_pc_; }
  QLineEdit* Text1() const { return path_; }
  QLineEdit* Text2() const { return drive_; }
  QLineEdit* Text3() const { return share_; }
  QLineEdit* Text4() const { return user_; }
  MaskedBox* Text5() const { return password_; }
  QPushButton* Command2() const { return test_; }
  QLabel* LblResult() const { return result_; }

  void done(int r) override;

 private:
  void Take_Boxes();
  void Show_State();

  BackupWindowModel model_;
  BackupTools tools_;
  QCheckBox* this_pc_ = nullptr;
  QLineEdit* path_ = nullptr;
  QLineEdit* drive_ = nullptr;
  QLineEdit* share_ = nullptr;
  QLineEdit* user_ = nullptr;
  MaskedBox* password_ = nullptr;
  QPushButton* test_ = nullptr;
  QLabel* result_ = nullptr;
};

}  // namespace ovira
