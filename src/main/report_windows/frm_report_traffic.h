#pragma once
// The Traffic report window: how the calls of a date range spread over the
// hours of the day, the days, the weekdays and the months, per call class,
// in the measure of the measure box. The grids are built half a second
// after the opening and again at every Refresh; the class boxes and the
// measure box only draw the list again from the grids, without reading a
// month file. The double click on the list opens the view dialog and then
// draws the list in the view and widths it stored. Print and Preview put
// out the list; the Text and Excel buttons export it. The Thai edition has
// a "Find >" line that copies one cell of the list into a box.
#include <array>
#include <functional>
#include <string>

#include "main/report_windows/frm_report_window.h"
#include "main/report_windows/report_window_hooks.h"
#include "main/report_windows/ui/report_chart_widget.h"
#include "main/reports/engine/traffic_build.h"
#include "main/reports/engine/traffic_dispatch.h"
#include "main/reports/export/report_export_buttons.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ovira {

inline constexpr double kTrafficMinPrintSize = 6;
inline constexpr double kTrafficMaxPrintSize = 40;

class FrmReportTraffic final : public FrmReportWindow {
 public:
  FrmReportTraffic(ReportWindowContext context, ReportCriteria criteria, QWidget* parent = nullptr);
  ~FrmReportTraffic() override;

  QCheckBox* Check(int n) const { return checks_.at(static_cast<std::size_t>(n - 1)); }  // Check1..Check8
  QComboBox* ComboSort() const { return combo_sort_; }
  // The Thai edition's "Find >" line; null in the English edition.
  QPushButton* Command1() const { return command1_; }
  QLineEdit* Text1() const { return text1_; }
  QLineEdit* Text2() const { return text2_; }
  QLineEdit* Text4() const { return text4_; }

  // The grids of the last build.
  const TrafficRun& traffic() const { return traffic_; }
  // Builds finished since the opening.
  int builds() const { return builds_; }

  void CmdRefresh_Click() override;
  // A class box or the measure box changed: the list again from the grids.
  void Redraw_View();
  void Listview_Billing_DblClick();
  // "Graphic": the chart of the list's totals in place of the list, or the
  // list again.
  void CheckGraphic_Click();
  void Command1_Click();
  void CmdText_Click();
  void CmdExcel_Click();

  // The view dialog; done gets "Set" when it stored. Empty: the program's
  // dialog (FrmReportTrafficForm).
  std::function<void(QWidget* owner, std::function<void(const std::string& result)> done)> open_option_form;

  // The list pages print sub-items 1 to 11 (the list's columns 2 to 12).
  PrintList Print_List() const override;
  // The chart pages while the chart is shown, the list pages otherwise.
  // "1 page" ticked: the pages stop at the first page's end. The printer
  // font's size is held to 6..40.
  std::vector<ListPage> Lay_Out_Pages(const PrintJob& job, int max_pages) const override;

 protected:
  void After_Setting() override;

 private:
  void Build_Band();
  void Build_Now();
  TrafficViewChoice Choice() const;
  void Set_Print_Tip();

  TrafficRun traffic_;
  std::string date_caption_;  // the date line without its measure part
  int builds_ = 0;
  double chart_per_unit_ = 0;  // the shown chart's scale, which its pages print with
  QPushButton* command1_ = nullptr;
  std::array<QCheckBox*, kTrafficViewClasses> checks_{};
  QComboBox* combo_sort_ = nullptr;
  QLineEdit *text1_ = nullptr, *text2_ = nullptr, *text4_ = nullptr;
};

// The criteria window's Traffic hook: opens the Traffic window with the
// run's criteria over the criteria window.
OpenReportWindow Traffic_Report_Hook(std::function<ReportWindowContext()> context);

}  // namespace ovira
