/*
 * Runs the criteria window: it fills the boxes from the kept criteria, loads the list of the
 * chosen group, and on Go hands a snapshot of the controls to Run_Go_Command, copies the corrected
 * form back and opens the report. Two values run side by side throughout, the data text (label_,
 * Line_Value) and the text shown for it. The colour of a date or time box stands for its verdict
 * in valid_, which Go reads. However the window ends, Unload runs once and stores the special
 * filters.
 */
#include "main/report_windows/frm_billing.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "main/report_windows/report_window_steps.h"
#include "main/report_windows/selection_loaders.h"
#include "main/startup/ui/registered_window.h"
#include "platform/diag_log.h"
#include "shared/announce.h"
#include "shared/sites.h"
#include "shared/text.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {
namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }

constexpr std::string_view kYellow = "#ffff00";

// The numbers are those of the option buttons, 1 to 4; the arrays behind them count from 0.
ReportGroupOption Option_Of(int n) {
  switch (n) {
    case 1: return ReportGroupOption::Department;
    case 2: return ReportGroupOption::Extension;
    case 3: return ReportGroupOption::Trunk;
    case 4: return ReportGroupOption::Destination;
    default: return ReportGroupOption::None;
  }
}

}  // namespace

FrmBilling::FrmBilling(CriteriaWindowContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context)), criteria_(context_.state.report_criteria),
      language_(context_.state.system_keys.str_Language) {
  const bool thai = language_ == "Thai";
  setObjectName(thai ? "FrmThaiBilling" : "FrmEngBilling");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  close_timer_.setSingleShot(true);
  close_timer_.setInterval(context_.close_delay_ms);
  connect(&close_timer_, &QTimer::timeout, this, [this] {
    // A refused close leaves the request idle again.
    if (!close()) txt_unload_->setText(QStringLiteral("TxtUnload"));
  });
  // The controls must exist before Open_Window, which writes into them.
  Build_Controls();
  // The idle close empties the hidden box; the window closes 2 s later.
  QPointer<FrmBilling> self(this);
  Register_Window(context_.state.windows, this, &MainRunState::str_Open_Criteria_Window, thai ? "ThaSet" : "EngSet",
                  "Report", [self] { self->Request_Close(); });
  Open_Window();
}

// This covers a window deleted without being closed. The child boxes still exist at this point, as
// Qt's base destructors delete them later, so Unload can read them.
FrmBilling::~FrmBilling() { Unload(); }

