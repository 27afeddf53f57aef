/*
 * Runs the mail report window: a recipient list, a wizard that makes schedules, and a list of the
 * existing ones. The constructor builds the three columns, fills the lists from the two settings
 * files and shows the wizard's first step. Each press of the wizard's button copies the controls
 * into choices_, hands them to wizard_ and redraws the step from its answer. Questions and child
 * windows report back through callbacks, and the lists are read again from file after a change
 * instead of being edited in place.
 */
#include "main/email/frm_email_report.h"

#include <QButtonGroup>
#include <QCheckBox>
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

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>

#include "main/email/email_recipients.h"
#include "main/email/frm_email_add.h"
#include "main/email/frm_email_config.h"
#include "main/email/frm_email_log.h"
#include "main/email/frm_email_send_time.h"
#include "main/email/frm_email_show_selected.h"
#include "main/reports/engine/department_names.h"
#include "main/startup/work_modes.h"
#include "platform/diag_log.h"
#include "shared/settings_file.h"
#include "shared/sorted_list.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"

namespace ovira {
namespace {

// QString::fromStdString and toStdString both use UTF-8, so Thai text passes through U and S
// unchanged.
QString U(const std::string& t) { return QString::fromStdString(t); }
std::string S(const QString& t) { return t.toStdString(); }

// A label that answers a double click (the send time).
class DoubleClickLabel final : public QLabel {
 public:
  using QLabel::QLabel;
  // May be left empty; the handler tests it before the call.
  std::function<void()> double_clicked;

 protected:
  // The event is not looked at, so a double click with any mouse button counts, unlike
  // MailClickLabel, which wants the left one.
  void mouseDoubleClickEvent(QMouseEvent*) override {
    if (double_clicked) double_clicked();
  }
};

}  // namespace

// An empty path selects the program's own schedule or configuration file, and a given path
// replaces it. The Build_ methods must run before the connections, the loads and Show_Step,
// because they create the widgets those use through member pointers that are null until then.
FrmEmailReport::FrmEmailReport(MainSettings& settings, MainRunState& run, SQLite::Database* directory,
                               AnnounceState* announce, AnnounceHost* host, std::filesystem::path schedule_file,
                               std::filesystem::path config_file)
    : EmailDialog(settings, announce, host),
      run_(run),
      directory_(directory),
      schedule_file_(schedule_file.empty() ? Schedule_Ini() : std::move(schedule_file)),
      config_file_(config_file.empty() ? Configuration_Ini() : std::move(config_file)),
      wizard_(schedule_file_) {
  setWindowTitle(QStringLiteral(" E-Mail Report ..."));
  auto* layout = new QHBoxLayout(this);
  Build_Recipients(layout);
  Build_Wizard(layout);
  Build_Schedules(layout);
  connect(send_, &QPushButton::clicked, this, [this] { Send_Schedule(); });
  connect(next_, &QPushButton::clicked, this, [this] { Next_Clicked(); });
  connect(&timer1_, &QTimer::timeout, this, [this] { Refresh_Count(); });
  // Every two seconds the count and the state of the wizard's button are worked out again from
  // list3_. The timer only looks at the list on screen and does not read the schedule file.
  timer1_.start(2000);

  Load_Email_User_List();
  Load_Schedule_List();
  Show_Step();
  Finish_Layout();
}

// The recipients: their list, Add, Del and the mail settings.
void FrmEmailReport::Build_Recipients(QBoxLayout* into) {
  auto* frame1 = new QGroupBox(QStringLiteral(" E-Mail Setting < Automatics >"), this);
  frame1->setObjectName(QStringLiteral("Frame1"));
  auto* f1 = new QVBoxLayout(frame1);
  list1_ = new QListWidget(frame1);
  list1_->setObjectName(QStringLiteral("List1"));
  list1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  f1->addWidget(list1_);
  auto* add = Email_Button(frame1, "CmdAdd", "Add.");
  del_ = Email_Button(frame1, "CmdDel", "Del.");
  // Stays disabled until a row is clicked. Whatever reloads the list disables it again, because
  // the reload drops the selection.
  del_->setEnabled(false);
  auto* config = Email_Button(frame1, "CmdConfig", "< E-Mail Config >");
  auto* row1 = new QHBoxLayout;
  row1->addWidget(add);
  row1->addWidget(del_);
  row1->addWidget(config);
  f1->addLayout(row1);
  into->addWidget(frame1);

  connect(add, &QPushButton::clicked, this, [this] {
    // The QPointer turns null if this window is destroyed while the child is open, so the callback
    // then does nothing instead of touching a dead object.
    Open_Modal(new FrmEmailAdd(settings_, announce_, host_), [self = QPointer<FrmEmailReport>(this)](const std::string&) {
      if (!self) return;
      self->Load_Email_User_List();
      self->del_->setEnabled(false);
    });
  });
  connect(config, &QPushButton::clicked, this, [this] { Open_Modal(new FrmEmailConfig(settings_, announce_, host_)); });
  connect(del_, &QPushButton::clicked, this, [this] { Delete_Selected_Users(); });
  connect(list1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    del_->setEnabled(true);
    // A click on a recipient doubles as address entry, but only while the wizard shows its e-mail
    // step; at other steps it just enables "Del.".
    if (!to_email_->isVisible()) return;
    const std::string row = S(item->text());
    const std::size_t tab = row.find('\t');
    // The address is what follows the first tab: "Ann\tann@host" gives "ann@host". A row without a
    // tab is taken whole.
    texts_[4]->setText(U(tab == std::string::npos ? row : row.substr(tab + 1)));
  });
}

