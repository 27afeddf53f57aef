#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ovira {

// How the readers of ini_file.h take the lines of a keyed settings file, for
// code that edits such a file line by line.

// The section a line opens: the line, trimmed, begins with "[" and holds a
// "]"; the name is the text between, trimmed. nullopt for any other line.
std::optional<std::string> Ini_Section_Name(std::string_view line);

// Section and key names match without regard to letter case or the blanks
// around them.
bool Same_Ini_Name(std::string_view a, std::string_view b);

}  // namespace ovira
