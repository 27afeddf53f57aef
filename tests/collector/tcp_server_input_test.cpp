#include "collector/tcp_server_input.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <sys/ioctl.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "collector/collector.h"
#include "collector_fixture.h"
#include "platform/file_io.h"
#include "shared/text.h"
#include "support/free_port.h"

namespace ovira {
namespace {

class TcpServerTest : public test::CollectorTest {
 protected:
  void TearDown() override {
    exchanges_.clear();
    CollectorTest::TearDown();
  }
  int ended = 0;
  int port = 0;
  std::unique_ptr<Collector> Make() {
    CollectorTimings t;
    t.ip_retry = 100;
    t.close_lamp = 20;
    return std::make_unique<Collector>(1, t, Collector::Hooks{nullptr, [this] { ++ended; }, nullptr, nullptr});
  }
  void Server_Site(const std::string& pabx) {
    port = test::Free_Port();
    Tcp_Site(pabx, port);
  }
  void Server_Key(std::string_view key, std::string_view value) {
    Write_Ini_String("Corvex1", key, value, Ip_Server_Ini());
  }
  // An exchange's connection to the collector, from the given local address.
  QTcpSocket& Connect(const char* from = nullptr) {
    auto s = std::make_unique<QTcpSocket>();
    if (from) s->bind(QHostAddress(from), 0);
    s->connectToHost("127.0.0.1", static_cast<quint16>(port));
    EXPECT_TRUE(s->waitForConnected(5000));
    exchanges_.push_back(std::move(s));
    return *exchanges_.back();
  }
  void Send(QTcpSocket& s, const std::string& bytes) {
    s.write(bytes.data(), static_cast<qint64>(bytes.size()));
    s.flush();
    Wait_Until([] { return false; }, 30);
  }
  // An Avaya connection with an idle close of 1 s and a bound of 400,000
  // bytes per window has sent a burst far beyond the bound: back once the
  // window's bytes are written and the rest is held.
  std::string Send_Burst_Until_Held(std::unique_ptr<Collector>& collector, int window_ms, const std::string& tag) {
    Server_Site("Avaya Format-hmmss");
    Server_Key("strIP_Server_AutoClose_Time", "1");
    CollectorTimings t;
    t.input_bytes = 400000;
    t.input_window = window_ms;
    collector = std::make_unique<Collector>(1, t, Collector::Hooks{});
    collector->Start();
    QTcpSocket& ex = Connect();
    std::string all;
    for (int i = 0; i < 20000; ++i) all += tag + "-" + std::to_string(100000 + i) + " 12:00:01\r\n";
    ex.write(all.data(), static_cast<qint64>(all.size()));
    EXPECT_TRUE(Wait_Until([&] { return Hand_Off().size() + Archive().size() > 399900; }, 30000));
    EXPECT_LT(Hand_Off().size(), all.size());
    return all;
  }

