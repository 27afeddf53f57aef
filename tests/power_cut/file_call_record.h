#pragma once
// One record of the file-call trace (file_call_trace.cpp): this header, the
// path, the second path (a rename's target) and the bytes written.
#include <cstdint>

namespace ovira::test {

enum class FileCallKind : std::uint32_t {
  Open = 1,        // a = 1: created by this call (-1: not known); b = 1: emptied (O_TRUNC)
  Write = 2,       // a = offset
  Truncate = 3,    // a = length
  Sync = 4,        // fsync or fdatasync of a file
  SyncFolder = 5,  // fsync of a folder: path
  Rename = 6,      // path -> path2
  Unlink = 7,      // path
  Link = 8,        // path2 made a second name of path
  MakeFolder = 9,  // path: a folder made
};

struct FileCallHeader {
  std::uint32_t kind;
  std::uint32_t path_size;
  std::uint64_t ino;
  std::int64_t a;
  std::int64_t b;
  std::uint32_t path2_size;
  std::uint32_t pad;
  std::uint64_t data_size;
};

}  // namespace ovira::test
