// The main program's kept criteria at midnight: the tick's end-time hook
// bound to the engine's reset, as the program binds it.
#include <gtest/gtest.h>

#include "main/reports/engine/report_criteria.h"
#include "main/startup/main_state.h"
#include "main/startup/main_timers.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

TEST(KeptCriteriaAtMidnight, TheTickResetsTheEndTime) {
  test::TempApp app;
  app.Make_Folder("Setting");
  MainState s;
  ReportCriteria kept;
  kept.str_Report_End_Time = "12:00:00";
  MidnightHooks hooks;
  hooks.reset_report_end_time = [&] { Reset_Report_End_Time(kept); };

  LocalDateTime noon;
  noon.year = 2026;
  noon.month = 3;
  noon.day = 5;
  noon.hour = 12;
  FixedClock clock(noon);
  Midnight_Timer_Tick(s, clock, hooks);
  EXPECT_EQ(kept.str_Report_End_Time, "12:00:00");

  LocalDateTime midnight = noon;
  midnight.day = 6;
  midnight.hour = 0;
  clock.Set(midnight);
  EXPECT_EQ(Midnight_Timer_Tick(s, clock, hooks), MidnightCase::Daily_Reset);
  EXPECT_EQ(kept.str_Report_End_Time, "23:59:59");
}

}  // namespace
}  // namespace ovira
