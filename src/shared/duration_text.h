#pragma once
#include <string>
#include <string_view>

namespace ovira {

// The sum of two durations written "m:ss". "0" and "-" count as "0:00". The
// seconds are the last two characters of each text and the minutes whatever
// stands before the last three, each read by its leading number; seconds
// past 59 carry one minute (once), and the minutes grow without an hour. The
// order of the two arguments does not change the result.
std::string Line_Result_Time_Add(std::string_view strDataKeep, std::string_view strDataAdd);

// The same rule under the name the reports use.
inline std::string Set_Add_Time_vim_LongMin(std::string_view keep, std::string_view add) {
  return Line_Result_Time_Add(keep, add);
}

}  // namespace ovira
