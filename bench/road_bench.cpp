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

// One synthetic record of a site's format for a call that ended `second`
// seconds into January: exchanges print their calls as they end, so the
// calls of a run follow one another through the month.
std::string Synthetic_Line(int format, long second, std::mt19937& rng) {
  const int day = 1 + static_cast<int>(second / 86400 % 31);
  const int hour = static_cast<int>(second / 3600 % 24);
  const int minute = static_cast<int>(second / 60 % 60);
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

void BM_Road(benchmark::State& state) {
  const BenchApp app;
  ovira::test::CallRoad road;
  Install_Rate_Tables(road.state.rate_tables);
  road.Add_Trunk("1001", "CO Line 1");
  road.Add_Trunk("T12", "CO Line 12");
  road.Add_Trunk("012", "CO Line 13");
  for (int e = 200; e < 400; ++e)
    road.Add_Extension(std::to_string(e), "[ PABX ]\\Dept " + std::to_string(e % 20));
  std::mt19937 rng(20240131);
  const long calls = state.range(0);
  long stored = 0;
  std::vector<std::string> lines;
  lines.reserve(ovira::kStoreTickEntries);
  for (auto _ : state) {
    for (long done = 0; done < calls;) {
      const long tick = std::min<long>(ovira::kStoreTickEntries, calls - done);
      // The exchanges' lines are made outside the measured time: the road
      // starts at a line received.
      state.PauseTiming();
      lines.clear();
      for (long i = 0; i < tick; ++i)
        lines.push_back(Synthetic_Line(static_cast<int>((done + i) % 9) % 3, (done + i) * kMonthSeconds / calls, rng));
      state.ResumeTiming();
      for (long i = 0; i < tick; ++i) {
        const int site = static_cast<int>((done + i) % 9);
        road.Select(std::to_string(site + 1), kFormats[site % 3]);
        road.Live_Line(lines[static_cast<size_t>(i)]);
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
BENCHMARK(BM_Road)->Arg(1000000)->Arg(100000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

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
  const std::array<std::string, ovira::kDataFieldCount> row{
      "1",        "",         "Name 201",     "022345678", "", "", "10:15",      "",     "",    "201", "",
      "CO Line 1", "3:25",    "4",            "3.00",      "3.00", "12.00", "",   "Bangkok", "1101",
      "[ PABX ]\\Dept 1", "3", "",          "",          "",  "",  "",          "",      "",    "",    ""};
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
