#pragma once
// Tab-separated text files for people: UTF-8 with a byte-order mark (so that
// spreadsheet programs read Thai), one line per row, cells joined by one TAB
// each, LF line ends. The file is written whole under a temporary name and
// renamed over the target, so it is never left partial.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"

namespace ovira {

using ExportLines = std::vector<std::vector<std::string>>;

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The bytes of a file for people: the mark, then every line's cells, each
// passed through `field`, joined by `separator`, every line ended by LF.
std::string Export_File_Bytes(const ExportLines& lines, char separator, std::string (*field)(std::string_view));

// The bytes of the file: the mark, then every line's cells joined by TAB.
std::string Tab_Separated_Text(const ExportLines& lines);

// Writes the file; false (logged) when it could not be written, and then
// neither the file nor a temporary file is left behind.
// `sync`: Passing for a file deleted again once used.
bool Write_Tab_Separated_File(const std::filesystem::path& file, const ExportLines& lines,
                              FileSync sync = FileSync::Durable);

}  // namespace ovira
