#pragma once
// Display-ring lines for the live-list tests: a call whose values the test
// names, the rest empty.
#include <array>
#include <map>
#include <string>

namespace ovira::test {

// Values by their number in the line (1 Show .. 31 DialCode).
inline std::string Ring_Line(const std::map<int, std::string>& values) {
  std::string line;
  for (int n = 1; n <= 31; ++n) {
    const auto it = values.find(n);
    line += (it == values.end() ? std::string() : it->second) + "|";
  }
  return line;
}

// A counted outgoing call of site `space` (empty for site 1) of class `kind`.
inline std::string Call_Line(const std::string& number, int kind = 3, const std::string& show = "1",
                             const std::string& space = "") {
  return Ring_Line({{1, show},
                    {2, space},
                    {4, number},
                    {5, "15/12/2026"},
                    {6, "10:15:00"},
                    {10, "201"},
                    {12, "T05"},
                    {22, std::to_string(kind)},
                    {23, "ติด"},
                    {24, "Answer"},
                    {25, "กรุงเทพ"},
                    {26, "Bangkok"},
                    {27, "[ PABX ]\\[ ขาย ]\\< 201 >"},
                    {28, "[ PABX ]\\[ Sales ]\\< 201 >"},
                    {29, "สมชาย"},
                    {30, "Somchai"}});
}

}  // namespace ovira::test
