// The built program on a real X server: a fresh installation folder laid
// out as the build script lays it, the main window driven by keys and
// clicks from outside (log on, language, the windows of the menus, log off),
// and a picture of the main window in each language. Skipped where the X
// server or the input tool is not installed.
#include <QTcpServer>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/ini_file.h"
#include "shared/settings_file.h"
#include "support/temp_app.h"
#include "support/xvfb_display.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test::Child;
using test::Eventually;
using test::Read_Text;

class XvfbWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x_.Start(app_ / "xvfb.txt"))
      GTEST_SKIP() << "Xvfb, xdotool or ImageMagick's import is not installed (scripts/setup-deps installs them)";
    ASSERT_TRUE(x_.Ready()) << Read_Text(app_ / "xvfb.txt");
    display_ = x_.display();
    Lay_Out_Installation();
  }
  void TearDown() override { program_.reset(); }

  // As scripts/build lays out a new folder: the folders, Defaults.ini with
  // this folder's secrets (mode 0600), the programs and Corvex1..Corvex9.
  void Lay_Out_Installation() {
    for (const char* f : {"Setting", "Data", "Record", "Temp", "Export", "Rate", "Print"}) app_.Make_Folder(f);
    std::string defaults = "[Defaults]\n";
    for (int n = 1; n <= 8; ++n) defaults += "User" + std::to_string(n) + "_Password=walk-secret-" + std::to_string(n) + "\n";
    defaults += "Level1_Word=walk-level-word\nstr_Backup_Server_Password=walk-share\nIP_Login_Pwd=QUVTNAK\n";
    app_.Write("Setting/Defaults.ini", defaults);
    ::chmod((app_ / "Setting/Defaults.ini").c_str(), 0600);
    const fs::path build = OVIRA_BINARY_DIR;
    fs::create_symlink(build / "Ovira", app_ / "Ovira");
    fs::create_symlink(build / "Corvex", app_ / "Corvex");
    for (int n = 1; n <= 9; ++n) fs::create_symlink("Corvex", app_ / ("Corvex" + std::to_string(n)));
    // No collector runs in the walk: every site is switched off.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    std::string config = "[FixSerial]\r\nIPServerPort=" + std::to_string(probe.serverPort()) + "\r\n";
    for (int n = 1; n <= 9; ++n) config += "[Corvex" + std::to_string(n) + "]\r\nMultiAction=0\r\n";
    app_.Write("Setting/Configuration.ini", config);
  }

  std::string Xdo(const QStringList& args) { return x_.Xdo(args); }
  std::string Window_Named(const std::string& pattern) { return x_.Window_Named(pattern); }
  // Clicks OK on every open message window (its OK stands at the bottom
  // right); false when one stays open.
  bool Answer_Messages() {
    for (int i = 0; i < 10; ++i) {
      const std::string message = Window_Named("^Ovira System");
      if (message.empty()) return true;
      const std::string shape = Xdo({"getwindowgeometry", "--shell", QString::fromStdString(message)});
      auto value = [&](const std::string& key) {
        const size_t at = shape.find(key + "=");
        return at == std::string::npos ? 0 : std::stoi(shape.substr(at + key.size() + 1));
      };
      Xdo({"mousemove", "--window", QString::fromStdString(message), QString::number(value("WIDTH") - 62),
           QString::number(value("HEIGHT") - 34), "click", "1"});
      Eventually([&] { return Window_Named("^Ovira System") != message; }, 10s);
    }
    return Window_Named("^Ovira System").empty();
  }
  void Focus(const std::string& window) { x_.Focus(window); }
  void Keys(const QStringList& keys) { x_.Keys(keys); }
  // Opens the n-th top-level menu (0 the first) with a click on the first and
  // arrow keys, then walks down `down` entries and chooses it.
  void Choose_Menu_Entry(const std::string& main_window, int menu, int down) {
    Focus(main_window);
    Xdo({"mousemove", "--window", QString::fromStdString(main_window), "25", "10", "click", "1"});
    std::this_thread::sleep_for(300ms);
    QStringList keys;
    for (int i = 0; i < menu; ++i) keys << "Right";
    for (int i = 0; i < down; ++i) keys << "Down";
    keys << "Return";
    Keys(keys);
  }
  std::string Ini(const char* section, const char* key) {
    return Read_Ini_String(app_ / "Setting/Configuration.ini", section, key, "<missing>");
  }
  fs::path Screenshot(const std::string& window, const std::string& name) { return x_.Screenshot(window, name); }

  // A report button of the command bar opens its criteria window, whose
  // "Report ...." button (at its bottom right) opens the report window; a
  // picture of it is taken once its first build is done, then Escape closes
  // both. A click that opens another report's criteria window is answered
  // with Escape and the next place is tried.
  void Open_Report(const std::string& main_window, const std::string& criteria_title, const std::string& others,
                   const std::string& report_title, const std::string& picture) {
    std::string criteria;
    for (int x = 12; x < 420 && criteria.empty(); x += 16) {
      Focus(main_window);
      Xdo({"mousemove", "--window", QString::fromStdString(main_window), QString::number(x), "44", "click", "1"});
      std::string other;
      Eventually([&] {
        criteria = Window_Named(criteria_title);
        other = Window_Named(others);
        return !criteria.empty() || !other.empty();
      }, 2s);
      if (!other.empty()) {
        Focus(other);
        Keys({"Escape"});
        ASSERT_TRUE(Eventually([&] { return Window_Named(others).empty(); }, 30s));
      }
    }
    ASSERT_FALSE(criteria.empty()) << "no button opens " << criteria_title;
    std::this_thread::sleep_for(500ms);
    const std::string shape = Xdo({"getwindowgeometry", "--shell", QString::fromStdString(criteria)});
    auto value = [&](const std::string& key) {
      const size_t at = shape.find(key + "=");
      return at == std::string::npos ? 0 : std::stoi(shape.substr(at + key.size() + 1));
    };
    Focus(criteria);
    Xdo({"mousemove", "--window", QString::fromStdString(criteria), QString::number(value("WIDTH") - 70),
         QString::number(value("HEIGHT") - 22), "click", "1"});
    std::string report;
    ASSERT_TRUE(Eventually([&] { return !(report = Window_Named(report_title)).empty(); }, 30s))
        << test::Diag_Logs(app_.path());
    std::this_thread::sleep_for(2000ms);  // the month list and the first build
    ASSERT_TRUE(Answer_Messages());
    EXPECT_FALSE(Screenshot(report, picture).empty());
    Focus(report);
    Keys({"Escape"});
    ASSERT_TRUE(Eventually([&] { return Window_Named(report_title).empty(); }, 30s));
    Focus(criteria);
    Keys({"Escape"});
    ASSERT_TRUE(Eventually([&] { return Window_Named(criteria_title).empty(); }, 30s));
  }

  test::TempApp app_;
  test::XvfbDisplay x_;
  std::string display_;
  std::unique_ptr<Child> program_;
};

