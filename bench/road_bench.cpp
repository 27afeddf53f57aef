// The road of a call from its raw line to the stored row: dispatch and parse,
// trunk and extension lookups, classification against rate tables of a
// working installation, charge, the queue writer with its journal and raw
// archive, and the store a tick of 1,000 entries at a time, for calls of nine
// sites in three record formats. Beside it, the limit: a bare insert of the
// same [Data] row. Both count wall time, syncs included.
#include <benchmark/benchmark.h>

#include <string>

#include "bare_insert.h"
#include "road_calls.h"

namespace {

using ovira::bench::BenchApp;

// How the rated calls reach the store: a store run after each tick, as the
// program stores while its intake waits, or handed to the store's own
// thread while the next tick is rated.
enum class Store { AfterEachTick, Behind };

void Run_Road(benchmark::State& state, Store how) {
  const BenchApp app;
  ovira::test::CallRoad road;
  ovira::bench::Furnish_Road(road);
  const long calls = state.range(0);
  // The exchanges' lines are made before the measured time: the road starts
  // at a line received.
  ovira::bench::RoadCalls lines(calls);
  long stored = 0;
  for (auto _ : state) {
    for (long done = 0; done < calls;) {
      const long tick = std::min<long>(ovira::kStoreTickEntries, calls - done);
      for (long i = done; i < done + tick; ++i) lines.Rate(road, i);
      done += tick;
      const bool ok = how == Store::Behind ? road.Store_Behind() : road.Store_All();
      if (!ok) state.SkipWithError("store failed");
    }
    if (!road.Finish_Stores()) state.SkipWithError("store failed");
    stored += calls;
  }
  state.SetItemsProcessed(stored);
}

void BM_Road(benchmark::State& state) { Run_Road(state, Store::AfterEachTick); }
void BM_RoadWriter(benchmark::State& state) { Run_Road(state, Store::Behind); }

// The full million, and a tenth of it for a quick look
// (--benchmark_filter=BM_Road/100000).
BENCHMARK(BM_Road)->Arg(1000000)->Arg(100000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadWriter)->Arg(1000000)->Arg(100000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The limit the road is measured against (bare_insert.h).
void BM_BareInsert(benchmark::State& state) {
  const BenchApp app;
  ovira::bench::BareInsert bare(app.root / "Record" / "Bare.db");
  const long rows = state.range(0);
  for (auto _ : state) bare.Run(rows);
  state.SetItemsProcessed(rows * static_cast<long>(state.iterations()));
}
BENCHMARK(BM_BareInsert)->Arg(1000000)->Arg(100000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
