#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovira {

// Removes blanks (spaces) from the ends, as the programs' Trim always has.
std::string Trim_Blanks(std::string_view s);
std::string Trim_Left_Blanks(std::string_view s);
std::string Trim_Right_Blanks(std::string_view s);
// The same cut as Trim_Blanks, as a view into the text (no copy).
std::string_view Trim_Blanks_View(std::string_view s);
// The same cut made on the text itself.
void Trim_Blanks_In_Place(std::string& s);

// A CR or LF anywhere: such a text cannot be one line of a settings file, as
// it would be read back as two.
bool Has_Line_Break(std::string_view s);
// The place of the first CR or LF at or after `from`; npos when none.
std::size_t Find_Line_Break(std::string_view s, std::size_t from = 0);

// The number at the start of a text: blanks anywhere are passed over, then an
// optional sign, digits, an optional point and digits; reading stops at the
// first character that cannot continue the number. No number reads as 0.
struct ScannedNumber {
  bool negative = false;
  std::string int_digits;   // without leading zeros; may be empty
  std::string frac_digits;  // as written
  bool found = false;       // at least one digit
};
ScannedNumber Scan_Number(std::string_view text);

double Val_Number(std::string_view text);
// The number rounded to the nearest whole number, a half to the even
// neighbour; clamped to the range of long long.
long long Val_Whole(std::string_view text);
// Val_Whole held to the limits of a 16-bit or 32-bit signed value.
int16_t Val_Int16(std::string_view text);
int32_t Val_Int32(std::string_view text);
// Rounds a double to a whole number, a half to the even neighbour.
long long Round_Half_Even(double value);

// Character positions and lengths count code points of UTF-8 text.
size_t Char_Count(std::string_view s);
// 1-based start; a start beyond the end gives an empty text; count < 0 means
// "to the end".
std::string Mid_Chars(std::string_view s, long start, long count = -1);
// The same cut as Mid_Chars, as a view into the text (no copy).
std::string_view Mid_Chars_View(std::string_view s, long start, long count = -1);
std::string Left_Chars(std::string_view s, long count);
std::string Right_Chars(std::string_view s, long count);
// 1-based position of needle at or after start, 0 when absent.
long Find_Chars(std::string_view haystack, std::string_view needle, long start = 1);

// Splits at every delimiter, keeping empty pieces ("a||b" gives three).
std::vector<std::string> Split_Text(std::string_view s, std::string_view delimiter);
std::string Join_Text(const std::vector<std::string>& parts, std::string_view delimiter);

// The length of the valid UTF-8 letter (1 to 4 bytes) that begins at `at`;
// 0 where none does: a byte that starts no letter, a letter cut short, an
// overlong form, a surrogate or a value past U+10FFFF.
size_t Utf8_Letter_Length(std::string_view s, size_t at);
// Bytes from outside (a peer's words) as one line of printable UTF-8 text
// of at most `max_bytes` bytes: control characters (below a blank, DEL and
// U+0080-U+009F) become blanks, a byte that is no part of a valid letter
// becomes "?", and the cut falls between letters. `taken`, when given, is
// set to the number of input bytes the text stands for.
std::string Printable_Text(std::string_view bytes, size_t max_bytes, size_t* taken = nullptr);
// How much of a text from outside a log line shows.
inline constexpr size_t kLogExcerptBytes = 48;
// What a log line shows of a text it names (a line cut short, a record, a
// peer's words), however long or damaged: Printable_Text of its start, and
// "..." behind it when the text goes on.
std::string Printable_Excerpt(std::string_view bytes, size_t max_bytes = kLogExcerptBytes);

std::string Upper_Ascii(std::string_view s);
// The text with every occurrence of `piece` taken out, left to right; an
// empty piece takes nothing out.
std::string Remove_Every(std::string_view s, std::string_view piece);
bool Is_All_Digits(std::string_view s);  // true for a non-empty text of 0-9 only

}  // namespace ovira
