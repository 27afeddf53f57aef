#pragma once
// Field helpers for fixed-column records. Positions are 1-based and a range
// includes both ends; a cut past the end gives what exists.
#include <string>
#include <string_view>

#include "main/call/current_call.h"

namespace ovira {

// Characters `from` to `to` of a record.
struct Cols {
  int from = 0;
  int to = 0;
};

// The characters of the range, blanks at both ends removed.
std::string Cut(std::string_view work, Cols cols);
// The characters of the range as they stand.
std::string Cut_Raw(std::string_view work, Cols cols);
// Cut and Cut_Raw as views into the record (no copy).
std::string_view Cut_View(std::string_view work, Cols cols);
std::string_view Cut_Raw_View(std::string_view work, Cols cols);
// True when the character at `pos` is `ch`.
bool Char_At(std::string_view work, int pos, char ch);
// Val of the trimmed range, rounded to a whole number.
long long Whole_Of(std::string_view work, Cols cols);

// True when every listed position (0 = none) holds `ch`.
template <size_t N>
bool Chars_At(std::string_view work, const int (&positions)[N], char ch) {
  for (int pos : positions)
    if (pos > 0 && !Char_At(work, pos, ch)) return false;
  return true;
}

// Where a record prints the date and time of a call, two characters each.
struct DateTimeCols {
  Cols day, month, hour, minute, second;
};
// "MMDDhhmmss" from the trimmed fields.
std::string Key_MMDDhhmmss(std::string_view work, const DateTimeCols& cols);

// Where a record prints the duration as hours, minutes and seconds.
struct DurationCols {
  Cols hours, minutes, seconds;
};

// The call fields most records print in columns of their own.
struct CallCols {
  Cols extension, trunk, number, account;
};
// Extension, trunk, dialled number and account code, each trimmed; the user
// is the extension.
void Cut_Call_Fields(CurrentCall& call, std::string_view work, const CallCols& cols);

// Duration members from hours, minutes and seconds as printed: minutes =
// hours x 60 + minutes, and the "m:ss" text of the two.
void Set_Duration_HMS(CurrentCall& call, long long hours, long long minutes, long long seconds);
// The same from the record's duration columns (Val of each).
void Set_Duration_HMS(CurrentCall& call, std::string_view work, const DurationCols& cols);

}  // namespace ovira
