// A trunk's night rate (22:00-06:00) through the running program's parser
// services, on a format that prints the call's end and on one that prints
// only its start and duration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/startup/main_parser_services.h"
#include "parsers/parser_harness.h"
#include "support/call_road.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Record_Line;

// Prints the end of the call (month, day, year, hour, minute) and its
// duration (hmmss).
std::string Avaya(std::string_view mmddyy, std::string_view end_hhmm, std::string_view duration) {
  return Record_Line(124, {{1, mmddyy}, {8, end_hhmm}, {13, duration}, {21, "0081"}, {31, "1001"},
                           {39, "021234567"}, {60, "201"}, {124, "0"}});
}

// Prints the start of the call (day, month, time) and its duration.
std::string Siemens(std::string_view ddmm, std::string_view start, std::string_view duration) {
  return Record_Line(79, {{1, ddmm}, {10, start}, {19, "T12"}, {24, "201"}, {36, duration}, {45, "021234567"},
                          {77, "ABC"}});
}

class NightRate : public ::testing::Test {
 protected:
  NightRate() {
    app.Make_Folder("Record");
    road.Add_Trunk("1001", "CO Line 1");
    road.Add_Trunk("T12", "CO Line 12");
    road.Add_Extension("201", "[ PABX ]\\Sales");
    // 9.00 a call at night on either trunk with the records' dial codes (0081,
    // ABC); the dialled-number rules are on
    // but none matches, so the trunk's rate stands.
    road.state.special_rates.Assign_Trunk_Rules(
        {"1001>0081|5|00900,10900,10900@22:00-06:00", "T12>ABC|5|00900,10900,10900@22:00-06:00"});
    road.state.special_rates.SpecialRate_Rate_Enable_TGI = true;
    road.state.special_rates.Assign_Dial_Rules({"0899>-|1|00200,10200,10200"});

    Fill_Main_Parser_Services(wiring, road.state, road.clock);
    wiring.services.queue_call_record = [this](CurrentCall& c) { priced.push_back(c); };
  }

  const CurrentCall& Live(const std::string& format, const std::string& line) {
    road.Select("1", format);
    road.state.current_call.str_Call_Raw_Line = line;
    priced.clear();
    ParserRun run = Main_Parser_Run(wiring, road.state, road.clock, ParserEdition::Live);
    EXPECT_EQ(Dispatch_Live_Line(run, format, line), DispatchOutcome::Parsed);
    EXPECT_EQ(priced.size(), 1u) << line;
    if (priced.empty()) priced.emplace_back();
    return priced.back();
  }

  test::TempApp app;
  test::CallRoad road;
  MainParserWiring wiring;
  std::vector<CurrentCall> priced;
};

// The window is tested against the call's end, printed or not: a record
// without one ends at its start plus its duration, across midnight too.
TEST_F(NightRate, TheWindowPricesByTheCallsEndOnEveryFormat) {
  struct Case {
    const char* name;
    const char* format;
    std::string line;
    int end_hhmm;
    bool night;
  } cases[] = {
      {"end printed: 21:50 + 15 min ends 22:05, inside", "Avaya Format-hmmss", Avaya("013124", "2205", "01500"),
       2205, true},
      {"end printed: 05:50 + 15 min ends 06:05, outside", "Avaya Format-hmmss", Avaya("013124", "0605", "01500"),
       605, false},
      {"end printed: 23:59 + 2 min ends 00:01 next day, inside", "Avaya Format-hmmss",
       Avaya("020124", "0001", "00200"), 1, true},
      {"start only: 21:50 + 15 min ends 22:05, inside", "SIEMENS HICOM 150", Siemens("16.12.", "21:50:00", "00:15:00"),
       2205, true},
      {"start only: 05:50 + 15 min ends 06:05, outside", "SIEMENS HICOM 150",
       Siemens("16.12.", "05:50:00", "00:15:00"), 605, false},
      {"start only: 23:59 + 2 min ends 00:01 next day, inside", "SIEMENS HICOM 150",
       Siemens("16.12.", "23:59:00", "00:02:00"), 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CurrentCall& call = Live(c.format, c.line);
    EXPECT_EQ(Call_End_Time_Of_Key(call.str_Call_End_Key), c.end_hhmm) << call.str_Call_End_Key;
    EXPECT_EQ(call.str_Special_Rate_Use, c.night ? "YES" : "NO");
    EXPECT_EQ(call.SpecialRate_Match.str_Trunk_Special_Rate_Found, c.night ? "YES" : "");
    if (c.night) {
      EXPECT_EQ(call.str_Call_Charge, "9.00");
      EXPECT_EQ(call.str_Call_Total, "9.00");
    } else {
      EXPECT_NE(call.str_Call_Total, "9.00");
    }
  }
}

// The start-only record's end is carried across midnight and the month's
// end as a clock does: 31 December 23:59 plus two minutes is 1 January.
TEST_F(NightRate, AnEndBuiltFromTheStartCrossesTheYear) {
  const CurrentCall& call = Live("SIEMENS HICOM 150", Siemens("31.12.", "23:59:30", "00:02:00"));
  ASSERT_EQ(call.str_Call_End_Key.size(), 14u);
  EXPECT_EQ(call.str_Call_End_Key.substr(0, 4), std::to_string(call.int_Call_Year + 1));
  EXPECT_EQ(call.str_Call_End_Key.substr(4), "0101000130");
  EXPECT_EQ(call.str_Call_Date.substr(0, 6), "31/12/");
  EXPECT_EQ(call.str_Call_Total, "9.00");
}

}  // namespace
}  // namespace ovira
