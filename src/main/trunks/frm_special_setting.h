#pragma once
// A trunk's special-rate window: its rules in a sorted list, "Add"
// opening the entry area below it, "Delete" and "Save && Exit". A thin view
// over SpecialRateEditor.
#include <QDialog>
#include <string>

#include "main/trunks/special_rate_editor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ovira {

class TextRowsModel;

class FrmSpecialSetting final : public QDialog {
 public:
  // The window closes itself after this long without a click on Add,
  // Delete, Keep data or Cancel, discarding what was not saved.
  static constexpr int kIdleCloseMs = 30 * 60 * 1000;

  explicit FrmSpecialSetting(std::string port, QWidget* parent = nullptr);

  const SpecialRateEditor& editor() const { return editor_; }
  // The entry area is shown (the window at its taller height).
  bool Entry_Shown() const;

  QLabel* Label1() const { return caption_; }
  QTableView* List1() const { return list_; }
  QPushButton* Command1() const { return save_; }
  QPushButton* Command2() const { return add_; }
  QPushButton* Command3() const { return delete_; }
  QPushButton* Command4() const { return keep_; }
  QPushButton* Command5() const { return cancel_; }
  QLineEdit* Text1() const { return dial_code_; }
  QComboBox* Combo1() const { return types_; }
  QLineEdit* Text2() const { return rate_code_; }

 private:
  void Add_Clicked();
  void Keep_Clicked();
  void Cancel_Clicked();
  void Delete_Clicked();
  void Save_Clicked();
  void Show_Entry(bool shown);
  void Show_Typed();
  void Refresh_List();
  // A notice with OK; on the opener when this window is closing.
  void Notice(const QString& text, bool closing = false);

  SpecialRateEditor editor_;
  TextRowsModel* rows_ = nullptr;
  QLabel* caption_ = nullptr;
  QTableView* list_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* save_ = nullptr;
  QWidget* entry_area_ = nullptr;
  QLineEdit* dial_code_ = nullptr;
  QComboBox* types_ = nullptr;
  QLineEdit* rate_code_ = nullptr;
  QPushButton* keep_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Makes a double click on the label open a special-rate window, modal over
// the label's window, for the port the box shows; nothing happens while the
// box is empty.
void Open_Special_Setting_On_Double_Click(QLabel* label, QLineEdit* port_box);

}  // namespace ovira
