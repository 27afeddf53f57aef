#include "collector/frm_serial_communication.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "collector/collector.h"
#include "collector/frm_port.h"
#include "collector/frm_re_connect.h"
#include "collector/tcp_client_input.h"
#include "collector/tcp_server_input.h"
#include "collector_fixture.h"
#include "fake_exchange.h"
#include "support/free_port.h"
#include "support/window_fit.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

class FrmSerialCommunicationTest : public test::CollectorTest {};

// A started collector of site 1 with its window, redrawn after every change.
struct DrawnCollector {
  DrawnCollector() {
    collector.Start();
    window = std::make_unique<FrmSerialCommunication>(collector);
  }
  // Declared last, the window is destroyed first: it draws what the
  // collector holds.
  Collector collector{1, {}, Collector::Hooks{[this] {
                                                if (window) window->Refresh();
                                              },
                                              nullptr, nullptr, nullptr}};
  std::unique_ptr<FrmSerialCommunication> window;
};

TEST_F(FrmSerialCommunicationTest, DrawsTheCollectorAndHandsBackHold) {
  Set("Corvex1", "Port", "/nonexistent/tty");
  Set("Corvex1", "Pabx", "NEC SMDS");
  Set("ShowColor", "Status", "16761024");
  FrmSerialCommunication* frm = nullptr;
  Collector collector(1, {}, Collector::Hooks{[&] {
                        if (frm) frm->Refresh();
                      },
                                                    nullptr, nullptr, nullptr});
  collector.Start();
  FrmSerialCommunication window(collector);
  frm = &window;
  window.Refresh();
  EXPECT_EQ(window.windowTitle().toStdString(), "Corvex1 - Communication  [ NEC SMDS  -   ]");
  // No close, minimise or maximise box: the operator cannot close it.
  EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMinMaxButtonsHint);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xFF));

  collector.Show_On();
  EXPECT_TRUE(window.isVisible());
  auto* hold = window.findChild<QCheckBox*>();
  ASSERT_NE(hold, nullptr);
  QTest::mouseClick(hold, Qt::LeftButton);
  EXPECT_TRUE(collector.display().hold);
  QTest::mouseClick(hold, Qt::LeftButton);  // released: the window hides
  EXPECT_FALSE(collector.display().hold);
  EXPECT_FALSE(window.isVisible());
}

// Every label of the window shows its text whole, with the letters' tails
// ("Make Reconnecting" once read "Make Reconnectinc"), for a serial site and
// for a TCP site whose reconnection count has grown.
TEST_F(FrmSerialCommunicationTest, EveryLabelShowsItsTextWhole) {
  test::FakeExchange exchange;
  struct {
    const char* name;
    std::vector<IniKeyDefault> keys;
  } cases[] = {
      {"serial", {{"Corvex1", "Use", "Serial"}, {"Corvex1", "Port", "/nonexistent/tty"}, {"Corvex1", "Pabx", "NEC SMDS"}}},
      {"tcp",
       {{"Corvex1", "Use", "IP"}, {"Corvex1", "IP", "127.0.0.1"}, {"Corvex1", "IPPort", std::to_string(exchange.port())},
        {"Corvex1", "Pabx", "SIEMENS HICOM 150"}}},
  };
  for (const auto& c : cases) {
    Write_Ini_Strings(Configuration_Ini(), c.keys);
    DrawnCollector drawn;
    Collector& collector = drawn.collector;
    FrmSerialCommunication& window = *drawn.window;
    collector.Show_On();
    if (std::string_view(c.name) == "tcp") {
      // A forced reconnection after a long day of them.
      ASSERT_TRUE(Wait_Until([&] { return exchange.Latest_Connected(); }));
      ASSERT_TRUE(Wait_Until([&] { return collector.client().Socket_State() == 7; }));
      collector.state().str_Reconnect_Count = "12344";
      collector.client().Force_Reconnect();
      EXPECT_EQ(collector.display().reconnect_status, "Make Reconnecting : 12345");
    }
    window.Refresh();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    EXPECT_EQ(test::Fit_Problems(&window), std::vector<std::string>{}) << c.name;
    test::Save_Screenshot(&window, std::string("frm_serial_communication_") + c.name);
    window.hide();
  }
}

