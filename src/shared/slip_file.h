#pragma once
// The writer of Slip.ini, beside its reader in number_lists.h.
#include <string_view>

namespace ovira {

// Writes "[Slip] <extension>=1" (on) or "=0" (off) in Slip.ini, creating
// the file when needed; the list in memory changes only with the next
// Load_Slip_List. False when the extension is empty, holds "=", "[" or "]",
// begins with ";" (a comment in the file), or the write failed.
bool Write_Slip_Flag(std::string_view extension, bool on);

}  // namespace ovira
