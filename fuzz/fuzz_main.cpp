// The libFuzzer program of one target: OVIRA_FUZZ_TARGET names its entry in
// the table of fuzz/entries.
#include <cstdio>
#include <cstdlib>

#include "entries/fuzz_entries.h"

namespace {
ovira::fuzz::FuzzEntry entry = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovira::fuzz::Use_Scratch_Home();
  const ovira::fuzz::FuzzTarget* target = ovira::fuzz::Find_Fuzz_Target(OVIRA_FUZZ_TARGET);
  if (target == nullptr) {
    std::fprintf(stderr, "no fuzz entry named %s\n", OVIRA_FUZZ_TARGET);
    std::abort();
  }
  entry = target->run;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return entry(data, size); }
