#include "webserver/connection_slots.h"

#include <gtest/gtest.h>

#include "webserver/web_timings.h"

namespace ovira {
namespace {

TEST(ConnectionSlots, NewConnectionsTakeTheLowestFreeNumber) {
  ConnectionSlots slots(5);
  EXPECT_EQ(slots.Take(), 1);
  EXPECT_EQ(slots.Take(), 2);
  EXPECT_EQ(slots.Take(), 3);
  slots.Release(2);
  EXPECT_EQ(slots.Count(), 2);
  EXPECT_FALSE(slots.Taken(2));
  EXPECT_EQ(slots.Take(), 2);
  EXPECT_EQ(slots.Take(), 4);
  EXPECT_EQ(slots.Count(), 4);
}

TEST(ConnectionSlots, FullTableGivesNoNumberAndAReleaseFreesOne) {
  ConnectionSlots slots(3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(slots.Take(), i);
  EXPECT_EQ(slots.Take(), 0);
  EXPECT_EQ(slots.Count(), 3);
  slots.Release(3);
  EXPECT_EQ(slots.Take(), 3);
}

TEST(ConnectionSlots, ReleasingANumberNotInUseChangesNothing) {
  ConnectionSlots slots(3);
  slots.Take();
  for (int n : {0, -1, 2, 4, 1001}) slots.Release(n);
  EXPECT_EQ(slots.Count(), 1);
  slots.Release(1);
  slots.Release(1);
  EXPECT_EQ(slots.Count(), 0);
  EXPECT_EQ(ConnectionSlots().Max(), 1000);
}

TEST(WebTimings, IdleCloseComesFromTheTimingsListAndOtherNamesArePassedOver) {
  struct Case {
    const char* text;
    int idle;
  } cases[] = {
      {"", 60000},
      {"WebIdleClose=300", 300},
      {"TimerOpenAppStep=20, WebIdleClose = 1500 ,StartWaitTicks=1", 1500},
      {"WebIdleClose=-5", 60000},
      {"WebIdleClose=12x", 60000},
      {"WebIdleClose=86400001", 60000},
      {"WebIdleClose", 60000},
      {"WebIdleClose=0", 0},
  };
  for (const Case& c : cases) {
    WebTimings t;
    Apply_Web_Timings_Text(t, c.text);
    EXPECT_EQ(t.WebIdleClose, c.idle) << c.text;
  }
}

TEST(WebTimings, TheServerTimersComeFromTheSameList) {
  WebTimings t;
  Apply_Web_Timings_Text(t, "TimerMidnight=200,WebAutoClose=100,WebRefreshFirst=50,WebRefresh=70,WebLogoutTick=9,"
                            "WebRequestLamp=0,TimerRefresh=1");
  EXPECT_EQ(t.WebAutoClose, 100);
  EXPECT_EQ(t.WebRefreshFirst, 50);
  EXPECT_EQ(t.WebRefresh, 70);
  EXPECT_EQ(t.WebLogoutTick, 9);
  EXPECT_EQ(t.WebRequestLamp, 0);
  EXPECT_EQ(t.WebIdleClose, 60000);
  const WebTimings defaults;
  EXPECT_EQ(defaults.WebRefreshFirst, 2000);
  EXPECT_EQ(defaults.WebRefresh, 15000);
  EXPECT_EQ(defaults.WebAutoClose, 58000);
  EXPECT_EQ(defaults.WebLogoutTick, 5000);
}

}  // namespace
}  // namespace ovira
