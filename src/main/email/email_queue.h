#pragma once
// The e-mail queue run: the schedules of Schedule.ini turned into mails, one
// schedule per step, on one-shot timers. An automatic run walks every
// schedule that has a Type in number order; a manual run sends the one
// schedule picked in the schedule editor. Each schedule is built, mailed,
// logged ("OK" or "BAD !") and its attachment deleted; whatever fails, the
// run goes on to the next step and always ends with the program ready again.
// Between two timer events exactly one of the run's timers is armed.
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/email/detail_report.h"
#include "main/email/summary_attachment.h"
#include "main/startup/main_timings.h"
#include "main/startup/work_modes.h"
#include "platform/clock.h"

namespace ovira {

class MailSender;
struct EmailConfig;

// The pauses of a run, in milliseconds.
struct EmailQueueTimings {
  int start = 500;          // from the window's opening to the first step
  int step = 1200;          // before each queue step
  int summary_mail = 5000;  // from a Summary build to its mail, and from the END line to the end
  int detail_mail = 5000;   // from a Detail build to its mails
};
EmailQueueTimings Email_Queue_Timings(const MainTimings& timings);

// What the run knows of the schedule it builds.
struct EmailScheduleRun {
  int number = 0;
  bool thai = false;           // Lang, trimmed and upper-cased, is "THA"
  std::string file_type;       // AFile trimmed and upper-cased: "TXT", "CSV" or "XLS"
  std::string period_kind;     // DateTime trimmed: "Auto" or "Customer"
  std::string send_to;         // SendEmailTo trimmed
  // In a monthly run taken up again after a restart: whether the item's
  // mail went out before (it is not sent again); empty function: none did.
  std::function<bool(int item_key)> item_sent_before;
  // Told of every item whose mail went out "OK" (a monthly run notes it).
  std::function<void(int item_key)> item_sent;
};

// A Summary schedule's build and mail.
class SummaryReportMail {
 public:
  virtual ~SummaryReportMail() = default;
  // Runs inside the queue step; an outcome without attachment mails nothing.
  virtual SummaryReportOutcome Build_Summary(const EmailScheduleRun& run) = 0;
  // Mails the attachment and deletes it; `done` gets "OK" or anything else
  // for a failure, later, from the event loop.
  virtual void Send_Summary(const EmailScheduleRun& run, const SummaryReportOutcome& report,
                            std::function<void(const std::string&)> done) = 0;
};

// A Detail schedule's reports and their mails.
class DetailReportMail {
 public:
  virtual ~DetailReportMail() = default;
  // Builds the schedule's detail files inside the queue step: empty when
  // there is something to mail, else why there is not.
  virtual std::string Build_Detail(const EmailScheduleRun& run) = 0;
  // Mails the built files, each outcome through `result` (whether it went
  // out, and the SendEmailTo it is logged with), deletes them and then
  // calls `done`, later, from the event loop.
  virtual void Send_Detail(const EmailScheduleRun& run,
                           std::function<void(bool ok, const std::string& send_to)> result,
                           std::function<void()> done) = 0;
  // The run stops before the mails of the last build: its files go.
  virtual void Discard_Detail() {}
};

// The program's Summary mail: the attachment built and written by
// Do_Email_Summary_Report, mailed by Do_Email_Send_Summary.
class ProgramSummaryReportMail final : public SummaryReportMail {
 public:
  ProgramSummaryReportMail(MailSender& sender, const EmailConfig& config, SummaryReportInputs inputs = {})
      : sender_(sender), config_(config), inputs_(std::move(inputs)) {}
  SummaryReportOutcome Build_Summary(const EmailScheduleRun& run) override;
  void Send_Summary(const EmailScheduleRun& run, const SummaryReportOutcome& report,
                    std::function<void(const std::string&)> done) override;

