#pragma once
// What every report window (Billing, Analysis, Summary, Traffic) shares:
// its own copy of the run's criteria, its place in the registry of open
// windows, the busy flag of its builds, prints and exports, the caption with
// the site, the title and date labels, the list over a report table with
// the wait panel, the colours and screen font, the list margins, the title
// edit, the Setting menu, one Print and Preview flow through the print kit,
// and the message after a build that tells what was left out.
//
// A busy window refuses the user's close and starts no other run; the
// registry's close request always closes it: the run under way is ended
// first (a print document or export file is closed by its run's end hook).
#include <QDialog>
#include <QStyle>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/report_windows/report_window_steps.h"
#include "main/report_windows/ui/report_table_model.h"
#include "main/reports/engine/department_names.h"
#include "main/reports/engine/report_run.h"
#include "main/reports/export/report_export_buttons.h"
#include "main/reports/print/list_print_device.h"
#include "main/startup/main_state.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QTextEdit;

namespace ovira {

class AnnounceHost;
class ReportChartWidget;

// Timer intervals of a report window; tests shorten them.
struct ReportWindowTimings {
  int startup_ms = 100;  // from the opening to the first step
  int refresh_ms = 500;  // from Refresh to its build
  int reload_ms = 100;   // the reload cycle: the wait panel shows
  int reload_build_ms = 200;  // then the build runs
  int print_ms = 200;    // from the print question's OK to the print
  int print_all_ms = 100;  // between the items of an "All Report" print
};

struct ReportWindowContext {
  MainState& state;
  AnnounceHost& host;
  const Clock& clock;
  ListPrintDevice* print_device = nullptr;  // none: Print and Preview print nothing
  ReportWindowTimings timings;
  // Opens the settings menu over the window; done gets its result. Empty:
  // the program's menu (FrmMenuSetting).
  std::function<void(QWidget* owner, std::function<void(const std::string& result)> done)> open_menu_setting;
};

// What sets one kind of report window apart: its caption, open code,
// print name, print-test flag and margin keys.
struct ReportWindowKind {
  std::string design_caption;  // "Billing Report"
  std::string code;            // the open code: "EngBil", "ThaBil", "EngAna" ...
  std::string print_name;      // names the PDF written without a printer
  int print_test = 0;          // the PrintTestN the opening resets (0: none)
  std::string height_margin_key = "Report";  // [ValueWidhtDelete] keys of the list margins
  std::string width_margin_key = "W-Report";
};

// The kind of a window whose open code is "Tha" or "Eng" (by the program's
// language) before the stem: "Bil", "Ana", "Sum", "Tra".
ReportWindowKind Report_Window_Kind(const MainState& s, std::string design_caption, const std::string& code_stem,
                                    std::string print_name, int print_test);

class FrmReportWindow : public QDialog {
 public:
  FrmReportWindow(ReportWindowContext context, ReportCriteria criteria, ReportWindowKind kind,
                  QWidget* parent = nullptr);
  ~FrmReportWindow() override;

  // The run the window shows: its criteria and its last build's table.
  ReportRun& run() { return run_; }
  const ReportRun& run() const { return run_; }
  const ReportCriteria& criteria() const { return run_.criteria; }
  const std::string& language() const { return language_; }
  bool Thai() const { return language_ == "Thai"; }
  // The [Space] filter of the month-file queries ("1" reads as empty).
  const std::string& Space_Filter() const { return space_filter_; }
  const ReportMargins& margins() const { return margins_; }

  // The busy flag: set through every build, print and export.
  bool Busy() const { return busy_ > 0; }
  // The registry's close request: ends the run under way, then closes.
  void Request_Close();

  // The band's controls every report window has; the Graphic and "1 page"
  // boxes are null in a window without them (Billing).
  QPushButton* CmdSetting() const { return cmd_setting_; }
  QPushButton* CmdExcel() const { return cmd_excel_; }
  QPushButton* CmdText() const { return cmd_text_; }
  QPushButton* CmdPreview() const { return cmd_preview_; }
  QPushButton* CmdPrint() const { return cmd_print_; }
  QPushButton* CmdRefresh() const { return cmd_refresh_; }
  QCheckBox* CheckCSVFiles() const { return check_csv_; }
  QCheckBox* CheckGraphic() const { return check_graphic_; }
  QCheckBox* CheckTestPrint() const { return check_test_print_; }
  // The chart of a window with "Graphic" (null without one), and whether it
  // stands in place of the list.
  ReportChartWidget* Chart() const { return chart_; }
  bool Chart_Shown() const { return chart_shown_; }

