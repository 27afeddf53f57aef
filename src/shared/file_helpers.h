#pragma once
#include <filesystem>
#include <string>

namespace ovira {

// "OK" when a file (not a folder) exists at the path, else "NO" (an empty
// path too). Callers compare the answer with "OK" or "NO".
std::string File_Exist(const std::filesystem::path& path);
// The main window's name for the same test.
std::string CheckFileExist(const std::filesystem::path& path);

// Deletes the file, read-only or not. A missing file, a folder or any other
// failure ends quietly: callers delete a file before writing it anew or once
// it has been used, and nothing depends on the outcome.
void Delete_File(const std::filesystem::path& path);

}  // namespace ovira
