// Every accepted record is completed and classified once, inside the record
// timer: how long does one call take through both?
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/support/road_records.h"
#include "main/call/current_call.h"
#include "main/rating/call_completion.h"
#include "main/rating/destination_classifier.h"

namespace {

using ovira::test::Rate_Row;

// Tables of a working installation: a few hundred local prefixes that rarely
// match, `international` country rows, every province and mobile block. The
// prefix tables are searched row by row for every call they do not place.
ovira::RateCodeTables Installed_Tables(int international) {
  ovira::RateCodeTables t;
  for (int i = 0; i < 300; ++i) t.Local.rows.push_back(Rate_Row("local", "7" + std::to_string(1000 + i), "1101"));
  for (int i = 0; i < international; ++i)
    t.International.rows.push_back(Rate_Row("intl", "001" + std::to_string(200 + i), "4" + std::to_string(100 + i % 900)));
  for (int i = 0; i < 50; ++i) t.Tieline.rows.push_back(Rate_Row("tie", std::to_string(5000 + i), "5001"));
  for (int g = 3000; g <= 3073; ++g) t.Longdx.rows.push_back(Rate_Row("area", "", std::to_string(g)));
  t.Longdx.rows.push_back(Rate_Row("other", "", "9999"));
  for (int g : {3500, 3511, 3512, 3513, 3514, 3601, 3602, 3603, 3641, 3642, 3643})
    t.Mobile.rows.push_back(Rate_Row("mobile", "", std::to_string(g)));
  return t;
}

void BM_CompleteAndClassify(benchmark::State& state) {
  const ovira::RateCodeTables tables = Installed_Tables(static_cast<int>(state.range(0)));
  ovira::ClassifierSettings settings;
  settings.str_Current_Zone = "3005";
  ovira::OwnerTables owners;
  ovira::TrunkLineMarks trunk{"1", "0", "0", "0"};
  ovira::CompletionSettings completion;
  ovira::CodeRecord code;
  ovira::ClassifierInputs classify_in{settings, tables, owners, trunk, {}};
  ovira::CompletionInputs in{completion, trunk,
                             [&](ovira::CurrentCall& c) { ovira::Classify_Destination(c, code, classify_in); },
                             [](ovira::CurrentCall&) {}};
  const std::vector<std::string> numbers{"0812345678", "021234567", "0531234567", "2345678",   "0014412345678",
                                         "0901234567", "1234032150123", "0132150123", "5003", "0612345678"};
  ovira::CurrentCall call;
  call.str_Call_Log_File = "DATA-032024.TXT";
  std::size_t i = 0;
  for (auto _ : state) {
    ovira::Clear_Current_Call(call);
    call.str_Call_DialNumber = numbers[i++ % numbers.size()];
    call.str_Call_Trunk_Zone = "3005";
    call.str_Call_Start_Key = "1503081502";
    call.int_Call_Duration_Min = 2;
    call.int_Call_Duration_Sec = 15;
    benchmark::DoNotOptimize(ovira::Complete_Call_DDMMhhmmss(call, in));
    benchmark::DoNotOptimize(call.str_Call_DestinationGroup.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompleteAndClassify)->Arg(250)->Arg(2500);

}  // namespace
