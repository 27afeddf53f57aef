// The rating half of a call's road: from its raw line through dispatch and
// parse, trunk and extension lookups, classification, charge and the queue
// writer (month file, raw archive, queue entry and journal line), without
// the store. The calls of nine sites in three record formats follow one
// another through the month, against rate tables of a working installation.
// Each tick of 1,000 calls the queue is emptied and the archive written, so
// that memory stays flat; that share is measured too.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../tests/support/call_road.h"
#include "../tests/support/road_records.h"

namespace {

// A fresh installation folder for the run, removed afterwards.
struct RatingApp {
  std::filesystem::path root;
  RatingApp() {
    char tmpl[] = "/tmp/ovira-rating-XXXXXX";
    root = ::mkdtemp(tmpl);
    ::setenv("OVIRA_HOME", root.c_str(), 1);
    std::filesystem::create_directories(root / "Record");
  }
  ~RatingApp() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

std::string Pad2(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

const char* const kSiteFormats[3] = {"Avaya Format-hmmss", "SIEMENS HICOM 150", "NCH Form-I"};
const char* const kDialled[6] = {"022345678", "0812345678", "024445555", "053123456", "0014412345678", "201"};

// One record of a site's format for a call that ended `second` seconds into
// January.
std::string Record_Line(int format, long second, std::mt19937& rng) {
  const int day = 1 + static_cast<int>(second / 86400 % 31);
  const int hour = static_cast<int>(second / 3600 % 24);
  const int minute = static_cast<int>(second / 60 % 60);
  const int seconds = static_cast<int>(rng() % 600);
  const std::string ext = std::to_string(200 + rng() % 200);
  const std::string number = kDialled[rng() % 6];
  const std::string mm = Pad2(seconds / 60), ss = Pad2(seconds % 60);
  switch (format) {
    case 0:
      return ovira::test::Avaya_Line("01" + Pad2(day) + "24", Pad2(hour) + Pad2(minute), "0" + mm + ss, "1001",
                                     number, ext);
    case 1:
      return ovira::test::Siemens_Line(Pad2(day) + ".01.", Pad2(hour) + ":" + Pad2(minute) + ":05", "T12", ext,
                                       "00:" + mm + ":" + ss, number);
    default:
      return ovira::test::Nch_Line("OUT", Pad2(day) + "/01/2024", Pad2(hour) + ":" + Pad2(minute) + ":00", "012",
                                   "00:" + mm + ":" + ss, ext, number);
  }
}

// Rate tables at the sizes of a working installation; the international
// call is placed by a code near the end of its table.
void Fill_Rate_Tables(ovira::RateCodeTables& t) {
  using ovira::test::Rate_Row;
  for (int i = 0; i < 300; ++i) t.Local.rows.push_back(Rate_Row("local", "7" + std::to_string(1000 + i), "1101"));
  for (int i = 0; i < 2499; ++i)
    t.International.rows.push_back(
        Rate_Row("intl", "001" + std::to_string(5000 + i), "4" + std::to_string(100 + i % 900)));
  t.International.rows.push_back(Rate_Row("United Kingdom", "00144", "4144"));
  for (int i = 0; i < 50; ++i) t.Tieline.rows.push_back(Rate_Row("tie", std::to_string(5000 + i), "5001"));
  for (int g = 3000; g <= 3073; ++g) t.Longdx.rows.push_back(Rate_Row("area", "", std::to_string(g)));
  t.Longdx.rows.push_back(Rate_Row("other", "", "9999"));
  for (int g : {3500, 3511, 3512, 3513, 3514, 3601, 3602, 3603, 3641, 3642, 3643})
    t.Mobile.rows.push_back(Rate_Row("mobile", "", std::to_string(g)));
}

constexpr long kJanuarySeconds = 31L * 86400;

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

// One iteration is one call; the month's `range(0)` calls are made before
// the timing starts and rated over and over.
void BM_Rate_Lines(benchmark::State& state) {
  const RatingApp app;
  ovira::test::CallRoad road;
  Fill_Rate_Tables(road.state.rate_tables);
  road.Add_Trunk("1001", "CO Line 1");
  road.Add_Trunk("T12", "CO Line 12");
  road.Add_Trunk("012", "CO Line 13");
  for (int e = 200; e < 400; ++e)
    road.Add_Extension(std::to_string(e), "[ PABX ]\\Dept " + std::to_string(e % 20));
  std::mt19937 rng(20240131);
  const long calls = state.range(0);
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(calls));
  for (long i = 0; i < calls; ++i)
    lines.push_back(Record_Line(static_cast<int>(i % 9) % 3, i * kJanuarySeconds / calls, rng));
  std::vector<std::string> sites;
  for (int s = 1; s <= 9; ++s) sites.push_back(std::to_string(s));
  long i = 0;
  long rated = 0;
  for (auto _ : state) {
    const int site = static_cast<int>(i % 9);
    road.Select(sites[static_cast<size_t>(site)], kSiteFormats[site % 3]);
    benchmark::DoNotOptimize(road.Live_Line(lines[static_cast<size_t>(i)]));
    if (++i == calls) i = 0;
    if (++rated % ovira::kStoreTickEntries == 0) Drop_Queue(road);
  }
  state.SetItemsProcessed(rated);
}
BENCHMARK(BM_Rate_Lines)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
