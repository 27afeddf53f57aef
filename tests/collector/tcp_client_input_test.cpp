#include "collector/tcp_client_input.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>

#include "acking_exchange.h"
#include "collector/collector.h"
#include "collector_fixture.h"
#include "fake_exchange.h"
#include "platform/file_io.h"
#include "shared/secrets.h"
#include "shared/text.h"
#include "support/loopback_connect.h"

namespace ovira {
namespace {

const std::string Client_STX = "\x02", Client_ETX = "\x03", SYN = "\x16";

class TcpClientTest : public test::CollectorTest {
 protected:
  int ended = 0;
  int beeps = 0;
  CollectorTimings Fast() {
    CollectorTimings t;
    t.ip_retry = 100;
    t.nec_first = 50;
    t.nec_fast = 50;
    t.nec_idle = 100;
    t.nec_wait = 40;
    t.answer = 30;
    t.ack = 30;
    return t;
  }
  // Midday: the reconnect count starts afresh during the hour after
  // midnight, which a test run at that hour must not meet.
  FixedClock clock{LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2026} / 12 / 16}, 12, 0, 0)};
  std::unique_ptr<Collector> Make(CollectorTimings t) {
    return std::make_unique<Collector>(
        1, t, Collector::Hooks{nullptr, [this] { ++ended; }, nullptr, [this] { ++beeps; }}, clock);
  }
  static std::string Status_Port() { return Read_Ini_String(Configuration_Ini(), "Corvex1", "StatusPort", ""); }
  // Sends each read on its own, letting the collector take it before the next.
  void Send_Reads(test::FakeExchange& ex, const std::vector<std::string>& reads) {
    for (const auto& r : reads) {
      ex.Send(r);
      // The bytes wait in the collector's socket once sent: a few passes of
      // the event loop take them, however long the machine keeps this
      // thread waiting.
      for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      Wait_Until([] { return false; }, 30);
    }
  }
};

// An iPECS-CM message: its first byte is its length.
std::string Ipecs_Message(size_t length, char fill) {
  std::string m(length, fill);
  m[0] = static_cast<char>(length);
  return m;
}

const std::string kNecRec1 = Client_STX + "0001 0812345678 00:01:02 xxxxxxxxx" + Client_ETX;
const std::string kNecRec2 = Client_STX + "0002 0899999999 00:00:10" + Client_ETX;
const std::string kNecData = SYN + "200000001" + kNecRec1 + kNecRec2;
// The exchange may end a record with CR LF, so that it stands between two
// records of a message.
const std::string kNecHead = SYN + "200000001" + kNecRec1;

