// A journal of some megabytes replaced or removed on the program's thread:
// how long the caller waits. On a file system that discards freed blocks at
// once, the last close of the old file waits for the disk; Replace_File and
// Remove_File_Released leave that close to a background thread, the bare
// steps beside them do not.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/file_io.h"
#include "platform/file_release.h"

namespace {

namespace fs = std::filesystem;

// A synced file of `bytes`, so that its blocks are on the disk.
void Write_Synced(const fs::path& file, std::size_t bytes) {
  const std::string block(1 << 16, 'x');
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  for (std::size_t n = 0; n < bytes; n += block.size())
    if (::write(fd, block.data(), block.size()) < 0) break;
  ::fsync(fd);
  ::close(fd);
}

// What Replace_File does, without holding the old file: the rename's last
// close of it frees its blocks on the caller.
void Replace_Holding_Nothing(const fs::path& file, const std::string& content) {
  const fs::path tmp = file.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (::write(fd, content.data(), content.size()) < 0) return;
  ::fsync(fd);
  ::close(fd);
  std::rename(tmp.c_str(), file.c_str());
  const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::fsync(folder);
  ::close(folder);
}

fs::path Bench_Folder() {
  const fs::path dir = fs::current_path() / "ovira-bench-release";
  fs::create_directories(dir);
  return dir;
}

// The old file's name goes: replaced or removed, through this system's call
// or through the same steps without holding the file.
enum Way { kReplaceBare, kReplace, kRemoveBare, kRemove };

void Let_Go(Way way, const fs::path& file) {
  std::error_code ec;
  switch (way) {
    case kReplaceBare: Replace_Holding_Nothing(file, "#0#\n"); break;
    case kReplace: ovira::Replace_File(file, "#0#\n"); break;
    case kRemoveBare: fs::remove(file, ec); break;
    case kRemove: ovira::Remove_File_Released(file, ec); break;
  }
}

// Args: megabytes of the old file; the way (Way).
void BM_LetGoOfLargeFile(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  const auto way = static_cast<Way>(state.range(1));
  const fs::path dir = Bench_Folder();
  const fs::path file = dir / "DBaseLog.txt";
  for (auto _ : state) {
    state.PauseTiming();
    Write_Synced(file, bytes);
    state.ResumeTiming();
    Let_Go(way, file);
  }
  ovira::Wait_For_Background_Releases();
  fs::remove_all(dir);
}
BENCHMARK(BM_LetGoOfLargeFile)
    ->ArgNames({"mb", "way"})
    ->Args({8, kReplaceBare})
    ->Args({8, kReplace})
    ->Args({8, kRemoveBare})
    ->Args({8, kRemove})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
