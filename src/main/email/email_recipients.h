#pragma once
// The recipient list of the schedule editor: the lines of [EmailUser] in
// Configuration.ini as "name<TAB>address" rows, and their deletion.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ovira {

// The rows of the section read as text: the lines after "[EmailUser]" up
// to the next line that begins with "[", blank lines and lines without "="
// skipped, each split at its first "=".
std::vector<std::string> Email_User_Rows(const std::filesystem::path& file);

// The [EmailUser] line of a row: the text before the first TAB, "=", the
// text after it; empty for an empty row or one without a TAB.
std::string ReQueue_Data(std::string_view row);

// Leaves out of [EmailUser] every line equal to one of `lines` (trimmed);
// every line of the file is stored trimmed, the whole file replaced in one
// step under its lock. False (the file unchanged) when it could not be
// read or written.
bool Delete_Email_Users(const std::vector<std::string>& lines, const std::filesystem::path& file);

}  // namespace ovira