void FrmBilling::Open_Window() {
  MainState& s = context_.state;
  s.windows.Activity();
  if (parentWidget()) setWindowIcon(parentWidget()->windowIcon());
  Set_Criteria_Colours();
  // Site 1 is selected for the loading below. The Combo1_Click(0) at the end of this method then
  // sets the criteria to "0" for all sites, without selecting another one.
  criteria_.str_Report_PABX = "1";
  Select_Site(s.sites, s.current_site, s.system_keys, s.timers, "1");
  criteria_step_ = "First";

  const std::string kind = Upper_Ascii(criteria_.str_Report_Kind);
  const std::string caption = Text(kind);
  setWindowTitle(Q(caption.empty() ? Text("Detail") : caption));
  const bool billing = kind == "BILLING";
  checks_[4]->setVisible(billing);
  checks_[5]->setVisible(billing);
  if (billing) {
    text_se_->clear();
    text_se_call_->clear();
  }

  options_[0]->setChecked(true);
  Set_Label({});

  const LocalDateTime now = context_.clock.Now();
  const CriteriaDefaults d =
      Criteria_Box_Defaults(criteria_.str_Report_Start_Date, criteria_.str_Report_End_Date,
                            criteria_.str_Report_Start_Time, criteria_.str_Report_End_Time, now.year, now.month, now.day);
  start_date_->setText(Q(d.start_date));
  start_time_->setText(Q(d.start_time));
  end_date_->setText(Q(d.end_date));
  end_time_->setText(Q(d.end_time));
  // A kept date may fail the check, so both boxes get their colour here. The second call also
  // judges the start box again if it is still yellow and the end date is valid.
  Date_Changed(start_date_);
  Date_Changed(end_date_);
  // The time boxes start white whatever text was kept; they are judged when Leave_Check runs for
  // them.
  Mark(start_time_, true);
  Mark(end_time_, true);
  checks_[0]->setChecked(Val_Number(criteria_.str_Check_Min_Cost) == 1);
  checks_[1]->setChecked(Val_Number(criteria_.str_Check_Min_Time) == 1);
  checks_[2]->setChecked(Val_Number(criteria_.str_Check_Time_Period) == 1);
  min_money_->setText(Q(criteria_.str_Min_Cost.empty() ? std::string("0.00") : criteria_.str_Min_Cost));
  if (criteria_.str_Min_Time.empty()) {
    min_time_->setText(QStringLiteral("0:00"));
  } else {
    // The duration is kept with "." and shown with ":", the reverse of what Store_Special_Filters
    // does.
    std::string t = criteria_.str_Min_Time;
    for (char& ch : t)
      if (ch == '.') ch = ':';
    criteria_.str_Min_Time = t;
    min_time_->setText(Q(t));
  }
  fill_start_->setText(Q(criteria_.str_Time_Period_Start.empty() ? std::string(kPeriodStartDefault)
                                                                 : criteria_.str_Time_Period_Start));
  fill_end_->setText(Q(criteria_.str_Time_Period_End.empty() ? std::string(kPeriodEndDefault)
                                                             : criteria_.str_Time_Period_End));
  checks_[3]->setChecked(Val_Number(criteria_.str_Special_Report) == 1);
  // Called for a tick alone, since the other branch of Check4_Click would put the limits just
  // filled in back to their defaults.
  if (checks_[3]->isChecked()) Check4_Click();

  Option_Click(1);

  combo1_->clear();
  // Combo1_Click decides by the last character of a line, so each entry must end in "L" or in its
  // site's digit.
  combo1_->addItem(QStringLiteral(" ALL"));
  for (int n = 1; n <= kSiteCount; ++n)
    if (Val_Number(s.sites.str_Site_MultiAction[static_cast<size_t>(n)]) == 1)
      combo1_->addItem(QStringLiteral(" PABX %1").arg(n));
  combo1_->setCurrentIndex(0);
  Combo1_Click(0);
}

void FrmBilling::Set_Criteria_Colours() {
  const std::string& colour = context_.state.appearance.int_Back_Color;
  Paint_Back_Colour(this, colour);
  for (QWidget* w : std::initializer_list<QWidget*>{frame1_, frame2_, go_, label_type_, label_job_})
    Paint_Back_Colour(w, colour);
  for (QRadioButton* o : options_) Paint_Back_Colour(o, colour);
  for (QCheckBox* c : checks_) Paint_Back_Colour(c, colour);
}

// A box that was never marked counts as valid.
bool FrmBilling::Box_Valid(const QLineEdit* box) const {
  const auto it = valid_.find(box);
  return it == valid_.end() || it->second;
}

// The verdict and the colour are set together here. Box_Valid reads the map and not the palette,
// so painting a box elsewhere would not change what Go sees.
void FrmBilling::Mark(QLineEdit* box, bool valid) {
  valid_[box] = valid;
  QPalette p = box->palette();
  p.setColor(QPalette::Base, valid ? QColor(255, 255, 255) : QColor(Q(kYellow)));
  box->setPalette(p);
}

void FrmBilling::Date_Changed(QLineEdit* box) {
  const bool valid = Date_Text_Valid(S(box->text()));
  Mark(box, valid);
  // Go can mark the end date yellow even though its text reads as a date. Entering a valid start
  // date then judges the end box again by its text alone and turns it white.
  QLineEdit* other = box == start_date_ ? end_date_ : start_date_;
  if (valid && !Box_Valid(other)) Mark(other, Date_Text_Valid(S(other->text())));
}

