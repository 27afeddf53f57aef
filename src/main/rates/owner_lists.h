#pragma once
// The two owner-name lists (names per dialled number, names per account
// code) on the sorted list editor, and the switches that make the
// classifier show them.
#include <memory>
#include <string>
#include <string_view>

#include "shared/number_lists.h"
#include "shared/sorted_list_editor.h"

namespace ovira {

enum class OwnerKind { Call, Code };

// A list line: a tab, the key, a tab, a second tab when the key has 7
// characters or fewer (names of short keys line up), then the name.
std::string Owner_Line(const OwnerPair& pair);
// The pair of a list line: the last non-empty text before a tab is the key,
// the text after the last tab the name.
OwnerPair Owner_Pair_Of_Line(std::string_view line);

// The editor of one owner list: filled from the running program's table,
// typed fields are the key and the name (both needed, kept as typed but for
// outer blanks), duplicates allowed, stored at close into the table (every
// line, in list order) and the file (one line a key).
std::unique_ptr<SortedListEditor> Open_Owner_Editor(NumberLists& lists, OwnerKind kind);

// The two switches of the service-rate window: a box is ticked unless its
// switch is "0".
struct OwnerSwitches {
  bool call = false;
  bool code = false;
};
OwnerSwitches Owner_Switches_Of(const NumberLists& lists);
// The service-rate window closes: each switch is stored ("1"/"0") in memory
// and in Configuration.ini; a switch that is on reloads its table from its
// file, one that is off leaves its table as it is.
void Store_Owner_Switches(NumberLists& lists, OwnerSwitches switches);

}  // namespace ovira
