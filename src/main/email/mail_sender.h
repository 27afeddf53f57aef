#pragma once
#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "main/email/mail_message.h"
#include "main/email/mail_name_lookup.h"
#include "main/startup/main_timings.h"
#include "shared/email_settings.h"

namespace ovira {

// What a sender needs besides the settings: its time limits and the
// certificates it trusts.
struct MailSenderOptions {
  int connect_ms = 30000;     // a server must answer within this
  int transfer_ms = 120000;   // a whole exchange ends by this
  int low_speed_ms = 60000;   // an exchange that moves less than a byte a second this long ends
  std::string ca_file;        // the CA certificates trusted; empty: the system's store
  int implicit_tls_port = 465;  // with SSL on, this port speaks TLS from the start; others use STARTTLS
  // Name servers (IPv4 "address[:port]") asked for the server's name in
  // place of the system's; empty: the system's resolver as it is set up.
  std::vector<std::string> name_servers;
};
// The limits of MainTimings (so OVIRA_TIMINGS shortens them).
MailSenderOptions Mail_Sender_Options(const MainTimings& timings = Main_Timings_From_Environment());

// The outcome of one mail.
struct MailOutcome {
  bool ok = false;
  // The settings could not be used at all (a port that is not a whole
  // number from 1 to 65535): nothing was tried.
  bool unusable_settings = false;
  // The mail was stopped (its window closed, the run or the program ended)
  // before its server had answered it.
  bool stopped = false;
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

// A stop of one transfer, the only thing its worker shares with the sender:
// the flag the worker's progress checks read, the lookup of the server's
// name it waits for and the sockets it has open, so that a stop also ends
// that wait and cuts a socket the worker is waiting on, and takes effect at
// once instead of at the next check. Every member is safe to call from any
// thread.
class TransferStop {
 public:
  // Sets the flag, abandons the lookup under way and shuts every open
  // socket of the transfer.
  void Stop();
  bool stopped() const { return stop_.load(std::memory_order_acquire); }
  // The addresses of `host` (NameLookup), waited for at most `limit_ms`;
  // nullopt once stopped.
  std::optional<NameLookup::Answer> Look_Up(const std::string& host, const std::vector<std::string>& name_servers,
                                            int limit_ms);
  // A new socket for the transfer; -1 once stopped (or when the system
  // refuses one).
  int Open_Socket(int family, int type, int protocol);
  int Close_Socket(int fd);

 private:
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<int> sockets_;             // open and not yet closed; guarded by mutex_
  std::shared_ptr<NameLookup> lookup_;   // the lookup waited for; guarded by mutex_
};

// Sends mails over SMTP off the program's thread: each transfer (connect,
// greeting, log-in, message, the server's final reply and QUIT) runs on a
// worker thread of its own with libcurl's easy interface, on a copy of the
// message and the settings made when it is handed over. The outcome comes
// back to the program's thread as a queued event, always later, never from
// within Send, and never held up by a server that does not answer. The
// callback must not delete the sender itself (deleteLater does).
// Verification of the server's certificate and name is always on.
//
// Stopping lets go at once: the mail under way is answered there and then,
// and its worker is told to stop, leaves the lookup of the server's name it
// may wait for and has its sockets cut, so that it ends within moments
// whatever step it waits on. The sender's end stops every worker and waits
// for each to end (they end at once once stopped). The program's end stops
// every sender alive (Stop_All, "the program is closing").
class MailSender final : public QObject {
 public:
  explicit MailSender(MailSenderOptions options = Mail_Sender_Options(), QObject* parent = nullptr);
  ~MailSender() override;
  MailSender(const MailSender&) = delete;
  MailSender& operator=(const MailSender&) = delete;

  // One RCPT per address of `to`; `message` is the whole mail as composed.
  void Send(const MailServer& server, const std::string& from, const std::vector<std::string>& to,
            std::string message, std::function<void(const MailOutcome&)> done);
  // Mails under way (not answered yet).
  size_t busy() const;
  // Worker threads that have not ended yet (a worker may still be saying
  // QUIT after its mail was answered).
  size_t workers() const { return transfers_.size(); }
  // Worker threads of every sender that have not ended yet: a stopped
  // worker has left its server once this no longer counts it.
  static size_t Live_Workers();

  // Runs `step` from the event loop, after the answers already waiting; a
  // Stop_All runs it at once. Answers of the sender's users that are not a
  // transfer's go this way, so that a stop reaches them too.
  void Later(std::function<void()> step);

  // Ends every mail at once, before this returns: each under way is
  // answered with "stopped: " + `why` as its error and its worker stopped,
  // every answer still waiting is given, and a mail sent from within those
  // answers fails at once the same way. Afterwards the sender takes no more
  // mails (each fails so). The owner of a transfer calls this before it goes.
  void Stop_All(const std::string& why);
  bool stopped() const { return stopped_; }

 private:
  struct Transfer {
    std::thread worker;
    std::shared_ptr<TransferStop> stop;
    std::function<void(const MailOutcome&)> done;
    bool answered = false;
  };
  void Fail_Later(std::string error, bool unusable, std::function<void(const MailOutcome&)> done);
  void Run_Later();
  // From the worker, through the event loop.
  void Answer(std::uint64_t id, const MailOutcome& outcome);
  void Reap(std::uint64_t id);

  MailSenderOptions options_;
  std::map<std::uint64_t, Transfer> transfers_;
  std::uint64_t next_id_ = 1;
  std::deque<std::function<void()>> later_;
  QTimer later_timer_;
  bool stopped_ = false;
  std::string stop_error_;
  int end_stop_ = 0;  // the program end's stop of this sender
};

// The mail operations of the program. Each answers through `done` with
// "OK" or the error text the user sees or the queue logs.
//
// Composes the content with the sender's settings and sends it; the result
// before the callers' own wording.
void Do_Send_Email(MailSender& sender, const EmailConfig& config, const MailContent& content,
                   std::function<void(const MailOutcome&)> done);
// The test mail of the mail settings window; a failure's cause goes to the
// diagnostic log, a stop's too. A stopped test mail is not answered: the
// window has gone or is going, or the program is.
void Do_Send_Test_Email(MailSender& sender, const EmailConfig& config, std::string_view recipient,
                        std::function<void(const std::string&)> done);
// A report mail with its attachment (a bare file name is in the program
// folder) and the words that end its subject and first body line.
void Do_Send_Report_Email(MailSender& sender, const EmailConfig& config, std::string_view recipient,
                          std::string_view attachment, std::string_view words,
                          std::function<void(const std::string&)> done);

}  // namespace ovira
