/*
 * Prices telephone calls through Calculate_Charge and compares the text it leaves in the call
 * record with hand-worked amounts. A test adjusts settings, tariff cells, the code row or the
 * special rate, builds a fresh call with New_Call, and lets Run price it and collect Min, Charge,
 * Rate, Total and Show. Settings live in the fixture, so they carry over from one table row to the
 * next inside a test unless the loop resets them, while every test starts with a new fixture.
 * Fields that New_Call also writes, such as the time of day or a preset charge, have to be set
 * between New_Call and Run. The last test reaches the same calculation through the completion
 * hooks instead of Run.
 */
#include "main/rating/charge_calculation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "main/rating/call_completion.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// Amounts are compared as text, so "-", "" and "0.00" are three different outcomes. Show defaults
// to 1, which means an expectation written with four values also requires the call to stay shown.
struct Priced {
  std::string min, charge, rate, total;
  int show = 1;
};

// GoogleTest finds this operator by argument-dependent lookup and uses it to print both sides of a
// failed comparison; without it a failure would show raw bytes.
std::ostream& operator<<(std::ostream& os, const Priced& p) {
  return os << "{Min " << p.min << ", Charge " << p.charge << ", Rate " << p.rate << ", Total " << p.total
            << ", Show " << p.show << "}";
}
bool operator==(const Priced& a, const Priced& b) {
  return a.min == b.min && a.charge == b.charge && a.rate == b.rate && a.total == b.total && a.show == b.show;
}

class Charge : public ::testing::Test {
 protected:
  test::TempApp app;  // the diagnostic log goes to a fresh folder
  ChargeSettings settings;
  CalculationTable calc;
  LongDxMatrix matrix;
  // Indexed by class number minus one, like seconds below: sets[2] is the tariff set of class 3
  // and seconds[3] the minimum length of class 4. Values are text because the calculation does its
  // own reading of bad or empty numbers.
  std::array<std::string, 8> sets{"1", "1", "1", "1", "1", "1", "1", "1"};
  std::array<std::string, 8> seconds{"0", "0", "0", "0", "0", "0", "0", "0"};
  SpecialRateMatch special;
  // Special rates take part only after a test sets this to "YES".
  std::string in_force = "NO";
  CodeRecord code;
  CurrentCall call;

  void SetUp() override {
    Default_Settings();
    Set_Default_LongDx_Matrix(matrix);
  }
  // The calculation settings of a first run.
  void Default_Settings() {
    // Starting from an empty table removes cells an earlier case wrote. The sets, seconds, code
    // row, special rate and matrix are not touched, so a loop that changes those must set them
    // again itself.
    calc = CalculationTable{};
    Read_Calculation_Text(Default_Calculation_Text(), calc);
  }

  // A line of set 1 of a class, and of its options set.
  void Line(int cls, int line, std::string value) { calc.Set_Cell(cls, 1, line, std::move(value)); }
  void Option(int cls, int line, std::string value) { calc.Set_Cell(cls, kOptionsSet, line, std::move(value)); }
  void Band(int cls, int band, std::string kind, std::string start, std::string end) {
    Line(cls, 15 + 3 * band, std::move(kind));
    Line(cls, 16 + 3 * band, std::move(start));
    Line(cls, 17 + 3 * band, std::move(end));
  }
  // Column 6 holds the charging mode, column 8 the per-call amount and column 9 the first
  // per-minute rate. The row counts only while row_selected is true, so it is set after the Clear.
  void Code_Row(std::string mode, std::string amount, std::string rate = "") {
    code.Clear();
    code.row.Cell(1) = "Somewhere";
    code.row.Cell(6) = std::move(mode);
    code.row.Cell(8) = std::move(amount);
    code.row.Cell(9) = std::move(rate);
    code.row_selected = true;
  }
  // Rebuilds the whole call, so results of the previous Run cannot leak into the next one. The
  // default zone 3001 is the place the call starts from in the matrix tests.
  void New_Call(std::string destype, std::string group, std::string dial, int min, int sec,
                std::string zone = "3001") {
    Clear_Current_Call(call);
    call.str_Call_Destype = std::move(destype);
    call.str_Call_DestinationGroup = std::move(group);
    call.str_Call_DialNumber = std::move(dial);
    // rfind with position 0 can match only at the very start. "1234021234567" gets a prefix length
    // of 4, while "0812345678", which holds 1234 further in, gets 0.
    call.int_Call_Prefix_Length = call.str_Call_DialNumber.rfind("1234", 0) == 0 ? 4 : 0;
    call.int_Call_Duration_Min = min;
    call.int_Call_Duration_Sec = static_cast<std::int16_t>(sec);
    // Seconds are padded to two digits, so 3 minutes 5 seconds reads 3:05. The number fields and
    // this text must describe the same length, because tests check that the calculation changes
    // both together.
    call.str_Call_LongMin = std::to_string(min) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
    call.str_Call_LongTime = "10:00:00";
    call.str_Call_Trunk_Zone = std::move(zone);
    call.int_Call_Show = 1;
  }
  // The inputs are put together anew for each call from the fixture's current members.
  // Calculate_Charge writes its answer into call, so other fields, such as the status or the
  // class, can still be inspected after Run returns.
  Priced Run() {
    const ChargeInputs in{settings, calc, matrix, sets, seconds, special, in_force, code};
    Calculate_Charge(call, in);
    return {call.str_Call_Min, call.str_Call_Charge, call.str_Call_Rate, call.str_Call_Total, call.int_Call_Show};
  }
};

