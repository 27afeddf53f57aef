#include "main/email/mail_sender.h"

#include <curl/curl.h>

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/text.h"

namespace ovira {

struct MailSender::Transfer {
  MailSender* owner = nullptr;
  std::vector<int> sockets;  // every socket opened for it
  CURL* easy = nullptr;
  curl_slist* recipients = nullptr;
  std::string message;
  size_t sent = 0;
  char error[CURL_ERROR_SIZE] = {};
  std::function<void(const MailOutcome&)> done;
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (recipients) curl_slist_free_all(recipients);
  }
};

struct MailSenderCurl {
  static int On_Socket(CURL*, curl_socket_t fd, int what, void* self, void*) {
    static_cast<MailSender*>(self)->Watch_Socket(fd, what);
    return 0;
  }
  static int On_Timer(CURLM*, long timeout_ms, void* self) {
    auto* sender = static_cast<MailSender*>(self);
    if (timeout_ms < 0) {
      sender->timer_.stop();
    } else {
      sender->timer_.start(static_cast<int>(std::min<long>(timeout_ms, 24L * 3600 * 1000)));
    }
    return 0;
  }
  // The sender knows every socket of its transfers, so that it can cut a
  // transfer off without libcurl waiting on the server.
  static curl_socket_t Open_Socket(void* data, curlsocktype, curl_sockaddr* address) {
    auto* t = static_cast<MailSender::Transfer*>(data);
    const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd < 0) return CURL_SOCKET_BAD;
    t->sockets.push_back(fd);
    t->owner->sockets_.insert(fd);
    return fd;
  }
  static int Close_Socket(void* self, curl_socket_t fd) {
    static_cast<MailSender*>(self)->sockets_.erase(fd);
    return ::close(fd);
  }
  static size_t Read(char* buffer, size_t size, size_t count, void* data) {
    auto* t = static_cast<MailSender::Transfer*>(data);
    const size_t n = std::min(size * count, t->message.size() - t->sent);
    std::copy_n(t->message.data() + t->sent, n, buffer);
    t->sent += n;
    return n;
  }
};

namespace {

void Curl_Global() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

// A server name that can stand in a URL as a host and nothing more.
bool Is_Host_Name(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  for (unsigned char c : host)
    if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_')) return false;
  return true;
}

std::optional<int> Port_Number(std::string_view text) {
  const std::string t = Trim_Blanks(text);
  int n = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || n < 1 || n > 65535) return std::nullopt;
  return n;
}

}  // namespace

MailSenderOptions Mail_Sender_Options(const MainTimings& timings) {
  MailSenderOptions o;
  o.connect_ms = timings.MailConnectTimeout;
  o.transfer_ms = timings.MailTransferTimeout;
  o.low_speed_ms = timings.MailLowSpeedTime;
  return o;
}

MailServer Mail_Server(const EmailConfig& c) {
  MailServer s;
  s.host = Trim_Blanks(c.str_Email_SMTP);
  s.port = Trim_Blanks(c.str_Email_Port);
  s.ssl = c.int_Email_SSL != 0;
  s.user = Trim_Blanks(c.str_Email_User);
  s.password = Trim_Blanks(c.str_Email_Password);
  s.password_unreadable = c.bEmail_Password_Unreadable;
  return s;
}

MailSender::MailSender(MailSenderOptions options, QObject* parent) : QObject(parent), options_(std::move(options)) {
  Curl_Global();
  multi_ = curl_multi_init();
  curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &MailSenderCurl::On_Socket);
  curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &MailSenderCurl::On_Timer);
  curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Act(CURL_SOCKET_TIMEOUT, 0); });
  later_timer_.setSingleShot(true);
  connect(&later_timer_, &QTimer::timeout, this, [this] { Run_Later(); });
}

