#pragma once
// A mail server of the test's own on loopback that answers from a script,
// byte for byte: what a real server cannot be made to send (words that are
// not UTF-8, control bytes, a reply cut off by the server's close). One
// connection at a time, each from its greeting: a command word ("EHLO",
// "MAIL", "RCPT", "DATA", "QUIT"; "." for the end of the message) is
// answered by its script entry, else as a server that takes the mail
// without a log-on answers it. An entry that closes sends its bytes, which
// may end in the middle of a line or of a reply, and closes the connection.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <map>
#include <string>
#include <thread>

namespace ovira::test {

class ScriptedSmtp {
 public:
  struct Reply {
    std::string bytes;
    bool close = false;
  };
  using Script = std::map<std::string, Reply>;

  explicit ScriptedSmtp(Script script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ScriptedSmtp() {
    ending_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  ScriptedSmtp(const ScriptedSmtp&) = delete;
  ScriptedSmtp& operator=(const ScriptedSmtp&) = delete;

  bool ok() const { return port_ != 0; }
  std::string port() const { return std::to_string(port_); }
  // Connections taken so far.
  int connections() const { return connections_.load(); }

 private:
  // Waits (in short steps, so that the end is never held up) until `fd` can
  // be read; false at the end or after ten seconds.
  bool Readable(int fd) {
    for (int waited = 0; !ending_ && waited < 10000; waited += 50) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) return true;
    }
    return false;
  }
  void Serve() {
    while (!ending_) {
      if (!Readable(listener_)) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++connections_;
      Converse(fd);
      ::close(fd);
    }
  }
  const Reply& Reply_For(const std::string& word) const {
    static const Script kUsual = {
        {"greeting", {"220 localhost ESMTP scripted\r\n"}},
        {"EHLO", {"250-localhost\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n"}},
        {"MAIL", {"250 OK\r\n"}},
        {"RCPT", {"250 OK\r\n"}},
        {"DATA", {"354 End data with <CR><LF>.<CR><LF>\r\n"}},
        {".", {"250 Message accepted\r\n"}},
        {"QUIT", {"221 Bye\r\n", true}},
    };
    static const Reply kUnknown{"502 Command not implemented\r\n"};
    if (auto it = script_.find(word); it != script_.end()) return it->second;
    if (auto it = kUsual.find(word); it != kUsual.end()) return it->second;
    return kUnknown;
  }
  // False once the reply closed the connection (or could not be sent).
  static bool Send(int fd, const Reply& reply) {
    if (!reply.bytes.empty() &&
        ::send(fd, reply.bytes.data(), reply.bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(reply.bytes.size()))
      return false;
    return !reply.close;
  }
  void Converse(int fd) {
    if (!Send(fd, Reply_For("greeting"))) return;
    std::string received;
    bool in_message = false;
    char buffer[4096];
    while (Readable(fd)) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      received.append(buffer, static_cast<size_t>(n));
      for (size_t end; (end = received.find("\r\n")) != std::string::npos;) {
        const std::string line = received.substr(0, end);
        received.erase(0, end + 2);
        std::string word;
        if (in_message) {
          if (line != ".") continue;
          in_message = false;
          word = ".";
        } else {
          for (char c : line.substr(0, line.find_first_of(" :")))
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        const Reply& reply = Reply_For(word);
        if (!Send(fd, reply)) return;
        if (word == "DATA" && reply.bytes.rfind("354", 0) == 0) in_message = true;
      }
    }
  }

  Script script_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> ending_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

}  // namespace ovira::test
