/*
 * Shows one item of the selection at a time and rebuilds its list on a timer. The constructor
 * fills the band and restores the boxes, then Timer_Startup sets up the first step and marks the
 * window ready. Previous and Next go through Apply_Step and Start_Reload, while Refresh schedules
 * its build directly; both ways end in Build_Now. They share reload_generation_: each request
 * takes a new number, and a queued build whose number is no longer the current one is dropped.
 */
#include "main/report_windows/frm_report_billing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

#include "main/options/frm_option_windows.h"
#include "main/report_windows/selection_loaders.h"
#include "main/reports/engine/summary_list.h"
#include "platform/diag_log.h"
#include "shared/announce.h"
#include "shared/list_field_titles.h"
#include "shared/sorted_list.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The first column is the key for Window_Text and, for the boxes, also the name handed to
// Band_Box. Check1 to Check10 must keep this spelling because Build_Band puts those names together
// from a number.
constexpr std::array<WindowText, 16> kTexts{{
    {"Caption", "รายงานค่าโทร", "Billing Report"},
    {"CheckCSVFiles", "ไฟล์ CSV", "CSV File"},
    {"CheckPrintAll", "ทุกรายงาน", "All Report"},
    {"Check1", "โทรภายใน", "Internal"},
    {"Check2", "โทรเข้า", "Incoming"},
    {"Check3", "ในจังหวัด", "Local."},
    {"Check4", "โทรมือถือ", "Mobile."},
    {"Check5", "ต่างจังหวัด", "Long Dx."},
    {"Check6", "ต่างประเทศ", "Over Sea."},
    {"Check7", "Tie Line", "Tie Line."},
    {"Check8", "TelNet", "TelNet."},
    {"Check9", "สายที่ไม่ได้รับ", "Mis Call"},
    {"Check10", "รายงานสายที่ไม่ได้รับ", "Mis Call - Report"},
    {"CmdSetting", "ตั้งค่า", "Setting"},
    {"CmdRefresh", "ทำใหม่", "Refresh"},
    {"CmdPrint", "พิมพ์", "Print"},
}};

ReportWindowKind Billing_Kind(const MainState& s) {
  return Report_Window_Kind(s, std::string(Window_Text(kTexts, "Caption", s.system_keys.str_Language)),
                            "Bil", "Billing", 2);
}

// The callbacks hold state and host by reference, so both must outlive the stepping object that
// receives them.
BillingItemStepping::Services Stepping_Services(MainState& state, AnnounceHost& host) {
  BillingItemStepping::Services services;
  services.read_extensions = [&state](std::vector<ExtensionRow>& rows) {
    return Read_Directory_Rows(state.directory_database.DataPhone_Connection.get(), "Billing", rows);
  };
  services.read_failed = [&state, &host] {
    Show_Announce_Msg(state.announce, host, kListReadErrorTitle, kListReadError, "", "", 2);
  };
  return services;
}

}  // namespace

// The criteria have been handed to the base by the time stepping_ is built, so it reads them
// through run() and not from the parameter.
FrmReportBilling::FrmReportBilling(ReportWindowContext context, ReportCriteria criteria, QWidget* parent)
    : FrmReportWindow(context, std::move(criteria), Billing_Kind(context.state), parent),
      stepping_(run().criteria, language(), Stepping_Services(context_.state, Host())) {
  setObjectName(Thai() ? QStringLiteral("FrmThaiReportBilling") : QStringLiteral("FrmEngReportBilling"));
  // The Thai edition rebuilds sooner after Refresh.
  if (Thai() && context_.timings.refresh_ms == ReportWindowTimings{}.refresh_ms) context_.timings.refresh_ms = 100;
  // Comes before the boxes are restored and the label is set: Check(n), check_csv_ and Dial_Code()
  // use widgets that are made here.
  Build_Band();
  Build_Export_Controls();

  // Slots 1 to 8 belong to Check1 to Check8 and slot 0 to Check9. Check10 has no slot, so it is
  // not carried over between openings.
  const auto& show = state_.report_show.int_Billing_Report_Show;
  for (int n = 1; n <= 8; ++n) Check(n)->setChecked(show[static_cast<std::size_t>(n)] == 1);
  Check(9)->setChecked(show[0] == 1);
  check_csv_->setChecked(Val_Number(state_.system.str_Export_Data_To_CSV_Only) == 1);

  Set_Label_Job(Report_Prefix(language()) + Shown_Report_Title(run().criteria.str_Report_Title) + "  -->> Dial : " + Dial_Code());
  Set_Print_Tip();
  connect(List(), &QTableView::doubleClicked, this, [this] { Listview_Billing_DblClick(); });
  // The window may be closed before the delay is over; the QPointer is then null and the timer
  // does nothing.
  QPointer<FrmReportBilling> self(this);
  Schedule(context_.timings.startup_ms, [self] {
    if (self) self->Timer_Startup();
  });
}

