/*
 * Exercises the collector's end of the status link: cutting the incoming bytes into words,
 * choosing the port, and counting failed checks. Each check made while the link is up reports
 * PORT=ON or PORT=OFF, depending on what the lamp hook returns. A check without a link raises
 * int_Link_Fail_Count, and at three the last hook is called to end the collector. The tests play
 * the main program through the fixture's listener and see the hooks' effects in the members of
 * StatusLinkTest.
 */
#include "collector/status_link.h"

#include <gtest/gtest.h>

#include "collector_fixture.h"

namespace ovira {
namespace {

TEST(StatusTokenReader, WordsInOrderAcrossReads) {
  struct {
    const char* what;
    std::vector<std::string> reads;
    std::vector<std::string> words;
    std::string held;
  } cases[] = {
      {"one word", {"SHOW=ON"}, {"SHOW=ON"}, ""},
      {"two words in one read", {"SHOW=ONSHOW=OFF"}, {"SHOW=ON", "SHOW=OFF"}, ""},
      {"a word split over reads", {"SHO", "W=O", "FF"}, {"SHOW=OFF"}, ""},
      {"line end and noise skipped", {"xxSHOW=ON\r\n"}, {"SHOW=ON"}, ""},
      {"lower case is no word", {"show=on"}, {}, ""},
      {"an incomplete word waits", {"SHOW=OFFSHOW=O"}, {"SHOW=OFF"}, "SHOW=O"},
      {"a broken word is dropped", {"SHOW=OXSHOW=ON"}, {"SHOW=ON"}, ""},
  };
  for (const auto& c : cases) {
    // A fresh reader for each case, because text held from one read is carried into the next.
    StatusTokenReader r({"SHOW=ON", "SHOW=OFF"});
    std::vector<std::string> got;
    for (const auto& read : c.reads)
      for (auto& w : r.Take(read)) got.push_back(w);
    EXPECT_EQ(got, c.words) << c.what;
    EXPECT_EQ(r.held(), c.held) << c.what;
  }
}

class StatusLinkTest : public test::CollectorTest {
 protected:
  bool lamp_red = false;
  bool link_green = false;
  int ended = 0;
  std::vector<std::string> shown;
  // The hooks capture the fixture, so the returned link must not outlive the test. Checks run on a
  // timer only after Start_Checks; a test that leaves it out decides itself when each Check
  // happens.
  std::unique_ptr<StatusLinkClient> Make(int first_ms, int later_ms) {
    return std::make_unique<StatusLinkClient>(
        "4", first_ms, later_ms,
        StatusLinkClient::Hooks{[this] { return lamp_red; }, [this](bool g) { link_green = g; },
                                   [this] { shown.push_back("ON"); }, [this] { shown.push_back("OFF"); },
                                   [this] { ++ended; }});
  }
};

TEST_F(StatusLinkTest, PortFromSettings) {
  // Blanks around a number are accepted; text, 0 and anything beyond the port range, such as
  // 70000, fall back to 19009.
  struct {
    const char* stored;
    int port;
  } cases[] = {{"", 19009}, {"20001", 20001}, {" 20002 ", 20002}, {"abc", 19009}, {"70000", 19009}, {"0", 19009}};
  for (const auto& c : cases) {
    Set("FixSerial", "IPServerPort", c.stored);
    EXPECT_EQ(Status_Link_Port(), c.port) << c.stored;
  }
}

TEST_F(StatusLinkTest, ReportsThePortStateAndTakesShowWords) {
  Listen();
  auto link = Make(20, 60);
  link->Connect_Status_Link();
  link->Start_Checks();
  ASSERT_TRUE(Wait_Until([&] { return Received_Contains("4PORT=ON"); }));
  EXPECT_TRUE(link_green);
  EXPECT_EQ(link->check_interval(), 60);
  EXPECT_EQ(link->int_Link_Fail_Count, 0);
  // The lamp is asked again at each check, so the next one reports the change without further
  // calls.
  lamp_red = true;
  ASSERT_TRUE(Wait_Until([&] { return Received_Contains("4PORT=OFF"); }));

  Peer_Send("SHO");
  // Gives the link a turn to read the half word before the rest is sent.
  QCoreApplication::processEvents();
  Peer_Send("W=ON");
  ASSERT_TRUE(Wait_Until([&] { return shown.size() == 1; }));
  Peer_Send("SHOW=OFFSHOW=ON");
  ASSERT_TRUE(Wait_Until([&] { return shown.size() == 3; }));
  // Must add nothing: the count reaches 4 through the upper-case word alone.
  Peer_Send("show=on\r\n");
  Peer_Send("SHOW=OFF\r\n");
  ASSERT_TRUE(Wait_Until([&] { return shown.size() == 4; }));
  EXPECT_EQ(shown, (std::vector<std::string>{"ON", "OFF", "ON", "OFF"}));

  link->Send_Word("NEED=OFF");
  ASSERT_TRUE(Wait_Until([&] { return Received_Contains("4NEED=OFF"); }));
  EXPECT_EQ(ended, 0);
}

TEST_F(StatusLinkTest, ThirdFailedCheckEndsTheCollector) {
  const int port = Listen();
  Stop_Listening();  // nobody listens on the port now
  auto link = Make(1000, 1000);
  link->Connect_Status_Link();
  for (int check = 1; check <= 2; ++check) {
    // Each check has to find the link down, otherwise it would report instead of counting a
    // failure.
    ASSERT_TRUE(Wait_Until([&] { return !link->Connected() && link->int_Link_Fail_Count == check - 1; }));
    link->Check();
    EXPECT_EQ(ended, 0) << check;
  }
  // The main program comes back between the second and the third check: the
  // link is up again, but a report of PORT=OFF does not clear the count.
  Listen(port);
  ASSERT_TRUE(Wait_Until([&] { return link->Connected(); }));
  lamp_red = true;
  link->Check();
  EXPECT_EQ(link->int_Link_Fail_Count, 2);
  ASSERT_TRUE(Wait_Until([&] { return Received_Contains("4PORT=OFF"); }));
  Stop_Listening();
  ASSERT_TRUE(Wait_Until([&] { return !link->Connected(); }));
  // Raises the count from 2 to 3 although a report got through in between.
  link->Check();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(link_green);
}

TEST_F(StatusLinkTest, PortOnClearsTheFailureCount) {
  const int port = Listen();
  Stop_Listening();
  auto link = Make(1000, 1000);
  link->Check();
  link->Check();
  EXPECT_EQ(link->int_Link_Fail_Count, 2);
  Listen(port);
  // Connecting is tried again on each pass, since an earlier attempt may have failed before the
  // listener was back.
  ASSERT_TRUE(Wait_Until([&] {
    if (!link->Connected()) link->Connect_Status_Link();
    return link->Connected();
  }));
  // The lamp is not red here, so PORT=ON is reported, and that sets the count from 2 to 0.
  link->Check();
  EXPECT_EQ(link->int_Link_Fail_Count, 0);
  EXPECT_EQ(ended, 0);
}

TEST_F(StatusLinkTest, WithNobodyListeningTheChecksEndTheCollectorByThemselves) {
  Listen();
  Stop_Listening();
  auto link = Make(20, 7000);
  link->Connect_Status_Link();
  link->Start_Checks();
  // No Check is called by the test; the timer alone has to bring the count to three.
  ASSERT_TRUE(Wait_Until([&] { return ended == 1; }));
  EXPECT_EQ(link->int_Link_Fail_Count, 3);
}

}  // namespace
}  // namespace ovira
