#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ovira {

// A duration written "m:ss" as seconds. Blanks at the ends are ignored; "0",
// "-" and the empty text are no time. The seconds are the last two
// characters, two digits 00..59; the minutes whatever stands before the
// ":" third from the end, digits only (none reads 0), growing past 59. Any
// other text is malformed: nullopt.
std::optional<long long> Duration_Text_Seconds(std::string_view text);

// The sum of two durations written "m:ss", as "m:ss" with the minutes growing
// without an hour. A malformed duration (too short, a missing ":", seconds
// past 59, letters, a sign) counts as 0:00, so one bad value never stops a
// sum. The order of the two arguments does not change the result.
std::string Line_Result_Time_Add(std::string_view strDataKeep, std::string_view strDataAdd);

// The same rule under the name the reports use.
inline std::string Set_Add_Time_vim_LongMin(std::string_view keep, std::string_view add) {
  return Line_Result_Time_Add(keep, add);
}

}  // namespace ovira
