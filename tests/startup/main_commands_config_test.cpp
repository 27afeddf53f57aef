// The configuration menu's companion-program entries driven headless: the
// web report server started and stopped from its entry, the start with the
// desktop session ticked and unticked, and the collectors' entry's guards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/startup/autostart.h"
#include "main/startup/main_commands.h"
#include "shared/appearance_settings.h"
#include "support/core_app.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using Window = MainCommands::Window;

// Compared as whole strings, so the leading blank and the double space belong to the caption.
constexpr const char* kStopped = " Web Service  < Stop >";
constexpr const char* kRunning = " Web Service  < Running >";

// A program that is ready, with an administrator logged on and the web server stopped; tests
// withdraw one of these to reach a guard. Windows are not opened but recorded in opened and
// answered at once with window_result.
class ConfigCommandsTest : public test::SettingsTest {
 protected:
  void SetUp() override {
    test::SettingsTest::SetUp();
    test::Core_App();
    ::setenv("XDG_CONFIG_HOME", (app / "xdg").c_str(), 1);
    timings.TimerPoolingSource = 0;
    program = std::make_unique<MainProgram>(state, host, clock, timings, MainWindowHooks{});
    commands = std::make_unique<MainCommands>(*program);
    // done runs before open_window returns, so the results of a click can be checked as soon as
    // the handler is back.
    commands->open_window = [this](Window w, MainCommands::WindowDone done) {
      opened.push_back(w);
      if (done) done(window_result);
      return true;
    };
    state.run.str_Work_State = "Make_Ready";
    state.run.str_Admin_Log_On = "YES";
    state.run.MnuWebService_Caption = kStopped;
  }
  // The environment belongs to the whole process, so the variable would otherwise carry over into
  // later tests.
  void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }
  // A stand-in for the web report server that ends at once.
  void Put_Web_Server() {
    app.Write("OviraWS", "#!/bin/sh\nexit 0\n");
    fs::permissions(app / "OviraWS", fs::perms::owner_all);
  }

  FixedClock clock{LocalDateTime{2026, 3, 4, 9, 0, 0}};
  MainTimings timings;
  MainState state;
  HeadlessAnnounceHost host;
  std::unique_ptr<MainProgram> program;
  std::unique_ptr<MainCommands> commands;
  std::vector<Window> opened;
  std::string window_result = "OK";
};

TEST_F(ConfigCommandsTest, AWebServerThatCannotStartKeepsStopLogsAndTells) {
  commands->MnuWebService_Click();
  // A confirmed window alone does not count as a start: OviraWS was not put in the folder, so the
  // caption and the flag have to stay on stopped and the setting must not become ON.
  ASSERT_EQ(opened, std::vector<Window>{Window::WebService});
  EXPECT_EQ(state.run.MnuWebService_Caption, kStopped);
  EXPECT_FALSE(state.run.bWeb_Server_Running);
  EXPECT_NE(Get("Systems", "OviraWSAction"), "ON");
  EXPECT_TRUE(app.Diag_Has("web", "OviraWS is missing"));
  ASSERT_FALSE(host.open().empty());
  EXPECT_NE(host.open().back().model->message().find("could not be started"), std::string::npos);
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC");
}

TEST_F(ConfigCommandsTest, TheConfirmedWindowStartsAStoppedServerAndStopsARunningOne) {
  Put_Web_Server();
  // The reboot mark begins at 1, so that the later check for 0 shows the start clearing it.
  app.Write("Setting/Configuration.ini", "[Systems]\nOviraWSReboot=1\n");
  commands->MnuWebService_Click();
  EXPECT_EQ(state.run.MnuWebService_Caption, kRunning);
  EXPECT_TRUE(state.run.bWeb_Server_Running);
  EXPECT_EQ(Get("Systems", "OviraWSAction"), "ON");
  EXPECT_EQ(Get("Systems", "OviraWSReboot"), "0");
  EXPECT_TRUE(host.open().empty());

  commands->MnuWebService_Click();
  EXPECT_EQ(state.run.MnuWebService_Caption, kStopped);
  EXPECT_FALSE(state.run.bWeb_Server_Running);
  EXPECT_EQ(Get("Systems", "OviraWSAction"), "OFF");
}

