#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace ovira {

// An inclusive range of keys; low == high matches a single key.
struct KeyRange {
  long low;
  long high;
};

// One entry of the mobile-block table: a group code and one to four
// alternative key ranges, tried in order.
struct MobileBlockEntry {
  std::string_view code;
  int count;  // alternatives in use
  std::array<KeyRange, 4> alternatives;

  std::span<const KeyRange> Alternatives() const { return {alternatives.data(), static_cast<std::size_t>(count)}; }
};

// The entries in table order: the codes ascending, "3500" first, the
// entries of one code together.
std::span<const MobileBlockEntry> MobileBlockTable();

// The code of the entry that holds the first alternative (in table order)
// with low <= key <= high; empty text when none holds the key.
std::string Find_Mobile_Block_Group(double key);

}  // namespace ovira
