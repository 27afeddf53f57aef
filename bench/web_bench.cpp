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
// The Summary page of every department and of one division over the same
// month, built as the report dispatch builds it for a logged-on session (the
// request's fields read by name, the session's scope, the page written), with
// the engine's raw Summary of the month beside it in the same run.
//
// The month is stored once through the call store into a cached folder
// under the system's temporary folder; storing it is not timed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "../tests/support/report_month.h"
#include "webserver/reports/web_analysis_report.h"
#include "webserver/reports/web_summary_report.h"
#include "webserver/web_report_server.h"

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

QCoreApplication& Qt_App() {
  static int argc = 1;
  static char name[] = "web_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

ovira::WebTimings No_Timers() {
  ovira::WebTimings t;
  t.WebIdleClose = t.WebRefreshFirst = t.WebRefresh = t.WebAutoClose = t.WebLogoutTick = t.WebRequestLamp = 0;
  return t;
}

void Web_Summary_Page(benchmark::State& state, const std::string& menu) {
  if (!ovira::test::Cached_Report_Month(kShape)) {
    state.SkipWithError("the month could not be stored");
    return;
  }
  Qt_App();
  ovira::WebReportServer server(No_Timers());
  const std::string key = server.Sessions().Make_Session_Key();
  server.Sessions().Register_Login(key, "Eng", "Level1/1", "ID bench", "", false);
  server.Sessions().Register_Main(key, "SUM");
  const ovira::WebReportEntry entry =
      ovira::Web_Summary_Entry(server.Sessions(), server.Pages(), server.Reports().Pages(), server.str_Web_VAT(), {},
                               &ovira::test::Report_Month_Clock());
  const std::vector<std::string> items = {
      "CMD_SUMMARY_SUB", "LOGINUSER=" + key, "TIMEREF=4", "MENU=" + menu, "CODE=ALL", "PABXCODE=ALL",
      "DATE1=01%2F01%2F2024", "TIME1=00%3A00%3A00", "DATE2=31%2F01%2F2024", "TIME2=23%3A59%3A59", "SUM1=OK",
      "SUM2=OK", "SUM3=OK", "SUM4=OK", "SUM5=OK", "SUM6=OK", "SUM7=OK", "SUM8=OK", "REPORT=REP1", "BUTTON=++Report++"};
  const ovira::WebRequest request{1, items};
  const std::vector<std::string> departments = ovira::test::Report_Month_Departments(kShape);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = entry(ovira::WebReportCall{request, key, departments}).size();
  state.counters["page_bytes"] = static_cast<double>(bytes);
  state.counters["pages_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WebSummaryPageAllDepartments(benchmark::State& state) { Web_Summary_Page(state, ""); }
void BM_WebSummaryPageOneDivision(benchmark::State& state) { Web_Summary_Page(state, "%5B+Division+1+%5D"); }

// The engine's Summary of the month from the raw calls: what the web page
// is held against.
void BM_SummaryMonthRaw(benchmark::State& state) {
  if (!ovira::test::Cached_Report_Month(kShape)) {
    state.SkipWithError("the month could not be stored");
    return;
  }
  for (auto _ : state) {
    ovira::test::SummaryMonthReport report;
    ovira::test::Run_Summary_Month_Report(kShape, ovira::test::MonthSource::Raw, report);
    benchmark::DoNotOptimize(report.run.table.rows.data());
  }
  state.counters["calls"] = static_cast<double>(kShape.calls);
}

}  // namespace

BENCHMARK(BM_SummaryMonthRaw)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebSummaryPageAllDepartments)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebSummaryPageOneDivision)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebAnalysisWalk)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WebAnalysisSumAndRank)->Arg(8)->Arg(4)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_WebAnalysisPage)->Arg(8)->Arg(4)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Complexity();

