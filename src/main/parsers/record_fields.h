#pragma once
// Field helpers for fixed-column records. Positions are 1-based and a range
// includes both ends; a cut past the end gives what exists.
#include <string>
#include <string_view>

#include "main/intake/current_call.h"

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
// True when the character at `pos` is `ch`.
bool Char_At(std::string_view work, int pos, char ch);
// Val of the trimmed range, rounded to a whole number.
long long Whole_Of(std::string_view work, Cols cols);

// Duration members from hours, minutes and seconds as printed: minutes =
// hours x 60 + minutes, and the "m:ss" text of the two.
void Set_Duration_HMS(CurrentCall& call, long long hours, long long minutes, long long seconds);

}  // namespace ovira