// The wizard that makes a schedule, one step at a time.
void FrmEmailReport::Build_Wizard(QBoxLayout* into) {
  auto* frame2 = new QGroupBox(QStringLiteral(" Create Schedule "), this);
  frame2->setObjectName(QStringLiteral("Frame2"));
  auto* f2 = new QVBoxLayout(frame2);
  prompt_ = new QLabel(frame2);
  prompt_->setObjectName(QStringLiteral("Label1"));
  next_ = Email_Button(frame2, "CmdNext", "NEW >>");
  auto* head = new QHBoxLayout;
  head->addWidget(prompt_, 1);
  head->addWidget(next_);
  f2->addLayout(head);
  // Makes the radio button named Option k and stores it at index k - 1, so Option8 is options_[7].
  // The numbers follow the names and not the place on screen, which is why Trunk is 8 beside 3 and
  // 4. Options 5 and 6 are made in Build_Period.
  auto option = [&](int k, const char* caption, QWidget* parent, QLayout* rows) {
    auto* o = new QRadioButton(QString::fromUtf8(caption), parent);
    o->setObjectName(QStringLiteral("Option%1").arg(k));
    options_[static_cast<std::size_t>(k - 1)] = o;
    rows->addWidget(o);
    return o;
  };
  type_ = new QGroupBox(QStringLiteral(" Type "), frame2);
  auto* ft = new QVBoxLayout(type_);
  option(1, " Summary Report", type_, ft)->setChecked(true);
  option(2, " Detail Report", type_, ft);
  f2->addWidget(type_);
  type_labels_ = new QWidget(frame2);
  auto* fl = new QHBoxLayout(type_labels_);
  lang_ = new MailClickLabel(U(choices_.lang_caption), type_labels_);
  lang_->setObjectName(QStringLiteral("LabelLang"));
  file_ = new MailClickLabel(U(choices_.file_caption), type_labels_);
  file_->setObjectName(QStringLiteral("LabelFileAttach"));
  // Room for the longest caption of each label.
  lang_->setMinimumWidth(lang_->fontMetrics().horizontalAdvance(U(Next_Lang_Caption("English"))) + 8);
  file_->setMinimumWidth(file_->fontMetrics().horizontalAdvance(QStringLiteral("CSV (Excel)")) + 8);
  fl->addWidget(lang_);
  fl->addWidget(new QLabel(QStringLiteral("/"), type_labels_));
  fl->addWidget(file_);
  fl->addStretch();
  f2->addWidget(type_labels_);
  // A click writes the next caption straight into choices_, so Next_Clicked has no need to read
  // these two labels. The caption itself is the stored value.
  lang_->clicked = [this] {
    choices_.lang_caption = Next_Lang_Caption(choices_.lang_caption);
    lang_->setText(U(choices_.lang_caption));
  };
  file_->clicked = [this] {
    choices_.file_caption = Next_File_Caption(choices_.file_caption);
    file_->setText(U(choices_.file_caption));
  };
  report_for_ = new QGroupBox(QStringLiteral(" Report for "), frame2);
  auto* fr = new QVBoxLayout(report_for_);
  option(3, " Department", report_for_, fr)->setChecked(true);
  option(4, " Extension", report_for_, fr);
  option(8, " Trunk", report_for_, fr);
  f2->addWidget(report_for_);
  list2_ = new QListWidget(frame2);
  list2_->setObjectName(QStringLiteral("List2"));
  f2->addWidget(list2_);
  Build_Period(frame2, f2);
  to_email_ = new QGroupBox(QStringLiteral(" To E-Mail (1) "), frame2);
  auto* fe = new QVBoxLayout(to_email_);
  option(7, " Automatics Sending", to_email_, fe)->setEnabled(false);
  texts_[4] = Email_Edit(to_email_, "Text5");
  fe->addWidget(texts_[4]);
  f2->addWidget(to_email_);
  call_type_ = new QGroupBox(QStringLiteral(" Call Type "), frame2);
  auto* fc = new QGridLayout(call_type_);
  static const char* const kCalls[8] = {" Internal", " Incoming", " Local", " Mobile",
                                        "Long Dx.", "International", "Tie Line", " Telnet"};
  for (int k = 0; k < 8; ++k) {
    auto* c = new QCheckBox(QString::fromUtf8(kCalls[k]), call_type_);
    c->setObjectName(QStringLiteral("Check%1").arg(k + 1));
    c->setChecked(choices_.calls[static_cast<std::size_t>(k)]);
    checks_[static_cast<std::size_t>(k)] = c;
    // Two columns filled row by row: Incoming (k = 1) lands in row 0, column 1 and Local (k = 2)
    // in row 1, column 0.
    fc->addWidget(c, k / 2, k % 2);
  }
  f2->addWidget(call_type_);
  f2->addStretch();
  into->addWidget(frame2, 1);
  // Each group of options chooses one.
  for (auto ids : {std::array<int, 3>{1, 2, 0}, std::array<int, 3>{3, 4, 8}, std::array<int, 3>{5, 6, 0}}) {
    // The 0 only pads a pair to three entries and is skipped. Build_Period must have run by now,
    // since it fills options_[4] and options_[5]; Option7 belongs to no group.
    auto* group = new QButtonGroup(this);
    for (int k : ids)
      if (k) group->addButton(options_[static_cast<std::size_t>(k - 1)]);
  }
}

