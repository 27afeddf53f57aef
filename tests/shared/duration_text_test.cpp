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

}  // namespace
}  // namespace ovira
