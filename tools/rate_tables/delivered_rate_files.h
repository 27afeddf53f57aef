#pragma once
// The rate tables a new installation starts with, composed from the facts of
// rate_table_data.cpp and from the program's own built-in numbering plan,
// calling areas and long-distance matrix, so that a correction is made in
// one place and the files always agree with the built-in content.
#include <array>
#include <map>
#include <string>
#include <string_view>

namespace ovira::tools {

// The international access codes, one per carrier, that a caller dials
// before a country code, in the order of the report's carrier labels: the
// international table names every country behind each of them, and the
// reports tell the carriers apart by these first digits of the number.
inline constexpr std::array<std::string_view, 8> kInternationalAccessCodes = {"001", "009", "007", "008",
                                                                              "005", "004", "006", "1549"};

// File name (as it stands under <app>/Rate/) and whole content of each
// delivered file: UTF-8 text, lines ended by CR LF, "|" rows of 16 cells
// with every amount and rate slot at 0.00 (prices are the operator's).
std::map<std::string, std::string> Delivered_Rate_Files();

}  // namespace ovira::tools
