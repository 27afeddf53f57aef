/*
 * Works through the mail schedules one at a time, each step started by a single-shot timer. The
 * queue step picks a schedule, builds its report and arms the summary or detail timer; that
 * timer's handler sends the mail, and the answer logs the result and arms the queue step again.
 * The schedule number in the shared run state is the place in the walk, and a number above
 * kScheduleSlots makes the summary timer end the run. Between build and mailing, waiting_ records
 * what Stop has to discard.
 */
#include "main/email/email_queue.h"

#include <cmath>
#include <exception>
#include <system_error>
#include <utility>

#include "main/email/email_log.h"
#include "main/email/mail_sender.h"
#include "main/email/schedule_file.h"
#include "main/startup/monthly_mail_guard.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/ini_file.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {
namespace {

constexpr int kRunEnded = 19999;  // the number a finished manual run leaves

std::string Section_Name(int n) { return "Schedule-" + std::to_string(n); }

// The numeric value of a schedule number held as text ("07" is 7).
int Schedule_Number(std::string_view text) {
  const double v = Val_Number(text);
  // Unusable and negative numbers become 0. The cap below keeps the cast to int defined and leaves
  // room for the queue's last + 1.
  if (!std::isfinite(v) || v < 0) return 0;
  if (v > 1e9) return 1000000000;
  return static_cast<int>(v);
}

// Rethrows the held exception to reach its text. A null pointer, or something thrown that is not a
// std::exception, gives the fixed wording.
std::string What(const std::exception_ptr& e) {
  try {
    if (e) std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
  }
  return "an unknown error";
}

}  // namespace

EmailQueueTimings Email_Queue_Timings(const MainTimings& t) {
  return {t.TimerQEmailStart, t.TimerActionQEmail, t.Timer_Do_Send_Email_Summary, t.Timer_Do_Send_Email_Detail};
}

SummaryReportOutcome ProgramSummaryReportMail::Build_Summary(const EmailScheduleRun& run) {
  return Do_Email_Summary_Report(run.number, inputs_);
}

void ProgramSummaryReportMail::Send_Summary(const EmailScheduleRun& run, const SummaryReportOutcome& report,
                                            std::function<void(const std::string&)> done) {
  Do_Email_Send_Summary(sender_, config_, run.send_to, report, std::move(done));
}

std::string ProgramDetailReportMail::Build_Detail(const EmailScheduleRun& run) {
  // Emptied first, so a build that throws does not leave the previous schedule's rows to be mailed
  // or deleted.
  build_ = DetailBuild{};
  build_ = Do_Email_Detail_Reports(run.number, run.file_type, run.thai, inputs_);
  return build_.run.failure;
}

std::string Detail_Recipient_Key(std::string_view item) {
  // Characters, not bytes: a Thai label loses whole letters.
  const QString text = QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size()));
  const QList<uint> points = text.toUcs4();
  // Two characters are dropped at each end, so four or fewer leave no key. "AB12CD" has six, and
  // mid(2, 2) gives "12".
  if (points.size() < 5) return {};
  const QList<uint> key = points.mid(2, points.size() - 4);
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(key.data()), key.size()).toStdString();
}