void FrmBilling::Leave_Check(QLineEdit* box) {
  // CommandGo_Click calls this while it walks edited_. The box's key is already in the map then,
  // so the assignment adds no entry and the walk stays valid.
  edited_[box] = false;
  const std::string text = S(box->text());
  if (box == start_date_ || box == end_date_) {
    const FieldCheck r = Date_Leave_Check(text, Box_Valid(box));
    if (r.text != text) box->setText(Q(r.text));  // runs the change check
    // The change check accepts more years than the leave check: 01/01/1999 turns white while it is
    // typed and yellow here. A pass is not marked, because white comes from the change check.
    if (!r.valid) Mark(box, false);
  } else if (box == start_time_ || box == end_time_) {
    const FieldCheck r = Time_Leave_Check(text, box == end_time_);
    if (r.text != text) box->setText(Q(r.text));
    // Unlike for dates, both verdicts are set here, so a corrected time turns white again at this
    // point.
    Mark(box, r.valid);
  } else if (box == fill_start_ || box == fill_end_) {
    const std::string r = Period_Leave_Check(text, box == fill_start_ ? kPeriodStartDefault : kPeriodEndDefault);
    if (r != text) box->setText(Q(r));
  } else if (box == min_money_) {
    box->setText(Q(Min_Cost_Leave(text)));
  } else if (box == min_time_) {
    box->setText(Q(Min_Time_Leave(text)));
  }
}

void FrmBilling::Check4_Click() {
  context_.state.windows.Activity();
  if (checks_[3]->isChecked()) {
    frame2_->show();
  } else {
    // Hiding the frame also drops its three ticks and limits, so no filter stays active out of
    // sight.
    for (int i = 0; i < 3; ++i) checks_[static_cast<size_t>(i)]->setChecked(false);
    min_money_->setText(QStringLiteral("0.00"));
    min_time_->setText(QStringLiteral("0:00"));
    fill_start_->setText(Q(kPeriodStartDefault));
    fill_end_->setText(Q(kPeriodEndDefault));
    frame2_->hide();
  }
  criteria_.str_Special_Report = checks_[3]->isChecked() ? "1" : "0";
}

// The two searches of the Billing report exclude each other; a ticked one
// shows its box and locks the lists.
void FrmBilling::Search_Check_Click(int n) {
  context_.state.windows.Activity();
  // n is 5 or 6: for 5 the own tick is checks_[4] and the other checks_[5], for 6 the reverse.
  QCheckBox* own = checks_[static_cast<size_t>(n - 1)];
  QCheckBox* other = checks_[static_cast<size_t>(n == 5 ? 5 : 4)];
  QLineEdit* own_box = n == 5 ? text_se_ : text_se_call_;
  QLineEdit* other_box = n == 5 ? text_se_call_ : text_se_;
  const std::string name = "Check" + std::to_string(n);
  const bool on = own->isChecked();
  if (on) {
    // The other search gets its plain caption back and its box hidden here too, so one click
    // leaves both searches in a consistent state.
    other->setChecked(false);
    other->setText(Q(Text(n == 5 ? "Check6" : "Check5")));
    other_box->hide();
  }
  own->setText(Q(Text(on ? name + "On" : name)));
  own_box->setVisible(on);
  if (on) {
    own_box->clear();
    own_box->setFocus();
  }
  // Unticking comes through here as well and frees the lists and the option frame again.
  for (QListWidget* l : lists_) l->setEnabled(!on);
  frame1_->setEnabled(!on);
}

void FrmBilling::Check7_Click() {
  context_.state.windows.Activity();
  criteria_.str_Report_All_Sub_Department = checks_[6]->isChecked() ? "1" : "0";
}

