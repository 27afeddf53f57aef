#include "shared/text.h"

#include <algorithm>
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

namespace {
bool Is_Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool Is_Digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

ScannedNumber Scan_Number(std::string_view text) {
  ScannedNumber n;
  size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && Is_Blank(text[i])) ++i;
  };
  skip();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    n.negative = text[i] == '-';
    ++i;
  }
  bool point = false;
  for (;; ++i) {
    skip();
    if (i >= text.size()) break;
    char c = text[i];
    if (Is_Digit(c)) {
      n.found = true;
      if (point)
        n.frac_digits += c;
      else if (!(n.int_digits.empty() && c == '0'))
        n.int_digits += c;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!n.found) n.negative = false;
  return n;
}

double Val_Number(std::string_view text) {
  ScannedNumber n = Scan_Number(text);
  if (!n.found) return 0.0;
  std::string s = (n.int_digits.empty() ? "0" : n.int_digits) + "." + (n.frac_digits.empty() ? "0" : n.frac_digits);
  double v = std::strtod(s.c_str(), nullptr);
  return n.negative ? -v : v;
}

long long Round_Half_Even(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9.2e18) return std::numeric_limits<long long>::max();
  if (value <= -9.2e18) return std::numeric_limits<long long>::min();
  return static_cast<long long>(std::nearbyint(value));  // default mode rounds half to even
}

long long Val_Whole(std::string_view text) {
  ScannedNumber n = Scan_Number(text);
  if (!n.found) return 0;
  if (n.int_digits.size() > 18) return n.negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
  long long whole = 0;
  for (char c : n.int_digits) whole = whole * 10 + (c - '0');
  // Decide the rounding from the digits themselves, so that "2.5" and
  // "2.50000000000000001" are told apart exactly.
  if (!n.frac_digits.empty()) {
    char first = n.frac_digits[0];
    bool rest_zero = n.frac_digits.find_first_not_of('0', 1) == std::string::npos;
    if (first > '5' || (first == '5' && !rest_zero) || (first == '5' && rest_zero && (whole % 2 == 1))) ++whole;
  }
  return n.negative ? -whole : whole;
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

size_t Char_Count(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += Is_Lead(static_cast<unsigned char>(c)) ? 1 : 0;
  return n;
}

std::string_view Mid_Chars_View(std::string_view s, long start, long count) {
  if (start < 1) start = 1;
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

}  // namespace ovira
