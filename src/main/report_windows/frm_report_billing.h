#pragma once
// The Billing report window: one item of the run's selection at a time, in
// sections by call class with their costs, built by the report engine. The
// class and "Mis Call" boxes take effect on Refresh; "Mis Call - Report" and
// the dial code rebuild at once (the dial code only once the window is
// ready). Previous and Next step through the selection; the double click
// on the list opens the column layout. Closing keeps the class and
// "Mis Call" boxes for the next opening.
#include <array>
#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "main/report_windows/billing_item_stepping.h"
#include "main/report_windows/billing_print_all.h"
#include "main/report_windows/frm_report_window.h"
#include "main/report_windows/report_window_hooks.h"
#include "main/reports/engine/billing_report.h"
#include "main/reports/export/billing_export.h"
#include "main/reports/export/report_export_buttons.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace ovira {

class FrmReportBilling final : public FrmReportWindow {
 public:
  FrmReportBilling(ReportWindowContext context, ReportCriteria criteria, QWidget* parent = nullptr);
  ~FrmReportBilling() override;

  QPushButton* CmdReportLeft() const { return cmd_left_; }
  QPushButton* CmdReportRight() const { return cmd_right_; }
  QCheckBox* CheckPrintAll() const { return check_print_all_; }
  QCheckBox* Check(int n) const { return checks_.at(static_cast<std::size_t>(n - 1)); }  // Check1..Check10
  QComboBox* CmbDialCode() const { return dial_code_; }

  // False until the first step has been set up.
  bool Report_Ready() const { return ready_; }
  const BillingItemStepping& stepping() const { return stepping_; }
  // The last build's result (the destination caption, rows shown and left out).
  const BillingResult& last_result() const { return result_; }
  // Builds finished since the opening.
  int builds() const { return builds_; }

  void CmdRefresh_Click() override;
  void CmdReportRight_Click();
  void CmdReportLeft_Click();
  void Check10_Click();
  void Listview_Billing_DblClick();

  // "All Report" printing: the banner shown while it runs (none before the
  // first run) and whether it runs.
  QPushButton* CmdWaitPrinting() const { return cmd_wait_printing_; }
  bool Printing_All() const { return print_all_ != nullptr; }
  // The build of each item of an "All Report" print or export, on its own
  // run copy (empty: the window's build with the boxes as they stood when
  // the run began).
  std::function<BillingResult(ReportRun& run)> build_run_item;
  // The list on paper: each cell in its list colour; the Thai edition
  // leaves the three trailing blank rows out.
  PrintList Print_List() const override;

  // The column-layout window in its Billing mode; done gets "Save" when it
  // saved. Empty: the program's window (FrmForm).
  std::function<void(QWidget* owner, std::function<void(const std::string& result)> done)> open_column_layout;

  // Exports (frm_report_billing_export.cpp): the Text and Excel buttons, for
  // the item shown or, with "All Report", every item of the selection.
  void CmdText_Click();
  void CmdExcel_Click();
  QPushButton* CmdWaitExcel() const { return cmd_wait_excel_; }

 protected:
  void Window_Closing() override;
  void After_Setting() override;
  // With "All Report" ticked, the print-all choice and then the run.
  void Print_Confirmed() override;

 private:
  void Build_Band();
  void Timer_Startup();
  void Apply_Step();
  // The reload cycle: the wait panel after a moment, then the build.
  void Start_Reload();
  void Build_Now();
  std::string Dial_Code() const;
  BillingOptions Options() const;
  BillingDisplay Display() const;
  void Set_Column_One_Width();
  void Set_Print_Tip();
  // The build the "All Report" walks give each item: its caption, or empty.
  std::function<std::string(ReportRun&)> Run_Item_Build() const;
  void Start_Print_All(bool fill);
  void Print_All_Tick();
  void Finish_Print_All();

  // Exports (frm_report_billing_export.cpp).
  struct ExportRun;
  using ExportItems = std::vector<BillingExportItem>;
  using ExportWrite = std::function<void(ExportItems items)>;
  void Build_Export_Controls();
  BillingExportHeading Export_Heading() const;
  ExportItems Shown_Export_Items();
  // The item shown, or every item of the selection when "All Report" is
  // ticked, handed to `write` once all are built.
  void Export_Items(ExportWrite write);
  void Start_Export_Run(ExportWrite write);
  void Export_Run_Step();
  void End_Export_Run(bool complete);
  void Choose_Export_File(const std::string& extension, std::function<void(const std::filesystem::path&)> chosen);
  void Tell_Export(const ExportResult& result);

  BillingItemStepping stepping_;
  std::shared_ptr<ExportRun> export_run_;  // the "All Report" run under way
  QPushButton* cmd_wait_excel_ = nullptr;
  BillingResult result_;
  bool ready_ = false;
  int reload_generation_ = 0;
  int builds_ = 0;
  QPushButton *cmd_left_ = nullptr, *cmd_right_ = nullptr;
  QCheckBox* check_print_all_ = nullptr;
  std::array<QCheckBox*, 10> checks_{};
  QComboBox* dial_code_ = nullptr;
  std::unique_ptr<BillingPrintAll> print_all_;
  QPushButton* cmd_wait_printing_ = nullptr;
  int saved_orientation_ = 0;
  int saved_paper_ = 0;
};

// The criteria window's Billing hook: opens the Billing window with the
// run's criteria over the criteria window.
OpenReportWindow Billing_Report_Hook(std::function<ReportWindowContext()> context);

}  // namespace ovira
