#pragma once
// An exchange on 127.0.0.1, run by a thread of its own so that it can see
// and answer a close while the collector's thread is busy with it. It has a
// few blocks of records and keeps each block until it is acknowledged: a
// block not acknowledged on one connection is sent again on the next. Plain
// line exchanges need no acknowledgement; a line counts as delivered once
// sent, and it is then the collector's to read.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "collector/tcp_records.h"
#include "shared/text.h"
#include "support/loopback_connect.h"

namespace ovira::test {

class AckingExchange {
 public:
  enum class Kind {
    Lines,  // CR LF lines, no dialogue
    Nec,    // NEC SV8300 group polling, device "0", parity "E"
    Ipecs,  // LG-Ericsson iPECS-CM messages, each answered by six bytes
  };

  AckingExchange(Kind kind, size_t blocks) : kind_(kind), acked_(blocks, false) {
    listener_ = Loopback_Listener(&port_);
    ::fcntl(listener_, F_SETFL, O_NONBLOCK);
    thread_ = std::thread([this] { Run(); });
  }
  ~AckingExchange() {
    stop_ = true;
    thread_.join();
    for (Conn& c : conns_)
      if (c.fd >= 0) ::close(c.fd);
    ::close(listener_);
  }
  int port() const { return port_; }

  // Block i as it goes on the wire, and as the hand-off file holds it.
  std::string Block(size_t i) const {
    const std::string n = std::to_string(i + 1);
    switch (kind_) {
      case Kind::Lines: return "R-00" + n + " 0812345678 00:01:0" + n + "\r\n";
      case Kind::Nec: {
        // Two records with the CR LF that stands between them, long enough
        // to be taken (more than 50 characters).
        return std::string(1, kSyn) + "20000000" + n + Nec_Record(i, 'a') + "\r\n" + Nec_Record(i, 'b');
      }
      case Kind::Ipecs: {
        std::string m(20, static_cast<char>(0x40 + i));
        m[0] = 20;  // the message's length
        m[3] = static_cast<char>(0x10 + i);
        return m;
      }
    }
    return {};
  }
  std::string Hand_Off_Of(size_t i) const {
    switch (kind_) {
      case Kind::Lines: return Block(i);
      case Kind::Nec: return Nec_Record(i, 'a') + "\r\n" + Nec_Record(i, 'b') + "\r\n";
      case Kind::Ipecs: return Trim_Blanks(Ipecs_Hex_Text(Block(i))) + "\r\n";
    }
    return {};
  }
  // Every block once, in order.
  std::string Expected_Hand_Off() const {
    std::string all;
    for (size_t i = 0; i < acked_.size(); ++i) all += Hand_Off_Of(i);
    return all;
  }

