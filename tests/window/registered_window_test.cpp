// A window in the registry of open windows: the idle close of the program
// closes it, and its code is cleared once it is gone.
#include "main/startup/ui/registered_window.h"

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "main/startup/main_state.h"
#include "main/startup/main_timers.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

class RegisteredWindowTest : public test::WindowTest {};

TEST_F(RegisteredWindowTest, TheIdleCloseClosesAnOpenSettingsWindow) {
  MainState s;
  s.system.nMaxTimer_Open_Now_UnLoad = 1;
  QPointer<QDialog> window = new QDialog;
  Register_Window(s.windows, window, &MainRunState::str_Open_Department_Window, "EngDep", "Department");
  window->show();
  EXPECT_TRUE(s.run.bSetting_Window_Open);
  EXPECT_EQ(s.run.str_Open_Department_Window, "EngDep");

  MidnightHooks hooks;
  hooks.ask_window_close = [&s](std::string_view code) { s.windows.Ask_Close(code); };
  Idle_Close_Open_Windows(s, hooks);
  ASSERT_TRUE(test::Pump_Until([&] { return window.isNull(); }));
  EXPECT_EQ(s.run.str_Open_Department_Window, "");
  EXPECT_FALSE(s.run.bSetting_Window_Open);
  EXPECT_EQ(s.run.str_Open_Setting_Window, "");
  EXPECT_EQ(s.windows.open_count(), 0u);
}

}  // namespace
}  // namespace ovira