namespace {

// One mail of a detail mail step.
struct DetailMailJob {
  std::string recipient;
  std::string attachment;  // full path
  std::string item;        // the words of subject and body
  int key = 0;
};

// The step's mails, sent one after another; the files are deleted once the
// last has answered.
struct DetailMailStep {
  int number = 0;
  std::string send_to;
  std::vector<DetailMailJob> jobs;
  std::vector<std::filesystem::path> files;
  // Index of the mail under way. It moves on only once that mail is answered, and equals
  // jobs.size() when all have been.
  std::size_t next = 0;
  std::function<void(bool, const std::string&)> result;
  std::function<void()> done;
  std::function<void(int)> item_sent;
  std::string unread;  // the month files that could not be read, when any
};

void Delete_Detail_Files(const std::vector<std::filesystem::path>& files) {
  for (const std::filesystem::path& f : files) {
    std::error_code ec;
    std::filesystem::remove(f, ec);  // a file already gone is fine
  }
}

// Sends one mail, and its answer calls this again for the next. The callback holds the shared
// step, which keeps the jobs alive between answers; sender and config are held by reference and
// must outlive the chain. When no job is left the files are deleted before done is called, so the
// next schedule starts after the cleanup.
void Send_Next_Detail_Mail(MailSender& sender, const EmailConfig& config, std::shared_ptr<DetailMailStep> step) {
  if (step->next >= step->jobs.size()) {
    Delete_Detail_Files(step->files);
    if (step->done) step->done();
    return;
  }
  const DetailMailJob& job = step->jobs[step->next];
  Do_Send_Report_Email(sender, config, job.recipient, job.attachment, job.item,
                       [&sender, &config, step](const std::string& answer) {
                         const DetailMailJob& sent = step->jobs[step->next];
                         const std::string about = "schedule " + std::to_string(step->number) +
                                                   ": the detail mail of Item-" + std::to_string(sent.key);
                         const bool went = Trim_Blanks(answer) == "OK";
                         if (!went) Diag_Log(DiagEvent::Mail, about + " failed: " + answer);
                         // A mail without some of its calls is no success.
                         if (went && !step->unread.empty())
                           Diag_Log(DiagEvent::Mail, about + " went out incomplete: " + step->unread +
                                                         " could not be read");
                         const bool ok = went && step->unread.empty();
                         // Only a complete mail is noted as sent. One with unread months is
                         // reported as not ok and stays open for a monthly run that is taken up
                         // again.
                         if (ok && step->item_sent) step->item_sent(sent.key);
                         if (step->result) step->result(ok, step->send_to);
                         ++step->next;
                         Send_Next_Detail_Mail(sender, config, step);
                       });
}

}  // namespace

// Sorts the built rows into two lists: files, which are deleted at the end, and jobs, which are
// mailed. An item that is skipped for lack of a file or an address, or because it went out before,
// still has its path in files. All that the mails need is copied into the step, so the build can
// be dropped before the first one is sent.
void ProgramDetailReportMail::Send_Detail(const EmailScheduleRun& run,
                                          std::function<void(bool, const std::string&)> result,
                                          std::function<void()> done) {
  const std::filesystem::path folder = inputs_.headings.folder.empty() ? App_Path() : inputs_.headings.folder;
  auto step = std::make_shared<DetailMailStep>();
  step->number = run.number;
  step->send_to = Trim_Blanks(run.send_to);
  step->result = std::move(result);
  step->done = std::move(done);
  step->item_sent = run.item_sent;
  // Has to be read here, before build_ is emptied below.
  step->unread = Unread_Month_Files(build_.records.read);
  const std::string tag = "schedule " + std::to_string(run.number) + ": ";
  // "Auto" looks up a recipient for each item, but the result callback still receives "Auto" as
  // the address of the schedule.
  const bool by_item = step->send_to == "Auto";
  IniSnapshot users;
  if (by_item) {
    try {
      users = IniSnapshot::Read(configuration_file_.empty() ? Configuration_Ini() : configuration_file_);
    } catch (...) {
      // users stays empty after this, so each item that gets as far as the lookup is logged as
      // having no address and skipped.
      Diag_Log(DiagEvent::Mail, tag + "the mail addresses could not be read: " + What(std::current_exception()));
    }
  }
  for (const DetailItem& item : build_.run.items) {
    const std::optional<std::filesystem::path> path = Detail_File_Path(folder, item.file_name);
    if (!path) continue;
    // Added before the checks below, so that the file of a skipped item is deleted too.
    step->files.push_back(*path);
    const std::string about = "Item-" + std::to_string(item.key) + " (" + item.text + ")";
    if (!item.made) {
      Diag_Log(DiagEvent::Mail, tag + about + " has no file and is not mailed");
      continue;
    }
    if (run.item_sent_before && run.item_sent_before(item.key)) {
      Diag_Log(DiagEvent::Mail, tag + about + " went out before the restart and is not mailed again");
      continue;
    }
    // The subject and body name a department as the run's language does;
    // the addresses stay keyed by the item itself.
    DetailMailJob job{step->send_to, path->string(), build_.run.department_names.Shown(item.text), item.key};
    if (by_item) {
      job.recipient = Trim_Blanks(users.Get("EmailUser", Detail_Recipient_Key(item.text), ""));
      if (job.recipient.empty()) {
        Diag_Log(DiagEvent::Mail, tag + about + " has no address in [EmailUser] and is not mailed");
        continue;
      }
    } else if (build_.run.schedule.Report == "Trk" && item.text.rfind('[', 0) == 0) {
      continue;  // a trunk group's label: its trunks are the schedule's items
    }
    step->jobs.push_back(std::move(job));
  }
  // From here the step alone owns the work; a later Discard_Detail finds no rows and leaves the
  // files being mailed alone.
  build_ = DetailBuild{};
  if (step->jobs.empty()) {
    // Answered from the event loop, as a sender answers.
    sender_.Later([step] {
      Delete_Detail_Files(step->files);
      if (step->done) step->done();
    });
    return;
  }
  Send_Next_Detail_Mail(sender_, config_, step);
}

