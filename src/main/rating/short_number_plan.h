#pragma once
#include <span>
#include <string>
#include <string_view>

namespace ovira {

// An area code in its plain form and in its "01" form, with the inclusive
// range of location zones (3002 to 3073) that the area covers.
struct AreaCodeOnlyRow {
  std::string_view plain;
  std::string_view form01;
  int zone_low;
  int zone_high;
};

// The rows in the order they are tried: twenty three-digit area codes, then
// the four two-digit regions.
std::span<const AreaCodeOnlyRow> AreaCodeOnlyTable();

// Places a working number too short for the numbering plan by its first
// characters: "3500" for a short mobile number, "3000" for an area code of
// another area, the own zone for an area code of the own area, a number
// beginning "1" or a number of fewer than two characters. A number that no
// rule places leaves the group as it was.
void Find_Short_Number_Group(std::string_view working_number, const std::string& own_zone, std::string& group);

}  // namespace ovira
