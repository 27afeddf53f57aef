/*
 * Shows the call figures of one run as a list or a bar chart and sends either to paper. A build
 * turns the run's criteria into grids held in traffic_, and a separate view step turns those
 * grids, the ticked classes and the chosen measure into run().table. Refresh repeats both steps; a
 * tick, another measure or a saved option repeats only the view step. The chart, the find row and
 * the printed pages all read run().table, so a shown chart has to be laid out again after each
 * change of that table. Refresh and view changes are ignored while the window is busy.
 */
#include "main/report_windows/frm_report_traffic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QBoxLayout>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

#include "main/options/list_options.h"
#include "main/report_windows/analysis_window_steps.h"
#include "main/report_windows/frm_report_traffic_form.h"
#include "main/report_windows/report_window_steps.h"
#include "main/report_windows/traffic_window_steps.h"
#include "main/reports/chart/traffic_chart.h"
#include "main/reports/chart/traffic_chart_pages.h"
#include "main/startup/print_job.h"
#include "platform/diag_log.h"
#include "shared/announce.h"
#include "shared/text.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Each entry holds the control name used for the lookup, then the Thai and the English caption.
constexpr std::array<WindowText, 4> kTexts{{
    {"CheckCSVFiles", "CSV File", "CSV File"},
    {"CheckGraphic", "Graphic", "Graphic"},
    {"CheckTestPrint", "1 page", "1 page"},
    {"CmdRefresh", "ทำใหม่", "Refresh"},
}};

// A free function, because its result is an argument of the base constructor, when Thai() cannot
// yet be called on the window. It therefore reads the language from the state itself.
ReportWindowKind Traffic_Kind(const MainState& s) {
  return Report_Window_Kind(s, std::string(Traffic_Window_Caption(s.system_keys.str_Language == "Thai")),
                            "Tra", "Traffic", 4);
}

}  // namespace

// The context is copied, not moved, into the base: Traffic_Kind reads it in the same argument
// list, where the order of evaluation is not fixed.
FrmReportTraffic::FrmReportTraffic(ReportWindowContext context, ReportCriteria criteria, QWidget* parent)
    : FrmReportWindow(context, std::move(criteria), Traffic_Kind(context.state), parent) {
  setObjectName(Thai() ? QStringLiteral("FrmThaiReportTraffic") : QStringLiteral("FrmEngReportTraffic"));
  // The first build waits half a second after the opening.
  if (context_.timings.startup_ms == ReportWindowTimings{}.startup_ms) context_.timings.startup_ms = 500;
  // Has to run before the lines below, which use widgets it creates, such as check_csv_ and
  // cmd_print_.
  Build_Band();

  QPointer<FrmReportTraffic> self(this);
  // A double click on the chart opens the same option window as one on the list. The QPointer
  // turns null once the window is gone, so a late call does nothing.
  Add_Chart([self] {
    if (self) self->Listview_Billing_DblClick();
  });

  check_csv_->setChecked(Val_Number(state_.system.str_Export_Data_To_CSV_Only) == 1);
  Set_Label_Job(Analyze_Opening_Label(run().criteria, Thai()));
  date_caption_ = Report_Date_Label(run().criteria, language());
  LabelDate()->setText(Q(date_caption_));
  Set_Print_Tip();
  connect(List(), &QTableView::doubleClicked, this, [this] { Listview_Billing_DblClick(); });

  // Busy (the hourglass) until the first build has ended: the user's close
  // is refused meanwhile.
  Begin_Busy();
  Schedule(context_.timings.startup_ms, [self] {
    if (!self) return;
    // The busy state must end first: CmdRefresh_Click returns at once while Busy() holds, and the
    // first build would never start.
    self->End_Busy();
    self->CmdRefresh_Click();
  });
}

// Called here and not left to the base destructor, where a virtual call would no longer reach this
// class and its members would already be gone.
FrmReportTraffic::~FrmReportTraffic() { Closing_Once(); }

