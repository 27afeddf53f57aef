#pragma once
// The printer, paper and orientation window. Each choice takes effect at
// once (PrinterSettingModel); "O.K" only closes. It closes itself 60 s after
// the last choice.
#include <QDialog>

#include "main/reports/print/printer_setting.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ovira {

class FrmPrinterSetting final : public QDialog {
 public:
  // printers: the installed printers' names, in the system's order (tests
  // give their own).
  FrmPrinterSetting(std::vector<std::string> printers, CurrentPrinter current, SystemKeysInMemory& keys,
                    const QColor& back_colour, QWidget* parent = nullptr);

  void Combo1_Click(int index);
  void Combo2_Click(int index);
  void Option_Click(bool landscape);

  const PrinterSettingModel& model() const { return model_; }
  QComboBox* Combo1() const { return combo1_; }
  QComboBox* Combo2() const { return combo2_; }
  QRadioButton* Option1() const { return option1_; }
  QRadioButton* Option2() const { return option2_; }
  QLabel* Image1() const { return image1_; }
  QLabel* Image2() const { return image2_; }
  QPushButton* Command1() const { return command1_; }

 private:
  void Show_Orientation(bool landscape);

  PrinterSettingModel model_;
  QComboBox* combo1_ = nullptr;
  QComboBox* combo2_ = nullptr;
  QRadioButton* option1_ = nullptr;
  QRadioButton* option2_ = nullptr;
  QLabel* image1_ = nullptr;
  QLabel* image2_ = nullptr;
  QPushButton* command1_ = nullptr;
};

}  // namespace ovira