// The port label opens the port settings window without holding the event
// loop: the collector's timers go on while it is open, and the input opens
// again once it has closed.
TEST_F(FrmSerialCommunicationTest, PortSettingsWindowLeavesTheEventLoopRunning) {
  Set("Corvex1", "Port", "/nonexistent/tty");
  Set("Corvex1", "Pabx", "NEC SMDS");
  Set("Password", "Status", "ON");
  Collector collector(1, {}, Collector::Hooks{nullptr, nullptr, nullptr, nullptr});
  collector.Start();
  FrmSerialCommunication window(collector);
  window.Refresh();
  window.Open_Port_Settings();  // the port label's double click
  ASSERT_TRUE(Wait_Until([&] { return window.Port_Settings() && window.Port_Settings()->isVisible(); }));
  EXPECT_EQ(collector.state().str_Settings_Dialog_Open, "DO");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex1", "PortShow", ""), "1");
  bool ticked = false;
  QTimer::singleShot(10, [&] { ticked = true; });
  EXPECT_TRUE(Wait_Until([&] { return ticked; }));
  auto* port = dynamic_cast<Frmport*>(window.Port_Settings());
  ASSERT_NE(port, nullptr);
  QTest::mouseClick(port->Cmdcancel, Qt::LeftButton);
  ASSERT_TRUE(Wait_Until([&] { return window.Port_Settings() == nullptr; }));
  EXPECT_TRUE(collector.state().str_Settings_Dialog_Open.empty());
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex1", "PortShow", ""), "0");
}

// The reconnect-time window saves what was typed when it closes; the TCP
// server's controls show while it listens.
TEST_F(FrmSerialCommunicationTest, ReconnectWindowAndServerControls) {
  const int port = test::Free_Port();
  const IniKeyDefault keys[] = {{"Corvex1", "Use", "IP"},
                                {"Corvex1", "IPPort", std::to_string(port)},
                                {"Corvex1", "Port", "1"},
                                {"Corvex1", "Pabx", "Avaya Format-hmmss"}};
  Write_Ini_Strings(Configuration_Ini(), keys);
  FrmSerialCommunication* frm = nullptr;
  Collector collector(1, {}, Collector::Hooks{[&] {
                        if (frm) frm->Refresh();
                      },
                                                    nullptr, nullptr, nullptr});
  collector.Start();
  FrmSerialCommunication window(collector);
  frm = &window;
  window.Refresh();
  auto* check2 = window.findChild<QCheckBox*>("Check2");
  ASSERT_NE(check2, nullptr);
  EXPECT_FALSE(check2->isHidden());
  EXPECT_FALSE(check2->isEnabled());  // locked until the version label is double-clicked
  collector.Version_Label_Double_Click();
  EXPECT_TRUE(check2->isEnabled());
  QTest::mouseClick(check2, Qt::LeftButton);
  EXPECT_EQ(Read_Ini_String(Ip_Server_Ini(), "Corvex1", "strIP_Server_AutoClose_Action", ""), "1");
  // They lock again by themselves after twelve ticks of five seconds.
  for (int i = 0; i < 11; ++i) collector.Timer1_Tick();
  EXPECT_TRUE(check2->isEnabled());
  EXPECT_EQ(collector.display().label1, "55000");
  collector.Timer1_Tick();
  EXPECT_FALSE(check2->isEnabled());

  window.Open_Re_Connect();
  auto* re = window.findChild<FrmReConnect*>();
  ASSERT_NE(re, nullptr);
  EXPECT_EQ(re->Text1->text(), "60");
  re->Text1->setText("1,20");
  re->close();
  EXPECT_EQ(collector.state().str_Reconnect_Ticks, "120");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex1", "str_Do_ReConnect_To_Server_Time", ""), "120");
}

}  // namespace
}  // namespace ovira
