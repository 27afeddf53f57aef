/*
 * Runs a whole collector for site 1 against a pseudo-terminal in place of the serial line and a
 * local listener in place of the main program. Each test writes the site's settings before Start,
 * then feeds bytes, sends link messages or calls the timer and click handlers directly, which
 * spares it the real waits. Results are read from the state and display, the settings file, the
 * hand-off file and the archive. What arrives by port or link needs the event loop, so those
 * checks go through Wait_Until.
 */
#include "collector/collector.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QRegularExpression>

#include "collector/status_link.h"
#include "collector_fixture.h"
#include "pty_pair.h"
#include "platform/file_io.h"
#include "platform/instance_registry.h"

namespace ovira {
namespace {

using test::PtyPair;

// The hooks only count, so a collector that asks to end does not take the test process with it.
// They hold a pointer to the fixture, and the collector's timers and sockets need the application
// object, so a collector has to be gone before TearDown; being local to the test body sees to
// that.
class CollectorUnitTest : public test::CollectorTest {
 protected:
  int ended = 0;
  int closed = 0;
  std::unique_ptr<Collector> Make(CollectorTimings t = {}) {
    return std::make_unique<Collector>(1, t, Collector::Hooks{nullptr, [this] { ++ended; }, [this] { ++closed; }, nullptr});
  }
  void Serial_Site(const std::string& port, const std::string& pabx) {
    const IniKeyDefault keys[] = {{"Corvex1", "Use", "Serial"}, {"Corvex1", "Port", port},
                                  {"Corvex1", "Speed", "9600"}, {"Corvex1", "Parity", "n"},
                                  {"Corvex1", "Len", "8"},      {"Corvex1", "Stop", "1"},
                                  {"Corvex1", "Pabx", pabx}};
    Write_Ini_Strings(Configuration_Ini(), keys);
  }
};

TEST_F(CollectorUnitTest, SerialRecordsThroughAPseudoTerminalPair) {
  const std::string STX = "\x02", ETX = "\x03";
  // The first NEC record is split over two writes and must come out joined, and the CR LF between
  // frames is replaced by one after each record. In the second case CR and LF arrive apart and
  // still make a single line end, and the tab in "102\t9" becomes a blank.
  struct {
    const char* pabx;
    std::vector<std::string> writes;
    std::string hand_off;
  } cases[] = {
      {"NEC SMDS",
       {"\r\n" + STX + "0001 1234", "5678 00:01:02" + ETX + "\r\n" + STX + "0002" + ETX},
       STX + "0001 12345678 00:01:02" + ETX + "\r\n" + STX + "0002" + ETX + "\r\n"},
      {"SIEMENS HICOM 150", {"101  0812345678  00:00:42\r", "\n102\t9\r\n"},
       "101  0812345678  00:00:42\r\n102 9\r\n"},
  };
  for (const auto& c : cases) {
    // The checks compare whole files, so no case may find records of the one before; the archive
    // folder is removed at the end of the loop for the same reason.
    std::filesystem::remove(app_ / "Temp1.Tmp");
    PtyPair pty;
    ASSERT_TRUE(pty.ready()) << "socat gave no pty pair";
    Serial_Site(pty.collector_end(), c.pabx);
    auto collector = Make();
    collector->Start();
    EXPECT_EQ(collector->state().str_Port_Status, "OK") << c.pabx;
    EXPECT_TRUE(collector->display().port_lamp_green) << c.pabx;
    EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex1", "StatusPort", ""), "OK");
    for (const auto& w : c.writes) {
      pty.Write(w);
      // Lets the collector read this part before the next is written; otherwise both could arrive
      // in one read and the joining would go untested.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_TRUE(Wait_Until([&] { return Hand_Off() == c.hand_off; })) << c.pabx << ": " << Hand_Off();
    const auto& list = collector->display().list;
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back(), Split_Lines(c.hand_off).back()) << c.pabx;
    // The archive holds the same lines.
    bool archived = false;
    for (const auto& e : std::filesystem::directory_iterator(app_ / "Data"))
      archived = archived || app_.Read("Data/" + e.path().filename().string()) == c.hand_off;
    EXPECT_TRUE(archived) << c.pabx;
    std::filesystem::remove_all(app_ / "Data");
  }
}

TEST_F(CollectorUnitTest, PortThatCannotBeOpenedOrSetIsReportedDown) {
  PtyPair pty;
  ASSERT_TRUE(pty.ready());
  struct {
    std::string port;
    // Three ways to fail: a device that does not exist, a port that is neither a number nor a
    // path, and a real device with a speed that is no number.
    std::string settings;  // speed field
  } cases[] = {{"/nonexistent/tty", "9600"}, {"COM1", "9600"}, {pty.collector_end(), "fast"}};
  for (const auto& c : cases) {
    Serial_Site(c.port, "NEC SMDS");
    // Has to follow Serial_Site, which writes the speed 9600.
    Set("Corvex1", "Speed", c.settings);
    auto collector = Make();
    collector->Start();
    EXPECT_EQ(collector->state().str_Port_Status, "ERR") << c.port;
    EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex1", "StatusPort", ""), "ERR") << c.port;
    EXPECT_FALSE(collector->display().port_lamp_green) << c.port;
  }
}

TEST_F(CollectorUnitTest, PortSettingsCloseTheInputAndOpenItAgain) {
  PtyPair pty;
  ASSERT_TRUE(pty.ready());
  Listen();
  Serial_Site("/nonexistent/tty", "SIEMENS HICOM 150");
  CollectorTimings t;
  t.link_first = 20;
  auto collector = Make(t);
  collector->Start();
  // The link has then gone from its first interval of 20 ms to the regular one, so its first look
  // is over before the dialog is tried.
  ASSERT_TRUE(Wait_Until([&] { return collector->link()->check_interval() == t.link; }));
  int shown = 0;
  // Stands for the operator's dialog and runs while the input is closed. It changes the port in
  // memory only; the file still names the missing device, so the "OK" further down shows that the
  // port is opened again from the state.
  auto dialog = [&](CollectorState& s) {
    ++shown;
    EXPECT_EQ(s.str_Settings_Dialog_Open, "DO");
    EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex1", "PortShow", ""), "1");
    s.str_Collector_Port = pty.collector_end();  // what a Save leaves in memory
  };
  Set("Password", "Status", "OFF");
  collector->Port_Label_Double_Click(dialog);
  EXPECT_EQ(shown, 0);
  Set("Password", "Status", "ON");
  collector->Port_Label_Double_Click(dialog);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(collector->state().str_Settings_Dialog_Open.empty());
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex1", "PortShow", ""), "0");
  EXPECT_EQ(collector->state().str_Port_Status, "OK");
  ASSERT_TRUE(Wait_Until([&] { return Received_Contains("1PORT=OFF"); }));
  pty.Write("after\r\n");
  ASSERT_TRUE(Wait_Until([&] { return Hand_Off() == "after\r\n"; }));
}

// The port closes in the middle of a record (the operator opens the port
// settings, the port fails, the collector ends): that record is cut short.
// It goes to the archive only, and the first record after the reopen is
// handed off as it came, not joined to it.
TEST_F(CollectorUnitTest, ARecordThePortClosesOnIsArchivedAndNotJoinedToTheNext) {
  PtyPair pty;
  ASSERT_TRUE(pty.ready());
  Serial_Site(pty.collector_end(), "SIEMENS HICOM 150");
  Set("Password", "Status", "ON");
  auto collector = Make();
  collector->Start();
  ASSERT_EQ(collector->state().str_Port_Status, "OK");
  // The second record has no line end yet when the port closes.
  pty.Write("101  0812345678  00:00:42\r\n102  08123");
  ASSERT_TRUE(Wait_Until([&] { return Hand_Off() == "101  0812345678  00:00:42\r\n"; })) << Hand_Off();
  Wait_Until([] { return false; }, 300);  // the cut record's bytes are read too
  collector->Port_Label_Double_Click([](CollectorState&) {});
  ASSERT_EQ(collector->state().str_Port_Status, "OK");
  pty.Write("103  0898765432  00:00:10\r\n");
  // The first record takes 27 bytes with its CR LF, so a longer file means that the next one has
  // arrived. The pause after it gives any unwanted extra bytes time to show up before the exact
  // comparison.
  ASSERT_TRUE(Wait_Until([&] { return Hand_Off().size() > 28; })) << Hand_Off();
  Wait_Until([] { return false; }, 300);
  EXPECT_EQ(Hand_Off(), "101  0812345678  00:00:42\r\n103  0898765432  00:00:10\r\n");
  // The cut record gets a CR LF of its own here, which keeps it apart from record 103.
  EXPECT_EQ(Archive(), "101  0812345678  00:00:42\r\n102  08123\r\n103  0898765432  00:00:10\r\n");
  EXPECT_TRUE(app_.Diag_Has("collector", "the port closed on a record without its end")) << app_.Read_Diag_Log();
}

TEST_F(CollectorUnitTest, CloseRequestNeedsPasswordStatusOn) {
  Serial_Site("/nonexistent/tty", "");
  auto collector = Make();
  collector->Start();
  Set("Password", "Status", "on");
  // The status is read from the file at each request, so the values set after Start count; lower
  // case "on" does not allow a close.
  EXPECT_FALSE(collector->Close_Request());
  EXPECT_EQ(closed, 0);
  // Through the registry, as the main program sends it.
  Set("Password", "Status", " ON ");
  // The result 1 says that one instance was reached. The request itself is handled in the event
  // loop, so the hook's count is waited for.
  EXPECT_EQ(Close_Windows_By_Title("Corvex1"), 1);
  ASSERT_TRUE(Wait_Until([&] { return closed == 1; }));
}

TEST_F(CollectorUnitTest, ShowAndHideByStatusAndByTheLink) {
  Listen();
  Serial_Site("/nonexistent/tty", "");
  CollectorTimings t;
  t.link_first = 20;
  auto collector = Make(t);
  collector->Start();
  // Messages to the main program begin with the site's number, here 1, and the port is reported
  // off because its device does not exist.
  ASSERT_TRUE(Wait_Until([&] { return Received_Contains("1PORT=OFF"); }));
  EXPECT_FALSE(collector->display().visible);

  // Status read by Timer1: empty is written "Communication - ON" and shows.
  collector->Timer1_Tick();
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex1", "Status", ""), "Communication - ON");
  EXPECT_TRUE(collector->display().visible);
  Set("Corvex1", "Status", "Communication - OFF");
  collector->Timer1_Tick();
  // Hiding goes through Timer3: Timer1 finds the OFF status and leaves that timer running, and the
  // window is gone after its next tick.
  EXPECT_TRUE(collector->timer3_active());
  collector->Timer3_Tick();
  EXPECT_FALSE(collector->display().visible);
  EXPECT_EQ(collector->state().str_Show_State, "Hide");

  // "SHOW=ON" shows; "SHOW=OFF" with Hold ticked sends NEED=OFF and hides.
  Peer_Send("SHOW=ON");
  ASSERT_TRUE(Wait_Until([&] { return collector->display().visible; }));
  // With Hold ticked, an order to hide still wins, but it also clears Hold and tells the main
  // program so with NEED=OFF.
  collector->Hold_Changed(true);
  Peer_Send("SHOW=OFF");
  ASSERT_TRUE(Wait_Until([&] { return !collector->display().visible; }));
  EXPECT_FALSE(collector->display().hold);
  ASSERT_TRUE(Wait_Until([&] { return Received_Contains("1NEED=OFF"); }));
}

TEST_F(CollectorUnitTest, HoldKeepsTheWindowForTwentyMinutesOfTicks) {
  Serial_Site("/nonexistent/tty", "");
  auto collector = Make();
  collector->Start();
  collector->Show_On();
  collector->Hold_Changed(true);
  // At one tick a second, 20 minutes are 1200 ticks. After 1199 the window still stands and the
  // label shows "1199"; the next tick hides it, unticks Hold and sets the count back to 0.
  for (int i = 1; i < 1200; ++i) collector->Timer3_Tick();
  EXPECT_TRUE(collector->display().visible);
  EXPECT_EQ(collector->display().auto_hide_text, "1199");
  collector->Timer3_Tick();
  EXPECT_FALSE(collector->display().visible);
  EXPECT_FALSE(collector->display().hold);
  EXPECT_EQ(collector->display().auto_hide_text, "0");
}

TEST_F(CollectorUnitTest, HiddenExitsAndListClicks) {
  Serial_Site("/nonexistent/tty", "");
  auto collector = Make();
  collector->Start();
  // Clicking the auto-hide label before the copy check skips that check.
  collector->Auto_Hide_Label_Click();
  collector->Timer5_Tick();  // sets the count to 1
  // Once Timer5 has set the count, five clicks do nothing and the sixth calls the end hook. The
  // click made before it adds nothing towards that.
  for (int i = 0; i < 5; ++i) collector->Auto_Hide_Label_Click();
  EXPECT_EQ(ended, 0);
  collector->Auto_Hide_Label_Click();
  EXPECT_EQ(ended, 1);

  // Three double-clicks between two Timer2 ticks clear the list.
  collector->List_Double_Click();
  collector->List_Double_Click();
  // The tick starts the count over, so the two double-clicks before it are forgotten: the next two
  // bring the count to 2, not 4, and the third clears the list and returns it to 0.
  collector->Timer2_Tick();
  collector->List_Double_Click();
  collector->List_Double_Click();
  EXPECT_EQ(collector->state().int_List_DblClick_Count, 2);
  collector->List_Double_Click();
  EXPECT_EQ(collector->state().int_List_DblClick_Count, 0);
}

TEST_F(CollectorUnitTest, SizeControlsNeedAnAdministrator) {
  Serial_Site("/nonexistent/tty", "");
  auto collector = Make();
  collector->Start();
  Set("Password", "Status", "OFF");
  collector->Size_Label_Double_Click();
  EXPECT_FALSE(collector->display().size_buttons);
  Set("Password", "Status", "ON");
  collector->Size_Label_Double_Click();
  EXPECT_TRUE(collector->display().size_buttons);
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex1", "PortShow", ""), "1");
  collector->Size_Command(2);
  collector->Size_Command(4);
  // The second double-click ends the sizing. Each command added 240 twips to a default size: 14000
  // became 14240 and 7125 became 7365, and PortShow, 1 while the buttons were shown, is back at 0.
  collector->Size_Label_Double_Click();
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex1", "ShowWide", ""), "14240");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex1", "ShowHigh", ""), "7365");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex1", "PortShow", ""), "0");
}

}  // namespace
}  // namespace ovira
