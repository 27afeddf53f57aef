/*
 * Checks how a transferred call is linked to the earlier leg it came from, and how that leg then
 * gets its next extension. The tests write legs into a ring, directly or through Write_Leg, and
 * hand the matcher a transfer leg with its number, trunk, Destype, date and start. A match puts
 * the earlier extension in str_Call_Start and the new one in the Next field of the display line
 * and the queued line, or asks for the stored row to be updated when the queue lacks the leg.
 * SceneHolder owns the shared lists, so changes made through a scene can be read back from it.
 */
#include "main/parsers/transfer_legs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "shared/text.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// The format name decides whether the times count: under sv9500 a transfer leg must start within a
// second of the earlier leg's end, while under sv9100 one starting at 18:45:00 still links to a
// leg that ended at 10:02:30.
constexpr const char* kSv9500 = "NEC SMDR sv9500";
constexpr const char* kSv9100 = "NEC SMDR sv9100 dd/mm/yy";

// An earlier leg: extension 201 called 021234567 on trunk port 5 (named
// CO-05), an incoming call of 15/12/2026 from 10:00:00 lasting 2:30.
LegSlot Earlier(std::string extension = "201", std::string start = "10:00:00", std::string duration = "2:30",
                std::string date = "15/12/2026") {
  // 10:00:00 plus 2:30 ends at 10:02:30, the default start in Leg, so the two sets of defaults
  // link.
  return LegSlot{std::move(extension), "021234567", "CO-05", "2", std::move(date), std::move(start),
                 std::move(duration)};
}

// A call line as the live list and the queue hold it, from Space on.
std::string Call_Line(const std::string& extension, const std::string& next, const std::string& dial = "021234567",
                      const std::string& trunk = "CO-05", const std::string& destype = "2",
                      const std::string& date = "15/12/2026") {
  // The extension stands twice, and the field after its second place is Next, the one a patch
  // fills. The leading empty string puts a bar in front, so a display line begins with "1||201|".
  return Join_Text({"", extension, dial, date, "10:00:00", "10:00", "", "", extension, next, trunk, "2:30", "3", "-",
                    "-", "-", "", "Incoming Call", "Incoming", "[ PABX ]\\< " + extension + " >", destype, "", ""},
                   "|");
}

// Takes the database's place: it records what was asked and answers with a preset result, so a
// test can also see that nothing was asked.
class FakeStoredLegs : public StoredLegUpdater {
 public:
  StoredLegUpdate result = StoredLegUpdate::Updated;
  std::vector<StoredLeg> asked;
  StoredLegUpdate Set_Next(const StoredLeg& leg) override {
    asked.push_back(leg);
    return result;
  }
};

// Owns the ring, lists, updater and clock behind a scene, so it has to outlive the scene that
// Scene() makes.
struct SceneHolder {
  CallLegRing ring;
  std::vector<std::string> display = std::vector<std::string>(kDisplayRingLines);
  // Counts from 1 and names the line to be written next, so the newest line is the one before it.
  int display_index = 1;
  std::vector<std::string> queue;
  FakeStoredLegs stored;
  FixedClock clock{LocalDateTime{2026, 12, 15, 10, 2, 30, 3}};
  bool enabled = true;
  std::string format = kSv9500;

  TransferScene Scene() {
    return TransferScene{ring,
                         display,
                         display_index,
                         queue,
                         [](std::string_view port) -> std::optional<std::string> {
                           // Three answers are possible: a name, a row with an empty name, and no
                           // row. Write_Leg keeps the port number for the last two.
                           if (port == "5") return std::string("CO-05");
                           if (port == "6") return std::string();  // a row without a name
                           return std::nullopt;
                         },
                         format,
                         enabled,
                         &stored,
                         &clock};
  }
  void Add_Display_Line(std::string line) {
    display[static_cast<size_t>(display_index) - 1] = "1|" + std::move(line);
    display_index = display_index >= kDisplayRingLines ? 1 : display_index + 1;
  }
};

// Starts with the transfer words set, because a match leaves them alone and a failed match empties
// them.
CurrentCall Transfer_Call() {
  CurrentCall call;
  call.str_Call_StatusThai = "โอนมา";
  call.str_Call_StatusEnglish = "Transfer";
  call.str_Call_Status = "Transfer";
  return call;
}

// These defaults fit Earlier() throughout: same number, Destype and date, port 5 whose name is
// CO-05, a start at the earlier leg's end, and a different extension, 202 against 201.
struct Leg {
  std::string E = "202", D = "021234567", T = "5", K = "2", A = "15/12/2026", H = "10:02:30";
};