void FrmBilling::Combo1_Click(int index) {
  context_.state.windows.Activity();
  const std::string chosen = S(combo1_->itemText(index));
  // An index without an entry, such as -1 for an empty combo box, gives an empty text, on which
  // back() would be undefined.
  if (chosen.empty()) return;
  const char last = chosen.back();
  // "ALL" changes the criteria only; the site selected last stays the current one.
  if (last == 'L') {
    criteria_.str_Report_PABX = "0";
  } else if (last >= '1' && last <= '9') {
    criteria_.str_Report_PABX = std::string(1, last);
    MainState& s = context_.state;
    Select_Site(s.sites, s.current_site, s.system_keys, s.timers, criteria_.str_Report_PABX);
  }
}

// label_ keeps the data text, which goes to Go and to the extension list; only the widget gets the
// translated form.
void FrmBilling::Set_Label(const std::string& label) {
  label_ = label;
  label_job_->setText(Q(Shown(label)));
}

std::string FrmBilling::Shown(const std::string& text) const {
  return shown_departments_.Shown(text);
}

// Fill_List stores the data text only where the shown text differs from it, so a line without
// stored data is its own value.
std::string FrmBilling::Line_Value(const QListWidgetItem* item) {
  const QVariant value = item->data(Qt::UserRole);
  return S(value.isValid() ? value.toString() : item->text());
}

void FrmBilling::Option_Click(int n) {
  combo1_->show();
  context_.state.windows.Activity();
  options_[static_cast<size_t>(n - 1)]->setChecked(true);
  static constexpr const char* kGroups[] = {"DEP", "EXT", "TRK", "DES"};
  // This must run before the group is overwritten below, as it looks at the group being left. A
  // trunk or destination label means nothing for extensions and becomes the "all" label, while a
  // department label stays and is handed to Extension_List.
  if (n == 2 && (criteria_.str_Report_Group == "TRK" || criteria_.str_Report_Group == "DES")) {
    Set_Label(std::string(kAllLabel));
    selection_title_ = kAllLabel;
  }
  criteria_.str_Report_Group = kGroups[n - 1];
  label_type_->setText(Q(Trim_Blanks(Text("Option" + std::to_string(n))) + " :"));
  for (int i = 1; i <= 4; ++i) {
    QListWidget* list = lists_[static_cast<size_t>(i - 1)];
    // Only the list being opened is emptied; the hidden ones keep their lines, and
    // Form_Of_Controls still copies them.
    if (i == n) list->clear();
    list->setVisible(i == n);
  }
  if (n == 1) {
    checks_[6]->setVisible(Upper_Ascii(criteria_.str_Report_Kind) == "SUMMARY");
  } else {
    // The tick belongs to departments, so leaving them clears both the box and the criteria;
    // otherwise the hidden tick would still reach the report.
    checks_[6]->hide();
    checks_[6]->setChecked(false);
    criteria_.str_Report_All_Sub_Department = "0";
  }
  if (n == 1) {
    const std::string label = Department_Start_Label(Selection_Context());
    Set_Label(label);
    selection_title_ = label;
  } else if (n == 3 || n == 4) {
    Set_Label(std::string(kAllLabel));
    selection_title_ = kAllLabel;
  }
  // The loading comes last because Load_Extension_List reads label_, which has to be settled by
  // now.
  switch (n) {
    case 1: Load_Department_List(); break;
    case 2: Load_Extension_List(); break;
    case 3: Load_Trunk_List(); break;
    default: Fill_List(4, {Call_Class_Labels().begin(), Call_Class_Labels().end()}); break;
  }
}

void FrmBilling::Fill_List(int n, const std::vector<std::string>& lines) {
  QListWidget* list = lists_[static_cast<size_t>(n - 1)];
  list->clear();
  for (const std::string& l : lines) {
    const std::string shown = Shown(l);
    // Constructing the item with the list as parent adds it there, and the list then owns it.
    auto* item = new QListWidgetItem(Q(shown), list);
    if (shown != l) item->setData(Qt::UserRole, Q(l));
  }
}

