#pragma once
// The live list's option windows: find criteria, call kinds, column layout
// and colours. Each edits the program's values it is given and hands back
// its result ("Search" or "Save") through the modal pattern; the colour
// window stores each click at once and hands back nothing.
#include <QDialog>
#include <array>
#include <string>
#include <string_view>

#include "main/options/list_options.h"
#include "shared/timer_settings.h"
#include "shared/ui/screen_units.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ovira {

// The find criteria: one search-in box at a time, eight patterns. OK stores
// them normalised and closes with "Search"; Cancel and the idle close
// (60 s after the last click or change) store nothing.
class FrmSearchSet final : public QDialog {
 public:
  FrmSearchSet(FindCriteria& find, const std::string& int_Back_Color, std::string_view language);

  QCheckBox* Check(int n) const { return checks_.at(static_cast<size_t>(n - 1)); }   // 1..4
  QLineEdit* Text(int n) const { return texts_.at(static_cast<size_t>(n - 1)); }     // 1..8
  QPushButton* CmdOK() const { return ok_; }
  QPushButton* CmdCancel() const { return cancel_; }

 private:
  void Ok_Clicked();

  FindCriteria& find_;
  std::array<QCheckBox*, kFindFields> checks_{};
  std::array<QLineEdit*, kFindPatterns> texts_{};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The call kinds the live list shows. "Active" stores the eleven boxes and
// closes with "Save"; the window closes by itself 60 s after it opened.
class FrmShowAllCall final : public QDialog {
 public:
  FrmShowAllCall(CallingShowFlags& flags, const std::string& str_SignAddCodeDial, const std::string& int_Back_Color,
                 std::string_view language);

  // Check1..Check11 by their numbers (Check9 missed calls, Check10 dial
  // code, Check11 every missed call).
  QCheckBox* Check(int n) const { return checks_.at(static_cast<size_t>(n - 1)); }
  QPushButton* CmdShow() const { return show_; }

 private:
  void Mis_Call_Rule();
  void Show_Clicked();

  CallingShowFlags& flags_;
  std::array<QCheckBox*, 11> checks_{};
  QPushButton* show_ = nullptr;
};

// The column layout of the live list and the Billing list. Save refuses
// silently while a box is out of range (it is painted yellow), writes the
// call-type width and Form.ini, and closes with "Save". In Billing mode the
// first field's box and width are locked and the call-type width is shown.
class FrmForm final : public QDialog {
 public:
  FrmForm(ListColumnLayout& layout, ReportViewWidths& views, bool billing_mode, const std::string& int_Back_Color,
          std::string_view language);

  QCheckBox* ChkShow(int n) const { return show_.at(static_cast<size_t>(n)); }     // 1..20
  QLineEdit* TxtSize(int n) const { return size_.at(static_cast<size_t>(n)); }     // 1..20
  QLineEdit* TxtSerial(int n) const { return serial_.at(static_cast<size_t>(n)); } // 1..20
  QLineEdit* Text1() const { return call_type_; }
  QLabel* Label1() const { return call_type_label_; }
  QLabel* LblFailed() const { return failed_; }
  QPushButton* CmdOK() const { return ok_; }
  QPushButton* CmdCancel() const { return cancel_; }

 private:
  void Save_Clicked();

  ListColumnLayout& layout_;
  ReportViewWidths& views_;
  std::array<QCheckBox*, kListFieldCount + 1> show_{};
  std::array<QLineEdit*, kListFieldCount + 1> size_{};
  std::array<QLineEdit*, kListFieldCount + 1> serial_{};
  QLineEdit* call_type_ = nullptr;
  QLabel* call_type_label_ = nullptr;
  QLabel* failed_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The colours: 41 background fields and the chart colour swatches. Each
// click is stored at once and repaints the window; there is no OK.
class FrmColorBackground final : public QDialog {
 public:
  explicit FrmColorBackground(AppearanceSettings& look);

  QWidget* ColourField(int field) const { return fields_.at(static_cast<size_t>(field)); }  // 1..41
  QWidget* PictureGraph(int index) const { return swatches_.at(static_cast<size_t>(index)); }  // 0..8

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Paint_Colour_Window();

  AppearanceSettings& look_;
  std::array<QWidget*, kBackgroundColourFields + 1> fields_{};
  std::array<QWidget*, kChartSwatches + 1> swatches_{};
  QWidget* frame_ = nullptr;
  QWidget* current_bar_ = nullptr;
};

}  // namespace ovira
