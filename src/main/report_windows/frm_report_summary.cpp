/*
 * Shows the summary of calls as a list or a graph, and does the slow work in scheduled steps so
 * that the window can paint in between. A refresh either restores the kept grid or arms
 * TimerRefresh_Timer, which sums into summary_; List_Tick then lays the grid out in run().table
 * under the boxes as they stand. Measure, VAT and sort clicks reuse the grid, while a class click
 * may lead to a new sum. The handlers of these boxes change nothing until bForm_Ready_ is set. The
 * armed flags keep a step from being scheduled twice, and each Begin_Busy needs its End_Busy.
 */
#include "main/report_windows/frm_report_summary.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <cmath>

#include "main/directory/extension_directory.h"
#include "main/intake/directory_tables.h"
#include "main/options/list_options.h"
#include "main/report_windows/frm_report_summary_form.h"
#include "main/report_windows/report_width_table.h"
#include "main/reports/chart/summary_chart_pages.h"
#include "main/reports/engine/summary_dep_only.h"
#include "main/reports/engine/summary_source_plan.h"
#include "main/reports/engine/summary_sorted_views.h"
#include "main/startup/print_job.h"
#include "platform/diag_log.h"
#include "shared/announce.h"
#include "shared/property_settings.h"
#include "shared/sorted_list.h"
#include "shared/text.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {

namespace {

// A string_view need not end in a null, so the length is passed along.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Each row holds a key, the Thai text and the English text. The keys serve as object names too,
// and the tips of the buttons are looked up by object name, so a key and its widget have to be
// renamed together.
constexpr std::array<WindowText, 26> kTexts{{
    {"Caption", "รายงานยอดรวมการใช้โทรศัพท์", " Summary Report"},
    {"Option1", "รวมเงิน", "Cost"},
    {"Option2", "จำนวนครั้ง", "Count Calls"},
    {"Option3", "แสดงเวลา", "Time"},
    {"Option4", "โทรไม่ติด", "Mis Call"},
    {"Check1", "โทรภายใน", "Internal."},
    {"Check2", "โทรเข้า", "Incoming."},
    {"Check3", "ในจังหวัด", "Local"},
    {"Check4", "โทรมือถือ", "Mobile"},
    {"Check5", "ต่างจังหวัด", "Long Dx."},
    {"Check6", "ต่างประเทศ", "Over Sea."},
    {"Check7", "Tie Line", "Tie Line"},
    {"Check8", "TelNet", "TelNet"},
    {"Check9", ">> เรียง มากน้อย", ">> Sort Calls"},
    {"Check10", "Show Dep. only", "Show Dep. only"},
    {"Check13", "เฉพาะมีรายการ", "In Record only"},
    {"CheckCSVFiles", "ไฟล์ CSV", "CSV File"},
    {"CheckTestPrint", "1 page", "1 page"},
    {"CheckGraphic", "Graphic", "Graphic"},
    {"CmdSetting", "ตั้งค่า", "Setting"},
    {"CmdRefresh", "ทำใหม่", "Refresh"},
    {"CmdPrint", "พิมพ์", "Print"},
    {"CmdPreview", "ดูก่อนพิมพ์", "Preview"},
    {"CmdText", "Text", "Text"},
    {"CmdExcel", "Excel", "Excel"},
    {"Report", "  ( รายงาน : ", "  ( Report : "},
}};

ReportWindowKind Summary_Kind(const MainState& s) {
  return Report_Window_Kind(s, std::string(Window_Text(kTexts, "Caption", s.system_keys.str_Language)),
                            "Sum", "Summary", 1);
}

// The boxes are numbered from 1 and the array from 0, so Check(13) is at index 12. Build_Band
// makes no box 11 or 12, so those numbers must not be asked for.
constexpr std::size_t Check_Index(int n) { return static_cast<std::size_t>(n - 1); }

}  // namespace