void FrmBilling::List_Click(int n, QListWidgetItem* item) {
  if (!item) return;
  // The present labels go in and the new pair comes out, so a click may build on earlier ones.
  const SelectionLabels after = After_List_Click(Option_Of(n), Line_Value(item), {label_, selection_title_});
  Set_Label(after.label);
  selection_title_ = after.selection_title;
}

void FrmBilling::List_DblClick(int n, QListWidgetItem* item) {
  if (!item) return;
  if (n == 1) {
    // This starts from empty labels, so the outcome does not depend on what earlier clicks made of
    // them. The group is still "DEP" here, so Option_Click(2) keeps the new label and loads the
    // extensions with it.
    const SelectionLabels after = After_List_Click(ReportGroupOption::Department, Line_Value(item), {});
    Set_Label(after.label);
    selection_title_ = after.selection_title;
    Option_Click(2);
  } else if (n == 4) {
    // The text is copied out first, because Fill_List clears the list and deletes the item.
    const std::string entry = Trim_Blanks(Line_Value(item));
    MainState& s = context_.state;
    const auto lines = Destination_Drill_Down(entry, s.rate_tables, s.system_keys.str_Current_Zone, language_);
    // An entry with nothing below it leaves the label and the list as they are.
    if (!lines) return;
    Set_Label(entry);
    Fill_List(4, *lines);
  }
}

SelectionContext FrmBilling::Selection_Context() const {
  const MainState& s = context_.state;
  SelectionContext c;
  c.log_on = s.log_on;
  c.administrator = s.run.str_Admin_Log_On == "YES";
  c.str_Level_Login_Action_Status = s.user_levels.str_Level_Login_Action_Status;
  c.str_Current_Zone = s.system_keys.str_Current_Zone;
  c.str_Language = language_;
  // This is a pointer into the shared state and not a copy, so the context must not outlive that
  // state.
  c.code_tables = &s.rate_tables;
  return c;
}

void FrmBilling::Tell_Read_Error() {
  Show_Announce_Msg(context_.state.announce, context_.host, kListReadErrorTitle, kListReadError, "", "", 2);
}

std::vector<ExtensionRow> FrmBilling::Read_Extension_Rows(bool& failed) {
  failed = false;
  std::vector<ExtensionRow> rows;
  // A failure is flagged and not thrown, so the callers can fill their list first and show the
  // message afterwards.
  failed = !Read_Directory_Rows(context_.state.directory_database.DataPhone_Connection.get(), "criteria", rows);
  return rows;
}

void FrmBilling::Load_Department_List() {
  bool failed = false;
  const std::vector<ExtensionRow> rows = Read_Extension_Rows(failed);
  // The names must be set before the list is filled, since Fill_List translates each line through
  // them.
  shown_departments_ = DepartmentNames(rows, language_);
  Fill_List(1, Department_List(rows, Selection_Context()));
  Set_Label(label_);  // the start label in the window's language
  if (failed) Tell_Read_Error();
}

void FrmBilling::Load_Extension_List() {
  bool failed = false;
  const std::vector<ExtensionRow> rows = Read_Extension_Rows(failed);
  Fill_List(2, Extension_List(rows, label_));
  if (failed) Tell_Read_Error();
}

void FrmBilling::Load_Trunk_List() {
  std::vector<TrunkListRow> rows;
  bool failed = false;
  SQLite::Database* db = context_.state.directory_database.DataPhone_Connection.get();
  try {
    // A closed database takes the same path as a failed read: one log line, one message, no
    // exception leaving the method.
    if (!db) throw std::runtime_error("the directory database is not open");
    Read_Trunk_List_Rows(*db, rows);
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Directory, std::string("the criteria window could not read DataTrunk: ") + e.what());
    failed = true;
  }
  // The list keeps what was read before a failure.
  Fill_List(3, failed && rows.empty() ? std::vector<std::string>{} : Trunk_List(rows));
  if (failed) Tell_Read_Error();
}

