#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace ovira {

// The file name of the desktop entry that starts the installed main program.
inline constexpr std::string_view kDesktopEntryName = "Ovira Systems.desktop";

// The user's desktop folder: XDG_DESKTOP_DIR of the XDG user directories,
// $HOME/Desktop when none is set.
std::filesystem::path Desktop_Folder();

// One argument of an Exec line as the desktop-entry rules want it: in double
// quotes when it holds a reserved character (with ", `, $ and \ escaped
// inside), "%" written "%%", and the string escapes of the file format on
// top.
std::string Desktop_Exec_Argument(std::string_view argument);

// A string value of a desktop entry with its backslashes escaped.
std::string Desktop_String_Value(std::string_view value);

// The text of the entry for the installation folder `app`.
std::string Desktop_Entry_Text(const std::filesystem::path& app);

// Writes the entry into the desktop folder (made when missing), replacing
// an entry of that name; empty on success, else what went wrong. `written`
// receives the file's path.
std::string Write_Desktop_Entry(const std::filesystem::path& app, std::filesystem::path* written = nullptr);

}  // namespace ovira
