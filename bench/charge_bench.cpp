// Every rated call is charged once inside the record timer: how long does
// the charge of one call take, class by class?
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "main/call/current_call.h"
#include "main/rating/calculation_file.h"
#include "main/rating/charge_calculation.h"
#include "main/rating/longdx_matrix.h"

namespace {

struct Sample {
  const char* destype;
  const char* group;
  const char* dial;
  int min, sec;
};

// A mix of what an exchange reports in a day: local, mobile, long-distance
// and international calls, with internal and incoming ones between.
const std::vector<Sample> kMix = {
    {"3", "3001", "021234567", 2, 30},  {"4", "3511", "0812345678", 1, 5}, {"5", "3030", "034123456", 7, 12},
    {"1", "1000", "201", 0, 45},        {"2", "2000", "021234567", 3, 0},  {"6", "4001", "0014412345678", 12, 40},
    {"4", "3612", "0912345678", 0, 20}, {"5", "3002", "1234034123456", 4, 59}, {"3", "1101", "7123", 1, 0},
    {"7", "5001", "5001", 2, 10},
};

void BM_CalculateCharge(benchmark::State& state) {
  ovira::CalculationTable calc;
  ovira::Read_Calculation_Text(ovira::Default_Calculation_Text(), calc);
  // Working tariffs: day and evening bands, a markup and rounding up.
  for (int cls = 1; cls <= 8; ++cls) {
    calc.Set_Cell(cls, 1, 18, "1");
    calc.Set_Cell(cls, 1, 19, "07:00:00");
    calc.Set_Cell(cls, 1, 20, "18:00:00");
    calc.Set_Cell(cls, 1, 21, "2");
    calc.Set_Cell(cls, 1, 22, "18:00:00");
    calc.Set_Cell(cls, 1, 23, "23:59:59");
    calc.Set_Cell(cls, 1, 17, "7");
    calc.Set_Cell(cls, 9, 4, "2");
  }
  ovira::LongDxMatrix matrix;
  ovira::Set_Default_LongDx_Matrix(matrix);
  const ovira::ChargeSettings settings;
  const std::array<std::string, 8> sets{"1", "1", "1", "1", "1", "1", "1", "1"};
  const std::array<std::string, 8> seconds{"0", "0", "5", "5", "5", "5", "0", "0"};
  const ovira::SpecialRateMatch special;
  const std::string in_force = "NO";
  ovira::CodeRecord code;
  code.row.Cell(1) = "Destination";
  code.row.Cell(6) = "1";
  code.row.Cell(8) = "1.00";
  for (int col = 9; col <= 16; ++col) code.row.Cell(col) = "12.00";
  code.row_selected = true;
  const ovira::ChargeInputs in{settings, calc, matrix, sets, seconds, special, in_force, code};

  ovira::CurrentCall call;
  std::size_t i = 0;
  for (auto _ : state) {
    const Sample& s = kMix[i++ % kMix.size()];
    ovira::Clear_Current_Call(call);
    call.str_Call_Destype = s.destype;
    call.str_Call_DestinationGroup = s.group;
    call.str_Call_DialNumber = s.dial;
    call.int_Call_Prefix_Length = call.str_Call_DialNumber.rfind("1234", 0) == 0 ? 4 : 0;
    call.int_Call_Duration_Min = s.min;
    call.int_Call_Duration_Sec = static_cast<std::int16_t>(s.sec);
    call.str_Call_LongTime = (i & 1) ? "10:15:00" : "20:40:00";
    call.str_Call_Trunk_Zone = "3001";
    ovira::Calculate_Charge(call, in);
    benchmark::DoNotOptimize(call.str_Call_Total);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalculateCharge);

}  // namespace
