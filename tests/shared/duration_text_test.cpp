#include "shared/duration_text.h"

#include <gtest/gtest.h>

namespace ovira {
namespace {

struct TimeAddCase {
  const char* keep;
  const char* add;
  const char* sum;
};

TEST(LineResultTimeAdd, AddsMinutesAndSecondsByPosition) {
  const TimeAddCase cases[] = {
      {"12:45", "3:30", "16:15"},  // 75 s: one minute carried
      {"-", "0:07", "0:07"},       {"0", "0", "0:00"},        {"-", "-", "0:00"},
      {"59:59", "0:01", "60:00"},  // no hours are formed
      {"125:30", "0:45", "126:15"}, {"0:59", "0:00", "0:59"}, {"0:30", "0:30", "1:00"},
      {"01:05", "0:00", "1:05"},   // a leading zero of the minutes is not kept
      {"1:5", "0:10", "0:10"},     // by position: ":5" reads 0, nothing before it
      {"3:00", "12:45", "15:45"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Line_Result_Time_Add(c.keep, c.add), c.sum) << c.keep << " + " << c.add;
    EXPECT_EQ(Set_Add_Time_vim_LongMin(c.add, c.keep), c.sum) << "either order";
  }
}

// A malformed duration counts as 0:00 and never stops the sum.
TEST(LineResultTimeAdd, MalformedDurationsCountAsNothing) {
  const TimeAddCase cases[] = {
      {"", "1:05", "1:05"},       {"5", "1:05", "1:05"},        // shorter than three characters
      {"12", "0:30", "0:30"},     {"ab", "0:30", "0:30"},
      {"1:75", "0:50", "0:50"},   // seconds past 59
      {"1;30", "0:30", "0:30"},   {"abc", "0:30", "0:30"},      // no ":" before the seconds
      {"x:30", "0:30", "0:30"},   {"-1:30", "0:30", "0:30"},    // letters or a sign in the minutes
      {"1:3x", "0:30", "0:30"},
      {" 12:45 ", "3:30", "16:15"},  // blanks at the ends are not part of it
      {":45", "0:30", "1:15"},       // no minutes read as none
      {"0:59", "0:59", "1:58"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Line_Result_Time_Add(c.keep, c.add), c.sum) << c.keep << " + " << c.add;
    EXPECT_EQ(Set_Add_Time_vim_LongMin(c.add, c.keep), c.sum) << "either order";
  }
  EXPECT_EQ(Duration_Text_Seconds("125:30"), 125 * 60 + 30);
  EXPECT_EQ(Duration_Text_Seconds("-"), 0);
  EXPECT_EQ(Duration_Text_Seconds("7"), std::nullopt);
}

}  // namespace
}  // namespace ovira