// Called here and not left to the base destructor, where a virtual call would no longer reach this
// class's Window_Closing.
FrmReportBilling::~FrmReportBilling() { Closing_Once(); }

void FrmReportBilling::Build_Band() {
  QBoxLayout* row = New_Band_Row();
  auto text = [this](std::string_view name) { return Q(Window_Text(kTexts, name, language())); };
  Add_Setting_And_Export_Buttons(row, text("CmdSetting"));
  cmd_left_ = Band_Button(row, "CmdReportLeft", QStyle::SP_ArrowLeft);
  cmd_right_ = Band_Button(row, "CmdReportRight", QStyle::SP_ArrowRight);
  Add_Preview_And_Print_Buttons(row, text("CmdPrint"));

  auto box = [&](const char* name) { return Band_Box(text(name), name); };
  auto* pair = new QGridLayout;
  check_csv_ = box("CheckCSVFiles");
  check_print_all_ = box("CheckPrintAll");
  // Until the first step is set up, no run over the items.
  check_print_all_->setEnabled(false);
  pair->addWidget(check_csv_, 0, 0);
  pair->addWidget(check_print_all_, 1, 0);
  row->addLayout(pair);
  cmd_refresh_ = Band_Button(row, "CmdRefresh", QStyle::SP_BrowserReload, text("CmdRefresh"));

  auto* classes = new QGridLayout;
  for (int n = 1; n <= 10; ++n) {
    const std::string name = "Check" + std::to_string(n);
    checks_[static_cast<std::size_t>(n - 1)] = box(name.c_str());
    // Fills two rows column by column: Check3 goes to row 0, column 1 and Check4 to row 1, column
    // 1. Check9 and Check10 get a grid of their own behind the separator.
    if (n <= 8) classes->addWidget(checks_[static_cast<std::size_t>(n - 1)], (n - 1) % 2, (n - 1) / 2);
  }
  row->addLayout(classes);
  auto* sep = new QFrame(band_);
  sep->setFrameShape(QFrame::VLine);
  sep->setFrameShadow(QFrame::Sunken);
  row->addWidget(sep);
  auto* missed = new QGridLayout;
  missed->addWidget(Check(9), 0, 0);
  missed->addWidget(Check(10), 1, 0);
  QPalette red = Check(10)->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  Check(10)->setPalette(red);
  row->addLayout(missed);
  dial_code_ = New_Dial_Code_Combo(0);
  row->addWidget(dial_code_);
  row->addStretch(1);

  Connect_Band_Buttons();
  connect(cmd_left_, &QPushButton::clicked, this, [this] { CmdReportLeft_Click(); });
  connect(cmd_right_, &QPushButton::clicked, this, [this] { CmdReportRight_Click(); });
  // Qt does not emit clicked for setChecked, so ticking this box from code starts no rebuild.
  connect(Check(10), &QCheckBox::clicked, this, [this] { Check10_Click(); });
  connect(dial_code_, &QComboBox::currentIndexChanged, this, [this] {
    // A choice made while the window is being filled does not rebuild.
    if (!ready_) return;
    state_.run.int_Idle_Minutes = 0;
    CmdRefresh_Click();
  });
  // Until the first step is set up, neither button steps.
  cmd_left_->setEnabled(false);
  cmd_right_->setEnabled(false);
}

std::string FrmReportBilling::Dial_Code() const { return dial_code_->currentText().toStdString(); }