MailSender::~MailSender() {
  ending_ = true;
  // Every socket is shut first: libcurl's last words on a connection (the
  // end of the message, QUIT) then fail at once instead of waiting for a
  // server that does not answer.
  for (int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
  for (auto& [easy, t] : transfers_) curl_multi_remove_handle(multi_, t->easy);
  transfers_.clear();
  watches_.clear();
  curl_multi_cleanup(multi_);
}

void MailSender::Cut_Off(const Transfer& t) {
  for (int fd : t.sockets)
    if (sockets_.count(fd)) ::shutdown(fd, SHUT_RDWR);
}

void MailSender::Later(std::function<void()> step) {
  later_.push_back(std::move(step));
  if (!later_timer_.isActive()) later_timer_.start(0);
}

void MailSender::Run_Later() {
  // Only the steps waiting now; those they add wait for the next turn.
  for (size_t n = later_.size(); n > 0 && !later_.empty(); --n) {
    std::function<void()> step = std::move(later_.front());
    later_.pop_front();
    if (step) step();
  }
  if (!later_.empty() && !later_timer_.isActive()) later_timer_.start(0);
}

void MailSender::Stop_All(const std::string& why) {
  if (!stopped_) {
    stopped_ = true;
    stop_reason_ = why;
  }
  // Each answer may send the next mail of its run, which fails at once
  // now; the loop ends when no answer is left.
  for (;;) {
    if (!transfers_.empty()) {
      auto it = transfers_.begin();
      std::unique_ptr<Transfer> t = std::move(it->second);
      transfers_.erase(it);
      Cut_Off(*t);
      curl_multi_remove_handle(multi_, t->easy);
      MailOutcome outcome;
      outcome.error = why;
      if (t->done) t->done(outcome);
      continue;
    }
    if (!later_.empty()) {
      std::function<void()> step = std::move(later_.front());
      later_.pop_front();
      if (step) step();
      continue;
    }
    break;
  }
  later_timer_.stop();
}

void MailSender::Fail_Later(std::string error, bool unusable, std::function<void(const MailOutcome&)> done) {
  MailOutcome outcome;
  outcome.error = std::move(error);
  outcome.unusable_settings = unusable;
  Later([outcome, done = std::move(done)] {
    if (done) done(outcome);
  });
}

void MailSender::Send(const MailServer& server, const std::string& from, const std::vector<std::string>& to,
                      std::string message, std::function<void(const MailOutcome&)> done) {
  if (stopped_) return Fail_Later(stop_reason_, false, std::move(done));
  const std::optional<int> port = Port_Number(server.port);
  if (!port) return Fail_Later("The mail server port must be a whole number from 1 to 65535.", true, std::move(done));
  if (!Is_Host_Name(server.host)) return Fail_Later("The mail server name is not valid.", false, std::move(done));
  if (!Is_Sendable_Address(from)) return Fail_Later("The sender's address is not valid.", false, std::move(done));
  if (to.empty()) return Fail_Later("There is no recipient address.", false, std::move(done));
  for (const std::string& a : to)
    if (!Is_Sendable_Address(a)) return Fail_Later("A recipient address is not valid.", false, std::move(done));
  if (!server.user.empty() && server.password_unreadable) {
    Diag_Log(DiagEvent::Mail,
             "the mail password cannot be opened with this installation's key; type it again in the mail "
             "settings; nothing was sent");
    return Fail_Later("The mail password cannot be used; type it again in the mail settings.", false,
                      std::move(done));
  }

  auto t = std::make_unique<Transfer>();
  t->owner = this;
  t->message = std::move(message);
  t->done = std::move(done);
  CURL* e = curl_easy_init();
  if (!e) return Fail_Later("The mail could not be prepared.", false, std::move(t->done));
  t->easy = e;
  const bool implicit = server.ssl && *port == options_.implicit_tls_port;
  const std::string url = std::string(implicit ? "smtps://" : "smtp://") + server.host + ":" + std::to_string(*port);
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(server.ssl ? CURLUSESSL_ALL : CURLUSESSL_NONE));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.ca_file.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options_.ca_file.c_str());
  if (!server.user.empty()) {
    curl_easy_setopt(e, CURLOPT_USERNAME, server.user.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, server.password.c_str());
  }
  const std::string mail_from = "<" + from + ">";
  curl_easy_setopt(e, CURLOPT_MAIL_FROM, mail_from.c_str());
  for (const std::string& a : to) t->recipients = curl_slist_append(t->recipients, ("<" + a + ">").c_str());
  curl_easy_setopt(e, CURLOPT_MAIL_RCPT, t->recipients);
  curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(e, CURLOPT_READFUNCTION, &MailSenderCurl::Read);
  curl_easy_setopt(e, CURLOPT_READDATA, t.get());
  curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(t->message.size()));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connect_ms));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.transfer_ms));
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(options_.low_speed_ms / 1000)));
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &MailSenderCurl::Open_Socket);
  curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, t.get());
  curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, &MailSenderCurl::Close_Socket);
  curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, this);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  transfers_[e] = std::move(t);
  if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
    auto failed = std::move(transfers_[e]);
    transfers_.erase(e);
    Fail_Later("The mail could not be started.", false, std::move(failed->done));
  }
  // The multi handle asks for its first time-out through On_Timer.
}