  QLabel* LabelJob() const { return label_job_; }
  QLabel* LabelDate() const { return label_date_; }
  QTableView* List() const { return list_; }
  ReportTableModel& model() { return model_; }
  QTextEdit* TxtShow() const { return txt_show_; }
  // The export file chooser and the desktop's spreadsheet opener. Empty: the
  // program's chooser (FrmBrowse) and the desktop's opener.
  ExportChooser export_chooser;
  DesktopOpener desktop_opener;

  // The title line as shown: the label with the incomplete mark while the
  // last build left something out.
  std::string Title_Line() const;

  // The title edit (double click on LabelJob): asks "5031NO" with the
  // caption; a non-empty trimmed answer becomes the caption.
  void LabelJob_DblClick();
  // The Setting button: the settings menu; when it saved, Refresh.
  void CmdSetting_Click();
  // Print: the print question, then (on OK, after a moment) the window's
  // pages on the current printer, or a PDF under <app>/Print/ without one.
  void CmdPrint_Click();
  // Preview: the first page in the preview window.
  void CmdPreview_Click();
  virtual void CmdRefresh_Click() = 0;
  // The window's list as the print kit lays it out: the caption, the title
  // line (with the incomplete mark) and the date line over the shown rows.
  virtual PrintList Print_List() const;
  // The pages Print and Preview put out for the job (Preview asks for one):
  // the list pages of Print_List unless the window prints something else.
  virtual std::vector<ListPage> Lay_Out_Pages(const PrintJob& job, int max_pages) const;

 protected:
  // The print question was answered OK: the window's pages print after a
  // moment, with the hourglass.
  virtual void Print_Confirmed();
  // A report table as the print kit lays it out: the caption, the title
  // line and the date line over the table's shown rows; with cell_colours
  // each cell keeps the colour the list shows it in, else every cell is
  // blue.
  PrintList Print_List_Of(const ReportTable& table, const std::string& title_line, bool cell_colours) const;
  // A list to print under the window's print name, company and title block.
  PrintList Headed_Print_List(PrintList list, const std::string& title_line) const;
  // The title block of printed pages: the caption, the title line and the
  // date line.
  std::array<std::string, 3> Print_Title(const std::string& title_line) const;

  // The chart stands where the list stands, hidden until "Graphic"; using it
  // counts as the user's activity and its double click runs `double_click`.
  void Add_Chart(std::function<void()> double_click);
  // "Graphic" as ticked: the chart in the list's place, laid out at the
  // height it has there, with Excel off; or the chart emptied and the list
  // back, with Excel on. Answers whether the chart now shows.
  bool Place_Chart_Or_List();

  // Runs work as one busy run: the hourglass shows and the flag is set for
  // its length. False when another run is under way (nothing runs then).
  bool Run_Busy(const std::function<void()>& work);
  // Marks the window busy from now until End_Busy (runs that span timer
  // ticks: a build from its wait panel to its end, an "All Report" run).
  void Begin_Busy();
  void End_Busy();

  // Runs `step` once after `ms`; the window's pending steps end with it.
  void Schedule(int ms, std::function<void()> step);
  void Stop_Scheduled();

  // The wait panel over the list: shown with the list hidden and emptied,
  // or hidden with the list shown.
  void Show_Wait(bool on);
  // After a build: the list shows the table, the title line carries the
  // incomplete mark while something was left out, and the notices are
  // shown in one message.
  void Show_Build_Result();
  // The list shows the run's table again, in the columns' widths.
  void Show_Table();