// Every framing model over the client connection, with records split over
// reads and several records in one read. The dialogue models answer each
// message once, however the reads fall.
TEST_F(TcpClientTest, RecordsOfEveryModelArriveWhole) {
  const std::string ipecs_a = Ipecs_Message(17, '\x11'), ipecs_b = Ipecs_Message(20, '\x22');
  const std::string ipecs_lines =
      Trim_Blanks(Ipecs_Hex_Text(ipecs_a)) + "\r\n" + Trim_Blanks(Ipecs_Hex_Text(ipecs_b)) + "\r\n";
  const std::string nec_lines = kNecRec1 + "\r\n" + kNecRec2 + "\r\n";
  struct {
    const char* pabx;
    std::vector<std::string> reads;
    std::string hand_off;
    // The dialogue models: the archive holds more than the records (the
    // NEC's stamped messages and frames); each message is answered once.
    bool archive_is_hand_off = true;
    std::string answer;
  } cases[] = {
      {"NEC SMDS", {Client_STX + "0001 12", "34" + Client_ETX + Client_STX + "0002" + Client_ETX},
       Client_STX + "0001 1234" + Client_ETX + "\r\n" + Client_STX + "0002" + Client_ETX + "\r\n", true, ""},
      {"Ericsson BP 250", {"ABC", "DE\rFG", "HI\r"}, "ABCDE\r\nFGHI\r\n", true, ""},
      {"LG GDK/LDK [ ddmmyy ]", {"101 ", "0812 \r\n102 0899 \r"}, "101 0812 \r\n102 0899 \r\n", true, ""},
      {"NEC SMDR sv8100", {"REC-1\r\nREC", "-2\r\n"}, "REC-1\r\nREC-2\r\n", true, ""},
      {"Ericsson MD 110 BC 12", {"R-0", "01\r\nR-002\r\nR-0", "03\r\n"}, "R-001\r\nR-002\r\nR-003\r\n", true,
       ""},
      {"LG-Ericsson iPECS-UCP/EMG", {"0123 45", "67 89AB\r\n"}, "0123 4567 89AB\r\n", true, ""},
      {"Aastra TSW Form2", {"A-1", "00\r\n"}, "A-100\r\n", true, ""},
      {"NEC SMDR sv9500", {kNecData.substr(0, 30), kNecData.substr(30)}, nec_lines, false,
       Nec_Ack_Frame("0", "E", kNecData)},
      {"NEC SMDR sv8300", {SYN + "200000001" + kNecRec1, kNecRec2}, nec_lines, false,
       Nec_Ack_Frame("0", "E", kNecData)},
      // The reads divide the message where its records' line ends stand:
      // the message goes on after them.
      {"NEC SMDR sv8300", {kNecHead, "\r\n" + kNecRec2}, nec_lines, false, Nec_Ack_Frame("0", "E", kNecData)},
      {"NEC SMDR sv8500", {kNecHead + "\r", "\n", " " + kNecRec2 + "\r\n"}, nec_lines, false,
       Nec_Ack_Frame("0", "E", kNecData)},
      {"NEC SMDR sv9300", {kNecHead + "\r\n" + kNecRec2, "\r\n"}, nec_lines, false,
       Nec_Ack_Frame("0", "E", kNecData)},
      {"LG-Ericsson iPECS-CM-INF-001", {ipecs_a + ipecs_b.substr(0, 3), ipecs_b.substr(3)}, ipecs_lines, true,
       std::string{'\x00', '\x06', '\x11', '\x11', '\x11', '\x01', '\x00', '\x06', '\x22', '\x22', '\x22', '\x01'}},
      {"Panasonic KX-TDA", {"01/02/24 10:00 101 ", "01 0812345678\r\n02/02/24 1", "1:00 102 01 0899\r\n"},
       "01/02/24 10:00 101 01 0812345678\r\n02/02/24 11:00 102 01 0899\r\n", true, ""},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(app_ / "Temp1.Tmp");
    std::filesystem::remove_all(app_ / "Data");
    test::FakeExchange ex;
    Tcp_Site(c.pabx, ex.port());
    Set("Corvex1", "PABXDeviceNumber", "0");
    CollectorTimings slow_polls = Fast();
    slow_polls.nec_first = slow_polls.nec_wait = slow_polls.nec_fast = 60000;
    auto collector = Make(slow_polls);
    collector->Start();
    ASSERT_TRUE(Wait_Until([&] { return ex.Latest_Connected() && collector->state().str_Port_Status == "OK"; }))
        << c.pabx;
    Send_Reads(ex, c.reads);
    ASSERT_TRUE(Wait_Until([&] { return Hand_Off() == c.hand_off; }, 30000)) << c.pabx << ": " << Hand_Off();
    if (c.archive_is_hand_off) {
      EXPECT_EQ(Archive(), c.hand_off) << c.pabx;
    }
    if (!c.answer.empty()) {
      ASSERT_TRUE(Wait_Until([&] { return ex.received().find(c.answer) != std::string::npos; })) << c.pabx;
      Wait_Until([] { return false; }, 100);
      EXPECT_EQ(ex.received(), c.answer) << c.pabx;
    }
  }
}

