#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace ovira {

// Starting with the desktop session: an XDG autostart entry
// $XDG_CONFIG_HOME/autostart/<name>.desktop (~/.config when the variable is
// unset or empty) whose Exec line names the program file.
std::filesystem::path Autostart_Entry_File(std::string_view name);

// True when the entry of that name exists.
bool Run_Key_Value_Exists(std::string_view name);

// With enable, writes the entry for folder/name (replacing it at once);
// without, deletes it (a missing entry is no failure). False with the reason
// in *error when the entry could not be written or deleted.
bool Set_Run_Key_Value(std::string_view name, const std::filesystem::path& folder, bool enable,
                       std::string* error = nullptr);

// The start-up check: when the program file is named Ovira (any case) and its
// full path differs from [Systems] str_Registry_PathFocus, the key gets the
// path and the entry is written. Answers whether the menu entry is ticked
// (the entry exists) and enabled (the program has its own name).
struct RunKeyCheck {
  bool ticked = false;
  bool enabled = false;
};
RunKeyCheck Start_Up_Run_Key_Check(const std::filesystem::path& program_file);

}  // namespace ovira