FrmReportSummary::FrmReportSummary(ReportWindowContext context, ReportCriteria criteria, SummaryWindowTimings timings,
                                   QWidget* parent)
    : FrmReportWindow(context, std::move(criteria), Summary_Kind(context.state), parent), timings_(timings) {
  setObjectName(Thai() ? QStringLiteral("FrmThaiReportSummary") : QStringLiteral("FrmEngReportSummary"));
  // Each opening starts with an empty kept copy.
  kept_.Clear();
  // Cleared before the band is built, so that signals raised while the boxes are made and restored
  // start no build.
  bForm_Ready_ = false;
  bGrid_Kept_ = false;
  str_Add_Call_Types_.clear();
  str_Wait_Text_ = "\r\n \r\n \r\nPlease wait ... !";
  // The date line is kept as the base class wrote it. Do_Start_List_Display adds the measure to
  // this copy each time; added to the label itself, the measures would pile up.
  str_Label_Date_Text_ = LabelDate()->text().toStdString();
  str_Report_Job_Text_ = Report_Prefix(language()) + run().criteria.str_Report_Title;

  Build_Band();
  // The graph stands where the list stands, hidden until "Graphic"; its
  // double click opens the option window as the list's does.
  {
    QPointer<FrmReportSummary> me(this);
    Add_Chart([me] {
      if (me) me->Listview_Billing_DblClick();
    });
  }
  chart_->setObjectName(QStringLiteral("ReportGraph"));
  // Item names read from the left, totals from the right.
  for (int k = 1; k <= kChartMaxLines; ++k) {
    chart_->LblItem(k)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    chart_->LblTotal(k)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  Restore_Boxes();
  Set_Job_Line();
  Set_Print_Tip();
  Show_Wait_Text(str_Wait_Text_);
  Begin_Busy();  // the hourglass stays until the first build has ended

  // A repeating timer: each timeout is one count of the wait after a class click, until the count
  // runs out or a refresh stops it.
  wait_timer_ = new QTimer(this);
  wait_timer_->setInterval(timings_.countdown_ms);
  connect(wait_timer_, &QTimer::timeout, this, [this] { TimerWaitSelect_Timer(); });
  connect(List(), &QTableView::doubleClicked, this, [this] { Listview_Billing_DblClick(); });

  QPointer<FrmReportSummary> self(this);
  Schedule(timings_.startup_ms, [self] {
    if (self) self->Timer_Startup();
  });
}

// The closing runs while this class is still whole; during the base destructor C++ would no longer
// reach the overrides made here.
FrmReportSummary::~FrmReportSummary() { Closing_Once(); }

QCheckBox* FrmReportSummary::Check(int n) const { return checks_.at(Check_Index(n)); }

void FrmReportSummary::Build_Band() {
  QBoxLayout* row = New_Band_Row();
  auto text = [this](std::string_view name) { return Q(Window_Text(kTexts, name, language())); };
  // Setting, Refresh and Print carry their captions; the export and
  // preview buttons their pictures, with the caption as the tip.
  Add_Setting_And_Export_Buttons(row, text("CmdSetting"));
  Add_Preview_And_Print_Buttons(row, text("CmdPrint"));
  auto box = [&](const char* name) { return Band_Box(text(name), name); };

  auto* switches = new QGridLayout;
  check_csv_ = box("CheckCSVFiles");
  check_test_print_ = box("CheckTestPrint");
  check_graphic_ = box("CheckGraphic");
  connect(check_graphic_, &QCheckBox::clicked, this, [this] { CheckGraphic_Click(); });
  switches->addWidget(check_csv_, 0, 0);
  switches->addWidget(check_test_print_, 1, 0);
  switches->addWidget(check_graphic_, 2, 0);
  row->addLayout(switches);
  cmd_refresh_ = Band_Button(row, "CmdRefresh", QStyle::SP_BrowserReload, text("CmdRefresh"));
  for (QPushButton* b : {cmd_setting_, cmd_excel_, cmd_text_, cmd_preview_, cmd_print_, cmd_refresh_})
    b->setToolTip(text(b->objectName().toStdString()));

  auto* measures = new QGridLayout;
  // The measures fill two rows column by column: Option1 and Option2 in the first column, Option3
  // and Option4 in the second. Sharing one parent, the radio buttons exclude each other.
  for (int n = 1; n <= 4; ++n) {
    const std::string name = "Option" + std::to_string(n);
    auto* o = new QRadioButton(text(name), band_);
    o->setObjectName(Q(name));
    options_[static_cast<std::size_t>(n - 1)] = o;
    measures->addWidget(o, (n - 1) % 2, (n - 1) / 2);
    connect(o, &QRadioButton::clicked, this, [this] { Option_Click(); });
  }
  row->addLayout(measures);

  auto* classes = new QGridLayout;
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13}) {
    const std::string name = "Check" + std::to_string(n);
    checks_[Check_Index(n)] = box(name.c_str());
  }
  // Three rows, so the band fits a narrow screen.
  for (int n = 1; n <= 8; ++n) {
    // Class 5 goes to row 1, column 1, and class 8 to row 1, column 2. Column 3 is left for the
    // VAT, 13 and 9 boxes.
    classes->addWidget(Check(n), (n - 1) % 3, (n - 1) / 3);
    connect(Check(n), &QCheckBox::clicked, this, [this, n] { Check_Class_Click(n); });
  }
  // CheckVAT has no row in kTexts; its caption is made from the VAT rate in the settings.
  check_vat_ = box("CheckVAT");
  check_vat_->setText(Q("VAT " + Summary_VAT_Percent_Text(state_.system.VAT_AddInReport) + " %"));
  classes->addWidget(check_vat_, 0, 3);
  classes->addWidget(Check(13), 1, 3);
  classes->addWidget(Check(9), 2, 3);
  row->addLayout(classes);
  connect(check_vat_, &QCheckBox::clicked, this, [this] { CheckVAT_Click(); });
  connect(Check(9), &QCheckBox::clicked, this, [this] { Check9_Click(); });
  connect(Check(10), &QCheckBox::clicked, this, [this] { Check10_Click(); });
  connect(Check(13), &QCheckBox::clicked, this, [this] { Check13_Click(); });

  // The mark of Summary Auto.
  shape1_ = new QFrame(band_);
  shape1_->setObjectName(QStringLiteral("Shape1"));
  shape1_->setFrameShape(QFrame::Box);
  shape1_->setFixedSize(Twips_To_Px(this, 240), Twips_To_Px(this, 240));
  shape1_->setAutoFillBackground(true);
  // Nothing is chosen until the first step.
  dial_code_ = New_Dial_Code_Combo(-1);
  auto* last = new QGridLayout;
  auto* dial = new QHBoxLayout;
  dial->addWidget(shape1_);
  dial->addWidget(dial_code_);
  last->addLayout(dial, 0, 0);
  last->addWidget(Check(10), 1, 0);
  row->addLayout(last);
  row->addStretch(1);

  Connect_Band_Buttons();
  connect(cmd_excel_, &QPushButton::clicked, this, [this] { CmdExcel_Click(); });
  connect(cmd_text_, &QPushButton::clicked, this, [this] { CmdText_Click(); });
  // Connected once the combo is filled, so the first change it reports is the one Timer_Startup
  // makes.
  connect(dial_code_, &QComboBox::currentIndexChanged, this, [this] { CmbDialCode_Click(); });
  // The sheet button rests while the graph shows.
  connect(check_graphic_, &QCheckBox::toggled, this, [this](bool on) { cmd_excel_->setEnabled(!on); });
}

