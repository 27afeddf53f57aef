#pragma once
// Writes one trunk port's special rates into TrunkSetting.ini. The file
// is rewritten whole in one step (locked, written beside it, synced, renamed
// over it), and every line outside the port's section keeps its bytes.
#include <string>
#include <string_view>
#include <vector>

namespace ovira {

// The port's section becomes keys "1" to "n" holding the values in order and
// keys "n+1" to "100" empty; it takes the place of the port's first section
// (later copies go), or is added at the end of the file. An empty list
// removes the section (every copy of it) instead. A value is a rule text
// without its key (SpecialRateEntry::Value_Text). False, with the file left
// as it was, when the port cannot name a section, a value cannot be held on
// one line, the list has more values than the section has keys, or the file
// cannot be read or replaced (logged).
bool Write_TrunkSetting_Section(std::string_view port, const std::vector<std::string>& values);

// The same rewrite on a file's text, for the writer and its tests: the text
// with the port's section replaced (or removed when `values` is empty). New
// lines end as the text's first line ends (LF when it has none).
std::string TrunkSetting_With_Section(std::string_view text, std::string_view port,
                                      const std::vector<std::string>& values);

}  // namespace ovira
