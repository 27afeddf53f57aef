#pragma once
#include <algorithm>
#include <string_view>

namespace ovira::http {

// ASCII only: header and field names are compared byte for byte otherwise.
inline char Ascii_Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool Equal_No_Case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Ascii_Lower(x) == Ascii_Lower(y); });
}

}  // namespace ovira::http
