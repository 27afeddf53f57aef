/*
 * Normalises and judges the texts typed as dates, times and limits. The leave checks rewrite a
 * text first and judge the result, sharing the small readers at the top; a refusal comes back as a
 * flag, except for the daily window, which swaps in a default, and the two limits, which are not
 * judged. No state is kept between calls, so a caller passes in a date box's present verdict and
 * takes the new one back.
 */
#include "main/report_windows/criteria_fields.h"

#include <cstdio>

#include "shared/text.h"

namespace ovira {
namespace {

// The number the leading digits of a text spell; 0 when it begins otherwise.
long Leading_Number(std::string_view text) {
  long n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') break;
    // Digits past this bound are skipped, so the largest result is 999999999, which fits a 32-bit
    // long however many digits are typed.
    if (n < 100000000) n = n * 10 + (ch - '0');
  }
  return n;
}

std::string Replace_Chars(std::string_view text, std::string_view from, char to) {
  std::string out(text);
  for (char& ch : out)
    if (from.find(ch) != std::string_view::npos) ch = to;
  return out;
}

std::string Two_Digits(long n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02ld", n);
  return buf;
}

// A time of day as "h:m" or "h:m:s" with one or two digits a part; the
// answer is "hh:mm:ss", or empty when the text does not read as a time.
std::string Read_Time_Of_Day(std::string_view text) {
  const std::vector<std::string> parts = Split_Text(text, ":");
  if (parts.size() < 2 || parts.size() > 3) return {};
  // Parts that were not typed stay 0, so "8:5" has 0 seconds.
  long value[3] = {0, 0, 0};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    // Leading_Number stops quietly at the first other character, so this test is what refuses a
    // part such as "5x".
    if (p.empty() || p.size() > 2 || !Is_All_Digits(p)) return {};
    value[i] = Leading_Number(p);
  }
  if (value[0] > 23 || value[1] > 59 || value[2] > 59) return {};
  return Two_Digits(value[0]) + ":" + Two_Digits(value[1]) + ":" + Two_Digits(value[2]);
}

bool Time_Text_Valid(std::string_view t) {
  if (t.size() != 8 || t[2] != ':' || t[5] != ':') return false;
  const long h = Leading_Number(t.substr(0, 2)), m = Leading_Number(t.substr(3, 2)),
             s = Leading_Number(t.substr(6, 2));
  return h <= 23 && m <= 59 && s <= 59;
}

// Steps shared by the range and window time checks: the readable time
// rewritten, then the length, the separators and the ranges. `blanks_out`
// removes every blank before the separators are replaced.
FieldCheck Check_Time(std::string text, bool blanks_out) {
  // Only ":" separates the parts here. "8:30" is padded to 08:30:00 before the length test, while
  // "8.30.00" is left alone and refused with 7 characters; "08.30.00" has 8 and gets its colons
  // below.
  const std::string read = Read_Time_Of_Day(Trim_Blanks(text));
  if (!read.empty()) text = read;
  text = Trim_Blanks(text);
  if (Char_Count(text) != 8) return {text, false};
  // The length has already been tested, so a blank inside still costs a character: "08: 5:00"
  // passes with 8, shrinks to "08:5:00" and is refused by Time_Text_Valid.
  if (blanks_out) text = Remove_Every(text, " ");
  text = Replace_Chars(text, ".,;", ':');
  return {text, Time_Text_Valid(text)};
}

}  // namespace

bool Date_Text_Valid(std::string_view text) {
  const std::string_view t = Trim_Blanks_View(text);
  // The fixed length comes first, so the cuts at positions 0, 3 and 6 below stay inside the text.
  if (t.size() != 10 || t[2] != '/' || t[5] != '/') return false;
  const long day = Leading_Number(t.substr(0, 2)), month = Leading_Number(t.substr(3, 2)),
             year = Leading_Number(t.substr(6, 4));
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1900 || year > 3000) return false;
  if (day == 31 && (month == 2 || month == 4 || month == 6 || month == 9 || month == 11)) return false;
  return true;
}

