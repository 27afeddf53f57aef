/*
 * Builds the common frame of a report window (band, title and date labels, list, wait text,
 * optional chart) and runs its printing, preview, export, setting dialog and closing. A derived
 * window fills the band, builds into run_.table and calls Show_Build_Result, which gives the table
 * to the list's model. Work is counted as busy; while the count is above zero, printing, preview,
 * export and the user's own close are refused, but the registry's close request gets through.
 * Delayed steps go through Schedule, which closing cancels, and callbacks that can come late hold
 * a QPointer to the window.
 */
#include "main/report_windows/frm_report_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QWidget>
#include <QScreen>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "main/intake/directory_tables.h"
#include "main/intake/extension_lookup.h"
#include "main/report_windows/frm_menu_setting.h"
#include "main/report_windows/ui/report_chart_widget.h"
#include "main/reports/export/frm_browse.h"
#include "main/startup/print_job.h"
#include "main/startup/ui/registered_window.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "shared/announce.h"
#include "shared/frm_announce.h"
#include "shared/property_settings.h"
#include "shared/text.h"
#include "shared/ui/column_fit.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The part of the height margin that lies above the list; the constructor takes it off before it
// sets the bottom margin.
constexpr int kListTopTwips = 2080;
constexpr std::string_view kPrinterError = "Printer error. Please check printer again ... ? ";
constexpr std::string_view kClickOk = "Click OK to continue ...";

}  // namespace

// directory, code_tables and clock are pointers to the caller's objects, so the result must not
// outlive the state or the clock.
ReportInputs Report_Inputs_Of(const MainState& s, const Clock& clock) {
  ReportInputs in;
  in.directory = &s.directory;
  in.code_tables = &s.rate_tables;
  in.log_on = s.log_on;
  in.administrator = s.run.str_Admin_Log_On == "YES";
  in.str_Level_Login_Action_Status = s.user_levels.str_Level_Login_Action_Status;
  in.find = s.find;
  in.find_label = s.day_counters.LblFind;
  in.str_Language = s.system_keys.str_Language;
  in.str_Current_Zone = s.system_keys.str_Current_Zone;
  in.clock = &clock;
  return in;
}

// Adds the directory rows whose type is not "EXT". Blanks and case do not count, so " ext " is
// left out too. Without an open directory database department_rows stays empty.
ReportInputs Report_Inputs_With_Departments(const MainState& s, const Clock& clock, std::string_view report) {
  ReportInputs in = Report_Inputs_Of(s, clock);
  if (SQLite::Database* db = s.directory_database.DataPhone_Connection.get()) {
    std::vector<ExtensionRow> rows;
    Read_Directory_Rows(db, report, rows);
    for (ExtensionRow& r : rows)
      if (Upper_Ascii(Trim_Blanks(r[static_cast<std::size_t>(kExtColType - 1)])) != "EXT")
        in.department_rows.push_back(std::move(r));
  }
  return in;
}

// The code gets its language prefix here: stem "ReportX" becomes "ThaReportX" for Thai and
// "EngReportX" for any other language. It serves as object name, as registry code and as the head
// of the log lines.
ReportWindowKind Report_Window_Kind(const MainState& s, std::string design_caption, const std::string& code_stem,
                                    std::string print_name, int print_test) {
  ReportWindowKind kind;
  kind.design_caption = std::move(design_caption);
  kind.code = (s.system_keys.str_Language == "Thai" ? "Tha" : "Eng") + code_stem;
  kind.print_name = std::move(print_name);
  kind.print_test = print_test;
  return kind;
}