// The boxes and the measure as the last closing left them. The handlers
// see them set while the window is not ready and do nothing more.
void FrmReportSummary::Restore_Boxes() {
  // Slots 1 to 8 hold the classes, 9 "In Record only", 10 the measure, 11 VAT and 12 the sort.
  // Window_Closing writes the same slots, so the two must change together.
  const auto& show = state_.report_show.int_Summary_Report_Show;
  for (int n = 1; n <= 8; ++n) Check(n)->setChecked(show[static_cast<std::size_t>(n)] != 0);
  Check(13)->setChecked(show[9] != 0);
  check_vat_->setChecked(show[11] != 0);
  Check(9)->setChecked(show[12] != 0);
  check_csv_->setChecked(Val_Number(state_.system.str_Export_Data_To_CSV_Only) != 0);
  check_test_print_->setChecked(false);
  const int measure = show[10];
  // A stored 0, 1 or 2 picks Option1, 2 or 3; 3 and every value out of range pick Option4, so one
  // measure is always chosen.
  Option(measure >= 0 && measure <= 2 ? measure + 1 : 4)->setChecked(true);

  // "Show Dep. only": one department chosen, in the flat display.
  const SelectionList& sel = run().criteria.str_Report_Select_List;
  // The selection's first two entries must be equal and not blank.
  const bool one_department = run().criteria.str_Report_Group == "DEP" &&
                              Trim_Blanks(sel.Entry(1)) == Trim_Blanks(sel.Entry(2)) &&
                              !Trim_Blanks(sel.Entry(1)).empty();
  // List_Options reads the boxes, so this comes after they have been restored.
  Check(10)->setVisible(one_department && Summary_Dep_Only_Offered(List_Options()));

  QPalette p = shape1_->palette();
  p.setColor(QPalette::Window, state_.log_on.bSummary_Auto ? QColor(Qt::black) : p.color(QPalette::Button));
  shape1_->setPalette(p);
}

