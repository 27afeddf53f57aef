#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ovira {

struct NumberLists;

// The call-slip option: slips on or off and the file they go to. Save writes
// [Systems] AutoSlip_Enable and AutoSlip_File and loads them again; List
// shows the extensions whose slips are on.
class FrmAutoSlip final : public QDialog {
 public:
  FrmAutoSlip(NumberLists& lists, std::string language, QWidget* parent = nullptr);

  QCheckBox* CheckAutoSlip() const { return enable_; }
  QLineEdit* TextSlipFile() const { return file_; }
  QPushButton* CmdList() const { return list_; }
  QPushButton* CmdSave() const { return save_; }
  QPushButton* CmdCancel() const { return cancel_; }
  QLabel* LblMessage() const { return message_; }

 private:
  NumberLists& lists_;
  std::string language_;
  QCheckBox* enable_ = nullptr;
  QLineEdit* file_ = nullptr;
  QPushButton* list_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* message_ = nullptr;
};

// The extensions whose call slips are on in Slip.ini, sorted; Remove turns
// the chosen one off.
class FrmAutoSlipList final : public QDialog {
 public:
  FrmAutoSlipList(NumberLists& lists, std::string language, QWidget* parent = nullptr);

  QListWidget* ListSlip() const { return list_; }
  QPushButton* CmdRemove() const { return remove_; }
  QPushButton* CmdClose() const { return close_; }
  // The numbers the list shows, in its order.
  std::vector<std::string> Shown() const;

 private:
  void Fill();

  NumberLists& lists_;
  QListWidget* list_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* close_ = nullptr;
};

// The extensions whose slips are on, as the slip list in memory holds them,
// sorted as every list is.
std::vector<std::string> Slip_Extensions(const NumberLists& lists);

}  // namespace ovira