// Build_Now calls this when the timer fires, so the boxes count as they stand at the build and not
// as they stood at the click. Classes are counted from 0 here: Check3 is classes[2], while its
// saved slot is 3.
BillingOptions FrmReportBilling::Options() const {
  BillingOptions o;
  for (int n = 1; n <= 8; ++n) o.classes[static_cast<std::size_t>(n - 1)] = Check(n)->isChecked();
  o.mis_call = Check(9)->isChecked();
  o.mis_call_report = Check(10)->isChecked();
  o.dial_code = Dial_Code();
  return o;
}

BillingDisplay FrmReportBilling::Display() const {
  BillingDisplay d;
  d.layout = state_.list_layout;
  d.Thai_Billing_View_Space = state_.report_views.Thai_Billing_View_Space;
  // A blank setting is skipped, which leaves the default limit of BillingDisplay in place.
  if (!Trim_Blanks(state_.system.str_Max_Record_To_Display_Billing).empty())
    d.str_Max_Record_To_Display_Billing = state_.system.str_Max_Record_To_Display_Billing;
  d.status_ShowNameInReport = state_.system.status_ShowNameInReport;
  d.str_Calling_Show_DialCode = state_.calling_show.str_Calling_Show_DialCode;
  d.str_SignAddCodeDial = state_.reload.str_SignAddCodeDial;
  d.Status_Do_Tieline_CodeAddCall = state_.reload.Status_Do_Tieline_CodeAddCall;
  // Titles are stored under their field number, starting at 1; slot 0 is not filled here.
  for (int f = 1; f <= kListFieldCount; ++f)
    d.column_titles[static_cast<std::size_t>(f)] = std::string(List_Field_Title(f, language()));
  if (Thai()) d.class_captions = kSummaryThaiCaptions;
  return d;
}

// ready_ is set only after the first step is on screen, since the dial code and the step buttons
// are ignored until then. When Set_Up returns false the window still becomes ready, but no build
// is started.
void FrmReportBilling::Timer_Startup() {
  const bool build = stepping_.Set_Up();
  Apply_Step();
  Show_Wait(false);
  ready_ = true;
  if (build) Start_Reload();
}

// Must follow every successful step, before the reload. It is also what first enables the step
// buttons, which Build_Band leaves disabled.
void FrmReportBilling::Apply_Step() {
  const StepView& v = stepping_.view();
  Set_Label_Job(v.label);
  cmd_left_->setEnabled(v.left_enabled);
  cmd_right_->setEnabled(v.right_enabled);
  // "All Report" is for selections of several items, and not while a run
  // over them prints.
  check_print_all_->setEnabled(v.print_all_enabled && !print_all_);
}

// Works in two delays. During the first the window is not yet busy, so further steps are accepted
// and each replaces the one before: after two quick steps the timer of number 1 finds number 2
// current and returns, and only the second item is built. The second delay starts once the wait
// panel has been asked for, and the build follows it.
void FrmReportBilling::Start_Reload() {
  // A step asked for while a rebuild is pending starts the cycle again.
  const int generation = ++reload_generation_;
  // Emptied at once, so the previous item's rows do not stand under the new item's label.
  model().Clear();
  QPointer<FrmReportBilling> self(this);
  Schedule(context_.timings.reload_ms, [self, generation] {
    if (!self || generation != self->reload_generation_) return;
    self->Begin_Busy();
    self->Show_Wait(true);
    self->Schedule(self->context_.timings.reload_build_ms, [self, generation] {
      if (!self) return;
      // Only the build depends on the number. End_Busy runs either way, because Begin_Busy has
      // already been called and the window would otherwise stay busy.
      if (generation == self->reload_generation_) self->Build_Now();
      self->End_Busy();
    });
  });
}

// A build that throws a standard exception leaves result_ as it was and marks the table as failed.
// It still counts in builds_, and the wait panel is taken down as after a good build.
void FrmReportBilling::Build_Now() {
  try {
    result_ = Do_Build_Billing_Report(run(), Report_Inputs_Of(state_, context_.clock), Options(), Display());
    if (!result_.job_caption.empty()) Set_Label_Job(result_.job_caption);
  } catch (const std::exception& e) {
    Mark_Build_Failed(run().table, "Billing", e);
  }
  ++builds_;
  Show_Build_Result();
  Show_Wait(false);
}

