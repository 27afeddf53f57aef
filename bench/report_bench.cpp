// Two reports over one month of a million calls, each read from the summary
// files and from the raw calls: the Summary of every department over the
// whole month and every site (MDep, or one pass of the calls per slice
// through the department index; from MDep also with the month's departments
// in the directory, where the departments only calls hold are looked for,
// and with none of them in the directory any more, where each is named from
// the month's calls),
// and the Traffic of one department by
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

#include <filesystem>
#include <optional>
#include <cstdint>
#include <string>

#include "../tests/support/report_month.h"
#include "bare_month_scan.h"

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

void Summary_Month(benchmark::State& state, MonthSource source,
                   ovira::test::MonthDirectory directory = ovira::test::MonthDirectory::None) {
  Report_Month<ovira::test::SummaryMonthReport>(state, source, [&](auto& report) {
    ovira::test::Run_Summary_Month_Report(kShape, source, report, directory);
    // With the month's departments gone from the directory, each of them
    // is a row of its own after the one department listed.
    if (directory == ovira::test::MonthDirectory::DepartmentsGone &&
        report.run.grid.Named_Rows() < ovira::test::Report_Month_Departments(kShape).size())
      state.SkipWithError("the departments only calls hold have no rows");
  });
}

void Traffic_Month(benchmark::State& state, MonthSource source) {
  Report_Month<ovira::test::TrafficMonthReport>(state, source, [&](auto& report) {
    ovira::test::Run_Traffic_Month_Report(kShape, Traffic_Department(), source, report);
  });
}

void BM_SummaryMonthPreSummed(benchmark::State& state) { Summary_Month(state, MonthSource::PreSummed); }
// With the month's departments in the directory, as the window has them:
// the departments only calls hold are looked for, in the department file.
void BM_SummaryMonthPreSummedWithDirectory(benchmark::State& state) {
  Summary_Month(state, MonthSource::PreSummed, ovira::test::MonthDirectory::MonthDepartments);
}
// With none of the month's departments in the directory any more: each is
// named from the month's calls, all of them in one pass.
void BM_SummaryMonthPreSummedDepartmentsGone(benchmark::State& state) {
  Summary_Month(state, MonthSource::PreSummed, ovira::test::MonthDirectory::DepartmentsGone);
}
void BM_SummaryMonthRaw(benchmark::State& state) { Summary_Month(state, MonthSource::Raw); }
void BM_TrafficMonthPreSummed(benchmark::State& state) { Traffic_Month(state, MonthSource::PreSummed); }
void BM_TrafficMonthRaw(benchmark::State& state) { Traffic_Month(state, MonthSource::Raw); }

// The floor under the raw Summary (bare_month_scan.h).
void BM_BareMonthScan(benchmark::State& state) {
  if (Month_Ready(state)) ovira::bench::Bare_Month_Scan(state, kShape);
}

// The raw reads take seconds each: one run of them is the figure.
BENCHMARK(BM_SummaryMonthPreSummed)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryMonthPreSummedWithDirectory)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryMonthPreSummedDepartmentsGone)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMonthScan)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryMonthRaw)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrafficMonthPreSummed)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrafficMonthRaw)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
