#pragma once
// Golden pages of the web tests, kept under the test data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/folder_files.h"

namespace ovira::test {

// A page without the second it was made in (the value of its TIMEREF
// field), so that two pages made a moment apart compare equal.
inline std::string Without_Time_Ref(const std::string& page) {
  static const std::regex stamp("NAME=\"TIMEREF\" VALUE=\"\\d{8}-\\d{6}\"");
  return std::regex_replace(page, stamp, "NAME=\"TIMEREF\" VALUE=\"\"");
}

// Compares with a golden file; a missing golden file is written (and the
// test fails) so a person can check it once.
inline void Expect_Golden(const std::string& actual, const std::string& name) {
  const std::filesystem::path golden = std::filesystem::path(OVIRA_TEST_DATA_DIR) / "webserver" / "golden" / name;
  if (!std::filesystem::exists(golden)) {
    std::filesystem::create_directories(golden.parent_path());
    std::ofstream(golden, std::ios::binary) << actual;
    FAIL() << "golden file written, check it: " << golden;
  }
  EXPECT_EQ(actual, Read_Text(golden)) << "the page differs from " << golden;
}

}  // namespace ovira::test