// state_ and language_ are taken from the stored context_, not from the parameter, which has been
// moved from by then. The state is held by reference and must outlive the window.
FrmReportWindow::FrmReportWindow(ReportWindowContext context, ReportCriteria criteria, ReportWindowKind kind,
                                 QWidget* parent)
    : QDialog(parent), context_(std::move(context)), state_(context_.state), kind_(std::move(kind)),
      language_(state_.system_keys.str_Language == "Thai" ? "Thai" : "English") {
  run_.criteria = std::move(criteria);
  setObjectName(Q(kind_.code));
  // With a Qt host the messages get a host of their own over this window. Exports hold a share of
  // it, so it can outlast the window.
  if (auto* screen_host = dynamic_cast<QtAnnounceHost*>(&context_.host)) own_host_ = screen_host->Over(this);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
  if (parent) setWindowIcon(parent->window()->windowIcon());

  // Caption and the sites read.
  setWindowTitle(Q(kind_.design_caption + Pabx_Caption_Suffix(run_.criteria.str_Report_PABX, state_.sites)));
  // Site "1", with or without blanks around it, gives an empty filter; any other text is kept
  // unchanged, blanks included.
  space_filter_ = Trim_Blanks(run_.criteria.str_Report_PABX) == "1" ? std::string() : run_.criteria.str_Report_PABX;
  state_.run.int_Idle_Minutes = 0;

  // The registry: the open code is set, and its close request closes.
  QPointer<FrmReportWindow> self(this);
  // The registry may ask for the close after the window has gone, hence the QPointer instead of a
  // bare this.
  Register_Window(state_.windows, this, &MainRunState::str_Open_Report_Window, kind_.code, {}, [self] {
    if (self) self->Request_Close();
  });

  margins_ = Read_Report_Margins(kind_.height_margin_key, kind_.width_margin_key);
  if (kind_.print_test > 0) Reset_Print_Test(state_.appearance, kind_.print_test);

  auto* layout = new QVBoxLayout(this);
  // The list takes the window less its margins: the height margin counts
  // from the top, where the list starts below the band and the two labels.
  layout->setContentsMargins(0, 0, std::max(0, Twips_To_Px(this, margins_.width)),
                             std::max(0, Twips_To_Px(this, margins_.height - kListTopTwips)));
  layout->setSpacing(2);
  // The band starts without a layout; New_Band_Row gives it one.
  band_ = new QWidget(this);
  band_->setObjectName(QStringLiteral("Band"));
  layout->addWidget(band_);
  QFont label_font(QStringLiteral("Tahoma"));
  label_font.setPointSizeF(9.75);
  label_font.setBold(true);
  label_job_ = new QLabel(this);
  label_job_->setObjectName(QStringLiteral("LabelJob"));
  label_job_->setFont(label_font);
  label_job_->setToolTip(QStringLiteral("Double click for change Name  of Header Report"));
  // QLabel has no double-click signal, so the window watches the label's events in eventFilter.
  label_job_->installEventFilter(this);
  label_date_ = new QLabel(Q(Report_Date_Label(run_.criteria, language_)), this);
  label_date_->setObjectName(QStringLiteral("LabelDate"));
  label_date_->setFont(label_font);
  layout->addWidget(label_job_);
  layout->addWidget(label_date_);

  list_ = new QTableView(this);
  list_->setObjectName(QStringLiteral("List"));
  // The view does not own the model. model_ is a member and holds no table until Show_Table.
  list_->setModel(&model_);
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
  list_->setShowGrid(false);
  list_->setWordWrap(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  layout->addWidget(list_, 1);

  // The wait text is in no layout: it lies over the list's place, and Show_Wait and resizeEvent
  // set its geometry by hand.
  txt_show_ = new QTextEdit(this);
  txt_show_->setObjectName(QStringLiteral("TxtShow"));
  txt_show_->setReadOnly(true);
  txt_show_->setAlignment(Qt::AlignHCenter);
  QFont wait_font(QStringLiteral("Times New Roman"));
  wait_font.setPointSizeF(27.75);
  wait_font.setBold(true);
  txt_show_->setFont(wait_font);
  txt_show_->setPlainText(QStringLiteral("\n \n \nPlease wait ... !"));
  txt_show_->setAlignment(Qt::AlignHCenter);
  txt_show_->hide();

  // Colours and the screen font of the list.
  Paint_Back_Colour(this, state_.appearance.int_Back_Color);
  const FontChoice f = Screen_Font_Of(state_.system_keys);
  QFont list_font = list_->font();
  // An empty family or a size of 0 keeps what the list already has; bold and italic are set either
  // way.
  if (!f.family.empty()) list_font.setFamily(Q(f.family));
  if (f.point_size > 0) list_font.setPointSizeF(f.point_size);
  list_font.setBold(f.bold);
  list_font.setItalic(f.italic);
  list_->setFont(list_font);
}

// Window_Closing is not run from here: a window deleted without being closed skips it. The delayed
// steps are stopped first, since they would call into a window half torn down.
FrmReportWindow::~FrmReportWindow() {
  Stop_Scheduled();
  // The list forgets the table before the run goes.
  model_.Clear();
}

// closeEvent and done both come here, and one closing may pass through both; the flag lets
// Window_Closing run a single time.
void FrmReportWindow::Closing_Once() {
  if (closed_) return;
  closed_ = true;
  Window_Closing();
}

// The mark comes from the current table, so the label must be set again after each build; the text
// without the mark stays in label_job_text_.
std::string FrmReportWindow::Title_Line() const { return Title_With_Mark(label_job_text_, run_.table); }

QPushButton* FrmReportWindow::Band_Button(QBoxLayout* row, const char* name, QStyle::StandardPixmap icon,
                                          const QString& caption) {
  auto* b = new QPushButton(style()->standardIcon(icon), caption, band_);
  b->setObjectName(QLatin1String(name));
  // The tooltip is the object name without its first three letters: "CmdExcel" shows "Excel". A
  // name must therefore begin with a three-letter prefix.
  b->setToolTip(QLatin1String(name).mid(3));
  row->addWidget(b);
  return b;
}

// The layout installs itself on the band, and a widget takes one layout, so call this once for a
// window.
QBoxLayout* FrmReportWindow::New_Band_Row() {
  auto* row = new QHBoxLayout(band_);
  row->setContentsMargins(4, 4, 4, 4);
  return row;
}

void FrmReportWindow::Add_Setting_And_Export_Buttons(QBoxLayout* row, const QString& setting_caption) {
  cmd_setting_ = Band_Button(row, "CmdSetting", QStyle::SP_FileDialogDetailedView, setting_caption);
  cmd_excel_ = Band_Button(row, "CmdExcel", QStyle::SP_DialogSaveButton);
  cmd_text_ = Band_Button(row, "CmdText", QStyle::SP_FileIcon);
}

void FrmReportWindow::Add_Preview_And_Print_Buttons(QBoxLayout* row, const QString& print_caption) {
  cmd_preview_ = Band_Button(row, "CmdPreview", QStyle::SP_FileDialogContentsView);
  cmd_print_ = Band_Button(row, "CmdPrint", QStyle::SP_DialogApplyButton, print_caption);
}

// The four buttons must exist by now: the two Add_ methods above make three of them, and
// cmd_refresh_ has to be set by the derived window. The Excel and Text buttons are not connected
// here.
void FrmReportWindow::Connect_Band_Buttons() {
  connect(cmd_setting_, &QPushButton::clicked, this, [this] { CmdSetting_Click(); });
  connect(cmd_preview_, &QPushButton::clicked, this, [this] { CmdPreview_Click(); });
  connect(cmd_print_, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
  connect(cmd_refresh_, &QPushButton::clicked, this, [this] { CmdRefresh_Click(); });
}

QCheckBox* FrmReportWindow::Band_Box(const QString& caption, const char* name) {
  auto* c = new QCheckBox(caption, band_);
  c->setObjectName(QLatin1String(name));
  // clicked, unlike toggled, is not sent when code sets the box, so the idle count goes back to
  // zero for the user's clicks alone.
  connect(c, &QCheckBox::clicked, this, [this] { state_.run.int_Idle_Minutes = 0; });
  return c;
}

// The combo comes back filled but in no layout; the caller has to add it to a row. chosen is an
// index counted from 0.
QComboBox* FrmReportWindow::New_Dial_Code_Combo(int chosen) {
  auto* combo = new QComboBox(band_);
  combo->setObjectName(QStringLiteral("CmbDialCode"));
  combo->setEditable(false);
  combo->setMinimumWidth(Twips_To_Px(this, 1500));
  const QSignalBlocker quiet(combo);
  for (const std::string& c : Dial_Code_Choices(state_.port_codes.str_Dial_Code_List)) combo->addItem(Q(c));
  combo->setCurrentIndex(chosen);
  return combo;
}

// With no printer chosen in the program the tip names the system's default printer.
void FrmReportWindow::Show_Printer_Tip(QWidget* print_button) const {
  print_button->setToolTip(state_.run.str_Current_Printer.empty() ? QPrinterInfo::defaultPrinterName()
                                                                  : Q(state_.run.str_Current_Printer));
}

// Gathers the table, the four heading lines and the services, then starts the Excel or the text
// export. The heading is read from the window now, so a caption the user has edited goes into the
// file. The window stays busy until the export calls done.
void FrmReportWindow::Export_Table(ReportExportVariant variant, bool excel, bool csv_ticked,
                                   const ExportChooser& chooser, const DesktopOpener& opener,
                                   std::function<void()> ended) {
  ReportExportRequest request;
  request.table = run_.table;
  request.heading = {Company_Name_For_Language(language_), windowTitle().toStdString(), Title_Line(),
                     label_date_->text().toStdString()};
  request.variant = variant;
  request.thai = Thai();
  request.csv_ticked = csv_ticked;
  request.xls_only = state_.system.str_Export_Data_To_XLS_Only;
  request.app_folder = App_Path();
  request.now = context_.clock.Now();

  ReportExportServices services;
  services.announce = &state_.announce;
  services.host = &Host();
  // The export may still show messages after the window has closed, so it holds the host itself.
  services.keep_alive = own_host_;
  if (chooser) {
    services.chooser = chooser;
  } else {
    // The program's state outlives every window; the host is held.
    AnnounceState& announce = state_.announce;
    AnnounceHost& host = Host();
    FrmBrowseContext browse{App_Path(), state_.appearance.int_Back_Color,
                            [&announce, &host, keep = own_host_](const std::string& t) {
                              Show_Announce_Msg(announce, host, "", t, "", std::string(kClickOk), 2);
                            }};
    services.chooser = Browse_Export_Chooser(std::move(browse), this);
  }
  services.opener = opener ? opener : Default_Desktop_Opener();
  QPointer<FrmReportWindow> self(this);
  // ended runs while the window still counts as busy, so it cannot start another export through
  // Export_Shown. If the window has gone, neither step is done.
  services.done = [self, ended = std::move(ended)](const ExportResult&) {
    if (!self) return;
    if (ended) ended();
    self->End_Busy();
  };
  // Raised before the export starts, so that an end reported at once finds the count already at 1.
  Begin_Busy();
  if (excel)
    Report_Excel_Button(std::move(request), std::move(services));
  else
    Report_Text_Button(std::move(request), std::move(services));
}

// The click resets the idle count even when a run in progress makes it do nothing else. check_csv_
// must have been made by then.
void FrmReportWindow::Export_Shown(ReportExportVariant variant, bool excel) {
  state_.run.int_Idle_Minutes = 0;
  if (Busy()) return;
  Export_Table(variant, excel, check_csv_->isChecked(), export_chooser, desktop_opener);
}

// Line breaks are taken out before the title is put into the window's language; the stored text
// never carries the mark, which Title_Line adds.
void FrmReportWindow::Set_Label_Job(const std::string& text) {
  label_job_text_ = Title_In_Window_Language(Without_Line_Breaks(text));
  label_job_->setText(Q(Title_Line()));
}

// Thai titles pass unchanged; for English the department names found in the directory are used to
// turn the title.
std::string FrmReportWindow::Title_In_Window_Language(const std::string& text) const {
  return language_ == "Thai" ? text : Title_In_Language(text, Department_Names().Pairs());
}

// Read at the first call and kept for the window's life, so later changes to the directory do not
// show here. Without a database an empty set is kept in the same way.
const DepartmentNames& FrmReportWindow::Department_Names() const {
  if (department_names_) return *department_names_;
  std::vector<ExtensionRow> rows;
  if (SQLite::Database* db = state_.directory_database.DataPhone_Connection.get())
    Read_Directory_Rows(db, "report title", rows);
  department_names_.emplace(rows, language_);
  return *department_names_;
}

// False means that work was not started because the window was busy. True says that it ran, not
// that it succeeded: a std::exception is logged and ends there, so that End_Busy still follows.
bool FrmReportWindow::Run_Busy(const std::function<void()>& work) {
  if (Busy()) return false;
  Begin_Busy();
  try {
    work();
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Report, kind_.code + " run failed: " + e.what());
  }
  End_Busy();
  return true;
}

// Busy is a count, because one piece of work can start inside another. The cursor changes on the
// step from 0 to 1 and goes back on the step from 1 to 0.
void FrmReportWindow::Begin_Busy() {
  if (busy_++ == 0) setCursor(Qt::WaitCursor);
}

void FrmReportWindow::End_Busy() {
  // Request_Close sets the count to 0 while work may still be under way; the test keeps a late
  // End_Busy from taking it to -1.
  if (busy_ > 0 && --busy_ == 0) unsetCursor();
}

// Runs step once from the event loop, also for 0 or a negative ms, so it never runs inside the
// call that schedules it.
void FrmReportWindow::Schedule(int ms, std::function<void()> step) {
  auto* t = new QTimer(this);
  t->setSingleShot(true);
  connect(t, &QTimer::timeout, this, [this, t, step = std::move(step)] {
    // The timer leaves the list before the step runs, because the step may itself schedule or stop
    // others. deleteLater is needed, as the timer is still sending its signal.
    std::erase(scheduled_, t);
    t->deleteLater();
    step();
  });
  t->start(ms > 0 ? ms : 0);
  scheduled_.push_back(t);
}

// The steps dropped here never run, and neither does an End_Busy inside them; the caller has to
// settle the busy count, as Request_Close does.
void FrmReportWindow::Stop_Scheduled() {
  for (QTimer* t : scheduled_) {
    t->stop();
    t->deleteLater();
  }
  scheduled_.clear();
}

void FrmReportWindow::Show_Wait(bool on) {
  if (on) {
    // The model lets go of the table first, so that the list cannot read rows while a build
    // changes them.
    model_.Clear();
    list_->hide();
    txt_show_->setGeometry(list_->geometry());
    txt_show_->show();
    txt_show_->raise();
  } else {
    txt_show_->hide();
    list_->show();
    list_->setFocus();
  }
}

// The model keeps a pointer to run_.table, not a copy, so clear it before the table is rebuilt.
// Columns hidden since the last call are shown again, and widths start anew from the model.
void FrmReportWindow::Show_Table() {
  model_.Set_Table(&run_.table);
  for (int c = 0; c < model_.columnCount(); ++c) {
    list_->setColumnHidden(c, false);
    list_->setColumnWidth(c, Twips_To_Px(this, model_.Column_Twips(c)));
  }
  // The settings' widths are the least: a title or an entry never shows cut.
  Fit_Columns(*list_);
}

// The label is set again because its mark depends on the new table. Notices come last, when the
// result already stands behind the message.
void FrmReportWindow::Show_Build_Result() {
  Show_Table();
  label_job_->setText(Q(Title_Line()));
  const std::string notices = Build_Notices_Text(run_.table);
  if (!notices.empty()) Show_Announce_Msg(state_.announce, Host(), "", notices, "", kClickOk, 2);
}

void FrmReportWindow::Request_Close() {
  // Set before close, so that closeEvent and done let a busy window go.
  close_requested_ = true;
  Stop_Scheduled();
  if (Busy()) {
    End_Runs();
    // A print waiting its moment has just lost its step and the End_Busy in it, so the count is
    // cleared by hand.
    busy_ = 0;
    unsetCursor();
  }
  close();
}

void FrmReportWindow::closeEvent(QCloseEvent* event) {
  // The user cannot close a window at work; the registry's request can.
  if (Busy() && !close_requested_) {
    event->ignore();
    return;
  }
  Stop_Scheduled();
  Closing_Once();
  event->accept();
}

// Escape and the dialog's own accept or reject come here without passing closeEvent first, so the
// busy test and the closing steps are needed here too.
void FrmReportWindow::done(int result) {
  if (Busy() && !close_requested_) return;
  Stop_Scheduled();
  Closing_Once();
  QDialog::done(result);
}

void FrmReportWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (txt_show_->isVisible()) txt_show_->setGeometry(list_->geometry());
}

