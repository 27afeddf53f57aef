#pragma once
#include <chrono>
#include <functional>
#include <string>

namespace ovira {

// A local wall-clock reading, broken down the way the programs use it.
struct LocalDateTime {
  int year = 1970;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 4;  // 1 = Sunday ... 7 = Saturday

  std::chrono::sys_days Date() const;
  // yyyymmdd and hhmmss as numbers, the forms stored in the databases.
  long Date_Number() const { return year * 10000L + month * 100L + day; }
  long Time_Number() const { return hour * 10000L + minute * 100L + second; }
  // "dd/MM/yyyy HH:mm:ss", the general date format.
  std::string General() const;
  static LocalDateTime From(std::chrono::sys_days date, int hour, int minute, int second);
};

// Everything that reads the date or time takes a Clock, so tests can fix it.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() const = 0;
};

class SystemClock final : public Clock {
 public:
  LocalDateTime Now() const override;
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(LocalDateTime at) : at_(at) {}
  LocalDateTime Now() const override { return at_; }
  void Set(LocalDateTime at) { at_ = at; }
  void Advance_Seconds(long seconds);

 private:
  LocalDateTime at_;
};

// The program's clock unless a test installs another.
const Clock& Program_Clock();
void Set_Program_Clock(const Clock* clock);  // nullptr restores the system clock

int Days_In_Month(int year, int month);

// Monotonic time for work that yields after a slice of time (a record tick,
// the redraw of a long run's progress). Empty: the steady clock; tests put
// a fake one in.
using WorkTime = std::chrono::steady_clock::time_point;
using WorkClock = std::function<WorkTime()>;
inline WorkTime Work_Now(const WorkClock& clock) { return clock ? clock() : std::chrono::steady_clock::now(); }

}  // namespace ovira
