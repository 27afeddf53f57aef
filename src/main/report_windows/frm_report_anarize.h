#pragma once
// The Analysis report window: for every ticked call class a section of the
// dialled destinations ranked by the measure of the sort box, with the
// class total, shown as a list or as a paged bar chart ("Graphic"). The
// month files are read on the first build and, while the find filter is on,
// at every Refresh; otherwise Refresh ranks the loaded calls again, so the
// class boxes and the sort box act at the next Refresh. The double click on
// the list or the chart opens the column-width dialog. Print and Preview put
// out the chart while it is shown, the list otherwise; the Text and Excel
// buttons export the list. Closing keeps the class boxes for the next
// opening.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "main/report_windows/analysis_window_steps.h"
#include "main/report_windows/frm_report_window.h"
#include "main/report_windows/report_window_hooks.h"
#include "main/report_windows/ui/analysis_chart_widget.h"
#include "main/reports/engine/analysis_build.h"
#include "main/reports/engine/analysis_list.h"
#include "main/reports/export/report_export_buttons.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace ovira {

class FrmReportAnarize final : public FrmReportWindow {
 public:
  FrmReportAnarize(ReportWindowContext context, ReportCriteria criteria, QWidget* parent = nullptr);
  ~FrmReportAnarize() override;

  QCheckBox* Check(int n) const { return checks_.at(static_cast<std::size_t>(n - 1)); }  // Check1..Check8
  QComboBox* ComboSort() const { return combo_sort_; }

  // The run's loaded calls and last sums (the month files read so far).
  const AnalysisRun& analysis() const { return analysis_; }
  // Builds finished since the opening.
  int builds() const { return builds_; }

  void CmdRefresh_Click() override;
  void CheckGraphic_Click();
  void Listview_Billing_DblClick();
  // The double click on the chart: the list's, then the chart laid out again.
  void LabelGraphicWallpaper_DblClick();
  void CmdText_Click();
  void CmdExcel_Click();

  // The month files are read through this (tests count the reads); empty:
  // the files themselves.
  MonthCallReader month_reader;
  // The column-width dialog; done gets "Set" when it stored. Empty: the
  // program's dialog (FrmReportAnarizeForm).
  std::function<void(QWidget* owner, std::function<void(const std::string& result)> done)> open_width_form;

  // The list pages print sub-items 1 to 9 (the list's columns 2 to 10).
  PrintList Print_List() const override;
  // The chart pages while the chart is shown, the list pages otherwise.
  std::vector<ListPage> Lay_Out_Pages(const PrintJob& job, int max_pages) const override;

 protected:
  void After_Setting() override;
  void Window_Closing() override;

 private:
  void Build_Band();
  void Timer1_Timer();
  void Build_Now();
  AnalysisInputs Inputs() const;
  AnalyzeListOptions List_Options() const;
  AnalyzeMeasure Measure() const;
  // The ten columns take the [Form-Analyze] widths (units of 288 twips).
  void Apply_Column_Widths();
  void Set_Print_Tip();
  void Open_Width_Form(bool chart_again);

  AnalysisRun analysis_;
  std::string date_caption_;  // the period line without its sort part
  std::shared_ptr<const AnalysisChartPages> chart_pages_;
  int builds_ = 0;
  std::array<QCheckBox*, kAnalyzeClasses> checks_{};
  QComboBox* combo_sort_ = nullptr;
};

// The criteria window's Analysis hook: opens the Analysis window with the
// run's criteria over the criteria window.
OpenReportWindow Analysis_Report_Hook(std::function<ReportWindowContext()> context);

}  // namespace ovira
