// The rating half of a call's road: from its raw line through dispatch and
// parse, trunk and extension lookups, classification, charge and the queue
// writer (month file, raw archive, queue entry and journal line), without
// the store. The calls of nine sites in three record formats follow one
// another through the month, against rate tables of a working installation.
// Each tick of 1,000 calls the queue is emptied and the archive written, so
// that memory stays flat; that share is measured too.
#include <benchmark/benchmark.h>

#include "road_calls.h"

namespace {

// Empties what the store would have taken: the queue and its journal lines
// (never written), and the archive's waiting lines (written).
void Drop_Queue(ovira::test::CallRoad& road) {
  auto& q = road.pending;
  q.entries.clear();
  q.journaled.clear();
  q.ids.clear();
  q.sources.clear();
  q.lPoint_Temp_Save_Index = 0;
  q.journal_unwritten.clear();
  q.journal_unsynced = false;
  road.state.call_output.archive_sites.Flush();
  road.state.call_output.str_Month_File_Mode.clear();
}

// One iteration is one call; the month's `range(0)` calls are rated over and
// over.
void BM_Rate_Lines(benchmark::State& state) {
  const ovira::bench::BenchApp app;
  ovira::test::CallRoad road;
  ovira::bench::Furnish_Road(road);
  const long calls = state.range(0);
  ovira::bench::RoadCalls lines(calls);
  long i = 0;
  long rated = 0;
  for (auto _ : state) {
    lines.Rate(road, i);
    if (++i == calls) i = 0;
    if (++rated % ovira::kStoreTickEntries == 0) Drop_Queue(road);
  }
  state.SetItemsProcessed(rated);
}
BENCHMARK(BM_Rate_Lines)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
