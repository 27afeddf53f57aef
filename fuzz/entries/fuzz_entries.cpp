#include "entries/fuzz_entries.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace ovira::fuzz {

namespace {
// A new target: its entry function and one line here, and one line
// ovira_fuzz_target(<name>) in fuzz/CMakeLists.txt.
constexpr std::array kTargets = {
    FuzzTarget{"record_dispatch", &Record_Dispatch},
    FuzzTarget{"hand_off_file", &Hand_Off_File},
    FuzzTarget{"pending_journal", &Pending_Journal},
    FuzzTarget{"collector_framing", &Collector_Framing},
    FuzzTarget{"http_framer", &Http_Framer},
    FuzzTarget{"http_grammar", &Http_Grammar},
    FuzzTarget{"web_report_form", &Web_Report_Form},
    FuzzTarget{"web_report_criteria", &Web_Report_Criteria},
};
}  // namespace

std::span<const FuzzTarget> Fuzz_Targets() { return kTargets; }

const FuzzTarget* Find_Fuzz_Target(std::string_view name) {
  for (const FuzzTarget& t : kTargets)
    if (t.name == name) return &t;
  return nullptr;
}

void Use_Scratch_Home() {
  const char* home = std::getenv("OVIRA_HOME");
  if (home != nullptr && *home != '\0') return;
  std::string pattern = (std::filesystem::temp_directory_path() / "ovira-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  ::setenv("OVIRA_HOME", pattern.c_str(), 1);
}

}  // namespace ovira::fuzz
