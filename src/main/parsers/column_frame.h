#pragma once
// The fixed-column frame that the Ericsson MD 110, ASTRA TSE-4 and Aastra TSW
// records share: the date and time (month, day, hour, minute) in 1-8, the
// duration from 10, a two-character mark near the end, fields that must be
// filled, and the steps that close every such record. Each format is a
// ColumnFrame of its positions plus its own call-kind rules.
#include <string>
#include <string_view>

#include "main/parsers/parser_contract.h"
#include "main/parsers/record_fields.h"

namespace ovira {

struct ColumnFrame {
  // Lengths taken: exactly `length` or `length_or`, or `at_least` and more
  // (0: not used).
  int length = 0;
  int length_or = 0;
  int at_least = 0;
  Cols when{1, 8};       // "MMDDhhmm": must trim to 8 characters
  Cols duration{10, 13};
  int duration_size = 4;     // the trimmed duration has this many characters ...
  int duration_size_or = 0;  // ... or this many
  Cols mark{97, 98};         // must trim to 2 characters ({0, 0}: no mark)
  Cols zero_mark{};          // must trim to "0" ({0, 0}: none)
  Cols filled[2] = {};       // each must not be empty ({0, 0}: none)
  Cols either[2] = {};       // not both empty ({0, 0}: none)
};

// The 108-character record with the duration "hmmss" that the ASTRA TSE-4
// and the Ericsson MD 110 BC 12 / MX 1 FORM 1 exchanges print alike.
struct Seconds108Layout {
  ColumnFrame frame;
  CallCols fields;  // extension, trunk, number, account
  Cols code{21, 24};
  Cols dial_code{24, 33};  // begins on the code's last character
};

constexpr Seconds108Layout Seconds_108_Layout() {
  Seconds108Layout l;
  l.frame.length = 108;
  l.frame.duration = {10, 14};
  l.frame.duration_size = 5;
  l.frame.filled[0] = {37, 54};
  l.frame.filled[1] = {56, 70};
  l.fields = {{56, 70}, {100, 108}, {37, 54}, {80, 94}};
  return l;
}
inline constexpr Seconds108Layout kSeconds108 = Seconds_108_Layout();

// The length condition of the frame.
bool Frame_Length_Fits(std::string_view work, const ColumnFrame& frame);
// The rest of the shape test: date, duration, marks and filled fields.
bool Frame_Shape_Fits(std::string_view work, const ColumnFrame& frame);

// A first character that stands alone (the second is a blank) is dropped
// and the rest trimmed; any other text comes back as it is.
std::string Drop_Lone_First(std::string_view work);

// "0" in front of a number, unless it begins with "0" already.
std::string With_Leading_Zero(std::string_view number);

// Both dial-code members and the dial-code list take the field with every
// blank removed; the status starts empty. Gives the dial code.
std::string Take_Dial_Code(ParserRun& run, std::string_view work, Cols cols);

// The status words of a transferred and of a forwarded call.
void Mark_Transfer(ParserRun& run);
void Mark_Forward(ParserRun& run);

// Appends a code that no rule of the format names to "Newcode.txt" in the
// program folder. A failure to write is logged; the call goes on.
void Note_New_Code(std::string_view code);

// The date and time key and the duration text from the frame's columns.
void Set_Frame_Keys(CurrentCall& call, std::string_view work, const ColumnFrame& frame);

}  // namespace ovira
