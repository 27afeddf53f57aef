#include "collector/link_log.h"

#include <gtest/gtest.h>

#include <regex>

#include "collector/collector.h"
#include "collector_fixture.h"
#include "fake_exchange.h"
#include "pty_pair.h"

namespace ovira {
namespace {

using namespace std::chrono_literals;

TEST(LinkLogTest, DownTimeReadsInHoursMinutesAndSeconds) {
  struct {
    std::chrono::seconds down;
    const char* text;
  } cases[] = {{0s, "0 s"},           {59s, "59 s"},          {60s, "1 min 00 s"},
               {427s, "7 min 07 s"},  {3600s, "1 h 00 min 00 s"}, {90061s, "25 h 01 min 01 s"},
               {-3s, "0 s"}};
  for (const auto& c : cases) EXPECT_EQ(Down_Time_Text(c.down), c.text) << c.down.count();
}

// The lines a run of link events writes: a failure once per outage, the
// return with its duration, nothing for retries that fail again, one line
// for a forced reconnection and none more when it succeeds.
TEST(LinkLogTest, OneLineWhenTheLinkGoesDownAndOneWhenItReturns) {
  enum Kind { Down, Up, Dropped, Wait };
  struct Step {
    Kind kind;
    int seconds = 0;  // Wait: the clock moves on
  };
  struct {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> lines;
  } cases[] = {
      {"up at start, no line", {{Up}}, {}},
      {"down at start, back later",
       {{Down}, {Wait, 30}, {Down}, {Wait, 95}, {Down}, {Up}},
       {"site 3 link 10.0.0.9:2300 down: refused", "site 3 link 10.0.0.9:2300 up again after 2 min 05 s"}},
      {"up, down, up, down again",
       {{Up}, {Wait, 10}, {Down}, {Wait, 4}, {Up}, {Up}, {Down}},
       {"site 3 link 10.0.0.9:2300 down: refused", "site 3 link 10.0.0.9:2300 up again after 4 s",
        "site 3 link 10.0.0.9:2300 down: refused"}},
      {"forced reconnection that comes back",
       {{Up}, {Dropped}, {Wait, 5}, {Up}},
       {"site 3 link 10.0.0.9:2300 closed to connect again: nothing received for 600 s"}},
      {"forced reconnection that fails counts from the drop",
       {{Up}, {Dropped}, {Wait, 5}, {Down}, {Wait, 7}, {Up}},
       {"site 3 link 10.0.0.9:2300 closed to connect again: nothing received for 600 s",
        "site 3 link 10.0.0.9:2300 down: refused", "site 3 link 10.0.0.9:2300 up again after 12 s"}},
  };
  for (const auto& c : cases) {
    test::TempApp app;
    WorkTime now{};
    LinkLog log("site 3", [&now] { return now; });
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case Down: log.Down("10.0.0.9:2300", "refused"); break;
        case Up: log.Up("10.0.0.9:2300"); break;
        case Dropped: log.Dropped("10.0.0.9:2300", "nothing received for 600 s"); break;
        case Wait: now += std::chrono::seconds(s.seconds); break;
      }
    }
    EXPECT_EQ(app.Diag_Texts("collector"), c.lines) << c.name;
  }
}

class CollectorLinkLogTest : public test::CollectorTest {
 protected:
  std::unique_ptr<Collector> Make(CollectorTimings t) {
    return std::make_unique<Collector>(1, t, Collector::Hooks{nullptr, nullptr, nullptr, nullptr});
  }
  std::vector<std::string> Link_Lines() const {
    std::vector<std::string> lines;
    for (const std::string& t : app_.Diag_Texts("collector"))
      if (t.starts_with("site 1 link ")) lines.push_back(t);
    return lines;
  }
  // "site 1 link <link> up again after <n> s".
  static bool Is_Return(const std::string& line, const std::string& link) {
    const std::string head = "site 1 link " + link + " up again after ";
    return line.starts_with(head) && std::regex_match(line.substr(head.size()), std::regex(R"(\d+ s)"));
  }
  bool Wait_For_Lines(size_t n) {
    return Wait_Until([&] { return Link_Lines().size() >= n; });
  }
};

