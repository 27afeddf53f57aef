#pragma once
// A crowd of browser connections on loopback, driven from one thread of its
// own with epoll, so that thousands of sockets cost the server under test
// (on the test's main thread) as little as possible: kept-alive connections
// that ask a page every so often, connections that trickle a request that
// never ends, connections that pipeline many requests and read their
// answers a byte at a time, and one browser that asks the welcome page once
// a second and times each answer. Every closed crowd connection is opened
// again after a short pause, from the same address. How long each slow
// reader was held before the server closed it is kept.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ovira::test {

class CrowdDriver {
 public:
  using Clock = std::chrono::steady_clock;

  struct Plan {
    uint16_t port = 0;
    // Kept-alive connections: `kept_per_address` from each address of
    // `kept_addresses`, each asking `kept_request` every `kept_every`.
    std::vector<std::string> kept_addresses;
    int kept_per_address = 0;
    std::string kept_request;
    std::chrono::milliseconds kept_every{30000};
    // The kept-alive connections open only once Open_Kept is called, and
    // the browser's `settle` counts from then.
    bool kept_wait = false;
    // Trickling connections: one byte of a request that never ends every
    // `trickle_every`.
    std::vector<std::string> trickle_addresses;
    int trickle_per_address = 0;
    std::chrono::milliseconds trickle_every{2000};
    // Slow readers: `slow_requests` copies of `kept_request` sent at once
    // (what the system does not take at once follows as it can), then one
    // byte of the answers read every `slow_read_every`.
    std::vector<std::string> slow_addresses;
    int slow_per_address = 0;
    int slow_requests = 200;
    std::chrono::milliseconds slow_read_every{1000};
    std::chrono::milliseconds reopen_after{500};
    // The browser: a new connection every `try_every` from `browser_address`,
    // asking `browser_request`, for `span` once the crowd is in.
    std::string browser_address;
    std::string browser_request;
    std::chrono::milliseconds try_every{1000};
    std::chrono::milliseconds span{30000};
    // How long the crowd has to open before the browser starts.
    std::chrono::milliseconds settle{5000};
  };

  struct Try {
    bool answered = false;  // a whole answer came
    std::string body;
    std::chrono::milliseconds took{0};
  };