SummaryClassTicks FrmReportSummary::Ticked() const {
  SummaryClassTicks t{};
  for (int n = 1; n <= 8; ++n) t[static_cast<std::size_t>(n - 1)] = Check(n)->isChecked();
  return t;
}

// isHidden() tells whether the box itself was hidden. isVisible() would also be false while the
// window is not yet on the screen.
bool FrmReportSummary::Dep_Only() const { return !Check(10)->isHidden() && Check(10)->isChecked(); }

// All three filters must be open. The special report has to be exactly "0" once trimmed; a blank
// one counts as a filter. The answer decides whether a refresh may use the kept copy and whether a
// build may fill it.
bool FrmReportSummary::Unfiltered() const {
  return dial_code_->currentText() == QLatin1String("ALL") &&
         Trim_Blanks(criteria().str_Special_Report) == "0" && Trim_Blanks(state_.day_counters.LblFind).empty();
}

// Gathered from the widgets at each call. The scheduled steps call it when they run, so a box
// changed after a step was armed still counts.
SummaryListOptions FrmReportSummary::List_Options() const {
  SummaryListOptions o;
  o.measure = Summary_Chosen_Measure(
      {Option(1)->isChecked(), Option(2)->isChecked(), Option(3)->isChecked(), Option(4)->isChecked()});
  o.ticked = Ticked();
  o.in_record_only = Check(13)->isChecked();
  o.show_vat = check_vat_->isChecked();
  o.vat_add_in_report = state_.system.VAT_AddInReport;
  // Both a blank text and "0" mean no split by department; any other text turns it on.
  o.by_department = Trim_Blanks(criteria().str_Report_All_Sub_Department) != "0" &&
                    !Trim_Blanks(criteria().str_Report_All_Sub_Department).empty();
  o.sort_calls = Check(9)->isChecked();
  o.language = language();
  o.names = Department_Names();
  o.class_captions = Thai() ? kSummaryThaiCaptions : kSummaryEnglishCaptions;
  // The stored widths count from 1 and the units from 0: Sum_View[1] goes to slot 0 and
  // Sum_View[13] to slot 12, each rounded to the nearest whole unit.
  for (int k = 1; k <= 13; ++k)
    o.sum_view_units[static_cast<std::size_t>(k - 1)] = static_cast<int>(
        std::lround(Report_Width_Units(state_.report_views.Sum_View[static_cast<std::size_t>(k)])));
  return o;
}

ReportInputs FrmReportSummary::Inputs() const {
  // The department lists also read the root and department rows.
  return Report_Inputs_With_Departments(state_, context_.clock, "Summary");
}

// True only when no step is armed, no countdown runs and the window is not busy. A new armed flag
// has to be added here as well.
bool FrmReportSummary::Settled() const {
  return !Busy() && !build_armed_ && !list_armed_ && !option_armed_ && !sort_armed_ && !wait_select_.Running();
}

void FrmReportSummary::Show_Wait_Text(const std::string& text) {
  TxtShow()->setPlainText(Q(text));
  TxtShow()->setAlignment(Qt::AlignHCenter);
}

void FrmReportSummary::Set_Job_Line() {
  Set_Label_Job(Summary_Shown_Name(str_Report_Job_Text_) + "  -->> Dial : " + dial_code_->currentText().toStdString());
}

void FrmReportSummary::Set_Call_Type_Boxes(bool enabled) {
  for (int n = 1; n <= 8; ++n) Check(n)->setEnabled(enabled);
}

