/*
 * Converts between the stored forms of a call's fields and typed values or display text: dates and
 * times are split by division, amounts and class numbers are parsed from trimmed text. The two
 * validity checks tell which numbers name a real day or time, and the month reader skips rows that
 * fail them.
 */
#include "main/reports/engine/call_row.h"

#include <cstdio>

#include "platform/clock.h"
#include "shared/text.h"

namespace ovira {

std::string CallRow::Date_Text() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld/%02lld/%04lld", static_cast<long long>(Date % 100),
                static_cast<long long>(Date / 100 % 100), static_cast<long long>(Date / 10000));
  return buf;
}

std::string CallRow::LongTime_Text() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(LongTime / 10000),
                static_cast<long long>(LongTime / 100 % 100), static_cast<long long>(LongTime % 100));
  return buf;
}

Decimal Money_Of(std::string_view text) {
  // Most amounts hold no separator: they are read where they lie.
  std::string without_separators;
  // The view is pointed at the local string, so that string is declared outside the if and lives
  // until the parse is done.
  if (text.find(',') != std::string_view::npos) text = without_separators = Remove_Every(text, ",");
  const std::string_view t = Trim_Blanks_View(text);
  if (t.empty() || t == "-" || t == "0") return Decimal();
  return Decimal::From_Text(t);
}

int Destype_Number(std::string_view text) {
  const std::string_view t = Trim_Blanks_View(text);
  // Checked before the loop: four digits keep n at 9999 or less, so the sum cannot overflow.
  if (!Is_All_Digits(t) || t.size() > 4) return 0;
  int n = 0;
  for (char c : t) n = n * 10 + (c - '0');
  return n;
}

bool Valid_Date_Number(std::int64_t d) {
  // 20240229 splits into 2024, 2 and 29; the month is checked before its length is asked for.
  const std::int64_t year = d / 10000, month = d / 100 % 100, day = d % 100;
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  return day >= 1 && day <= Days_In_Month(static_cast<int>(year), static_cast<int>(month));
}

bool Valid_Time_Number(std::int64_t t) {
  return t >= 0 && t / 10000 < 24 && t / 100 % 100 < 60 && t % 100 < 60;
}

}  // namespace ovira
