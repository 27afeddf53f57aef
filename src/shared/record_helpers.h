#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/sites.h"

namespace ovira {

// "A" to "F" (upper case only) give "10" to "15"; any other text comes back
// as it is.
std::string Hex_Digit_Value(std::string_view c);
// Two hexadecimal characters as a decimal text ("FF" -> "255"): a digit
// counts as itself, A-F as 10-15, anything else (lower case included) and a
// missing second character as 0.
std::string Hex_Pair_To_Number(std::string_view pair);

// The rings of recently accepted record texts that the ASTRA TSE-4 parsers
// use to drop repeated records: 10 slot_list for the reload edition, 100 for the
// live one. Indexes run from 1.
struct RecentRecordRings {
  std::array<std::string, 10> str_Recent_Keys_10;
  int16_t int_Recent_Keys_10_Index = 1;
  std::array<std::string, 100> str_Recent_Keys_100;
  int16_t int_Recent_Keys_100_Index = 1;
};

void Reset_Recent_Ring_10(RecentRecordRings& rings);
void Reset_Recent_Ring_100(RecentRecordRings& rings);
// "BAD" when the text is in the ring (nothing stored); otherwise it takes the
// next slot and the answer is "OK". After a reset every slot is empty, so an
// empty text is "BAD" until the ring has been filled.
std::string Check_Recent_Ring_10(RecentRecordRings& rings, std::string_view text);
std::string Check_Recent_Ring_100(RecentRecordRings& rings, std::string_view text);

// One pair of rings per site ("1".."9"; anything else is site 1), so that a
// record of one exchange never counts as a repeat of another's.
struct SiteRecentRecordRings {
  std::array<RecentRecordRings, kSiteCount> by_site;

  RecentRecordRings& Of_Site(std::string_view site);
};
// Every site's live ring (start-up), every site's reload ring (the operator
// picks a raw-record file to reload).
void Reset_Recent_Ring_100(SiteRecentRecordRings& rings);
void Reset_Recent_Ring_10(SiteRecentRecordRings& rings);

}  // namespace ovira