// The exchange closes: reported down at once, and the collector connects
// again by itself; a tail without its end is no record: it goes to the
// archive only.
TEST_F(TcpClientTest, CloseByTheExchangeIsRetriedAndKeepsTheTailOutOfTheCalls) {
  Listen();
  test::FakeExchange ex;
  Tcp_Site("NEC SMDR sv8100", ex.port());
  // The retry waits long enough for the closed state to be read before the
  // next connection replaces it, however slowly this test runs.
  CollectorTimings t = Fast();
  t.ip_retry = 3000;
  auto collector = Make(t);
  collector->Start();
  ASSERT_TRUE(Wait_Until([&] { return ex.Latest_Connected() && Status_Port() == "OK"; }));
  ASSERT_TRUE(Wait_Until([&] { return Received_Contains("1PORT=ON"); }));
  ex.Send("R-001\r\nR-0");
  ex.Send("02");
  Wait_Until([] { return false; }, 50);
  ex.Close_Latest();
  ASSERT_TRUE(Wait_Until([&] { return Archive() == "R-001\r\nR-002\r\n"; })) << Archive();
  EXPECT_EQ(Hand_Off(), "R-001\r\n");
  ASSERT_TRUE(Wait_Until([&] { return Received_Contains("1PORT=OFF"); }));
  EXPECT_EQ(collector->display().port_label.rfind("Closed > 127.0.0.1:", 0), 0u) << collector->display().port_label;
  ASSERT_TRUE(Wait_Until([&] { return ex.connections() == 2 && ex.Latest_Connected(); }));
  ASSERT_TRUE(Wait_Until([&] { return Status_Port() == "OK"; }));
}

// The Panasonic input cuts its own lines: a record the close cut off is no
// call either.
TEST_F(TcpClientTest, APanasonicRecordCutOffByTheCloseGoesToTheArchiveOnly) {
  test::FakeExchange ex;
  Tcp_Site("Panasonic KX-TDA", ex.port());
  auto collector = Make(Fast());
  collector->Start();
  ASSERT_TRUE(Wait_Until([&] { return ex.Latest_Connected() && collector->state().str_Port_Status == "OK"; }));
  ex.Send("01/02/24 10:00 101 01 0812345678\r\n02/02/24 11:00 102 01 089912345");
  Wait_Until([] { return false; }, 50);
  ex.Close_Latest();
  ASSERT_TRUE(Wait_Until([&] {
    return Archive() == "01/02/24 10:00 101 01 0812345678\r\n02/02/24 11:00 102 01 089912345\r\n";
  })) << Archive();
  EXPECT_EQ(Hand_Off(), "01/02/24 10:00 101 01 0812345678\r\n");
}

// Connecting is not reported as up: nothing listens at the address.
TEST_F(TcpClientTest, RefusedConnectionStaysDownAndIsRetried) {
  int port = 0;
  {
    test::FakeExchange gone;
    port = gone.port();
  }
  Tcp_Site("NEC SMDR sv8100", port);
  auto collector = Make(Fast());
  collector->Start();
  EXPECT_EQ(Status_Port(), "ERR");
  ASSERT_TRUE(Wait_Until([&] { return collector->display().port_label.rfind("TCP Error! (", 0) == 0; }))
      << collector->display().port_label;
  EXPECT_EQ(Status_Port(), "ERR");
  EXPECT_TRUE(collector->client().retry_armed());
}

// A second start while the first connection is still being made starts no
// second connection and does not report the input up before it is.
TEST_F(TcpClientTest, ConnectingIsNotReportedUp) {
  test::FakeExchange ex;
  Tcp_Site("NEC SMDR sv8100", ex.port());
  auto collector = Make(Fast());
  collector->Start();
  ASSERT_NE(collector->client().Socket_State(), 7);
  collector->client().Connect_TCP_Client();
  EXPECT_EQ(Status_Port(), "ERR");
  EXPECT_EQ(collector->state().str_Port_Status, "ERR");
  ASSERT_TRUE(Wait_Until([&] { return Status_Port() == "OK"; }));
  EXPECT_EQ(ex.connections(), 1u);
}