  explicit CrowdDriver(Plan plan) : plan_(std::move(plan)) {}
  ~CrowdDriver() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  void Start() { thread_ = std::thread([this] { Run(); }); }
  void Open_Kept() { open_kept_ = true; }
  bool Done() const { return done_.load(); }
  std::vector<Try> Tries() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return tries_;
  }
  // Crowd connections closed by the server so far.
  long Closed() const { return closed_.load(); }
  // Crowd connections open at the moment (connected, not yet closed).
  long Open() const { return open_.load(); }
  long Kept_Answers() const { return kept_answers_.load(); }
  // Slow readers closed by the server so far.
  long Slow_Closed() const { return slow_closed_.load(); }
  long Kept_Closed() const { return kept_closed_.load(); }
  // How long each slow reader closed by the server had been connected, and
  // (once done) how long each one still open at the end had been.
  std::vector<std::chrono::milliseconds> Slow_Lives() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return slow_lives_;
  }
  std::vector<std::chrono::milliseconds> Slow_Still_Open() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return slow_open_;
  }

 private:
  enum class Kind { Kept, Trickle, Slow, Browser };
  struct Peer {
    Kind kind = Kind::Kept;
    sockaddr_in from{};
    int fd = -1;
    bool connected = false;
    Clock::time_point reopen_at{};
    Clock::time_point next_send{};
    Clock::time_point opened_at{};
    Clock::time_point connected_at{};
    std::string got;
    std::string out;  // what is still to be sent
  };

  static Peer Make_Peer(Kind kind, const std::string& from) {
    Peer p;
    p.kind = kind;
    p.from = Address(from, 0);
    return p;
  }

  static sockaddr_in Address(const std::string& text, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, text.c_str(), &a.sin_addr);
    return a;
  }

  void Open_Peer(Peer& p, size_t index, Clock::time_point now) {
    p.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (p.fd < 0) {
      p.reopen_at = now + plan_.reopen_after;
      return;
    }
    const sockaddr_in to = Address("127.0.0.1", plan_.port);
    if (::bind(p.fd, reinterpret_cast<const sockaddr*>(&p.from), sizeof p.from) != 0 ||
        (::connect(p.fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
      ::close(p.fd);
      p.fd = -1;
      p.reopen_at = now + plan_.reopen_after;
      return;
    }
    p.connected = false;
    p.opened_at = now;
    p.got.clear();
    p.out.clear();
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP;
    ev.data.u64 = index;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, p.fd, &ev);
  }

  void Close_Peer(Peer& p, Clock::time_point now) {
    if (p.fd < 0) return;
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, p.fd, nullptr);
    ::close(p.fd);
    p.fd = -1;
    if (p.connected && p.kind != Kind::Browser) --open_;
    p.connected = false;
    p.reopen_at = now + plan_.reopen_after;
  }

  void Send(Peer& p, const std::string& bytes) {
    if (::send(p.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN) p.connected = false;
  }
  // Sends what the system takes of `p.out` now.
  void Send_Out(Peer& p) {
    const ssize_t n = ::send(p.fd, p.out.data(), p.out.size(), MSG_NOSIGNAL);
    if (n > 0) p.out.erase(0, static_cast<size_t>(n));
  }
  // A slow reader closed by the server.
  void Slow_Gone(Peer& p, Clock::time_point now) {
    ++closed_;
    ++slow_closed_;
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      slow_lives_.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(now - p.connected_at));
    }
    Close_Peer(p, now);
  }

  // A whole answer: a page's status line and header, and as many body
  // bytes as it announces.
  static bool Whole_Answer(const std::string& got, std::string& body) {
    if (!got.starts_with("HTTP/1.1 200 OK\r\n")) return false;
    const size_t end = got.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    const size_t at = got.find("Content-Length: ");
    if (at == std::string::npos || at > end) return false;
    const size_t length = std::stoul(got.substr(at + 16));
    if (got.size() < end + 4 + length) return false;
    body = got.substr(end + 4, length);
    return true;
  }

  void Record(Try t) {
    const std::lock_guard<std::mutex> hold(mutex_);
    tries_.push_back(std::move(t));
  }

  void On_Event(Peer& p, uint32_t events, Clock::time_point now) {
    if (!p.connected && (events & EPOLLOUT)) {
      int err = 0;
      socklen_t len = sizeof err;
      ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &err, &len);
      if (err != 0) {
        if (p.kind == Kind::Browser) Record({false, {}, std::chrono::duration_cast<std::chrono::milliseconds>(now - p.opened_at)});
        Close_Peer(p, now);
        return;
      }
      p.connected = true;
      p.connected_at = now;
      if (p.kind != Kind::Browser) ++open_;
      epoll_event ev{};
      // A slow reader reads on its own clock, so only its close wakes it.
      ev.events = p.kind == Kind::Slow ? EPOLLRDHUP : EPOLLIN | EPOLLRDHUP;
      ev.data.u64 = static_cast<uint64_t>(&p - peers_.data());
      ::epoll_ctl(epoll_, EPOLL_CTL_MOD, p.fd, &ev);
      p.next_send = now;
      if (p.kind == Kind::Browser) Send(p, plan_.browser_request);
    }
    if (p.kind == Kind::Slow) {
      if (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) Slow_Gone(p, now);
      return;
    }
    if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
      char buffer[65536];
      bool gone = false;
      for (;;) {
        const ssize_t n = ::recv(p.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
          if (p.kind == Kind::Browser) p.got.append(buffer, static_cast<size_t>(n));
          if (p.kind == Kind::Kept) ++kept_answers_;
          continue;
        }
        gone = n == 0 || errno != EAGAIN;
        break;
      }
      if (p.kind == Kind::Browser) {
        std::string body;
        const bool whole = Whole_Answer(p.got, body);
        if (whole || gone) {
          Record({whole, body, std::chrono::duration_cast<std::chrono::milliseconds>(now - p.opened_at)});
          Close_Peer(p, now);
          browser_busy_ = false;
          return;
        }
      }
      if (gone) {
        if (p.kind != Kind::Browser) ++closed_;
        if (p.kind == Kind::Kept) ++kept_closed_;
        Close_Peer(p, now);
      }
    }
  }

  void Run() {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    for (const std::string& a : plan_.kept_addresses)
      for (int i = 0; i < plan_.kept_per_address; ++i) peers_.push_back(Make_Peer(Kind::Kept, a));
    for (const std::string& a : plan_.trickle_addresses)
      for (int i = 0; i < plan_.trickle_per_address; ++i) peers_.push_back(Make_Peer(Kind::Trickle, a));
    for (const std::string& a : plan_.slow_addresses)
      for (int i = 0; i < plan_.slow_per_address; ++i) peers_.push_back(Make_Peer(Kind::Slow, a));
    peers_.push_back(Make_Peer(Kind::Browser, plan_.browser_address));
    std::string pipelined;
    for (int i = 0; i < plan_.slow_requests; ++i) pipelined += plan_.kept_request;
    Peer& browser = peers_.back();
    const Clock::time_point start = Clock::now();
    // The crowd opens in waves, so that the listener's queue is not flooded.
    const auto open_wave = [&](Clock::time_point from, bool kept) {
      for (size_t i = 0; i + 1 < peers_.size(); ++i)
        if ((peers_[i].kind == Kind::Kept) == kept)
          peers_[i].reopen_at = from == Clock::time_point::max() ? from : from + std::chrono::milliseconds(i / 2);
    };
    open_wave(start, false);
    open_wave(plan_.kept_wait ? Clock::time_point::max() : start, true);
    browser.reopen_at = Clock::time_point::max();
    Clock::time_point first_try = plan_.kept_wait ? Clock::time_point::max() : start + plan_.settle;
    Clock::time_point end = plan_.kept_wait ? Clock::time_point::max() : first_try + plan_.span;
    Clock::time_point next_try = first_try;
    const std::string trickle_head = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: ";
    std::vector<epoll_event> events(256);
    while (!stop_) {
      const int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 20);
      Clock::time_point now = Clock::now();
      for (int i = 0; i < n; ++i) {
        Peer& p = peers_[static_cast<size_t>(events[static_cast<size_t>(i)].data.u64)];
        if (p.fd >= 0) On_Event(p, events[static_cast<size_t>(i)].events, now);
      }
      now = Clock::now();
      if (first_try == Clock::time_point::max() && open_kept_.load()) {
        open_wave(now, true);
        next_try = first_try = now + plan_.settle;
        end = first_try + plan_.span;
      }
      if (now >= end && !browser_busy_) break;
      if (!browser_busy_ && now >= next_try && now < end) {
        browser_busy_ = true;
        next_try += plan_.try_every;
        Open_Peer(browser, peers_.size() - 1, now);
        if (browser.fd < 0) {
          Record({false, {}, {}});
          browser_busy_ = false;
        }
      }
      // A browser try that has had no answer for long is one that failed.
      if (browser_busy_ && browser.fd >= 0 && now - browser.opened_at > std::chrono::seconds(10)) {
        Record({false, {}, std::chrono::duration_cast<std::chrono::milliseconds>(now - browser.opened_at)});
        Close_Peer(browser, now);
        browser_busy_ = false;
      }
      for (size_t i = 0; i + 1 < peers_.size(); ++i) {
        Peer& p = peers_[i];
        if (p.fd < 0) {
          if (now >= p.reopen_at) Open_Peer(p, i, now);
          continue;
        }
        if (!p.connected || now < p.next_send) continue;
        if (p.kind == Kind::Kept) {
          Send(p, plan_.kept_request);
          p.next_send = now + plan_.kept_every;
        } else if (p.kind == Kind::Slow) {
          if (p.got.empty()) {
            p.out = pipelined;
            p.got = "sent";
          } else {
            char byte = 0;
            const ssize_t n = ::recv(p.fd, &byte, 1, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN)) {
              Slow_Gone(p, now);
              continue;
            }
          }
          if (!p.out.empty()) Send_Out(p);
          p.next_send = now + plan_.slow_read_every;
        } else {
          Send(p, p.got.empty() ? trickle_head : std::string("a"));
          p.got = "sent";  // the head has gone; single bytes follow
          p.next_send = now + plan_.trickle_every;
        }
      }
    }
    {
      const Clock::time_point now = Clock::now();
      const std::lock_guard<std::mutex> hold(mutex_);
      for (const Peer& p : peers_)
        if (p.kind == Kind::Slow && p.fd >= 0 && p.connected)
          slow_open_.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(now - p.connected_at));
    }
    for (Peer& p : peers_) Close_Peer(p, Clock::now());
    ::close(epoll_);
    done_ = true;
  }

  Plan plan_;
  std::vector<Peer> peers_;
  int epoll_ = -1;
  bool browser_busy_ = false;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::atomic<bool> open_kept_{false};
  std::atomic<long> closed_{0}, open_{0}, kept_answers_{0}, slow_closed_{0}, kept_closed_{0};
  mutable std::mutex mutex_;
  std::vector<Try> tries_;
  std::vector<std::chrono::milliseconds> slow_lives_, slow_open_;
};

}  // namespace ovira::test