// Replaces the columns and leaves the rows as they are, so a change of width or box shows at once
// without a new sum.
void FrmReportSummary::Apply_Column_Widths() {
  run().table.columns = Summary_List_Columns(List_Options());
  Show_Table();
}

void FrmReportSummary::Timer_Startup() {
  bForm_Ready_ = true;
  End_Busy();  // the build's own hourglass takes over
  // The combo stands at -1 until now, so this change calls CmbDialCode_Click and starts the first
  // build. bForm_Ready_ has to be set before it, or the click would only write the job line.
  dial_code_->setCurrentIndex(0);
}

void FrmReportSummary::CmbDialCode_Click() {
  Set_Job_Line();
  if (!bForm_Ready_) return;
  state_.run.int_Idle_Minutes = 0;
  CmdRefresh_Click();
}

void FrmReportSummary::CmdRefresh_Click() {
  state_.run.int_Idle_Minutes = 0;
  // A build armed or under way answers this click too.
  if (build_armed_) return;
  // A countdown still running would ask for a second refresh when it ended.
  wait_timer_->stop();
  wait_select_.Stop();
  Show_Wait_Text(str_Wait_Text_);
  Show_Wait(true);
  const bool unfiltered = Unfiltered();
  const SummaryRefreshPlan plan = Plan_Summary_Refresh(bGrid_Kept_, unfiltered, kept_, Ticked());
  // A filtered rebuild sums every class: the classes added to the kept
  // copy mean nothing to it.
  str_Add_Call_Types_ = plan.str_Add_Call_Types;
  // The short way sums nothing: the kept grid and the table stored beside it come back, and the
  // list step fills the rows from them.
  if (plan.fast) {
    kept_.Restore(summary_.grid);
    run().table = kept_notes_;
    ++fast_refreshes_;
    Do_Start_List_Display();
    Show_Wait(false);
    // The graph stands in the list's place, so the list must stay hidden once the wait text has
    // gone.
    if (chart_shown_) List()->hide();
    bForm_Ready_ = true;
    Set_Call_Type_Boxes(true);
    return;
  }
  build_armed_ = true;
  Begin_Busy();
  QPointer<FrmReportSummary> self(this);
  Schedule(timings_.build_ms, [self] {
    if (self) self->TimerRefresh_Timer();
  });
  Set_Call_Type_Boxes(true);
}

void FrmReportSummary::TimerRefresh_Timer() {
  Show_Wait_Text(str_Wait_Text_);
  bForm_Ready_ = false;
  Set_Call_Type_Boxes(false);
  Show_Wait(true);

  // The criteria, dial code and ticks are read as the build starts, not when it was armed. This is
  // why CmdRefresh_Click can ignore a click while build_armed_ is set. Only the added call types
  // come from the plan made at the click.
  summary_.criteria = run().criteria;
  summary_.str_Space_Filter = Space_Filter_Of(run().criteria.str_Report_PABX);
  summary_.dial_code = dial_code_->currentText().toStdString();
  summary_.bSummary_Auto = state_.log_on.bSummary_Auto;
  summary_.ticked = Ticked();
  summary_.bGrid_Kept = bGrid_Kept_;
  summary_.str_Add_Call_Types = str_Add_Call_Types_;
  // The build starts from an empty table, so nothing of an earlier build remains in it.
  summary_.table = ReportTable{};
  const bool unfiltered = Unfiltered();
  try {
    SummaryFilePlanner planner(state_.summary_switches, executor);
    last_build_ = Do_Build_Summary_Data(summary_, Inputs(), planner);
  } catch (const std::exception& e) {
    // The window stays usable: what was summed is shown, marked.
    last_build_ = SummaryBuildResult{};
    last_build_.built = true;
    Mark_Build_Failed(summary_.table, "Summary", e);
  }
  // The kept copy, after every build: a grid built unfiltered only.
  const bool first_keep = kept_.Empty();
  if (last_build_.built) kept_.Keep(summary_.grid, unfiltered, summary_.bSummary_Auto, summary_.ticked);
  if (first_keep && !kept_.Empty()) kept_notes_ = summary_.table;
  run().table = summary_.table;
  bGrid_Kept_ = true;
  ++builds_;

  // Cleared only after the sum, so a refresh asked for during the build is dropped rather than
  // armed on top of it.
  build_armed_ = false;
  Show_Wait(false);
  if (chart_shown_) List()->hide();
  bForm_Ready_ = true;
  Set_Call_Type_Boxes(true);
  if (last_build_.report_label) {
    // Nothing was chosen: the label, and no list.
    Set_Label_Job(last_build_.label_job);
    run().table.rows.clear();
    Show_Build_Result();
    // No list step follows on this path, so the graph is told here; otherwise List_Tick does it.
    Graph_Follows_List();
  } else {
    Show_Build_Result();
    if (last_build_.built) Do_Start_List_Display();
  }
  // Ends the busy mark set when the build was armed. A list step armed just above has set its own,
  // which List_Tick ends.
  End_Busy();
}

