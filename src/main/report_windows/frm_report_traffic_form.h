#pragma once
// The Traffic list's view dialog: the three widths (margin, label, each
// class and the total) and the one view the window shows. "OK" refuses a
// width that is not a whole number from 0 to 40 (the box takes the focus
// and the dialog stays open); otherwise it stores the seven [Form-Traffic]
// values in memory and in the settings file and answers "Set". The rest is
// as every report list dialog does (frm_report_list_dialog.h).
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "main/report_windows/frm_report_list_dialog.h"

class QLineEdit;
class QRadioButton;

namespace ovira {

class FrmReportTrafficForm final : public FrmReportListDialog {
 public:
  FrmReportTrafficForm(ReportViewWidths& views, const std::string& int_Back_Color, std::string_view language,
                       int close_after_ms = kSmallDialogCloseMs, QWidget* parent = nullptr);

  QLineEdit* Text(int n) const { return texts_.at(static_cast<std::size_t>(n - 1)); }       // Text1..Text3
  QRadioButton* Option(int n) const { return options_.at(static_cast<std::size_t>(n - 1)); }  // Option1..4

  void Command1_Click() override;

 private:
  ReportViewWidths& views_;
  std::array<QLineEdit*, 3> texts_{};
  std::array<QRadioButton*, 4> options_{};
};

// Opens the dialog over a report window: str_Dialog_Set is emptied first
// and, once the dialog has closed, holds its answer, which done receives.
void Open_Traffic_Form(MainState& state, QWidget* owner, std::function<void(const std::string& result)> done = {},
                       int close_after_ms = kSmallDialogCloseMs);

}  // namespace ovira
