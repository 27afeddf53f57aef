/*
 * Shows the analysis report as a list or a chart, and prints and exports it. The constructor sets
 * up the controls and goes busy; Timer1_Timer then plans the months, ends the busy state and
 * schedules the first CmdRefresh_Click, which builds the list through Build_Now. The finished
 * table lives in run().table, and the list, the chart and the printed pages are all made from it,
 * so a change of ticks reaches the list at the next refresh. The column widths come from the
 * shared state and can be changed without a new build. Delayed calls and dialog callbacks hold the
 * window through a QPointer, as it may be gone when they run.
 */
#include "main/report_windows/frm_report_anarize.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

#include "main/options/list_options.h"
#include "main/report_windows/frm_report_anarize_form.h"
#include "main/reports/chart/analysis_chart_pages.h"
#include "main/startup/print_job.h"
#include "platform/diag_log.h"
#include "shared/announce.h"
#include "shared/property_settings.h"
#include "shared/text.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Build_Band forms the names "Check1", "Check2" and so on by number up to kAnalyzeClasses, so a
// further class needs a row here as well.
constexpr std::array<WindowText, 14> kTexts{{
    {"Caption", "รายงานวิเคราะห์การหมุนเบอร์ปลายทางขององค์กร", "Analyze Report"},
    {"CheckCSVFiles", "CSV File", "CSV File"},
    {"CheckGraphic", "Graphic", "Graphic"},
    {"CheckTestPrint", "1 page", "1 page"},
    {"Check1", "โทรภายใน", "Internal"},
    {"Check2", "โทรเข้า", "Incoming"},
    {"Check3", "โทรในจังหวัด", "Local"},
    {"Check4", "โทรมือถือ", "Mobile"},
    {"Check5", "โทรต่างจังหวัด", "Long Dx"},
    {"Check6", "โทรต่างประเทศ", "Over Sea"},
    {"Check7", "Tie Line", "Tie Line"},
    {"Check8", "TelNet", "Tel Net"},
    {"CmdSetting", "ตั้งค่า", "Setting"},
    {"CmdRefresh", "ทำใหม่", "Refresh"},
}};

// A free function because its result goes to the base class constructor, which runs before this
// class has members of its own.
ReportWindowKind Analysis_Kind(const MainState& s) {
  return Report_Window_Kind(s, std::string(Window_Text(kTexts, "Caption", s.system_keys.str_Language)),
                            "Ana", "Analysis", 3);
}

}  // namespace

FrmReportAnarize::FrmReportAnarize(ReportWindowContext context, ReportCriteria criteria, QWidget* parent)
    : FrmReportWindow(context, std::move(criteria), Analysis_Kind(context.state), parent) {
  setObjectName(Thai() ? QStringLiteral("FrmThaiReportAnarize") : QStringLiteral("FrmEngReportAnarize"));
  // The month list waits half a second after the opening, as the first
  // build does after it.
  if (context_.timings.startup_ms == ReportWindowTimings{}.startup_ms) context_.timings.startup_ms = 500;
  // analysis_ works on its own copy of the criteria; it must be in place before Timer1_Timer plans
  // the months from analysis_.
  analysis_.criteria = run().criteria;
  // Has to come before the ticks are restored below, as it creates them.
  Build_Band();

  QPointer<FrmReportAnarize> self(this);
  Add_Chart([self] {
    if (self) self->LabelGraphicWallpaper_DblClick();
  });

  // The stored settings count from 1 and leave slot 0 unused here, while checks_ counts from 0;
  // Check(n) takes the number from 1. Window_Closing writes the same slots back.
  const auto& show = state_.report_show.int_Analyze_Report_Show;
  for (int n = 1; n <= kAnalyzeClasses; ++n) Check(n)->setChecked(show[static_cast<std::size_t>(n)] == 1);
  check_csv_->setChecked(Val_Number(state_.system.str_Export_Data_To_CSV_Only) == 1);

  Set_Label_Job(Analyze_Opening_Label(run().criteria, Thai()));
  // Kept without the sort order, so that each refresh can add the current one to a fresh copy.
  date_caption_ = Analyze_Date_Caption(run().criteria, Thai());
  LabelDate()->setText(Q(date_caption_));
  Set_Print_Tip();
  connect(List(), &QTableView::doubleClicked, this, [this] { Listview_Billing_DblClick(); });
  // The designed titles of the narrow spacer columns ("Space") would show
  // cut; the heading rows are what the user reads.
  model().title_fits = [list = List()](int column, const QString& title) {
    // A title fits when its text is no wider than the column less the header's margin on both
    // sides. With a column of 100 pixels and a margin of 4, a title of 92 pixels fits and one of
    // 93 does not.
    const QHeaderView* header = list->horizontalHeader();
    const int room = header->sectionSize(column) - 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
    return header->fontMetrics().horizontalAdvance(title) <= room;
  };

  // Busy (the hourglass) until the month files are listed: the user's close
  // is refused meanwhile.
  Begin_Busy();
  // Timer1_Timer must run to end the busy state begun just above; until then CmdRefresh_Click
  // returns without building.
  Schedule(context_.timings.startup_ms, [self] {
    if (self) self->Timer1_Timer();
  });
}

