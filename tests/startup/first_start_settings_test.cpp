// The settings file a first start writes into an empty installation, kept
// as a fixture from before the settings were declared as tables: every
// section, key and value must stay. Keys of one section may come in another
// order, as each group now writes its keys together.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include "main/startup/main_program.h"
#include "support/core_app.h"
#include "support/event_pump.h"
#include "support/free_port.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

std::string Read_Fixture(const std::string& name) {
  std::ifstream in(fs::path(OVIRA_TEST_DATA_DIR) / "startup" / "fixtures" / name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Section -> key -> value, names as written.
std::map<std::string, std::map<std::string, std::string>> Parsed(const std::string& text) {
  std::map<std::string, std::map<std::string, std::string>> out;
  std::string section;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line.front() == '[') {
      section = line.substr(1, line.find(']') - 1);
      out[section];
      continue;
    }
    const size_t eq = line.find('=');
    out[section][line.substr(0, eq)] = line.substr(eq + 1);
  }
  return out;
}

class FirstStart : public test::SettingsTest {
 protected:
  void SetUp() override {
    test::SettingsTest::SetUp();
    test::Core_App();
    ::setenv("XDG_CONFIG_HOME", (app / "xdg").c_str(), 1);
    port = std::to_string(test::Free_Port());
    app.Write("Setting/Configuration.ini", "[FixSerial]\r\nIPServerPort=" + port + "\r\n");
    for (int n = 1; n <= 4; ++n) app.Write("Corvex" + std::to_string(n), "");
    timings.StartWaitTicks = 1;
    timings.TimerOpenAppStep = 1;
    timings.CloseSettle = 0;
    hooks.End_Program = [](int) {};
    hooks.Default_Printer_Name = [] { return std::string(); };
    MainProgramSeams seams;
    seams.Load_Rate_Tables = [] {};
    program = std::make_unique<MainProgram>(state, host, clock, timings, hooks, std::move(seams));
  }

  // The file with what differs from run to run (the free port, the
  // installation folder) put back to fixed words.
  std::string Settled(const std::string& rel) const {
    std::string text = app.Read(rel);
    text = std::regex_replace(text, std::regex("=" + port + "\r?\n"), "=<port>\n");
    text = std::regex_replace(text, std::regex(app.path().string()), "<app>");
    return std::regex_replace(text, std::regex("\r\n"), "\n");
  }

  FixedClock clock{LocalDateTime{2026, 3, 4, 9, 3, 7}};
  MainState state;
  HeadlessAnnounceHost host;
  MainTimings timings;
  MainWindowHooks hooks;
  std::unique_ptr<MainProgram> program;
  std::string port;
};

TEST_F(FirstStart, WritesTheSettingsFilesOfBefore) {
  program->Form_Load();
  ASSERT_TRUE(test::Pump_Until([&] { return state.run.str_Work_State == "Make_Ready" || !host.open().empty(); }));
  ASSERT_EQ(state.run.str_Work_State, "Make_Ready");
  const std::string configuration = Settled("Setting/Configuration.ini");
  const auto expected = Parsed(Read_Fixture("first_start_configuration.ini"));
  ASSERT_FALSE(expected.empty());
  const auto written = Parsed(configuration);
  for (const auto& [section, keys] : expected) {
    SCOPED_TRACE(section);
    ASSERT_TRUE(written.count(section));
    EXPECT_EQ(written.at(section), keys);
  }
  for (const auto& [section, keys] : written) EXPECT_TRUE(expected.count(section)) << section;
}

}  // namespace
}  // namespace ovira
