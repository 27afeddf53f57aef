#pragma once
// The order of every sorted list box: Thai collation without regard to case,
// ties broken by code point, so that two texts that differ only in case keep
// one fixed order.
#include <string>
#include <string_view>
#include <vector>

namespace ovira {

// True when a sorts before b.
bool Sorted_List_Less(std::string_view a, std::string_view b);

// Sorts the texts in that order.
void Sort_List(std::vector<std::string>& items);

}  // namespace ovira
