#include "main/email/mail_sender.h"

#include <curl/curl.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <system_error>

#include "main/startup/program_end_stops.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/text.h"

namespace ovira {

void TransferStop::Stop() {
  stop_.store(true, std::memory_order_release);
  // Under the lock no socket of the list can be closed and its number
  // taken by another file of the program before it is shut, and no lookup
  // begins unseen.
  std::lock_guard<std::mutex> lock(mutex_);
  if (lookup_) lookup_->Abandon();
  for (int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
}

std::optional<NameLookup::Answer> TransferStop::Look_Up(const std::string& host,
                                                        const std::vector<std::string>& name_servers, int limit_ms) {
  std::shared_ptr<NameLookup> lookup;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped()) return std::nullopt;
    lookup = lookup_ = NameLookup::Start(host, name_servers);
  }
  std::optional<NameLookup::Answer> answer = lookup->Wait(limit_ms);
  // A lookup that came too late is left to end by itself.
  lookup->Abandon();
  std::lock_guard<std::mutex> lock(mutex_);
  lookup_.reset();
  return answer;
}

int TransferStop::Open_Socket(int family, int type, int protocol) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopped()) return -1;
  const int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
  if (fd >= 0) sockets_.push_back(fd);
  return fd;
}

int TransferStop::Close_Socket(int fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase(sockets_, fd);
  return ::close(fd);
}

