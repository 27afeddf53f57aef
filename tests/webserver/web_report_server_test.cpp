// The server's start-up, timers and window, in the test process: timers
// stopped (interval 0) and their ticks called by the test.
#include "webserver/web_report_server.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/instance_registry.h"
#include "shared/text.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"
#include "webserver/frm_server.h"

namespace ovira {
namespace {

// Sets just these six intervals to 0; the other WebTimings members keep their defaults.
WebTimings Server_No_Ticks() {
  WebTimings t;
  t.WebIdleClose = t.WebRefreshFirst = t.WebRefresh = t.WebAutoClose = t.WebLogoutTick = t.WebRequestLamp = 0;
  return t;
}

// Pins the program's time to a clock the test owns and gives each test a "Temp" folder.
// Set_Program_Clock is given a pointer to a member of this fixture, so TearDown has to clear it
// before the fixture is destroyed, or the program would be left with a dangling clock.
class WebReportServerTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    app.Make_Folder("Temp");
    Set_Program_Clock(&clock);
  }
  void TearDown() override { Set_Program_Clock(nullptr); }
  // ASSERT_TRUE returns from Put alone: a failed write marks the test as failed, but the calling
  // test carries on with its next line.
  static void Put(const char* key, const char* value) {
    ASSERT_TRUE(Ini_Put(Configuration_Ini(), "Systems", key, value));
  }

  // 3 February 2024, 09:05:07, which the program's texts write day first, as in "03/02/2024
  // 09:05:07".
  FixedClock clock{LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2024} / 2 / 3}, 9, 5, 7)};
};

TEST_F(WebReportServerTest, AFreshFolderGetsTheDefaultsAndTheServerEndsWhenTheServiceIsOff) {
  WebReportServer server(Server_No_Ticks());
  QSignalSpy ended(&server, &WebReportServer::End_Program);
  server.Form_Load();
  // Read before the first refresh tick, because that tick adds the OviraWS key. The whole section
  // is compared, so one default too many fails the test as surely as one missing.
  const Keys written = Section("Systems");
  const Keys expected = {{"OviraWSTimeRefreshMonitorPage", "60"},
                         {"OviraWSTimeAutoLogout", "120"},
                         {"strShowWebIcon", "1"},
                         {"OviraWSSystemLanguage", "1"},
                         {"OviraWSXFerShow", "1"},
                         {"OviraWSAuthorizeShow", "0"},
                         {"OviraWSDepShow", "0"}};
  EXPECT_EQ(written, expected);
  EXPECT_TRUE(server.Server().Listening());
  EXPECT_TRUE(server.str_Server_Title().starts_with("OviraWS - Version 2.5.1.1 ["));
  EXPECT_EQ(server.Sessions().Lifetime(), 120);
  EXPECT_EQ(ended.count(), 0);
  // No OviraWS key exists yet. The tick takes that as off, writes "OFF" and asks the program to
  // end.
  server.TimerRefresh_Timer();
  EXPECT_EQ(Get("Systems", "OviraWS"), "OFF");
  EXPECT_EQ(ended.count(), 1);
}

// The refresh time is held to 20 to 300 seconds: "15" and "abc" become 20, "301" becomes 300. The
// lifetime is at least 1, so "0", "-5" and "abc" all give 1. The three page switches count as on
// unless the value is zero, blanks around it ignored: "yes" and "2" are on and stored as "1", " 0
// " is off and stored as "0".
TEST_F(WebReportServerTest, StoredValuesAreHeldToTheirLimitsAndTickedSwitchesWrittenAsOne) {
  struct Case {
    const char* refresh;
    const char* lifetime;
    const char* switch_value;  // OviraWSXFerShow, OviraWSAuthorizeShow, OviraWSDepShow, strShowWebIcon
    const char* refresh_used;
    long long lifetime_used;
    int flag;
    const char* switch_stored;
    const char* icon_stored;  // the icon's box is ticked by a number other than 0 only
  } cases[] = {
      {"45", "60", "1", "45", 60, 1, "1", "1"},      {"15", "0", "0", "20", 1, 0, "0", "0"},
      {"301", "-5", "yes", "300", 1, 1, "1", "yes"}, {"abc", "abc", "2", "20", 1, 1, "1", "1"},
      {"300", "1", " 0 ", "300", 1, 0, "0", "0"},
  };
  // The cases share one settings file, and Form_Load rewrites the switches in it, so all six keys
  // are put again before each new server reads them.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.refresh) + " " + c.lifetime + " " + c.switch_value);
    Put("OviraWSTimeRefreshMonitorPage", c.refresh);
    Put("OviraWSTimeAutoLogout", c.lifetime);
    for (const char* key : {"OviraWSXFerShow", "OviraWSAuthorizeShow", "OviraWSDepShow", "strShowWebIcon"})
      Put(key, c.switch_value);
    WebReportServer server(Server_No_Ticks());
    server.Form_Load();
    EXPECT_EQ(server.Settings().str_Monitor_Refresh_Seconds, c.refresh_used);
    EXPECT_EQ(server.Sessions().Lifetime(), c.lifetime_used);
    EXPECT_EQ(server.int_Show_Transfer(), c.flag);
    EXPECT_EQ(server.int_Show_Authorize(), c.flag);
    EXPECT_EQ(server.int_Show_Department(), c.flag);
    // The operator's values stay in the file; ticked switches read "1".
    EXPECT_EQ(Get("Systems", "OviraWSTimeRefreshMonitorPage"), Trim_Blanks(c.refresh));
    EXPECT_EQ(Get("Systems", "OviraWSTimeAutoLogout"), c.lifetime);
    EXPECT_EQ(Get("Systems", "OviraWSDepShow"), c.switch_stored);
    EXPECT_EQ(Get("Systems", "strShowWebIcon"), c.icon_stored);
  }
}

