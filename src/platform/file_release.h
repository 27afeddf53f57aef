#pragma once
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace ovira {

// The last close of a large file that was renamed over or removed frees its
// blocks, and on a file system that discards freed blocks at once that holds
// the calling thread for as long as the disk takes: hundreds of milliseconds
// for a journal of a few megabytes, a frozen window for the user. The file is
// therefore held open across the rename or removal, and the last close is
// left to a background thread. The name changes at once; only the space comes
// back later.

// Files at least this long are released in the background.
inline constexpr std::uintmax_t kReleaseInBackgroundBytes = 1u << 20;

// A descriptor that holds `file` when it is at least
// kReleaseInBackgroundBytes long, to hand to Release_In_Background once its
// name is gone; -1 for a smaller or missing file.
int Hold_Large_File(const std::filesystem::path& file);

// Closes the descriptor on the background thread; -1 is passed over.
void Release_In_Background(int fd);

// Waits until every descriptor handed over so far is closed.
void Wait_For_Background_Releases();

// std::filesystem::remove, with a large file's blocks freed in the
// background.
bool Remove_File_Released(const std::filesystem::path& file, std::error_code& ec);

}  // namespace ovira