// Called here and not left to the base destructor, because by then this class's part is gone and a
// virtual call would no longer reach its overrides.
FrmReportAnarize::~FrmReportAnarize() { Closing_Once(); }

// Creates the controls from left to right in the band's row and connects the signals at the end,
// once the buttons exist. Handlers and the constructor dereference these pointers without a test.
void FrmReportAnarize::Build_Band() {
  QBoxLayout* row = New_Band_Row();
  auto text = [this](std::string_view name) { return Q(Window_Text(kTexts, name, language())); };
  Add_Setting_And_Export_Buttons(row, text("CmdSetting"));
  cmd_setting_->setToolTip(QStringLiteral("Font and printer setting"));
  Add_Preview_And_Print_Buttons(row);
  cmd_preview_->setToolTip(QStringLiteral("Preview document to print"));
  // Until the first Refresh there is nothing to export, preview or print.
  for (QPushButton* b : {cmd_excel_, cmd_text_, cmd_preview_, cmd_print_}) b->setEnabled(false);

  auto box = [&](const char* name) { return Band_Box(text(name), name); };
  auto* pair = new QGridLayout;
  check_csv_ = box("CheckCSVFiles");
  check_graphic_ = box("CheckGraphic");
  pair->addWidget(check_csv_, 0, 0);
  pair->addWidget(check_graphic_, 1, 0);
  row->addLayout(pair);
  cmd_refresh_ = Band_Button(row, "CmdRefresh", QStyle::SP_BrowserReload, text("CmdRefresh"));
  cmd_refresh_->setToolTip(QStringLiteral("Refresh data ..."));

  auto* classes = new QGridLayout;
  for (int n = 1; n <= kAnalyzeClasses; ++n) {
    const std::string name = "Check" + std::to_string(n);
    checks_[static_cast<std::size_t>(n - 1)] = box(name.c_str());
    // Two rows, filled column by column: class 1 goes to row 0, column 0, class 2 to row 1, column
    // 0, and class 3 to row 0, column 1.
    classes->addWidget(checks_[static_cast<std::size_t>(n - 1)], (n - 1) % 2, (n - 1) / 2);
  }
  row->addLayout(classes);

  combo_sort_ = new QComboBox(band_);
  combo_sort_->setObjectName(QStringLiteral("ComboSort"));
  combo_sort_->setEditable(false);
  // The order of the items must match the values of AnalyzeMeasure, since Measure turns the index
  // straight into one.
  for (std::string_view item : Analyze_Sort_Items(Thai())) combo_sort_->addItem(Q(item));
  combo_sort_->setCurrentIndex(0);
  combo_sort_->setMinimumWidth(Twips_To_Px(this, 1455));
  // Choosing an order counts as use of the program but builds nothing; the list follows at the
  // next refresh.
  connect(combo_sort_, &QComboBox::activated, this, [this] { state_.run.int_Idle_Minutes = 0; });
  row->addWidget(combo_sort_);

  // "1 page" holds [PrintPages] PrintTest3, which the opening set to "0";
  // it is never shown.
  check_test_print_ = box("CheckTestPrint");
  check_test_print_->setChecked(Val_Number(state_.appearance.PrintTest3) == 1);
  check_test_print_->hide();
  row->addStretch(1);

  Connect_Band_Buttons();
  connect(cmd_excel_, &QPushButton::clicked, this, [this] { CmdExcel_Click(); });
  connect(cmd_text_, &QPushButton::clicked, this, [this] { CmdText_Click(); });
  connect(check_graphic_, &QCheckBox::clicked, this, [this] { CheckGraphic_Click(); });
}

// The busy state has to end before the refresh is due, because CmdRefresh_Click does nothing while
// it lasts. The user may close the window in between, hence the QPointer.
void FrmReportAnarize::Timer1_Timer() {
  Plan_Analysis_Months(analysis_);
  End_Busy();
  QPointer<FrmReportAnarize> self(this);
  Schedule(context_.timings.refresh_ms, [self] {
    if (self) self->CmdRefresh_Click();
  });
}