// The wizard's date choice: last month, or the days and times typed.
void FrmEmailReport::Build_Period(QWidget* frame, QBoxLayout* column) {
  period_ = new QGroupBox(QStringLiteral(" Select date "), frame);
  auto* fp = new QGridLayout(period_);
  auto* last = new QRadioButton(QStringLiteral(" Last month Report"), period_);
  auto* customer = new QRadioButton(QStringLiteral(" Defines by Customer"), period_);
  last->setObjectName(QStringLiteral("Option5"));
  customer->setObjectName(QStringLiteral("Option6"));
  options_[4] = last;
  options_[5] = customer;
  last->setChecked(true);
  fp->addWidget(last, 0, 0, 1, 2);
  fp->addWidget(customer, 1, 0, 1, 2);
  const char* period_labels[4] = {"Date Start every", "Time :", "Date End every", "Time :"};
  const char* period_texts[4] = {"1", "00:00:00", "28", "23:59:59"};
  for (int k = 0; k < 4; ++k) {
    // Each row holds two label and edit pairs, starting below the two radio buttons. For k = 3 the
    // row is 2 + 3 / 2 = 3, the label goes in column 2 and the edit in column 3.
    fp->addWidget(new QLabel(QString::fromUtf8(period_labels[k]), period_), 2 + k / 2, (k % 2) * 2);
    auto* t = Email_Edit(period_, ("Text" + std::to_string(k + 1)).c_str(), period_texts[k]);
    // Matches the preset "Last month" choice. The clicked signal does not fire for setChecked, so
    // the starting state has to be set here by hand.
    t->setEnabled(false);
    texts_[static_cast<std::size_t>(k)] = t;
    fp->addWidget(t, 2 + k / 2, (k % 2) * 2 + 1);
  }
  connect(last, &QRadioButton::clicked, this, [this] {
    for (int k = 0; k < 4; ++k) texts_[static_cast<std::size_t>(k)]->setEnabled(false);
  });
  connect(customer, &QRadioButton::clicked, this, [this] {
    for (int k = 0; k < 4; ++k) texts_[static_cast<std::size_t>(k)]->setEnabled(true);
  });
  column->addWidget(period_);
}

