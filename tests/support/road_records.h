#pragma once
// Records of the three formats that the road tests and benchmarks rate, and
// the rate-code rows their tables are made of.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "main/rating/rate_code_tables.h"

namespace ovira::test {

// A line of `length` blanks with texts placed at 1-based columns (a text
// that runs past the end is cut there).
inline std::string Placed_Line(size_t length, std::initializer_list<std::pair<size_t, std::string_view>> fields) {
  std::string line(length, ' ');
  for (const auto& [at, text] : fields) line.replace(at - 1, std::min(text.size(), length - at + 1), text);
  return line;
}

// Avaya Format-hmmss, 124 characters; an incoming call names its trunk at
// column 26, an outgoing one at column 31.
inline std::string Avaya_Line(std::string_view mmddyy, std::string_view hhmm, std::string_view duration,
                              std::string_view out_trunk, std::string_view number, std::string_view extension,
                              std::string_view in_trunk = "", std::string_view account = "") {
  return Placed_Line(124, {{1, mmddyy}, {8, hhmm}, {13, duration}, {21, "0081"}, {26, in_trunk}, {31, out_trunk},
                           {39, number}, {60, extension}, {95, account}, {124, "0"}});
}

// SIEMENS HICOM 150, 79 characters.
inline std::string Siemens_Line(std::string_view ddmm, std::string_view time, std::string_view trunk,
                                std::string_view extension, std::string_view duration, std::string_view number) {
  return Placed_Line(79, {{1, ddmm}, {10, time}, {19, trunk}, {24, extension}, {36, duration}, {45, number},
                          {77, "ABC"}});
}

// NCH Form-I, 64 characters.
inline std::string Nch_Line(std::string_view kind, std::string_view date, std::string_view time,
                            std::string_view trunk, std::string_view duration, std::string_view extension,
                            std::string_view number) {
  return Placed_Line(64, {{1, kind}, {5, date}, {16, time}, {25, trunk}, {29, duration}, {38, extension},
                          {44, number}, {64, "0"}});
}

// A rate-code row: its name in both languages, number, charge mode "1",
// group and rate "3.00".
inline CodeRow Rate_Row(const std::string& name, const std::string& number, const std::string& group) {
  CodeRow row;
  row.Cell(1) = name;
  row.Cell(2) = name;
  row.Cell(5) = number;
  row.Cell(6) = "1";
  row.Cell(7) = group;
  row.Cell(8) = "3.00";
  return row;
}

}  // namespace ovira::test
