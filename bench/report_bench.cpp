// Two reports over one month of a million calls, each read from the summary
// files and from the raw calls: the Summary of every department over the
// whole month and every site (MDep, or one pass of the calls per slice
// through the department index), and the Traffic of one department by
// hour, day and weekday (DDep and HDep, or that department's calls). A
// report is the engine's build and its report table, without widgets.
//
// The month (500 departments on three levels, 10,000 extensions, 1,000
// trunks, nine sites, every class) is stored once through the call store
// into a folder under the system's temporary folder and kept for later
// runs; storing it is not timed. Beside the raw Summary stands a bare
// sqlite3 scan of the columns it reads, its floor. Each benchmark checks that its plan read
// the source it is named after, and stops with an error otherwise.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <cstdint>
#include <string>

#include "../tests/support/report_month.h"

namespace {

using ovira::test::MonthSource;

const ovira::test::ReportMonthShape kShape;

bool Month_Ready(benchmark::State& state) {
  static const std::optional<std::filesystem::path> root = ovira::test::Cached_Report_Month(kShape);
  if (!root) state.SkipWithError("the month could not be stored");
  return root.has_value();
}

// A team of the last level: about 2,000 of the month's calls.
const std::string& Traffic_Department() {
  static const std::string department =
      ovira::test::Report_Month_Departments(kShape)[static_cast<std::size_t>(kShape.top + kShape.top * kShape.middle)];
  return department;
}

bool Read_As_Named(const ovira::test::SummaryMonthReport& r, MonthSource source) {
  if (r.reads.empty() || r.run.table.Incomplete()) return false;
  for (const ovira::SummaryRead& read : r.reads)
    if (read.Raw() != (source == MonthSource::Raw)) return false;
  return true;
}

bool Read_As_Named(const ovira::test::TrafficMonthReport& r, MonthSource source) {
  if (r.plan.reads.empty() || r.run.table.Incomplete()) return false;
  for (const ovira::TrafficRead& read : r.plan.reads)
    if ((read.kind == ovira::TrafficReadKind::Raw) != (source == MonthSource::Raw)) return false;
  return true;
}

template <typename Report, typename RunReport>
void Report_Month(benchmark::State& state, MonthSource source, RunReport run_report) {
  if (!Month_Ready(state)) return;
  for (auto _ : state) {
    Report report;
    run_report(report);
    benchmark::DoNotOptimize(report.run.table.rows.data());
    if (!Read_As_Named(report, source)) {
      state.SkipWithError("the plan did not read the source the benchmark is named after");
      return;
    }
  }
  state.counters["calls"] = static_cast<double>(kShape.calls);
}

void Summary_Month(benchmark::State& state, MonthSource source) {
  Report_Month<ovira::test::SummaryMonthReport>(
      state, source, [&](auto& report) { ovira::test::Run_Summary_Month_Report(kShape, source, report); });
}

void Traffic_Month(benchmark::State& state, MonthSource source) {
  Report_Month<ovira::test::TrafficMonthReport>(state, source, [&](auto& report) {
    ovira::test::Run_Traffic_Month_Report(kShape, Traffic_Department(), source, report);
  });
}

void BM_SummaryMonthPreSummed(benchmark::State& state) { Summary_Month(state, MonthSource::PreSummed); }
void BM_SummaryMonthRaw(benchmark::State& state) { Summary_Month(state, MonthSource::Raw); }
void BM_TrafficMonthPreSummed(benchmark::State& state) { Traffic_Month(state, MonthSource::PreSummed); }
void BM_TrafficMonthRaw(benchmark::State& state) { Traffic_Month(state, MonthSource::Raw); }

// The floor under the raw Summary: the same month's calls in the order the
// month reader reads them, through bare sqlite3 calls, each of the columns
// the raw Summary reads taken as text (the date and time as numbers) and
// nothing done with it.
void BM_BareMonthScan(benchmark::State& state) {
  if (!Month_Ready(state)) return;
  const ovira::CallColumns columns = ovira::Summed_Report_Columns("English");
  std::string sql = "SELECT rowid";
  for (int f = 0; f < ovira::kDataFieldCount; ++f)
    if (columns.Has(f) || f == 4 || f == 5) sql += ", " + ovira::Quote_Name(ovira::Data_Field_Names()[f]);
  sql += " FROM \"Data\" WHERE (\"Date\" > ?1 OR (\"Date\" = ?1 AND \"LongTime\" >= ?2))"
         " AND (\"Date\" < ?3 OR (\"Date\" = ?3 AND \"LongTime\" <= ?4)) ORDER BY \"Date\", \"LongTime\", rowid";
  const std::string file = ovira::Record_File(kShape.Month_File()).string();
  const std::int64_t first = kShape.year * 10000LL + kShape.month * 100 + 1;
  const std::int64_t last = kShape.year * 10000LL + kShape.month * 100 + ovira::Days_In_Month(kShape.year, kShape.month);
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      state.SkipWithError("the month file could not be read");
      return;
    }
    sqlite3_bind_int64(st, 1, first);
    sqlite3_bind_int64(st, 2, 0);
    sqlite3_bind_int64(st, 3, last);
    sqlite3_bind_int64(st, 4, 235959);
    const int n = sqlite3_column_count(st);
    std::int64_t rows = 0, sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      ++rows;
      sum += sqlite3_column_int64(st, 0);
      for (int c = 1; c < n; ++c) {
        const unsigned char* text = sqlite3_column_text(st, c);
        sum += text ? sqlite3_column_bytes(st, c) : 0;
      }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sum);
    if (rows != kShape.calls) {
      state.SkipWithError("the scan did not read every call of the month");
      return;
    }
  }
  state.counters["calls"] = static_cast<double>(kShape.calls);
}

// The raw reads take seconds each: one run of them is the figure.
BENCHMARK(BM_SummaryMonthPreSummed)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMonthScan)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryMonthRaw)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrafficMonthPreSummed)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrafficMonthRaw)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
