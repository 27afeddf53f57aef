// A start on an installation that lacks its folders makes them, and a
// power cut keeps a folder only once the folder it is in is synced: the
// files the program relies on all live in them. The start is run with its
// file calls recorded (file_call_trace.cpp, preloaded) on a folder that
// holds only its settings and a hand-off file: each installation folder it
// makes is synced into the installation before the take lets go of the
// hand-off lines it has put into Temp/Intake.Tmp.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "power_cut/cut_states.h"
#include "power_cut/traced_run.h"
#include "support/program_child.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using namespace std::chrono_literals;

TEST(StartFolders, EachFolderAStartMakesIsSyncedBeforeTheTakeLetsGoOfAHandOffLine) {
  test::TempApp app;
  const std::filesystem::path build = OVIRA_BINARY_DIR;
  std::filesystem::create_symlink(build / "Ovira", app / "Ovira");
  // The collectors the start looks for; the run's end ends them.
  std::vector<std::filesystem::path> collectors;
  for (int n = 1; n <= 4; ++n) {
    collectors.push_back(app / ("Corvex" + std::to_string(n)));
    std::filesystem::create_symlink(build / "Corvex", collectors.back());
  }
  app.Make_Folder("Setting");
  ASSERT_TRUE(Ini_Put(app / "Setting/Configuration.ini", test::Portless_Site_Keys()));
  constexpr int kRecords = 5;
  std::string lines;
  for (int n = 0; n < kRecords; ++n) lines += test::Siemens_Record_Today(test::Numbered(n)) + "\r\n";
  ASSERT_TRUE(Append_File_Self_Locked(app / "Temp1.Tmp", lines));

  const std::filesystem::path trace = app.path().string() + ".trace";
  const std::filesystem::path output = app.path().string() + ".output";
  std::vector<std::string> env = {"OVIRA_HOME=" + app.path().string(),
                                  "XDG_CONFIG_HOME=" + (app / "xdg").string(), "QT_QPA_PLATFORM=offscreen",
                                  "OVIRA_TIMINGS=StartWaitTicks=1,TimerOpenAppStep=20,CloseSettle=0,AnnounceTimeout=50"};
  for (std::string& e : test::File_Trace_Environment(app.path(), trace)) env.push_back(std::move(e));
  {
    test::ProgramChild program(app / "Ovira", env, output);
    const std::filesystem::path month = app / "Record" / test::This_Month_File();
    EXPECT_TRUE(test::Eventually(
        [&] { return test::Read_Text(app / "Temp1.Tmp").empty() && test::Month_Rows(month) == kRecords; }, 120s))
        << "the records taken and stored; the program's output:\n" << test::Read_Text(output);
    program.Signal(SIGTERM);
    EXPECT_TRUE(test::Eventually([&] { return !program.Running(); }, 60s));
  }
  test::End_Processes_Started_As(collectors);

  const std::vector<test::FileCall> calls = test::Read_File_Calls(trace);
  std::filesystem::remove(trace);
  std::filesystem::remove(output);
  const auto rel = [&](const std::string& path) {
    return std::filesystem::path(path).lexically_relative(app.path()).lexically_normal().string();
  };
  std::set<std::uint64_t> hand_off;
  std::size_t let_go = calls.size();
  for (std::size_t i = 0; i < calls.size() && let_go == calls.size(); ++i) {
    const test::FileCall& c = calls[i];
    if (c.kind == test::FileCallKind::Open && rel(c.path) == "Temp1.Tmp") hand_off.insert(c.ino);
    if (c.kind == test::FileCallKind::Truncate && hand_off.contains(c.ino)) let_go = i;
  }
  ASSERT_LT(let_go, calls.size()) << "the take emptied the hand-off file";
  const std::set<std::string> installation = {"Data", "Rate", "Record", "Temp"};
  std::set<std::string> made;
  for (std::size_t i = 0; i < let_go; ++i) {
    if (calls[i].kind != test::FileCallKind::MakeFolder || !installation.contains(rel(calls[i].path))) continue;
    made.insert(rel(calls[i].path));
    const auto synced = std::find_if(calls.begin() + static_cast<std::ptrdiff_t>(i), calls.end(), [&](const auto& c) {
      return c.kind == test::FileCallKind::SyncFolder && rel(c.path) == ".";
    });
    EXPECT_LT(synced - calls.begin(), static_cast<std::ptrdiff_t>(let_go))
        << rel(calls[i].path) << " synced into the installation before the take let go of the hand-off lines";
  }
  EXPECT_EQ(made, installation) << "the start made the installation's folders";
}

}  // namespace
}  // namespace ovira
