// The Analysis report over one month of a million calls to 100,000
// distinct numbers, all of one call class (the class that holds the most
// numbers the sums may keep): the month file read into the run, then each
// step of a refresh on the loaded calls, summing per number, ranking by
// cost (nearly every number a value of its own) and writing the class's
// section into the report table, and the whole refresh.
//
// The steps are also run with the same million calls spread over fewer
// numbers (every number n becomes n modulo the count), 6,250 to 100,000:
// a step whose time grew with the square of the numbers would take 256
// times as long at 100,000 as at 6,250. Each family prints its fitted
// complexity against the count of numbers.
//
// The month is stored once through the call store into a folder under the
// system's temporary folder and kept for later runs; storing it is not
// timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../tests/support/report_month.h"
#include "bare_month_scan.h"
#include "main/reports/engine/analysis_build.h"
#include "main/reports/engine/analysis_list.h"
#include "shared/text.h"

namespace {

constexpr std::int64_t kCalls = 1'000'000;
constexpr std::int64_t kNumbers = 100'000;
constexpr int kClass = 3;  // Local
const ovira::test::ReportMonthShape kShape{.calls = kCalls};

std::string Number_Of(std::int64_t n) { return "02" + std::to_string(1'000'000 + n); }

// The number of call i: the first kNumbers calls take each number once,
// the others a well-mixed one, so every number appears.
std::int64_t Number_Index(std::int64_t i) {
  if (i < kNumbers) return i;
  return static_cast<std::int64_t>(ovira::test::Splitmix64(static_cast<std::uint64_t>(i) ^ 0xA5A5ull) %
                                   static_cast<std::uint64_t>(kNumbers));
}

// The report month's call i, dialled to its number in the class.
std::string Entry(const std::vector<std::string>& departments, std::int64_t i) {
  std::vector<std::string> f = ovira::Split_Text(ovira::test::Report_Month_Entry(kShape, departments, i), "|");
  // f[0] is the month file; field k of the call is f[k + 1].
  f[1 + 3] = Number_Of(Number_Index(i));           // DialNumber
  f[1 + 19] = std::to_string(1000 + kClass * 100);  // DestinationGroup
  f[1 + 21] = std::to_string(kClass);               // Destype
  return ovira::Join_Text(f, "|");
}

bool Month_Ready(benchmark::State& state) {
  static const std::optional<std::filesystem::path> root = [] {
    const std::vector<std::string> departments = ovira::test::Report_Month_Departments(kShape);
    return ovira::test::Cached_Month_Folder(
        "analysis-month-v1-" + std::to_string(kCalls) + "-" + std::to_string(kNumbers) + "-" +
            kShape.Month_File().substr(7, 6),
        [&departments] {
          return ovira::test::Store_Month_Calls(kCalls, ovira::SummaryBuildSwitches{},
                                                [&departments](std::int64_t i) { return Entry(departments, i); });
        });
  }();
  if (!root) state.SkipWithError("the month could not be stored");
  return root.has_value();
}

ovira::AnalysisInputs Inputs() {
  ovira::AnalysisInputs in;
  in.report = ovira::test::Report_Month_Inputs();
  in.report.str_Current_Zone = "3001";
  in.ticked[kClass - 1] = true;
  return in;
}

// Every destination of the month.
ovira::AnalysisRun Fresh_Run() {
  ovira::AnalysisRun run;
  ovira::ReportCriteria& c = run.criteria;
  c.str_Report_Kind = "Anarize";
  c.str_Report_Group = "DES";
  c.str_Report_Title = "[ ALL ]";
  ovira::test::Whole_Month(c, kShape);
  const char* entries[] = {"[ ALL ]", "[ Internal ]", "[ Incoming ]", "[ Local ]"};
  for (std::size_t i = 0; i < std::size(entries); ++i) c.str_Report_Select_List.Set(i + 1, entries[i]);
  return run;
}

bool Loaded_In_Full(const ovira::AnalysisRun& run) {
  return run.loaded && !run.load_notes.Incomplete() &&
         run.class_calls[kClass - 1].size() == static_cast<std::size_t>(kCalls);
}

// The run with the month's calls loaded once, and the number each of its
// calls was stored with.
struct LoadedMonth {
  ovira::AnalysisRun run;
  std::vector<std::int64_t> stored_number;
  std::int64_t numbers = kNumbers;
};

LoadedMonth* Loaded_Month(benchmark::State& state) {
  if (!Month_Ready(state)) return nullptr;
  static LoadedMonth* month = [] {
    auto* m = new LoadedMonth{Fresh_Run(), {}, kNumbers};
    ovira::Load_Analysis_Calls(m->run, Inputs());
    for (const ovira::AnalysisCall& row : m->run.class_calls[kClass - 1])
      m->stored_number.push_back(std::atoll(row.DialNumber.c_str() + 2) - 1'000'000);
    return m;
  }();
  if (!Loaded_In_Full(month->run)) {
    state.SkipWithError("the month's calls did not all load");
    return nullptr;
  }
  return month;
}

// The loaded calls spread over `numbers` numbers, kept again (not timed).
LoadedMonth* Month_With_Numbers(benchmark::State& state, std::int64_t numbers) {
  LoadedMonth* m = Loaded_Month(state);
  if (!m || m->numbers == numbers) return m;
  ovira::AnalysisCallList& calls = m->run.class_calls[kClass - 1];
  ovira::AnalysisCallList renumbered;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const ovira::AnalysisCall call = calls[i];
    ovira::CallRow row;
    row.Show = call.Show;
    row.User = call.User;
    row.Authorize = call.Authorize;
    row.Extension = call.Extension;
    row.Trunk = call.Trunk;
    row.DestinationGroup = call.DestinationGroup;
    row.DepThai = call.DepThai;
    row.DepEnglish = call.DepEnglish;
    row.LongMin = call.LongMin;
    row.Total = call.Total;
    row.Destype = call.Destype;
    row.DialNumber = Number_Of(m->stored_number[i] % numbers);
    renumbered.push_back(row);
  }
  calls = std::move(renumbered);
  m->numbers = numbers;
  return m;
}