// Drops a build that will not be mailed. The folder is chosen by the same rule as in Send_Detail,
// since the rows hold bare file names; the two must stay in step or the files would be left
// behind.
void ProgramDetailReportMail::Discard_Detail() {
  const std::filesystem::path folder = inputs_.headings.folder.empty() ? App_Path() : inputs_.headings.folder;
  std::vector<std::filesystem::path> files;
  for (const DetailItem& item : build_.run.items)
    if (const std::optional<std::filesystem::path> path = Detail_File_Path(folder, item.file_name)) files.push_back(*path);
  Delete_Detail_Files(files);
  build_ = DetailBuild{};
}

EmailQueueRunner::EmailQueueRunner(MainRunState& run, SummaryReportMail& summary, DetailReportMail& detail,
                                   const Clock& clock, EmailQueueTimings timings, Hooks hooks,
                                   std::filesystem::path schedule_file)
    : run_(run),
      summary_(summary),
      detail_(detail),
      clock_(clock),
      timings_(timings),
      hooks_(std::move(hooks)),
      schedule_file_(schedule_file.empty() ? Schedule_Ini() : std::move(schedule_file)) {
  // Each timer fires once per arming, so a handler that neither arms the next step nor starts a
  // mail would leave the run standing still.
  for (QTimer* t : {&TimerStart, &TimerActionQEmail, &Timer_Do_Send_Email_Summary, &Timer_Do_Send_Email_Detail})
    t->setSingleShot(true);
  QObject::connect(&TimerStart, &QTimer::timeout, [this] { TimerStart_Timer(); });
  QObject::connect(&TimerActionQEmail, &QTimer::timeout, [this] { TimerActionQEmail_Timer(); });
  QObject::connect(&Timer_Do_Send_Email_Summary, &QTimer::timeout, [this] { Timer_Do_Send_Email_Summary_Timer(); });
  QObject::connect(&Timer_Do_Send_Email_Detail, &QTimer::timeout, [this] { Timer_Do_Send_Email_Detail_Timer(); });
}

EmailQueueRunner::~EmailQueueRunner() = default;

// Counts the timers that are running. A result of 0 does not by itself mean the run is over, since
// no timer runs while the answer to a mail is awaited.
int EmailQueueRunner::armed() const {
  int n = 0;
  for (const QTimer* t : {&TimerStart, &TimerActionQEmail, &Timer_Do_Send_Email_Summary, &Timer_Do_Send_Email_Detail})
    n += t->isActive() ? 1 : 0;
  return n;
}

void EmailQueueRunner::Arm(QTimer& timer, int ms) {
  // A stopped run arms nothing, whatever answers still come in.
  if (stopped_) return;
  // A pause of 0 still moves the step to the event loop, so a run never
  // stands still and never recurses.
  timer.start(ms > 0 ? ms : 0);
}

// An empty month switches off both the skipping and the noting of mails already sent, so a manual
// run mails its schedule again even if it went out this month.
std::string EmailQueueRunner::Monthly_Month() const {
  return run_.str_Email_Queue_Mode == "Auto" ? run_.str_Email_Monthly_Run : std::string();
}