// A connection the system has made, and the exchange has sent on, before
// the collector has heard that it is up: the collector ends then, and what
// the exchange sent is still read and written. Taken up only to be read, the
// connection is not reported up: no "up again" line, StatusPort stays "ERR".
TEST_F(TcpClientTest, AConnectionNotYetSeenUpIsReadButNotReportedUpWhenTheCollectorEnds) {
  Listen();
  int port = 0;
  const int listener = test::Loopback_Listener(&port);
  ASSERT_GE(listener, 0);
  Tcp_Site("NEC SMDR sv8100", port);
  auto collector = Make(Fast());
  collector->Start();
  // One pass of the event loop at a time: the pass that asks for the
  // connection ends before the collector can learn that it was made.
  pollfd p{listener, POLLIN, 0};
  QElapsedTimer t;
  t.start();
  while (::poll(&p, 1, 0) != 1 && t.elapsed() < 20000) QCoreApplication::processEvents();
  ASSERT_TRUE(p.revents & POLLIN) << "the collector never connected";
  const int exchange = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(exchange, 0);
  const std::string record = "R-001 0812345678 00:01:05\r\n";
  ASSERT_EQ(::send(exchange, record.data(), record.size(), MSG_NOSIGNAL), static_cast<ssize_t>(record.size()));
  ASSERT_EQ(collector->display().port_label.rfind("Connecting > ", 0), 0u) << collector->display().port_label;
  collector.reset();
  EXPECT_EQ(Hand_Off(), record);
  EXPECT_EQ(Status_Port(), "ERR");
  EXPECT_FALSE(app_.Diag_Has("collector", " up again after ")) << app_.Read_Diag_Log();
  ::close(exchange);
  ::close(listener);
}

// Silence on a working connection forces a new one.
TEST_F(TcpClientTest, SilenceForcesAReconnection) {
  test::FakeExchange ex;
  Tcp_Site("NEC SMDR sv8100", ex.port());
  Set("Corvex1", "str_Do_ReConnect_To_Server_Time", "2");
  CollectorTimings t = Fast();
  t.reconnect = 60;
  auto collector = Make(t);
  collector->Start();
  ASSERT_TRUE(Wait_Until([&] { return ex.connections() >= 2 && ex.Latest_Connected(); }));
  EXPECT_GE(Val_Whole(collector->state().str_Reconnect_Count), 1);
  EXPECT_EQ(collector->display().reconnect_status.rfind("Make Reconnecting : ", 0), 0u);
}

// A reconnect time that is no positive whole number would close a working
// connection at every tick: it is taken as 60 on load and on save.
TEST_F(TcpClientTest, ReconnectTimeIsAPositiveWholeNumber) {
  struct {
    const char* stored;
    const char* used;
  } loads[] = {{"0", "60"}, {"abc", "60"}, {"-5", "60"}, {"30", "30"}, {"", "60"}};
  for (const auto& l : loads) {
    Set("Corvex1", "str_Do_ReConnect_To_Server_Time", l.stored);
    CollectorState s;
    Load_Collector_Settings(s, 1);
    EXPECT_EQ(s.str_Reconnect_Ticks, l.used) << l.stored;
  }
  struct {
    const char* typed;
    const char* saved;
  } saves[] = {{"1,20", "120"}, {" 6 0 ", "60"}, {"2.5", "25"}, {"0", "60"}, {"x", "60"}, {"", "60"}};
  Set("Corvex1", "Port", "/nonexistent/tty");
  auto collector = Make(Fast());
  collector->Start();
  for (const auto& s : saves) {
    collector->Save_Reconnect_Ticks(s.typed);
    EXPECT_EQ(collector->state().str_Reconnect_Ticks, s.saved) << s.typed;
    EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex1", "str_Do_ReConnect_To_Server_Time", ""), s.saved);
  }
  // A lower setting shortens the running countdown; a higher one does not
  // lengthen it.
  collector->state().str_Reconnect_Countdown = "50";
  collector->Save_Reconnect_Ticks("10");
  EXPECT_EQ(collector->state().str_Reconnect_Countdown, "10");
  collector->Save_Reconnect_Ticks("90");
  EXPECT_EQ(collector->state().str_Reconnect_Countdown, "10");
}