// ---- frame: overlong calls, tariff set, class minimum, dialling, rounding

TEST_F(Charge, OverlongCallsCountAsCallsOfNoLength) {
  // With the rejection on, 555:10 is treated as 0:00 and charged as 0 minutes, while 554:59 is
  // kept and rounds up to 555. With it off, 555:10 rounds up to 556.
  struct Case {
    const char* reject;
    int min, sec;
    const char* long_min;
    const char* charged;
  } cases[] = {
      {"1", 555, 10, "0:00", "0"},
      {"1", 554, 59, "554:59", "555"},
      {"0", 555, 10, "555:10", "556"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reject) + " " + c.long_min);
    settings.RejectTimeNotOver = c.reject;
    New_Call("1", "1000", "201", c.min, c.sec);
    EXPECT_EQ(Run().min, c.charged);
    EXPECT_EQ(call.str_Call_LongMin, c.long_min);
  }
}

TEST_F(Charge, LongDistanceIntoTheTrunksZoneIsPricedAsLocal) {
  sets[2] = "2";  // LocalSet
  // Only set 2 of class 3 holds 7, so a charge of 7.00 proves that the call was turned into class
  // 3 before its tariff set was looked up. Group and trunk zone are both 3005, which triggers the
  // change.
  calc.Set_Cell(3, 2, 10, "7");
  Code_Row("", "");
  New_Call("5", "3005", "053123456", 1, 0, "3005");
  EXPECT_EQ(Run(), (Priced{"1", "7.00", "-", "7.00"}));
  EXPECT_EQ(call.str_Call_Destype, "3");
}

