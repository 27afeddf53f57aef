#pragma once
// The raw archive's lines as the journal carries them. A live call's raw
// lines (and a rejected record's) are not written to the month's raw archive
// before they are in the journal: each journal write carries the archive
// lines waiting since the last one, each with the length its archive file
// has just before it, and only then are they appended to their files. A stop
// before the journal write leaves neither the calls nor their raw lines
// (their intake lines are parsed again); a stop after it leaves lines the
// next start finds in the journal and writes where the archive lacks them.
// So the archive holds each record line once, and a reload of the month
// books each call once.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ovira {

// "@archive@<length of the file before the line>@<file in Record>@<line>"
inline constexpr std::string_view kArchiveRedoPrefix = "@archive@";

// Appends the journal line of one archive line (without its CR LF).
void Append_Archive_Redo_Line(std::string& out, std::uintmax_t end_before, std::string_view file,
                              std::string_view line);

bool Is_Archive_Redo_Line(std::string_view line);

// Start-up: writes into the raw archives the lines the journal names that
// they lack. A line whose place the file has passed is there already; a file
// that ends inside a line was cut short while the line was written, and is
// cut back to the line's start first; a file shorter than the line's start
// was changed since, and the line is left out (logged). Answers the lines
// written.
std::size_t Apply_Archive_Redo(std::span<const std::string> lines);

}  // namespace ovira
