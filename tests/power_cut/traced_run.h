#pragma once
// The environment entries that run a program with its file calls below a
// folder recorded (file_call_trace.cpp) into a record file.
#include <filesystem>
#include <string>
#include <vector>

namespace ovira::test {

inline std::vector<std::string> File_Trace_Environment(const std::filesystem::path& root,
                                                       const std::filesystem::path& log) {
  return {"LD_PRELOAD=" OVIRA_FILE_CALL_TRACE, "FILE_TRACE_ROOT=" + root.string(), "FILE_TRACE_LOG=" + log.string(),
          // The recorder comes before the sanitizer's runtime.
          "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"};
}

}  // namespace ovira::test