TEST_F(Charge, TariffSetOfTheExtension) {
  // Each set charges its own number, so the resulting amount names the set that was used. Values
  // outside 1 to 9, empty text and letters fall back to set 1, and 2.5 is cut to 2.
  for (int set = 1; set <= 9; ++set) calc.Set_Cell(1, set, 10, std::to_string(set));
  struct Case {
    const char* internal_set;
    const char* charge;
  } cases[] = {{"0", "1.00"}, {"", "1.00"}, {"10", "1.00"}, {"x", "1.00"}, {"3", "3.00"},
               {"2.5", "2.00"}, {"9", "9.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.internal_set);
    sets[0] = c.internal_set;
    New_Call("1", "1000", "201", 0, 30);
    EXPECT_EQ(Run().charge, c.charge);
  }
}

TEST_F(Charge, CallsShorterThanTheClassMinimumAreRefusedAsTime) {
  struct Case {
    const char* name;
    const char* destype;
    const char* group;
    const char* dial;
    int min, sec;
    // Seconds, compared with the length of the call. Exactly 5 seconds passes a minimum of 5 and 4
    // seconds does not; a call of 1:02 is kept even with a minimum of 90.
    const char* minimum;
    // Seconds added to the call. For class 3 the minimum is tested first, so 0:03 is refused
    // although 3 + 10 would pass, and its length stays 0:03. For class 4 the addition comes first:
    // 13 seconds passes the minimum of 5 and is charged as one minute.
    const char* addition;
    Priced expect;
    const char* long_min;
  } cases[] = {
      {"internal 0:04, minimum 5", "1", "1000", "201", 0, 4, "5", "0", {"1", "-", "-", "-", 0}, "0:04"},
      {"internal 0:05, minimum 5", "1", "1000", "201", 0, 5, "5", "0", {"1", "-", "-", "-", 1}, "0:05"},
      {"internal 1:02, minimum 90", "1", "1000", "201", 1, 2, "90", "0", {"2", "-", "-", "-", 1}, "1:02"},
      {"local tested before the addition", "3", "3001", "021234567", 0, 3, "5", "10", {"1", "-", "-", "-", 0},
       "0:03"},
      {"mobile tested after the addition", "4", "3511", "0812345678", 0, 3, "5", "10",
       {"1", "-", "3.00", "3.00", 1}, "0:13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The class digit becomes a number that selects both the tariff lines and, less one, the entry
    // in seconds.
    const int cls = c.destype[0] - '0';
    seconds[static_cast<std::size_t>(cls - 1)] = c.minimum;
    Line(cls, 8, c.addition);
    New_Call(c.destype, c.group, c.dial, c.min, c.sec);
    EXPECT_EQ(Run(), c.expect);
    EXPECT_EQ(call.str_Call_LongMin, c.long_min);
    EXPECT_EQ(call.str_Call_StatusEnglish, c.expect.show == 0 ? "Time" : "");
  }
  // seconds[0] still holds 90 from the last class 1 case, so a call of 0:04 is refused again, this
  // time to check the wording under the Thai setting.
  settings.str_Language = "Thai";
  New_Call("1", "1000", "201", 0, 4);
  Run();
  EXPECT_EQ(call.str_Call_Status, "เวลา");
  EXPECT_EQ(call.str_Call_StatusThai, "เวลา");
}

TEST_F(Charge, IncompleteDiallingIsRefusedAsDial) {
  // A settings charge of "0" lets the 2.00 of the code row apply, so accepted local calls have a
  // price and differ clearly from refused ones.
  Line(3, 10, "0");
  Code_Row("", "2.00");
  struct Case {
    const char* destype;
    const char* group;
    // Length is judged after the access prefix is taken off. "123402123456" leaves 8 digits and is
    // refused for a local call, "1234021234567" leaves 9 and passes, and "1234" leaves nothing.
    // Short service numbers such as 1133 and code-table groups such as 1101 are exempt; mobile
    // calls need 10 digits and long distance 9.
    const char* dial;
    bool dial_refused;
    const char* min;
  } cases[] = {
      {"3", "3001", "21234567", true, "2"},
      {"3", "3001", "212345678", false, "2"},
      {"3", "3001", "1133", false, "2"},
      {"3", "3001", "1234", true, "2"},
      {"3", "3001", "123402123456", true, "2"},
      {"3", "3001", "1234021234567", false, "2"},
      {"3", "1101", "123", false, "2"},
      {"4", "3511", "081234567", true, "2"},
      {"4", "3511", "0812345678", false, "2"},
      {"4", "3511", "1234081234567", true, "2"},
      {"5", "3005", "05312345", true, "2"},
      {"5", "3005", "053123456", false, "2"},
      {"6", "4001", "12345", false, "2"},
      {"6", "4001", "00123", true, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.destype) + " " + c.dial);
    New_Call(c.destype, c.group, c.dial, 1, 20);
    const Priced p = Run();
    EXPECT_EQ(call.str_Call_StatusEnglish, c.dial_refused ? "Dial" : "");
    EXPECT_EQ(p.show, c.dial_refused ? 0 : 1);
    // The min column is compared for refused calls only. A refused 1:20 shows 2 minutes in classes
    // 3 to 5 but 1 in the international class.
    if (c.dial_refused) {
      EXPECT_EQ(p, (Priced{c.min, "-", "-", "-", 0}));
    }
  }
}

TEST_F(Charge, MinuteRoundingOfTheOptionsSet) {
  Code_Row("", "", "6.00");
  struct Case {
    int min, sec;
    // Choice 1 keeps the seconds for pro rata pricing, 2 rounds up, 3 rounds down and 4 rounds to
    // the nearest minute, so 2:29 gives 2 and 2:40 gives 3. A started first minute counts as 1
    // under all four. A length of 0:00 stays 0 only under choice 2, and choice "0" leaves Min
    // empty with the seconds untouched.
    const char* how;
    const char* charged;
    int seconds_left;
  } cases[] = {
      {2, 40, "1", "2", 40}, {2, 40, "2", "3", 0}, {2, 40, "3", "2", 0}, {2, 40, "4", "3", 0},
      {0, 20, "1", "1", 0},  {0, 20, "2", "1", 0}, {0, 20, "3", "1", 0}, {0, 20, "4", "1", 0},
      {2, 29, "4", "2", 0},  {0, 0, "2", "0", 0},  {0, 0, "1", "1", 0},  {0, 0, "3", "1", 0},
      {0, 0, "4", "1", 0},   {2, 40, "0", "", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ":" + std::to_string(c.sec) + " by " + c.how);
    Option(6, 3, c.how);
    New_Call("6", "4001", "0014412345678", c.min, c.sec);
    EXPECT_EQ(Run().min, c.charged);
    EXPECT_EQ(call.int_Call_Duration_Sec, c.seconds_left);
  }
}

TEST_F(Charge, TimeBandsChooseTheRate) {
  // International: the band's choice picks rate column 8 + kind.
  Code_Row("", "0", "1.00");
  // Column 10 gets 2.00, column 11 gets 3.00 and so on, so the rate shown is the same number as
  // the kind chosen.
  for (int col = 10; col <= 16; ++col) code.row.Cell(col) = std::to_string(col - 8) + ".00";
  Band(6, 1, "2", "08:00:00", "17:00:00");
  Band(6, 2, "1", "00:00:00", "23:59:59");
  struct Case {
    const char* at;
    // Start times belong to the band and end times do not: 08:00:00 takes kind 2, while 17:00:00
    // falls through to band 2 at kind 1. An hour of one digit is still understood, and kinds 0 and
    // 9 fall back to the first rate.
    const char* first_band_kind;
    const char* rate;
  } cases[] = {
      {"08:00:00", "2", "2.00"}, {"17:00:00", "2", "1.00"}, {"23:59:59", "2", "1.00"}, {"8:00:00", "2", "2.00"},
      {"10:00:00", "5", "5.00"}, {"10:00:00", "4", "4.00"}, {"10:00:00", "0", "1.00"}, {"10:00:00", "9", "1.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.at) + " kind " + c.first_band_kind);
    Line(6, 18, c.first_band_kind);
    New_Call("6", "4001", "0014412345678", 1, 0);
    // Must follow New_Call, which sets the time to 10:00:00.
    call.str_Call_LongTime = c.at;
    EXPECT_EQ(Run().rate, c.rate);
  }
  // Long distance takes kinds 1 to 3 only: a kind of 5 counts as 1.
  Band(5, 1, "2", "08:00:00", "17:00:00");
  // The call starts at 10:00:00, inside the band. From zone 3001 to 3030 the first rate is 9.00,
  // the second 4.50 and the third 3.00.
  for (auto [kind, rate] : {std::pair{"2", "4.50"}, std::pair{"3", "3.00"}, std::pair{"5", "9.00"}}) {
    SCOPED_TRACE(kind);
    Line(5, 18, kind);
    New_Call("5", "3030", "053123456", 1, 0);
    EXPECT_EQ(Run().rate, rate);
  }
}

TEST_F(Charge, StepPricing) {
  Line(1, 9, "60");
  Line(1, 12, "2");
  struct Case {
    int min, sec;
    const char* total;
  } cases[] = {{1, 1, "4.00"}, {2, 0, "4.00"}, {0, 0, "0.00"}, {0, 59, "2.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ":" + std::to_string(c.sec));
    New_Call("1", "1000", "201", c.min, c.sec);
    // Charge shows the price of a single step and Total the sum of the steps, so a call of 0:00
    // has a Charge of 2.00 and a Total of 0.00.
    EXPECT_EQ(Run(), (Priced{c.sec > 0 ? std::to_string(c.min + 1) : std::to_string(c.min), "2.00", "-", c.total}));
  }
  // The time addition counts into the steps: 0:50 + 15 s is two steps.
  Line(1, 8, "15");
  New_Call("1", "1000", "201", 0, 50);
  EXPECT_EQ(Run().total, "4.00");
}

TEST_F(Charge, InternalAndIncomingCalls) {
  New_Call("2", "2000", "021234567", 3, 5);
  EXPECT_EQ(Run(), (Priced{"4", "-", "-", "-"}));
  Line(2, 10, "1.5");
  New_Call("2", "2000", "021234567", 3, 5);
  EXPECT_EQ(Run(), (Priced{"4", "1.50", "-", "1.50"}));
  // Show stays as the classifier left it.
  New_Call("1", "1000", "201", 0, 30);
  // Pricing does not turn a hidden internal call into a shown one; compare the unclassified call
  // below, where Show goes from 0 to 1.
  call.int_Call_Show = 0;
  EXPECT_EQ(Run().show, 0);
}

TEST_F(Charge, UnclassifiedCallsHaveNoValues) {
  New_Call("9", "9999", "5", 2, 0);
  call.int_Call_Show = 0;
  EXPECT_EQ(Run(), (Priced{"-", "-", "-", "-", 1}));
}

// ---- per-class rates

TEST_F(Charge, MatrixRatesOfMobileAndLongDistanceCalls) {
  struct Case {
    const char* name;
    const char* destype;
    const char* group;
    const char* dial;
    // The trunk zone is the origin and the group the destination, so direction matters: 3041 to
    // 3042 costs 6.00 a minute but 3042 to 3041 costs 9.00. With the access prefix 1234 in front,
    // the rate is 1.50 in both classes tested.
    const char* zone;
    const char* rate;
    const char* total;  // of three minutes
  } cases[] = {
      {"mobile into the own region", "4", "3511", "0812345678", "3001", "3.00", "9.00"},
      {"mobile to region 2", "4", "3512", "0812345678", "3001", "6.00", "18.00"},
      {"mobile with the access prefix", "4", "3512", "12340812345678", "3001", "1.50", "4.50"},
      {"mobile of no known block", "4", "3500", "0812345678", "3060", "3.00", "9.00"},
      {"long distance 3001 to 3002", "5", "3002", "034123456", "3001", "6.00", "18.00"},
      {"long distance 3001 to 3005", "5", "3005", "034123456", "3001", "3.00", "9.00"},
      {"long distance 3001 to 3030", "5", "3030", "034123456", "3001", "9.00", "27.00"},
      {"long distance with the access prefix", "5", "3030", "1234034123456", "3001", "1.50", "4.50"},
      {"province 41 to 42", "5", "3042", "034123456", "3041", "6.00", "18.00"},
      {"province 42 to 41", "5", "3041", "034123456", "3042", "9.00", "27.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    New_Call(c.destype, c.group, c.dial, 3, 0, c.zone);
    EXPECT_EQ(Run(), (Priced{"3", "-", c.rate, c.total}));
  }
}

TEST_F(Charge, TrunkRateCodes) {
  Code_Row("", "");
  Line(3, 10, "0");
  struct Case {
    const char* name;
    const char* destype;
    const char* group;
    const char* dial;
    // The first digit selects the way of charging and the other three give the amount in
    // hundredths: 0350 is 3.50 per call and 1150 is 1.50 per minute. 2:30 counts as three minutes
    // for 1150, giving 4.50. An amount of zero yields "-" in all three money fields.
    const char* code;
    Priced expect;
  } cases[] = {
      {"per call on a local call", "3", "3001", "021234567", "0350", {"3", "3.50", "-", "3.50"}},
      {"a code with blanks around it", "3", "3001", "021234567", " 0350 ", {"3", "3.50", "-", "3.50"}},
      {"per call of nothing", "3", "3001", "021234567", "0000", {"3", "-", "-", "-"}},
      {"per minute on a local call", "3", "3001", "021234567", "1150", {"3", "-", "1.50", "4.50"}},
      {"per minute on a tie line", "7", "5001", "5001", "1150", {"3", "-", "1.50", "4.50"}},
      {"4 on a tie line is per minute", "7", "5001", "5001", "4150", {"3", "-", "1.50", "4.50"}},
      // 2:30 is charged as two minutes and 30 seconds pro rata
      {"4 replaces the matrix rate", "5", "3030", "034123456", "4150", {"2", "-", "2.00", "5.00"}},
      {"4 replaces the mobile rate", "4", "3512", "0812345678", "4150", {"2", "-", "2.00", "5.00"}},
      {"4 changes nothing on a local call", "3", "3001", "021234567", "4150", {"3", "0.00", "-", "0.00"}},
      {"per call on long distance", "5", "3030", "034123456", "0350", {"3", "3.50", "-", "3.50"}},
      {"per minute of nothing", "4", "3512", "0812345678", "1000", {"3", "-", "-", "-"}},
  };
  // The settings still apply to the replaced rate: 0.50 on top.
  Line(4, 16, "0.50");
  Line(5, 16, "0.50");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    New_Call(c.destype, c.group, c.dial, 2, 30);
    // Set after New_Call, which clears the call and would wipe the code.
    call.str_Call_Trunk_Zone_Kept = c.code;
    EXPECT_EQ(Run(), c.expect);
  }
}

TEST_F(Charge, SettingsLinesOnTheTableRate) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> lines;   // set lines of class 5
    std::vector<std::pair<int, const char*>> options;  // options lines of class 5
    Priced expect;
  } cases[] = {
      // the matrix rate from 3001 to 3002 is 6.00, for 2 minutes
      {"base percentage and base baht", {{17, "10"}, {16, "0.50"}}, {}, {"2", "-", "7.10", "14.20"}},
      {"rate percentage and rate baht win over the base", {{15, "50"}, {14, "1"}, {17, "10"}},
       {}, {"2", "-", "4.00", "8.00"}},
      {"call percentage and call baht", {{11, "10"}, {10, "1"}}, {}, {"2", "1.60", "6.00", "13.60"}},
      {"a step charge replaces the per-call amount", {{11, "10"}, {10, "1"}, {9, "60"}, {12, "0.75"}},
       {}, {"2", "1.50", "6.00", "13.50"}},
      {"charge rounded up", {{11, "10"}, {10, "1"}}, {{5, "2"}}, {"2", "2.00", "6.00", "14.00"}},
      {"charge rounded down", {{11, "10"}, {10, "1"}}, {{5, "3"}}, {"2", "1.00", "6.00", "13.00"}},
      {"rate rounded up", {{17, "10"}, {16, "0.50"}}, {{6, "2"}}, {"2", "-", "8.00", "16.00"}},
      {"rate rounded down", {{17, "10"}, {16, "0.50"}}, {{6, "3"}}, {"2", "-", "7.00", "14.00"}},
      {"total rounded up", {{17, "10"}, {16, "0.50"}}, {{4, "2"}}, {"2", "-", "7.10", "15.00"}},
      {"total rounded down", {{17, "10"}, {16, "0.50"}}, {{4, "3"}}, {"2", "-", "7.10", "14.00"}},
      {"total with no rounding value", {{17, "10"}, {16, "0.50"}}, {{4, ""}}, {"2", "-", "7.10", "14.20"}},
      {"empty options give no charge and no rate", {{10, "1"}}, {{5, ""}, {6, ""}}, {"2", "-", "-", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from first-run settings; otherwise a line written by an earlier case, such
    // as the step charge, would go on replacing the per-call amount.
    Default_Settings();
    for (auto [line, value] : c.lines) Line(5, line, value);
    for (auto [line, value] : c.options) Option(5, line, value);
    New_Call("5", "3002", "034123456", 2, 0);
    EXPECT_EQ(Run(), c.expect);
  }
}

TEST_F(Charge, RateTimesTheSecondsLeftByNormalRounding) {
  // 2:40 at 3.00 per minute with no per-call amount.
  Line(5, 16, "-3.00");  // 6.00 less 3.00
  New_Call("5", "3002", "034123456", 2, 40);
  // 2 × 3.00 plus 40/60 × 3.00 is 6.00 + 2.00. Min shows only the whole minutes, yet the remaining
  // 40 seconds are paid for.
  EXPECT_EQ(Run(), (Priced{"2", "-", "3.00", "8.00"}));
}

TEST_F(Charge, InternationalCalls) {
  struct Case {
    const char* name;
    const char* column8;
    const char* column9;
    std::vector<std::pair<int, const char*>> lines;
    int min, sec;
    Priced expect;
    const char* column8_after;
  } cases[] = {
      {"seconds rounded up to a 30-second step", "0", "6.00", {{9, "30"}}, 1, 10, {"1", "-", "6.00", "9.00"}, "0"},
      {"seconds on a step boundary", "0", "6.00", {{9, "30"}}, 1, 30, {"1", "-", "6.00", "9.00"}, "0"},
      {"seconds pro rata without a step", "0", "6.00", {}, 1, 10, {"1", "-", "6.00", "7.00"}, "0"},
      {"per-call amount of the row", "2.50", "6.00", {}, 2, 0, {"2", "2.50", "6.00", "14.50"}, "2.50"},
      {"per-call share of the row's amount", "2.50", "6.00", {{11, "20"}, {10, "1"}}, 2, 0,
       {"2", "1.50", "6.00", "13.50"}, "1.5"},
      {"no rate", "0", "", {}, 2, 0, {"2", "-", "-", "-"}, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Default_Settings();
    for (auto [line, value] : c.lines) Line(6, line, value);
    // The row has to be filled again for each call, because pricing can overwrite its column 8.
    Code_Row("", c.column8, c.column9);
    New_Call("6", "4001", "0014412345678", c.min, c.sec);
    EXPECT_EQ(Run(), c.expect);
    // The per-call share is written back to the code record as plain text, "1.5", while the call
    // shows "1.50". With no share configured the row keeps its amount.
    EXPECT_EQ(code.Cell(8), c.column8_after);
  }
}

TEST_F(Charge, TieLineAndTelNetCalls) {
  struct Case {
    const char* name;
    const char* destype;
    const char* group;
    // A flat amount counts only when the group lies in the range of its own class: 5001 works for
    // class 7 and 6001 for class 8, but 5001 under class 8 is ignored. The charge is per call; the
    // rate is per minute, so 1.25 × 3 = 3.75.
    const char* flat_charge;
    const char* flat_rate;
    std::vector<std::pair<int, const char*>> lines;
    Priced expect;
  } cases[] = {
      {"flat charge of the group", "7", "5001", "5", "", {}, {"3", "5.00", "-", "5.00"}},
      {"flat charge outside the range", "7", "4999", "5", "", {{10, "2"}}, {"3", "2.00", "-", "2.00"}},
      {"flat rate of the group", "8", "6001", "", "1.25", {}, {"3", "-", "1.25", "3.75"}},
      {"flat rate outside the range", "8", "5001", "", "1.25", {}, {"3", "-", "-", "-"}},
      {"rate of the settings", "7", "5001", "", "", {{14, "2"}}, {"3", "-", "2.00", "6.00"}},
      {"a per-call amount above 10,000 is not used", "7", "5001", "", "", {{10, "10001"}}, {"3", "-", "-", "-"}},
      {"steps", "7", "5001", "", "", {{9, "60"}, {12, "1"}}, {"3", "1.00", "-", "3.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Default_Settings();
    const int cls = c.destype[0] - '0';
    for (auto [line, value] : c.lines) Line(cls, line, value);
    Line(cls, 8, "30");  // never added for these classes
    New_Call(c.destype, c.group, c.group, 2, 30);
    // Flat amounts come in through the same fields that later carry the result, so they are set
    // after New_Call has cleared them.
    call.str_Call_Charge = c.flat_charge;
    call.str_Call_Rate = c.flat_rate;
    EXPECT_EQ(Run(), c.expect);
    EXPECT_EQ(call.str_Call_LongMin, "2:30");  // no time addition
  }
}

TEST_F(Charge, LocalCallsOfTheOperatorsCodeTable) {
  struct Case {
    const char* name;
    const char* mode;
    const char* column8;
    const char* column9;
    // "0" and "0.00" differ here: "0" leaves the row's amount in force, while "0.00" is taken as a
    // real charge of nothing and overrides the 2.00 of the row. In mode 1 both parts are added, so
    // 1.00 + 3 × 0.50 = 2.50.
    const char* line10;
    Priced expect;
  } cases[] = {
      {"flat charge of the row", "0", "2.00", "", "0", {"3", "2.00", "-", "2.00"}},
      {"flat charge replaced by the settings", "0", "2.00", "", "3", {"3", "3.00", "-", "3.00"}},
      {"row amount of nothing", "0", "0.00", "", "0", {"3", "-", "-", "-"}},
      {"empty row amount stays empty", "2", "", "", "0", {"3", "", "-", ""}},
      {"settings of 0.00 charge nothing", "0", "2.00", "", "0.00", {"3", "-", "-", "-"}},
      {"per call plus per minute", "1", "1.00", "0.50", "0", {"3", "1.00", "0.50", "2.50"}},
      {"per minute only", "1", "0.00", "0.50", "0", {"3", "-", "0.50", "1.50"}},
      {"per minute and the settings' charge", "1", "0.00", "0.50", "2", {"3", "2.00", "0.50", "3.50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Line(3, 10, c.line10);
    Code_Row(c.mode, c.column8, c.column9);
    New_Call("3", "1101", "7123", 2, 30);
    EXPECT_EQ(Run(), c.expect);
  }
  // Without a selected row there is no amount to take.
  Line(3, 10, "0");
  code.Clear();
  New_Call("3", "1101", "7123", 2, 30);
  EXPECT_EQ(Run(), (Priced{"3", "-", "-", "-"}));
}

TEST_F(Charge, LocalCallsPlacedByTheNumberingPlan) {
  struct Case {
    const char* name;
    const char* dial;
    std::vector<std::pair<int, const char*>> lines;
    Priced expect;
  } cases[] = {
      {"default charge per call", "021234567", {}, {"3", "3.00", "-", "3.00"}},
      {"the row's amount when the settings hold 0", "021234567", {{10, "0"}}, {"3", "1.20", "-", "1.20"}},
      {"nothing when the settings hold 0.00", "021234567", {{10, "0.00"}}, {"3", "-", "-", "-"}},
      {"steps", "021234567", {{9, "60"}, {12, "1"}}, {"3", "1.00", "-", "3.00"}},
      {"service number at the row's amount", "1133", {{10, "0"}}, {"3", "1.20", "-", "1.20"}},
      {"service number at the settings' charge", "1133", {}, {"3", "3.00", "-", "3.00"}},
      {"service number per minute", "1133", {{10, "0"}, {14, "0.5"}}, {"3", "-", "0.50", "1.50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Default_Settings();
    for (auto [line, value] : c.lines) Line(3, line, value);
    Code_Row("", "1.2");
    New_Call("3", "3001", c.dial, 2, 30);
    EXPECT_EQ(Run(), c.expect);
  }
}

TEST_F(Charge, ZeroAmountsAreWrittenAsNoValue) {
  // A total of 0 gives "-"; a per-call amount of 0 gives Charge "-" with
  // Rate and Total set.
  Line(5, 15, "0.0001");
  New_Call("5", "3002", "034123456", 2, 0);
  // 0.0001 percent of 6.00 is tiny but not zero, so it prints as 0.00. The dash is decided on the
  // number itself, before it is formatted.
  EXPECT_EQ(Run(), (Priced{"2", "-", "0.00", "0.00"}));
  Line(5, 15, "");
  Line(5, 14, "");
  Line(5, 17, "-100");
  New_Call("5", "3002", "034123456", 2, 0);
  EXPECT_EQ(Run(), (Priced{"2", "-", "-", "-"}));
}

// ---- special rates

TEST_F(Charge, SpecialRates) {
  in_force = "YES";
  struct Case {
    const char* name;
    const char* mode;
    // Types 1 and 2 use one code whose last four digits are hundredths, so 51250 is 12.50: type 1
    // per call, type 2 per minute. Types 3 and 4 list local, mobile and long distance in that
    // order. Type 3 charges local per call and the others per minute; type 4 lets a leading 0 mean
    // per call and a leading 1 per minute, so 10500 is 5.00 × 3 = 15.00.
    const char* parameter;
    const char* destype;
    const char* group;
    const char* dial;
    Priced expect;
  } cases[] = {
      {"type 1 local", "1", "50100", "3", "3001", "021234567", {"3", "1.00", "-", "1.00"}},
      {"type 1 with two baht digits", "1", "51250", "4", "3511", "0812345678", {"3", "12.50", "-", "12.50"}},
      {"type 2 mobile", "2", "50600", "4", "3511", "0812345678", {"3", "-", "6.00", "18.00"}},
      {"type 3 local", "3", "0300,0500,0500", "3", "3001", "021234567", {"3", "3.00", "-", "3.00"}},
      {"type 3 mobile", "3", "0300,0500,0500", "4", "3511", "0812345678", {"3", "-", "5.00", "15.00"}},
      {"type 3 long distance", "3", "0300,0500,0500", "5", "3030", "034123456", {"3", "-", "5.00", "15.00"}},
      {"type 4 local", "4", "00300,10500,10300", "3", "3001", "021234567", {"3", "3.00", "-", "3.00"}},
      {"type 4 mobile", "4", "00300,10500,10300", "4", "3511", "0812345678", {"3", "-", "5.00", "15.00"}},
      {"type 4 long distance", "4", "00300,10500,10300", "5", "3030", "034123456", {"3", "-", "3.00", "9.00"}},
      {"type 4 local per minute", "4", "10300,00500,00300", "3", "3001", "021234567", {"3", "-", "3.00", "9.00"}},
      {"type 4 mobile per call", "4", "10300,00500,00300", "4", "3511", "0812345678", {"3", "5.00", "-", "5.00"}},
      {"type 4 long distance per call", "4", "10300,00500,00300", "5", "3030", "034123456",
       {"3", "3.00", "-", "3.00"}},
      {"local to a code-table group is never Dial", "1", "50100", "3", "1101", "7123", {"3", "1.00", "-", "1.00"}},
      {"long distance of 8 characters is Dial", "1", "50100", "5", "3030", "03412345", {"3", "-", "-", "-", 0}},
      {"type 5 outside its period", "5", "", "4", "3511", "0812345678", {"3", "", "", "", 1}},
      {"a type outside 1..4", "7", "50100", "3", "3001", "021234567", {"", "", "", "", 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entry = SpecialRateEntry::Read(std::string("0001>-|") + c.mode + "|" + c.parameter);
    // An ASSERT leaves the test function at once, so a line that cannot be read is never
    // dereferenced, and the remaining cases do not run.
    ASSERT_TRUE(entry);
    // Cleared for each case so that no value of the previous type remains.
    special = {};
    special.str_Special_Rate_Mode = entry->Mode();
    special.str_Special_Rate_Parameter = entry->rate_code;
    special.str_Special_Rate_Value_1 = entry->value_1;
    special.str_Special_Rate_Value_2 = entry->value_2;
    special.str_Special_Rate_Value_3 = entry->value_3;
    New_Call(c.destype, c.group, c.dial, 2, 30);
    EXPECT_EQ(Run(), c.expect);
  }
}

TEST_F(Charge, SpecialRateKeepsTheTimeAdditionAndTheMinimum) {
  in_force = "YES";
  special.str_Special_Rate_Mode = "2";
  special.str_Special_Rate_Parameter = "50050";
  struct Case {
    int min, sec;
    const char* addition;
    const char* minimum;
    // The code 50050 gives 0.50 per minute. 0:50 plus 15 seconds is 1:05, charged as two minutes
    // for 1.00. A zero-length call keeps its rate but totals 0.00, and 4 seconds against a minimum
    // of 5 is still refused.
    Priced expect;
  } cases[] = {
      {1, 0, "0", "0", {"1", "-", "0.50", "0.50"}},
      {0, 0, "0", "0", {"0", "-", "0.50", "0.00"}},
      {0, 50, "15", "0", {"2", "-", "0.50", "1.00"}},
      {0, 4, "0", "5", {"1", "-", "-", "-", 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ":" + std::to_string(c.sec));
    Line(4, 8, c.addition);
    seconds[3] = c.minimum;
    New_Call("4", "3511", "0812345678", c.min, c.sec);
    EXPECT_EQ(Run(), c.expect);
  }
  // International calls never take a special rate.
  Code_Row("", "0", "6.00");
  // in_force is still "YES" with type 2 loaded, so a rate of 6.00 from the code row shows that the
  // special rate was passed over.
  New_Call("6", "4001", "0014412345678", 1, 0);
  EXPECT_EQ(Run(), (Priced{"1", "-", "6.00", "6.00"}));
}

// ---- exact money and calls that cannot be priced

TEST_F(Charge, TotalsKeepTheirCentsWhateverTheirSize) {
  Line(4, 14, "12345.6789");
  Option(4, 6, "1");
  New_Call("4", "3511", "0812345678", 100, 0);
  // The rate is shown rounded but multiplied unrounded: 12345.6789 × 100 = 1,234,567.89.
  // Multiplying the displayed 12,345.68 would give 1,234,568.00.
  EXPECT_EQ(Run(), (Priced{"100", "-", "12,345.68", "1,234,567.89"}));
}

TEST_F(Charge, TotalsAreComputedFromNumbersNotFromFormattedText) {
  // Four digits before the point put a comma in the displayed charge. The total still adds up as
  // 1234.50 + 2 × 1.00, which would fail if "1,234.50" were read back by a parser that stops at
  // the comma.
  Line(3, 10, "1234.50");
  Code_Row("1", "1.00", "1.00");
  New_Call("3", "1101", "7123", 2, 0);
  EXPECT_EQ(Run(), (Priced{"2", "1,234.50", "1.00", "1,236.50"}));
}

TEST_F(Charge, StepBelowOneSecondIsNoStepAndIsLogged) {
  Line(1, 12, "2");
  // No count of steps can be formed from a length of zero or less than a second, so the step price
  // of 2 is not applied and the call has no charge.
  for (const char* step : {"0.4", "0", ""}) {
    SCOPED_TRACE(step);
    Line(1, 9, step);
    New_Call("1", "1000", "201", 1, 10);
    EXPECT_EQ(Run(), (Priced{"2", "-", "-", "-"}));
  }
  EXPECT_TRUE(app.Diag_Has("rating", "time step 0 is below one second"));
  Line(6, 9, "0.4");
  Code_Row("", "0", "6.00");
  New_Call("6", "4001", "0014412345678", 1, 10);
  // The remaining 10 seconds fall back to pro rata pricing, 6.00 + 1.00, just as if no step were
  // configured.
  EXPECT_EQ(Run(), (Priced{"1", "-", "6.00", "7.00"}));
  EXPECT_TRUE(app.Diag_Has("rating", "time step 0.4 is below one second"));
}

TEST_F(Charge, LongDistanceWithoutAPlaceInTheMatrixIsLeftUnpricedAndLogged) {
  struct Case {
    const char* name;
    const char* group;
    const char* zone;
  } cases[] = {
      {"a code-table group", "3000", "3001"},
      {"a trunk zone below the provinces", "3005", "2990"},
      {"a trunk zone beyond the matrix", "3005", "3095"},
      {"a destination beyond the provinces", "3080", "3001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    New_Call("5", c.group, "034123456", 2, 0, c.zone);
    // Min is still filled in and the call stays shown; only the money fields get "-". The cases
    // step off the matrix on both sides, by destination and by origin.
    EXPECT_EQ(Run(), (Priced{"2", "-", "-", "-", 1}));
  }
  // Checked once after the loop, so the log line of a single case is enough to satisfy it.
  EXPECT_TRUE(app.Diag_Has("rating", "no place in the long-distance matrix"));
}

TEST_F(Charge, CompletionChargesThroughItsHook) {
  CompletionSettings completion;
  TrunkLineMarks trunk{"1", "0", "0", "0"};
  const ChargeInputs charge_in{settings, calc, matrix, sets, seconds, special, in_force, code};
  // The first hook stands in for classifying and the second prices the call. The second captures
  // charge_in by reference, so charge_in has to be declared before these inputs and outlive them.
  const CompletionInputs in{completion, trunk,
                            [](CurrentCall& c) {
                              c.str_Call_Destype = "4";
                              c.str_Call_DestinationGroup = "3512";
                              c.int_Call_Show = 1;
                            },
                            [&](CurrentCall& c) { Calculate_Charge(c, charge_in); }};
  // The call is cleared and given no class or group, so those can come only from the classifying
  // hook. A rate of 6.00 therefore shows that classifying ran before pricing; 1:30 at that rate is
  // 9.00.
  Clear_Current_Call(call);
  call.str_Call_Start_Key = "15/03/24 08:15:02";
  call.str_Call_DialNumber = "0812345678";
  call.str_Call_Trunk_Zone = "3001";
  call.int_Call_Duration_Min = 1;
  call.int_Call_Duration_Sec = 30;
  ASSERT_TRUE(Complete_Call_DD_MM_YY(call, in));
  EXPECT_EQ((Priced{call.str_Call_Min, call.str_Call_Charge, call.str_Call_Rate, call.str_Call_Total,
                    call.int_Call_Show}),
            (Priced{"1", "-", "6.00", "9.00"}));
}

}  // namespace
}  // namespace ovira
