#pragma once
// The checks of the criteria window's typed fields, as pure functions: text
// in, the text the box then shows and whether it stays white out. A range
// box (dates, start and end time) is marked yellow while its value is
// refused; the daily time window gets its default back; the cost and
// duration limits are only normalised. No check shows a message.
#include <string>
#include <string_view>

namespace ovira {

inline constexpr std::string_view kPeriodStartDefault = "00:00:00";
inline constexpr std::string_view kPeriodEndDefault = "23:59:59";

struct FieldCheck {
  std::string text;  // what the box shows afterwards
  bool valid = true; // white; false paints it yellow
};

// At every change of a date box: "dd/mm/yyyy" (blanks at the ends aside),
// day 1-31, month 1-12, year 1900-3000, no 31st in a short month. The
// 29th and 30th of February pass in every year.
bool Date_Text_Valid(std::string_view text);

// On leaving a date box that shows `text` with colour `valid`: blanks go,
// a one-digit day or month gets its "0", a year above 2500 loses 543. Each
// rewrite that changes the text runs the change check; the leave check
// itself only ever refuses: an empty part, more than two "/", a one-digit
// day or month out of range, a year outside 2000-2080.
FieldCheck Date_Leave_Check(std::string_view text, bool valid);

// On leaving the start or end time box: a readable time of day becomes
// "hh:mm:ss" (8:5 gives 08:05:00); ".", "," and ";" become ":"; the result
// must be a time of day. The end box reads "23:59" and "23:59:" as the
// day's last second.
FieldCheck Time_Leave_Check(std::string_view text, bool end_box);

// On leaving a box of the daily time window: as the time check, blanks
// removed, and a refused value gives the box's default back. The colour
// stays as it is.
std::string Period_Leave_Check(std::string_view text, std::string_view default_text);

// On leaving the lowest cost: ":" and ";" become ".", blanks go, and a text
// without "." gets ".00" (12 gives 12.00; a comma stays).
std::string Min_Cost_Leave(std::string_view text);
// On leaving the shortest duration: blanks go, ".", "," and ";" become ":",
// and a text without ":" gets ":00" (3 gives 3:00).
std::string Min_Time_Leave(std::string_view text);

// The default texts of an opening: the kept value, or the first day of
// the month, today, the day's first and last second.
struct CriteriaDefaults {
  std::string start_date, end_date, start_time, end_time;
};
CriteriaDefaults Criteria_Box_Defaults(std::string_view kept_start_date, std::string_view kept_end_date,
                                       std::string_view kept_start_time, std::string_view kept_end_time, int year,
                                       int month, int day);

}  // namespace ovira
