// The web Analysis page over the million-call report month (every
// department, every site, every class ticked): the walk that reads the
// month into the class lists, then the steps of the page on those lists,
// summing per dialled number, ranking by cost and writing the page.
//
// The page steps are also run on the first eighth, quarter and half of the
// calls of every class: each family prints its fitted complexity against
// the number of calls, so a step that grew faster than the calls shows. The
// month's count of distinct numbers (summed over the classes) is a counter.
//
// The month is stored once through the call store into a cached folder
// under the system's temporary folder; storing it is not timed.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "../tests/support/report_month.h"
#include "webserver/reports/web_analysis_report.h"

namespace {

const ovira::test::ReportMonthShape kShape{};

ovira::WebReportRequest Whole_Month_Request() {
  ovira::WebReportRequest r;
  r.items = {"CMD_SUMMARY_SUB", "MENU=", "PABXCODE=ALL", "CODE=ALL", "DATE1=01/01/2024", "TIME1=00:00:00",
             "DATE2=31/01/2024", "TIME2=23:59:59", "SORT=COST"};
  for (int n = 1; n <= 8; ++n) r.items.push_back("SUM" + std::to_string(n) + "=OK");
  r.language = "Eng";
  r.clock = &ovira::test::Report_Month_Clock();
  return r;
}

std::unique_ptr<ovira::WebAnalysisRun> Fresh_Run(const ovira::WebReportRequest& r) {
  std::optional<ovira::WebReportCriteria> criteria =
      ovira::Read_Web_Report_Criteria(r, ovira::Web_Criteria_Options_Of("ANA"));
  if (!criteria) return nullptr;
  ovira::Set_Web_Report_Headings(*criteria);
  ovira::Set_Analysis_Item(*criteria);
  auto w = std::make_unique<ovira::WebAnalysisRun>();
  w->criteria = *criteria;
  w->sort = ovira::Web_Analysis_Sort_Of(r.Field("SORT"));
  return w;
}

std::size_t Calls_Of(const ovira::WebAnalysisRun& w) {
  std::size_t n = 0;
  for (const auto& list : w.str_Web_Call_Type_Lines) n += list.size();
  return n;
}

// The month walked once; the page steps run on a copy cut to a part.
ovira::WebAnalysisRun* Walked_Month(benchmark::State& state) {
  static const bool ready = ovira::test::Cached_Report_Month(kShape).has_value();
  if (!ready) {
    state.SkipWithError("the month could not be stored");
    return nullptr;
  }
  static ovira::WebAnalysisRun* month = [] {
    std::unique_ptr<ovira::WebAnalysisRun> w = Fresh_Run(Whole_Month_Request());
    if (w) ovira::Walk_Analyze_Month_Files(*w);
    return w.release();
  }();
  if (!month || Calls_Of(*month) == 0 || !month->read.Complete()) {
    state.SkipWithError("the month's calls were not read");
    return nullptr;
  }
  return month;
}

// The walked month with each class list cut to its first 1/parts.
std::unique_ptr<ovira::WebAnalysisRun> Part_Of_Month(benchmark::State& state) {
  ovira::WebAnalysisRun* m = Walked_Month(state);
  if (!m) return nullptr;
  auto w = std::make_unique<ovira::WebAnalysisRun>(*m);
  for (auto& list : w->str_Web_Call_Type_Lines) list.resize(list.size() / static_cast<std::size_t>(state.range(0)));
  return w;
}

void BM_WebAnalysisWalk(benchmark::State& state) {
  if (!Walked_Month(state)) return;
  const ovira::WebReportRequest r = Whole_Month_Request();
  std::size_t calls = 0;
  for (auto _ : state) {
    std::unique_ptr<ovira::WebAnalysisRun> w = Fresh_Run(r);
    ovira::Walk_Analyze_Month_Files(*w);
    calls = Calls_Of(*w);
  }
  state.counters["calls"] = static_cast<double>(calls);
}

void BM_WebAnalysisSumAndRank(benchmark::State& state) {
  std::unique_ptr<ovira::WebAnalysisRun> w = Part_Of_Month(state);
  if (!w) return;
  std::size_t numbers = 0;
  for (auto _ : state) {
    numbers = 0;
    for (int c = 1; c <= ovira::kAnalyzeClasses; ++c) {
      ovira::AnalyzeClassSums sums = ovira::Sum_Web_Analysis_Class(*w, c);
      ovira::Rank_Analysis_Rows(sums.rows, w->sort);
      numbers += sums.rows.size();
    }
  }
  state.counters["numbers"] = static_cast<double>(numbers);
  // The distinct numbers of the calls, per class, before the row cap.
  std::size_t distinct = 0;
  for (const auto& list : w->str_Web_Call_Type_Lines) {
    std::unordered_set<std::string> seen;
    for (const ovira::WebAnalysisCall& call : list) seen.insert(call.number);
    distinct += seen.size();
  }
  state.counters["distinct_numbers"] = static_cast<double>(distinct);
  state.SetComplexityN(static_cast<benchmark::IterationCount>(Calls_Of(*w)));
}

void BM_WebAnalysisPage(benchmark::State& state) {
  std::unique_ptr<ovira::WebAnalysisRun> w = Part_Of_Month(state);
  if (!w) return;
  const ovira::WebReportRequest r = Whole_Month_Request();
  std::size_t bytes = 0;
  for (auto _ : state) bytes = ovira::Analysis_Page(*w, r).size();
  state.counters["page_bytes"] = static_cast<double>(bytes);
  state.SetComplexityN(static_cast<benchmark::IterationCount>(Calls_Of(*w)));
}

}  // namespace

BENCHMARK(BM_WebAnalysisWalk)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WebAnalysisSumAndRank)->Arg(8)->Arg(4)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_WebAnalysisPage)->Arg(8)->Arg(4)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Complexity();
