#include "shared/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace ovira {

std::string Trim_Left_Blanks(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string Trim_Right_Blanks(std::string_view s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string_view Trim_Blanks_View(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

std::string Trim_Blanks(std::string_view s) { return std::string(Trim_Blanks_View(s)); }

void Trim_Blanks_In_Place(std::string& s) {
  const size_t e = s.find_last_not_of(' ');
  s.erase(e == std::string::npos ? 0 : e + 1);
  s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
}

namespace {
bool Is_Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool Is_Digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

namespace {

// The reading of Scan_Number: each digit goes to `digit(c, after_point)` as
// it is read; the answer says whether any digit was found, and `negative`
// holds the sign (false when none was found).
template <class Digit>
bool Scan_Digits(std::string_view text, bool& negative, Digit&& digit) {
  negative = false;
  bool found = false;
  size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && Is_Blank(text[i])) ++i;
  };
  skip();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool point = false;
  for (;; ++i) {
    skip();
    if (i >= text.size()) break;
    char c = text[i];
    if (Is_Digit(c)) {
      found = true;
      digit(c, point);
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!found) negative = false;
  return found;
}

}  // namespace

ScannedNumber Scan_Number(std::string_view text) {
  ScannedNumber n;
  n.found = Scan_Digits(text, n.negative, [&n](char c, bool after_point) {
    if (after_point)
      n.frac_digits += c;
    else if (!(n.int_digits.empty() && c == '0'))
      n.int_digits += c;
  });
  return n;
}

double Val_Number(std::string_view text) {
  // The number is read as "<whole digits or 0>.<fraction digits or 0>"; the
  // usual short number is put together in place, a long one in a text.
  char whole[40];
  char fraction[40];
  size_t whole_length = 0;
  size_t fraction_length = 0;
  bool fits = true;
  bool negative = false;
  const bool found = Scan_Digits(text, negative, [&](char c, bool after_point) {
    if (after_point) {
      if (fraction_length < sizeof fraction) fraction[fraction_length] = c;
      fits = fits && ++fraction_length <= sizeof fraction;
    } else if (!(whole_length == 0 && c == '0')) {
      if (whole_length < sizeof whole) whole[whole_length] = c;
      fits = fits && ++whole_length <= sizeof whole;
    }
  });
  if (!found) return 0.0;
  double v;
  if (fits && fraction_length == 0 && whole_length <= 15) {
    // A whole number of up to 15 digits is exact in a double: the usual
    // flag, count or key needs no decimal conversion.
    std::uint64_t whole_value = 0;
    for (size_t i = 0; i < whole_length; ++i) whole_value = whole_value * 10 + static_cast<std::uint64_t>(whole[i] - '0');
    v = static_cast<double>(whole_value);
  } else if (fits) {
    char number[sizeof whole + sizeof fraction + 4];
    size_t n = 0;
    if (whole_length == 0) number[n++] = '0';
    std::memcpy(number + n, whole, whole_length);
    n += whole_length;
    number[n++] = '.';
    if (fraction_length == 0) number[n++] = '0';
    std::memcpy(number + n, fraction, fraction_length);
    n += fraction_length;
    // from_chars rounds exactly as strtod does, without its locale and
    // general-purpose parsing; strtod stays for whatever it will not take.
    if (std::from_chars(number, number + n, v).ec != std::errc()) {
      number[n] = '\0';
      v = std::strtod(number, nullptr);
    }
  } else {
    const ScannedNumber s = Scan_Number(text);
    const std::string number =
        (s.int_digits.empty() ? "0" : s.int_digits) + "." + (s.frac_digits.empty() ? "0" : s.frac_digits);
    v = std::strtod(number.c_str(), nullptr);
  }
  return negative ? -v : v;
}

long long Round_Half_Even(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9.2e18) return std::numeric_limits<long long>::max();
  if (value <= -9.2e18) return std::numeric_limits<long long>::min();
  return static_cast<long long>(std::nearbyint(value));  // default mode rounds half to even
}

long long Val_Whole(std::string_view text) {
  long long whole = 0;
  size_t whole_digits = 0;  // without leading zeros
  char first_fraction = 0;  // 0: no fraction digit
  bool rest_zero = true;    // every fraction digit after the first is 0
  bool negative = false;
  const bool found = Scan_Digits(text, negative, [&](char c, bool after_point) {
    if (after_point) {
      if (first_fraction == 0)
        first_fraction = c;
      else if (c != '0')
        rest_zero = false;
    } else if (!(whole_digits == 0 && c == '0')) {
      if (++whole_digits <= 18) whole = whole * 10 + (c - '0');
    }
  });
  if (!found) return 0;
  if (whole_digits > 18) return negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
  // Decide the rounding from the digits themselves, so that "2.5" and
  // "2.50000000000000001" are told apart exactly.
  if (first_fraction != 0) {
    const char first = first_fraction;
    if (first > '5' || (first == '5' && !rest_zero) || (first == '5' && rest_zero && (whole % 2 == 1))) ++whole;
  }
  return negative ? -whole : whole;
}

int16_t Val_Int16(std::string_view text) {
  return static_cast<int16_t>(std::clamp<long long>(Val_Whole(text), INT16_MIN, INT16_MAX));
}

int32_t Val_Int32(std::string_view text) {
  return static_cast<int32_t>(std::clamp<long long>(Val_Whole(text), INT32_MIN, INT32_MAX));
}

namespace {
bool Is_Lead(unsigned char c) { return (c & 0xC0) != 0x80; }

// How many bytes at the start of s, at most `limit`, are ASCII (each its
// own code point): records are mostly ASCII, and such a run is passed
// eight bytes at a time.
size_t Ascii_Run(std::string_view s, size_t limit) {
  limit = std::min(limit, s.size());
  size_t i = 0;
  for (; i + 8 <= limit; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, sizeof word);
    if (word & 0x8080808080808080ULL) break;
  }
  while (i < limit && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// Byte offset of the code point with 0-based index idx (or s.size()).
size_t Offset_Of(std::string_view s, size_t idx) {
  // Each of the first `points` bytes is a code point of its own.
  size_t points = Ascii_Run(s, idx);
  for (size_t i = points; i < s.size(); ++i) {
    if (Is_Lead(static_cast<unsigned char>(s[i]))) {
      if (points == idx) return i;
      ++points;
    }
  }
  return s.size();
}
}  // namespace

size_t Utf8_Letter_Length(std::string_view s, size_t at) {
  if (at >= s.size()) return 0;
  const auto b = static_cast<unsigned char>(s[at]);
  if (b < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;   // overlong
    if (b == 0xED) high = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;   // overlong
    if (b == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  if (s.size() - at < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(s[at + k]);
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

std::string Printable_Text(std::string_view bytes, size_t max_bytes, size_t* taken) {
  std::string out;
  out.reserve(std::min(bytes.size(), max_bytes));
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const size_t length = Utf8_Letter_Length(bytes, i);
    const bool control =
        b < 0x20 || b == 0x7F || (length == 2 && b == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) < 0xA0);
    const std::string_view letter = control ? " " : length == 0 ? "?" : bytes.substr(i, length);
    if (out.size() + letter.size() > max_bytes) break;
    out += letter;
    i += std::max<size_t>(length, 1);
  }
  if (taken) *taken = i;
  return out;
}

std::string Printable_Excerpt(std::string_view bytes, size_t max_bytes) {
  size_t taken = 0;
  std::string out = Printable_Text(bytes, max_bytes, &taken);
  if (taken < bytes.size()) out += "...";
  return out;
}

size_t Char_Count(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += Is_Lead(static_cast<unsigned char>(c)) ? 1 : 0;
  return n;
}

std::string_view Mid_Chars_View(std::string_view s, long start, long count) {
  if (start < 1) start = 1;
  if (count > 0) {
    // A cut within an ASCII run, the common case of a record's field: its
    // characters are its bytes, found in one pass. A stray continuation byte
    // right behind the cut belongs to its last character: the long way.
    const size_t end = static_cast<size_t>(start - 1) + static_cast<size_t>(count);
    if (end <= s.size() && Ascii_Run(s, end) == end && (end == s.size() || Is_Lead(static_cast<unsigned char>(s[end]))))
      return s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
  }
  size_t b = Offset_Of(s, static_cast<size_t>(start - 1));
  if (b >= s.size() || count == 0) return {};
  std::string_view rest = s.substr(b);
  if (count < 0) return rest;
  return rest.substr(0, Offset_Of(rest, static_cast<size_t>(count)));
}

std::string Mid_Chars(std::string_view s, long start, long count) { return std::string(Mid_Chars_View(s, start, count)); }

std::string Left_Chars(std::string_view s, long count) {
  if (count <= 0) return {};
  return std::string(s.substr(0, Offset_Of(s, static_cast<size_t>(count))));
}

std::string Right_Chars(std::string_view s, long count) {
  if (count <= 0) return {};
  long total = static_cast<long>(Char_Count(s));
  if (count >= total) return std::string(s);
  return std::string(s.substr(Offset_Of(s, static_cast<size_t>(total - count))));
}

long Find_Chars(std::string_view haystack, std::string_view needle, long start) {
  if (start < 1) start = 1;
  if (needle.empty()) return static_cast<size_t>(start) <= Char_Count(haystack) + 1 ? start : 0;
  size_t b = Offset_Of(haystack, static_cast<size_t>(start - 1));
  size_t at = haystack.find(needle, b);
  if (at == std::string_view::npos) return 0;
  return static_cast<long>(Char_Count(haystack.substr(0, at))) + 1;
}

std::vector<std::string> Split_Text(std::string_view s, std::string_view delimiter) {
  std::vector<std::string> out;
  if (delimiter.empty()) {
    out.emplace_back(s);
    return out;
  }
  size_t start = 0;
  for (;;) {
    size_t at = s.find(delimiter, start);
    if (at == std::string_view::npos) {
      out.emplace_back(s.substr(start));
      return out;
    }
    out.emplace_back(s.substr(start, at - start));
    start = at + delimiter.size();
  }
}

std::string Join_Text(const std::vector<std::string>& parts, std::string_view delimiter) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += delimiter;
    out += parts[i];
  }
  return out;
}

std::string Upper_Ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string Remove_Every(std::string_view s, std::string_view piece) {
  if (piece.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t from = 0;
  for (size_t at = s.find(piece); at != std::string_view::npos; at = s.find(piece, from)) {
    out.append(s.substr(from, at - from));
    from = at + piece.size();
  }
  out.append(s.substr(from));
  return out;
}

bool Is_All_Digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!Is_Digit(c)) return false;
  return true;
}

bool Has_Line_Break(std::string_view s) { return Find_Line_Break(s) != std::string_view::npos; }

std::size_t Find_Line_Break(std::string_view s, std::size_t from) {
  // Two memchr scans instead of find_first_of, which tests its set of
  // characters once for every character of the text. A CR counts only
  // before the first LF, so its scan ends there.
  if (from >= s.size()) return std::string_view::npos;
  const char* begin = s.data() + from;
  const std::size_t n = s.size() - from;
  const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', n));
  const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', lf ? static_cast<std::size_t>(lf - begin) : n));
  const char* hit = cr ? cr : lf;
  return hit ? static_cast<std::size_t>(hit - s.data()) : std::string_view::npos;
}

}  // namespace ovira