// The schedules, their count, the send time and the log.
void FrmEmailReport::Build_Schedules(QBoxLayout* into) {
  auto* frame3 = new QGroupBox(QStringLiteral(" Schedule { 100 }"), this);
  frame3->setObjectName(QStringLiteral("Frame3"));
  auto* f3 = new QVBoxLayout(frame3);
  list3_ = new QListWidget(frame3);
  list3_->setObjectName(QStringLiteral("List3"));
  f3->addWidget(list3_);
  count_ = new QLabel(QStringLiteral("0"), frame3);
  count_->setObjectName(QStringLiteral("LabelSendCount"));
  f3->addWidget(count_);
  auto* send_time = new DoubleClickLabel(frame3);
  send_time->setObjectName(QStringLiteral("LabelSendTime"));
  send_time_ = send_time;
  f3->addWidget(send_time_);
  auto* log = Email_Button(frame3, "CmdLogEmail", "Show Log File.");
  f3->addWidget(log);
  send_ = Email_Button(frame3, "Command1", "Send Schedule Q >");
  // Hidden until a schedule is clicked, because its caption carries the number to send.
  send_->hide();
  f3->addWidget(send_);
  into->addWidget(frame3);

  // Reads the settings at each call, so running it again when the send-time window closes brings
  // the label up to date. It is copied into the callbacks, which outlive this method.
  auto show_send_time = [this] {
    send_time_->setText(U("Send Date : " + settings_.email_send_time.str_Email_Send_Day +
                          "  of month and Time at :  " + settings_.email_send_time.str_Email_Send_Hour + ":00"));
  };
  show_send_time();
  send_time->double_clicked = [this, show_send_time] {
    Open_Modal(new FrmEmailSendTime(settings_), [show_send_time](const std::string&) { show_send_time(); });
  };
  connect(log, &QPushButton::clicked, this, [this] { Open_Modal(new FrmEmailLog(settings_)); });
  connect(list3_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const std::string row = Trim_Blanks(S(item->text()));
    // The number is the text before the first blank of the trimmed row, so a row starting "12  "
    // gives "Send Schedule Q > 12". Send_Schedule takes the number back out of this caption, so
    // the prefix must be the same in both places.
    send_->setText(U("Send Schedule Q > " + row.substr(0, row.find(' '))));
    send_->show();
  });
  connect(list3_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // Stays empty when there is no directory or reading it fails; the view window still opens and
    // shows the departments as stored.
    DepartmentNames names;
    try {
      if (directory_) names = DepartmentNames::Read(*directory_, settings_.system_keys.str_Language);
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Mail, std::string("the schedule view's department names, shown as stored: ") + e.what());
    }
    Open_Modal(new FrmEmailShowSelected(settings_, Trim_Blanks(S(item->text())), announce_, host_, schedule_file_,
                                        names),
               [self = QPointer<FrmEmailReport>(this)](const std::string&) {
                 // The view window can delete its schedule, so the list is read again however that
                 // window was closed.
                 if (self) self->Load_Schedule_List();
               });
  });
}

