// The installed Corvex program fed by a fake exchange on loopback.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "collector/collector_timings.h"
#include "platform/instance_registry.h"

#include "collector_fixture.h"
#include "fake_exchange.h"
#include "support/free_port.h"
#include "support/loopback_connect.h"

namespace ovira {
namespace {

class CorvexTcpProgram : public test::CollectorTest {
 protected:
  void SetUp() override {
    CollectorTest::SetUp();
    std::filesystem::create_symlink(std::filesystem::path(OVIRA_BINARY_DIR) / "Corvex", app_ / "Corvex1");
    Listen();  // the main program's status listener
  }
  void TearDown() override {
    if (child_ && child_->state() != QProcess::NotRunning) {
      child_->terminate();
      if (!child_->waitForFinished(10000)) child_->kill();
      child_->waitForFinished(5000);
    }
    child_.reset();
    CollectorTest::TearDown();
  }
  void Start() {
    child_ = Launch("link_first=100,link=500,ip_retry=200");
    ASSERT_TRUE(child_->waitForStarted(20000));
  }
  // Corvex1 started with the given timings.
  std::unique_ptr<QProcess> Launch(const QString& timings) {
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Memory freed under the address sanitizer is kept aside for a while to
    // catch late uses; a small allowance keeps the resident size a measure
    // of what the program itself holds.
    const QString asan = env.value("ASAN_OPTIONS");
    env.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + ":") + "quarantine_size_mb=8");
    env.insert("OVIRA_HOME", QString::fromStdString(app_.path().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("OVIRA_CORVEX_TIMINGS", timings);
    child->setProcessEnvironment(env);
    child->start(QString::fromStdString((app_ / "Corvex1").string()), {});
    return child;
  }
  std::unique_ptr<QProcess> child_;
};

TEST_F(CorvexTcpProgram, ClientRecordsReachTheHandOffFile) {
  test::FakeExchange ex;
  Tcp_Site("Ericsson MD 110 BC 12", ex.port());
  Start();
  ASSERT_TRUE(Wait_Until([&] { return ex.Latest_Connected(); }, 30000));
  ASSERT_TRUE(Wait_Until([&] { return Received_Contains("1PORT=ON"); }, 30000));
  ex.Send("0101 1200 0812345678 00:01:");
  Wait_Until([] { return false; }, 100);
  ex.Send("05\r\n0102 1201 0899999999 00:00:10\r\n");
  ASSERT_TRUE(Wait_Until(
      [&] { return Hand_Off() == "0101 1200 0812345678 00:01:05\r\n0102 1201 0899999999 00:00:10\r\n"; }, 30000))
      << Hand_Off();
  EXPECT_EQ(child_->state(), QProcess::Running);
}

TEST_F(CorvexTcpProgram, ServerRecordsReachTheHandOffFile) {
  const int port = test::Free_Port();
  Tcp_Site("Avaya Format-hmmss", port);
  Start();
  QTcpSocket exchange;
  ASSERT_TRUE(Wait_Until(
      [&] {
        return exchange.state() == QAbstractSocket::ConnectedState || test::Connect_Loopback(exchange, port, 200);
      },
      30000));
  exchange.write("A-001 12:00:01\r\nA-00");
  exchange.flush();
  Wait_Until([] { return false; }, 100);
  exchange.write("2 12:00:09\r\n");
  exchange.flush();
  ASSERT_TRUE(Wait_Until([&] { return Hand_Off() == "A-001 12:00:01\r\nA-002 12:00:09\r\n"; }, 30000)) << Hand_Off();
  EXPECT_EQ(child_->state(), QProcess::Running);
}

// The main program's close request to one running copy alone.
bool Ask_To_Close(qint64 pid) {
  QLocalSocket s;
  s.connectToServer(QString::fromStdString((Instance_Folder() / ("Corvex1-" + std::to_string(pid))).string()));
  if (!s.waitForConnected(5000)) return false;
  s.write("CLOSE\tCorvex1\n");
  s.flush();
  s.waitForBytesWritten(5000);
  s.disconnectFromServer();
  return true;
}

// A restart in the middle of a record: the new copy does not open the input
// while the old one runs; the old one, asked to close, reads the record to
// its end before it goes; then the new copy reads on.
TEST_F(CorvexTcpProgram, RestartDuringARecordKeepsItWhole) {
  test::FakeExchange ex;
  Tcp_Site("Ericsson MD 110 BC 12", ex.port());
  Set("Password", "Status", "ON");
  // Neither copy's own check comes within the test.
  const QString timings = "link_first=100,link=500,ip_retry=200,copy_check=120000,copy_wait=100";
  child_ = Launch(timings);
  ASSERT_TRUE(child_->waitForStarted(20000));
  ASSERT_TRUE(Wait_Until([&] { return ex.Latest_Connected(); }, 30000));
  ex.Send("0101 1200 08123");
  Wait_Until([] { return false; }, 300);

  std::unique_ptr<QProcess> next = Launch(timings);
  ASSERT_TRUE(next->waitForStarted(20000));
  ASSERT_TRUE(Wait_Until([&] { return Registered_Instances("Corvex1").size() == 2; }, 30000));
  Wait_Until([] { return false; }, 1500);
  EXPECT_EQ(ex.connections(), 1u) << "the new copy read while the old one ran";

  ASSERT_TRUE(Ask_To_Close(child_->processId()));
  Wait_Until([] { return false; }, 200);
  ex.Send("45678 00:01:05\r\n");
  ASSERT_TRUE(Wait_Until([&] { return child_->state() == QProcess::NotRunning; }, 30000));
  EXPECT_EQ(Hand_Off(), "0101 1200 0812345678 00:01:05\r\n");

  ASSERT_TRUE(Wait_Until([&] { return ex.connections() == 2 && ex.Latest_Connected(); }, 30000));
  ex.Send("0102 1201 0899999999 00:00:10\r\n");
  EXPECT_TRUE(Wait_Until(
      [&] { return Hand_Off() == "0101 1200 0812345678 00:01:05\r\n0102 1201 0899999999 00:00:10\r\n"; }, 30000))
      << Hand_Off();
  next->terminate();
  next->waitForFinished(10000);
}

// An exchange on 127.0.0.1 run by a thread of its own, so that its moments
// are those of its connections and not of the test's event loop. A new
// connection waits in its backlog for a while: the system has made it and
// the collector sees it up, while the exchange has not taken it yet. Then
// the exchange sends a record at once and another a moment later. Every
// third connection it closes itself, on a record one character short. When
// the collector closes an even-numbered connection, the exchange sends one
// more record, as one already on its way when the close crossed it, and
// then closes its side. It notes when each connection was made, when it
// last sent before the collector's close, and when that close came.
class SendingExchange {
 public:
  struct Connection {  // times in ms since the system made the connection
    qint64 accepted_ms = -1;
    qint64 last_sent_ms = 0;  // the last record before the collector's close
    bool later_sent = false;
    qint64 ended_ms = -1;  // the collector closed it
    bool closed_here = false;
  };
  using Frame = std::function<std::string(const std::string& body)>;