bool FrmReportWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label_job_ && event->type() == QEvent::MouseButtonDblClick) {
    LabelJob_DblClick();
    // True ends the event here; the label does not see the double click.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// str_Announce_Input carries the caption to the input box and brings the edited one back. Any
// answer but "OK", or a caption that comes out empty, leaves the title as it is.
void FrmReportWindow::LabelJob_DblClick() {
  state_.run.int_Idle_Minutes = 0;
  AnnounceState& a = state_.announce;
  a.str_Announce_Input = windowTitle().toStdString();
  QPointer<FrmReportWindow> self(this);
  Show_Announce_Code(a, Host(), "5031NO", [self, &a] {
    if (!self || a.str_Announce_Answer != "OK") return;
    const std::string caption = Edited_Caption(a.str_Announce_Input);
    if (!caption.empty()) self->setWindowTitle(Q(caption));
  });
}

void FrmReportWindow::CmdSetting_Click() {
  state_.run.int_Idle_Minutes = 0;
  // Emptied first, or a "Set" left by an earlier dialog would start a refresh after a cancel.
  state_.run.str_Dialog_Set.clear();
  QPointer<FrmReportWindow> self(this);
  auto done = [self](const std::string& result) {
    if (!self) return;
    if (!result.empty()) self->state_.run.str_Dialog_Set = result;
    // Runs after a cancel as well. The refresh needs an answer, given either as result or left in
    // str_Dialog_Set, and a window that is not busy.
    self->After_Setting();
    if (!self->state_.run.str_Dialog_Set.empty() && !self->Busy()) self->CmdRefresh_Click();
  };
  if (context_.open_menu_setting)
    context_.open_menu_setting(this, std::move(done));
  else
    Open_Menu_Setting(state_, this, std::move(done));
}

// Prints the table without its cell colours; a derived window can put its own list here.
PrintList FrmReportWindow::Print_List() const { return Print_List_Of(run_.table, Title_Line(), false); }

PrintList FrmReportWindow::Print_List_Of(const ReportTable& t, const std::string& title_line, bool cell_colours) const {
  return Headed_Print_List(Table_Print_List(t, cell_colours), title_line);
}

PrintList FrmReportWindow::Headed_Print_List(PrintList list, const std::string& title_line) const {
  list.window = kind_.print_name;
  list.company = Company_Name_For_Language(language_);
  list.title = Print_Title(title_line);
  return list;
}

// The three lines are the caption, the report title and the date line, read from the window at the
// time of printing.
std::array<std::string, 3> FrmReportWindow::Print_Title(const std::string& title_line) const {
  return {Trim_Blanks(windowTitle().toStdString()), title_line, label_date_->text().toStdString()};
}

void FrmReportWindow::Add_Chart(std::function<void()> double_click) {
  chart_ = new ReportChartWidget(this);
  chart_->setObjectName(QStringLiteral("Chart"));
  // The chart goes right after the list with the same stretch of 1, so whichever of the two is
  // shown fills the same place.
  if (auto* box = qobject_cast<QBoxLayout*>(layout())) box->insertWidget(box->indexOf(list_) + 1, chart_, 1);
  chart_->hide();
  QPointer<FrmReportWindow> self(this);
  chart_->on_use = [self] {
    if (self) self->state_.run.int_Idle_Minutes = 0;
  };
  chart_->on_double_click = std::move(double_click);
}

// Returns true when the chart has taken the list's place and the caller has to draw it, false when
// the list is back. Excel export is off while the chart shows. Add_Chart must have been called
// before.
bool FrmReportWindow::Place_Chart_Or_List() {
  if (!check_graphic_->isChecked()) {
    chart_->Hide_Chart();
    chart_->hide();
    list_->show();
    cmd_excel_->setEnabled(true);
    chart_shown_ = false;
    return false;
  }
  cmd_excel_->setEnabled(false);
  list_->hide();
  chart_->show();
  // The chart's lines follow the height it has once it stands in the list's
  // place.
  layout()->activate();
  chart_shown_ = true;
  return true;
}

std::vector<ListPage> FrmReportWindow::Lay_Out_Pages(const PrintJob& job, int max_pages) const {
  return Lay_Out_List_Pages(Print_List(), job.frame, job.font, Print_Extras(state_, context_.clock), max_pages);
}

void FrmReportWindow::CmdPrint_Click() {
  state_.run.int_Idle_Minutes = 0;
  if (Busy()) return;
  QPointer<FrmReportWindow> self(this);
  Show_Announce_Msg(state_.announce, Host(), "Printer : " + Print_Question_Printer(state_), "",
                    "Sure to print ?", kClickOk, 1, [self](bool ok) {
                      // The answer comes later than the click, so the window may have closed or
                      // become busy meanwhile; both are tested again.
                      if (!self || !ok || self->Busy()) return;
                      self->Print_Confirmed();
                    });
}

void FrmReportWindow::Print_Confirmed() {
  // The print waits a moment, with the hourglass, so the window paints
  // before the pages are laid out.
  Begin_Busy();
  QPointer<FrmReportWindow> self(this);
  Schedule(context_.timings.print_ms, [self] {
    if (!self) return;
    self->Print_Now();
    self->End_Busy();
  });
}

void FrmReportWindow::Print_Now() {
  if (!context_.print_device) {
    Diag_Log(DiagEvent::Print, kind_.code + " not printed: no print device");
    return;
  }
  // Printing may change them; the paper and orientation in force before are
  // put back.
  MainRunState& r = state_.run;
  const int orientation = r.int_Orientation_Code;
  const int paper = r.int_Paper_Size_Code;
  const PrintJob job = Current_Print_Job(state_, kind_.print_name);
  // Printing passes 0 for max_pages where the preview passes 1, since that shows no more than the
  // first page.
  const std::vector<ListPage> pages = Lay_Out_Pages(job, 0);
  const PrintOutcome out = context_.print_device->Print_Pages(pages, job);
  // Put back before the outcome is looked at, so a failed print restores them too.
  r.int_Orientation_Code = orientation;
  r.int_Paper_Size_Code = paper;
  if (!out.ok) {
    Diag_Log(DiagEvent::Print, kind_.code + " not printed: " + out.error);
    Show_Announce_Msg(state_.announce, Host(), "", kPrinterError, "", kClickOk, 2);
    return;
  }
  Diag_Log(DiagEvent::Print, kind_.code + " printed: " + std::to_string(out.pages) + " pages" +
                                 (out.pdf.empty() ? std::string() : " to " + out.pdf.filename().string()));
  Tell_Print_To_Pdf(state_.announce, Host(), out);
}

void FrmReportWindow::CmdPreview_Click() {
  state_.run.int_Idle_Minutes = 0;
  if (!context_.print_device || Busy()) return;
  const PrintJob job = Current_Print_Job(state_, kind_.print_name);
  const std::vector<ListPage> pages = Lay_Out_Pages(job, 1);
  // A list that yields no page is previewed as one empty page.
  context_.print_device->Show_Preview(pages.empty() ? ListPage{} : pages.front(), job);
}

void Open_Report_Window(FrmReportWindow* window, std::function<void()> closed) {
  // closed is called when the window is destroyed, not when it is hidden. By then the derived
  // parts are gone, so it must not touch the window, and whatever it captured must still exist.
  if (closed) QObject::connect(window, &QObject::destroyed, [closed = std::move(closed)] { closed(); });
  window->setWindowModality(Qt::ApplicationModal);
  // The window opens over the whole screen, also where no window manager
  // maximises it.
  if (const QScreen* screen = window->screen()) window->setGeometry(screen->availableGeometry());
  window->showMaximized();
}

}  // namespace ovira
