#pragma once
// The print-all choice of the Billing window (" Printing ..."): whether an
// "All Report" print leaves out the items whose report holds no cost. It
// answers "ALL" (box unticked) or "FILL" (box ticked) through "O.K" only;
// the close box and its own close a minute after it opened answer nothing.
// Each opening is a new dialog, so an earlier answer never carries over.
#include <QDialog>
#include <functional>
#include <string>
#include <string_view>

#include "shared/ui/modal_window.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace ovira {

inline constexpr std::string_view kPrintFillAll = "ALL";
inline constexpr std::string_view kPrintFillData = "FILL";

class FrmBillingTypePrint final : public QDialog {
 public:
  FrmBillingTypePrint(const std::string& int_Back_Color, std::string_view language,
                      int close_after_ms = kSmallDialogCloseMs, QWidget* parent = nullptr);

  QGroupBox* Frame1() const { return frame_; }
  QCheckBox* CheckTypePrint() const { return check_; }
  QPushButton* Command1() const { return ok_; }  // "O.K"

  // "ALL", then "FILL" when the box is ticked; the dialog closes.
  void Command1_Click();

 private:
  QGroupBox* frame_ = nullptr;
  QCheckBox* check_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// Opens the choice over the Billing window, in the interface language; done
// gets the answer once it has closed: "ALL", "FILL" or empty.
void Open_Billing_Type_Print(const std::string& int_Back_Color, std::string_view language, QWidget* owner,
                             std::function<void(const std::string& answer)> done,
                             int close_after_ms = kSmallDialogCloseMs);

}  // namespace ovira