TEST_F(XvfbWalk, LogOnSwitchLanguageOpenTheMenuWindowsAndLogOff) {
  program_ = std::make_unique<Child>(
      std::vector<std::string>{(app_ / "Ovira").string()},
      std::vector<std::string>{"OVIRA_HOME=" + app_.path().string(), "XDG_CONFIG_HOME=" + (app_ / "xdg").string(),
                               "DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb",
                               "OVIRA_TIMINGS=StartWaitTicks=1,TimerOpenAppStep=20,CloseSettle=0,AnnounceTimeout=50"},
      app_ / "output.txt");
  auto diag = [&] { return test::Diag_Logs(app_.path()); };
  ASSERT_TRUE(Eventually([&] { return diag().find("ready (Make_Ready)") != std::string::npos; }, 120s))
      << Read_Text(app_ / "output.txt") << diag();
  std::string main_window;
  ASSERT_TRUE(Eventually([&] { return !(main_window = Window_Named("^Ovira$")).empty(); }, 60s));
  // The start-up's notices (no rate files in a new folder) are answered.
  ASSERT_TRUE(Answer_Messages());
  EXPECT_EQ(Ini("Password", "Status"), "OFF");

  // Log on with Ctrl+I and this installation's first password; a new
  // installation speaks Thai.
  Focus(main_window);
  Keys({"ctrl+i"});
  std::string box;
  ASSERT_TRUE(Eventually([&] { return !(box = Window_Named("^เข้ารหัสผู้ควบคุมระบบ$")).empty(); }, 30s));
  Focus(box);
  Xdo({"type", "--delay", "40", "walk-secret-1"});
  Keys({"Return"});
  ASSERT_TRUE(Eventually([&] { return Ini("Password", "Status") == "ON"; }, 30s)) << diag();
  std::this_thread::sleep_for(700ms);  // the redraw after the log-on
  EXPECT_FALSE(Screenshot(main_window, "xvfb_main_thai").empty());

  // The language menu, fourth at the top, holds one entry: English.
  Choose_Menu_Entry(main_window, 3, 1);
  ASSERT_TRUE(Eventually([&] { return Ini("Systems", "Lang") == "English"; }, 30s)) << diag();
  std::this_thread::sleep_for(700ms);
  EXPECT_FALSE(Screenshot(main_window, "xvfb_main_english").empty());

  // The configuration menu's windows that exist: the password change and
  // the user accounts, each closed with Escape. A menu reached with the
  // arrow keys opens with its first entry chosen.
  struct Entry {
    int down;
    const char* title;
  };
  for (const Entry& e : {Entry{2, "^Change Password$"}, Entry{3, "^User Account$"}}) {
    SCOPED_TRACE(e.title);
    Choose_Menu_Entry(main_window, 1, e.down);
    std::string opened;
    ASSERT_TRUE(Eventually([&] { return !(opened = Window_Named(e.title)).empty(); }, 30s));
    Focus(opened);
    Keys({"Escape"});
    ASSERT_TRUE(Eventually([&] { return Window_Named(e.title).empty(); }, 30s));
  }

  // The Summary button opens the report criteria window, and Escape closes
  // it. The report buttons stand at the left of the command bar, in the
  // order Detail, Analysis, Summary: a click that opens another report's
  // criteria window is answered with Escape and the next place is tried.
  std::string criteria;
  for (int x = 12; x < 420 && criteria.empty(); x += 16) {
    Focus(main_window);
    Xdo({"mousemove", "--window", QString::fromStdString(main_window), QString::number(x), "44", "click", "1"});
    std::string other;
    Eventually([&] {
      criteria = Window_Named("Summary Report");
      other = Window_Named("(Billing|Analyze) Report");
      return !criteria.empty() || !other.empty();
    }, 2s);
    if (!other.empty()) {
      Focus(other);
      Keys({"Escape"});
      ASSERT_TRUE(Eventually([&] { return Window_Named("(Billing|Analyze) Report").empty(); }, 30s));
    }
  }
  ASSERT_FALSE(criteria.empty()) << "no Summary button found on the command bar";
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(Screenshot(criteria, "xvfb_criteria_english").empty());
  Focus(criteria);
  Keys({"Escape"});
  ASSERT_TRUE(Eventually([&] { return Window_Named("Summary Report").empty(); }, 30s));

  // The Detail button opens the Billing criteria window; its "Report ...."
  // button (at the window's bottom right) opens the Billing window.
  std::string billing_criteria;
  for (int x = 12; x < 420 && billing_criteria.empty(); x += 16) {
    Focus(main_window);
    Xdo({"mousemove", "--window", QString::fromStdString(main_window), QString::number(x), "44", "click", "1"});
    std::string other;
    Eventually([&] {
      billing_criteria = Window_Named("^ Billing Report [.]+$");
      other = Window_Named("(Summary|Analyze) Report");
      return !billing_criteria.empty() || !other.empty();
    }, 2s);
    if (!other.empty()) {
      Focus(other);
      Keys({"Escape"});
      ASSERT_TRUE(Eventually([&] { return Window_Named("(Summary|Analyze) Report").empty(); }, 30s));
    }
  }
  ASSERT_FALSE(billing_criteria.empty()) << "no Detail button found on the command bar";
  std::this_thread::sleep_for(500ms);
  {
    const std::string shape = Xdo({"getwindowgeometry", "--shell", QString::fromStdString(billing_criteria)});
    auto value = [&](const std::string& key) {
      const size_t at = shape.find(key + "=");
      return at == std::string::npos ? 0 : std::stoi(shape.substr(at + key.size() + 1));
    };
    Focus(billing_criteria);
    Xdo({"mousemove", "--window", QString::fromStdString(billing_criteria), QString::number(value("WIDTH") - 70),
         QString::number(value("HEIGHT") - 22), "click", "1"});
  }
  std::string billing;
  ASSERT_TRUE(Eventually([&] { return !(billing = Window_Named("^Billing Report - \\[ ALL PABX \\]$")).empty(); }, 30s))
      << diag();
  std::this_thread::sleep_for(1500ms);  // the first build
  ASSERT_TRUE(Answer_Messages());
  EXPECT_FALSE(Screenshot(billing, "xvfb_billing_english").empty());
  EXPECT_EQ(Ini("PrintPages", "PrintTest2"), "0");
  Focus(billing);
  Keys({"Escape"});
  ASSERT_TRUE(Eventually([&] { return Window_Named("^Billing Report - ").empty(); }, 30s));
  Focus(billing_criteria);
  Keys({"Escape"});
  ASSERT_TRUE(Eventually([&] { return Window_Named("^ Billing Report [.]+$").empty(); }, 30s));

  // The Analysis button opens the Analysis criteria window, and its
  // "Report ...." button the Analysis window.
  Open_Report(main_window, "^ Analyze Report [.]+$", "(Summary|Billing) Report", "^Analyze Report - \\[ ALL PABX \\]$",
              "xvfb_analysis_english");
  EXPECT_EQ(Ini("PrintPages", "PrintTest3"), "0");

  // The Traffic button opens the Traffic criteria window, and its
  // "Report ...." button the Traffic window.
  Open_Report(main_window, "^ Traffic Report [.]+$", "(Summary|Billing|Analyze) Report",
              "^Traffic Report - \\[ ALL PABX \\]$", "xvfb_traffic_english");
  EXPECT_EQ(Ini("PrintPages", "PrintTest4"), "0");

  // Log off with Ctrl+O.
  Focus(main_window);
  Keys({"ctrl+o"});
  ASSERT_TRUE(Eventually([&] { return Ini("Password", "Status") == "OFF"; }, 30s)) << diag();
  program_->Stop(SIGTERM);
}

}  // namespace
}  // namespace ovira