const ovira::AnalyzeSelection kEvery{"ALL", {}};

ovira::AnalyzeListOptions By_Cost() {
  ovira::AnalyzeListOptions o;
  o.measure = ovira::AnalyzeMeasure::Cost;
  return o;
}

void BM_AnalysisLoadMonth(benchmark::State& state) {
  if (!Month_Ready(state)) return;
  for (auto _ : state) {
    ovira::AnalysisRun run = Fresh_Run();
    ovira::Load_Analysis_Calls(run, Inputs());
    if (!Loaded_In_Full(run)) {
      state.SkipWithError("the month's calls did not all load");
      return;
    }
  }
  state.counters["calls"] = static_cast<double>(kCalls);
}

// The floor under the load, over the same month file, in the same run.
void BM_BareMonthScan(benchmark::State& state) {
  if (Month_Ready(state)) ovira::bench::Bare_Month_Scan(state, kShape);
}

void BM_AnalysisSum(benchmark::State& state) {
  LoadedMonth* m = Month_With_Numbers(state, state.range(0));
  if (!m) return;
  const ovira::AnalysisInputs in = Inputs();
  for (auto _ : state) {
    const ovira::AnalyzeClassSums sums = ovira::Sum_Analysis_Class(m->run, kClass, kEvery, in);
    if (sums.rows.size() != static_cast<std::size_t>(state.range(0))) {
      state.SkipWithError("the sums did not find every number");
      return;
    }
  }
  state.SetComplexityN(state.range(0));
}

void BM_AnalysisRank(benchmark::State& state) {
  LoadedMonth* m = Month_With_Numbers(state, state.range(0));
  if (!m) return;
  const ovira::AnalyzeClassSums sums = ovira::Sum_Analysis_Class(m->run, kClass, kEvery, Inputs());
  for (auto _ : state) benchmark::DoNotOptimize(ovira::Rank_Analyze_Rows(sums.rows, ovira::AnalyzeMeasure::Cost));
  state.SetComplexityN(state.range(0));
}

void BM_AnalysisSection(benchmark::State& state) {
  LoadedMonth* m = Month_With_Numbers(state, state.range(0));
  if (!m) return;
  const ovira::AnalyzeClassSums sums = ovira::Sum_Analysis_Class(m->run, kClass, kEvery, Inputs());
  for (auto _ : state) {
    ovira::ReportTable table;
    ovira::Add_Analyze_Section(table, sums, By_Cost());
    benchmark::DoNotOptimize(table.rows.data());
  }
  state.SetComplexityN(state.range(0));
}

// A refresh of the loaded month: the class summed, ranked and listed.
void BM_AnalysisRefresh(benchmark::State& state) {
  LoadedMonth* m = Month_With_Numbers(state, state.range(0));
  if (!m) return;
  const ovira::AnalysisInputs in = Inputs();
  const std::size_t reads = m->run.month_reads;
  for (auto _ : state) {
    ovira::Refresh_Analysis_List(m->run, in, By_Cost());
    // Two blank rows, title, heading and blank; the numbers; blank, total;
    // the two closing rows.
    if (m->run.table.rows.size() != static_cast<std::size_t>(state.range(0)) + 9 || m->run.month_reads != reads) {
      state.SkipWithError("the refresh did not list every number from the loaded calls");
      return;
    }
  }
  state.SetComplexityN(state.range(0));
  state.counters["calls"] = static_cast<double>(kCalls);
}

void Numbers(benchmark::internal::Benchmark* b) {
  for (std::int64_t n = kNumbers / 16; n <= kNumbers; n *= 2) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity();
}

BENCHMARK(BM_BareMonthScan)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalysisLoadMonth)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalysisSum)->Apply(Numbers);
BENCHMARK(BM_AnalysisRank)->Apply(Numbers);
BENCHMARK(BM_AnalysisSection)->Apply(Numbers);
BENCHMARK(BM_AnalysisRefresh)->Apply(Numbers);

}  // namespace