namespace {

std::atomic<size_t> live_workers{0};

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

// Everything one transfer needs, copied for its worker when the mail is
// handed over; the worker alone reads it.
struct MailJob {
  std::string host;
  int port = 0;
  std::vector<std::string> name_servers;
  std::string url;
  bool ssl = false;
  std::string ca_file;
  std::string user;
  std::string password;
  std::string mail_from;
  std::vector<std::string> recipients;
  std::string message;
  int connect_ms = 0;
  int transfer_ms = 0;
  int low_speed_ms = 0;
};

// The worker's side of a transfer: libcurl's easy handle and what its
// callbacks read.
class CurlTransfer {
 public:
  CurlTransfer(MailJob job, std::shared_ptr<TransferStop> stop) : job_(std::move(job)), stop_(std::move(stop)) {}
  ~CurlTransfer() {
    // The connection's last words (QUIT) are said here, on the worker; a
    // stop cuts them short.
    if (easy_) curl_easy_cleanup(easy_);
    if (recipients_) curl_slist_free_all(recipients_);
    if (resolved_) curl_slist_free_all(resolved_);
  }
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  MailOutcome Run() {
    MailOutcome outcome;
    easy_ = curl_easy_init();
    if (!easy_) {
      outcome.error = "The mail could not be prepared.";
      return outcome;
    }
    // The server's name is looked up first, where a stop can leave the
    // lookup behind; libcurl then connects to the addresses found, under
    // the name (for the certificate's check) as it stands.
    const std::optional<NameLookup::Answer> found = stop_->Look_Up(job_.host, job_.name_servers, job_.connect_ms);
    if (!found) {
      outcome.stopped = true;
      outcome.error = "stopped while the mail server's name was looked up";
      return outcome;
    }
    if (!found->error.empty()) {
      outcome.error = found->error;
      return outcome;
    }
    std::string entry = job_.host + ":" + std::to_string(job_.port) + ":";
    for (size_t i = 0; i < found->addresses.size(); ++i) entry += (i ? "," : "") + found->addresses[i];
    resolved_ = curl_slist_append(nullptr, entry.c_str());
    Set_Options();
    const CURLcode code = curl_easy_perform(easy_);
    // A connection libcurl still holds is looked at here; one it let go of
    // was looked at as it closed it.
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (code != CURLE_OK && curl_easy_getinfo(easy_, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK &&
        socket != CURL_SOCKET_BAD && Peer_Ended(socket))
      peer_closed_ = true;
    outcome.ok = code == CURLE_OK;
    if (!outcome.ok)
      outcome.error = Failure_Text(code, error_[0] ? std::string(error_) : std::string(curl_easy_strerror(code)));
    return outcome;
  }

 private:
  void Set_Options() {
    CURL* e = easy_;
    curl_easy_setopt(e, CURLOPT_URL, job_.url.c_str());
    curl_easy_setopt(e, CURLOPT_RESOLVE, resolved_);
#if LIBCURL_VERSION_NUM >= 0x075700
    // Nothing of libcurl's own waits on a lookup at the handle's end.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(job_.ssl ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job_.ca_file.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, job_.ca_file.c_str());
    // An empty password means no log-in: a relay that takes mail without
    // one refuses an attempt with an empty password.
    if (!job_.user.empty() && !job_.password.empty()) {
      curl_easy_setopt(e, CURLOPT_USERNAME, job_.user.c_str());
      curl_easy_setopt(e, CURLOPT_PASSWORD, job_.password.c_str());
    }
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, job_.mail_from.c_str());
    for (const std::string& a : job_.recipients) recipients_ = curl_slist_append(recipients_, a.c_str());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, recipients_);
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &CurlTransfer::Read);
    curl_easy_setopt(e, CURLOPT_READDATA, this);
    curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(job_.message.size()));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(job_.connect_ms));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(job_.transfer_ms));
    const long low_speed_s = std::max(1L, static_cast<long>(job_.low_speed_ms / 1000));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, low_speed_s);
    // Each reply of the server, QUIT's included, is waited for no longer
    // than a silence ends the exchange.
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, low_speed_s);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::Progress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &CurlTransfer::Open_Socket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, stop_.get());
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, &CurlTransfer::Close_Socket);
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, error_);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlTransfer::Reply_Line);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    // The commands sent reach this code only through libcurl's debug
    // output; nothing of it is written anywhere.
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &CurlTransfer::Debug);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
  }

  // The step a reply answers: the command word, "." for the end of the
  // message, empty for the greeting.
  std::string Awaited_Step() const { return message_ ? "." : command_; }
  static std::string Step_Name(const std::string& step) {
    if (step.empty()) return "the greeting";
    if (step == ".") return "the end of the message";
    return step;
  }

  // libcurl's text names the step and the reply's code only ("MAIL failed:
  // 530"); the server's own words follow it, and what a setting could
  // change: an encrypted connection the server asks for, a log-on left out
  // because no password (or user) is set. A close by the server says so,
  // with the lines of the reply it had begun.
  std::string Failure_Text(CURLcode code, std::string text) const {
    // A close that follows a refusal is the refusal's end, not the failure.
    if (failure_code_ < 400 && peer_closed_ && !stop_->stopped() &&
        (code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR || code == CURLE_GOT_NOTHING))
      return Close_Text();
    if (failure_code_ < 400) return text;
    const std::string number = std::to_string(failure_code_);
    const std::string words = Trim_Blanks(failure_reply_.substr(3));
    if (failure_step_ == ".") {
      // libcurl names no step for a refusal of the message itself.
      text = "the server refused the message at its end: " + failure_reply_;
    } else if (text.size() >= number.size() && text.compare(text.size() - number.size(), number.size(), number) == 0) {
      if (!words.empty()) text += " " + words;
    } else {
      text += " (the server answered: " + failure_reply_ + ")";
    }
    const bool wants_encryption = Asks_For_Encryption(words);
    const bool logged_on = !job_.user.empty() && !job_.password.empty();
    // A log-on helps where the server refused the mail before taking the
    // message for want of one: a 530, or a refusal on policy grounds (5.7.x)
    // of the sender or a recipient. A refusal of the message itself, once
    // sender and recipients were taken without a log-on, is not one.
    const bool log_on_would_help =
        (failure_code_ == 530 && failure_step_ != ".") ||
        (words.rfind("5.7.", 0) == 0 && (failure_step_ == "MAIL" || failure_step_ == "RCPT"));
    if (wants_encryption)
      text += job_.ssl ? "; the server asks for an encrypted connection first"
                       : "; the server asks for an encrypted connection first (STARTTLS), and SSL is off in the mail "
                         "settings";
    else if (!logged_on && offers_log_on_ && log_on_would_help)
      text += job_.password.empty() ? "; no mail password is set, and the server asks for a log-on"
                                    : "; no mail user is set, and the server asks for a log-on";
    return text;
  }
  // A refusal whose words ask for TLS first ("Must issue a STARTTLS command
  // first", "TLS required", "Encryption required"), by whole words, so that
  // an address that happens to hold the letters is not taken for one.
  static bool Asks_For_Encryption(std::string_view words) {
    const std::string upper = Upper_Ascii(words);
    for (size_t at = 0; at < upper.size();) {
      const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
      size_t end = at;
      while (end < upper.size() && letter(upper[end])) ++end;
      const std::string_view word = std::string_view(upper).substr(at, end - at);
      if (word == "STARTTLS" || word == "TLS" || word.starts_with("ENCRYPT")) return true;
      at = end + 1;
    }
    return false;
  }
  std::string Close_Text() const {
    const std::string step = Awaited_Step();
    std::string text = "the server closed the connection";
    if (reply_lines_.empty())
      return text + (step.empty() ? " before its greeting" : " before it answered " + Step_Name(step));
    text += step.empty() ? " in the middle of its greeting" : " in the middle of its reply to " + Step_Name(step);
    text += ", after: ";
    for (size_t i = 0; i < reply_lines_.size(); ++i) text += (i ? " | " : "") + reply_lines_[i];
    return text;
  }

  // Each line the server sends (libcurl hands an SMTP server's reply lines
  // over as headers, a line at a time once it is whole). A reply of several
  // lines is joined into one text; a refusal is kept unless a later reply
  // went on from it (QUIT's farewell aside, which follows a failure).
  static size_t Reply_Line(char* data, size_t size, size_t count, void* user) {
    static_cast<CurlTransfer*>(user)->Take_Reply_Line(std::string_view(data, size * count));
    return size * count;
  }
  void Take_Reply_Line(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.size() < 3 || !std::all_of(line.begin(), line.begin() + 3, [](char c) { return c >= '0' && c <= '9'; }))
      return;
    const bool more = line.size() > 3 && line[3] == '-';
    // A server's words reach the diagnostic log as one line of printable
    // text of bounded length, whatever it sends.
    const std::string_view sent = line.substr(std::min<size_t>(line.size(), 4));
    const size_t room = kReplyWordsLimit - std::min(kReplyWordsLimit, reply_.size() + (reply_.empty() ? 0 : 1));
    const std::string words = Printable_Text(sent, room);
    const std::string upper = Upper_Ascii(Printable_Text(sent, 16));
    if (upper.rfind("AUTH", 0) == 0 && (upper.size() == 4 || upper[4] == ' ' || upper[4] == '='))
      offers_log_on_ = true;
    if (!reply_.empty() && !words.empty()) reply_ += ' ';
    reply_ += words;
    if (more) {
      if (room > 0) reply_lines_.push_back(std::string(line.substr(0, 4)) + words);
      return;
    }
    const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    const std::string step = Awaited_Step();
    if (code >= 400) {
      failure_code_ = code;
      failure_step_ = step;
      failure_reply_ = std::string(line.substr(0, 3)) + (reply_.empty() ? "" : " " + reply_);
    } else if (code != 221) {
      failure_code_ = 0;  // a refusal the exchange went on from is not its failure
    }
    // The message follows the reply that invites it; what comes after the
    // message answers its end.
    if (step == "DATA" && code == 354) message_ = true;
    challenged_ = code == 334;
    reply_.clear();
    reply_lines_.clear();
  }

  // The commands libcurl sends, seen in its debug output: only the command
  // word is kept, never the rest of the line, which for AUTH carries the
  // log-on, nor the lines that answer the server's challenges (334).
  static int Debug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    if (type == CURLINFO_HEADER_OUT) static_cast<CurlTransfer*>(user)->Take_Command(std::string_view(data, size));
    return 0;
  }
  void Take_Command(std::string_view line) {
    if (challenged_) return;
    // QUIT ends the connection after the outcome (after a failure too): the
    // step a failure answered stays the one it names.
    static constexpr std::string_view kWords[] = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT",
                                                  "DATA", "RSET", "NOOP", "VRFY", "EXPN", "HELP"};
    const std::string word = Upper_Ascii(line.substr(0, std::min(line.find_first_of(" \r\n"), line.size())));
    if (std::find(std::begin(kWords), std::end(kWords), word) == std::end(kWords)) return;
    command_ = word;
    message_ = false;
  }

  static size_t Read(char* buffer, size_t size, size_t count, void* data) {
    auto* t = static_cast<CurlTransfer*>(data);
    const std::string& m = t->job_.message;
    const size_t n = std::min(size * count, m.size() - t->sent_);
    std::copy_n(m.data() + t->sent_, n, buffer);
    t->sent_ += n;
    return n;
  }
  static int Progress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CurlTransfer*>(data)->stop_->stopped() ? 1 : 0;
  }
  static curl_socket_t Open_Socket(void* data, curlsocktype, curl_sockaddr* address) {
    const int fd = static_cast<TransferStop*>(data)->Open_Socket(address->family, address->socktype, address->protocol);
    return fd < 0 ? CURL_SOCKET_BAD : fd;
  }
  // Whether the server has ended the connection: its end of stream, or a
  // reset, waiting on the socket.
  static bool Peer_Ended(curl_socket_t fd) {
    char byte = 0;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno == ECONNRESET);
  }
  static int Close_Socket(void* data, curl_socket_t fd) {
    auto* t = static_cast<CurlTransfer*>(data);
    if (Peer_Ended(fd)) t->peer_closed_ = true;
    return t->stop_->Close_Socket(fd);
  }

  const MailJob job_;
  std::shared_ptr<TransferStop> stop_;
  CURL* easy_ = nullptr;
  curl_slist* recipients_ = nullptr;
  curl_slist* resolved_ = nullptr;  // the server's name with the addresses found
  size_t sent_ = 0;
  char error_[CURL_ERROR_SIZE] = {};
  static constexpr size_t kReplyWordsLimit = 400;
  std::string reply_;                    // the words of the reply under way
  std::vector<std::string> reply_lines_;  // its lines so far, each with its code
  std::string command_;                  // the last command's word; empty before the first
  bool message_ = false;                 // the message went after DATA's invitation
  bool challenged_ = false;              // the last reply was a challenge (334)
  int failure_code_ = 0;                 // the last refusal's code (4xx or 5xx), 0 when none came
  std::string failure_step_;             // the step it answered (as Awaited_Step)
  std::string failure_reply_;            // its code and words
  bool offers_log_on_ = false;           // the server named AUTH among its extensions
  bool peer_closed_ = false;             // the server had ended the connection when libcurl closed it
};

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
  later_timer_.setSingleShot(true);
  connect(&later_timer_, &QTimer::timeout, this, [this] { Run_Later(); });
  end_stop_ = Add_Program_End_Stop([this](const std::string& why) { Stop_All(why); });
}

