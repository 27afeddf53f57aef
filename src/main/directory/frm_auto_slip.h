#pragma once
#include <QDialog>
#include <QTimer>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ovira {

struct NumberLists;

// The call-slip option ("Auto Slip ..."): slips on or off and the file they
// go to. Close writes [Systems] AutoSlip_Enable and AutoSlip_File and loads
// them again; List, shown while the option is ticked, shows the extensions
// whose slips are on. The window has no close box; 60 seconds after the last
// activity it closes without storing. One edition, in English.
class FrmAutoSlip final : public QDialog {
 public:
  explicit FrmAutoSlip(NumberLists& lists, QWidget* parent = nullptr);

  QLabel* Label1() const { return label1_; }
  QLineEdit* Text1() const { return text1_; }
  QCheckBox* Check1() const { return check1_; }
  QPushButton* Command1() const { return command1_; }
  QPushButton* CmdClose() const { return close_; }
  QLabel* LblMessage() const { return message_; }
  QTimer* Timer1() { return &timer1_; }

 private:
  void Restart_Timer1();

  NumberLists& lists_;
  QLabel* label1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QCheckBox* check1_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* close_ = nullptr;
  QLabel* message_ = nullptr;
  QTimer timer1_;
};

// "Slip list": the extensions whose call slips are on in Slip.ini, each
// after a TAB, sorted, and their count ("Total n"). It reloads the slip list
// the pipeline consults. 60 seconds after the last click it closes itself.
class FrmAutoSlipList final : public QDialog {
 public:
  explicit FrmAutoSlipList(NumberLists& lists, QWidget* parent = nullptr);

  QListWidget* List1() const { return list1_; }
  QLabel* Label1() const { return label1_; }
  QLabel* Label2() const { return label2_; }
  QTimer* Timer1() { return &timer1_; }
  // The numbers the list shows, in its order, without their TAB.
  std::vector<std::string> Shown() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  NumberLists& lists_;
  QListWidget* list1_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  QTimer timer1_;
};

// The extensions whose slips are on, as the slip list in memory holds them,
// sorted as every list is.
std::vector<std::string> Slip_Extensions(const NumberLists& lists);

}  // namespace ovira
