// The road of a call from its raw line to the stored row: dispatch and parse,
// trunk and extension lookups, classification, charge, the queue writer with
// its raw archive, and the store a tick of 1,000 entries at a time, for
// calls of nine sites in three record formats.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "../tests/support/call_road.h"

namespace {

// A fresh installation folder for the run, removed afterwards.
struct BenchApp {
  std::filesystem::path root;
  BenchApp() {
    char tmpl[] = "/tmp/ovira-road-XXXXXX";
    root = ::mkdtemp(tmpl);
    ::setenv("OVIRA_HOME", root.c_str(), 1);
    std::filesystem::create_directories(root / "Record");
  }
  ~BenchApp() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

std::string Place(size_t length, std::initializer_list<std::pair<size_t, std::string>> fields) {
  std::string line(length, ' ');
  for (const auto& [at, text] : fields) line.replace(at - 1, std::min(text.size(), length - at + 1), text);
  return line;
}

std::string Two(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

const char* const kFormats[3] = {"Avaya Format-hmmss", "SIEMENS HICOM 150", "NCH Form-I"};
const char* const kNumbers[6] = {"022345678", "0812345678", "024445555", "053123456", "0014412345678", "201"};

// One synthetic record of a site's format.
std::string Synthetic_Line(int format, std::mt19937& rng) {
  const int day = 1 + static_cast<int>(rng() % 31);
  const int hour = static_cast<int>(rng() % 24);
  const int minute = static_cast<int>(rng() % 60);
  const int seconds = static_cast<int>(rng() % 600);
  const std::string ext = std::to_string(200 + rng() % 200);
  const std::string number = kNumbers[rng() % 6];
  switch (format) {
    case 0:
      return Place(124, {{1, "01" + Two(day) + "24"}, {8, Two(hour) + Two(minute)},
                         {13, "0" + Two(seconds / 60) + Two(seconds % 60)}, {21, "0081"}, {31, "1001"},
                         {39, number}, {60, ext}, {124, "0"}});
    case 1:
      return Place(79, {{1, Two(day) + ".01."}, {10, Two(hour) + ":" + Two(minute) + ":05"}, {19, "T12"}, {24, ext},
                        {36, "00:" + Two(seconds / 60) + ":" + Two(seconds % 60)}, {45, number}, {77, "ABC"}});
    default:
      return Place(64, {{1, "OUT"}, {5, Two(day) + "/01/2024"}, {16, Two(hour) + ":" + Two(minute) + ":00"},
                        {25, "012"}, {29, "00:" + Two(seconds / 60) + ":" + Two(seconds % 60)}, {38, ext},
                        {44, number}, {64, "0"}});
  }
}

void BM_Road(benchmark::State& state) {
  const BenchApp app;
  ovira::test::CallRoad road;
  road.Add_Trunk("1001", "CO Line 1");
  road.Add_Trunk("T12", "CO Line 12");
  road.Add_Trunk("012", "CO Line 13");
  for (int e = 200; e < 400; ++e)
    road.Add_Extension(std::to_string(e), "[ PABX ]\\Dept " + std::to_string(e % 20));
  std::mt19937 rng(20240131);
  const long calls = state.range(0);
  long stored = 0;
  for (auto _ : state) {
    for (long done = 0; done < calls;) {
      const long tick = std::min<long>(ovira::kStoreTickEntries, calls - done);
      for (long i = 0; i < tick; ++i) {
        const int site = static_cast<int>((done + i) % 9);
        road.Select(std::to_string(site + 1), kFormats[site % 3]);
        road.Live_Line(Synthetic_Line(site % 3, rng));
      }
      done += tick;
      if (!road.Store_All()) state.SkipWithError("store failed");
    }
    stored += calls;
  }
  state.SetItemsProcessed(stored);
}
// The full million, and a tenth of it for a quick look
// (--benchmark_filter=BM_Road/100000).
BENCHMARK(BM_Road)->Arg(1000000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