void FrmReportTraffic::Build_Band() {
  auto* column = new QVBoxLayout(band_);
  column->setContentsMargins(4, 4, 4, 4);
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  auto text = [this](std::string_view name) { return Q(Window_Text(kTexts, name, language())); };
  Add_Setting_And_Export_Buttons(row);
  cmd_setting_->setToolTip(QStringLiteral("Font and printer setting"));
  cmd_excel_->setToolTip(QStringLiteral("Export to excel"));
  cmd_text_->setToolTip(QStringLiteral("Export to text file"));
  Add_Preview_And_Print_Buttons(row);
  cmd_preview_->setToolTip(QStringLiteral("Preview document to print"));

  auto box = [&](const QString& caption, const char* name) { return Band_Box(caption, name); };
  auto* pair = new QGridLayout;
  check_csv_ = box(text("CheckCSVFiles"), "CheckCSVFiles");
  check_graphic_ = box(text("CheckGraphic"), "CheckGraphic");
  pair->addWidget(check_csv_, 0, 0);
  pair->addWidget(check_graphic_, 1, 0);
  row->addLayout(pair);
  connect(check_graphic_, &QCheckBox::clicked, this, [this] { CheckGraphic_Click(); });
  cmd_refresh_ = Band_Button(row, "CmdRefresh", QStyle::SP_BrowserReload);
  cmd_refresh_->setToolTip(QStringLiteral("Refresh data ..."));

  // Classes 1 to 8 in pairs; Local to Over Sea are ticked at the opening.
  const TrafficViewTexts& texts = Traffic_View_Texts(Thai());
  auto* classes = new QGridLayout;
  for (int n = 1; n <= kTrafficViewClasses; ++n) {
    const std::string name = "Check" + std::to_string(n);
    QCheckBox* c = box(Q(texts.captions[static_cast<std::size_t>(n - 1)]), name.c_str());
    c->setChecked(n >= 3 && n <= 6);
    connect(c, &QCheckBox::clicked, this, [this] { Redraw_View(); });
    checks_[static_cast<std::size_t>(n - 1)] = c;
    // Fills column by column, two rows deep: class 1 lands in row 0, column 0, class 2 below it,
    // and class 5 in row 0, column 2.
    classes->addWidget(c, (n - 1) % 2, (n - 1) / 2);
  }
  row->addLayout(classes);

  combo_sort_ = new QComboBox(band_);
  combo_sort_->setObjectName(QStringLiteral("ComboSort"));
  combo_sort_->setEditable(false);
  for (const std::string& item : texts.measures) combo_sort_->addItem(Q(item));
  combo_sort_->setCurrentIndex(static_cast<int>(TrafficMeasure::Cost));
  combo_sort_->setMinimumWidth(Twips_To_Px(this, 1455));
  // The activated signal comes only from the user's choice, also when the same entry is picked
  // again, so setting the index in code causes no redraw.
  connect(combo_sort_, &QComboBox::activated, this, [this] { Redraw_View(); });
  row->addWidget(combo_sort_);

  // "1 page" holds [PrintPages] PrintTest4, which the opening set to "0".
  check_test_print_ = box(text("CheckTestPrint"), "CheckTestPrint");
  check_test_print_->setChecked(Val_Number(state_.appearance.PrintTest4) == 1);
  connect(check_test_print_, &QCheckBox::clicked, this,
          [this] { state_.appearance.PrintTest4 = check_test_print_->isChecked() ? "1" : "0"; });
  row->addWidget(check_test_print_);
  row->addStretch(1);

  // The find row exists only in the Thai window; Command1_Click tests text4_ for that reason.
  if (Thai()) {
    auto* find = new QHBoxLayout;
    find->addStretch(1);
    command1_ = new QPushButton(QStringLiteral("Find >"), band_);
    command1_->setObjectName(QStringLiteral("Command1"));
    auto edit = [&](const char* name, const char* design, int twips) {
      auto* e = new QLineEdit(QLatin1String(design), band_);
      e->setObjectName(QLatin1String(name));
      e->setFixedWidth(Twips_To_Px(this, twips));
      return e;
    };
    text1_ = edit("Text1", "1", 615);
    text2_ = edit("Text2", "2", 735);
    text4_ = edit("Text4", "", 2655);
    for (QWidget* w : std::initializer_list<QWidget*>{command1_, text1_, text2_, text4_}) find->addWidget(w);
    column->addLayout(find);
    connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
  }

  Connect_Band_Buttons();
  connect(cmd_excel_, &QPushButton::clicked, this, [this] { CmdExcel_Click(); });
  connect(cmd_text_, &QPushButton::clicked, this, [this] { CmdText_Click(); });
}

// Gathers what the view step needs from the controls. The edition comes from Thai() and the
// language from the stored setting; they are passed as two separate values.
TrafficViewChoice FrmReportTraffic::Choice() const {
  TrafficViewChoice c;
  c.measure = combo_sort_->currentIndex();
  for (int n = 1; n <= kTrafficViewClasses; ++n) c.ticked[static_cast<std::size_t>(n - 1)] = Check(n)->isChecked();
  c.thai_edition = Thai();
  c.thai_language = state_.system_keys.str_Language == "Thai";
  return c;
}