MailSender::~MailSender() {
  Remove_Program_End_Stop(end_stop_);
  // Every worker is stopped first, so that none waits on its server; then
  // each is waited for. Their answers, still queued, go with this object.
  for (auto& [id, t] : transfers_) t.stop->Stop();
  for (auto& [id, t] : transfers_)
    if (t.worker.joinable()) t.worker.join();
}

size_t MailSender::Live_Workers() { return live_workers.load(); }

size_t MailSender::busy() const {
  return static_cast<size_t>(std::count_if(transfers_.begin(), transfers_.end(),
                                           [](const auto& entry) { return !entry.second.answered; }));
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
    stop_error_ = "stopped: " + why;
  }
  // Each answer may send the next mail of its run, which fails at once
  // now; the loop ends when no answer is left.
  for (;;) {
    auto it = std::find_if(transfers_.begin(), transfers_.end(), [](const auto& e) { return !e.second.answered; });
    if (it != transfers_.end()) {
      Transfer& t = it->second;
      t.stop->Stop();
      t.answered = true;
      std::function<void(const MailOutcome&)> done = std::move(t.done);
      MailOutcome outcome;
      outcome.stopped = true;
      outcome.error = stop_error_;
      if (done) done(outcome);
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
  outcome.stopped = stopped_;
  Later([outcome, done = std::move(done)] {
    if (done) done(outcome);
  });
}

void MailSender::Send(const MailServer& server, const std::string& from, const std::vector<std::string>& to,
                      std::string message, std::function<void(const MailOutcome&)> done) {
  if (stopped_) return Fail_Later(stop_error_, false, std::move(done));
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

  MailJob job;
  job.host = server.host;
  job.port = *port;
  job.name_servers = options_.name_servers;
  const bool implicit = server.ssl && *port == options_.implicit_tls_port;
  job.url = std::string(implicit ? "smtps://" : "smtp://") + server.host + ":" + std::to_string(*port);
  job.ssl = server.ssl;
  job.ca_file = options_.ca_file;
  job.user = server.user;
  job.password = server.password;
  job.mail_from = "<" + from + ">";
  for (const std::string& a : to) job.recipients.push_back("<" + a + ">");
  job.message = std::move(message);
  job.connect_ms = options_.connect_ms;
  job.transfer_ms = options_.transfer_ms;
  job.low_speed_ms = options_.low_speed_ms;

  const std::uint64_t id = next_id_++;
  auto stop = std::make_shared<TransferStop>();
  Transfer& t = transfers_[id];
  t.stop = stop;
  t.done = std::move(done);
  ++live_workers;
  try {
    t.worker = std::thread([this, id, stop, job = std::move(job)]() mutable {
      // The outcome goes back as soon as the server has answered the
      // message; QUIT follows on this thread. Both events are dropped when
      // the sender has gone, which waits for this thread before it does.
      try {
        CurlTransfer transfer(std::move(job), stop);
        const MailOutcome outcome = transfer.Run();
        QMetaObject::invokeMethod(this, [this, id, outcome] { Answer(id, outcome); }, Qt::QueuedConnection);
      } catch (const std::exception& e) {
        MailOutcome failed;
        failed.error = std::string("The mail transfer failed: ") + e.what();
        QMetaObject::invokeMethod(this, [this, id, failed] { Answer(id, failed); }, Qt::QueuedConnection);
      }
      QMetaObject::invokeMethod(this, [this, id] { Reap(id); }, Qt::QueuedConnection);
      --live_workers;
    });
  } catch (const std::system_error& e) {
    --live_workers;
    std::function<void(const MailOutcome&)> failed = std::move(t.done);
    transfers_.erase(id);
    Fail_Later(std::string("The mail could not be started: ") + e.what(), false, std::move(failed));
  }
}

void MailSender::Answer(std::uint64_t id, const MailOutcome& outcome) {
  auto it = transfers_.find(id);
  if (it == transfers_.end() || it->second.answered) return;  // a stop has answered it
  it->second.answered = true;
  std::function<void(const MailOutcome&)> done = std::move(it->second.done);
  if (done) done(outcome);
}

void MailSender::Reap(std::uint64_t id) {
  auto it = transfers_.find(id);
  if (it == transfers_.end()) return;
  // The worker's last step was to post this: it ends now if it has not.
  if (it->second.worker.joinable()) it->second.worker.join();
  transfers_.erase(it);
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
                  if (o.stopped) return;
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
