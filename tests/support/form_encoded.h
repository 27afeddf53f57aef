#pragma once
// A text as a browser puts it into a submitted form field: letters and
// digits as they are, a blank as "+", every other byte as "%XX".
#include <cctype>
#include <string>

namespace ovira::test {

inline std::string Form_Encoded(const std::string& text) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (std::isalnum(b)) {
      out += ch;
    } else if (ch == ' ') {
      out += '+';
    } else {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

}  // namespace ovira::test
