// ">> Sort Calls" over the largest Summary list by sub-department: 5,000
// department groups, each with its extension (the grid's 10,000 rows), so
// the summary section alone holds 5,000 group rows. How long does a click
// on the box take, and a build with the box ticked?
#include <benchmark/benchmark.h>

#include <string>

#include "main/reports/engine/summary_sorted_views.h"

namespace {

using namespace ovira;

constexpr int kGroups = 5000;

// Department d holds extension d with d % 97 calls in class d % 8 + 1, so
// many groups tie and the values are spread.
SummaryGrid Full_Department_Grid() {
  SummaryGrid grid;
  std::size_t r = 0;
  for (int d = 1; d <= kGroups; ++d) {
    grid.Row(++r).label = "[ PABX ]\\[ Dep " + std::to_string(d) + " ]";
    grid.Row(++r).label = "< " + std::to_string(1000 + d) + " > : Desk " + std::to_string(d);
    for (int n = 0; n < d % 97; ++n) grid.Add_Connected(r, d % 8 + 1, Decimal::From_Text("3.25"), 61);
  }
  return grid;
}

SummaryListOptions Options(bool sort_calls) {
  SummaryListOptions o;
  o.measure = SummaryMeasure::Cost;
  o.by_department = true;
  o.sort_calls = sort_calls;
  return o;
}

// The click: the list on show sorted in place from its first row.
void BM_SortedDepartmentView(benchmark::State& state) {
  const SummaryGrid grid = Full_Department_Grid();
  SummaryListState list_state;
  ReportTable unsorted;
  Fill_Summary_List(grid, Options(false), list_state, unsorted);
  for (auto _ : state) {
    state.PauseTiming();
    ReportTable table = unsorted;
    state.ResumeTiming();
    Sort_Summary_Department_View(table, Options(true), 1);
    benchmark::DoNotOptimize(table.rows.data());
  }
  state.SetItemsProcessed(state.iterations() * kGroups);
}
BENCHMARK(BM_SortedDepartmentView)->Unit(benchmark::kMillisecond);

// The build with the box ticked: the list, each group sorted as it closes,
// then the whole list once more.
void BM_SortedDepartmentBuild(benchmark::State& state) {
  const SummaryGrid grid = Full_Department_Grid();
  for (auto _ : state) {
    SummaryListState list_state;
    ReportTable table;
    Fill_Sorted_Summary_List(grid, Options(true), list_state, table);
    benchmark::DoNotOptimize(table.rows.data());
  }
  state.SetItemsProcessed(state.iterations() * kGroups);
}
BENCHMARK(BM_SortedDepartmentBuild)->Unit(benchmark::kMillisecond);

}  // namespace