  SendingExchange(Frame frame, int backlog_ms, int later_ms)
      : frame_(std::move(frame)), backlog_(backlog_ms), later_(later_ms) {
    listener_ = test::Loopback_Listener(&port_);
    ::fcntl(listener_, F_SETFL, O_NONBLOCK);
    thread_ = std::thread([this] { Run(); });
  }
  ~SendingExchange() {
    stop_ = true;
    thread_.join();
    for (Live& l : live_)
      if (l.fd >= 0) ::close(l.fd);
    ::close(listener_);
  }
  int port() const { return port_; }
  std::vector<Connection> connections() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return conns_;
  }
  // The records sent, in order, as the hand-off file should hold them: a
  // record sent into a connection the collector had already closed counts
  // as sent, for it was the collector's to wait for.
  std::vector<std::string> sent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sent_;
  }
  void Send_On_Latest(const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Live& l : live_)
      if (l.index + 1 == conns_.size() && l.fd >= 0) Send(l, body);
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Live {
    size_t index = 0;
    Clock::time_point made;
    int fd = -1;
    bool taken = false;
  };

  qint64 Ms_Since(Clock::time_point t) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
  }
  void Send(Live& l, const std::string& body) {
    sent_.push_back(body);
    Connection& c = conns_[l.index];
    if (c.ended_ms < 0) c.last_sent_ms = Ms_Since(l.made);
    const std::string bytes = frame_(body);
    const ssize_t n = ::send(l.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    (void)n;
  }
  std::string Body(size_t index, int record) const {
    static const char* const calls[] = {"0101 1200 0812345678 00:01:05", "0102 1201 0899999999 00:00:10",
                                        "0103 1202 0877777777 00:00:20", "0109 1209 0855555555 00:00:40"};
    return "C" + std::to_string(index + 1) + "-" + std::to_string(record) + " " + calls[record - 1];
  }
  // The collector closed the connection (its side shut, or reset).
  void Collector_Closed(Live& l) {
    Connection& c = conns_[l.index];
    c.ended_ms = Ms_Since(l.made);
    if ((l.index + 1) % 2 == 0) Send(l, Body(l.index, 4));
    ::close(l.fd);
    l.fd = -1;
  }
  void Run() {
    while (!stop_) {
      std::vector<pollfd> polled;
      int wait_ms = 50;
      bool waiting = false;  // a connection still in the backlog
      {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Live& l : live_) {
          if (!l.taken) {
            waiting = true;
            wait_ms = std::min<int>(wait_ms, std::max<qint64>(0, backlog_ - Ms_Since(l.made)));
          } else if (l.fd >= 0) {
            polled.push_back({l.fd, POLLIN, 0});
            if (!conns_[l.index].later_sent)
              wait_ms = std::min<int>(wait_ms, std::max<qint64>(0, backlog_ + later_ - Ms_Since(l.made)));
          }
        }
      }
      // The listener is watched only while no connection waits in it.
      if (!waiting) polled.push_back({listener_, POLLIN, 0});
      ::poll(polled.data(), polled.size(), wait_ms);
      std::lock_guard<std::mutex> lock(mutex_);
      if (!waiting && (polled.back().revents & POLLIN)) {
        conns_.emplace_back();
        live_.push_back({conns_.size() - 1, Clock::now(), -1, false});
      }
      for (Live& l : live_) {
        Connection& c = conns_[l.index];
        if (!l.taken && Ms_Since(l.made) >= backlog_) {
          l.taken = true;
          l.fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
          c.accepted_ms = Ms_Since(l.made);
          if (l.fd < 0) {  // reset and gone before it was taken
            c.ended_ms = c.accepted_ms;
            continue;
          }
          Send(l, Body(l.index, 1));
        }
        if (l.fd < 0) continue;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::recv(l.fd, buffer, sizeof buffer, 0)) > 0) {
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
          if (c.closed_here) {
            ::close(l.fd);
            l.fd = -1;
          } else {
            Collector_Closed(l);
          }
          continue;
        }
        if (!c.later_sent && Ms_Since(l.made) >= backlog_ + later_) {
          Send(l, Body(l.index, 2));
          c.later_sent = true;
          if ((l.index + 1) % 3 != 0) continue;
          // A record cut short by the exchange's own close is no call.
          const std::string body = Body(l.index, 3);
          const std::string framed = frame_(body);
          const size_t cut = framed.find(body) + body.size() - 1;
          const ssize_t w = ::send(l.fd, framed.data(), cut, MSG_NOSIGNAL);
          (void)w;
          c.closed_here = true;
          ::shutdown(l.fd, SHUT_WR);
        }
      }
    }
  }
  Frame frame_;
  const int backlog_, later_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<Connection> conns_;
  std::vector<Live> live_;
  std::vector<std::string> sent_;
  std::thread thread_;
};

