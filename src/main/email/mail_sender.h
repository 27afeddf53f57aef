#pragma once
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/email/mail_message.h"
#include "main/startup/main_timings.h"
#include "shared/email_settings.h"

class QSocketNotifier;

namespace ovira {

// What a sender needs besides the settings: its time limits and the
// certificates it trusts.
struct MailSenderOptions {
  int connect_ms = 30000;     // a server must answer within this
  int transfer_ms = 120000;   // a whole exchange ends by this
  int low_speed_ms = 60000;   // an exchange that moves less than a byte a second this long ends
  std::string ca_file;        // the CA certificates trusted; empty: the system's store
  int implicit_tls_port = 465;  // with SSL on, this port speaks TLS from the start; others use STARTTLS
};
// The limits of MainTimings (so OVIRA_TIMINGS shortens them).
MailSenderOptions Mail_Sender_Options(const MainTimings& timings = Main_Timings_From_Environment());

// The outcome of one mail.
struct MailOutcome {
  bool ok = false;
  // The settings could not be used at all (a port that is not a whole
  // number from 1 to 65535): nothing was tried.
  bool unusable_settings = false;
  std::string error;  // the failure's description; never holds the password
};

// The server settings of one mail, taken from EmailConfig at the moment of
// sending.
struct MailServer {
  std::string host;
  std::string port;  // as stored
  bool ssl = false;
  std::string user;
  std::string password;
  bool password_unreadable = false;
};
MailServer Mail_Server(const EmailConfig& config);

// Sends mails over SMTP without blocking: each transfer runs through
// libcurl's multi interface on the Qt event loop (a QSocketNotifier per
// socket and one QTimer), and its outcome comes back through the callback,
// always later, from the event loop, never from within Send. The callback
// must not delete the sender itself (deleteLater does). Verification of the
// server's certificate and name is always on.
//
// Nothing the sender does waits on the network, its end included: a mail
// still under way is cut off by shutting its sockets, so that libcurl's
// closing words to a server that does not answer fail at once instead of
// waiting out the time-outs.
class MailSender final : public QObject {
 public:
  explicit MailSender(MailSenderOptions options = Mail_Sender_Options(), QObject* parent = nullptr);
  ~MailSender() override;
  MailSender(const MailSender&) = delete;
  MailSender& operator=(const MailSender&) = delete;

  // One RCPT per address of `to`; `message` is the whole mail as composed.
  void Send(const MailServer& server, const std::string& from, const std::vector<std::string>& to,
            std::string message, std::function<void(const MailOutcome&)> done);
  // Mails under way.
  size_t busy() const { return transfers_.size(); }

  // Runs `step` from the event loop, after the answers already waiting; a
  // Stop_All runs it at once. Answers of the sender's users that are not a
  // transfer's go this way, so that a stop reaches them too.
  void Later(std::function<void()> step);

  // Ends every mail at once, before this returns: each under way is cut off
  // and answers with `why` as its error, every answer still waiting is
  // given, and a mail sent from within those answers fails at once with
  // `why`. Afterwards the sender takes no more mails (each fails with
  // `why`). The owner of a transfer calls this before it goes.
  void Stop_All(const std::string& why);
  bool stopped() const { return stopped_; }

 private:
  struct Transfer;
  struct Watch {
    std::unique_ptr<QSocketNotifier> read, write;
  };
  friend struct MailSenderCurl;
  void Watch_Socket(int fd, int what);
  void Act(int fd, int events);
  void Finish_Done();
  void Fail_Later(std::string error, bool unusable, std::function<void(const MailOutcome&)> done);
  void Run_Later();
  // Shuts the sockets opened for the transfer, so that nothing more is
  // waited for on them.
  void Cut_Off(const Transfer& t);

  MailSenderOptions options_;
  void* multi_ = nullptr;
  QTimer timer_;
  std::map<int, Watch> watches_;
  std::map<void*, std::unique_ptr<Transfer>> transfers_;
  std::set<int> sockets_;  // opened by libcurl for this sender and not closed yet
  std::deque<std::function<void()>> later_;
  QTimer later_timer_;
  bool stopped_ = false;
  std::string stop_reason_;
  bool ending_ = false;  // the destructor runs
};

// The mail operations of the program. Each answers through `done` with
// "OK" or the error text the user sees or the queue logs.
//
// Composes the content with the sender's settings and sends it; the result
// before the callers' own wording.
void Do_Send_Email(MailSender& sender, const EmailConfig& config, const MailContent& content,
                   std::function<void(const MailOutcome&)> done);
// The test mail of the mail settings window; a failure's cause goes to the
// diagnostic log.
void Do_Send_Test_Email(MailSender& sender, const EmailConfig& config, std::string_view recipient,
                        std::function<void(const std::string&)> done);
// A report mail with its attachment (a bare file name is in the program
// folder) and the words that end its subject and first body line.
void Do_Send_Report_Email(MailSender& sender, const EmailConfig& config, std::string_view recipient,
                          std::string_view attachment, std::string_view words,
                          std::function<void(const std::string&)> done);

}  // namespace ovira