void FrmReportSummary::Do_Start_List_Display() {
  const SummaryListOptions o = List_Options();
  // The measure's value counts from 0 and the option keys from 1: value 1 gives Option2, and the
  // English date line then ends in "  ( Report : Count Calls )".
  const int m = static_cast<int>(o.measure) + 1;
  LabelDate()->setText(Q(str_Label_Date_Text_ + std::string(Window_Text(kTexts, "Report", language())) +
                         std::string(Window_Text(kTexts, "Option" + std::to_string(m), language())) + " )"));
  model().Clear();
  // With a step already armed the heading is renewed and nothing else: List_Tick reads the options
  // when it runs and so shows the latest choice.
  if (list_armed_) return;
  list_armed_ = true;
  Begin_Busy();
  QPointer<FrmReportSummary> self(this);
  Schedule(timings_.list_ms, [self] {
    if (self) self->List_Tick();
  });
}

void FrmReportSummary::List_Tick() {
  list_armed_ = false;
  const SummaryListOptions o = List_Options();
  // Works from the grid alone. list_state_ is shared with the sort step in Check9_Click, so both
  // have to pass the same object.
  Show_Summary_List(summary_.grid, o, Dep_Only(), run().criteria.str_Report_Select_List.Entry(1), list_state_,
                    run().table);
  ++list_fills_;
  Show_Table();
  LabelJob()->setText(Q(Title_Line()));
  Graph_Follows_List();
  End_Busy();
}

// Another measure is only another view of the summed grid, so the list is filled again without a
// build.
void FrmReportSummary::Option_Click() {
  state_.run.int_Idle_Minutes = 0;
  if (!bForm_Ready_) return;
  Do_Start_List_Display();
}

void FrmReportSummary::Check13_Click() {
  state_.run.int_Idle_Minutes = 0;
  if (!bForm_Ready_) return;
  Do_Start_List_Display();
}

void FrmReportSummary::CheckVAT_Click() {
  state_.run.int_Idle_Minutes = 0;
  if (!bForm_Ready_) return;
  Apply_Column_Widths();
  Do_Start_List_Display();
}

void FrmReportSummary::Check9_Click() {
  state_.run.int_Idle_Minutes = 0;
  // Ticking and unticking take the same way: Run_Summary_Sort learns the new state from
  // List_Options. A second click before the step runs needs no step of its own, as the box is read
  // then.
  if (!bForm_Ready_ || sort_armed_) return;
  sort_armed_ = true;
  Begin_Busy();
  QPointer<FrmReportSummary> self(this);
  Schedule(timings_.sort_ms, [self] {
    if (!self) return;
    self->sort_armed_ = false;
    Run_Summary_Sort(self->summary_.grid, self->List_Options(), self->Dep_Only(),
                     self->run().criteria.str_Report_Select_List.Entry(1), self->list_state_, self->run().table);
    self->Show_Table();
    self->Graph_Follows_List();
    self->End_Busy();
  });
}

void FrmReportSummary::Check10_Click() {
  state_.run.int_Idle_Minutes = 0;
  // An armed list step passes Dep_Only() on when it runs, so the click is not lost.
  if (!bForm_Ready_ || list_armed_) return;
  // Ticking works on the rows already in the table. Unticking needs the full rows back, so the
  // list is filled from the grid again.
  if (Dep_Only()) {
    Apply_Show_Dep_Only(List_Options(), true, run().criteria.str_Report_Select_List.Entry(1), run().table);
    Show_Table();
    Graph_Follows_List();
  } else {
    Do_Start_List_Display();
  }
}

