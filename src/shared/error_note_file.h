#pragma once
#include <filesystem>
#include <string_view>

namespace ovira {

// <app>/Keep-Error.ini: a list of failures kept for the service engineer,
// section [Data], one key per failure named by its moment
// ("yyyymmdd-hhnnss"), the value naming the work that failed. Not a
// settings group: its keys are the moments themselves.
std::filesystem::path Error_Note_File();

// Adds (or replaces) the note of one moment, in one locked write. False when
// the write did not reach the file.
bool Add_Error_Note(std::string_view moment, std::string_view what_failed);

}  // namespace ovira
