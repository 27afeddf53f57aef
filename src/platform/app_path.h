#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace ovira {

// The installation folder: OVIRA_HOME when set, else the folder of the
// running executable. Read afresh on every call so tests can point it at a
// temporary folder.
std::filesystem::path App_Path();

// Builds a path inside the installation folder from a relative name written
// either way ("\Setting\Configuration.ini" or "Setting/Configuration.ini").
std::filesystem::path App_File(std::string_view relative);

// Turns a stored Windows-style path ("\Record\x", "\\server\share") into one
// with "/" separators; drive-letter texts are left as they are.
std::string Slash_Path(std::string_view stored);

// The folder of the running executable.
std::filesystem::path Executable_Folder();

}  // namespace ovira
