#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ovira {

// Call-timing seconds of one site, as trimmed texts in column order:
// Type-1..8, Type-11..18, Type-21..28, Type-31..38, TypeAdd-1..4. Key
// "Type-<10g+c>" is the threshold of call class c on a trunk of line kind g,
// "TypeAdd-<g+1>" the seconds given to a 0:00 call on line kind g.
inline constexpr int kTimerSetSites = 9;
inline constexpr int kTimerSetColumns = 36;
using TimerSetRow = std::array<std::string, kTimerSetColumns>;

struct TimerSettings {
  // Element n - 1 holds the row of site n ([TimerSet-<n>]).
  std::array<TimerSetRow, kTimerSetSites> TimerSetTable{};
  // The row of the site being processed; site 1 after loading.
  TimerSetRow TimerSetCurrent{};
};

// Key name and default of one column (0-based).
std::string Timer_Set_Key(int column);
std::string Timer_Set_Default(int column);
// "TimerSet-<n>" for site n (1..9).
std::string Timer_Set_Section(int site);

// Loads all nine rows and makes site 1's row current. A key that is empty or
// missing gets its default, written back within its own site's section only,
// so hand-edited values in any section survive.
void Load_Timer_Set(TimerSettings& timer);

// A value the timing window may store: empty stands for "0"; otherwise a
// whole number from 0 to 32767. Returns the text to store, nothing when the
// value is refused.
std::optional<std::string> Timer_Set_Storable(std::string_view typed);

// Stores one site's 36 values into its own section and its row of the table.
// Refuses the whole row (nothing written, false) when any value is refused by
// Timer_Set_Storable; the other sites' sections are never touched.
bool Save_Timer_Set_Site(TimerSettings& timer, int site, const TimerSetRow& row);

// The eleven call-display switches of the live list, each "1" or "0" as
// stored (trimmed).
struct CallingShowFlags {
  std::string str_Calling_Show_Type_1;
  std::string str_Calling_Show_Type_2;
  std::string str_Calling_Show_Type_3;
  std::string str_Calling_Show_Type_4;
  std::string str_Calling_Show_Type_5;
  std::string str_Calling_Show_Type_6;
  std::string str_Calling_Show_Type_7;
  std::string str_Calling_Show_Type_8;
  std::string str_Calling_Show_Mistake;
  std::string str_Calling_Show_AllMistake;
  std::string str_Calling_Show_DialCode;
};

// Type-1..8, Type-Mistake and Type-DialCode: the group is written with its
// defaults when Type-1 is empty; an older file lacking Type-DialCode gains
// "0" for it.
void Load_Calling_Show(CallingShowFlags& flags);
// Type-AllMistake on its own: "0" when empty, written back.
void Load_Calling_Show_All_Mistake(CallingShowFlags& flags);
// Writes all eleven keys from memory.
void Save_Calling_Show(const CallingShowFlags& flags);

}  // namespace ovira