// Halts the run for good and cleans up a report that was built but not yet handed to the mail
// step; that schedule is logged as failed. A mail already under way is not withdrawn: waiting_ is
// None by then, its answer is still logged, and Arm refuses the step after it. After a stop or a
// normal end a further call does nothing.
void EmailQueueRunner::Stop(const std::string& why) {
  if (stopped_ || ended_) return;
  stopped_ = true;
  for (QTimer* t : {&TimerStart, &TimerActionQEmail, &Timer_Do_Send_Email_Summary, &Timer_Do_Send_Email_Detail})
    t->stop();
  const Waiting waiting = std::exchange(waiting_, Waiting::None);
  if (waiting == Waiting::None) return;
  const int n = current_.number;
  Diag_Log(DiagEvent::Mail, "schedule " + std::to_string(n) + " is not mailed: " + why);
  try {
    if (waiting == Waiting::Summary_Mail && !report_.attachment.empty()) {
      std::error_code ec;
      std::filesystem::remove(report_.attachment, ec);
    }
    if (waiting == Waiting::Detail_Mail) detail_.Discard_Detail();
  } catch (...) {
    Diag_Log(DiagEvent::Mail, "schedule " + std::to_string(n) + ": its files could not be deleted: " +
                                  What(std::current_exception()));
  }
  Log_Result(n, false, current_.send_to);
}

void EmailQueueRunner::List(const std::string& line) {
  lines_.push_back(line);
  if (hooks_.list_line) hooks_.list_line(line);
}

// Begins with the start pause, then the step pause, before the first schedule is looked at. On a
// stopped runner this arms nothing.
void EmailQueueRunner::Start() {
  run_.str_Open_Report_Window.clear();
  Arm(TimerStart, timings_.start);
}

void EmailQueueRunner::TimerStart_Timer() {
  TimerStart.stop();
  Arm(TimerActionQEmail, timings_.step);
}

void EmailQueueRunner::TimerActionQEmail_Timer() {
  TimerActionQEmail.stop();
  run_.int_Idle_Minutes = 0;
  run_.str_Open_Report_Window.clear();
  Do_Run_Email_Queue(Schedule_Number(run_.str_Email_Schedule_Number));
}

// Takes the next step of the walk after schedule number last. "Auto" goes on to the next slot in
// use and "Manual" runs its one pick. Any other mode ends the run, such as the "Return" that
// Mail_Step_Done sets after a manual schedule.
void EmailQueueRunner::Do_Run_Email_Queue(int last) {
  const std::string now = clock_.Now().General();
  if (run_.str_Email_Queue_Mode == "Auto") {
    // An unreadable file reads as one without schedules: the walk ends.
    IniSnapshot snap;
    try {
      snap = IniSnapshot::Read(schedule_file_);
    } catch (...) {
      Diag_Log(DiagEvent::Mail, "the schedules could not be read: " + What(std::current_exception()));
    }
    // Starts one schedule and returns; Mail_Step_Done leads back here. After schedule 5, with no
    // Type in slots 6 and 7, the walk goes on with 8. The file is read again at each step, so a
    // change made meanwhile counts for the slots still to come.
    for (int i = last + 1; i <= kScheduleSlots; ++i) {
      if (Trim_Blanks(snap.Get(Section_Name(i), "Type", "")).empty()) continue;
      List(now + " : Queuing Schedule-" + std::to_string(i));
      run_.str_Email_Schedule_Number = std::to_string(i);
      Do_Run_Email_Schedule(i);
      return;
    }
    // The number must lie above kScheduleSlots, as this is how the summary timer recognises the
    // end. A larger last is counted on, not lowered.
    run_.str_Email_Schedule_Number = std::to_string(std::max(kScheduleSlots + 1, last + 1));
    End_Of_Walk();
    return;
  }
  if (run_.str_Email_Queue_Mode == "Manual") {
    // The pick may carry leading zeros ("07"): it names schedule 7.
    const int n = Schedule_Number(run_.str_Email_Manual_Schedule);
    List(now + " : Queuing Schedule-" + std::to_string(n));
    run_.str_Email_Schedule_Number = std::to_string(n);
    Do_Run_Email_Schedule(n);
    return;
  }
  // Puts the mode back to "Auto" for later runs. A pick of "07" passes here on its second step:
  // schedule 7 is done, the mode is "Return", and the number becomes 19999.
  run_.str_Email_Queue_Mode = "Auto";
  run_.str_Email_Schedule_Number = std::to_string(kRunEnded);
  End_Of_Walk();
}