  // On its own the exchange sends only what the test asks for, until it is
  // told to go on by itself: then it sends its blocks as soon as it may
  // (an NEC exchange when it is polled).
  void Go_On_By_Itself() {
    std::lock_guard<std::mutex> lock(mutex_);
    by_itself_ = true;
    if (Conn* c = Latest()) Offer(*c);
  }
  // Sends the first block not yet acknowledged on the latest connection now.
  void Send_Now() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Conn* c = Latest()) Send_Block(*c);
  }
  // When the collector next closes the latest connection, the first block
  // not yet acknowledged is sent `after_ms` after the exchange saw the
  // close; then the exchange closes its side too or keeps it open, and goes
  // on by itself.
  void Send_After_Close(int after_ms, bool then_close) {
    std::lock_guard<std::mutex> lock(mutex_);
    after_close_ms_ = after_ms;
    then_close_ = then_close;
  }
  bool Polled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Conn* c = conns_.empty() ? nullptr : &conns_.back();
    return c && c->fd >= 0 && c->polls > 0;
  }
  bool Connected() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !conns_.empty() && conns_.back().fd >= 0 && !conns_.back().collector_closed;
  }
  bool All_Acked() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::all_of(acked_.begin(), acked_.end(), [](bool a) { return a; });
  }
  // The block sent after the collector's close has gone.
  bool Sent_After_Close() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sent_after_close_;
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Conn {
    int fd = -1;
    std::string inbox;
    int outstanding = -1;  // the block sent and not yet acknowledged
    int polls = 0;
    bool collector_closed = false;
    bool send_due = false;
    Clock::time_point send_at;
  };

  std::string Nec_Record(size_t i, char which) const {
    return "\x02" "000" + std::to_string(i + 1) + which + " 0812345678 00:01:02 trunk 01 ext 201" "\x03";
  }
  Conn* Latest() {
    if (conns_.empty() || conns_.back().fd < 0 || conns_.back().collector_closed) return nullptr;
    return &conns_.back();
  }
  int First_Unacked() const {
    for (size_t i = 0; i < acked_.size(); ++i)
      if (!acked_[i]) return static_cast<int>(i);
    return -1;
  }
  void Write(Conn& c, const std::string& bytes) {
    const ssize_t n = ::send(c.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    (void)n;
  }
  void Send_Block(Conn& c) {
    const int i = First_Unacked();
    if (i < 0) return;
    Write(c, Block(static_cast<size_t>(i)));
    if (kind_ == Kind::Lines)
      acked_[static_cast<size_t>(i)] = true;
    else
      c.outstanding = i;
  }
  // What the exchange sends by itself when nothing is outstanding.
  void Offer(Conn& c) {
    if (!by_itself_ || kind_ == Kind::Nec || c.collector_closed) return;
    while (c.outstanding < 0 && First_Unacked() >= 0) Send_Block(c);
  }
  void Handle_Inbox(Conn& c) {
    const std::string poll = Nec_Poll_Frame("0", "E");
    while (!c.inbox.empty()) {
      const std::string ack = c.outstanding < 0 ? std::string()
                              : kind_ == Kind::Nec
                                  ? Nec_Ack_Frame("0", "E", Block(static_cast<size_t>(c.outstanding)))
                                  : Ipecs_Ack_Bytes(Block(static_cast<size_t>(c.outstanding)));
      if (kind_ == Kind::Nec && c.inbox.starts_with(poll)) {
        c.inbox.erase(0, poll.size());
        ++c.polls;
        if (!by_itself_) continue;
        if (First_Unacked() >= 0)
          Send_Block(c);
        else
          Write(c, std::string(1, kSyn) + "3");
      } else if (!ack.empty() && c.inbox.starts_with(ack)) {
        c.inbox.erase(0, ack.size());
        acked_[static_cast<size_t>(c.outstanding)] = true;
        c.outstanding = -1;
        Offer(c);
      } else if (c.inbox.size() < std::max(poll.size(), ack.size()) &&
                 (poll.starts_with(c.inbox) || (!ack.empty() && ack.starts_with(c.inbox)))) {
        break;  // the rest of a frame is on its way
      } else {
        c.inbox.erase(0, 1);
      }
    }
  }
  void Run() {
    while (!stop_) {
      std::vector<pollfd> polled{{listener_, POLLIN, 0}};
      std::vector<size_t> which;
      int wait_ms = 20;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < conns_.size(); ++i) {
          const Conn& c = conns_[i];
          if (c.fd < 0) continue;
          if (c.send_due)
            wait_ms = std::min<int>(wait_ms, std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                    c.send_at - Clock::now())
                                                                    .count()));
          // After the collector's close only the timed send is waited for.
          polled.push_back({c.fd, static_cast<short>(c.collector_closed ? 0 : POLLIN), 0});
          which.push_back(i);
        }
      }
      ::poll(polled.data(), polled.size(), wait_ms);
      std::lock_guard<std::mutex> lock(mutex_);
      if (polled[0].revents & POLLIN) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
          // One connection at a time: the one before it is done with,
          // unless it still has a block to send after the collector's close.
          for (Conn& old : conns_)
            if (old.fd >= 0 && !old.send_due) {
              ::close(old.fd);
              old.fd = -1;
            }
          conns_.push_back({});
          conns_.back().fd = fd;
          Offer(conns_.back());
        }
      }
      for (size_t k = 0; k < which.size(); ++k) {
        Conn& c = conns_[which[k]];
        if (c.fd < 0) continue;
        if (c.send_due && Clock::now() >= c.send_at) {
          c.send_due = false;
          Send_Block(c);
          sent_after_close_ = true;
          by_itself_ = true;
          if (then_close_) {
            ::close(c.fd);
            c.fd = -1;
          }
          continue;
        }
        if (c.collector_closed) {
          // Kept open after its close: done with once the collector is gone.
          if (!c.send_due && (polled[k + 1].revents & (POLLERR | POLLHUP | POLLNVAL))) {
            ::close(c.fd);
            c.fd = -1;
          }
          continue;
        }
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::recv(c.fd, buffer, sizeof buffer, 0)) > 0) c.inbox.append(buffer, static_cast<size_t>(n));
        const int error = errno;
        Handle_Inbox(c);
        if (n == 0 || (n < 0 && error != EAGAIN && error != EWOULDBLOCK && error != EINTR)) {
          c.collector_closed = true;
          if (after_close_ms_ >= 0 && n == 0) {
            c.send_due = true;
            c.send_at = Clock::now() + std::chrono::milliseconds(after_close_ms_);
            after_close_ms_ = -1;
          } else {
            ::close(c.fd);
            c.fd = -1;
          }
        }
      }
    }
  }

  const Kind kind_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<bool> acked_;
  std::vector<Conn> conns_;
  bool by_itself_ = false;
  int after_close_ms_ = -1;
  bool then_close_ = false;
  bool sent_after_close_ = false;
  std::thread thread_;
};

}  // namespace ovira::test
