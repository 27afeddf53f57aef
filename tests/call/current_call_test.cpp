/*
 * Checks that clearing a call resets it to a newly built CurrentCall, apart from the five strings
 * that are set before the parser runs. A helper fills a call with values unlike the defaults, the
 * test keeps a copy, clears the call in place and compares the whole object with a fresh one into
 * which those five strings were put back.
 */
#include "main/call/current_call.h"

#include <gtest/gtest.h>

namespace ovira {
namespace {

// A call with every member holding a value of an earlier call.
CurrentCall Used_Call() {
  CurrentCall c;
  c.int_Call_Show = 1;
  int n = 0;
  // The running number gives each string a text of its own, so a value left in or moved to a wrong
  // member shows up. It goes on through the arrays below: after these 41 strings the first trunk
  // cell is "trunk-42". A member added to CurrentCall needs a value here too, or the comparison
  // passes even when clearing misses it.
  for (std::string* s :
       {&c.str_Call_Space, &c.str_Call_User, &c.str_Call_DialNumber, &c.str_Call_Date, &c.str_Call_LongTime,
        &c.str_Call_Time, &c.str_Call_Authorize, &c.str_Call_Start, &c.str_Call_Extension, &c.str_Call_Next,
        &c.str_Call_Trunk, &c.str_Call_LongMin, &c.str_Call_Min, &c.str_Call_Charge, &c.str_Call_Rate,
        &c.str_Call_Total, &c.str_Call_Status, &c.str_Call_Destination, &c.str_Call_DestinationGroup,
        &c.str_Call_Department, &c.str_Call_Destype, &c.str_Call_StatusThai, &c.str_Call_StatusEnglish,
        &c.str_Call_DestinationThai, &c.str_Call_DestinationEnglish, &c.str_Call_DepThai, &c.str_Call_DepEnglish,
        &c.str_Call_NameThai, &c.str_Call_NameEnglish, &c.str_Call_DialCode, &c.str_Call_Unanswered,
        &c.str_Call_Report_File, &c.str_Call_Log_File, &c.str_Call_Record, &c.str_Call_Raw_Line,
        &c.str_Call_Raw_Line2, &c.str_Call_Start_Key, &c.str_Call_End_Key, &c.str_Call_Duration_Text,
        &c.str_Call_Trunk_Zone, &c.str_Call_Trunk_Zone_Kept})
    *s = "earlier-" + std::to_string(++n);
  c.int_Call_WeekDay = 3;
  c.int_Call_Day = 31;
  c.int_Call_Month = 12;
  c.int_Call_Year = 2024;
  c.int_Call_Hour = 23;
  c.int_Call_Minute = 59;
  c.int_Call_Second = 58;
  c.int_Call_Duration_Min = 12;
  c.int_Call_Duration_Sec = 34;
  c.int_Call_Prefix_Length = 4;
  for (auto& cell : c.CurrentTrunkRecord) cell = "trunk-" + std::to_string(++n);
  for (auto& cell : c.CurrentExtensionRecord) cell = "ext-" + std::to_string(++n);
  for (auto& cell : c.TimerSetLineKind) cell = std::to_string(++n);
  c.bSpecial_Rates_Due = true;
  c.str_Special_Rate_Use = "YES";
  c.SpecialRate_Match = {"1", "00150", "1", "2", "3", "YES", "YES"};
  return c;
}

TEST(ClearCurrentCall, NothingOfTheEarlierCallSurvivesButWhatIsSetBeforeTheParser) {
  CurrentCall call = Used_Call();
  const CurrentCall before = call;
  Clear_Current_Call(call);

  // Built from the struct's own defaults, so clearing has to agree with them, also where a default
  // is not empty, such as the "NO" checked below.
  CurrentCall expected;
  expected.str_Call_Report_File = before.str_Call_Report_File;
  expected.str_Call_Log_File = before.str_Call_Log_File;
  expected.str_Call_Record = before.str_Call_Record;
  expected.str_Call_Raw_Line = before.str_Call_Raw_Line;
  expected.str_Call_Raw_Line2 = before.str_Call_Raw_Line2;
  EXPECT_EQ(call, expected);
  // The members an earlier design left in place: show flag, names, keys,
  // durations, the start's parts, the zone and the prefix length.
  EXPECT_EQ(call.int_Call_Show, 0);
  EXPECT_EQ(call.str_Call_NameEnglish, "");
  EXPECT_EQ(call.str_Call_Start_Key, "");
  EXPECT_EQ(call.int_Call_Duration_Sec, 0);
  EXPECT_EQ(call.int_Call_Year, 0);
  EXPECT_EQ(call.str_Call_Trunk_Zone, "");
  EXPECT_EQ(call.int_Call_Prefix_Length, 0);
  // What the lookups found for the earlier call: its trunk and owner rows,
  // line-kind seconds and special rate.
  EXPECT_EQ(call.CurrentTrunkRecord[4], "");
  EXPECT_EQ(call.CurrentExtensionRecord[11], "");
  EXPECT_EQ(call.TimerSetLineKind[0], "");
  EXPECT_EQ(call.str_Special_Rate_Use, "NO");
  EXPECT_EQ(call.SpecialRate_Match, SpecialRateMatch{});
}

}  // namespace
}  // namespace ovira