// Ends the run through the summary timer, whose handler tells an end from a mail by the schedule
// number alone. The caller must have set that number above kScheduleSlots, or the handler would
// try to send a summary.
void EmailQueueRunner::End_Of_Walk() {
  List(" ");
  List(kEmailQueueEndLine);
  Arm(Timer_Do_Send_Email_Summary, timings_.summary_mail);
}

// Reads one schedule, builds its report and arms the matching mail timer. Where nothing is to be
// mailed it calls Mail_Step_Done instead; one of the two must happen on each path, or the queue
// would stop here. current_ and report_ are reset first, so nothing of the previous schedule is
// carried over.
void EmailQueueRunner::Do_Run_Email_Schedule(int n) {
  current_ = EmailScheduleRun{};
  current_.number = n;
  report_ = SummaryReportOutcome{};
  std::string type;
  // Each schedule is built in its own language; the program's language is
  // left as it is.
  try {
    const IniSnapshot snap = IniSnapshot::Read(schedule_file_);
    auto get = [&](const char* key) { return Trim_Blanks(snap.Get(Section_Name(n), key, "")); };
    current_.thai = Upper_Ascii(get("Lang")) == "THA";
    current_.file_type = Upper_Ascii(get("AFile"));
    current_.period_kind = get("DateTime");
    current_.send_to = get("SendEmailTo");
    type = get("Type");
  } catch (...) {
    // type is still empty after a failed read, so the schedule falls through to the "neither
    // Summary nor Detail" failure and is logged as not sent.
    Diag_Log(DiagEvent::Mail, "schedule " + std::to_string(n) + " could not be read: " + What(std::current_exception()));
  }
  const std::string tag = "schedule " + std::to_string(n) + ": ";
  // A monthly run taken up again after a restart sends only what has not
  // gone out yet.
  const std::string month = Monthly_Month();
  if (!month.empty()) {
    // The guard is loaded once for this schedule and shared by the copies of the callback, instead
    // of being loaded again for each item.
    current_.item_sent_before = [n, month, guard = std::make_shared<MonthlyMailGuard>(Load_Monthly_Mail_Guard())](
                                    int key) { return guard->Sent_In(month, Detail_Mail_Name(n, key)); };
    current_.item_sent = [n, month](int key) { Note_Monthly_Mail_Sent(month, Detail_Mail_Name(n, key)); };
    // A summary is one mail, so the whole schedule is skipped before its build. A detail schedule
    // is still built, and Send_Detail skips item by item.
    if (type == "Summary" && Load_Monthly_Mail_Guard().Sent_In(month, Summary_Mail_Name(n))) {
      List(clock_.Now().General() + " : Schedule-" + std::to_string(n) + " went out before; not sent again");
      Mail_Step_Done();
      return;
    }
  }
  if (type == "Summary") {
    try {
      report_ = summary_.Build_Summary(current_);
    } catch (...) {
      report_ = SummaryReportOutcome{};
      report_.failure = "the build failed: " + What(std::current_exception());
      Diag_Log(DiagEvent::Mail, tag + report_.failure);
    }
    // Without an attachment the mail step logs the schedule as failed.
    waiting_ = Waiting::Summary_Mail;
    Arm(Timer_Do_Send_Email_Summary, timings_.summary_mail);
    return;
  }
  std::string failure;
  if (type == "Detail") {
    try {
      failure = detail_.Build_Detail(current_);
    } catch (...) {
      failure = "the build failed: " + What(std::current_exception());
    }
    // A run without rows has no failure either. It still takes the mail step, where Send_Detail
    // finds no job and only reports that it is done.
    if (failure.empty()) {
      waiting_ = Waiting::Detail_Mail;
      Arm(Timer_Do_Send_Email_Detail, timings_.detail_mail);
      return;
    }
  } else {
    failure = "the type \"" + type + "\" is neither Summary nor Detail";
  }
  Diag_Log(DiagEvent::Mail, tag + failure + "; nothing is mailed");
  Log_Result(n, false, current_.send_to);
  Mail_Step_Done();
}

