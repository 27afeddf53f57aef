#pragma once
#include <QDialog>

#include <memory>

#include "main/email/email_queue.h"
#include "main/email/mail_sender.h"

class QListWidget;

namespace ovira {

class MainCommands;
struct MainState;
struct MainSettings;

// The queue window: borderless and modal, it shows the run's list while its
// runner steps through the schedules, and closes itself when the run ends.
// The Summary mails go through its own sender; Detail schedules through
// `detail` (none: the program's detail reports). The mails travel off the
// program's thread, so no server holds the window or the program. Closing
// it, or stopping the run, ends the mail under way at once: it and the
// schedule waiting for its mail are logged "BAD !" with the cause ("stopped"
// and why) in the diagnostic log, and their files are deleted.
class FrmQEMailSend final : public QDialog {
 public:
  FrmQEMailSend(MainRunState& run, const MainSettings& settings, const Clock& clock, EmailQueueTimings timings,
                MailSenderOptions options = Mail_Sender_Options(), std::unique_ptr<DetailReportMail> detail = nullptr,
                QWidget* parent = nullptr);
  ~FrmQEMailSend() override;

  QListWidget* ListEmailAction() const { return list_; }
  EmailQueueRunner& runner() { return *runner_; }
  const MailSender& sender() const { return sender_; }

  // Stops the run (see above) and closes the window as not finished.
  void Stop_Run(const std::string& why);

 private:
  MailSender sender_;
  ProgramSummaryReportMail summary_;
  std::unique_ptr<DetailReportMail> detail_;
  QListWidget* list_ = nullptr;
  std::unique_ptr<EmailQueueRunner> runner_;
};

// The e-mail button's run: the queue window opened modally over `parent`
// (deleted when it closes); its end makes the program ready again through
// Email_Queue_Done, and while it is open the commands' stop_email_queue
// stops it. MainCommands::run_email_queue calls this.
FrmQEMailSend* Open_Email_Queue_Window(MainCommands& commands, MainState& state, const Clock& clock,
                                       const MainTimings& timings, QWidget* parent,
                                       MailSenderOptions options);

}  // namespace ovira
