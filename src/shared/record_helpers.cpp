/*
 * Turns hexadecimal characters into decimal text and keeps fixed rings of recent record texts for
 * spotting repeats. Both ring sizes run through the same check and reset helpers, which work on a
 * span and a next-slot index held beside it. The per-site form picks a pair of rings first and
 * then uses the same calls.
 */
#include "shared/record_helpers.h"

#include <algorithm>
#include <span>

#include "shared/text.h"

namespace ovira {

std::string Hex_Digit_Value(std::string_view c) {
  if (c.size() == 1 && c[0] >= 'A' && c[0] <= 'F') return std::to_string(c[0] - 'A' + 10);
  return std::string(c);
}

std::string Hex_Pair_To_Number(std::string_view pair) {
  // An empty character is caught here and counts as 0. "1F" gives 16 * 1 + 15 = 31.
  auto value = [](const std::string& ch) { return ch.empty() ? 0LL : Val_Whole(Hex_Digit_Value(ch)); };
  return std::to_string(16 * value(Mid_Chars(pair, 1, 1)) + value(Mid_Chars(pair, 2, 1)));
}

namespace {

std::string Check_Ring(std::span<std::string> slot_list, int16_t& index, std::string_view text) {
  // The search covers the whole ring before anything moves, so a repeat neither takes a slot nor
  // pushes out an older text.
  if (std::find(slot_list.begin(), slot_list.end(), text) != slot_list.end()) return "BAD";
  if (index < 1 || index > static_cast<int16_t>(slot_list.size())) index = 1;
  slot_list[index - 1] = text;
  // The index names the next slot to write, counted from 1. After slot 10 of 10 it returns to 1,
  // so the oldest text is the next one overwritten.
  if (++index > static_cast<int16_t>(slot_list.size())) index = 1;
  return "OK";
}

void Reset_Ring(std::span<std::string> slot_list, int16_t& index) {
  for (auto& s : slot_list) s.clear();
  index = 1;
}

}  // namespace

void Reset_Recent_Ring_10(RecentRecordRings& r) { Reset_Ring(r.str_Recent_Keys_10, r.int_Recent_Keys_10_Index); }
void Reset_Recent_Ring_100(RecentRecordRings& r) { Reset_Ring(r.str_Recent_Keys_100, r.int_Recent_Keys_100_Index); }

std::string Check_Recent_Ring_10(RecentRecordRings& r, std::string_view text) {
  return Check_Ring(r.str_Recent_Keys_10, r.int_Recent_Keys_10_Index, text);
}
std::string Check_Recent_Ring_100(RecentRecordRings& r, std::string_view text) {
  return Check_Ring(r.str_Recent_Keys_100, r.int_Recent_Keys_100_Index, text);
}

RecentRecordRings& SiteRecentRecordRings::Of_Site(std::string_view site) {
  // "3" gives element 2; an empty, longer or non-digit text, and "0", give element 0.
  const size_t n = site.size() == 1 && site[0] >= '1' && site[0] <= '9' ? static_cast<size_t>(site[0] - '1') : 0;
  return by_site[n];
}

void Reset_Recent_Ring_100(SiteRecentRecordRings& rings) {
  for (RecentRecordRings& r : rings.by_site) Reset_Recent_Ring_100(r);
}

void Reset_Recent_Ring_10(SiteRecentRecordRings& rings) {
  for (RecentRecordRings& r : rings.by_site) Reset_Recent_Ring_10(r);
}

}  // namespace ovira