// The collector closes a connection that has been silent for its setting.
// The exchange sees the close and sends a record a moment later, then ends
// its side or keeps it open: the record is read, until the exchange ends its
// side or for as long as a stop waits. A message of an acknowledged dialogue
// that comes then can no longer be answered: it goes to the archive only,
// with a diagnostic line, and the exchange sends it again on the next
// connection. Every record is in the hand-off file once.
TEST_F(TcpClientTest, AForcedCloseReadsWhatTheExchangeSendsAfterSeeingIt) {
  using Kind = test::AckingExchange::Kind;
  struct {
    const char* pabx;
    Kind kind;
    int after_ms;
    bool then_close;
  } cases[] = {
      {"NEC SMDR sv8100", Kind::Lines, 300, true},
      {"NEC SMDR sv8100", Kind::Lines, 300, false},
      {"NEC SMDR sv8100", Kind::Lines, 1500, true},
      {"NEC SMDR sv8100", Kind::Lines, 1500, false},
      {"LG-Ericsson iPECS-CM-INF-001", Kind::Ipecs, 300, true},
      {"LG-Ericsson iPECS-CM-INF-001", Kind::Ipecs, 1500, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pabx) + ", " + std::to_string(c.after_ms) + " ms after the close" +
                 (c.then_close ? ", then closed" : ", kept open"));
    std::filesystem::remove(app_ / "Temp1.Tmp");
    std::filesystem::remove_all(app_ / "Data");
    std::filesystem::remove_all(app_ / "Temp");
    test::AckingExchange ex(c.kind, 1);
    ex.Send_After_Close(c.after_ms, c.then_close);
    Tcp_Site(c.pabx, ex.port());
    Set("Corvex1", "str_Do_ReConnect_To_Server_Time", "1");
    CollectorTimings t = Fast();
    t.reconnect = 200;
    t.drain = 3000;  // how long a stop waits, with room for a loaded machine
    auto collector = Make(t);
    collector->Start();
    ASSERT_TRUE(Wait_Until([&] { return ex.Sent_After_Close(); }, 20000));
    const std::string expected = ex.Expected_Hand_Off();
    Wait_Until([&] { return ex.All_Acked() && Hand_Off().size() >= expected.size(); }, 10000);
    collector.reset();
    EXPECT_EQ(Hand_Off(), expected);
    if (c.kind == Kind::Ipecs) {
      const std::string line = ex.Hand_Off_Of(0);
      const std::string archive = Archive();
      const size_t first = archive.find(line);
      ASSERT_NE(first, std::string::npos) << archive;
      EXPECT_NE(archive.find(line, first + 1), std::string::npos) << "taken at the close and again: " << archive;
      EXPECT_TRUE(app_.Diag_Has("collector", "could no longer acknowledge them")) << app_.Read_Diag_Log();
    }
  }
}

// Exchanges that keep every block until it is acknowledged, and send it
// again on the next connection: the collector is stopped a moment after a
// block came, or the block comes a moment after the exchange saw the stop.
// What the collector took before it shut its side is acknowledged (the
// iPECS-CM replies that wait for their timer too); what came after is sent
// again. Every record is in the hand-off file once.
TEST_F(TcpClientTest, AStopAnswersWhatItTookAndLeavesTheRestToBeSentAgain) {
  using Kind = test::AckingExchange::Kind;
  constexpr int kAfterTheStop = -1;
  struct {
    const char* pabx;
    Kind kind;
    int stop_after_ms;  // or kAfterTheStop: the block comes 50 ms after the exchange saw the stop
  } cases[] = {
      {"NEC SMDR sv8300", Kind::Nec, 0},
      {"NEC SMDR sv8300", Kind::Nec, 100},
      {"NEC SMDR sv8300", Kind::Nec, 250},
      {"NEC SMDR sv8300", Kind::Nec, kAfterTheStop},
      {"LG-Ericsson iPECS-CM-INF-001", Kind::Ipecs, 0},
      {"LG-Ericsson iPECS-CM-INF-001", Kind::Ipecs, 100},
      {"LG-Ericsson iPECS-CM-INF-001", Kind::Ipecs, 250},
      {"LG-Ericsson iPECS-CM-INF-001", Kind::Ipecs, kAfterTheStop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pabx) + ", stopped " + std::to_string(c.stop_after_ms) + " ms after a block");
    std::filesystem::remove(app_ / "Temp1.Tmp");
    std::filesystem::remove_all(app_ / "Data");
    test::AckingExchange ex(c.kind, 2);
    Tcp_Site(c.pabx, ex.port());
    Set("Corvex1", "PABXDeviceNumber", "0");
    // The iPECS-CM replies wait for their timer as in use; a poll is not
    // repeated within the test.
    CollectorTimings t = Fast();
    t.ack = CollectorTimings{}.ack;
    t.nec_wait = CollectorTimings{}.nec_wait;
    auto collector = Make(t);
    collector->Start();
    ASSERT_TRUE(Wait_Until([&] {
      return collector->state().str_Port_Status == "OK" && (c.kind == Kind::Nec ? ex.Polled() : ex.Connected());
    }));
    if (c.stop_after_ms == kAfterTheStop) {
      ex.Send_After_Close(50, false);
    } else {
      ex.Send_Now();
      if (c.stop_after_ms > 0) Wait_Until([] { return false; }, c.stop_after_ms);
    }
    collector.reset();
    ex.Go_On_By_Itself();
    collector = Make(t);
    collector->Start();
    ASSERT_TRUE(Wait_Until([&] { return ex.All_Acked(); }, 20000));
    const std::string expected = ex.Expected_Hand_Off();
    Wait_Until([&] { return Hand_Off().size() >= expected.size(); }, 2000);
    collector.reset();
    EXPECT_EQ(Hand_Off(), expected);
  }
}

