// The road of a call from its raw line to the stored row: dispatch and parse,
// trunk and extension lookups, classification against rate tables of a
// working installation, charge, the queue writer with its journal and raw
// archive, and the store a tick of 1,000 entries at a time, for calls of nine
// sites in three record formats. Beside it, the limit: a bare insert of the
// same [Data] row. Both count wall time, syncs included.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "../tests/support/call_road.h"
#include "main/store/database.h"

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

// One synthetic record of a site's format; its end time is stamped in by
// Stamp_Time.
std::string Synthetic_Line(int format, std::mt19937& rng) {
  const int seconds = static_cast<int>(rng() % 600);
  const std::string ext = std::to_string(200 + rng() % 200);
  const std::string number = kNumbers[rng() % 6];
  switch (format) {
    case 0:
      return Place(124, {{1, "010124"}, {8, "0000"}, {13, "0" + Two(seconds / 60) + Two(seconds % 60)}, {21, "0081"},
                         {31, "1001"}, {39, number}, {60, ext}, {124, "0"}});
    case 1:
      return Place(79, {{1, "01.01."}, {10, "00:00:05"}, {19, "T12"}, {24, ext},
                        {36, "00:" + Two(seconds / 60) + ":" + Two(seconds % 60)}, {45, number}, {77, "ABC"}});
    default:
      return Place(64, {{1, "OUT"}, {5, "01/01/2024"}, {16, "00:00:00"}, {25, "012"},
                        {29, "00:" + Two(seconds / 60) + ":" + Two(seconds % 60)}, {38, ext}, {44, number},
                        {64, "0"}});
  }
}

void Put_Two(std::string& line, size_t at, int n) {
  line[at - 1] = static_cast<char>('0' + n / 10);
  line[at] = static_cast<char>('0' + n % 10);
}

// Sets the day and time of a call that ended `second` seconds into January:
// exchanges print their calls as they end, so the calls of a run follow one
// another through the month.
void Stamp_Time(std::string& line, int format, long second) {
  const int day = 1 + static_cast<int>(second / 86400 % 31);
  const int hour = static_cast<int>(second / 3600 % 24);
  const int minute = static_cast<int>(second / 60 % 60);
  switch (format) {
    case 0:
      Put_Two(line, 3, day);
      Put_Two(line, 8, hour);
      Put_Two(line, 10, minute);
      break;
    case 1:
      Put_Two(line, 1, day);
      Put_Two(line, 10, hour);
      Put_Two(line, 13, minute);
      break;
    default:
      Put_Two(line, 5, day);
      Put_Two(line, 16, hour);
      Put_Two(line, 19, minute);
  }
}

ovira::CodeRow Code_Row(const std::string& name, const std::string& number, const std::string& group) {
  ovira::CodeRow row;
  row.Cell(1) = name;
  row.Cell(2) = name;
  row.Cell(5) = number;
  row.Cell(6) = "1";
  row.Cell(7) = group;
  row.Cell(8) = "3.00";
  return row;
}

// Rate tables at the sizes of a working installation: a few hundred local
// prefixes, 2,500 international codes, tie lines, every province and mobile
// block. The international call dialled below is placed by a code near the
// end of its table.
void Install_Rate_Tables(ovira::RateCodeTables& t) {
  for (int i = 0; i < 300; ++i) t.Local.rows.push_back(Code_Row("local", "7" + std::to_string(1000 + i), "1101"));
  for (int i = 0; i < 2499; ++i)
    t.International.rows.push_back(
        Code_Row("intl", "001" + std::to_string(5000 + i), "4" + std::to_string(100 + i % 900)));
  t.International.rows.push_back(Code_Row("United Kingdom", "00144", "4144"));
  for (int i = 0; i < 50; ++i) t.Tieline.rows.push_back(Code_Row("tie", std::to_string(5000 + i), "5001"));
  for (int g = 3000; g <= 3073; ++g) t.Longdx.rows.push_back(Code_Row("area", "", std::to_string(g)));
  t.Longdx.rows.push_back(Code_Row("other", "", "9999"));
  for (int g : {3500, 3511, 3512, 3513, 3514, 3601, 3602, 3603, 3641, 3642, 3643})
    t.Mobile.rows.push_back(Code_Row("mobile", "", std::to_string(g)));
}

constexpr long kMonthSeconds = 31L * 86400;

// How the rated calls reach the store: a store run after each tick, as the
// program stores while its intake waits, or handed to the store's own
// thread while the next tick is rated.
enum class Store { AfterEachTick, Behind };

void Run_Road(benchmark::State& state, Store how) {
  const BenchApp app;
  ovira::test::CallRoad road;
  Install_Rate_Tables(road.state.rate_tables);
  road.Add_Trunk("1001", "CO Line 1");
  road.Add_Trunk("T12", "CO Line 12");
  road.Add_Trunk("012", "CO Line 13");
  for (int e = 200; e < 400; ++e)
    road.Add_Extension(std::to_string(e), "[ PABX ]\\Dept " + std::to_string(e % 20));
  // The exchanges' lines are made before the measured time: the road starts
  // at a line received. Each call takes a line of its site's format from a
  // pool and gets its own end time.
  std::mt19937 rng(20240131);
  constexpr size_t kPool = 4096;
  std::vector<std::string> pool[3];
  for (int f = 0; f < 3; ++f)
    for (size_t i = 0; i < kPool; ++i) pool[f].push_back(Synthetic_Line(f, rng));
  const std::string site_names[9] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  const long calls = state.range(0);
  long stored = 0;
  std::string line;
  for (auto _ : state) {
    for (long done = 0; done < calls;) {
      const long tick = std::min<long>(ovira::kStoreTickEntries, calls - done);
      for (long i = done; i < done + tick; ++i) {
        const int site = static_cast<int>(i % 9);
        const int format = site % 3;
        line = pool[format][static_cast<size_t>(i) / 9 % kPool];
        Stamp_Time(line, format, i * kMonthSeconds / calls);
        road.Select(site_names[site], kFormats[format]);
        road.Live_Line(line);
      }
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
