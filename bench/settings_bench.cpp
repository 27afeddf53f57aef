// Start-up reads hundreds of keys, each from the file afresh: how fast is one read?
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/ini_file.h"

static void BM_IniReadFromLargeFile(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "ovira-bench-ini";
  std::filesystem::create_directories(dir);
  auto file = dir / "Configuration.ini";
  std::vector<ovira::IniEntry> entries;
  for (int s = 0; s < 40; ++s)
    for (int k = 0; k < 25; ++k)
      entries.push_back({"Section" + std::to_string(s), "Key" + std::to_string(k), "value " + std::to_string(k)});
  std::filesystem::remove(file);
  ovira::Ini_Put(file, entries);
  for (auto _ : state) benchmark::DoNotOptimize(ovira::Ini_Get(file, "Section39", "Key24", ""));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IniReadFromLargeFile);