  static bool Closed(QTcpSocket& s) {
    return Wait_Until([&] {
      s.waitForReadyRead(5);
      return s.state() == QAbstractSocket::UnconnectedState;
    });
  }
  std::vector<std::unique_ptr<QTcpSocket>> exchanges_;
};

// Every server model, with records split over reads and coalesced in one.
TEST_F(TcpServerTest, RecordsOfEveryServerModelArriveWhole) {
  struct {
    const char* pabx;
    std::vector<std::string> reads;
    std::string hand_off;
    std::string archive;
  } cases[] = {
      {"ASTRA TSE-4", {"ab\r\nRE", "C-1\r\nREC-2\r\n"}, "REC-1\r\nREC-2\r\n", "REC-1\r\nREC-2\r\n"},
      {"Avaya Format-hmmss", {"A-001\r\nA-0", "02\r\n"}, "A-001\r\nA-002\r\n", "A-001\r\nA-002\r\n"},
      {"Grandstream IP-PABX UCM-6xxx", {"\nG1,x\r\nG2,", "y\n"}, "\r\nG1,x\r\nG2,y\r\n",
       // The archive keeps each read as it came.
       "\nG1,x\r\nG2,\r\ny\n\r\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(app_ / "Temp1.Tmp");
    std::filesystem::remove_all(app_ / "Data");
    Server_Site(c.pabx);
    auto collector = Make();
    collector->Start();
    ASSERT_TRUE(collector->server().listening()) << c.pabx;
    EXPECT_EQ(collector->state().str_Port_Status, "OK");
    EXPECT_EQ(collector->display().port_label, "Server connected : " + std::to_string(port));
    QTcpSocket& ex = Connect();
    for (const auto& r : c.reads) Send(ex, r);
    ASSERT_TRUE(Wait_Until([&] { return Hand_Off() == c.hand_off; }, 30000)) << c.pabx << ": " << Hand_Off();
    EXPECT_EQ(Archive(), c.archive) << c.pabx;
    exchanges_.clear();
  }
}

// One record per connection: the count goes 0, 1, 0 and slot 1 is taken
// again; a tail without its line end is written when the peer closes.
TEST_F(TcpServerTest, ConnectionPerRecordReusesTheFirstSlot) {
  Server_Site("Avaya Format-sssss");
  auto collector = Make();
  collector->Start();
  for (int i = 1; i <= 3; ++i) {
    QTcpSocket& ex = Connect();
    ASSERT_TRUE(Wait_Until([&] { return collector->server().gSockInstance() == 1; }));
    Send(ex, "REC-" + std::to_string(i));
    EXPECT_EQ(collector->server().data_slot(), 1);
    ex.disconnectFromHost();
    ASSERT_TRUE(Wait_Until([&] { return collector->server().gSockInstance() == 0; }));
  }
  EXPECT_EQ(Hand_Off(), "REC-1\r\nREC-2\r\nREC-3\r\n");
}

// More connections than the limit: the line goes to ErrLogSerial.txt and
// the surplus connection is closed, but the collector keeps running.
TEST_F(TcpServerTest, SocketLimitClosesTheSurplusAndKeepsRunning) {
  Server_Site("Avaya Format-hmmss");
  Server_Key("strIP_Server_AutoClose_Time", "0");
  auto collector = Make();
  collector->Start();
  EXPECT_EQ(collector->server().settings().strIP_Server_AutoClose_All_Socket, "2");
  QTcpSocket& one = Connect();
  QTcpSocket& two = Connect();
  ASSERT_TRUE(Wait_Until([&] { return collector->server().gSockInstance() == 2; }));
  QTcpSocket& three = Connect();
  ASSERT_TRUE(Closed(three));
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(collector->server().gSockInstance(), 2);
  const std::string log = app_.Read("ErrLogSerial.txt");
  EXPECT_TRUE(log.ends_with("=Corvex1 --> gSockInstance[3]\r\n")) << log;
  EXPECT_EQ(log.size(), std::string("yyyymmdd hhnnss=Corvex1 --> gSockInstance[3]\r\n").size());
  Send(one, "R-001\r\n");
  Send(two, "R-002\r\n");
  ASSERT_TRUE(Wait_Until([&] { return Hand_Off() == "R-001\r\nR-002\r\n"; })) << Hand_Off();
  // The operator's double-click on the count still ends the collector.
  collector->Server_Label2_Double_Click();
  EXPECT_EQ(ended, 1);
}

TEST_F(TcpServerTest, IdleTimeClosesEverySocket) {
  Server_Site("Avaya Format-hmmss");
  Server_Key("strIP_Server_AutoClose_Time", "1");
  auto collector = Make();
  collector->Start();
  QTcpSocket& ex = Connect();
  Send(ex, "R-001\r\n");
  ASSERT_TRUE(Wait_Until([&] { return collector->server().auto_close_active(); }));
  ASSERT_TRUE(Closed(ex));
  EXPECT_EQ(collector->server().gSockInstance(), 0);
  EXPECT_EQ(collector->display().server_count, "0");
  // Still listening.
  QTcpSocket& again = Connect();
  Send(again, "R-002\r\n");
  ASSERT_TRUE(Wait_Until([&] { return Hand_Off() == "R-001\r\nR-002\r\n"; }));
}

// Get and close: the connection ends after a whole record, not after a
// part of one.
TEST_F(TcpServerTest, GetAndCloseWaitsForAWholeRecord) {
  Server_Site("ASTRA TSE-4");
  Server_Key("strIP_Server_AutoClose_Action", "5");
  auto collector = Make();
  collector->Start();
  // A value above 0 ticks the box, which stores "1".
  EXPECT_TRUE(collector->display().server_get_close);
  EXPECT_EQ(Read_Ini_String(Ip_Server_Ini(), "Corvex1", "strIP_Server_AutoClose_Action", ""), "1");
  QTcpSocket& ex = Connect();
  Send(ex, "REC-");
  Wait_Until([] { return false; }, 100);
  EXPECT_EQ(ex.state(), QAbstractSocket::ConnectedState);
  Send(ex, "1\r\n");
  ASSERT_TRUE(Closed(ex));
  EXPECT_EQ(Hand_Off(), "REC-1\r\n");
  EXPECT_EQ(collector->server().gSockInstance(), 0);
}

// Where the site names the exchange's address, other peers are refused.
TEST_F(TcpServerTest, OnlyTheNamedExchangeMayConnect) {
  Server_Site("Avaya Format-hmmss");
  Set("Corvex1", "IP", "127.0.0.2");
  auto collector = Make();
  collector->Start();
  QTcpSocket& stranger = Connect("127.0.0.1");
  Send(stranger, "FAKE-1\r\n");
  ASSERT_TRUE(Closed(stranger));
  QTcpSocket& exchange = Connect("127.0.0.2");
  Send(exchange, "REAL-1\r\n");
  ASSERT_TRUE(Wait_Until([&] { return Hand_Off() == "REAL-1\r\n"; })) << Hand_Off();

  struct {
    const char* named;
    const char* peer;
    bool allowed;
  } cases[] = {{"", "10.0.0.9", false},           {" ", "127.0.0.1", false},
               {"0.0.0.0", "10.0.0.9", false},    {"::", "10.0.0.9", false},
               {"127.0.0.1", "10.0.0.9", false},  {"127.0.0.1", "127.0.0.1", true},
               {"10.0.0.5", "10.0.0.5", true},    {"10.0.0.5", "::ffff:10.0.0.5", true},
               {"10.0.0.5", "10.0.0.9", false}};
  for (const auto& c : cases) EXPECT_EQ(Exchange_Peer_Allowed(c.named, c.peer), c.allowed) << c.named << " " << c.peer;
  EXPECT_TRUE(collector->display().exchange_note.empty());
}

// With no exchange address named, every peer is refused; the window says
// the address must be set, and the log names the refused peers at most once
// a minute.
TEST_F(TcpServerTest, NoExchangeNamedRefusesEveryPeer) {
  Server_Site("Avaya Format-hmmss");
  Set("Corvex1", "IP", "");
  auto collector = Make();
  collector->Start();
  ASSERT_TRUE(collector->server().listening());
  EXPECT_EQ(collector->display().exchange_note, kExchangeAddressMissing);
  for (int i = 0; i < 3; ++i) {
    QTcpSocket& stranger = Connect("127.0.0.1");
    Send(stranger, "FAKE-1\r\n");
    ASSERT_TRUE(Closed(stranger));
  }
  EXPECT_EQ(Hand_Off(), "");
  EXPECT_EQ(collector->server().gSockInstance(), 0);
  const std::string diag = app_.Read_Diag_Log();
  size_t lines = 0;
  for (size_t at = diag.find("refused a connection from"); at != std::string::npos;
       at = diag.find("refused a connection from", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << diag;
  EXPECT_NE(diag.find("127.0.0.1 (no exchange address is set)"), std::string::npos) << diag;
}

// Without a limit, sockets in slots above 99 are closed by the idle close
// like the others.
TEST_F(TcpServerTest, IdleCloseReachesSlotsAbove99) {
  Server_Site("Avaya Format-hmmss");
  Server_Key("strIP_Server_AutoClose_All_Socket", "0");
  Server_Key("strIP_Server_AutoClose_Time", "0");
  auto collector = Make();
  collector->Start();
  for (int i = 1; i <= 102; ++i) {
    Connect();
    ASSERT_TRUE(Wait_Until([&] { return collector->server().gSockInstance() == i; }));
  }
  EXPECT_EQ(collector->server().slot_of_newest(), 102);
  collector->server().Close_All_Server_Sockets();
  EXPECT_EQ(collector->server().slot_of_newest(), 0);
  for (auto& ex : exchanges_) EXPECT_TRUE(Closed(*ex));
}

// An exchange that sends without end writes no more than the bound per
// window; what it sends with line ends is held back, not lost, and comes
// through in the next windows.
TEST_F(TcpServerTest, EndlessInputIsBoundedPerWindowAndNothingIsLost) {
  Server_Site("Avaya Format-hmmss");
  Server_Key("strIP_Server_AutoClose_Time", "0");
  CollectorTimings t;
  t.input_bytes = 2000;
  t.input_window = 1000;
  auto collector = std::make_unique<Collector>(1, t, Collector::Hooks{});
  collector->Start();
  QTcpSocket& ex = Connect();
  std::string all;
  for (int i = 0; i < 60; ++i) all += "R-" + std::to_string(1000 + i) + " " + std::string(90, 'x') + "\r\n";
  Send(ex, all);
  // Within the first window at most the bound is written.
  Wait_Until([] { return false; }, 150);
  EXPECT_LE(Hand_Off().size() + Archive().size(), 2000u);
  EXPECT_LT(Hand_Off().size(), all.size());
  ASSERT_TRUE(Wait_Until([&] { return Hand_Off() == all; }, 20000)) << Hand_Off().size();
  EXPECT_EQ(Archive(), all);
}

// A burst far beyond the write bound from an exchange that then stays
// connected: while its input is held back the idle close waits, and every
// record reaches the hand-off file and the archive exactly once.
TEST_F(TcpServerTest, ServerBurstBeyondTheBoundIsKeptWhole) {
  std::unique_ptr<Collector> collector;
  // The bound is reached early in a window that is longer than the idle
  // time. Once the window's bytes are written the bound holds the input
  // back; the idle time passes meanwhile.
  const std::string all = Send_Burst_Until_Held(collector, 10000, "B");
  ASSERT_FALSE(HasFailure());
  collector->server().Timer_Auto_Close_Tick();
  EXPECT_EQ(collector->server().gSockInstance(), 1);
  ASSERT_TRUE(Wait_Until([&] { return Archive().size() >= all.size(); }, 60000)) << Archive().size();
  EXPECT_EQ(Hand_Off(), all);
  EXPECT_EQ(Archive(), all);
  EXPECT_EQ(app_.Read_Diag_Log().find("dropped"), std::string::npos) << app_.Read_Diag_Log();
}

// The idle close can come after the window has ended but before the held
// input has been read again (the timers fire in either order). The
// connection is then not idle: what it still sends is read, not cut off.
TEST_F(TcpServerTest, AnIdleCloseAsTheWindowEndsReadsWhatTheExchangeStillSends) {
  std::unique_ptr<Collector> collector;
  const int window_ms = 1500;
  const std::string all = Send_Burst_Until_Held(collector, window_ms, "C");
  ASSERT_FALSE(HasFailure());
  // The window ends while no event is handled, so the resume timer has not
  // run yet when the idle close is asked for.
  std::this_thread::sleep_for(std::chrono::milliseconds(window_ms + 200));
  collector->server().Timer_Auto_Close_Tick();
  EXPECT_EQ(collector->server().gSockInstance(), 1);
  ASSERT_TRUE(Wait_Until([&] { return Archive().size() >= all.size(); }, 60000)) << Archive().size();
  EXPECT_EQ(Hand_Off(), all);
  EXPECT_EQ(Archive(), all);
}

// Bytes the exchange's system still has to see acknowledged.
int Unacknowledged(const QTcpSocket& s) {
  int n = 0;
  ::ioctl(static_cast<int>(s.socketDescriptor()), TIOCOUTQ, &n);
  return n;
}

// Any close of a connection whose input is held back reads it to its end:
// what the exchange was told had arrived is written, none of it lost.
TEST_F(TcpServerTest, CloseWhileHeldBackWritesEverythingThatArrived) {
  const std::vector<std::pair<const char*, std::function<void(TcpServerInput&)>>> closes = {
      {"idle close", [](TcpServerInput& s) { s.Close_All_Server_Sockets(); }},
      {"port settings or the end", [](TcpServerInput& s) { s.Stop(); }},
  };
  for (const auto& [what, close] : closes) {
    SCOPED_TRACE(what);
    std::filesystem::remove(app_ / "Temp1.Tmp");
    std::filesystem::remove_all(app_ / "Data");
    Server_Site("Avaya Format-hmmss");
    Server_Key("strIP_Server_AutoClose_Time", "0");
    CollectorTimings t;
    t.input_bytes = 4000;
    t.input_window = 600000;
    auto collector = std::make_unique<Collector>(1, t, Collector::Hooks{});
    collector->Start();
    QTcpSocket& ex = Connect();
    std::string all;
    for (int i = 0; i < 2000; ++i) all += "H-" + std::to_string(100000 + i) + " 12:00:01\r\n";
    ex.write(all.data(), static_cast<qint64>(all.size()));
    ASSERT_TRUE(Wait_Until([&] { return ex.bytesToWrite() == 0 && Unacknowledged(ex) == 0; }));
    Wait_Until([] { return false; }, 100);
    EXPECT_LT(Hand_Off().size(), all.size());
    close(collector->server());
    EXPECT_EQ(Hand_Off(), all);
    EXPECT_EQ(Archive(), all);
    collector.reset();
    exchanges_.clear();
  }
}

// A port that cannot be listened on is reported down and tried again.
TEST_F(TcpServerTest, FailedListenIsReportedDownAndRetried) {
  Listen();
  Server_Site("Avaya Format-hmmss");
  auto holder = std::make_unique<QTcpServer>();
  ASSERT_TRUE(holder->listen(QHostAddress::Any, static_cast<quint16>(port)));
  auto collector = Make();
  collector->Start();
  EXPECT_FALSE(collector->server().listening());
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex1", "StatusPort", ""), "ERR");
  EXPECT_FALSE(collector->display().port_lamp_green);
  holder.reset();
  ASSERT_TRUE(Wait_Until([&] { return collector->server().listening(); }));
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex1", "StatusPort", ""), "OK");
  ASSERT_TRUE(Wait_Until([&] { return Received_Contains("1PORT=ON"); }));
}

// Switching a server model from serial to TCP/IP in the port settings makes
// the collector listen at once.
TEST_F(TcpServerTest, PortSettingsSwitchToListening) {
  Server_Site("Avaya Format-hmmss");
  Set("Corvex1", "Use", "Serial");
  Set("Corvex1", "Port", "/nonexistent/tty");
  Set("Password", "Status", "ON");
  auto collector = Make();
  collector->Start();
  EXPECT_FALSE(collector->server().listening());
  collector->Port_Label_Double_Click([](CollectorState& s) { s.str_Collector_Use = "IP"; });
  EXPECT_TRUE(collector->server().listening());
  QTcpSocket& ex = Connect();
  Send(ex, "R-001\r\n");
  ASSERT_TRUE(Wait_Until([&] { return Hand_Off() == "R-001\r\n"; }));
}

TEST_F(TcpServerTest, EditorsHoldTheirValuesToRange) {
  struct {
    const char* typed;
    int most;
    const char* stored;
  } cases[] = {{"-15", 60, "15"}, {"1 5", 60, "15"}, {"75", 60, "60"}, {"", 60, "0"},
               {"12", 9, "9"},    {"abc", 9, "abc"}, {"007", 60, "7"}};
  for (const auto& c : cases) EXPECT_EQ(Commit_Server_Setting_Text(c.typed, c.most), c.stored) << c.typed;

  Server_Site("Avaya Format-hmmss");
  auto collector = Make();
  collector->Start();
  EXPECT_EQ(Read_Ini_String(Ip_Server_Ini(), "Corvex1", "strIP_Server_AutoClose_Time", ""), "5");
  collector->Server_Commit_Idle("75");
  collector->Server_Commit_Limit("12");
  EXPECT_EQ(Read_Ini_String(Ip_Server_Ini(), "Corvex1", "strIP_Server_AutoClose_Time", ""), "60");
  EXPECT_EQ(Read_Ini_String(Ip_Server_Ini(), "Corvex1", "strIP_Server_AutoClose_All_Socket", ""), "9");
  EXPECT_EQ(collector->display().server_idle, "60");
}

}  // namespace
}  // namespace ovira
