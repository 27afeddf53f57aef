#include "shared/printable_text.h"

#include <algorithm>

namespace ovira {

namespace {

// The length of the well-formed UTF-8 letter at s[i], 0 when none starts
// there (a stray continuation byte, an overlong form, a surrogate, a value
// past U+10FFFF, a letter cut short).
std::size_t Utf8_Letter_Length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = b(i);
  if (lead < 0x80) return 1;
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  if (b(i + 1) < low || b(i + 1) > high) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}

}  // namespace

std::string Printable_Excerpt(std::string_view s, std::size_t max_bytes) {
  std::string out;
  out.reserve(std::min(s.size(), max_bytes) + 3);
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8_Letter_Length(s, i);
    const std::size_t put = n == 0 ? 1 : n;
    if (out.size() + put > max_bytes) {
      out += "...";
      break;
    }
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // C1 controls (U+0080..U+009F) are two bytes, C2 80..C2 9F.
    const bool control = (n == 1 && (c < 0x20 || c == 0x7F)) ||
                         (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0);
    if (n == 0)
      out.push_back('?');
    else if (control)
      out.push_back(' ');
    else
      out.append(s.substr(i, n));
    i += put;
  }
  return out;
}

}  // namespace ovira
