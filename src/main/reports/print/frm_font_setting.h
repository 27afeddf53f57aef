#pragma once
// The screen font window and the printer font window: one window, two
// configurations. Save stores the chosen name, style and size in memory and
// in [Systems]; Cancel and the 60-s self-close store nothing.
#include <QDialog>
#include <QTimer>

#include "main/reports/print/font_setting.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace ovira {

class FrmFontSetting final : public QDialog {
 public:
  // list_font: the live list's font (the screen window starts from it);
  // back_colour: the program's background colour.
  FrmFontSetting(FontWindowKind kind, SystemKeysInMemory& keys, ScreenListFont list_font, const QColor& back_colour,
                 QWidget* parent = nullptr);

  // Clicks in the lists: the entry goes to its box and the sample shows it.
  void List1_Click(int row);
  void List2_Click(int row);
  void List3_Click(int row);
  void CmdSave_Click();

  QLineEdit* Text1() const { return text1_; }
  QLineEdit* Text2() const { return text2_; }
  QLineEdit* Text3() const { return text3_; }
  QLineEdit* Text4() const { return text4_; }
  QListWidget* List1() const { return list1_; }
  QListWidget* List2() const { return list2_; }
  QListWidget* List3() const { return list3_; }
  QPushButton* CmdSave() const { return cmd_save_; }
  QPushButton* CmdCancel() const { return cmd_cancel_; }

 private:
  // The sample at once in "System", then 10 ms later in the chosen name.
  void Show_Font_Sample();
  void Sample_In(const QString& name);

  FontWindowKind kind_;
  SystemKeysInMemory& keys_;
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLineEdit* text3_ = nullptr;
  QLineEdit* text4_ = nullptr;
  QListWidget* list1_ = nullptr;
  QListWidget* list2_ = nullptr;
  QListWidget* list3_ = nullptr;
  QPushButton* cmd_save_ = nullptr;
  QPushButton* cmd_cancel_ = nullptr;
  QTimer timer2_;  // the sample's second step
};

}  // namespace ovira
