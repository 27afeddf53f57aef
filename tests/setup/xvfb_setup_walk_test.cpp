// As a new user would: on a real X server, the setup program of a media
// folder laid out by the build script installs into a folder typed into its
// window, and the main program started from there comes up ready. Skipped
// where the X server or the input tool is not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "setup/setup_fixture.h"
#include "support/free_port.h"
#include "support/xvfb_display.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Child;
using test::Eventually;
using test::Read_Text;

class XvfbSetupWalk : public test::SetupHomeTest {
 protected:
  void SetUp() override {
    SetupHomeTest::SetUp();
    if (!x_.Start(root_ / "xvfb.txt"))
      GTEST_SKIP() << "Xvfb, xdotool or ImageMagick's import is not installed (scripts/setup-deps installs them)";
    ASSERT_TRUE(x_.Ready()) << Read_Text(root_ / "xvfb.txt");
  }
  void TearDown() override {
    program_.reset();
    SetupHomeTest::TearDown();
  }
  // The environment of a program the user starts: this HOME, this display,
  // and no test folder override, so the program finds its folder itself.
  std::vector<std::string> Desktop_Env(const std::string& timings = "") {
    std::vector<std::string> env{"HOME=" + home_.string(), "XDG_CONFIG_HOME=" + (home_ / ".config").string(),
                                 "DISPLAY=" + x_.display(), "QT_QPA_PLATFORM=xcb", "OVIRA_HOME"};
    if (!timings.empty()) env.push_back("OVIRA_TIMINGS=" + timings);
    return env;
  }

  test::XvfbDisplay x_;
  std::unique_ptr<Child> program_;
};

TEST_F(XvfbSetupWalk, InstallsIntoAFolderChosenInItsWindowAndTheMainProgramStartsThere) {
  ASSERT_EQ(Lay_Out_Built_Media(), "");

  // The session bus library of the desktop keeps a buffer to the end of the
  // program; any other leak still fails the exit status checked below.
  test::Write_All(root_ / "lsan.txt", "leak:libdbus-1.so\n");
  std::vector<std::string> setup_env = Desktop_Env();
  setup_env.push_back("LSAN_OPTIONS=suppressions=" + (root_ / "lsan.txt").string());
  program_ = std::make_unique<Child>(std::vector<std::string>{(media_ / "OviraSetup").string()}, setup_env,
                                     root_ / "setup.txt");
  std::string wizard;
  ASSERT_TRUE(Eventually([&] { return !(wizard = x_.Window_Named("^Ovira System Setup")).empty(); }, 60s))
      << Read_Text(root_ / "setup.txt");
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(x_.Screenshot(wizard, "xvfb_setup_welcome").empty());

  // A fresh folder with a blank in its name, typed over the offered one.
  const fs::path target = home_ / "My Ovira";
  x_.Focus(wizard);
  x_.Keys({"ctrl+a", "BackSpace"});
  x_.Xdo({"type", "--delay", "30", QString::fromStdString(target.string())});
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(x_.Screenshot(wizard, "xvfb_setup_folder_typed").empty());
  x_.Keys({"Return"});

  ASSERT_TRUE(Eventually([&] { return fs::exists(target / "Setting/Defaults.ini"); }, 60s))
      << Read_Text(root_ / "setup.txt");
  EXPECT_FALSE(x_.Screenshot(wizard, "xvfb_setup_copying").empty());
  const fs::path entry = home_ / "Desktop/Ovira Systems.desktop";
  ASSERT_TRUE(Eventually([&] { return fs::exists(entry); }, 120s)) << Read_Text(root_ / "setup.txt");
  std::this_thread::sleep_for(700ms);
  EXPECT_FALSE(x_.Screenshot(wizard, "xvfb_setup_success").empty());
  EXPECT_NE(Read_Text(entry).find("Exec=\"" + (target / "Ovira").string() + "\"\n"), std::string::npos)
      << Read_Text(entry);

  // Finish is the default button: Return ends the program.
  x_.Focus(wizard);
  x_.Keys({"Return"});
  int status = -1;
  ASSERT_TRUE(Eventually([&] { return program_->Ended(&status); }, 30s));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << Read_Text(root_ / "setup.txt");
  EXPECT_TRUE(fs::is_symlink(target / "Corvex5"));

  // The installed main program, started in its folder as the desktop entry
  // starts it. No collector runs in the walk and the status port is a free
  // one, as in the main window's walk.
  std::string config = "[FixSerial]\r\nIPServerPort=" + std::to_string(test::Free_Port()) + "\r\n";
  for (int n = 1; n <= 9; ++n) config += "[Corvex" + std::to_string(n) + "]\r\nMultiAction=0\r\n";
  test::Write_All(target / "Setting/Configuration.ini", config, 0600);
  program_ = std::make_unique<Child>(
      std::vector<std::string>{(target / "Ovira").string()},
      Desktop_Env("StartWaitTicks=1,TimerOpenAppStep=20,CloseSettle=0,AnnounceTimeout=50"), root_ / "ovira.txt");
  ASSERT_TRUE(Eventually([&] { return test::Diag_Logs(target).find("ready (Make_Ready)") != std::string::npos; }, 180s))
      << Read_Text(root_ / "ovira.txt") << test::Diag_Logs(target);
  std::string main_window;
  ASSERT_TRUE(Eventually([&] { return !(main_window = x_.Window_Named("^Ovira$")).empty(); }, 60s));
  std::this_thread::sleep_for(700ms);
  EXPECT_FALSE(x_.Screenshot(main_window, "xvfb_setup_installed_main").empty());
  program_->Stop(SIGTERM);
}

}  // namespace
}  // namespace ovira
