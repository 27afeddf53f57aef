/*
 * Supplies the date and time through a replaceable clock and converts between calendar fields and
 * day counts. SystemClock and FixedClock both build their readings with LocalDateTime::From, which
 * works out the weekday.
 */
#include "platform/clock.h"

#include <cstdio>
#include <ctime>

namespace ovira {

using namespace std::chrono;

sys_days LocalDateTime::Date() const {
  return sys_days{year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                 std::chrono::day{static_cast<unsigned>(day)}}};
}

std::string LocalDateTime::General() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", day, month, year, hour, minute, second);
  return buf;
}

LocalDateTime LocalDateTime::From(sys_days date, int hour, int minute, int second) {
  year_month_day ymd{date};
  LocalDateTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  // The library counts Sunday as 0, the programs as 1.
  t.weekday = static_cast<int>(std::chrono::weekday{date}.c_encoding()) + 1;
  return t;
}

LocalDateTime SystemClock::Now() const {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return LocalDateTime::From(
      sys_days{year_month_day{std::chrono::year{tm.tm_year + 1900}, std::chrono::month{static_cast<unsigned>(tm.tm_mon + 1)},
                              std::chrono::day{static_cast<unsigned>(tm.tm_mday)}}},
      tm.tm_hour, tm.tm_min, tm.tm_sec);
}

void FixedClock::Advance_Seconds(long seconds) {
  long total = at_.hour * 3600L + at_.minute * 60L + at_.second + seconds;
  // Rounds down for negative totals too: one second back from 00:00:00 gives total -1, days -1 and
  // a remainder of 86399, which is 23:59:59 of the day before.
  long days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
  total -= days * 86400;
  at_ = LocalDateTime::From(at_.Date() + std::chrono::days{days}, static_cast<int>(total / 3600),
                            static_cast<int>(total / 60 % 60), static_cast<int>(total % 60));
}

namespace {
const SystemClock kSystemClock;
const Clock* g_clock = &kSystemClock;
}  // namespace

const Clock& Program_Clock() { return *g_clock; }
// Only the pointer is kept, so an installed clock must live until another replaces it.
void Set_Program_Clock(const Clock* clock) { g_clock = clock ? clock : &kSystemClock; }

int Days_In_Month(int year, int month) {
  if (month < 1 || month > 12) return 0;
  // The calendar library knows leap years: February 2024 gives 29.
  auto last = year_month_day_last{std::chrono::year{year}, month_day_last{std::chrono::month{static_cast<unsigned>(month)}}};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

}  // namespace ovira