GoForm FrmBilling::Form_Of_Controls() const {
  GoForm f;
  f.start_date = S(start_date_->text());
  f.end_date = S(end_date_->text());
  f.start_time = S(start_time_->text());
  f.end_time = S(end_time_->text());
  // The form carries the verdicts behind the colours, so a yellow mark set by an earlier Go still
  // counts until the box is judged again.
  f.start_date_invalid = !Box_Valid(start_date_);
  f.end_date_invalid = !Box_Valid(end_date_);
  f.start_time_invalid = !Box_Valid(start_time_);
  f.end_time_invalid = !Box_Valid(end_time_);
  f.all_sub_department = checks_[6]->isChecked();
  for (int n = 1; n <= 4; ++n)
    if (options_[static_cast<size_t>(n - 1)]->isChecked()) f.option = Option_Of(n);
  // All four lists are copied, not just the visible one, each line with its data text and whether
  // it is selected; f.option tells which group is meant.
  for (int n = 0; n < 4; ++n) {
    const QListWidget* list = lists_[static_cast<size_t>(n)];
    auto& lines = f.lists[static_cast<size_t>(n)];
    for (int i = 0; i < list->count(); ++i) lines.push_back({Line_Value(list->item(i)), list->item(i)->isSelected()});
  }
  f.extension_search = checks_[4]->isChecked();
  f.extension_search_text = S(text_se_->text());
  f.call_number_search = checks_[5]->isChecked();
  f.call_number_text = S(text_se_call_->text());
  // This is the data text, not the possibly translated caption on the label.
  f.label_caption = label_;
  f.selection_title = selection_title_;
  f.check_min_cost = checks_[0]->isChecked();
  f.check_min_time = checks_[1]->isChecked();
  f.check_time_period = checks_[2]->isChecked();
  f.min_cost = S(min_money_->text());
  f.min_time = S(min_time_->text());
  f.period_start = S(fill_start_->text());
  f.period_end = S(fill_end_->text());
  f.criteria_step = criteria_step_;
  return f;
}

void FrmBilling::CommandGo_Click() {
  // One report at a time: the flag falls in Report_Closed, and until then a further Go does
  // nothing.
  if (report_open_) return;
  // A box typed in loses the focus first: its leave check runs before the
  // run reads the boxes.
  for (auto& [box, edited] : edited_)
    if (edited) Leave_Check(const_cast<QLineEdit*>(box));
  context_.state.windows.Activity();
  GoServices services;
  // The directory is read only if the run asks for an extension. A failed read shows its message
  // and answers with an empty text.
  services.find_search_extension = [this](std::string_view typed) {
    bool failed = false;
    const std::vector<ExtensionRow> rows = Read_Extension_Rows(failed);
    if (failed) {
      Tell_Read_Error();
      return std::string();
    }
    return Find_Search_Extension(rows, typed);
  };
  // The form is passed as a changeable object: the run writes its corrections into it, and the
  // lines below bring them back to the window even when no report opens.
  GoForm form = Form_Of_Controls();
  const GoResult r = Run_Go_Command(criteria_, form, Selection_Context(), services, context_.clock.Now());

  if (S(start_date_->text()) != form.start_date) start_date_->setText(Q(form.start_date));
  if (S(end_date_->text()) != form.end_date) end_date_->setText(Q(form.end_date));
  // This comes after the date texts are set, because setting a text runs the change check, which
  // could turn the box white again.
  if (form.end_date_invalid) Mark(end_date_, false);
  if (form.extension_search) text_se_->setText(Q(form.extension_search_text));
  if (form.call_number_search) text_se_call_->setText(Q(form.call_number_text));
  criteria_step_ = form.criteria_step;
  selection_title_ = form.selection_title;
  Set_Label(form.label_caption);
  // Any other outcome opens nothing: the yellow box is the sign.
  if (r.outcome != GoOutcome::Open_Report) return;

  // Dropped lines are only announced; the report still opens with the lines that were kept.
  if (const std::size_t dropped = criteria_.str_Report_Select_List.Dropped(); dropped > 0) {
    const std::string text = Text("LeftOut") + " " + std::to_string(dropped) + " " + Text("LeftOutUnit");
    Diag_Log(DiagEvent::Report, "selection lines over 10,000 left out: " + std::to_string(dropped));
    Show_Announce_Msg(context_.state.announce, context_.host, "", text, "", "", 2);
  }
  const OpenReportWindow* open = context_.reports.For_Kind(criteria_.str_Report_Kind);
  // Either no entry or an empty function means there is nothing to open, so the former caption is
  // put back at once.
  if (!open || !*open) {
    Report_Closed(r.former_caption);
    return;
  }
  // Set before the call, so that a report which closes before the call returns still leaves the
  // flag false.
  report_open_ = true;
  // The report may end after this window is gone; the guarded pointer is null then and the
  // callback does nothing.
  QPointer<FrmBilling> self(this);
  (*open)(criteria_, this, [self, former = r.former_caption] {
    if (self) self->Report_Closed(former);
  });
}

