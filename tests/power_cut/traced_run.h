#pragma once
// The environment entries that run a program with its file calls below a
// folder recorded (file_call_trace.cpp) into a record file.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "support/free_port.h"

namespace ovira::test {

// The settings of one serial site whose port does not exist, so that only the
// test fills its hand-off file.
inline std::vector<IniEntry> Portless_Site_Keys() {
  return {{"Systems", "intStepToGetData", "1"},
          {"Corvex1", "Use", "Serial"},
          {"Corvex1", "Port", "/nonexistent/tty"},
          {"Corvex1", "Pabx", "SIEMENS HICOM 150"},
          {"Corvex1", "MultiAction", "1"},
          {"FixSerial", "IPServerPort", std::to_string(Free_Port())}};
}

inline std::vector<std::string> File_Trace_Environment(const std::filesystem::path& root,
                                                       const std::filesystem::path& log) {
  return {"LD_PRELOAD=" OVIRA_FILE_CALL_TRACE, "FILE_TRACE_ROOT=" + root.string(), "FILE_TRACE_LOG=" + log.string(),
          // The recorder comes before the sanitizer's runtime.
          "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"};
}

}  // namespace ovira::test