TEST_F(ConfigCommandsTest, TheWebEntryChangesNothingWithoutConfirmationOrRights) {
  // With the server in place a start could succeed, so an unchanged caption comes from the guard
  // or the missing confirmation, not from a missing program.
  Put_Web_Server();
  struct Case {
    const char* name;
    const char* admin;
    const char* work_state;
    const char* result;
    bool opens;
    const char* code;
  };
  // The first case passes the guards and opens the window, but an empty result confirms nothing.
  // Without administrator rights the entry announces 39NO and opens no window; while busy it is
  // ignored without an announcement.
  const Case cases[] = {
      {"closed without its button", "YES", "Make_Ready", "", true, ""},
      {"a user", "NO", "Make_Ready", "OK", false, "39NO"},
      {"nobody logged on", "", "Make_Ready", "OK", false, "39NO"},
      {"busy", "YES", "Start_Up", "OK", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    // Cleared so that a code announced by the previous case is not taken for this one's.
    state.announce.str_Announce_Code.clear();
    state.run.str_Admin_Log_On = c.admin;
    state.run.str_Work_State = c.work_state;
    window_result = c.result;
    commands->MnuWebService_Click();
    EXPECT_EQ(!opened.empty(), c.opens);
    EXPECT_EQ(state.announce.str_Announce_Code, c.code);
    EXPECT_EQ(state.run.MnuWebService_Caption, kStopped);
    EXPECT_FALSE(state.run.bWeb_Server_Running);
    // "<absent>" means that the key is not there at all, which is stricter than OFF: a refused
    // click writes no setting.
    EXPECT_EQ(Get("Systems", "OviraWSAction"), "<absent>");
  }
}

TEST_F(ConfigCommandsTest, TheStartupEntryWritesAndRemovesTheAutostartEntry) {
  // A disabled entry ignores the click, so the test enables it by hand.
  state.run.bMnuStartupPC_Enabled = true;
  const fs::path entry = app / "xdg/autostart/Ovira.desktop";
  commands->MnuStartupPC_Click();
  EXPECT_TRUE(fs::exists(entry));
  EXPECT_TRUE(state.run.bMnuStartupPC_Ticked);
  EXPECT_NE(app.Read("xdg/autostart/Ovira.desktop").find((app / "Ovira").string()), std::string::npos);
  commands->MnuStartupPC_Click();
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_FALSE(state.run.bMnuStartupPC_Ticked);
}

TEST_F(ConfigCommandsTest, TheStartupEntryWritesNothingWhenDisabledOrForAUser) {
  struct Case {
    const char* name;
    bool enabled;
    const char* admin;
    const char* code;
  };
  // The first is refused without a code, the second with 39NO; neither may leave a file or a tick.
  const Case cases[] = {{"another program name", false, "YES", ""}, {"a user", true, "NO", "39NO"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state.announce.str_Announce_Code.clear();
    state.run.bMnuStartupPC_Enabled = c.enabled;
    state.run.str_Admin_Log_On = c.admin;
    commands->MnuStartupPC_Click();
    EXPECT_FALSE(fs::exists(app / "xdg/autostart/Ovira.desktop"));
    EXPECT_FALSE(state.run.bMnuStartupPC_Ticked);
    EXPECT_EQ(state.announce.str_Announce_Code, c.code);
  }
}

TEST_F(ConfigCommandsTest, TheCollectorsEntryRefusesAUserAndIgnoresABusyProgram) {
  state.sites.str_Site_MultiAction[1] = "1";
  struct Case {
    const char* name;
    const char* admin;
    const char* work_state;
    const char* code;
  };
  const Case cases[] = {{"a user", "NO", "Make_Ready", "39NO"}, {"busy", "YES", "Start_Up", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state.announce.str_Announce_Code.clear();
    state.run.str_Admin_Log_On = c.admin;
    state.run.str_Work_State = c.work_state;
    commands->MnuShowComport_Click();
    EXPECT_EQ(state.announce.str_Announce_Code, c.code);
    EXPECT_FALSE(state.appearance.bShow_Com_On);
    // Neither section may gain a Status key, as a refused click must stop before it writes
    // settings.
    EXPECT_EQ(Get("ShowCom", "Status"), "<absent>");
    EXPECT_EQ(Get("Corvex1", "Status"), "<absent>");
  }
}

TEST_F(ConfigCommandsTest, TheCollectorsEntryTogglesItsCaptionAndTick) {
  commands->MnuShowComport_Click();
  EXPECT_TRUE(state.appearance.bShow_Com_On);
  // The caption has a leading blank that the stored value lacks, so the two strings are not
  // interchangeable.
  EXPECT_EQ(Show_Com_Caption(state.appearance.bShow_Com_On), " Communication - ON");
  EXPECT_EQ(Get("ShowCom", "Status"), "Communication - ON");
  commands->MnuShowComport_Click();
  EXPECT_FALSE(state.appearance.bShow_Com_On);
  EXPECT_EQ(Show_Com_Caption(state.appearance.bShow_Com_On), " Communication - OFF");
  EXPECT_EQ(Get("ShowCom", "Status"), "Communication - OFF");
}

}  // namespace
}  // namespace ovira