// The run may have changed the label for the report, so the caption from before it is restored
// along with the cursor.
void FrmBilling::Report_Closed(const std::string& former_caption) {
  report_open_ = false;
  unsetCursor();
  Set_Label(former_caption);
}

// Clearing a box that is already empty is no change in Qt, which is why a refused close writes the
// text back: the next request then counts as a change again.
void FrmBilling::Request_Close() { txt_unload_->clear(); }

void FrmBilling::Store_Special_Filters() {
  auto flag = [](const QCheckBox* c) { return std::string(c->isChecked() ? "1" : "0"); };
  criteria_.str_Special_Report = flag(checks_[3]);
  criteria_.str_Check_Min_Cost = flag(checks_[0]);
  criteria_.str_Check_Min_Time = flag(checks_[1]);
  criteria_.str_Check_Time_Period = flag(checks_[2]);
  criteria_.str_Min_Cost = Trim_Blanks(S(min_money_->text()));
  // "3:00" is stored as "3.00", and Open_Window turns it back to "3:00" when the window is opened
  // again.
  std::string t = Trim_Blanks(S(min_time_->text()));
  for (char& ch : t)
    if (ch == ':') ch = '.';
  criteria_.str_Min_Time = t;
  criteria_.str_Time_Period_Start = Trim_Blanks(S(fill_start_->text()));
  criteria_.str_Time_Period_End = Trim_Blanks(S(fill_end_->text()));
}

void FrmBilling::Unload() {
  // closeEvent, done and the destructor all come here, and one closing can pass through several of
  // them; the flag lets the first one do the work.
  if (unloaded_) return;
  unloaded_ = true;
  // Unless the step reads "Do", the kind, title and group are emptied, so a window left at "First"
  // leaves no half-made choice behind. The special filters below are stored either way.
  if (criteria_step_ != "Do") {
    criteria_.str_Report_Kind.clear();
    criteria_.str_Report_Title.clear();
    criteria_.str_Report_Group.clear();
  }
  Store_Special_Filters();
  // A close still waiting on the timer is dropped, as the window is already ending.
  close_timer_.stop();
}

// The closing is never refused.
void FrmBilling::closeEvent(QCloseEvent* event) {
  Unload();
  event->accept();
}

// Escape and the accept and reject calls end a QDialog through here without a close event, so the
// filters must be stored on this path too.
void FrmBilling::done(int result) {
  Unload();
  QDialog::done(result);
}

}  // namespace ovira