void FrmReportTraffic::CmdRefresh_Click() {
  state_.run.int_Idle_Minutes = 0;
  if (Busy()) return;
  Run_Busy([this] { Build_Now(); });
}

// The build works on traffic_, and its results are then moved into run(). An exception is caught
// here and becomes a marked, otherwise fresh table, so the steps after it still run and the window
// shows the outcome.
void FrmReportTraffic::Build_Now() {
  model().Clear();
  traffic_.criteria = run().criteria;
  bool shown = false;
  try {
    const TrafficBuildStart start = Do_Traffic_Build(traffic_, Report_Inputs_With_Departments(state_, context_.clock, "Traffic"),
                                                     state_.summary_switches, Thai());
    // A single trunk becomes the title and entry 1.
    run().criteria = traffic_.criteria;
    if (start.label_title) Set_Label_Job(Report_Prefix(language()) + *start.label_title);
    run().table = std::move(traffic_.table);
    // Set last, so an exception or a build that stopped before its Read step leaves it false and
    // the view step is skipped.
    shown = start.step == TrafficBuildStep::Read;
  } catch (const std::exception& e) {
    run().table = ReportTable{};
    Mark_Build_Failed(run().table, "Traffic", e);
  }
  // Drops what the move or a failed build left behind. traffic_.grids stays, since Redraw_View
  // draws from it later.
  traffic_.table = ReportTable{};
  if (shown)
    LabelDate()->setText(Q(Do_Traffic_Show_View(run().table, traffic_.grids, state_.report_views, Choice(),
                                                date_caption_)));
  // Counts failed builds too, so zero means only that none has finished yet.
  ++builds_;
  Show_Build_Result();
  if (chart_shown_) CheckGraphic_Click();
}

// Remakes the table from the grids of the last build, so no new build is needed. date_caption_ is
// passed in unchanged each time, so the label is made afresh and not added to its previous text.
void FrmReportTraffic::Redraw_View() {
  state_.run.int_Idle_Minutes = 0;
  // Nothing can be drawn before the first build, or when the last one left a table without
  // columns.
  if (Busy() || builds_ == 0 || run().table.columns.empty()) return;
  LabelDate()->setText(
      Q(Do_Traffic_Show_View(run().table, traffic_.grids, state_.report_views, Choice(), date_caption_)));
  Show_Table();
  if (chart_shown_) CheckGraphic_Click();
}

