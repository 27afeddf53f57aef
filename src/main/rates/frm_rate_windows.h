#pragma once
// The rate windows: the service-rate window with its eight class buttons and
// the owner switches, the calculation sets of one call class, and the two
// owner-name lists. Each is a thin view over the logic in this folder.
#include <QDialog>
#include <QTimer>
#include <array>
#include <memory>
#include <string>

#include "main/rates/owner_lists.h"
#include "main/rates/rate_sets.h"
#include "shared/ui/sorted_list_view.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace ovira {

class FrmChangeRateInternal final : public QDialog {
 public:
  // language: the interface language, "Thai" for the Thai edition.
  FrmChangeRateInternal(CalculationTable& table, int call_class, const std::string& back_colour,
                        const std::string& language, QWidget* parent = nullptr);

  QCheckBox* Check(int i) const { return checks_[static_cast<size_t>(i - 1)]; }        // 1..8
  QLineEdit* Text(int i) const { return texts_[static_cast<size_t>(i - 1)]; }          // 1..34
  QRadioButton* Option(int i) const { return options_[static_cast<size_t>(i - 1)]; }   // 1..17
  QPushButton* CmdSet(int i) const { return set_buttons_[static_cast<size_t>(i - 1)]; }  // 1..8
  QPushButton* CmdCalculate() const { return calculate_; }
  QLabel* Label23() const { return caption_; }
  bool Options_Shown() const { return editor_.options_shown(); }

  void done(int result) override;

 private:
  void Build_Set_View(QVBoxLayout* layout);
  void Build_Options_View(QVBoxLayout* layout);
  void Build_Buttons(QVBoxLayout* layout);
  void Choose(int set);
  void Show_Editor();
  void Take_Controls();

  RateSetEditor editor_;
  std::string language_;
  std::array<QCheckBox*, 8> checks_{};
  std::array<QLineEdit*, 34> texts_{};
  std::array<QRadioButton*, 17> options_{};
  std::array<QPushButton*, 8> set_buttons_{};
  std::array<QButtonGroup*, 5> groups_{};
  QPushButton* calculate_ = nullptr;
  QLabel* caption_ = nullptr;
  QWidget* set_view_ = nullptr;
  QWidget* options_view_ = nullptr;
  bool closed_ = false;
};

namespace detail {
struct OwnerEditorOwner {
  explicit OwnerEditorOwner(std::unique_ptr<SortedListEditor> e) : owned(std::move(e)) {}
  std::unique_ptr<SortedListEditor> owned;
};
}  // namespace detail

// The owner list of dialled numbers (kind Call) or of account codes (Code):
// the entry box takes the key, the box beside it the name.
class FrmChangeMapOwner final : private detail::OwnerEditorOwner, public SortedListView {
 public:
  FrmChangeMapOwner(NumberLists& lists, OwnerKind kind, const std::string& back_colour, const std::string& language,
                    QWidget* parent = nullptr);
  QLineEdit* Text2() const { return name_; }

 private:
  QLineEdit* name_ = nullptr;
};

class FrmChangeRate final : public QDialog {
 public:
  FrmChangeRate(CalculationTable& table, NumberLists& lists, const std::string& back_colour,
                const std::string& language, QWidget* parent = nullptr);

  QPushButton* Command(int i) const { return class_buttons_[static_cast<size_t>(i - 1)]; }  // 1..8
  QCheckBox* CheckMapCall() const { return check_call_; }
  QCheckBox* CheckMapCode() const { return check_code_; }
  QPushButton* CmdMapCall() const { return set_call_; }
  QPushButton* CmdMapCode() const { return set_code_; }
  QPushButton* Label1() const { return more_; }
  QWidget* Lower_Part() const { return lower_; }
  // The idle close: runs only between the close of a child window and the
  // next child window or the close of this window.
  QTimer& Timer1() { return idle_; }
  // The child window open now, if any.
  QDialog* Child() const { return child_; }

  void done(int result) override;

 private:
  void Open_Child(QDialog* child);
  void Toggle_Lower();

  CalculationTable& table_;
  NumberLists& lists_;
  std::string back_colour_;
  std::string language_;
  std::array<QPushButton*, 8> class_buttons_{};
  QCheckBox* check_call_ = nullptr;
  QCheckBox* check_code_ = nullptr;
  QPushButton* set_call_ = nullptr;
  QPushButton* set_code_ = nullptr;
  QPushButton* more_ = nullptr;
  QWidget* lower_ = nullptr;
  QTimer idle_;
  QDialog* child_ = nullptr;
  bool closed_ = false;
};

}  // namespace ovira
