#pragma once
// The column-width dialog of a report list, laid out from its table: one
// field per key, showing the widths held in memory. "OK" stores the
// trimmed texts in memory and in the settings file and answers "Set"; the
// rest is as every report list dialog does (frm_report_list_dialog.h).
// FrmReportAnarizeForm is the Analysis list's dialog.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "main/report_windows/frm_report_list_dialog.h"
#include "main/report_windows/report_width_table.h"

class QLabel;
class QLineEdit;

namespace ovira {

class FrmReportWidthForm : public FrmReportListDialog {
 public:
  FrmReportWidthForm(const ReportWidthTable& table, ReportViewWidths& views, const std::string& int_Back_Color,
                     std::string_view language, int close_after_ms = kSmallDialogCloseMs, QWidget* parent = nullptr);

  // Field n and its label, 1-based in the table's order (Text1..).
  QLineEdit* Text(int n) const { return texts_.at(static_cast<std::size_t>(n - 1)); }
  QLabel* Label(int n) const { return labels_.at(static_cast<std::size_t>(n - 1)); }

  void Command1_Click() override;

 private:
  const ReportWidthTable& table_;
  ReportViewWidths& views_;
  std::vector<QLineEdit*> texts_;
  std::vector<QLabel*> labels_;
};

// The width dialog over one list's table, as Open_Report_Dialog opens it.
template <const ReportWidthTable& (*table)()>
class FrmReportWidthFormOf final : public FrmReportWidthForm {
 public:
  FrmReportWidthFormOf(ReportViewWidths& views, const std::string& int_Back_Color, std::string_view language,
                       int close_after_ms = kSmallDialogCloseMs, QWidget* parent = nullptr)
      : FrmReportWidthForm(table(), views, int_Back_Color, language, close_after_ms, parent) {}
};

using FrmReportAnarizeForm = FrmReportWidthFormOf<Analyze_Width_Table>;

// Opens the Analysis list's dialog over a report window: str_Dialog_Set is
// emptied first and, once the dialog has closed, holds its answer ("Set"
// after "OK"), which done also receives.
void Open_Anarize_Form(MainState& state, QWidget* owner, std::function<void(const std::string& result)> done = {},
                       int close_after_ms = kSmallDialogCloseMs);

}  // namespace ovira
