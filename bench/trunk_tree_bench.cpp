// The trunk window builds its tree from every row of the trunk directory
// each time it opens and after each command that changes the tree: how long
// does the model take for a directory at its limit, before any widget?
// Goal: under 200 ms for 20,000 trunks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "main/trunks/trunk_tree.h"

namespace {

std::vector<ovira::TrunkEntryRow> Directory_Rows(int trunks, int groups) {
  std::vector<ovira::TrunkEntryRow> rows{{"HOT", ""}};
  for (int g = 0; g < groups; ++g) rows.push_back({"DEP", "[ PABX ]\\[ Group " + std::to_string(g) + " ]"});
  for (int i = 0; i < trunks; ++i) {
    const std::string node = "< " + std::to_string(100000 + (i * 7919) % 900000) + " >";
    // One trunk in four below the root, the rest spread over the groups.
    rows.push_back({"TRK", i % 4 == 0 ? "[ PABX ]\\" + node
                                      : "[ PABX ]\\[ Group " + std::to_string(i % groups) + " ]\\" + node});
  }
  return rows;
}

void BM_BuildTrunkTree(benchmark::State& state) {
  const std::vector<ovira::TrunkEntryRow> rows = Directory_Rows(static_cast<int>(state.range(0)), 50);
  for (auto _ : state) {
    ovira::TrunkTree tree = ovira::Build_Trunk_Tree(rows);
    benchmark::DoNotOptimize(tree.nodes.data());
  }
}
BENCHMARK(BM_BuildTrunkTree)->Arg(20000 - 52)->Unit(benchmark::kMillisecond);

}  // namespace