void MailSender::Watch_Socket(int fd, int what) {
  Watch& w = watches_[fd];
  auto drop = [ending = ending_](std::unique_ptr<QSocketNotifier>& n) {
    // It may be the notifier whose signal is running now; while the
    // sender ends, none is.
    if (n && ending) {
      n.reset();
    } else if (n) {
      n->setEnabled(false);
      n.release()->deleteLater();
    }
  };
  if (what == CURL_POLL_REMOVE) {
    drop(w.read);
    drop(w.write);
    watches_.erase(fd);
    return;
  }
  const bool want_read = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
  const bool want_write = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
  if (want_read && !w.read) {
    w.read = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(w.read.get(), &QSocketNotifier::activated, this, [this, fd] { Act(fd, CURL_CSELECT_IN); });
  } else if (!want_read) {
    drop(w.read);
  }
  if (want_write && !w.write) {
    w.write = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    connect(w.write.get(), &QSocketNotifier::activated, this, [this, fd] { Act(fd, CURL_CSELECT_OUT); });
  } else if (!want_write) {
    drop(w.write);
  }
}

void MailSender::Act(int fd, int events) {
  int running = 0;
  curl_multi_socket_action(multi_, fd, events, &running);
  Finish_Done();
}

void MailSender::Finish_Done() {
  std::vector<std::pair<std::function<void(const MailOutcome&)>, MailOutcome>> finished;
  int left = 0;
  while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    CURL* e = m->easy_handle;
    const CURLcode code = m->data.result;
    curl_multi_remove_handle(multi_, e);
    auto it = transfers_.find(e);
    if (it == transfers_.end()) continue;
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers_.erase(it);
    // No connection is kept for later: closing one would wait for the
    // server's answer to QUIT.
    Cut_Off(*t);
    MailOutcome outcome;
    outcome.ok = code == CURLE_OK;
    if (!outcome.ok) outcome.error = t->error[0] ? std::string(t->error) : std::string(curl_easy_strerror(code));
    finished.emplace_back(std::move(t->done), std::move(outcome));
  }
  for (auto& [done, outcome] : finished)
    if (done) done(outcome);
}

void Do_Send_Email(MailSender& sender, const EmailConfig& config, const MailContent& content,
                   std::function<void(const MailOutcome&)> done) {
  const MailServer server = Mail_Server(config);
  MailParts parts;
  parts.from_name = config.str_Email_Sender_Name;
  parts.from_address = Trim_Blanks(config.str_Email_Sender);
  parts.to = Split_Recipients(content.to);
  parts.subject = content.subject;
  parts.body = content.body;
  parts.date = Mail_Date_Now();
  parts.message_id = New_Message_Id(parts.from_address);
  if (!content.attachment_path.empty()) {
    const std::filesystem::path file(content.attachment_path);
    std::optional<std::string> bytes = Read_File(file);
    if (!bytes) {
      MailOutcome failed;
      failed.error = "The attachment " + file.filename().string() + " cannot be read.";
      sender.Later([failed, done = std::move(done)] {
        if (done) done(failed);
      });
      return;
    }
    parts.boundary = New_Boundary();
    parts.attachment = MailAttachment{file.filename().string(), std::move(*bytes)};
  }
  sender.Send(server, parts.from_address, parts.to, Compose_Mail(parts), std::move(done));
}

void Do_Send_Test_Email(MailSender& sender, const EmailConfig& config, std::string_view recipient,
                        std::function<void(const std::string&)> done) {
  Do_Send_Email(sender, config, Test_Mail(recipient),
                [to = std::string(Trim_Blanks(recipient)), done = std::move(done)](const MailOutcome& o) {
                  // The message window shows no cause; the diagnostic log keeps it.
                  if (!o.ok) Diag_Log(DiagEvent::Mail, "the test mail to " + to + " failed: " + o.error);
                  if (done) done(o.ok ? std::string("OK") : std::string("Send e-mail error encountered >  ......... Error"));
                });
}

void Do_Send_Report_Email(MailSender& sender, const EmailConfig& config, std::string_view recipient,
                          std::string_view attachment, std::string_view words,
                          std::function<void(const std::string&)> done) {
  Do_Send_Email(sender, config, Report_Mail(config, recipient, attachment, words),
                [done = std::move(done)](const MailOutcome& o) {
                  std::string text = "OK";
                  if (o.unusable_settings) {
                    text = "Send e-mail error encountered   Err... > ";
                  } else if (!o.ok) {
                    text = "Send e-mail error encountered > " + o.error;
                  }
                  if (done) done(text);
                });
}

}  // namespace ovira
