/*
 * Keeps the table of fuzz targets, found by exact name, and the helpers that entries share.
 * Write_Input_File first sees to it that OVIRA_HOME is set, then replaces the file with the input.
 * Plan_Reads turns the head of an input into read sizes, which Feed_In_Reads cycles through.
 */
#include "entries/fuzz_entries.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    FuzzTarget{"status_channel", &Status_Channel},
    FuzzTarget{"settings_file", &Settings_File},
    FuzzTarget{"mail_schedules", &Mail_Schedules},
    FuzzTarget{"rating_tables", &Rating_Tables},
    FuzzTarget{"list_files", &List_Files},
    FuzzTarget{"month_archive", &Month_Archive},
    FuzzTarget{"web_monitor", &Web_Monitor},
    FuzzTarget{"instance_messages", &Instance_Messages},
    FuzzTarget{"damaged_month_file", &Damaged_Month_File},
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
  // An empty value counts as unset. Once the folder below is set, later calls return here, so one
  // process keeps one folder.
  if (home != nullptr && *home != '\0') return;
  std::string pattern = (std::filesystem::temp_directory_path() / "ovira-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  ::setenv("OVIRA_HOME", pattern.c_str(), 1);
}

bool Write_Input_File(const std::filesystem::path& file, std::string_view bytes) {
  Use_Scratch_Home();
  std::error_code ec;
  // A failure shows at the open below, which then makes the result false.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

ReadPlan Plan_Reads(const uint8_t* data, size_t size) {
  ReadPlan plan;
  if (size == 0) return plan;
  // Capped at the bytes present. The bytes 18, 4, 0 and then "abc" give 18 % 16 = 2 sizes, 5 and
  // 1, and the stream "abc".
  const size_t count = std::min<size_t>(data[0] % 16, size - 1);
  // The added 1 turns a zero byte into a read of one byte; a size of 0 would keep Feed_In_Reads
  // from ever advancing.
  for (size_t i = 0; i < count; ++i) plan.sizes.push_back(1 + data[1 + i]);
  plan.stream = std::string_view(reinterpret_cast<const char*>(data + 1 + count), size - 1 - count);
  return plan;
}

}  // namespace ovira::fuzz
