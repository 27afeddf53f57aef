#include "collector/link_log.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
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

// An outage goes on across a restart of the collector: the copy after it
// writes no second "down" line, and the return counts from the first
// failure. A restart while the link is up starts no outage, and a state
// from before the machine's restart is not taken.
TEST(LinkLogTest, AnOutageOutlivesARestart) {
  test::TempApp app;
  WorkTime now{std::chrono::hours(1)};
  const WorkClock clock = [&now] { return now; };
  const auto file = app / "Temp/Corvex3-link.txt";
  {
    LinkLog before("site 3", clock, file);
    before.Up("10.0.0.9:2300");
    now += 10s;
    before.Down("10.0.0.9:2300", "refused");
    now += 30s;
  }
  {
    LinkLog after("site 3", clock, file);
    EXPECT_TRUE(after.down());
    after.Down("10.0.0.9:2300", "refused");
    now += 25s;
    after.Up("10.0.0.9:2300");
  }
  EXPECT_EQ(app.Diag_Texts("collector"), (std::vector<std::string>{"site 3 link 10.0.0.9:2300 down: refused",
                                                                    "site 3 link 10.0.0.9:2300 up again after 55 s"}));
  {
    LinkLog up_again("site 3", clock, file);
    EXPECT_FALSE(up_again.down());
  }
  app.Write("Temp/Corvex3-link.txt", "down 3600000000000 another-boot\n");
  LinkLog other_boot("site 3", clock, file);
  EXPECT_FALSE(other_boot.down());
}

class CollectorLinkLogTest : public test::CollectorTest {
 protected:
  // Counts the attempts that end refused: each shows as a change of the
  // port label to the error.
  std::unique_ptr<Collector> Make(CollectorTimings t) {
    auto c = std::make_unique<Collector>(1, t, Collector::Hooks{[this] { Note_Refusal(); }, nullptr, nullptr, nullptr});
    made_ = c.get();
    return c;
  }
  void Note_Refusal() {
    if (!made_) return;
    const bool error = made_->display().port_label.starts_with("TCP Error!");
    if (error && !showed_error_) ++refusals_;
    showed_error_ = error;
  }
  // A collector of an exchange that refuses it, started and reported down.
  std::unique_ptr<Collector> Start_Refused(test::FakeExchange& ex) {
    Tcp_Site("SIEMENS HICOM 150", ex.port());
    ex.Stop_Listening();
    auto collector = Make(Retrying());
    collector->Start();
    EXPECT_TRUE(Wait_For_Lines(1));
    return collector;
  }
  static CollectorTimings Retrying() {
    CollectorTimings t;
    t.ip_retry = 50;
    return t;
  }
  Collector* made_ = nullptr;
  bool showed_error_ = false;
  int refusals_ = 0;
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
  auto collector = Start_Refused(ex);
  // Several attempts are refused meanwhile.
  ASSERT_TRUE(Wait_Until([&] { return refusals_ >= 4; }));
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

// "Save" in the main program's parameter window restarts the collector;
// during an outage the copy after it goes on with that outage: one "down"
// line, and one "up" line with the whole length.
TEST_F(CollectorLinkLogTest, SaveDuringAnOutageKeepsItOneOutage) {
  Set("Password", "Status", "ON");  // the main program's close request is honoured
  test::FakeExchange ex;
  auto collector = Start_Refused(ex);
  QElapsedTimer outage;
  outage.start();
  ASSERT_TRUE(Wait_Until([&] { return refusals_ >= 2 && outage.elapsed() >= 1500; }));
  ASSERT_TRUE(collector->Close_Request());
  collector.reset();
  collector = Make(Retrying());
  refusals_ = 0;
  collector->Start();
  ASSERT_TRUE(Wait_Until([&] { return refusals_ >= 2 && outage.elapsed() >= 3000; }));
  EXPECT_EQ(Link_Lines().size(), 1u) << Link_Lines().back();
  ASSERT_TRUE(ex.Listen_Again());
  ASSERT_TRUE(Wait_For_Lines(2));
  const auto lines = Link_Lines();
  ASSERT_EQ(lines.size(), 2u);
  const std::string link = "127.0.0.1:" + std::to_string(ex.port());
  EXPECT_TRUE(lines[0].starts_with("site 1 link " + link + " down: refused (")) << lines[0];
  ASSERT_TRUE(Is_Return(lines[1], link)) << lines[1];
  const std::string head = "site 1 link " + link + " up again after ";
  EXPECT_GE(std::stoi(lines[1].substr(head.size())), 3) << lines[1];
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
  // The retries are the test's own ticks, so it knows they came.
  CollectorTimings t;
  t.port_retry = 3600000;
  auto collector = Make(t);
  collector->Start();
  ASSERT_EQ(collector->state().str_Port_Status, "OK");
  EXPECT_TRUE(Link_Lines().empty());

  pty->End();
  ASSERT_TRUE(Wait_For_Lines(1));
  EXPECT_EQ(collector->state().str_Port_Status, "ERR");
  // The retries find no port meanwhile.
  for (int i = 0; i < 3; ++i) {
    collector->Timer2_Tick();
    EXPECT_EQ(collector->state().str_Port_Status, "ERR");
  }
  EXPECT_EQ(Link_Lines().size(), 1u);
  pty = std::make_unique<test::PtyPair>(device);
  ASSERT_TRUE(pty->ready());
  collector->Timer2_Tick();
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