TEST_F(TcpClientTest, NecPollingDialogue) {
  test::FakeExchange ex;
  Tcp_Site("NEC SMDR sv8300", ex.port());
  Set("Corvex1", "PABXDeviceNumber", "0");
  Set("Corvex1", "PABXDeviceParity", "O");
  auto collector = Make(Fast());
  collector->Start();
  const std::string poll = Nec_Poll_Frame("0", "O");
  ASSERT_EQ(static_cast<unsigned char>(poll.back()), 0xFC);
  // The first poll follows the connection.
  ASSERT_TRUE(Wait_Until([&] { return ex.received().starts_with(poll); }));

  // A data message with two records: acknowledged, records handed off.
  const std::string data = SYN + "200000001" + Client_STX + "0001 0812345678 00:01:02 xxxxxxxxx" + Client_ETX +
                           Client_STX + "0002 0899999999 00:00:10" + Client_ETX;
  ASSERT_GT(data.size(), 50u);
  const size_t before = ex.received().size();
  ex.Send(data);
  const std::string ack = Nec_Ack_Frame("0", "O", data);
  ASSERT_TRUE(Wait_Until([&] { return ex.received().find(ack, before) != std::string::npos; }));
  ASSERT_TRUE(Wait_Until([&] {
    return Hand_Off() == Client_STX + "0001 0812345678 00:01:02 xxxxxxxxx" + Client_ETX + "\r\n" + Client_STX +
                                    "0002 0899999999 00:00:10" + Client_ETX + "\r\n";
  })) << Hand_Off();
  // The archive holds the whole message, time-stamped, and the frames sent.
  EXPECT_NE(Archive().find("=" + data + "\r\n"), std::string::npos);
  EXPECT_NE(Archive().find("=" + Trim_Blanks(ack) + "\r\n"), std::string::npos);
  // The next poll half a second (here: shortly) later.
  const size_t after_ack = ex.received().size();
  ASSERT_TRUE(Wait_Until([&] { return ex.received().find(poll, after_ack) != std::string::npos; }));

  // Anything without SYN: a poll at once, and another shortly after.
  const size_t before_garbage = ex.received().size();
  ex.Send("garbage");
  ASSERT_TRUE(Wait_Until([&] { return ex.received().find(poll, before_garbage) != std::string::npos; }));
  ASSERT_TRUE(Wait_Until([&] { return ex.received().size() >= before_garbage + 2 * poll.size(); }));

  // No records: the next poll after the idle wait.
  ex.Send(SYN + "3");
  ASSERT_TRUE(Wait_Until([&] { return collector->client().nec_poll_state() == "31"; }));
  EXPECT_EQ(collector->client().nec_poll_interval(), Fast().nec_idle);

  // A changed device parity counts from the next frame.
  Set("Password", "Status", "ON");
  collector->Port_Label_Double_Click([](CollectorState& s) { s.str_Device_Parity = "E"; });
  EXPECT_EQ(collector->display().device_parity, "E");
}

