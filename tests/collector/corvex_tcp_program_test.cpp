// The installed Corvex program fed by a fake exchange on loopback.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTcpSocket>
#include <filesystem>

#include "collector_fixture.h"
#include "fake_exchange.h"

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
    child_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OVIRA_HOME", QString::fromStdString(app_.path().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("OVIRA_CORVEX_TIMINGS", "link_first=100,link=500,ip_retry=200");
    child_->setProcessEnvironment(env);
    child_->start(QString::fromStdString((app_ / "Corvex1").string()), {});
    ASSERT_TRUE(child_->waitForStarted(20000));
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
  int port = 0;
  {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    port = probe.serverPort();
  }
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

}  // namespace
}  // namespace ovira