  // A button of the band's row: the icon and caption, the object name and,
  // for its tip, the name without its "Cmd".
  QPushButton* Band_Button(QBoxLayout* row, const char* name, QStyle::StandardPixmap icon,
                           const QString& caption = {});
  // The band's row of controls, 4 pixels in from the band's edges.
  QBoxLayout* New_Band_Row();
  // The band's first buttons: Setting (with its caption), Excel and Text.
  void Add_Setting_And_Export_Buttons(QBoxLayout* row, const QString& setting_caption = {});
  // Preview, then Print (with its caption).
  void Add_Preview_And_Print_Buttons(QBoxLayout* row, const QString& print_caption = {});
  // Setting, Preview, Print and Refresh run the window's steps once clicked;
  // Excel and Text are the window's own to connect.
  void Connect_Band_Buttons();
  // A box of the band, named `name`; a click on it counts as the user's
  // activity.
  QCheckBox* Band_Box(const QString& caption, const char* name);
  // The band's dial-code box (CmbDialCode), holding Dial_Code_Choices of
  // the program's list with choice `chosen` (-1: none); filling it sends
  // no change.
  QComboBox* New_Dial_Code_Combo(int chosen);
  // The print button's tip names the printer in use.
  void Show_Printer_Tip(QWidget* print_button) const;
  // The Text (excel false) or Excel button over the run's table. The window
  // is at work until the export has ended, chooser and all; `ended` runs
  // then, while the window still stands. An empty chooser: the program's
  // file browser; an empty opener: the desktop's.
  void Export_Table(ReportExportVariant variant, bool excel, bool csv_ticked, const ExportChooser& chooser,
                    const DesktopOpener& opener, std::function<void()> ended = {});
  // The Text (excel false) or Excel button of a window that exports its
  // list as shown: the run's table with the CSV box as ticked, through the
  // window's chooser and opener; nothing while the window is at work.
  void Export_Shown(ReportExportVariant variant, bool excel);

  // Where the window's messages show: over the window itself on the
  // screen, so that a maximised report is not sent behind the windows under
  // it while a message is up; the context's host elsewhere.
  AnnounceHost& Host() { return own_host_ ? *own_host_ : context_.host; }

  void Set_Label_Job(const std::string& text);
  // The names the window shows the directory's departments by, read once.
  const DepartmentNames& Department_Names() const;
  // A title line (one line) with its departments named in the window's
  // language: the criteria carry them by their Thai paths.
  std::string Title_In_Window_Language(const std::string& text) const;
  const std::string& Label_Job() const { return label_job_text_; }
  // The settings menu has closed (the printer may have changed).
  virtual void After_Setting() {}
  // The run under way is ended (the close request); the window's own
  // print-all and export runs close their document or file here.
  virtual void End_Runs() {}
  // The window is closing for good: keep what the next opening reads.
  // Runs once; a window that may be destroyed without a close (its owner
  // went first) calls Closing_Once from its destructor.
  virtual void Window_Closing() {}
  void Closing_Once();

  void closeEvent(QCloseEvent* event) override;
  // Escape closes as the close box does: not while the window is at work.
  void done(int result) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  ReportWindowContext context_;
  MainState& state_;
  // Builds the band of controls above the title lines.
  QWidget* band_ = nullptr;
  // The band's common controls, made by each window's band.
  QPushButton *cmd_setting_ = nullptr, *cmd_excel_ = nullptr, *cmd_text_ = nullptr, *cmd_preview_ = nullptr,
              *cmd_print_ = nullptr, *cmd_refresh_ = nullptr;
  QCheckBox *check_csv_ = nullptr, *check_graphic_ = nullptr, *check_test_print_ = nullptr;
  ReportChartWidget* chart_ = nullptr;
  bool chart_shown_ = false;

 private:
  void Print_Now();

  // Shared with exports that may still speak once the window is gone.
  std::shared_ptr<AnnounceHost> own_host_;
  ReportRun run_;
  ReportWindowKind kind_;
  std::string language_;
  std::string space_filter_;
  ReportMargins margins_;
  int busy_ = 0;
  bool close_requested_ = false;
  bool closed_ = false;
  std::string label_job_text_;
  mutable std::optional<DepartmentNames> department_names_;
  ReportTableModel model_;
  QLabel* label_job_ = nullptr;
  QLabel* label_date_ = nullptr;
  QTableView* list_ = nullptr;
  QTextEdit* txt_show_ = nullptr;
  std::vector<QTimer*> scheduled_;  // pending one-shot steps
};

// Opens a report window over the criteria window (modal to the user) and
// tells `closed` once it is gone.
void Open_Report_Window(FrmReportWindow* window, std::function<void()> closed);

// The inputs of a report run from the program's state.
ReportInputs Report_Inputs_Of(const MainState& s, const Clock& clock);
// The same with the directory's root and department rows, which find a
// department under either language's path; `report` names the window in
// the diagnostic log when they cannot be read.
ReportInputs Report_Inputs_With_Departments(const MainState& s, const Clock& clock, std::string_view report);

}  // namespace ovira