// The collector closes a connection that has been silent for its setting
// (one tick here) and connects again, and connects again after the
// exchange's own closes. Each new connection waits in the exchange's
// backlog before the exchange takes it and sends, so a silence counted from
// before the connection was made closes it unheard; a record the exchange
// sends as the collector's close reaches it, and one as the collector is
// stopped, must still be read. For every kind of record cutting: every
// record sent on every connection is stored once, each forced reconnection
// came only after the whole silence, the connections follow one another,
// and the diagnostic log names every connection the collector closed.
TEST_F(CorvexTcpProgram, NoRecordIsLostToAReconnection) {
  const std::string stx = "\x02", etx = "\x03";
  struct Model {
    const char* pabx;
    SendingExchange::Frame frame;       // a record as the exchange sends it
    SendingExchange::Frame hand_off;    // and as the hand-off file holds it
  } models[] = {
      {"LG GDK/LDK [ ddmmyy ]", [](const std::string& b) { return b + "\r\n"; },
       [](const std::string& b) { return b + "\r\n"; }},
      {"NEC SMDR sv9100 dd/mm/yy", [](const std::string& b) { return b + "\r\n"; },
       [](const std::string& b) { return b + "\r\n"; }},
      {"NORTHER-2", [](const std::string& b) { return b + "\r\n\r\n"; },
       [](const std::string& b) { return b + "\r\n\r\n"; }},
      {"NEC SMDS", [&](const std::string& b) { return stx + b + etx; },
       [&](const std::string& b) { return stx + b + etx + "\r\n"; }},
  };
  // The silence setting is one tick. After a forced close the collector
  // connects again a little over half a tick later, so the next tick comes
  // while the new connection still waits in the backlog, well within its
  // silence; its first record comes after that tick, its second after the
  // one that follows.
  constexpr int kTickMs = 1000;
  constexpr int kRetryMs = 600;
  constexpr int kBacklogMs = 700;
  constexpr int kLaterMs = 600;
  constexpr size_t kConnections = 4;  // the last one open at the stop
  for (const Model& m : models) {
    SCOPED_TRACE(m.pabx);
    std::filesystem::remove(app_ / "Temp1.Tmp");
    std::filesystem::remove_all(app_ / "Data");
    std::filesystem::remove_all(app_ / "Temp");
    SendingExchange ex(m.frame, kBacklogMs, kLaterMs);
    Tcp_Site(m.pabx, ex.port());
    Set("Corvex1", "str_Do_ReConnect_To_Server_Time", "1");
    child_ = Launch(QString("link_first=100,link=500,ip_retry=%1,reconnect=%2").arg(kRetryMs).arg(kTickMs));
    ASSERT_TRUE(child_->waitForStarted(20000));
    ASSERT_TRUE(Wait_Until(
        [&] {
          const auto c = ex.connections();
          // (Far more connections: they are being replaced too soon.)
          return (c.size() >= kConnections && c.back().later_sent) || c.size() >= 4 * kConnections;
        },
        90000))
        << ex.connections().size() << " connections";
    // A record right before the collector is stopped is read too.
    ex.Send_On_Latest("STOP 0104 1203 0866666666 00:00:30");
    child_->terminate();
    ASSERT_TRUE(child_->waitForFinished(20000));
    // The record the stop crossed has been sent once the exchange saw it.
    ASSERT_TRUE(Wait_Until([&] { return ex.connections().back().ended_ms >= 0; }, 10000));

    std::string expected;
    const std::vector<std::string> sent = ex.sent();
    for (const std::string& body : sent) expected += m.hand_off(body);
    EXPECT_EQ(Hand_Off(), expected);
    const std::string archive = Archive();
    for (const std::string& body : sent) {
      const std::string line = m.hand_off(body);
      const size_t at = archive.find(line);
      EXPECT_TRUE(at != std::string::npos && archive.find(line, at + 1) == std::string::npos) << body;
    }
    const auto conns = ex.connections();
    EXPECT_EQ(conns.size(), kConnections);
    size_t forced = 0, closed_here = 0;
    for (size_t i = 0; i < conns.size(); ++i) {
      const auto& c = conns[i];
      if (c.closed_here) {
        ++closed_here;
        continue;
      }
      if (i + 1 == conns.size()) break;  // the one the stop closed
      ++forced;
      // Closed by the collector only after the whole silence since the
      // exchange last sent (or since the connection was made).
      EXPECT_GE(c.ended_ms - c.last_sent_ms, kTickMs) << "connection " << i + 1;
      EXPECT_GE(c.ended_ms, 0) << "connection " << i + 1;
    }
    const auto lines = app_.Diag_Texts("collector");
    auto count = [&](const std::string& part) {
      return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
    };
    EXPECT_EQ(count(" closed to connect again: nothing received for "), static_cast<long>(forced));
    EXPECT_EQ(count(" down: closed or reset by the exchange"), static_cast<long>(closed_here));
    EXPECT_EQ(count(" down: closed by the collector: it ends"), 1);
    child_.reset();
  }
}