 private:
  MailSender& sender_;
  const EmailConfig& config_;
  SummaryReportInputs inputs_;
};

// The program's Detail reports: the build of Do_Email_Detail_Reports, kept
// until its mails are done, then one mail per item, one after another, each
// item's own file to the schedule's recipient or, for "Auto", to the
// address [EmailUser] holds for the item. Every built file is deleted
// afterwards, mailed or not.
class ProgramDetailReportMail final : public DetailReportMail {
 public:
  ProgramDetailReportMail(MailSender& sender, const EmailConfig& config, DetailReportInputs inputs = {},
                          std::filesystem::path configuration_file = {})
      : sender_(sender), config_(config), inputs_(std::move(inputs)),
        configuration_file_(std::move(configuration_file)) {}
  std::string Build_Detail(const EmailScheduleRun& run) override;
  void Send_Detail(const EmailScheduleRun& run, std::function<void(bool, const std::string&)> result,
                   std::function<void()> done) override;
  void Discard_Detail() override;
  // The last build (empty before the first and after its mail step).
  const DetailBuild& build() const { return build_; }

 private:
  MailSender& sender_;
  const EmailConfig& config_;
  DetailReportInputs inputs_;
  std::filesystem::path configuration_file_;  // empty: <app>/Setting/Configuration.ini
  DetailBuild build_;
};

// The key under which [EmailUser] holds an item's address: the item
// without its first two and last two characters ("< 101 >" gives "101",
// "[ Sales ]" gives "Sales"); empty for an item of fewer than five.
std::string Detail_Recipient_Key(std::string_view item);

// One run of the queue. The main window has set the work state "QMail" and
// str_Email_Schedule_Number ("0" for an automatic run, the schedule picked
// for a manual one) before Start.
class EmailQueueRunner {
 public:
  struct Hooks {
    std::function<void(const std::string& line)> list_line;  // the queue window's list
    std::function<void()> finished;                           // the run has ended; the window closes
  };
  EmailQueueRunner(MainRunState& run, SummaryReportMail& summary, DetailReportMail& detail, const Clock& clock,
                   EmailQueueTimings timings, Hooks hooks, std::filesystem::path schedule_file = {});
  ~EmailQueueRunner();
  EmailQueueRunner(const EmailQueueRunner&) = delete;
  EmailQueueRunner& operator=(const EmailQueueRunner&) = delete;

  // Arms the first step.
  void Start();
  // Stops the run at once: no timer stays armed, and a schedule built but
  // not yet handed to its mail is logged "BAD !" with `why` in the
  // diagnostic log and its files deleted. A mail already under way is its
  // sender's to stop (MailSender::Stop_All), first.
  void Stop(const std::string& why);
  bool stopped() const { return stopped_; }

  // The timers' events (public so that tests can drive the run).
  void TimerStart_Timer();
  void TimerActionQEmail_Timer();
  void Timer_Do_Send_Email_Summary_Timer();
  void Timer_Do_Send_Email_Detail_Timer();

  // The lines the list has shown.
  const std::vector<std::string>& lines() const { return lines_; }
  // How many of the run's timers are armed now.
  int armed() const;
  bool ended() const { return ended_; }

  QTimer TimerStart, TimerActionQEmail, Timer_Do_Send_Email_Summary, Timer_Do_Send_Email_Detail;

 private:
  void Do_Run_Email_Queue(int last);
  void Do_Run_Email_Schedule(int n);
  void End_Of_Walk();
  void Do_Email_Send_Summary();
  // The result line of schedule n, in the log of the month and the list.
  void Log_Result(int n, bool ok, const std::string& send_to);
  // A mail step has finished: a manual run returns, the next step is armed.
  void Mail_Step_Done();
  void List(const std::string& line);
  void Arm(QTimer& timer, int ms);
  // The month of a monthly run under way ("yyyymm"), else empty.
  std::string Monthly_Month() const;

  MainRunState& run_;
  SummaryReportMail& summary_;
  DetailReportMail& detail_;
  const Clock& clock_;
  EmailQueueTimings timings_;
  Hooks hooks_;
  std::filesystem::path schedule_file_;
  EmailScheduleRun current_;
  SummaryReportOutcome report_;
  std::vector<std::string> lines_;
  bool ended_ = false;
  bool stopped_ = false;
  // A build whose mail step is armed and has not begun.
  enum class Waiting { None, Summary_Mail, Detail_Mail } waiting_ = Waiting::None;
  // Outlives callbacks that arrive after the runner has gone; each mail
  // step's callback counts once.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The END line of a run.
inline constexpr const char* kEmailQueueEndLine = "//////// ------------- END ------------- //////// ";

}  // namespace ovira
