#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ini_file.h"
#include "shared/settings_file.h"
#include "support/temp_app.h"

namespace ovira::test {

// A fresh installation folder with its Setting folder, and a look at what
// the loaders left in Configuration.ini.
class SettingsTest : public ::testing::Test {
 protected:
  using Keys = std::vector<std::pair<std::string, std::string>>;
  TempApp app;
  void SetUp() override { app.Make_Folder("Setting"); }
  // The stored value, or "<absent>" when the key is missing.
  static std::string Get(std::string_view section, std::string_view key) {
    return Read_Ini_String(Configuration_Ini(), section, key, "<absent>");
  }
  // The keys of a section in file order.
  static Keys Section(std::string_view section) { return Ini_Section(Configuration_Ini(), section); }
};

}  // namespace ovira::test
