// The list tests that run for every call, over lists of full size: how long
// does one call's share take?
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "shared/number_lists.h"
#include "shared/port_code_maps.h"
#include "shared/trunk_dial_rates.h"

namespace {

using namespace ovira;

// Pads with zeros on the left and never cuts: 7 at width 4 gives 0007, while 12345 stays whole.
// The size test keeps the unsigned subtraction from wrapping to a huge count.
std::string Number(int i, int width) {
  std::string s = std::to_string(i);
  return std::string(width > static_cast<int>(s.size()) ? width - s.size() : 0, '0') + s;
}

// 10,000 trunk rules over 1,000 ports; 30,000 dial rules of 3 to 7 digits;
// a third of all rules with a time window.
SpecialRateLists Full_Special_Rates() {
  SpecialRateLists lists;
  std::vector<std::string> trunk, dial;
  // Ten divides 1,000, so the ten rules of a port share one code and differ only in the window:
  // T0012 always has 02, with a window at i = 12, 3012, 6012 and 9012.
  for (int i = 0; i < 10000; ++i) {
    std::string code = i % 3 ? "00300,10500,10300" : "00300,10500,10300@22:00-06:00";
    trunk.push_back("T" + Number(i % 1000, 4) + ">" + (i % 10 ? Number(i % 10, 2) : "-") + "|4|" + code);
  }
  for (int i = 0; i < 30000; ++i) {
    std::string code = i % 3 ? "00300,10500,10300" : "00300,10500,10300@08:00-17:00";
    // The padding width cycles through 3 to 7, but a longer i keeps its digits: 7 gives 000007 and
    // 10000 gives 010000.
    dial.push_back("0" + Number(i, 3 + i % 5) + ">-|4|" + code);
  }
  lists.Assign_Trunk_Rules(std::move(trunk));
  lists.Assign_Dial_Rules(std::move(dial));
  lists.SpecialRate_Rate_Enable_TGI = true;
  return lists;
}

NumberLists Full_Number_Lists() {
  NumberLists lists;
  std::vector<std::string> free, cut;
  for (int i = 0; i < 10000; ++i) free.push_back("0" + Number(i * 7, 6 + i % 3));
  // Every fourth entry is three digits and an X: 4 gives 004X, 5 gives 0005.
  for (int i = 0; i < 1000; ++i) cut.push_back(i % 4 ? Number(i, 4) : Number(i, 3) + "X");
  lists.str_Free_Call_List.Assign(std::move(free));
  lists.str_Cut_Out_List.Assign(std::move(cut));
  return lists;
}

std::vector<std::string> Call_Numbers() {
  std::vector<std::string> numbers;
  // 1,024 is a power of two, so the loops can wrap their index with & 1023.
  for (int i = 0; i < 1024; ++i) numbers.push_back("0" + Number(i * 9973 % 10000000, 9));
  return numbers;
}

void BM_SpecialRateMatchers(benchmark::State& state) {
  const SpecialRateLists lists = Full_Special_Rates();
  const auto numbers = Call_Numbers();
  SpecialRateMatch match;
  size_t i = 0;
  for (auto _ : state) {
    const std::string& number = numbers[i++ & 1023];
    // i is already one ahead here. Ports run to T1199 but the rules stop at T0999, so one port in
    // six has no rule.
    const std::string port = "T" + Number(static_cast<int>(i % 1200), 4);
    Match_Trunk_Special_Rate(lists, port, i % 10 ? Number(static_cast<int>(i % 10), 2) : "", 2300, match);
    Match_Dial_Special_Rate(lists, number, 1230, match);
    benchmark::DoNotOptimize(match);
  }
}
BENCHMARK(BM_SpecialRateMatchers);

void BM_CutOutAndFreeCallTests(benchmark::State& state) {
  const NumberLists lists = Full_Number_Lists();
  const auto numbers = Call_Numbers();
  size_t i = 0;
  for (auto _ : state) {
    const std::string& number = numbers[i & 1023];
    // i advances only here, so number and extension come from the same i.
    const std::string extension = Number(static_cast<int>(i++ % 2000), 4);
    benchmark::DoNotOptimize(Is_Cut_Out_Number(lists, extension));
    benchmark::DoNotOptimize(Free_Or_Operator_Marks(lists, number, "5", "2", "Ext"));
  }
}
BENCHMARK(BM_CutOutAndFreeCallTests);

void BM_PortCodesAndDialCodes(benchmark::State& state) {
  PortCodeMaps maps;
  for (int i = 0; i < 500; ++i) {
    Set_Add_Dial_Code(maps, "T" + Number(i, 4), "02");
    Set_NEC_Trunk_Code(maps, "T" + Number(i, 4), "9");
  }
  for (int i = 0; i < 9000; ++i) Add_Dial_Code(maps, Number(i, 5));
  size_t i = 0;
  for (auto _ : state) {
    // Only 500 ports were stored, so T0500 to T0599 look up ports without a code.
    const std::string port = "T" + Number(static_cast<int>(i % 600), 4);
    benchmark::DoNotOptimize(Get_Add_Dial_Code(maps, port));
    benchmark::DoNotOptimize(Get_NEC_Trunk_Code(maps, port));
    // These codes were all added before the loop, so the timed adds are repeats.
    Add_Dial_Code(maps, Number(static_cast<int>(i++ % 9000), 5));
  }
}
BENCHMARK(BM_PortCodesAndDialCodes);

}  // namespace