TEST_F(TcpClientTest, NecExchangeThatStopsAnsweringIsGivenUp) {
  test::FakeExchange ex;
  Tcp_Site("NEC SMDR sv9500", ex.port());
  Set("Corvex1", "PABXDeviceNumber", "12");
  auto collector = Make(Fast());
  collector->Start();
  const std::string poll = Nec_Poll_Frame("12", "E");
  ASSERT_EQ(poll.size(), 11u);
  // The poll and its four repeats, then a beep, the close and a new connection.
  ASSERT_TRUE(Wait_Until([&] { return beeps == 1; }));
  EXPECT_GE(ex.received().size(), 5 * poll.size());
  EXPECT_EQ(ex.received().substr(0, poll.size()), poll);
  ASSERT_TRUE(Wait_Until([&] { return ex.connections() == 2; }));
}

TEST_F(TcpClientTest, PanasonicLogInPromptsAreAnswered) {
  app_.Write("Setting/Defaults.ini", "[Defaults]\nIP_Login_Pwd=QUVTNAK\n");
  test::FakeExchange ex;
  Tcp_Site("Panasonic KX-TDA", ex.port());
  auto collector = Make(Fast());
  collector->Start();
  ASSERT_TRUE(Wait_Until([&] { return ex.Latest_Connected(); }));
  // An empty user name becomes SMDR, in the key and on the wire.
  Set("Corvex1", "IP_Login_User", "");
  ex.Send("-");
  ASSERT_TRUE(Wait_Until([&] { return ex.received() == "SMDR\r"; })) << ex.received();
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex1", "IP_Login_User", ""), "SMDR");
  ex.Send("\r\nEnter Password:");
  ASSERT_TRUE(Wait_Until([&] { return ex.received() == "SMDR\rQUVTNAK\r"; })) << ex.received();
  // The password is kept sealed, and never reaches a list or a file.
  EXPECT_TRUE(Is_Sealed(Read_Ini_String(Configuration_Ini(), "Corvex1", "IP_Login_Pwd", "")));
  // A record split over two reads is one line.
  ex.Send("01/02/24 10:00 101 ");
  ex.Send("01 0812345678\r\n");
  ASSERT_TRUE(Wait_Until([&] { return Hand_Off().ends_with("01/02/24 10:00 101 01 0812345678\r\n"); }));
  EXPECT_EQ(Hand_Off(), "-\r\nEnter Password:\r\n01/02/24 10:00 101 01 0812345678\r\n");
  EXPECT_EQ(Archive(), Hand_Off());
  for (const auto& entry : collector->display().list) EXPECT_EQ(entry.find("QUVTNAK"), std::string::npos);
  EXPECT_EQ(Archive().find("SMDR"), std::string::npos);

  // A changed password (stored clear by an older version) is read as it
  // stands and sealed.
  Set("Corvex1", "IP_Login_Pwd", "older-word");
  ex.Send("Enter Password:");
  ASSERT_TRUE(Wait_Until([&] { return ex.received().ends_with("older-word\r"); })) << ex.received();
  EXPECT_TRUE(Is_Sealed(Read_Ini_String(Configuration_Ini(), "Corvex1", "IP_Login_Pwd", "")));
}