FieldCheck Date_Leave_Check(std::string_view text, bool valid) {
  FieldCheck r{std::string(text), valid};
  // An unchanged text keeps the verdict it came with, so a box already refused does not turn valid
  // merely by being left again.
  auto rewrite = [&r](std::string next) {
    if (next == r.text) return;
    r.text = std::move(next);
    r.valid = Date_Text_Valid(r.text);
  };
  rewrite(Remove_Every(r.text, " "));
  const std::vector<std::string> parts = Split_Text(r.text, "/");
  if (parts.size() != 3 || parts[0].empty() || parts[1].empty() || parts[2].empty()) {
    r.valid = false;
    return r;
  }
  std::string day = parts[0], month = parts[1], year = parts[2];
  // Kept apart from r.valid and applied at the end, because every later rewrite that changes the
  // text sets r.valid afresh.
  bool refused = false;
  if (Char_Count(day) == 1) {
    day = "0" + day;
    rewrite(day + "/" + month + "/" + year);
    const long d = Leading_Number(day);
    if (d < 1 || d > 31) refused = true;
  }
  if (Char_Count(month) == 1) {
    month = "0" + month;
    rewrite(day + "/" + month + "/" + year);
    const long m = Leading_Number(month);
    if (m < 1 || m > 12) refused = true;
  }
  long y = Leading_Number(year);
  // 5/3/2567 has become 05/03/2567 by now and ends as 05/03/2024. The range below is tested on the
  // reduced year, so typed years 2543 to 2623 land in 2000 to 2080, while 2500 is not reduced and
  // is refused.
  if (y > 2500) {
    y -= 543;
    year = std::to_string(y);
    rewrite(day + "/" + month + "/" + year);
  }
  if (refused || y < 2000 || y > 2080) r.valid = false;
  return r;
}

FieldCheck Time_Leave_Check(std::string_view text, bool end_box) {
  std::string t(text);
  // Without this the general reading would give 23:59:00 and lose the last 59 seconds of the day.
  if (end_box && (t == "23:59" || t == "23:59:")) t = "23:59:59";
  return Check_Time(std::move(t), false);
}

std::string Period_Leave_Check(std::string_view text, std::string_view default_text) {
  FieldCheck r = Check_Time(std::string(text), true);
  // The default is handed back as it is, without a check of its own.
  return r.valid ? r.text : std::string(default_text);
}

std::string Min_Cost_Leave(std::string_view text) {
  std::string t = Replace_Chars(text, ":", '.');
  t = Remove_Every(t, " ");
  t = Replace_Chars(t, ";", '.');
  // A separator anywhere in the text is enough: "12:5" gives 12.5, and an empty text gives ".00".
  if (t.find('.') == std::string::npos) t += ".00";
  return t;
}

std::string Min_Time_Leave(std::string_view text) {
  std::string t = Remove_Every(text, " ");
  t = Replace_Chars(t, ".,;", ':');
  if (t.find(':') == std::string::npos) t += ":00";
  return t;
}

CriteriaDefaults Criteria_Box_Defaults(std::string_view kept_start_date, std::string_view kept_end_date,
                                       std::string_view kept_start_time, std::string_view kept_end_time, int year,
                                       int month, int day) {
  // A kept text of blanks counts as none. On 7 March 2024 the fallbacks are 01/03/2024 and
  // 07/03/2024; kept texts are trimmed but not checked.
  auto kept_or = [](std::string_view kept, std::string fallback) {
    const std::string t = Trim_Blanks(kept);
    return t.empty() ? fallback : t;
  };
  const std::string month_year = "/" + Two_Digits(month) + "/" + std::to_string(year);
  return {kept_or(kept_start_date, "01" + month_year), kept_or(kept_end_date, Two_Digits(day) + month_year),
          kept_or(kept_start_time, "00:00:00"), kept_or(kept_end_time, "23:59:59")};
}

}  // namespace ovira