void EmailQueueRunner::Timer_Do_Send_Email_Summary_Timer() {
  Timer_Do_Send_Email_Summary.stop();
  // From here the report belongs to the mail step, and Stop no longer deletes its file or logs a
  // failure for it.
  waiting_ = Waiting::None;
  run_.int_Idle_Minutes = 0;
  if (Schedule_Number(run_.str_Email_Schedule_Number) > kScheduleSlots) {
    run_.bCmdDoSendEmail_Enabled = true;
    run_.bBusy = false;
    run_.str_Work_State = "Make_Ready";
    // Set before the hook runs, so a Stop called from inside it does nothing. The busy state is
    // released by then as well.
    ended_ = true;
    if (hooks_.finished) hooks_.finished();
    return;
  }
  Do_Email_Send_Summary();
}

void EmailQueueRunner::Do_Email_Send_Summary() {
  const int n = current_.number;
  // alive expires together with the runner, so it is tested before the callback touches any
  // member. answered is shared by all copies of the callback and lets only the first answer count.
  std::weak_ptr<int> alive = alive_;
  auto answered = std::make_shared<bool>(false);
  auto done = [this, alive, answered, n, month = Monthly_Month()](const std::string& result) {
    if (alive.expired() || *answered) return;
    *answered = true;
    const bool ok = Trim_Blanks(result) == "OK";
    // Noted before the queue moves on, so that a restart after this point does not send the
    // summary twice.
    if (ok && !month.empty()) Note_Monthly_Mail_Sent(month, Summary_Mail_Name(n));
    Log_Result(n, ok, current_.send_to);
    Mail_Step_Done();
  };
  try {
    summary_.Send_Summary(current_, report_, done);
  } catch (...) {
    Diag_Log(DiagEvent::Mail, "schedule " + std::to_string(n) + ": the mail failed: " + What(std::current_exception()));
    if (!report_.attachment.empty()) {
      std::error_code ec;
      std::filesystem::remove(report_.attachment, ec);
    }
    // Takes the same path as an ordinary failed answer. If the sender had answered before it
    // threw, answered makes this call do nothing.
    done("BAD !");
  }
}

void EmailQueueRunner::Timer_Do_Send_Email_Detail_Timer() {
  Timer_Do_Send_Email_Detail.stop();
  waiting_ = Waiting::None;
  run_.int_Idle_Minutes = 0;
  const int n = current_.number;
  std::weak_ptr<int> alive = alive_;
  auto answered = std::make_shared<bool>(false);
  // Runs once per mail and therefore leaves answered alone; only done sets it. Three mails give
  // three log lines but one step onward, and a result that comes after done is ignored.
  auto result = [this, alive, answered, n](bool ok, const std::string& send_to) {
    if (alive.expired() || *answered) return;
    Log_Result(n, ok, send_to);
  };
  auto done = [this, alive, answered] {
    if (alive.expired() || *answered) return;
    *answered = true;
    Mail_Step_Done();
  };
  try {
    detail_.Send_Detail(current_, result, done);
  } catch (...) {
    Diag_Log(DiagEvent::Mail,
             "schedule " + std::to_string(n) + ": the detail mails failed: " + What(std::current_exception()));
    // Logged before done is called, because done sets answered and arms the next step.
    if (!*answered) Log_Result(n, false, current_.send_to);
    done();
  }
}

void EmailQueueRunner::Log_Result(int n, bool ok, const std::string& send_to) {
  // The month of the moment of writing names the file.
  const LocalDateTime now = clock_.Now();
  const std::string line = Email_Log_Line(now, ok, n, send_to);
  try {
    Append_Email_Log_Line(now, line);
  } catch (...) {
    Diag_Log(DiagEvent::Mail, "the mail log line could not be written: " + What(std::current_exception()));
  }
  // The list shows the line even when the log file could not be written.
  List(line);
}

void EmailQueueRunner::Mail_Step_Done() {
  // Without this change the next queue step would find "Manual" again and repeat the same schedule
  // without end. In "Auto" the schedule number already marks the place to go on from.
  if (run_.str_Email_Queue_Mode == "Manual") run_.str_Email_Queue_Mode = "Return";
  Arm(TimerActionQEmail, timings_.step);
}

}  // namespace ovira