// Keeps the wizard's button disabled while the list holds kScheduleSlots rows or more, so no new
// schedule is begun when the slots are full. Load_Schedule_List calls this too, so a change shows
// without waiting for the timer.
void FrmEmailReport::Refresh_Count() {
  count_->setText(QString::number(list3_->count()));
  next_->setEnabled(list3_->count() < kScheduleSlots);
}

void FrmEmailReport::Load_Email_User_List() {
  list1_->clear();
  std::vector<std::string> rows = Email_User_Rows(config_file_);
  Sort_List(rows);
  for (const std::string& r : rows) list1_->addItem(U(r));
}

void FrmEmailReport::Load_Schedule_List() {
  list3_->clear();
  std::vector<std::string> rows;
  // Reads every live schedule again from the file, so the list shows what is stored and not what
  // the wizard last held.
  for (int n : Live_Schedules(schedule_file_)) rows.push_back(Schedule_List_Line(n, Read_Schedule(n, schedule_file_)));
  // Sorted as text: schedule 10 before schedule 2.
  std::sort(rows.begin(), rows.end());
  for (const std::string& r : rows) list3_->addItem(U(r));
  Refresh_Count();
}

// Asks first and does the work in the answer's callback. The selected rows are collected there, so
// what counts is the selection at the time of the answer, not at the time of the question.
void FrmEmailReport::Delete_Selected_Users() {
  QPointer<FrmEmailReport> self(this);
  Show_Announce_Msg(*announce_, *host_, "", "Are you sure to delete ?", "", "Click OK to continue ...", 0,
                    [self](bool ok) {
                      if (!self || !ok) return;
                      std::vector<std::string> lines;
                      for (int i = 0; i < self->list1_->count(); ++i)
                        if (self->list1_->item(i)->isSelected())
                          lines.push_back(ReQueue_Data(Trim_Blanks(S(self->list1_->item(i)->text()))));
                      if (!Delete_Email_Users(lines, self->config_file_))
                        self->Tell("The recipients could not be deleted; the settings file is unchanged.");
                      // Runs after a failure as well, so the list shows what the file holds in
                      // either case.
                      self->Load_Email_User_List();
                      self->del_->setEnabled(false);
                    });
}

// Makes the window match the wizard's present step. One value of shown() decides every group, so
// two steps are never visible together; type_labels_ sits outside type_ and has to be switched
// along with it.
void FrmEmailReport::Show_Step() {
  using Shown = ScheduleWizard::Shown;
  const Shown s = wizard_.shown();
  type_->setVisible(s == Shown::Type);
  type_labels_->setVisible(s == Shown::Type);
  report_for_->setVisible(s == Shown::ReportFor);
  list2_->setVisible(s == Shown::Items);
  period_->setVisible(s == Shown::Period);
  to_email_->setVisible(s == Shown::ToEmail);
  call_type_->setVisible(s == Shown::CallType);
  prompt_->setText(U(wizard_.prompt()));
  next_->setText(U(wizard_.button()));
}

