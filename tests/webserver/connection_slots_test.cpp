#include "webserver/connection_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

TEST(ConnectionSlots, AnIpv6HostIsCountedByItsSlash64) {
  const struct Case {
    const char* address;
    const char* group;
  } cases[] = {
      {"127.0.0.7", "127.0.0.7"},
      {"192.168.1.20", "192.168.1.20"},
      {"2001:db8:1:2:3:4:5:6", "2001:0db8:0001:0002::/64"},
      {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:0db8:0001:0002::/64"},
      {"2001:db8:1:3::1", "2001:0db8:0001:0003::/64"},
      {"::1", "0000:0000:0000:0000::/64"},
      {"fe80::1%eth0", "fe80::1%eth0"},  // not an address inet_pton reads: counted as it stands
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Address_Group(c.address), c.group) << c.address;
}

// Which connection gives way while slots are scarce: the one whose client
// has left its answer unread longest, then the one idle longest between
// requests, then the one opening longest; never one being answered, never
// the newcomer itself.
TEST(ConnectionSlots, TheConnectionWaitingLongestGivesWayOnlyWhileSlotsAreScarce) {
  struct Case {
    const char* what;
    std::vector<SlotUse> uses;  // set in this order on slots 1, 2, ...
    std::vector<std::pair<int, SlotUse>> later;  // slots whose use is set again afterwards, in this order
    int keep;
    int expected;
  };
  using U = SlotUse;
  const Case cases[] = {
      {"the first idle", {U::Opening, U::Idle, U::Opening, U::Idle}, {}, 0, 2},
      {"idle before opening", {U::Idle, U::Opening}, {}, 0, 1},
      {"an idle one set idle again has waited least", {U::Idle, U::Idle, U::Idle}, {{1, U::Idle}}, 0, 2},
      {"the oldest opening", {U::Busy, U::Opening, U::Opening}, {}, 0, 2},
      {"the newcomer is kept", {U::Busy, U::Busy, U::Opening}, {}, 3, 0},
      {"all answered", {U::Busy, U::Busy, U::Busy}, {}, 0, 0},
      {"back from busy to idle", {U::Idle, U::Idle, U::Busy}, {{1, U::Busy}, {1, U::Idle}, {3, U::Idle}}, 0, 2},
      {"a second request under way", {U::Idle, U::Busy}, {{1, U::Opening}, {2, U::Opening}}, 2, 1},
      {"an answer left unread before idle", {U::Idle, U::Opening, U::Unread}, {}, 0, 3},
      {"the answer unread longest", {U::Busy, U::Unread, U::Unread}, {}, 0, 2},
      {"taken again, no longer unread", {U::Idle, U::Unread}, {{2, U::Busy}}, 0, 1},
      {"pipelined requests waiting after opening", {U::Queued, U::Opening}, {}, 0, 2},
      {"the requests queued longest", {U::Busy, U::Queued, U::Queued}, {}, 0, 2},
      {"queued only when nothing merely waits", {U::Busy, U::Queued, U::Busy}, {{2, U::Busy}}, 0, 0},
  };
  for (const Case& c : cases) {
    // Ten slots: scarce once every one is taken.
    ConnectionSlots slots(10);
    for (size_t i = 0; i < 10; ++i) ASSERT_EQ(slots.Take("a" + std::to_string(i)), static_cast<int>(i) + 1);
    for (int slot = 1; slot <= 10; ++slot) slots.Set_Use(slot, SlotUse::Busy);
    for (size_t i = 0; i < c.uses.size(); ++i) slots.Set_Use(static_cast<int>(i) + 1, c.uses[i]);
    for (const auto& [slot, use] : c.later) slots.Set_Use(slot, use);
    EXPECT_TRUE(slots.Scarce()) << c.what;
    EXPECT_EQ(slots.Give_Way("a0", c.keep), c.expected) << c.what;
    slots.Release(10);
    EXPECT_FALSE(slots.Scarce()) << c.what;
    EXPECT_EQ(slots.Give_Way("a0", c.keep), 0) << c.what;
  }
}

// A crowd's newcomer turns over the crowd's own connections: it never takes
// the place of a group holding fewer connections than its own.
TEST(ConnectionSlots, ANewcomerNeverTakesThePlaceOfASmallerGroup) {
  ConnectionSlots slots(10);
  ASSERT_EQ(slots.Take("lone"), 1);
  for (int i = 2; i <= 6; ++i) ASSERT_EQ(slots.Take("crowd"), i);
  for (int i = 7; i <= 10; ++i) ASSERT_EQ(slots.Take("pair" + std::to_string(i % 2)), i);
  // Slot 1 has waited longest, yet a crowd's newcomer passes it over, and
  // over the pairs, for the crowd's own oldest.
  EXPECT_EQ(slots.Give_Way("crowd"), 2);
  EXPECT_EQ(slots.Give_Way("pair0"), 2);
  EXPECT_EQ(slots.Give_Way("lone"), 1);
  EXPECT_EQ(slots.Give_Way("stranger"), 1);
  for (int i = 2; i <= 6; ++i) slots.Set_Use(i, SlotUse::Busy);
  EXPECT_EQ(slots.Give_Way("crowd"), 0);
}

// One group holds at most its limit always, and at most a sixteenth of the
// slots while fewer than a tenth are free.
TEST(ConnectionSlots, AGroupHoldsItsLimitAlwaysAndItsShareWhileSlotsAreScarce) {
  ConnectionSlots slots(160, 12);
  EXPECT_EQ(slots.Share(), 10);
  for (int i = 0; i < 12; ++i) ASSERT_NE(slots.Take("crowd"), 0);
  EXPECT_EQ(slots.Admits("crowd"), ConnectionSlots::Refusal::GroupLimit);
  EXPECT_EQ(slots.Admits("other"), ConnectionSlots::Refusal::None);
  // Others fill the table up to the last tenth.
  for (int g = 0; slots.Free() > 15; ++g) ASSERT_NE(slots.Take("g" + std::to_string(g % 20)), 0);
  EXPECT_TRUE(slots.Scarce());
  EXPECT_EQ(slots.Admits("crowd"), ConnectionSlots::Refusal::GroupLimit);
  EXPECT_EQ(slots.Admits("fresh"), ConnectionSlots::Refusal::None);
  for (int i = 0; i < 10; ++i) ASSERT_NE(slots.Take("fresh"), 0);
  EXPECT_EQ(slots.Held_By("fresh"), 10);
  EXPECT_EQ(slots.Admits("fresh"), ConnectionSlots::Refusal::GroupShare);
  // Releases count for the group they came from.
  for (int slot = 1; slot <= 160; ++slot)
    if (slots.Taken(slot) && slot > 12 && slot <= 60) slots.Release(slot);
  EXPECT_FALSE(slots.Scarce());
  EXPECT_EQ(slots.Admits("fresh"), ConnectionSlots::Refusal::None);
  EXPECT_EQ(slots.Held_By("crowd"), 12);
  for (int slot = 1; slot <= 12; ++slot) slots.Release(slot);
  EXPECT_EQ(slots.Held_By("crowd"), 0);
  EXPECT_EQ(slots.Admits("crowd"), ConnectionSlots::Refusal::None);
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
