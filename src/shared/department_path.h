#pragma once
// Reading a directory path such as "[ PABX ]\[ Sales ]\< 2101 >": nodes are
// parted by "\", a department node is "[ name ]" and an extension's own node
// "< number >" stands last. Department names may hold "<" and ">" (never
// "\"), so a path is read from its last node, never from its first "<".
#include <string>
#include <string_view>

namespace ovira {

// The root every department path begins with.
inline constexpr std::string_view kDirectoryRootPath = "[ PABX ]";

// The extension's own node of a path: its last node (what follows its last
// "\", or the whole path) when that begins with "<" and ends with ">",
// trimmed; empty otherwise.
std::string_view Extension_Node_Of_Path(std::string_view path);

// The department part of a path: everything before its extension's own
// node, trimmed ("" for a path that is that node alone). A path without
// such a node is given back whole, trimmed.
std::string Department_Of_Path(std::string_view path);

// The number of a path's extension node, trimmed; empty when it has none.
std::string Extension_Of_Path(std::string_view path);

// The extension number an item label names. A label that begins with "<"
// ("< 101 > : Desk") names what stands between it and its first ">" (a
// number never holds ">", a name after it may); any other label is read
// from its last node on ("[ PABX ]\[ <a> ]\< 5 >" names 5, "Desk < 12 >"
// names 12). Empty when it names none.
std::string Extension_Of_Label(std::string_view label);

// A department part that names no department: empty, or the root itself.
bool Names_No_Department(std::string_view department);

}  // namespace ovira