TEST(TransferLegMatch, WhichEarlierLegIsLinked) {
  struct Case {
    const char* what;
    const char* format;
    std::vector<LegSlot> ring;  // oldest first
    Leg leg;
    std::string start;  // the linked extension, "" for none
  };
  auto leg_at = [](std::string H) {
    Leg l;
    l.H = std::move(H);
    return l;
  };
  auto leg_on = [](std::string A, std::string H) {
    Leg l;
    l.A = std::move(A);
    l.H = std::move(H);
    return l;
  };
  LegSlot other_dial = Earlier();
  other_dial.DialNumber = "029999999";
  LegSlot other_kind = Earlier();
  other_kind.Destype = "1";
  // The matcher turns port 5 into CO-05 before it compares, so a slot holding the bare port does
  // not fit.
  LegSlot other_trunk = Earlier();
  other_trunk.Trunk = "5";
  // For a leg ending at 10:02:30, starts from 10:02:29 to 10:02:31 link and 10:02:32 does not.
  // 10:00:30 plus 0:59 is 10:01:29, one second from 10:01:30. 23:59:30 plus 1:00 wraps to
  // 00:00:30, which links only while both legs carry the same date.
  const Case cases[] = {
      {"no earlier leg", kSv9500, {}, Leg{}, ""},
      {"ends one second before", kSv9500, {Earlier()}, leg_at("10:02:29"), "201"},
      {"ends right then", kSv9500, {Earlier()}, leg_at("10:02:30"), "201"},
      {"ends one second after", kSv9500, {Earlier()}, leg_at("10:02:31"), "201"},
      {"two seconds off", kSv9500, {Earlier()}, leg_at("10:02:32"), ""},
      {"earlier leg of no duration", kSv9500, {Earlier("201", "10:02:30", "0:00")}, leg_at("10:02:30"), ""},
      {"a second carried into the minute", kSv9500, {Earlier("201", "10:00:30", "0:59")}, leg_at("10:01:30"), "201"},
      {"across midnight, but the date differs", kSv9500, {Earlier("201", "23:59:30", "1:00")},
       leg_on("16/12/2026", "00:00:30"), ""},
      {"across midnight on the same date", kSv9500, {Earlier("201", "23:59:30", "1:00")},
       leg_on("15/12/2026", "00:00:30"), "201"},
      {"sv9100 ignores the times", kSv9100, {Earlier()}, leg_at("18:45:00"), "201"},
      {"the same extension is passed over for an older leg", kSv9500, {Earlier("203"), Earlier("202")}, Leg{},
       "203"},
      {"the newer of two", kSv9500, {Earlier("203"), Earlier("204")}, Leg{}, "204"},
      {"another dialled number", kSv9500, {other_dial}, Leg{}, ""},
      {"another Destype", kSv9500, {other_kind}, Leg{}, ""},
      {"the ring holds the trunk's name, not its port", kSv9500, {other_trunk}, Leg{}, ""},
      {"a date shorter than ten characters", kSv9100, {Earlier("201", "10:00:00", "2:30", "15/12/26")},
       leg_on("15/12/26", "10:02:30"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneHolder s;
    s.format = c.format;
    // Written oldest first, as the search runs from the newest slot back: of 203 then 204 it takes
    // 204, and of 203 then 202 it skips 202, the transfer leg's own extension, and takes 203.
    for (const LegSlot& slot : c.ring) s.ring.Write(slot);
    TransferScene scene = s.Scene();
    CurrentCall call = Transfer_Call();
    Action_bTransferFindData(call, scene, c.leg.E, c.leg.D, c.leg.T, c.leg.K, c.leg.A, c.leg.H);
    EXPECT_EQ(call.str_Call_Start, c.start);
    // Linked, the transfer words stay; unlinked, they go.
    EXPECT_EQ(call.str_Call_StatusEnglish, c.start.empty() ? "" : "Transfer");
    EXPECT_EQ(call.str_Call_StatusThai, c.start.empty() ? "" : "โอนมา");
    EXPECT_EQ(call.str_Call_Status, c.start.empty() ? "" : "Transfer");
  }
}

// The ring is empty, so no link is made, yet the words of a forwarded call must survive the
// clearing that follows a failed match.
TEST(TransferLegMatch, OnlyTheTransferWordsAreCleared) {
  SceneHolder s;
  TransferScene scene = s.Scene();
  CurrentCall call;
  call.str_Call_StatusThai = "ส่งต่อ";
  call.str_Call_StatusEnglish = "Forward";
  call.str_Call_Status = "Forward";
  Leg l;
  Action_bTransferFindData(call, scene, l.E, l.D, l.T, l.K, l.A, l.H);
  EXPECT_EQ(call.str_Call_StatusEnglish, "Forward");
  EXPECT_EQ(call.str_Call_StatusThai, "ส่งต่อ");
  EXPECT_EQ(call.str_Call_Status, "Forward");
}

TEST(TransferLegMatch, SwitchedOffNothingHappens) {
  SceneHolder s;
  s.enabled = false;
  s.ring.Write(Earlier());
  TransferScene scene = s.Scene();
  CurrentCall call = Transfer_Call();
  call.str_Call_Extension = "202";
  call.str_Call_Destype = "2";
  Write_Leg(scene, call);
  // The direct write moved the index from 1 to 2, and Write_Leg added no slot.
  EXPECT_EQ(s.ring.Write_Index(), 2);
  Leg l;
  Action_bTransferFindData(call, scene, l.E, l.D, l.T, l.K, l.A, l.H);
  EXPECT_EQ(call.str_Call_Start, "");
  // The words stay although nothing was linked: the switch turns off the clearing as well as the
  // search.
  EXPECT_EQ(call.str_Call_StatusEnglish, "Transfer");
}

TEST(TransferLegRing, WritingWrapsAndResets) {
  CallLegRing ring;
  // This many writes fill each slot once and bring the index back to 1, so the next write replaces
  // the oldest leg, in slot 1, while slot 2 keeps the second.
  for (int i = 1; i <= kLegRingSlots; ++i) ring.Write(Earlier(std::to_string(i)));
  EXPECT_EQ(ring.Write_Index(), 1);
  ring.Write(Earlier("5001"));
  EXPECT_EQ(ring.Slot(1).Extension, "5001");
  EXPECT_EQ(ring.Slot(2).Extension, "2");
  EXPECT_EQ(ring.Write_Index(), 2);
  ring.Clear();
  EXPECT_EQ(ring.Write_Index(), 1);
  EXPECT_TRUE(ring.Slot(1).Destype.empty());
}

TEST(TransferLegRing, WritesTheTrunkByItsPortName) {
  SceneHolder s;
  TransferScene scene = s.Scene();
  // One trunk for each answer of the port lookup; only the first is replaced by a name.
  for (const char* trunk : {"5", "6", "77"}) {
    CurrentCall call;
    call.str_Call_Extension = "201";
    call.str_Call_Trunk = trunk;
    call.str_Call_Destype = "2";
    call.str_Call_Date = "15/12/2026";
    call.str_Call_LongTime = "10:00:00";
    call.str_Call_LongMin = "2:30";
    Write_Leg(scene, call);
  }
  EXPECT_EQ(s.ring.Slot(1).Trunk, "CO-05");  // port 5 has a name
  EXPECT_EQ(s.ring.Slot(2).Trunk, "6");      // a row without a name
  EXPECT_EQ(s.ring.Slot(3).Trunk, "77");     // no such port
  EXPECT_EQ(s.ring.Slot(1).LongTime, "10:00:00");
}

// Each family and each site has its own rings.
TEST(TransferLegRing, RingsPerFamilyAndSite) {
  // The write index tells whether a ring was used: 1 is untouched, 2 means one leg. A write to one
  // live ring must not show in another site, another family or the reload ring.
  LegRings rings;
  rings.Live(LegFamily::NEC, "1").Write(Earlier());
  EXPECT_EQ(rings.Live(LegFamily::NEC, "1").Write_Index(), 2);
  EXPECT_EQ(rings.Live(LegFamily::NEC, "2").Write_Index(), 1);
  EXPECT_EQ(rings.Live(LegFamily::MV1, "1").Write_Index(), 1);
  EXPECT_EQ(rings.Reload(LegFamily::NEC, "1").Write_Index(), 1);

  // A leg of site 1 is not linked with a transfer leg of site 2.
  SceneHolder s;
  TransferScene scene{rings.Live(LegFamily::NEC, "2"), s.display, 1, s.queue, {}, kSv9500, true, &s.stored, &s.clock};
  CurrentCall call = Transfer_Call();
  Action_bTransferFindData(call, scene, "202", "021234567", "CO-05", "2", "15/12/2026", "10:02:30");
  EXPECT_EQ(call.str_Call_Start, "");

  rings.Reload(LegFamily::NEC, "1").Write(Earlier());
  // The daily reset empties the live ring and leaves the reload ring, hence 1 and 2 below; the
  // reload ring is emptied by Reload_Start.
  rings.Daily_Reset();
  EXPECT_EQ(rings.Live(LegFamily::NEC, "1").Write_Index(), 1);
  EXPECT_EQ(rings.Reload(LegFamily::NEC, "1").Write_Index(), 2);
  rings.Reload_Start();
  EXPECT_EQ(rings.Reload(LegFamily::NEC, "1").Write_Index(), 1);
}

// The leg written before the reset has the number, trunk, Destype, date and end time of the
// transfer leg, so only the emptied ring prevents the link.
TEST(TransferLegRing, NoLegOfYesterdayAfterTheDailyReset) {
  LegRings rings;
  rings.Live(LegFamily::NEC, "1").Write(Earlier());
  rings.Daily_Reset();
  SceneHolder s;
  TransferScene scene{rings.Live(LegFamily::NEC, "1"), s.display, 1, s.queue, {}, kSv9500, true, &s.stored, &s.clock};
  CurrentCall call = Transfer_Call();
  Action_bTransferFindData(call, scene, "202", "021234567", "CO-05", "2", "15/12/2026", "10:02:30");
  EXPECT_EQ(call.str_Call_Start, "");
}

TEST(TransferLegPatch, EarlierLegStillQueued) {
  test::TempApp app;
  SceneHolder s;
  s.ring.Write(Earlier());
  s.Add_Display_Line(Call_Line("201", ""));
  // The line of 199 differs from that of 201 only in its extension, so it shows that a queued line
  // must match on that too.
  s.queue = {"Report-122026.db|" + Call_Line("199", ""), "Report-122026.db|" + Call_Line("201", "")};
  TransferScene scene = s.Scene();
  CurrentCall call = Transfer_Call();
  Leg l;
  Action_bTransferFindData(call, scene, l.E, l.D, l.T, l.K, l.A, l.H);
  EXPECT_EQ(call.str_Call_Start, "201");
  EXPECT_EQ(s.display[0], "1|" + Call_Line("201", "202"));
  EXPECT_EQ(s.queue[1], "Report-122026.db|" + Call_Line("201", "202"));
  EXPECT_EQ(s.queue[0], "Report-122026.db|" + Call_Line("199", ""));
  EXPECT_TRUE(s.stored.asked.empty());
}

// The stored leg is updated in its own month's file, by its own start time;
// the real updater also takes only a row whose Next is empty.
TEST(TransferLegPatch, EarlierLegAlreadyStored) {
  test::TempApp app;
  SceneHolder s;
  // The call runs over midnight: 23:59:30 plus 1:00 meets the transfer leg's start of 00:00:30.
  s.ring.Write(Earlier("201", "23:59:30", "1:00", "31/12/2026"));
  // No queued line belongs to 201, so the update goes to the stored row instead.
  s.queue = {"Report-122026.db|" + Call_Line("199", "")};
  TransferScene scene = s.Scene();
  CurrentCall call = Transfer_Call();
  call.str_Call_Report_File = "Report-012027.db";  // what the record loop set for the transfer leg
  // The blanks around 202 are trimmed before it becomes Next, and port 5 goes into the request as
  // CO-05.
  Action_bTransferFindData(call, scene, " 202 ", "021234567", "5", "2", "31/12/2026", "00:00:30");
  ASSERT_EQ(s.stored.asked.size(), 1u);
  const StoredLeg& asked = s.stored.asked[0];
  // The name comes from the earlier leg's date, 31/12/2026, and not from the report file set in
  // the call, which is that of January 2027.
  EXPECT_EQ(asked.report_file, "Report-122026.db");
  EXPECT_EQ(asked.DialNumber, "021234567");
  EXPECT_EQ(asked.Extension, "201");
  EXPECT_EQ(asked.Trunk, "CO-05");
  // Date and time are passed as numbers, largest unit first: 31/12/2026 gives 20261231 and
  // 23:59:30 gives 235930.
  EXPECT_EQ(asked.Date, 20261231);
  EXPECT_EQ(asked.LongTime, 235930);
  EXPECT_EQ(asked.Next, "202");
  EXPECT_FALSE(std::filesystem::exists(app / "Keep-Error.ini"));
}

// Only Failed is noted in Keep-Error.ini; a missing row or month file is an ordinary answer. The
// key is the clock's time to the second, so two failures at 10:02:30 share one key and leave one
// entry.
TEST(TransferLegPatch, StoredLegFailuresAreNoted) {
  struct Case {
    const char* what;
    StoredLegUpdate result;
    int failures;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"updated", StoredLegUpdate::Updated, 1, {}},
      {"no such row", StoredLegUpdate::No_Row, 1, {}},
      {"month file missing", StoredLegUpdate::No_File, 1, {}},
      {"one failure", StoredLegUpdate::Failed, 1, {"20261215-100230"}},
      {"two failures in the same second", StoredLegUpdate::Failed, 2, {"20261215-100230"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempApp app;
    SceneHolder s;
    s.stored.result = c.result;
    s.ring.Write(Earlier());
    TransferScene scene = s.Scene();
    for (int i = 0; i < c.failures; ++i) {
      CurrentCall call = Transfer_Call();
      Leg l;
      Action_bTransferFindData(call, scene, l.E, l.D, l.T, l.K, l.A, l.H);
      // The link holds even when the stored row could not be updated: the start is filled in and
      // the transfer words stay.
      EXPECT_EQ(call.str_Call_Start, "201");
      EXPECT_EQ(call.str_Call_StatusEnglish, "Transfer");
    }
    std::vector<std::string> keys;
    for (const auto& [key, value] : Ini_Section(app / "Keep-Error.ini", "Data")) {
      keys.push_back(key);
      EXPECT_EQ(value, "Sub Action_bTransferFindData");
    }
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(TransferLegPatch, LiveListScanStopsAtTheFirstFittingLineOrAnEmptyOne) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // oldest first
    std::vector<std::string> after;
  };
  const std::string empty_next = "1|" + Call_Line("201", "");
  const std::string set_next = "1|" + Call_Line("201", "250");
  const std::string linked = "1|" + Call_Line("201", "202");
  const std::string other = "1|" + Call_Line("201", "", "029999999");
  // The scan runs from the newest line back. In the first case it passes over the other number and
  // fills the older line. A fitting line with Next already 250 ends it, so an older line with the
  // same fields is not filled instead.
  const Case cases[] = {
      {"the newest fitting line", {empty_next, other}, {linked, other}},
      {"a line whose Next is set ends the scan unchanged", {empty_next, set_next}, {empty_next, set_next}},
      {"an empty line ends the scan", {empty_next, "", other}, {empty_next, "", other}},
      {"another trunk does not fit", {"1|" + Call_Line("201", "", "021234567", "CO-06")},
       {"1|" + Call_Line("201", "", "021234567", "CO-06")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> ring(kDisplayRingLines);
    for (size_t i = 0; i < c.lines.size(); ++i) ring[i] = c.lines[i];
    Patch_Display_Ring_Transfer(ring, static_cast<int>(c.lines.size()) + 1, "201", "021234567", "CO-05", "2", "202",
                                "15/12/2026");
    EXPECT_EQ(std::vector<std::string>(ring.begin(), ring.begin() + static_cast<long>(c.after.size())), c.after);
  }
}

// With index 1 the newest line is the last of the ring, so the step back from 1 must lead there
// and not to 0.
TEST(TransferLegPatch, LiveListWrapsBackFromTheFirstLine) {
  std::vector<std::string> ring(kDisplayRingLines);
  ring.back() = "1|" + Call_Line("201", "");
  Patch_Display_Ring_Transfer(ring, 1, "201", "021234567", "CO-05", "2", "202", "15/12/2026");
  EXPECT_EQ(ring.back(), "1|" + Call_Line("201", "202"));
}

TEST(TransferLegPatch, ReloadPatchesListAndQueueAndNeverTheDatabase) {
  SceneHolder s;
  s.ring.Write(Earlier());
  s.Add_Display_Line(Call_Line("201", ""));
  s.queue = {"Report-122026.db|" + Call_Line("201", "")};
  TransferScene scene = s.Scene();
  CurrentCall call = Transfer_Call();
  Leg l;
  Find_Transfer_Leg_Reload(call, scene, l.E, l.D, l.T, l.K, l.A, l.H);
  EXPECT_EQ(call.str_Call_Start, "201");
  EXPECT_EQ(s.display[0], "1|" + Call_Line("201", "202"));
  EXPECT_EQ(s.queue[0], "Report-122026.db|" + Call_Line("201", "202"));
  EXPECT_TRUE(s.stored.asked.empty());

  // With an empty ring the reload search clears the transfer words, just as the live one does.
  SceneHolder none;
  TransferScene empty_scene = none.Scene();
  CurrentCall lone = Transfer_Call();
  Find_Transfer_Leg_Reload(lone, empty_scene, l.E, l.D, l.T, l.K, l.A, l.H);
  EXPECT_EQ(lone.str_Call_StatusEnglish, "");
}

}  // namespace
}  // namespace ovira
