#include "platform/instance_registry.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocalSocket>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/event_pump.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// Started with OVIRA_DUMMY_NAME set, this test program becomes a dummy
// program instance: it registers, says "ready", and on a close request that
// matches its title prints "close <fragment>" and ends.
struct DummyInstance {
  DummyInstance() {
    const char* name = std::getenv("OVIRA_DUMMY_NAME");
    if (!name) return;
    int argc = 1;
    char arg0[] = "dummy";
    char* argv[] = {arg0, nullptr};
    int rc = 0;
    {
      QCoreApplication app(argc, argv);
      ProgramInstance self(name, std::getenv("OVIRA_DUMMY_TITLE"), [](const std::string& fragment) {
        std::printf("close %s\n", fragment.c_str());
        std::fflush(stdout);
        QCoreApplication::exit(7);
      });
      if (!self.Listen()) ::_exit(3);
      std::printf("ready\n");
      std::fflush(stdout);
      rc = app.exec();
    }
    ::_exit(rc);
  }
} const dummy_instance;

class InstanceRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    app_ = std::make_unique<QCoreApplication>(argc, argv);
  }
  void TearDown() override {
    for (auto& p : children_) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(10000);
      }
    }
    children_.clear();
    app_.reset();
  }

  // Starts a dummy instance of the installation `home` and waits until it is registered.
  QProcess& Start(const fs::path& home, const std::string& name, const std::string& title) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OVIRA_HOME", QString::fromStdString(home.string()));
    env.insert("OVIRA_DUMMY_NAME", QString::fromStdString(name));
    env.insert("OVIRA_DUMMY_TITLE", QString::fromStdString(title));
    p->setProcessEnvironment(env);
    p->start("/proc/self/exe", {});
    EXPECT_TRUE(p->waitForStarted(20000));
    while (!p->canReadLine() && p->waitForReadyRead(20000)) {
    }
    EXPECT_EQ(p->readLine().toStdString(), "ready\n") << name;
    children_.push_back(std::move(p));
    return *children_.back();
  }

  // What a dummy printed after "ready", once it has ended.
  static std::string Ended(QProcess& p) {
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 7);
    return p.readAllStandardOutput().toStdString();
  }

  std::unique_ptr<QCoreApplication> app_;
  std::vector<std::unique_ptr<QProcess>> children_;
};

TEST_F(InstanceRegistry, CloseReachesOnlyOurInstancesWhoseTitleHoldsTheText) {
  test::TempApp ours;
  test::TempApp other;  // another installation on the same machine
  ::setenv("OVIRA_HOME", ours.path().c_str(), 1);
  QProcess& corvex1 = Start(ours.path(), "Corvex1", "Corvex1 - Communication");
  QProcess& corvex2 = Start(ours.path(), "Corvex2", "Corvex2 - Communication");
  QProcess& main = Start(ours.path(), "Ovira", "Ovira System :: corvex1");
  QProcess& foreign = Start(other.path(), "Corvex1", "Corvex1 - Communication");

  EXPECT_EQ(Close_Windows_By_Title("Corvex1"), 3);  // every instance of ours is asked; each compares itself
  EXPECT_EQ(Ended(corvex1), "close Corvex1\n");

  // The others ignored it: each closes on its own text only, and says so.
  EXPECT_EQ(Close_Windows_By_Title("Corvex2"), 2);
  EXPECT_EQ(Ended(corvex2), "close Corvex2\n");
  EXPECT_EQ(Close_Windows_By_Title("Ovira System"), 1);
  EXPECT_EQ(Ended(main), "close Ovira System\n");

  EXPECT_EQ(foreign.state(), QProcess::Running);
  ::setenv("OVIRA_HOME", other.path().c_str(), 1);
  EXPECT_EQ(Close_Windows_By_Title("Corvex1"), 1);
  EXPECT_EQ(Ended(foreign), "close Corvex1\n");
  ::setenv("OVIRA_HOME", ours.path().c_str(), 1);
}

TEST_F(InstanceRegistry, EmptyOrMultiLineTextAsksNobody) {
  test::TempApp ours;
  QProcess& corvex1 = Start(ours.path(), "Corvex1", "Corvex1 - Communication");
  EXPECT_EQ(Close_Windows_By_Title(""), 0);
  EXPECT_EQ(Close_Windows_By_Title("x\nCLOSE\tCorvex1"), 0);
  EXPECT_EQ(Close_Windows_By_Title("Corvex1"), 1);
  EXPECT_EQ(Ended(corvex1), "close Corvex1\n");
}