void FrmReportSummary::Check_Class_Click(int n) {
  state_.run.int_Idle_Minutes = 0;
  if (!bForm_Ready_) return;
  Apply_Column_Widths();
  // A class in the kept copy needs only a short pause before the refresh, and clicks within that
  // pause share it. Any other class goes to Do_Start_Wait_Select.
  if (kept_.Holds(n)) {
    if (option_armed_) return;
    option_armed_ = true;
    Begin_Busy();
    QPointer<FrmReportSummary> self(this);
    Schedule(timings_.option_click_ms, [self] {
      if (!self) return;
      self->option_armed_ = false;
      // The pause ends its own busy mark before the refresh sets a new one.
      self->End_Busy();
      self->CmdRefresh_Click();
    });
    return;
  }
  Do_Start_Wait_Select();
}

void FrmReportSummary::Do_Start_Wait_Select() {
  if (!state_.log_on.bSummary_Auto) {
    // Without Summary Auto the grid holds every class already.
    Do_Start_List_Display();
    return;
  }
  wait_select_.Start();
  Show_Wait_Text(Summary_Countdown_Text(str_Wait_Text_, wait_select_.count()));
  Show_Wait(true);
  // start() on a running QTimer begins its interval afresh, so a further class click does not add
  // a second timer.
  wait_timer_->start();
}

void FrmReportSummary::TimerWaitSelect_Timer() {
  // True once the count has run out, and the refresh follows; until then the wait text shows the
  // count.
  if (wait_select_.Tick()) {
    wait_timer_->stop();
    Show_Wait_Text(str_Wait_Text_);
    CmdRefresh_Click();
    return;
  }
  Show_Wait_Text(Summary_Countdown_Text(str_Wait_Text_, wait_select_.count()));
}

void FrmReportSummary::Listview_Billing_DblClick() {
  state_.run.int_Idle_Minutes = 0;
  if (Busy()) return;
  QPointer<FrmReportSummary> self(this);
  auto done = [self](const std::string& result) {
    if (!self) return;
    self->state_.run.str_Dialog_Set = result;
    // Saved: the new widths at once; the rows stay.
    if (!result.empty()) self->Apply_Column_Widths();
    // A shown graph is laid out again from its first row, in the widths
    // as they now stand.
    self->Graph_Follows_List();
  };
  // Emptied before the window opens, so an answer from an earlier dialog is not taken for this
  // one's.
  state_.run.str_Dialog_Set.clear();
  // open_option_window, when set, replaces the built-in form; both hand their result to the same
  // done.
  if (open_option_window)
    open_option_window(this, std::move(done));
  else
    Open_Summary_Form(state_, this, std::move(done));
}

void FrmReportSummary::Window_Closing() {
  wait_timer_->stop();
  auto& show = state_.report_show.int_Summary_Report_Show;
  for (int n = 1; n <= 8; ++n) show[static_cast<std::size_t>(n)] = Check(n)->isChecked() ? 1 : 0;
  show[9] = Check(13)->isChecked() ? 1 : 0;
  show[11] = check_vat_->isChecked() ? 1 : 0;
  show[12] = Check(9)->isChecked() ? 1 : 0;
  // The reverse of the choice in Restore_Boxes: Option3 is stored as 2, and 3 is stored when none
  // of the first three is chosen.
  show[10] = Option(1)->isChecked() ? 0 : Option(2)->isChecked() ? 1 : Option(3)->isChecked() ? 2 : 3;
}

// The context function is kept and called at each opening, so every window gets a context made for
// it, while the timings are copied once into the hook.
OpenReportWindow Summary_Report_Hook(std::function<ReportWindowContext()> context, SummaryWindowTimings timings) {
  return [context = std::move(context), timings](ReportCriteria criteria, QWidget* owner,
                                                 std::function<void()> closed) {
    auto* window = new FrmReportSummary(context(), std::move(criteria), timings, owner);
    Open_Report_Window(window, std::move(closed));
  };
}

}  // namespace ovira