// A prompt is a read of its own as well as the end of the text held: the
// text without a line end before it (a "---" rule, a banner) does not hide
// it, and becomes a line of its own.
TEST_F(TcpClientTest, APanasonicPromptAfterTextWithoutALineEndIsAnswered) {
  app_.Write("Setting/Defaults.ini", "[Defaults]\nIP_Login_Pwd=QUVTNAK\n");
  const struct {
    const char* what;
    std::vector<std::string> reads;
    std::string answer;
    std::string hand_off;
  } cases[] = {
      {"a user prompt after a rule", {"---", "-"}, "SMDR\r", "---\r\n-\r\n"},
      {"a user prompt after a banner", {"\r\nKX-TDA200 ", "-"}, "SMDR\r", "KX-TDA200\r\n-\r\n"},
      {"a user prompt with its line end after a banner", {"Welcome", "-\r\n"}, "SMDR\r", "Welcome\r\n-\r\n"},
      {"a two-character user prompt after a rule", {"---", " U-"}, "SMDR\r", "---\r\nU-\r\n"},
      {"a password prompt after a rule", {"---", "Enter Password:"}, "QUVTNAK\r",
       "---\r\nEnter Password:\r\n"},
      {"the whole log-in after a banner",
       {"Welcome", "-", "\r\nEnter Password:", "01/02/24 10:00 101 ", "01 0812345678\r\n"}, "SMDR\rQUVTNAK\r",
       "Welcome\r\n-\r\nEnter Password:\r\n01/02/24 10:00 101 01 0812345678\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(app_ / "Temp1.Tmp");
    std::filesystem::remove_all(app_ / "Data");
    test::FakeExchange ex;
    Tcp_Site("Panasonic KX-TDA", ex.port());
    auto collector = Make(Fast());
    collector->Start();
    ASSERT_TRUE(Wait_Until([&] { return ex.Latest_Connected() && collector->state().str_Port_Status == "OK"; }));
    Send_Reads(ex, c.reads);
    ASSERT_TRUE(Wait_Until([&] { return ex.received() == c.answer; })) << ex.received();
    ASSERT_TRUE(Wait_Until([&] { return Hand_Off() == c.hand_off; })) << Hand_Off();
    EXPECT_EQ(Archive(), c.hand_off);
  }
}

// A stored password this installation cannot open (sealed under another
// key: a restored backup, a replaced key) is answered as an empty key is,
// with the installation's first password; the key keeps what it holds, and
// the log says why.
TEST_F(TcpClientTest, APanasonicPasswordThatCannotBeOpenedIsAnsweredWithTheDefault) {
  app_.Write("Setting/Defaults.ini", "[Defaults]\nIP_Login_Pwd=QUVTNAK\n");
  std::string foreign;
  {
    test::TempApp other;
    other.Make_Folder("Setting");
    foreign = *Seal_Secret("old-word");
  }
  ASSERT_FALSE(Open_Secret(foreign).has_value());
  Set("Corvex1", "IP_Login_Pwd", foreign);
  test::FakeExchange ex;
  Tcp_Site("Panasonic KX-TDA", ex.port());
  auto collector = Make(Fast());
  collector->Start();
  ASSERT_TRUE(Wait_Until([&] { return ex.Latest_Connected(); }));
  for (const std::string expected : {"QUVTNAK\r", "QUVTNAK\rQUVTNAK\r"}) {
    ex.Send("Enter Password:");
    ASSERT_TRUE(Wait_Until([&] { return ex.received() == expected; })) << ex.received();
    EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex1", "IP_Login_Pwd", ""), foreign);
  }
  EXPECT_TRUE(app_.Diag_Has("settings", "[Corvex1] IP_Login_Pwd cannot be opened with this installation's key"))
      << app_.Read_Diag_Log();
}

TEST_F(TcpClientTest, IpecsMessagesAreAcknowledged) {
  test::FakeExchange ex;
  Tcp_Site("LG-Ericsson iPECS-CM-INF-001", ex.port());
  auto collector = Make(Fast());
  collector->Start();
  ASSERT_TRUE(Wait_Until([&] { return ex.Latest_Connected(); }));
  std::string msg;
  for (int i = 0; i < 17; ++i) msg += static_cast<char>(0x10 + i);
  msg[0] = 17;  // the message's length
  ex.Send(msg);
  const std::string reply{'\x00', '\x06', '\x12', '\x13', '\x14', '\x01'};
  ASSERT_TRUE(Wait_Until([&] { return ex.received() == reply; }));
  ASSERT_TRUE(Wait_Until([&] { return !Hand_Off().empty(); }));
  EXPECT_EQ(Hand_Off(), Trim_Blanks(Ipecs_Hex_Text(msg)) + "\r\n");
  EXPECT_EQ(Trim_Blanks(Ipecs_Hex_Text(msg)).size(), 50u);
  // Sixteen bytes: answered, not written.
  std::string short_msg = msg.substr(0, 16);
  short_msg[0] = 16;
  ex.Send(short_msg);
  ASSERT_TRUE(Wait_Until([&] { return ex.received().size() == 12; }));
  Wait_Until([] { return false; }, 50);
  EXPECT_EQ(Hand_Off(), Trim_Blanks(Ipecs_Hex_Text(msg)) + "\r\n");
}

}  // namespace
}  // namespace ovira