TEST_F(InstanceRegistry, SecondCopyFindsTheOtherCopiesOfItsSite) {
  test::TempApp ours;
  QProcess& first = Start(ours.path(), "Corvex3", "Corvex3 - Communication");
  Start(ours.path(), "Corvex4", "Corvex4 - Communication");
  ProgramInstance self("Corvex3", "Corvex3 - Communication", {});
  ASSERT_TRUE(self.Listen());

  // A socket left by a copy that ended without removing it.
  const fs::path stale = ours / "Run/Corvex3-999999";
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, stale.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);

  EXPECT_EQ(Registered_Instances("Corvex3"), std::vector<long>{first.processId()});  // not ourselves
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(Registered_Instances("Corvex5").empty());
  EXPECT_TRUE(Registered_Instances("Corvex").empty());
}

// A copy so busy that its queue of waiting connections is full is still
// running: a new copy of its site must not take it for ended.
TEST_F(InstanceRegistry, ACopyWhoseQueueIsFullStillCounts) {
  test::TempApp ours;
  fs::create_directories(ours / "Run");
  const fs::path busy = ours / "Run/Corvex6-424242";
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, busy.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 0), 0);  // never accepts: every look fills the queue further
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Registered_Instances("Corvex6"), std::vector<long>{424242}) << "look " << i;
  EXPECT_TRUE(fs::exists(busy));
  ::close(fd);
}

// An instance that ends while another program is still connected to it says
// nothing about that connection and asks nothing more of its owner.
TEST_F(InstanceRegistry, AnInstanceEndsQuietlyWithAConnectionStillOpen) {
  test::TempApp ours;
  ::setenv("OVIRA_HOME", ours.path().c_str(), 1);
  int requests = 0;
  auto self = std::make_unique<ProgramInstance>("Corvex5", "Corvex5 - Communication",
                                                [&requests](const std::string&) { ++requests; });
  ASSERT_TRUE(self->Listen());
  QLocalSocket peer;
  peer.connectToServer(QString::fromStdString((Instance_Folder() / self->socket_name()).string()));
  ASSERT_TRUE(peer.waitForConnected(5000));
  // One request taken shows the connection held; the next is not yet ended
  // by its line end.
  peer.write("CLOSE\tCorvex5\nCLOSE\tCorvex5");
  ASSERT_TRUE(peer.waitForBytesWritten(5000));
  ASSERT_TRUE(test::Pump_Until([&] { return requests == 1; }));

  static std::vector<std::string> messages;
  messages.clear();
  const QtMessageHandler before = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& text) { messages.push_back(text.toStdString()); });
  self.reset();
  qInstallMessageHandler(before);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(requests, 1);
}

// What one connection sends, in the reads it arrives in: the requests found
// are those of whole lines whose text the title holds.
TEST(InstanceMessageReader, TakesTheRequestsOfWholeLinesTheTitleHolds) {
  const std::string title = "Corvex3 - Site 3";
  const std::string overlong = "CLOSE\t" + std::string(kMaxInstanceLine, 'C');
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::vector<std::string> requests;
  } cases[] = {
      {"one request", {"CLOSE\tSite 3\n"}, {"Site 3"}},
      {"a request over three reads", {"CLO", "SE\tCorv", "ex3\n"}, {"Corvex3"}},
      {"two in one read", {"CLOSE\tSite\nCLOSE\tCorvex3 \n"}, {"Site", "Corvex3 "}},
      {"another title", {"CLOSE\tOvira\n"}, {}},
      {"no fragment", {"CLOSE\t\n"}, {}},
      {"not a request", {"PING\nclose\tSite 3\n"}, {}},
      {"a line the connection cut off", {"CLOSE\tSite 3"}, {}},
      {"a second copy's empty look", {""}, {}},
      {"an overlong line, then a request", {overlong.substr(0, 3000), overlong.substr(3000) + "3\nCLOSE\tSite 3\n"},
       {"Site 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstanceMessageReader reader;
    std::vector<std::string> found;
    for (const std::string& read : c.reads)
      for (std::string& f : reader.Take(read, title)) found.push_back(std::move(f));
    EXPECT_EQ(found, c.requests);
    EXPECT_LE(reader.held(), kMaxInstanceLine);
  }
}

}  // namespace
}  // namespace ovira
