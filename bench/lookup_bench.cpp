// Every accepted record runs the trunk and the extension lookup once, inside
// the record timer: how long do they take with a directory near its limit?
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "main/call/current_call.h"
#include "main/intake/extension_lookup.h"
#include "main/intake/trunk_lookup.h"

namespace {

constexpr int kRows = 18000;

struct Installation {
  ovira::DirectoryDatabase database;  // never opened: known keys need no query
  ovira::DirectoryTables directory;
  ovira::CurrentSite site;
  ovira::SystemKeysInMemory system_keys;
  ovira::TimerSettings timers;
  ovira::PortCodeMaps port_codes;
  ovira::SpecialRateLists special_rates;
  ovira::SystemSettings system;
  ovira::NumberLists number_lists;
  ovira::DirectoryLookupStatus status;
  ovira::TrunkLookup trunk_lookup{directory.trunks, database, site,          system_keys,
                                  timers,           port_codes, special_rates, status};
  ovira::ExtensionLookup extension_lookup{directory.extensions, directory.departments, database, site,
                                          system,               number_lists,          status};

  Installation() {
    site.str_Current_TrkAdd = "1";
    site.str_Current_ExtAdd = "1";
    system_keys.str_Current_Zone = "3000";
    for (int i = 0; i < kRows; ++i) {
      ovira::TrunkRow t{};
      t[0] = "Trk";
      t[ovira::kTrunkColPortNumber - 1] = "1" + std::to_string(10000 + i);
      t[ovira::kTrunkColZoneCode - 1] = "3010";
      t[ovira::kTrunkColNoLineReverse - 1] = "1";
      // Two access-code rules that ordinary numbers do not match.
      t[10] = "9";
      t[11] = "3020";
      t[14] = "1";
      t[17] = "8";
      t[18] = "3030";
      ovira::Append_Trunk_Row(directory.trunks, std::move(t));

      ovira::ExtensionRow e{};
      e[0] = "Ext";
      e[ovira::kExtColExtNumber - 1] = "< 1" + std::to_string(10000 + i) + " >";
      e[ovira::kExtColAuthorizeCode - 1] = std::to_string(500000 + i);
      ovira::Append_Extension_Row(directory.extensions, std::move(e));
    }
    std::vector<std::string> trunk_rules, dial_rules;
    for (int i = 0; i < 2000; ++i) trunk_rules.push_back("1" + std::to_string(10000 + i * 9) + ">-|1|00150,10070,10070");
    for (int i = 0; i < 3000; ++i) dial_rules.push_back("0" + std::to_string(200 + i) + ">-|4|00150,10070,10070");
    special_rates.Assign_Trunk_Rules(std::move(trunk_rules));
    special_rates.SpecialRate_Rate_Enable_TGI = true;
    special_rates.Assign_Dial_Rules(std::move(dial_rules));
  }
};

Installation& Shared() {
  static Installation installation;
  return installation;
}

// An outgoing call on a known trunk: key, rules, both special-rate lists and
// line kind.
void BM_TrunkLookup(benchmark::State& state) {
  Installation& in = Shared();
  ovira::CurrentCall call;
  int i = 0;
  for (auto _ : state) {
    ovira::Clear_Current_Call(call);
    call.str_Call_Trunk = std::to_string(10000 + (i * 7919) % kRows);
    call.str_Call_DialNumber = "021234567";
    call.str_Call_End_Key = "12311200";
    ovira::Find_Current_Trunk(call, in.trunk_lookup);
    benchmark::DoNotOptimize(call.CurrentTrunkRecord);
    ++i;
  }
}
BENCHMARK(BM_TrunkLookup);

// A call of a known extension, with an account code (owner found) on every
// other call.
void BM_ExtensionLookup(benchmark::State& state) {
  Installation& in = Shared();
  ovira::CurrentCall call;
  int i = 0;
  for (auto _ : state) {
    ovira::Clear_Current_Call(call);
    const int n = (i * 7919) % kRows;
    call.str_Call_Extension = std::to_string(10000 + n);
    call.str_Call_User = call.str_Call_Extension;
    if (i % 2) call.str_Call_Authorize = std::to_string(500000 + (n + 1) % kRows);
    ovira::Find_Current_Extension(call, in.extension_lookup);
    benchmark::DoNotOptimize(call.CurrentExtensionRecord);
    ++i;
  }
}
BENCHMARK(BM_ExtensionLookup);

}  // namespace
