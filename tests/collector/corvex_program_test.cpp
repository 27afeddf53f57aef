// The installed Corvex program, started under its site names.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>

#include "collector_fixture.h"
#include "platform/instance_registry.h"

namespace ovira {
namespace {

class CorvexProgram : public test::CollectorTest {
 protected:
  void SetUp() override {
    CollectorTest::SetUp();
    std::filesystem::create_symlink(std::filesystem::path(OVIRA_BINARY_DIR) / "Corvex", app_ / "Corvex1");
    // No real serial port is touched.
    Set("Corvex1", "Port", "/nonexistent/tty");
  }
  void TearDown() override {
    for (auto& p : children_) {
      if (p->state() != QProcess::NotRunning) {
        p->terminate();
        if (!p->waitForFinished(10000)) p->kill();
        p->waitForFinished(5000);
      }
    }
    children_.clear();
    CollectorTest::TearDown();
  }
  QProcess& Start(const QString& timings) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OVIRA_HOME", QString::fromStdString(app_.path().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("OVIRA_CORVEX_TIMINGS", timings);
    p->setProcessEnvironment(env);
    p->start(QString::fromStdString((app_ / "Corvex1").string()), {});
    EXPECT_TRUE(p->waitForStarted(20000));
    children_.push_back(std::move(p));
    return *children_.back();
  }
  static bool Registered(const QProcess& p) {
    return std::filesystem::exists(Instance_Folder() / ("Corvex1-" + std::to_string(p.processId())));
  }
  bool Finished(QProcess& p, int max_ms) {
    return Wait_Until([&] { return p.state() == QProcess::NotRunning; }, max_ms);
  }
  std::vector<std::unique_ptr<QProcess>> children_;
};

// Started twice, Corvex1 leaves one copy running: at its own check the first
// copy finds the second registered and ends; the second, checking later,
// finds only itself.
TEST_F(CorvexProgram, StartedTwiceLeavesOneRunning) {
  Listen();
  // Each copy looks for another once, a check time after its start; the
  // check time is long enough for the second copy to start inside the
  // first's on a loaded machine.
  const QString timings = "link_first=100,link=300,copy_check=10000,copy_later=300";
  QProcess& first = Start(timings);
  ASSERT_TRUE(Wait_Until([&] { return Registered(first); }, 20000));
  // The second copy comes a while after the first, well inside its check
  // time (copies started at the same moment may both end).
  QElapsedTimer gap;
  gap.start();
  Wait_Until([&] { return gap.elapsed() > 1000; });
  QProcess& second = Start(timings);
  ASSERT_TRUE(Wait_Until([&] { return Registered(second); }, 20000));
  QElapsedTimer since_second;
  since_second.start();
  ASSERT_TRUE(Finished(first, 60000));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  // Let the second copy's own check pass; it is still there and the only
  // one registered.
  Wait_Until([&] { return since_second.elapsed() > 11500 || second.state() != QProcess::Running; }, 20000);
  EXPECT_EQ(second.state(), QProcess::Running);
  EXPECT_EQ(Registered_Instances("Corvex1"), std::vector<long>{second.processId()});
}

TEST_F(CorvexProgram, EndsByItselfWithoutTheMainProgram) {
  Listen();
  Stop_Listening();
  QProcess& p = Start("link_first=50");
  ASSERT_TRUE(Finished(p, 20000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
}

}  // namespace
}  // namespace ovira
