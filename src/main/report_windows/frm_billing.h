#pragma once
// The report criteria window, for all four report kinds, in the interface
// language: the date and time range, its special filters, the PABX choice,
// the grouping with its lists and, for Billing, the search by one
// extension or one dialled number. "Report ...." runs the Go command and
// opens the kind's report window with its own copy of the criteria; the
// window stays open for the next run. While it is open the program's
// intake and save timer hold back, and the idle close shuts it.
#include <QDialog>
#include <QTimer>
#include <array>
#include <map>
#include <string>

#include "main/report_windows/criteria_fields.h"
#include "main/report_windows/report_window_hooks.h"
#include "main/reports/engine/department_names.h"
#include "main/startup/main_state.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace ovira {

class AnnounceHost;

struct CriteriaWindowContext {
  MainState& state;
  AnnounceHost& host;                // the read-error and left-out messages
  const Clock& clock;                // the moment of a run (month flags)
  ReportWindowHooks reports;         // the report windows, one per kind
  int close_delay_ms = 2000;         // from the close request to the close
};

class FrmBilling final : public QDialog {
 public:
  explicit FrmBilling(CriteriaWindowContext context, QWidget* parent = nullptr);
  ~FrmBilling() override;

  QLineEdit* TextStartDate() const { return start_date_; }
  QLineEdit* TextEndDate() const { return end_date_; }
  QLineEdit* TextStartTime() const { return start_time_; }
  QLineEdit* TextEndTime() const { return end_time_; }
  QCheckBox* Check(int n) const { return checks_.at(static_cast<size_t>(n - 1)); }  // Check1..Check7
  QLineEdit* TextMinMoney() const { return min_money_; }
  QLineEdit* TextMinTimeCall() const { return min_time_; }
  QLineEdit* TextFillStartTime() const { return fill_start_; }
  QLineEdit* TextFillEndTime() const { return fill_end_; }
  QLineEdit* TextSE() const { return text_se_; }
  QLineEdit* TextSE_CALL() const { return text_se_call_; }
  QGroupBox* Frame2() const { return frame2_; }
  QComboBox* Combo1() const { return combo1_; }
  QRadioButton* Option(int n) const { return options_.at(static_cast<size_t>(n - 1)); }  // Option1..Option4
  QListWidget* List(int n) const { return lists_.at(static_cast<size_t>(n - 1)); }      // List1..List4
  QLabel* LabelType() const { return label_type_; }
  QLabel* LabelJob() const { return label_job_; }
  QPushButton* CommandGo() const { return go_; }
  QLineEdit* TxtUnload() const { return txt_unload_; }
  // The validity a range box shows (white true, yellow false).
  bool Box_Valid(const QLineEdit* box) const;
  const std::string& Criteria_Step() const { return criteria_step_; }

  void CommandGo_Click();
  // The close request of the idle close: the window closes a moment later.
  void Request_Close();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  void Build_Controls();
  // The date and time range, then the two searches of the Billing report.
  void Build_Range_And_Searches(QVBoxLayout* layout);
  void Build_Special_Filters(QVBoxLayout* layout);
  // The PABX choice, the four options, their label and lists, and Go.
  void Build_Grouping(QVBoxLayout* layout);
  QLineEdit* New_Box(const char* name, int width_twips);
  QLabel* New_Label(const char* name);
  QCheckBox* New_Check(int n);  // Check1..Check7
  void Open_Window();
  void Set_Criteria_Colours();
  std::string Text(std::string_view name) const;
  void Mark(QLineEdit* box, bool valid);
  void Date_Changed(QLineEdit* box);
  void Leave_Check(QLineEdit* box);
  void Check4_Click();
  void Search_Check_Click(int n);  // Check5 or Check6
  void Check7_Click();
  void Combo1_Click(int index);
  void Option_Click(int n);
  void List_Click(int n, QListWidgetItem* item);
  void List_DblClick(int n, QListWidgetItem* item);
  void Fill_List(int n, const std::vector<std::string>& lines);
  // The text a list line stands for: the Thai path of a department line.
  static std::string Line_Value(const QListWidgetItem* item);
  std::string Shown(const std::string& text) const;
  void Set_Label(const std::string& label);
  void Load_Department_List();
  void Load_Extension_List();
  void Load_Trunk_List();
  std::vector<ExtensionRow> Read_Extension_Rows(bool& failed);
  void Tell_Read_Error();
  SelectionContext Selection_Context() const;
  GoForm Form_Of_Controls() const;
  void Store_Special_Filters();
  void Report_Closed(const std::string& former_caption);
  // The closing: what a run did not keep goes, its special filters stay.
  void Unload();

  CriteriaWindowContext context_;
  ReportCriteria& criteria_;
  std::string language_;
  std::string criteria_step_ = "First";
  std::string selection_title_;
  std::string label_;  // what LabelJob stands for: a department by its Thai path
  // The path the window shows for a department's Thai path (the English
  // one in an English window); a list line keeps the Thai path it stands for.
  DepartmentNames shown_departments_;
  std::map<const QLineEdit*, bool> valid_;
  std::map<const QLineEdit*, bool> edited_;  // changed since its last leave check
  bool report_open_ = false;
  bool unloaded_ = false;
  QTimer close_timer_;

  QLineEdit *start_date_ = nullptr, *end_date_ = nullptr, *start_time_ = nullptr, *end_time_ = nullptr;
  std::array<QCheckBox*, 7> checks_{};
  QLineEdit *min_money_ = nullptr, *min_time_ = nullptr, *fill_start_ = nullptr, *fill_end_ = nullptr;
  QLineEdit *text_se_ = nullptr, *text_se_call_ = nullptr;
  QGroupBox *frame1_ = nullptr, *frame2_ = nullptr;
  QComboBox* combo1_ = nullptr;
  std::array<QRadioButton*, 4> options_{};
  std::array<QListWidget*, 4> lists_{};
  QLabel *label_type_ = nullptr, *label_job_ = nullptr;
  QPushButton* go_ = nullptr;
  QLineEdit* txt_unload_ = nullptr;
};

}  // namespace ovira