// Lays the chart out from the table as it stands now. It also serves as the redraw step after a
// build or a view change, not just as the answer to the tick box.
void FrmReportTraffic::CheckGraphic_Click() {
  state_.run.int_Idle_Minutes = 0;
  if (!Place_Chart_Or_List()) return;
  const ReportViewWidths& views = state_.report_views;
  // Shared ownership, because the page function given to the chart below is called after this
  // method has returned. The rows are a snapshot, so a later change of the table shows only after
  // a new layout.
  auto rows = std::make_shared<std::vector<ChartRowText>>(Traffic_Chart_Rows(run().table));
  const double per_unit = Traffic_Chart_Per_Unit(
      *rows, Traffic_Chart_Room(state_.run.int_Orientation_Code != kLandscape, Val_Number(views.Traffic_View[2])));
  // Kept for Lay_Out_Pages, so that the bars on paper use the scale worked out here.
  chart_per_unit_ = per_unit;
  chart_->Set_Bar_Colour(Chart_Bar_Rgb(state_.appearance.str_Graphic_Colour));
  const FontChoice font = Screen_Font_Of(state_.system_keys);
  // QFont takes only a point size above zero; with no usable font stored, the chart keeps the one
  // it has.
  if (!font.family.empty() && font.point_size > 0) {
    QFont f(QString::fromStdString(font.family));
    f.setPointSizeF(font.point_size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    chart_->Set_Line_Font(f);
  }
  // Holds a stored width between 0 and the largest allowed, then cuts off the fraction: -3 gives 0
  // and 12.7 gives 12.
  auto units = [](const std::string& s) {
    return static_cast<int>(std::clamp(Val_Number(s), 0.0, static_cast<double>(kTrafficMaxWidthUnits)));
  };
  ChartLineWidths widths;
  widths.margin = units(views.Traffic_View[1]);
  widths.item = units(views.Traffic_View[2]);
  widths.destination = 0;
  widths.value = units(views.Traffic_View[3]);
  ChartLineLayout chart_layout;
  chart_layout.place = [widths](int k) { return Place_Chart_Line(k, 0, 0, widths); };
  chart_->Show_Chart(rows->size(), chart_layout, [rows, per_unit](int position, int lines) {
    return Traffic_Chart_Page(*rows, per_unit, position, lines);
  }, 1);
}

void FrmReportTraffic::Listview_Billing_DblClick() {
  if (Busy()) return;
  // Emptied first, so that an answer left by an earlier dialog is not taken for this one.
  state_.run.str_Dialog_Set.clear();
  QPointer<FrmReportTraffic> self(this);
  // The answer may come as the argument or already stand in str_Dialog_Set. If both are empty,
  // nothing was saved and the list stays as it is.
  auto done = [self](const std::string& result) {
    if (!self) return;
    if (!result.empty()) self->state_.run.str_Dialog_Set = result;
    if (self->state_.run.str_Dialog_Set.empty()) return;
    // The view may have changed; the widths follow the stored numbers (and
    // the chart, while shown, the new list).
    self->Redraw_View();
  };
  if (open_option_form)
    open_option_form(this, std::move(done));
  else
    Open_Traffic_Form(state_, this, std::move(done));
}

void FrmReportTraffic::Command1_Click() {
  // Null where the window has no find row.
  if (!text4_) return;
  text4_->clear();
  text4_->setText(Q(Traffic_Find_Cell(run().table, text1_->text().toStdString(), text2_->text().toStdString())));
}

PrintList FrmReportTraffic::Print_List() const {
  // Sub-items 1 to 11; the list's first column never prints.
  return Headed_Print_List(Print_List_After_First_Column(run().table, kTrafficViewCells), Title_Line());
}

// Works on a copy of the job, so the size limits apply to the list and the chart alike while the
// caller's job stays as chosen.
std::vector<ListPage> FrmReportTraffic::Lay_Out_Pages(const PrintJob& job, int max_pages) const {
  // Past size 40 the rows of a page no longer fit its frame; below 6 they
  // cannot be read.
  PrintJob held = job;
  held.font.size = std::clamp(held.font.size, kTrafficMinPrintSize, kTrafficMaxPrintSize);
  // The "1 page" box overrides any larger number of pages asked for by the caller.
  const int most = check_test_print_->isChecked() ? 1 : max_pages;
  if (!chart_shown_) return FrmReportWindow::Lay_Out_Pages(held, most);
  TrafficChartPrint chart;
  chart.company = Company_Name_For_Language(language());
  chart.title = Print_Title(Title_Line());
  std::vector<std::string> ticked;
  for (int n = 1; n <= kTrafficViewClasses; ++n)
    if (Check(n)->isChecked()) ticked.push_back(Check(n)->text().toStdString());
  chart.measure_line = Traffic_Measure_Line(combo_sort_->currentText().toStdString(), ticked);
  // Only a pointer to the run's table, which must stay unchanged until the layout below has
  // finished.
  chart.list = &run().table;
  chart.per_unit = chart_per_unit_;
  // Uses the same limits as the screen chart, then turns units into twips for the paper.
  chart.item_twips = std::clamp(Val_Number(state_.report_views.Traffic_View[2]), 0.0,
                                static_cast<double>(kTrafficMaxWidthUnits)) * kTrafficTwipsPerUnit;
  chart.bar_rgb = Chart_Bar_Rgb(state_.appearance.str_Graphic_Colour);
  return Lay_Out_Traffic_Chart_Pages(chart, Chart_Page_Frame(held.orientation, held.paper), held.font,
                                     Print_Extras(state_, context_.clock), most);
}

// Both exports share one path; the flag is false for text and true for the sheet.
void FrmReportTraffic::CmdText_Click() { Export_Shown(ReportExportVariant::Traffic, false); }

void FrmReportTraffic::CmdExcel_Click() { Export_Shown(ReportExportVariant::Traffic, true); }

// The print button names the printer in use.
void FrmReportTraffic::Set_Print_Tip() { Show_Printer_Tip(cmd_print_); }

void FrmReportTraffic::After_Setting() { Set_Print_Tip(); }

// The context function is called at each opening, not when the hook is made, so every window
// starts from the context of that moment.
OpenReportWindow Traffic_Report_Hook(std::function<ReportWindowContext()> context) {
  return [context = std::move(context)](ReportCriteria criteria, QWidget* owner, std::function<void()> closed) {
    auto* window = new FrmReportTraffic(context(), std::move(criteria), owner);
    Open_Report_Window(window, std::move(closed));
  };
}

}  // namespace ovira