void FrmEmailReport::Fill_Choice_List() {
  list2_->clear();
  std::vector<std::string> rows;
  DepartmentNames names;
  try {
    // A missing directory is thrown so that it takes the same path as a failed read: one log
    // entry, one message and an empty list.
    if (!directory_) throw std::runtime_error("no directory database");
    rows = Schedule_Choice_Rows(*directory_, choices_.report);
    // Names are read after the rows, so if only the names fail, the rows are still listed as
    // stored. Trunks are not departments and need no names.
    if (choices_.report != "Trk") names = DepartmentNames::Read(*directory_, settings_.system_keys.str_Language);
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Mail, std::string("the schedule editor's choice list: ") + e.what());
    Tell("Database get data error .........");
  }
  for (const std::string& r : rows) {
    // The English edition shows a department's English path; the line
    // keeps the Thai path the schedule is made of.
    const std::string shown = names.Shown(r);
    auto* item = new QListWidgetItem(U(shown), list2_);
    // The stored path is attached only when the shown text differs from it. Next_Clicked takes
    // this value if there is one and the item's text otherwise.
    if (shown != r) item->setData(Qt::UserRole, U(r));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

// Handles one press of the wizard's button. All controls are read at every step, hidden ones
// included, since hiding a widget does not clear it; the choices are therefore complete whichever
// step the wizard is at.
void FrmEmailReport::Next_Clicked() {
  // The window's controls into the choices.
  choices_.detail = options_[1]->isChecked();
  choices_.report = options_[3]->isChecked() ? "Ext" : options_[7]->isChecked() ? "Trk" : "Dep";
  // Rebuilt from the list each time; without the clear, every press would add the ticked items
  // once more.
  choices_.ticked.clear();
  for (int i = 0; i < list2_->count(); ++i)
    if (const QListWidgetItem* item = list2_->item(i); item->checkState() == Qt::Checked) {
      const QVariant value = item->data(Qt::UserRole);
      choices_.ticked.push_back(S(value.isValid() ? value.toString() : item->text()));
    }
  choices_.customer = options_[5]->isChecked();
  choices_.start_day = Trim_Blanks(Email_Text(texts_[0]));
  choices_.start_time = Trim_Blanks(Email_Text(texts_[1]));
  choices_.end_day = Trim_Blanks(Email_Text(texts_[2]));
  choices_.end_time = Trim_Blanks(Email_Text(texts_[3]));
  choices_.send_to = Email_Text(texts_[4]);
  for (std::size_t k = 0; k < 8; ++k) choices_.calls[k] = checks_[k]->isChecked();

  // Kept because Next can move the wizard on, while the two refreshes below depend on the step at
  // which the button was pressed.
  const ScheduleWizard::Step before = wizard_.step();
  const std::optional<std::string> message = wizard_.Next(choices_);
  // Writes the address back from choices_, so the field shows the value that is there after Next.
  texts_[4]->setText(U(choices_.send_to));
  // The choice list depends on the report kind picked at this step, so it is filled here, before
  // Show_Step can reveal it. Filling also drops earlier ticks.
  if (before == ScheduleWizard::Step::DOE) Fill_Choice_List();
  if (before == ScheduleWizard::Step::Save) Load_Schedule_List();
  Show_Step();
  // Comes last, so the window already shows the right step behind the message.
  if (message) Tell(*message);
}

void FrmEmailReport::Send_Schedule() {
  std::string number = S(send_->text());
  const std::string prefix = "Send Schedule Q > ";
  // Takes the number out of the caption set by a click in the schedule list: "Send Schedule Q >
  // 12" leaves "12". A caption without the prefix is used whole.
  if (number.rfind(prefix, 0) == 0) number.erase(0, prefix.size());
  run_.str_Email_Manual_Schedule = number;
  QPointer<FrmEmailReport> self(this);
  Show_Announce_Msg(*announce_, *host_, "", "Are you sure to Send Schedule Queue ...  " + number + " !!!", "",
                    "Click OK to continue ...", 0, [self](bool ok) {
                      if (!self || !ok) return;
                      // The number went into run_ before the question, but the mode is set only on
                      // OK, so a declined question leaves the mode as it was.
                      self->run_.str_Email_Queue_Mode = "Manual";
                      // Set before accept(), so the result is in place when the dialog finishes.
                      Set_Dialog_Result(self.data(), "Manual");
                      self->accept();
                    });
}

}  // namespace ovira
