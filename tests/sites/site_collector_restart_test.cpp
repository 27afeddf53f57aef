// Saving a site's parameters restarts its real collector on a temporary
// installation: the old copy is asked to close, and the new one starts only
// once the old one has left the registry.
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>

#include "main/sites/frm_parameter_multi_channel.h"
#include "main/startup/collector_restart.h"
#include "main/startup/main_program.h"
#include "platform/instance_registry.h"
#include "shared/status_keys.h"
#include "shared/ui/modal_window.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

class CollectorRestartTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    // The collectors' status connections are kept open, as the main
    // program's listener keeps them.
    QObject::connect(&listener, &QTcpServer::newConnection, &listener, [this] {
      while (QTcpSocket* s = listener.nextPendingConnection()) peers.emplace_back(s);
    });
    std::filesystem::create_symlink(std::filesystem::path(OVIRA_BINARY_DIR) / "Corvex", app / "Corvex3");
    app.Write("Setting/Configuration.ini",
              "[FixSerial]\nIPServerPort=" + std::to_string(listener.serverPort()) +
                  "\n[Password]\nStatus=OFF\n[Corvex3]\nMultiAction=1\nZone=3001\nPort=/nonexistent/tty\n"
                  "Pabx=NEC SMDS\n"
                  "Status=Communication - OFF\nPortShow=0\n");
    state.sites.str_Site_MultiAction[3] = "1";
    state.sites.str_Site_Zone[3] = "3001";
    state.sites.str_Site_Pabx[3] = "NEC SMDS";
    state.sites.str_Site_Grandstream_Fields[3] = "48";
    hooks.Default_Printer_Name = [] { return std::string(); };
    program = std::make_unique<MainProgram>(state, host, clock, timings, hooks);
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The collectors this test started.
    for (long pid : Registered_Instances("Corvex3")) ::kill(static_cast<pid_t>(pid), SIGTERM);
    test::Pump_Until([] { return Registered_Instances("Corvex3").empty(); });
    program.reset();
    peers.clear();
    WindowTest::TearDown();
  }
  static long Only_Copy() {
    const auto pids = Registered_Instances("Corvex3");
    return pids.size() == 1 ? pids.front() : 0;
  }

  QTcpServer listener;
  std::vector<std::unique_ptr<QTcpSocket>> peers;
  FixedClock clock{LocalDateTime{2026, 3, 4, 9, 3, 7}};
  MainState state;
  HeadlessAnnounceHost host;
  MainTimings timings;
  MainWindowHooks hooks;
  std::unique_ptr<MainProgram> program;
};

TEST_F(CollectorRestartTest, SavingSiteThreeRestartsItsCollector) {
  ASSERT_TRUE(program->Start_Collector(3));
  ASSERT_TRUE(test::Pump_Until([] { return Only_Copy() != 0; }));
  const long old_copy = Only_Copy();

  bool restarted = false;
  SiteWindowContext context{state, {}, {}, &state.run.bMnuMultiSite_Ticked, nullptr};
  context.restart_collector = [&](int site, bool start_again) {
    Restart_Collector(*program, site, start_again, [&](bool started) { restarted = started; });
  };
  auto* w = new FrmParameterMultiChannel(std::move(context), 3);
  bool closed = false;
  Open_Modal(w, [&](const std::string&) { closed = true; });
  ASSERT_TRUE(test::Pump_Until([&] { return w->isVisible(); }));
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));

  ASSERT_TRUE(test::Pump_Until([&] { return restarted; }));
  ASSERT_TRUE(test::Pump_Until([&] { return Only_Copy() != 0 && Only_Copy() != old_copy; }));
  // The close permission is back as it was, and the old copy has gone.
  EXPECT_EQ(Stored_Setting(Run_State_Row("Password", "Status")), "OFF");
  EXPECT_TRUE(state.run.bMnuMultiSite_Ticked[3]);
}

TEST_F(CollectorRestartTest, AnInactiveSiteIsOnlyClosed) {
  ASSERT_TRUE(program->Start_Collector(3));
  ASSERT_TRUE(test::Pump_Until([] { return Only_Copy() != 0; }));
  bool done = false;
  bool started = true;
  Restart_Collector(*program, 3, false, [&](bool s) {
    started = s;
    done = true;
  });
  ASSERT_TRUE(test::Pump_Until([&] { return done; }));
  EXPECT_FALSE(started);
  EXPECT_TRUE(Registered_Instances("Corvex3").empty());
}

// A copy that stays registered (it does not obey the close request) is left
// alone: no second copy is started beside it, and the log says so.
TEST_F(CollectorRestartTest, ACopyThatStaysIsNotJoinedByAnother) {
  std::filesystem::create_directories(Instance_Folder());
  // Like a real program, the stand-in shows its socket only once it listens:
  // a bound socket that does not listen yet is taken for a left-over and
  // removed.
  QProcess stand_in;
  stand_in.setProcessChannelMode(QProcess::ForwardedChannels);  // a failing stand-in says why
  stand_in.start("/usr/bin/python3", {"-c",
                             "import os, socket, sys\n"
                             "s = socket.socket(socket.AF_UNIX)\n"
                             "path = os.path.join(sys.argv[1], 'Corvex3-%d' % os.getpid())\n"
                             "s.bind(path + '.new')\n"
                             "s.listen(8)\n"
                             "os.rename(path + '.new', path)\n"
                             "while True:\n"
                             "    c, _ = s.accept()\n"
                             "    c.close()\n",
                             QString::fromStdString(Instance_Folder().string())});
  ASSERT_TRUE(stand_in.waitForStarted(10000));
  ASSERT_TRUE(test::Pump_Until([] { return Only_Copy() != 0; }))
      << Registered_Instances("Corvex3").size() << " copies registered; the stand-in is "
      << (stand_in.state() == QProcess::Running ? "running" : "gone");
  bool done = false;
  bool started = true;
  Restart_Collector(
      *program, 3, true,
      [&](bool s) {
        started = s;
        done = true;
      },
      {50, 1000});
  ASSERT_TRUE(test::Pump_Until([&] { return done; }));
  EXPECT_FALSE(started);
  EXPECT_EQ(Registered_Instances("Corvex3"), std::vector<long>{static_cast<long>(stand_in.processId())});
  EXPECT_TRUE(app.Diag_Has("collector", "Corvex3 did not close; not started again"));
  stand_in.kill();
  stand_in.waitForFinished(5000);
}

}  // namespace
}  // namespace ovira