void FrmReportBilling::CmdRefresh_Click() {
  // Comes before the busy test, so a click that is turned down still resets the count.
  state_.run.int_Idle_Minutes = 0;
  if (Busy()) return;
  Set_Label_Job(Refresh_Label(Label_Job(), run().criteria.str_Report_Title, Dial_Code(), language()));
  // The new number also cancels a reload still in its first delay, so the item is not built twice.
  const int generation = ++reload_generation_;
  Begin_Busy();
  Show_Wait(true);
  QPointer<FrmReportBilling> self(this);
  Schedule(context_.timings.refresh_ms, [self, generation] {
    if (!self) return;
    if (generation == self->reload_generation_) self->Build_Now();
    self->End_Busy();
  });
}

void FrmReportBilling::CmdReportRight_Click() {
  state_.run.int_Idle_Minutes = 0;
  if (Busy() || !ready_) return;
  // Next returns false when there is no step to show; the label, the buttons and the list then
  // stay as they are.
  if (stepping_.Next(Dial_Code())) {
    Apply_Step();
    Start_Reload();
  }
}

void FrmReportBilling::CmdReportLeft_Click() {
  state_.run.int_Idle_Minutes = 0;
  if (Busy() || !ready_) return;
  if (stepping_.Previous(Dial_Code())) {
    Apply_Step();
    Start_Reload();
  }
}

// While the window is busy CmdRefresh_Click drops the request, but the tick stays and the next
// build reads it through Options().
void FrmReportBilling::Check10_Click() {
  state_.run.int_Idle_Minutes = 0;
  CmdRefresh_Click();
}

// Changes the width in the table already built and shows it again, without a new build. Before
// there are any columns it does nothing.
void FrmReportBilling::Set_Column_One_Width() {
  ReportTable& t = run().table;
  if (t.columns.empty()) return;
  const long long units = Val_Whole(Trim_Blanks(state_.report_views.Thai_Billing_View_Space));
  t.columns[0] = Column_Of_Width_Units(t.columns[0].title, t.columns[0].align, static_cast<int>(units));
  Show_Table();
}

void FrmReportBilling::Listview_Billing_DblClick() {
  if (Busy()) return;
  // An answer left from an earlier dialog would otherwise count as a save and start a reload.
  state_.run.str_Dialog_Set.clear();
  QPointer<FrmReportBilling> self(this);
  auto done = [self](const std::string& result) {
    if (!self) return;
    if (!result.empty()) self->state_.run.str_Dialog_Set = result;
    // The width is applied whatever the answer was; only the reload needs one. Busy() is asked
    // again because work may have started while the dialog was open.
    self->Set_Column_One_Width();
    if (!self->state_.run.str_Dialog_Set.empty() && !self->Busy()) self->Start_Reload();
  };
  if (open_column_layout) {
    open_column_layout(this, std::move(done));
    return;
  }
  auto* form = new FrmForm(state_.list_layout, state_.report_views, true, state_.appearance.int_Back_Color, language());
  // The flags are passed along because setParent without them would make the form a plain child
  // drawn inside this window.
  form->setParent(this, form->windowFlags() | Qt::Dialog);
  Open_Modal(form, std::move(done));
}

// The print button names the printer in use.
void FrmReportBilling::Set_Print_Tip() { Show_Printer_Tip(cmd_print_); }

void FrmReportBilling::After_Setting() { Set_Print_Tip(); }

void FrmReportBilling::Window_Closing() {
  // The same slots as the constructor reads: 1 to 8 for the classes, 0 for Check9.
  auto& show = state_.report_show.int_Billing_Report_Show;
  for (int n = 1; n <= 8; ++n) show[static_cast<std::size_t>(n)] = Check(n)->isChecked() ? 1 : 0;
  show[0] = Check(9)->isChecked() ? 1 : 0;
}

// The context is asked for at each opening, not once when the hook is made, so every window starts
// from the current one.
OpenReportWindow Billing_Report_Hook(std::function<ReportWindowContext()> context) {
  return [context = std::move(context)](ReportCriteria criteria, QWidget* owner, std::function<void()> closed) {
    auto* window = new FrmReportBilling(context(), std::move(criteria), owner);
    Open_Report_Window(window, std::move(closed));
  };
}

}  // namespace ovira