TEST_F(WebReportServerTest, TheWindowHidesAndShowsAsTheKeySays) {
  Put("OviraWSAction", "on");
  Put("OviraWS", "on");
  WebReportServer server(Server_No_Ticks());
  // Built before Form_Load, and declared after the server it refers to, so that it is destroyed
  // first.
  FrmServer window(server);
  QSignalSpy ended(&server, &WebReportServer::End_Program);
  server.Form_Load();
  EXPECT_FALSE(window.isVisible());
  // Form_Load leaves the window hidden even with the service on; the first refresh tick is what
  // shows it.
  server.TimerRefresh_Timer();
  EXPECT_EQ(ended.count(), 0);  // "on" in any case keeps the service on
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
  EXPECT_TRUE(window.windowTitle().startsWith("OviraWS - Version 2.5.1.1 ["));
  ASSERT_TRUE(server.Sessions().Register_Login("0123456789ABCDEF0123456789ABCDEF", "Tha", "Level1/1",
                                               "ID Level1/1 Login 03/02/2024 09:05:07", "", false));
  // The strip shows the session a moment later at the latest.
  auto* kept = window.findChild<QListWidget*>("List_strKeepLogin");
  ASSERT_TRUE(test::Pump_Until([&] { return kept->count() == 1; }));
  // No lifetime was stored, so the default of 120 applies, and with the log-out timer stopped
  // nothing counts it down.
  EXPECT_EQ(window.findChild<QLabel*>("LblLogin1")->text(), "120");
  // The key's second group of eight digits must not show, since whoever can read a whole key could
  // use the session.
  EXPECT_FALSE(kept->item(0)->text().contains("89ABCDEF"));
  test::Save_Screenshot(&window, "frm_server");
  // Switching off a service that was on hides the window without ending the program: the count of
  // End_Program stays 0 to the end of this test.
  Put("OviraWS", "OFF");
  server.TimerRefresh_Timer();
  EXPECT_FALSE(window.isVisible());
  Put("OviraWS", "ON");
  server.TimerRefresh_Timer();
  EXPECT_TRUE(window.isVisible());
  // An empty value counts as off too, and the tick replaces it with "OFF".
  Put("OviraWS", "");
  server.TimerRefresh_Timer();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(Get("Systems", "OviraWS"), "OFF");
  EXPECT_EQ(ended.count(), 0);
}

// The end depends on hour and minute both being 0: 00:00:00 and 00:00:58 end the server, 23:59:59
// and 00:01:00 do not. The heartbeat goes from "4" back to "0" in every case, also on the tick
// that ends it.
TEST_F(WebReportServerTest, TheHeartbeatIsWrittenAndTheServerEndsInTheMinuteAfterMidnight) {
  struct Case {
    int hour, minute, second;
    bool ends;
  } cases[] = {{23, 59, 59, false}, {0, 0, 0, true}, {0, 0, 58, true}, {0, 1, 0, false}, {12, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" + std::to_string(c.second));
    // Both keys are reset because the case before leaves "0" and perhaps "1" in them, which would
    // hide a tick that wrote nothing.
    Put("OviraWSServerOnChk", "4");
    Put("OviraWSReboot", "0");
    clock.Set(LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2024} / 2 / 3}, c.hour, c.minute, c.second));
    WebReportServer server(Server_No_Ticks());
    QSignalSpy ended(&server, &WebReportServer::End_Program);
    // Called without Form_Load, so this tick must not rely on a server that is already listening.
    server.TimerAutoClose_Timer();
    EXPECT_EQ(Get("Systems", "OviraWSServerOnChk"), "0");
    EXPECT_EQ(Get("Systems", "OviraWSReboot"), c.ends ? "1" : "0");
    EXPECT_EQ(ended.count(), c.ends ? 1 : 0);
  }
}

TEST_F(WebReportServerTest, TheMainProgramsCloseRequestClosesTheConnectionsAndEndsIt) {
  WebReportServer server(Server_No_Ticks());
  QSignalSpy ended(&server, &WebReportServer::End_Program);
  server.Form_Load();
  // No FrmServer is built here, so the one match is the server's own entry under that title. The
  // end comes through the event loop, which is why the next line pumps events instead of checking
  // at once.
  EXPECT_EQ(Close_Windows_By_Title("OviraWS"), 1);
  EXPECT_TRUE(test::Pump_Until([&] { return ended.count() == 1; }));
  EXPECT_EQ(server.Server().Connection_Count(), 0);
}

}  // namespace
}  // namespace ovira
