#pragma once
#include <span>
#include <string>

namespace ovira {

// One row of the fixed-line exchange table: the inclusive range of keys
// (area code without its leading zero followed by the first three digits of
// the subscriber number, 32150 for 032 150 ...) and the province number n of
// the group 3000 + n.
struct FixedLineRange {
  long low;
  long high;
  int province;
};

// The rows in the order they are tried: ascending province, then as listed.
std::span<const FixedLineRange> FixedLineRangeTable();

// The group ("3002" to "3073") of the row whose range holds the key; empty
// text when no row holds it.
std::string Find_Fixed_Line_Group(double key);

}  // namespace ovira
