// The open report and settings windows: their codes and flags in the run
// state, and the idle close that asks them to close.
#include "main/startup/window_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/startup/main_state.h"
#include "main/startup/main_timers.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

TEST(WindowRegistry, OpeningAndClosingSetAndClearTheCodesAndTheSettingFlag) {
  MainState s;
  s.run.int_Idle_Minutes = 7;
  const auto dep = s.windows.Opened(&MainRunState::str_Open_Department_Window, "EngDep", {}, "Department");
  EXPECT_EQ(s.run.str_Open_Department_Window, "EngDep");
  EXPECT_TRUE(s.run.bSetting_Window_Open);
  EXPECT_EQ(s.run.str_Open_Setting_Window, "Department");
  EXPECT_EQ(s.run.int_Idle_Minutes, 0);
  const auto bil = s.windows.Opened(&MainRunState::str_Open_Report_Window, "ThaBil", {});
  EXPECT_EQ(s.run.str_Open_Report_Window, "ThaBil");

  s.run.int_Idle_Minutes = 3;
  s.windows.Activity();
  EXPECT_EQ(s.run.int_Idle_Minutes, 0);

  s.windows.Closed(dep);
  EXPECT_EQ(s.run.str_Open_Department_Window, "");
  EXPECT_FALSE(s.run.bSetting_Window_Open);
  EXPECT_EQ(s.run.str_Open_Setting_Window, "");
  EXPECT_EQ(s.run.str_Open_Report_Window, "ThaBil");  // a report window is no settings window
  s.windows.Closed(bil);
  s.windows.Closed(bil);  // a second close changes nothing
  EXPECT_EQ(s.run.str_Open_Report_Window, "");
  EXPECT_EQ(s.windows.open_count(), 0u);
}

// The idle close of the midnight timer reaches the windows through the
// registry: each open window whose code it finds closes itself.
TEST(WindowRegistry, TheIdleCloseAsksEachOpenWindowToClose) {
  test::TempApp app;
  MainState s;
  s.system.nMaxTimer_Open_Now_UnLoad = 2;
  std::vector<std::string> closed;
  WindowRegistry::Handle trunk = 0, criteria = 0;
  trunk = s.windows.Opened(&MainRunState::str_Open_Trunk_Window, "ThaTrk", [&] {
    closed.push_back("trunk");
    s.windows.Closed(trunk);
  });
  criteria = s.windows.Opened(&MainRunState::str_Open_Criteria_Window, "EngSet", [&] {
    closed.push_back("criteria");
    s.windows.Closed(criteria);
  });
  MidnightHooks hooks;
  hooks.ask_window_close = [&s](std::string_view code) { s.windows.Ask_Close(code); };
  Idle_Close_Open_Windows(s, hooks);
  EXPECT_TRUE(closed.empty());
  Idle_Close_Open_Windows(s, hooks);
  EXPECT_EQ(closed, (std::vector<std::string>{"criteria", "trunk"}));  // in the close table's order
  EXPECT_EQ(s.run.str_Open_Trunk_Window, "");
  EXPECT_EQ(s.run.str_Open_Criteria_Window, "");
  EXPECT_FALSE(s.windows.Ask_Close("THATRK"));  // nothing left to ask
}

TEST(WindowRegistry, AWindowThatFailsToCloseIsLoggedAndTheOthersAreStillAsked) {
  test::TempApp app;
  MainRunState run;
  WindowRegistry registry(run);
  int asked = 0;
  registry.Opened(&MainRunState::str_Open_Report_Window, "EngSum", [] { throw std::runtime_error("busy"); });
  registry.Opened(&MainRunState::str_Open_Report_Window, "engsum", [&] { ++asked; });
  EXPECT_TRUE(registry.Ask_Close("ENGSUM"));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(app.Diag_Has("timing", "window ENGSUM did not close: busy"));
}

}  // namespace
}  // namespace ovira
