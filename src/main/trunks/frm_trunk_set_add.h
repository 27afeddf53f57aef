#pragma once
#include <QDialog>

#include "main/trunks/trunk_add_input.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ovira {

// The trunk input dialog: one prompt and one answer box. It writes its
// answer into the opener's TrunkAddInput and closes with the result "OK" or
// "NO", which the completion callback of Open_Modal receives. It closes by
// itself after 60 s, as Cancel.
class FrmTrunkSetAdd final : public QDialog {
 public:
  explicit FrmTrunkSetAdd(TrunkAddInput& input);

  QLabel* Label1() const { return prompt_; }
  QLineEdit* Text1() const { return text_; }
  QPushButton* CmdOk() const { return ok_; }
  QPushButton* CmdCancel() const { return cancel_; }

 protected:
  void done(int result) override;

 private:
  TrunkAddInput& input_;
  bool answered_ = false;
  QLabel* prompt_ = nullptr;
  QLineEdit* text_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace ovira