// An empty choice has index -1 and falls back to Calls, as does an index above Time; the test
// relies on Time being the highest value.
AnalyzeMeasure FrmReportAnarize::Measure() const {
  const int i = combo_sort_->currentIndex();
  return i >= 0 && i <= static_cast<int>(AnalyzeMeasure::Time) ? static_cast<AnalyzeMeasure>(i)
                                                                 : AnalyzeMeasure::Calls;
}

// Gathers the ticks as they are at this moment, so ticks changed later count from the next build
// on. Class n goes into slot n - 1.
AnalysisInputs FrmReportAnarize::Inputs() const {
  AnalysisInputs in;
  in.report = Report_Inputs_Of(state_, context_.clock);
  for (int n = 1; n <= kAnalyzeClasses; ++n) in.ticked[static_cast<std::size_t>(n - 1)] = Check(n)->isChecked();
  in.reader = month_reader;
  return in;
}

AnalyzeListOptions FrmReportAnarize::List_Options() const {
  AnalyzeListOptions o;
  o.measure = Measure();
  o.thai_headings = Thai();
  o.thai_window = Thai();
  // Read from the shared state at each call, so widths stored since the last build are used by the
  // next one.
  const std::array<int, kAnalyzeListColumns> twips = Analyze_Column_Twips(state_.report_views);
  for (std::size_t k = 0; k < twips.size(); ++k) o.widths[k] = twips[k] / kAnalyzeTwipsPerUnit;
  return o;
}

// Puts the stored widths into the table already built. A width of 0 hides its column and a larger
// one shows it again. The loop ends at the shorter of the two lists, so a table with fewer columns
// is not overrun.
void FrmReportAnarize::Apply_Column_Widths() {
  const std::array<int, kAnalyzeListColumns> twips = Analyze_Column_Twips(state_.report_views);
  std::vector<ReportColumn>& columns = run().table.columns;
  for (std::size_t k = 0; k < columns.size() && k < twips.size(); ++k) {
    columns[k].width_twips = twips[k];
    columns[k].visible = twips[k] > 0;
  }
}

void FrmReportAnarize::CmdRefresh_Click() {
  // Set before the busy test, so a click that is turned away still counts as use of the program.
  state_.run.int_Idle_Minutes = 0;
  if (Busy()) return;
  for (QPushButton* b : {cmd_preview_, cmd_excel_, cmd_text_, cmd_print_}) b->setEnabled(true);
  // Starts from date_caption_ and not from the label's own text, which would gain one more sort
  // caption at each refresh.
  LabelDate()->setText(Q(date_caption_ + Analyze_Sort_Caption(combo_sort_->currentText().toStdString(), Thai())));
  Run_Busy([this] { Build_Now(); });
}

// Works in three steps: empty the view, replace run().table, show it again. A failed build goes
// the same way with a table that has the headings and the failure mark, so the rows of the
// previous build do not stay on view as if they were the new result.
void FrmReportAnarize::Build_Now() {
  model().Clear();
  try {
    const AnalyzeSelectionPlan plan = Refresh_Analysis_List(analysis_, Inputs(), List_Options());
    // A plan without a label keeps the one already shown.
    if (!plan.label.empty()) Set_Label_Job(plan.label);
    run().table = std::move(analysis_.table);
  } catch (const std::exception& e) {
    ReportTable failed;
    Fill_Analyze_List(failed, {}, List_Options());
    Mark_Build_Failed(failed, "Analysis", e);
    run().table = std::move(failed);
  }
  // After the move, or after a build that failed halfway, the table's content cannot be relied on;
  // a new one gives the next refresh a defined start.
  analysis_.table = ReportTable{};
  Apply_Column_Widths();
  ++builds_;
  Show_Build_Result();
  // The chart is made from run().table, so when it is on view it must be drawn again after the
  // table was replaced.
  if (chart_shown_) CheckGraphic_Click();
}

// Serves the tick itself and also as the redraw after a build, a change of widths or the settings
// menu. When Place_Chart_Or_List returns false there is no chart to draw and the method ends.
void FrmReportAnarize::CheckGraphic_Click() {
  state_.run.int_Idle_Minutes = 0;
  if (!Place_Chart_Or_List()) return;
  AnalysisChartSettings s;
  s.measure = Measure();
  for (int n = 1; n <= kAnalyzeClasses; ++n) s.ticked[static_cast<std::size_t>(n - 1)] = Check(n)->isChecked();
  // Any orientation code other than landscape is drawn as portrait.
  s.portrait = state_.run.int_Orientation_Code != kLandscape;
  s.str_Graphic_Colour = state_.appearance.str_Graphic_Colour;
  s.font = Screen_Font_Of(state_.system_keys);
  // Kept because Lay_Out_Pages takes the scale of the printed bars from it.
  chart_pages_ = Show_Analysis_Chart(*chart_, run().table, state_.report_views, s);
}