// The exchange refuses the first connections, then listens, then drops the
// connection: each change is one line with its cause, each return says how
// long the link was down, and the retries in between write nothing.
TEST_F(CollectorLinkLogTest, ExchangeConnectionRefusedThenDropped) {
  test::FakeExchange ex;
  Tcp_Site("SIEMENS HICOM 150", ex.port());
  ex.Stop_Listening();
  CollectorTimings t;
  t.ip_retry = 50;
  auto collector = Make(t);
  collector->Start();
  ASSERT_TRUE(Wait_For_Lines(1));
  // Several attempts are refused meanwhile.
  Wait_Until([] { return false; }, 400);
  ASSERT_TRUE(ex.Listen_Again());
  ASSERT_TRUE(Wait_Until([&] { return ex.Latest_Connected(); }));
  ASSERT_TRUE(Wait_For_Lines(2));
  ex.Close_Latest();
  ASSERT_TRUE(Wait_Until([&] { return ex.connections() == 2 && ex.Latest_Connected(); }));
  ASSERT_TRUE(Wait_For_Lines(4));
  const std::string link = "127.0.0.1:" + std::to_string(ex.port());
  const auto lines = Link_Lines();
  ASSERT_EQ(lines.size(), 4u) << lines.back();
  EXPECT_TRUE(lines[0].starts_with("site 1 link " + link + " down: refused (")) << lines[0];
  EXPECT_TRUE(Is_Return(lines[1], link)) << lines[1];
  EXPECT_EQ(lines[2], "site 1 link " + link + " down: closed or reset by the exchange");
  EXPECT_TRUE(Is_Return(lines[3], link)) << lines[3];
}

// The serial line drops (the far end goes away, as a pulled adapter) and
// comes back under the same device name: a port error, then the return.
TEST_F(CollectorLinkLogTest, SerialLineDropsAndReturns) {
  const std::string device = (app_.path() / "ttyExchange").string();
  auto pty = std::make_unique<test::PtyPair>(device);
  ASSERT_TRUE(pty->ready()) << "socat gave no pty pair";
  const IniKeyDefault keys[] = {{"Corvex1", "Use", "Serial"}, {"Corvex1", "Port", device},
                                {"Corvex1", "Speed", "9600"}, {"Corvex1", "Parity", "n"},
                                {"Corvex1", "Len", "8"},      {"Corvex1", "Stop", "1"},
                                {"Corvex1", "Pabx", "SIEMENS HICOM 150"}};
  Write_Ini_Strings(Configuration_Ini(), keys);
  CollectorTimings t;
  t.port_retry = 50;
  auto collector = Make(t);
  collector->Start();
  ASSERT_EQ(collector->state().str_Port_Status, "OK");
  EXPECT_TRUE(Link_Lines().empty());

  pty->End();
  ASSERT_TRUE(Wait_For_Lines(1));
  EXPECT_EQ(collector->state().str_Port_Status, "ERR");
  // The retries find no port meanwhile.
  Wait_Until([] { return false; }, 300);
  pty = std::make_unique<test::PtyPair>(device);
  ASSERT_TRUE(pty->ready());
  ASSERT_TRUE(Wait_For_Lines(2));
  EXPECT_EQ(collector->state().str_Port_Status, "OK");
  const auto lines = Link_Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].starts_with("site 1 link " + device + " down: port error (")) << lines[0];
  EXPECT_NE(lines[0].find("the device went away"), std::string::npos) << lines[0];
  EXPECT_TRUE(Is_Return(lines[1], device)) << lines[1];
  // Records flow again on the new line.
  pty->Write("101  0812345678  00:00:42\r\n");
  EXPECT_TRUE(Wait_Until([&] { return Hand_Off().find("101  0812345678") != std::string::npos; }));
}

}  // namespace
}  // namespace ovira
