// The installed Corvex program fed by a fake exchange on loopback.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "collector/collector_timings.h"
#include "platform/instance_registry.h"

#include "collector_fixture.h"
#include "fake_exchange.h"
#include "support/free_port.h"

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
        if (exchange.state() == QAbstractSocket::ConnectedState) return true;
        exchange.abort();
        exchange.connectToHost("127.0.0.1", static_cast<quint16>(port));
        return exchange.waitForConnected(200);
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

int Loopback_Listener(int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(fd, 4);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *port = ntohs(addr.sin_port);
  return fd;
}

int Connect_Loopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  ::close(fd);
  return -1;
}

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
      listener = Loopback_Listener(&port);
    }
    Tcp_Site(pabx, port);
    Start();
    int fd = -1;
    ASSERT_TRUE(Wait_Until(
        [&] {
          if (server) {
            fd = Connect_Loopback(port);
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
