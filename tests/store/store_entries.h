/*
 * Builds the text of one queued call: defaults are laid down by position, the caller's pairs
 * overwrite some, and all are joined behind the month file's name.
 */
#pragma once
// Queue entries for store tests: a call's 31 values with a few set.
#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace ovira::test {

// Positions counted from 0; unnamed ones, such as 8, stay empty unless set by number.
enum : int {
  fShow = 0, fSpace = 1, fUser = 2, fDialNumber = 3, fDate = 4, fLongTime = 5, fTime = 6, fAuthorize = 7,
  fExtension = 9, fTrunk = 11, fLongMin = 12, fTotal = 16, fDestinationGroup = 19, fDepartment = 20, fDestype = 21,
  fDestinationEnglish = 25, fDepThai = 26, fDepEnglish = 27, fNameThai = 28, fNameEnglish = 29, fDialCode = 30,
};

inline std::string Entry_Of(const std::vector<std::pair<int, std::string>>& set,
                            const std::string& month_file = "Report-012024.db") {
  std::array<std::string, 31> v;
  v[fShow] = "1";
  v[fUser] = "201";
  v[fDialNumber] = "021234567";
  v[fDate] = "31/01/2024";
  v[fLongTime] = "09:15:00";
  v[fTime] = "09:15";
  v[fExtension] = "201";
  v[fTrunk] = "Line 1";
  v[fLongMin] = "1:05";
  v[fTotal] = "3.00";
  v[fDepartment] = "[ PABX ]\\Sales\\< 201 >";
  v[fDestype] = "3";
  // Positions must be 0 to 30, since this indexing is unchecked; of duplicates, the last wins.
  for (const auto& [i, value] : set) v[static_cast<size_t>(i)] = value;
  // The month file is taken as given, so changing fDate does not change it.
  std::string e = month_file + "|";
  for (const auto& x : v) e += x + "|";
  return e;
}

inline std::string Entry(std::initializer_list<std::pair<int, std::string>> set,
                         std::string month_file = "Report-012024.db") {
  return Entry_Of(std::vector<std::pair<int, std::string>>(set), month_file);
}

}  // namespace ovira::test
