// The built OviraWS on a private X server, its window driven from outside
// with xdotool: the hidden labels open the full view and end the server so
// that the main program starts it again.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "shared/settings_file.h"
#include "support/free_port.h"
#include "support/temp_app.h"
#include "support/xvfb_display.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Geometry {
  int width = 0;
  int height = 0;
};

class OviraWsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    app.Make_Folder("Setting");
    app.Make_Folder("Temp");
    if (!x.Start(app / "xvfb.txt"))
      GTEST_SKIP() << "Xvfb, xdotool or ImageMagick's import is not installed (scripts/setup-deps installs them)";
    ASSERT_TRUE(x.Ready()) << test::Read_Text(app / "xvfb.txt");
  }
  Geometry Shape(const std::string& window) {
    const std::string shape = x.Xdo({"getwindowgeometry", "--shell", QString::fromStdString(window)});
    auto value = [&](const std::string& key) {
      const size_t at = shape.find(key + "=");
      return at == std::string::npos ? 0 : std::stoi(shape.substr(at + key.size() + 1));
    };
    return {value("WIDTH"), value("HEIGHT")};
  }
  // Five clicks, one by one, at a place counted from the window's top right.
  void Click_Five_Times(const std::string& window, int from_right, int from_top) {
    const Geometry g = Shape(window);
    for (int i = 0; i < 5; ++i)
      x.Xdo({"mousemove", "--window", QString::fromStdString(window), QString::number(g.width - from_right),
             QString::number(from_top), "click", "1"});
  }

  test::TempApp app;
  test::XvfbDisplay x;
};

TEST_F(OviraWsWindow, TheCloseLabelClickedFiveTimesAsksForARestartAndEndsTheServer) {
  const uint16_t port = test::Free_Port();
  ASSERT_NE(port, 0);
  const IniEntry keys[] = {{"Systems", "str_OviraWS_Port_Number", std::to_string(port)},
                           {"Systems", "OviraWSAction", "ON"},
                           {"Systems", "OviraWS", "ON"},
                           {"Systems", "OviraWSReboot", "0"}};
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), keys));
  // The session bus library of the desktop keeps a buffer to the end of the
  // program; any other leak still fails the exit status checked below.
  app.Write("lsan.txt", "leak:libdbus-1.so\n");
  const fs::path program = fs::path(OVIRA_BINARY_DIR) / "OviraWS";
  test::Child server({program.string()},
                     {"DISPLAY=" + x.display(), "QT_QPA_PLATFORM=xcb", "OVIRA_HOME=" + app.path().string(),
                      "OVIRA_TIMINGS=WebRefreshFirst=100,WebRefresh=200",
                      "LSAN_OPTIONS=suppressions=" + (app / "lsan.txt").string()},
                     app / "output.txt");
  std::string window;
  ASSERT_TRUE(test::Eventually([&] { return !(window = x.Window_Named("^OviraWS - Version")).empty(); }))
      << test::Read_Text(app / "output.txt");
  const Geometry narrow = Shape(window);

  // The ">" label stands at the strip's right end, the "X" label left of it
  // once the full view is open.
  Click_Five_Times(window, 14, 12);
  ASSERT_TRUE(test::Eventually([&] { return Shape(window).width > narrow.width; }, 30s))
      << "the full view did not open";
  x.Screenshot(window, "ovira_ws_full_view");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Systems", "OviraWSReboot", ""), "0");
  Click_Five_Times(window, 36, 12);
  int status = 0;
  ASSERT_TRUE(test::Eventually([&] { return server.Ended(&status); }, 30s)) << test::Read_Text(app / "output.txt");
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << test::Read_Text(app / "output.txt");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Systems", "OviraWSReboot", ""), "1");
}

}  // namespace
}  // namespace ovira
