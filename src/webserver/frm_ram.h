#pragma once
#include <QDialog>
#include <array>

#include "webserver/web_summary_snapshot.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ovira {

// The record array window: the operator pages through the two grids of
// the last web Summary request row by row. It reads the server's copy of
// them at every change of the row box, so a request answered while it is
// open shows from the next row on; it changes nothing.
class FrmRam : public QDialog {
  Q_OBJECT

 public:
  explicit FrmRam(const WebSummarySnapshot& snapshot, QWidget* parent = nullptr);

 private:
  // Text1's change: the boxes show the row it names in the chosen table.
  void Show_Row();

  const WebSummarySnapshot& snapshot_;
  QPushButton* command1_;
  QLineEdit* text1_;
  QPushButton* command2_;
  QRadioButton* option1_;
  QRadioButton* option2_;
  QLineEdit* text2_;
  QLabel* taken_;
  std::array<QLineEdit*, kSummaryGridColumns> text_ram_{};  // [0] unused: column 0 shows in Text2
};

}  // namespace ovira
