#pragma once
// The Summary report window: per item of the run (department, extension,
// trunk or destination group) the figures of one measure per call class,
// built from the month files through the source planner into the run's
// grid and listed from it. The measure, the class boxes, "VAT",
// ">> Sort Calls", "In Record only" and "Show Dep. only" redisplay from the
// grid without reading a file. The dial code and Refresh rebuild unless the
// kept copy of the grid serves; in Summary Auto a click on a class the copy
// lacks starts a countdown, so that several clicks give one rebuild, which
// sums only the classes added. The double click on the list opens the
// option window of the column widths. "Graphic" shows the list as a paged
// bar graph in its place, laid out again whenever the list is filled,
// sorted or its widths change; Print and Preview then put out the graph,
// else the list, whose blank-row gaps begin pages of their own. Closing
// keeps the boxes and the measure for the next opening.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "main/report_windows/frm_report_window.h"
#include "main/report_windows/report_window_hooks.h"
#include "main/report_windows/ui/report_chart_widget.h"
#include "main/reports/chart/summary_chart.h"
#include "main/reports/engine/summary_data_build.h"
#include "main/reports/engine/summary_kept_copy.h"
#include "main/reports/engine/summary_list.h"
#include "main/reports/export/report_export_buttons.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;
class QRadioButton;

namespace ovira {

class SummaryReadExecutor;

// The window's one-shot steps, in milliseconds; tests shorten them.
struct SummaryWindowTimings {
  int startup_ms = 50;       // from the opening to the first refresh
  int build_ms = 200;        // from a refresh to its build
  int option_click_ms = 300;  // from a click on a kept class to its refresh
  int countdown_ms = 600;    // each step of the Summary Auto countdown
  int list_ms = 500;         // from a redisplay to the list filled
  int sort_ms = 500;         // from ">> Sort Calls" to the sorted list
};

class FrmReportSummary final : public FrmReportWindow {
 public:
  FrmReportSummary(ReportWindowContext context, ReportCriteria criteria, SummaryWindowTimings timings = {},
                   QWidget* parent = nullptr);
  ~FrmReportSummary() override;

  QCheckBox* CheckVAT() const { return check_vat_; }
  QCheckBox* Check(int n) const;  // Check1..Check10 and Check13
  QRadioButton* Option(int n) const { return options_.at(static_cast<std::size_t>(n - 1)); }  // Option1..4
  QComboBox* CmbDialCode() const { return dial_code_; }
  QFrame* Shape1() const { return shape1_; }

  // The window's state as its steps read it.
  bool Form_Ready() const { return bForm_Ready_; }
  bool Grid_Kept() const { return bGrid_Kept_; }
  const std::string& Add_Call_Types() const { return str_Add_Call_Types_; }
  const SummaryKeptCopy& kept() const { return kept_; }
  const SummaryRun& summary() const { return summary_; }
  const SummaryBuildResult& last_build() const { return last_build_; }
  bool Counting_Down() const { return wait_select_.Running(); }
  // Builds, list fills and fast refreshes since the opening.
  int builds() const { return builds_; }
  int list_fills() const { return list_fills_; }
  int fast_refreshes() const { return fast_refreshes_; }
  // Every step ran and nothing is armed.
  bool Settled() const;
  // Whether the window shows every dial code with no special limit and no
  // find filter (the only state whose grid is kept).
  bool Unfiltered() const;
  SummaryListOptions List_Options() const;

  void CmdRefresh_Click() override;
  void Option_Click();
  void Check_Class_Click(int n);
  void CheckVAT_Click();
  void Check9_Click();
  void Check10_Click();
  void Check13_Click();
  void CmbDialCode_Click();
  void Listview_Billing_DblClick();
  void CmdText_Click();
  void CmdExcel_Click();
  // Shows the list or, while "Graphic" is ticked, the graph of the list
  // as it stands, from its first row.
  void CheckGraphic_Click();

  // The list's cells 1 to 14 (hidden ones take no room), its item column
  // marking the sections.
  PrintList Print_List() const override;
  // The graph's pages while it shows, else the list's; "1 page" ends the
  // print at the first page end.
  std::vector<ListPage> Lay_Out_Pages(const PrintJob& job, int max_pages) const override;

  // The month reads go through this executor (none: the planner's own).
  SummaryReadExecutor* executor = nullptr;
  // The option window; done gets "Set" when it saved. Empty: the program's
  // window (FrmReportSummaryForm).
  std::function<void(QWidget* owner, std::function<void(const std::string& result)> done)> open_option_window;

 protected:
  void Window_Closing() override;
  void After_Setting() override;

 private:
  void Build_Band();
  void Restore_Boxes();
  void Timer_Startup();
  void TimerRefresh_Timer();
  void Do_Start_List_Display();
  void List_Tick();
  void Do_Start_Wait_Select();
  void TimerWaitSelect_Timer();
  void Set_Call_Type_Boxes(bool enabled);
  void Apply_Column_Widths();
  void Show_Wait_Text(const std::string& text);
  void Set_Job_Line();
  void Set_Print_Tip();
  void Export(bool sheet);
  SummaryClassTicks Ticked() const;
  bool Dep_Only() const;
  ReportInputs Inputs() const;
  // The graph follows the list while it shows.
  void Graph_Follows_List();

  // What the shown graph was laid out from; the paper graph reads it too.
  struct ShownGraph {
    std::vector<ChartRowText> rows;
    int last = 0;
    SummaryGraphWidths widths;
    SummaryGraphScale scale;
  };

  SummaryWindowTimings timings_;
  SummaryRun summary_;
  SummaryBuildResult last_build_;
  SummaryKeptCopy kept_;
  ReportTable kept_notes_;  // what the kept build noted (a damaged month, rows left out)
  SummaryListState list_state_;
  SummaryWaitSelect wait_select_;
  QTimer* wait_timer_ = nullptr;
  bool bForm_Ready_ = false;
  bool bGrid_Kept_ = false;
  std::string str_Add_Call_Types_;
  std::string str_Wait_Text_;
  std::string str_Label_Date_Text_;
  std::string str_Report_Job_Text_;
  // Armed steps, each counted once in the busy flag.
  bool build_armed_ = false, list_armed_ = false, option_armed_ = false, sort_armed_ = false;
  bool exporting_ = false;
  int builds_ = 0, list_fills_ = 0, fast_refreshes_ = 0;

  QCheckBox* check_vat_ = nullptr;
  std::array<QCheckBox*, 13> checks_{};
  std::array<QRadioButton*, 4> options_{};
  QComboBox* dial_code_ = nullptr;
  QFrame* shape1_ = nullptr;
  std::shared_ptr<const ShownGraph> graph_;
};

// The criteria window's Summary hook: opens the Summary window with the
// run's criteria over the criteria window.
OpenReportWindow Summary_Report_Hook(std::function<ReportWindowContext()> context, SummaryWindowTimings timings = {});

}  // namespace ovira
