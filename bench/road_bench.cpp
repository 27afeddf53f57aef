// The road of a call from its raw line to the stored row: dispatch and parse,
// trunk and extension lookups, classification against rate tables of a
// working installation, charge, the queue writer with its journal and raw
// archive, and the store a tick of 1,000 entries at a time, for calls of nine
// sites in three record formats. Beside it, the limit: a bare insert of the
// same [Data] row. Both count wall time, syncs included.
#include <benchmark/benchmark.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <string>

#include "main/store/database.h"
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

// The limit the road is measured against: the same 31-value [Data] row
// inserted by one prepared statement, 1,000 rows per transaction, in a
// write-ahead-logged file with synchronous=NORMAL.
void BM_BareInsert(benchmark::State& state) {
  const BenchApp app;
  const auto file = app.root / "Record" / "Bare.db";
  {
    SQLite::Database create(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    ovira::Create_Schema(create, ovira::Month_Schema());
  }
  SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
  db.exec("PRAGMA journal_mode = WAL");
  db.exec("PRAGMA synchronous = NORMAL");
  const auto* table = ovira::Month_Schema().Find_Table(ovira::kDataTable);
  SQLite::Statement insert(db, ovira::Insert_Row_Sql(*table));
  // A call as the road stores it: names and department paths filled in.
  const std::array<std::string, ovira::kDataFieldCount> row{
      "1",        "7",        "387",          "024445555", "", "", "03:34",  "",      "",       "387", "",
      "CO Line 1", "9:24",    "10",           "3.00",      "-", "3.00", "",      "area",  "3001",
      "[ PABX ]\\Dept 7", "3", "",          "",          "area", "area", "[ PABX ]\\Dept 7\\< 387 >",
      "[ PABX ]\\Dept 7\\< 387 >", "", "Name 387", "0081"};
  const long rows = state.range(0);
  for (auto _ : state) {
    for (long done = 0; done < rows;) {
      const long tick = std::min<long>(ovira::kStoreTickEntries, rows - done);
      SQLite::Transaction tx(db);
      for (long i = 0; i < tick; ++i) {
        insert.reset();
        for (int c = 0; c < ovira::kDataFieldCount; ++c) {
          if (c == 4) insert.bind(c + 1, static_cast<std::int64_t>(20240131));
          else if (c == 5) insert.bind(c + 1, static_cast<std::int64_t>(101500 + (done + i) % 60));
          else insert.bindNoCopy(c + 1, row[static_cast<size_t>(c)]);
        }
        insert.exec();
      }
      tx.commit();
      done += tick;
    }
  }
  state.SetItemsProcessed(rows * static_cast<long>(state.iterations()));
}
BENCHMARK(BM_BareInsert)->Arg(1000000)->Arg(100000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
