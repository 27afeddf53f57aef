#pragma once
#include <filesystem>
#include <string>
#include <string_view>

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

// The first name of <folder>/<stem><extension>, <stem>-2<extension>,
// <stem>-3<extension> ... that no file or folder holds yet, claimed at once
// as an empty file so that two writers in the same second cannot pick the
// same name (the caller writes over it, or removes it when it gives up).
// `extension` includes its dot. Empty when the folder cannot take a file.
std::filesystem::path Claim_Free_File_Name(const std::filesystem::path& folder, std::string_view stem,
                                           std::string_view extension);

}  // namespace ovira
