// The checks of the criteria window's typed fields: one table per check,
// typed text in, the text the box shows and its colour out.
#include "main/report_windows/criteria_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "main/reports/engine/call_filters.h"

namespace ovira {
namespace {

TEST(DateChangeCheck, TypingTurnsWhiteOnlyAtTheTenthCharacter) {
  const std::string typed = "01/02/2024";
  for (std::size_t n = 1; n < typed.size(); ++n) EXPECT_FALSE(Date_Text_Valid(typed.substr(0, n))) << n;
  EXPECT_TRUE(Date_Text_Valid(typed));
}

TEST(DateChangeCheck, RangesAndShortMonths) {
  struct Case {
    const char* text;
    bool valid;
  };
  for (const Case& c : {Case{"31/04/2024", false}, Case{"31/02/2024", false}, Case{"31/11/2024", false},
                        Case{"31/12/2024", true}, Case{"30/02/2024", true}, Case{"29/02/2023", true},
                        Case{"01/02/2090", true}, Case{"01/02/1999", true}, Case{"01/02/2999", true},
                        Case{"  01/02/2024 ", true}, Case{"00/02/2024", false}, Case{"01/13/2024", false},
                        Case{"01/02/1899", false}, Case{"01/02/3001", false}, Case{"01-02-2024", false},
                        Case{"aa/02/2024", false}, Case{"", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Date_Text_Valid(c.text), c.valid);
  }
}

TEST(DateLeaveCheck, RewritesAndRefusals) {
  struct Case {
    const char* typed;
    bool valid_before;  // the colour the change check left
    const char* text;
    bool valid;
  };
  for (const Case& c : {
           Case{"1/2/2567", false, "01/02/2024", true},       // day, month and Buddhist year at once
           Case{" 05/01/2567 ", true, "05/01/2024", true},    // blanks go
           Case{"01/02/2090", true, "01/02/2090", false},     // white while typed, refused on leaving
           Case{"01/02/1999", true, "01/02/1999", false},
           Case{"01/02/2999", true, "01/02/2456", false},     // a later era year still out of range
           Case{"30/02/2024", true, "30/02/2024", true},
           Case{"", false, "", false},
           Case{"1/2", false, "1/2", false},
           Case{"01/02/2024/1", false, "01/02/2024/1", false},  // more than two "/"
           Case{"0/2/2024", false, "00/02/2024", false},       // a one-digit day out of range
           Case{"01/0/2024", false, "01/00/2024", false},      // a one-digit month out of range
           Case{"01/13/2024", false, "01/13/2024", false},     // two-digit parts: the change check's colour
       }) {
    SCOPED_TRACE(c.typed);
    const FieldCheck r = Date_Leave_Check(c.typed, c.valid_before);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.valid, c.valid);
  }
}

TEST(TimeLeaveCheck, RangeBoxes) {
  struct Case {
    const char* typed;
    bool end_box;
    const char* text;
    bool valid;
  };
  for (const Case& c : {
           Case{"23:59", true, "23:59:59", true},
           Case{"23:59:", true, "23:59:59", true},
           Case{"23:59", false, "23:59:00", true},
           Case{"8:5", false, "08:05:00", true},
           Case{" 7:30:15 ", false, "07:30:15", true},
           Case{"24:00:00", false, "24:00:00", false},
           Case{"08,30,00", false, "08:30:00", true},
           Case{"08.30;00", true, "08:30:00", true},
           Case{"12:60:00", false, "12:60:00", false},
           Case{"", false, "", false},
           Case{"", true, "", false},
           Case{"8", false, "8", false},
       }) {
    SCOPED_TRACE(c.typed);
    const FieldCheck r = Time_Leave_Check(c.typed, c.end_box);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.valid, c.valid);
  }
}

TEST(TimeLeaveCheck, TheDailyWindowGetsItsDefaultBack) {
  struct Case {
    const char* typed;
    std::string_view default_text;
    const char* text;
  };
  for (const Case& c : {
           Case{"25:00:00", kPeriodStartDefault, "00:00:00"},
           Case{"25:00:00", kPeriodEndDefault, "23:59:59"},
           Case{"", kPeriodStartDefault, "00:00:00"},
           Case{"", kPeriodEndDefault, "23:59:59"},
           Case{"23:59", kPeriodEndDefault, "23:59:00"},  // no last-second rule here
           Case{"8:5", kPeriodStartDefault, "08:05:00"},
           Case{"08.30.00", kPeriodStartDefault, "08:30:00"},
       }) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Period_Leave_Check(c.typed, c.default_text), c.text);
  }
}

TEST(LimitNormalisation, CostAndDuration) {
  struct Case {
    const char* typed;
    const char* text;
  };
  for (const Case& c : {Case{"12", "12.00"}, Case{"12:5", "12.5"}, Case{"", ".00"}, Case{"1,000", "1,000.00"},
                        Case{" 3 ; 5", "3.5"}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Min_Cost_Leave(c.typed), c.text);
  }
  for (const Case& c : {Case{"3", "3:00"}, Case{"2.30", "2:30"}, Case{"", ":00"}, Case{"1 , 30", "1:30"},
                        Case{"1;05", "1:05"}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Min_Time_Leave(c.typed), c.text);
  }
}

// The normalised limits are read as numbers: a cost with decimals is money,
// a duration's digits after the separator are seconds.
TEST(LimitNormalisation, TheLimitsReadAsMoneyAndSeconds) {
  EXPECT_EQ(Min_Cost_Amount(Min_Cost_Leave("12:5")).Units(), Min_Cost_Amount("12.50").Units());
  EXPECT_NE(Min_Cost_Amount(Min_Cost_Leave("12:5")).Units(), Min_Cost_Amount("125").Units());
  // The window stores "2:30" as "2.30": two minutes thirty.
  EXPECT_EQ(Min_Time_Seconds("2.30"), 150);
  EXPECT_GT(Min_Time_Seconds("1.05"), Min_Time_Seconds("0.59"));
  EXPECT_EQ(Min_Time_Seconds("3.00"), 180);
}

TEST(CriteriaDefaults, KeptValuesOrTheMonthSoFar) {
  const CriteriaDefaults fresh = Criteria_Box_Defaults("", " ", "", "", 2026, 3, 7);
  EXPECT_EQ(fresh.start_date, "01/03/2026");
  EXPECT_EQ(fresh.end_date, "07/03/2026");
  EXPECT_EQ(fresh.start_time, "00:00:00");
  EXPECT_EQ(fresh.end_time, "23:59:59");
  const CriteriaDefaults kept = Criteria_Box_Defaults(" 05/01/2024", "10/01/2024 ", "08:00:00", "18:00:00", 2026, 3, 7);
  EXPECT_EQ(kept.start_date, "05/01/2024");
  EXPECT_EQ(kept.end_date, "10/01/2024");
  EXPECT_EQ(kept.start_time, "08:00:00");
  EXPECT_EQ(kept.end_time, "18:00:00");
}

}  // namespace
}  // namespace ovira
