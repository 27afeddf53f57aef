// The start-up reads every rate table before the first call is rated: how
// long do the delivered tables (every country behind every carrier's access
// code) take to load, and to answer their first international number? And
// how long does the report criteria window take to list a carrier's
// destinations from them, one line per group?
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "main/rating/longdx_matrix.h"
#include "main/report_windows/selection_loaders.h"
#include "main/rating/rate_code_files.h"
#include "main/rating/rate_code_lookups.h"
#include "main/rating/rate_code_tables.h"

namespace {

namespace fs = std::filesystem;

// A temporary <app> holding the delivered tables as committed, with
// OVIRA_HOME pointing at it while the object lives.
struct DeliveredApp {
  fs::path root;
  std::uintmax_t bytes = 0;
  DeliveredApp() {
    std::string name = (fs::temp_directory_path() / "ovira-rate-bench-XXXXXX").string();
    if (!::mkdtemp(name.data())) return;
    root = name;
    fs::copy(fs::path(OVIRA_SOURCE_DIR) / "data" / "Rate", root / "Rate", fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(root / "Rate")) bytes += entry.file_size();
    ::setenv("OVIRA_HOME", root.c_str(), 1);
  }
  ~DeliveredApp() {
    ::unsetenv("OVIRA_HOME");
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
  }
};

void BM_LoadDeliveredRateTables(benchmark::State& state) {
  DeliveredApp app;
  if (app.root.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::size_t international = 0;
  for (auto _ : state) {
    ovira::RateCodeTables tables;
    ovira::LongDxMatrix matrix;
    benchmark::DoNotOptimize(ovira::Load_Rate_Tables(tables, matrix));
    ovira::CodeRecord code;
    // The first lookup builds the table's prefix index.
    if (!ovira::Find_Rate_Code_Row(tables, "154944207946000", code)) {
      state.SkipWithError("the delivered tables do not place a call abroad");
      return;
    }
    international = tables.International.rows.size();
  }
  state.counters["international_rows"] = static_cast<double>(international);
  state.counters["bytes"] = static_cast<double>(app.bytes);
}
BENCHMARK(BM_LoadDeliveredRateTables)->Unit(benchmark::kMillisecond);

void BM_CarrierDestinationList(benchmark::State& state) {
  DeliveredApp app;
  ovira::RateCodeTables tables;
  ovira::LongDxMatrix matrix;
  ovira::Load_Rate_Tables(tables, matrix);
  std::size_t lines = 0;
  for (auto _ : state) {
    const auto list = ovira::Destination_Drill_Down("[ TT&T - 1549 ]", tables, "3001", "English");
    lines = list ? list->size() : 0;
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_CarrierDestinationList)->Unit(benchmark::kMillisecond);

}  // namespace