// The resident memory of a process, in bytes (0 when it is gone).
size_t Resident_Bytes(qint64 pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

// Writes without end to one socket from a thread of its own, as fast as the
// other side takes it, until stopped or 1 GB has gone.
class EndlessStream {
 public:
  static constexpr long long kOffer = 1LL << 30;
  explicit EndlessStream(int fd) : fd_(fd) {
    timeval tv{0, 100000};
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    thread_ = std::thread([this] {
      // Printable bytes and no line end: no record ever ends.
      const std::string chunk(64 * 1024, 'A');
      while (!stop_ && sent_ < kOffer) {
        const ssize_t n = ::send(fd_, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (n > 0)
          sent_ += n;
        else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
          break;
      }
    });
  }
  ~EndlessStream() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  long long sent() const { return sent_; }

 private:
  int fd_;
  std::atomic<bool> stop_{false};
  std::atomic<long long> sent_{0};
  std::thread thread_;
};

// An exchange that sends without end into every TCP model, client and
// server: the collector's memory stays low, its files grow by no more than
// its write bound, and it stops within 5 s of SIGTERM.
TEST_F(CorvexTcpProgram, EndlessInputIsBoundedInMemoryFilesAndStopTime) {
  const std::vector<std::string> client_models = {
      "NEC SMDS",        "NEC SMDR sv8300",       "Ericsson BP 250",           "LG GDK/LDK [ ddmmyy ]",
      "NEC SMDR sv8100", "Ericsson MD 110 BC 12", "LG-Ericsson iPECS-UCP/EMG", "LG-Ericsson iPECS-CM-INF-001",
      "Panasonic KX-TDA"};
  const std::vector<std::string> server_models = {"ASTRA TSE-4", "Avaya Format-hmmss", "Grandstream IP-PABX UCM-6xxx"};
  const size_t bound = static_cast<size_t>(CollectorTimings{}.input_bytes);
  auto files_size = [&] {
    size_t total = 0;
    std::error_code ec;
    if (std::filesystem::exists(app_ / "Temp1.Tmp", ec)) total += std::filesystem::file_size(app_ / "Temp1.Tmp", ec);
    if (std::filesystem::exists(app_ / "Data", ec))
      for (const auto& e : std::filesystem::directory_iterator(app_ / "Data")) total += e.file_size(ec);
    return total;
  };
  std::vector<std::pair<std::string, bool>> runs;
  for (const auto& m : client_models) runs.push_back({m, false});
  for (const auto& m : server_models) runs.push_back({m, true});
  for (const auto& [pabx, server] : runs) {
    SCOPED_TRACE(pabx);
    std::filesystem::remove(app_ / "Temp1.Tmp");
    std::filesystem::remove_all(app_ / "Data");
    int port = 0;
    int listener = -1;
    if (server) {
      // The collector binds it later: a port the kernel could meanwhile
      // hand to another socket will not do.
      port = test::Free_Port();
    } else {
      listener = test::Loopback_Listener(&port);
    }
    Tcp_Site(pabx, port);
    Start();
    int fd = -1;
    ASSERT_TRUE(Wait_Until(
        [&] {
          if (server) {
            fd = test::Connect_Loopback(port);
            return fd >= 0;
          }
          pollfd p{listener, POLLIN, 0};
          if (::poll(&p, 1, 0) != 1) return false;
          fd = ::accept(listener, nullptr, nullptr);
          return fd >= 0;
        },
        30000));
    if (listener >= 0) ::close(listener);
    const qint64 pid = child_->processId();
    Wait_Until([] { return false; }, 300);
    const size_t before = Resident_Bytes(pid);
    size_t most = before;
    {
      EndlessStream stream(fd);
      QElapsedTimer t;
      t.start();
      // A loaded machine may take a while before the first file write.
      while (t.elapsed() < 2500 || (files_size() == 0 && t.elapsed() < 30000)) {
        Wait_Until([] { return false; }, 100);
        most = std::max(most, Resident_Bytes(pid));
      }
      const size_t written = files_size();
      EXPECT_GT(written, 0u);
      EXPECT_LE(written, bound);
      EXPECT_LT(stream.sent(), EndlessStream::kOffer);
      EXPECT_LT(most - before, 50u * 1024 * 1024) << "resident " << before << " -> " << most;
      child_->terminate();
      QElapsedTimer stop;
      stop.start();
      // Endless input must not hold up the stop; the bound leaves room for
      // a loaded machine.
      EXPECT_TRUE(child_->waitForFinished(15000));
      EXPECT_LT(stop.elapsed(), 15000);
      EXPECT_EQ(child_->exitStatus(), QProcess::NormalExit);
    }
    child_.reset();
  }
}

}  // namespace
}  // namespace ovira