void FrmReportAnarize::Listview_Billing_DblClick() { Open_Width_Form(false); }

void FrmReportAnarize::LabelGraphicWallpaper_DblClick() { Open_Width_Form(true); }

// Handles the double click on the list and on the chart; chart_again is true for the chart. New
// widths are put into the existing table and shown, so the report is not built again.
void FrmReportAnarize::Open_Width_Form(bool chart_again) {
  state_.run.int_Idle_Minutes = 0;
  if (Busy()) return;
  // Emptied before the dialog opens, because the callback takes any text found there as a sign
  // that widths were stored, even when the dialog's own result is empty.
  state_.run.str_Dialog_Set.clear();
  QPointer<FrmReportAnarize> self(this);
  auto done = [self, chart_again](const std::string& result) {
    if (!self) return;
    if (!result.empty()) self->state_.run.str_Dialog_Set = result;
    if (!self->state_.run.str_Dialog_Set.empty()) {
      self->Apply_Column_Widths();
      self->Show_Table();
    }
    // From the chart, the chart is laid out again with the widths in force,
    // whether or not the dialog stored any.
    if (chart_again && self->chart_shown_) self->CheckGraphic_Click();
  };
  // A function set in open_width_form takes the place of the standard dialog and must call done in
  // the same way.
  if (open_width_form)
    open_width_form(this, std::move(done));
  else
    Open_Anarize_Form(state_, this, std::move(done));
}

PrintList FrmReportAnarize::Print_List() const {
  // Sub-items 1 to 9; the list's first column never prints.
  return Headed_Print_List(Print_List_After_First_Column(run().table, kAnalyzeListColumns), Title_Line());
}

std::vector<ListPage> FrmReportAnarize::Lay_Out_Pages(const PrintJob& job, int max_pages) const {
  // Pages follow what is on view: the base class lays out the list unless the chart is shown and
  // has been drawn at least once.
  if (!chart_shown_ || !chart_pages_) return FrmReportWindow::Lay_Out_Pages(job, max_pages);
  ChartPrint chart;
  chart.company = Company_Name_For_Language(language());
  chart.title = Print_Title(Title_Line());
  // The rows use the sort choice of this moment, while the scale comes from the last drawing of
  // the chart.
  chart.rows = Chart_Rows_Of(run().table, Measure());
  chart.scale = chart_pages_->scale;
  // Called for its two column widths alone, so the line's number and values are given as plain 1,
  // 0 and 0.
  const ChartLinePlace place = Place_Chart_Line(1, 0, 0, Analysis_Chart_Widths(state_.report_views));
  chart.item_twips = place.item_width;
  chart.destination_twips = place.destination_width;
  chart.bar_rgb = Chart_Bar_Rgb(state_.appearance.str_Graphic_Colour);
  return Lay_Out_Chart_Pages(chart, Chart_Page_Frame(job.orientation, job.paper), job.font,
                             Print_Extras(state_, context_.clock), max_pages);
}

// The last argument is what separates the two exports: false here for the text button, true for
// the Excel button.
void FrmReportAnarize::CmdText_Click() { Export_Shown(ReportExportVariant::Analysis, false); }

void FrmReportAnarize::CmdExcel_Click() { Export_Shown(ReportExportVariant::Analysis, true); }

// The print button names the printer in use.
void FrmReportAnarize::Set_Print_Tip() { Show_Printer_Tip(cmd_print_); }

void FrmReportAnarize::After_Setting() {
  Set_Print_Tip();
  // A settings dialog that stored nothing leaves the report as it is; the
  // chart is drawn again for the printer's orientation.
  if (state_.run.str_Dialog_Set.empty()) CheckGraphic_Click();
}

// Stores the ticks as 1 or 0 in slots 1 to kAnalyzeClasses, where the next window's constructor
// reads them; slot 0 is left as it is. Needs the tick boxes to exist still.
void FrmReportAnarize::Window_Closing() {
  auto& show = state_.report_show.int_Analyze_Report_Show;
  for (int n = 1; n <= kAnalyzeClasses; ++n) show[static_cast<std::size_t>(n)] = Check(n)->isChecked() ? 1 : 0;
}

// The returned function keeps the context maker and calls it at each opening, so a window gets the
// context of that moment and not the one from when the hook was made. The criteria are moved into
// the window, which then works on its own copy.
OpenReportWindow Analysis_Report_Hook(std::function<ReportWindowContext()> context) {
  return [context = std::move(context)](ReportCriteria criteria, QWidget* owner, std::function<void()> closed) {
    auto* window = new FrmReportAnarize(context(), std::move(criteria), owner);
    Open_Report_Window(window, std::move(closed));
  };
}

}  // namespace ovira
