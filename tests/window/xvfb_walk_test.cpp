// The built program on a real X server: a fresh installation folder laid
// out as the build script lays it, an exchange that sends calls over TCP to
// the first site's collector, the main window driven by keys and clicks from
// outside (log on, the config window saved with Return, language, printing
// the live list to a PDF whose text is read back, the windows of the menus,
// log off, Exit), and pictures of the main and config windows in each
// language. Skipped where the X server or the input tool is not installed.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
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
  void TearDown() override {
    program_.reset();
    // The collector lives on by design; it ends with its link, and here at once.
    if (exchange_listener_ >= 0) {
      ::shutdown(exchange_listener_, SHUT_RDWR);
      ::close(exchange_listener_);
    }
    if (exchange_.joinable()) exchange_.join();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
      const std::string name = e.path().filename().string();
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::string cmdline = Read_Text(e.path() / "cmdline");
      if (cmdline.substr(0, cmdline.find('\0')) == (app_ / "Corvex1").string()) ::kill(std::stoi(name), SIGKILL);
    }
  }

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
    // The first site reads an exchange over TCP; the other sites are off.
    std::string config = "[FixSerial]\r\nIPServerPort=" + std::to_string(test::Free_Port()) + "\r\n";
    config += "[Systems]\r\nintStepToGetData=3\r\n";
    config += "[Corvex1]\r\nMultiAction=1\r\nUse=IP\r\nIP=127.0.0.1\r\nIPPort=" +
              std::to_string(Start_Exchange()) + "\r\nPort=1\r\nPabx=SIEMENS HICOM 150\r\n";
    for (int n = 2; n <= 9; ++n) config += "[Corvex" + std::to_string(n) + "]\r\nMultiAction=0\r\n";
    app_.Write("Setting/Configuration.ini", config);
  }

  // An exchange on loopback that sends one call of today to the collector
  // that connects; answers its port.
  int Start_Exchange() {
    exchange_listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(exchange_listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(exchange_listener_, 4);
    socklen_t len = sizeof addr;
    ::getsockname(exchange_listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    char day_month[32];
    std::snprintf(day_month, sizeof day_month, "%02d.%02d.", today.tm_mday, today.tm_mon + 1);
    std::string line(79, ' ');
    auto put = [&line](size_t at, const std::string& v) { line.replace(at - 1, v.size(), v); };
    put(1, day_month);
    put(10, "10:15:00");
    put(19, "T12");
    put(24, "201");
    put(36, "00:01:00");
    put(45, kFedNumber);
    put(77, "ABC");
    exchange_ = std::thread([listener = exchange_listener_, record = line + "\r\n"] {
      const int peer = ::accept(listener, nullptr, nullptr);
      if (peer < 0) return;
      ssize_t sent = ::send(peer, record.data(), record.size(), MSG_NOSIGNAL);
      (void)sent;
      char buf[256];
      while (::recv(peer, buf, sizeof buf, 0) > 0) {
      }
      ::close(peer);
    });
    return ntohs(addr.sin_port);
  }
  static constexpr const char* kFedNumber = "022345611";

  // The text of a PDF file (pdftotext, keeping the layout); empty where the
  // tool is missing.
  static std::string Pdf_Text(const fs::path& pdf) {
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty()) return {};
    QProcess p;
    p.start(tool, {"-layout", QString::fromStdString(pdf.string()), "-"});
    p.waitForFinished(30000);
    return p.readAllStandardOutput().toStdString();
  }

  // Opens the config window through the log-on box's configuration word
  // (the administrator is logged on); answers the window.
  std::string Open_Config_Window(const std::string& main_window, const char* log_on_title) {
    // The log-on box opens only while the program is ready (not while a
    // store run that the fed call started is under way): asked again.
    std::string box;
    for (int attempt = 0; attempt < 6 && box.empty(); ++attempt) {
      Answer_Messages();
      Focus(main_window);
      Keys({"ctrl+i"});
      Eventually([&] { return !(box = Window_Named(log_on_title)).empty(); }, 5s);
    }
    if (box.empty()) {
      Screenshot("root", "xvfb_log_on_missing");
      return {};
    }
    Focus(box);
    Xdo({"type", "--delay", "40", "config"});
    Keys({"Return"});
    std::string config;
    if (!Eventually([&] { return !(config = Window_Named("^ Config [.]+$")).empty(); }, 30s))
      Screenshot("root", "xvfb_config_missing");
    return config;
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
  // Clicks the criteria window's "Report ...." button at its bottom right.
  void Click_Report_Button(const std::string& criteria) {
    const std::string shape = Xdo({"getwindowgeometry", "--shell", QString::fromStdString(criteria)});
    auto value = [&](const std::string& key) {
      const size_t at = shape.find(key + "=");
      return at == std::string::npos ? 0 : std::stoi(shape.substr(at + key.size() + 1));
    };
    Focus(criteria);
    Xdo({"mousemove", "--window", QString::fromStdString(criteria), QString::number(value("WIDTH") - 70),
         QString::number(value("HEIGHT") - 22), "click", "1"});
  }
  void Keys(const QStringList& keys) { x_.Keys(keys); }
  // Opens the n-th top-level menu (0 the first) with a click on the first and
  // arrow keys, then walks down `down` entries and chooses it.
  // `settle` is the time the menu is given to open before the keys go.
  void Choose_Menu_Entry(const std::string& main_window, int menu, int down,
                         std::chrono::milliseconds settle = 300ms) {
    Focus(main_window);
    Xdo({"mousemove", "--window", QString::fromStdString(main_window), "25", "10", "click", "1"});
    std::this_thread::sleep_for(settle);
    QStringList keys;
    for (int i = 0; i < menu; ++i) keys << "Right";
    for (int i = 0; i < down; ++i) keys << "Down";
    keys << "Return";
    Keys(keys);
  }
  // Chooses a menu entry until what it opens shows: on a busy machine the
  // keys may reach the window before its menu is open, so a menu left open
  // is closed with Escape and the entry chosen again, the menu given longer
  // to open each time.
  bool Choose_Menu_Entry_Until(const std::string& main_window, int menu, int down,
                               const std::function<bool()>& opened) {
    for (const std::chrono::milliseconds settle : {300ms, 1000ms, 2000ms, 4000ms, 8000ms}) {
      Choose_Menu_Entry(main_window, menu, down, settle);
      if (Eventually(opened, 15s)) return true;
      Screenshot("root", "xvfb_menu_" + std::to_string(menu) + "_" + std::to_string(down) + "_missing");
      Keys({"Escape"});
      std::this_thread::sleep_for(500ms);
    }
    return false;
  }
  std::string Ini(const char* section, const char* key) {
    return Read_Ini_String(app_ / "Setting/Configuration.ini", section, key, "<missing>");
  }
  fs::path Screenshot(const std::string& window, const std::string& name) { return x_.Screenshot(window, name); }

  // One report's walk: its criteria window, the other reports' criteria
  // windows a click on the command bar may open instead, its report window
  // and the pictures taken.
  struct ReportWalk {
    std::string criteria_title;
    std::string others;
    std::string report_title;
    std::string picture;                // the report window once its first build is done
    std::string criteria_picture = {};  // the criteria window before "Report ....", when asked
    const char* print_test = nullptr;   // the [PrintPages] key read "0" while the report is open
  };

  // A report button of the command bar opens its criteria window, whose
  // "Report ...." button (at its bottom right) opens the report window; a
  // picture of it is taken once its first build is done, then Escape closes
  // both. A click that opens another report's criteria window is answered
  // with Escape and the next place is tried. Call under
  // ASSERT_NO_FATAL_FAILURE.
  void Open_Report(const std::string& main_window, const ReportWalk& walk) {
    std::string criteria;
    for (int x = 12; x < 420 && criteria.empty(); x += 16) {
      Focus(main_window);
      Xdo({"mousemove", "--window", QString::fromStdString(main_window), QString::number(x), "44", "click", "1"});
      std::string other;
      Eventually([&] {
        criteria = Window_Named(walk.criteria_title);
        other = Window_Named(walk.others);
        return !criteria.empty() || !other.empty();
      }, 2s);
      if (!other.empty()) {
        Focus(other);
        Keys({"Escape"});
        ASSERT_TRUE(Eventually([&] { return Window_Named(walk.others).empty(); }, 30s));
      }
    }
    ASSERT_FALSE(criteria.empty()) << "no button opens " << walk.criteria_title;
    std::this_thread::sleep_for(500ms);
    if (!walk.criteria_picture.empty()) {
      EXPECT_FALSE(Screenshot(criteria, walk.criteria_picture).empty());
    }
    Click_Report_Button(criteria);
    std::string report;
    ASSERT_TRUE(Eventually([&] { return !(report = Window_Named(walk.report_title)).empty(); }, 30s))
        << test::Diag_Logs(app_.path());
    std::this_thread::sleep_for(2000ms);  // the month list and the first build
    ASSERT_TRUE(Answer_Messages());
    EXPECT_FALSE(Screenshot(report, walk.picture).empty());
    if (walk.print_test) {
      EXPECT_EQ(Ini("PrintPages", walk.print_test), "0");
    }
    Focus(report);
    Keys({"Escape"});
    ASSERT_TRUE(Eventually([&] { return Window_Named(walk.report_title).empty(); }, 30s));
    Focus(criteria);
    Keys({"Escape"});
    ASSERT_TRUE(Eventually([&] { return Window_Named(walk.criteria_title).empty(); }, 30s));
  }

  // The call fed by the exchange has been taken in: its record is in the
  // month's raw archive, which the intake writes as it takes each record.
  bool Call_Archived() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(app_ / "Record", ec))
      if (e.path().filename().string().rfind("DATA-", 0) == 0 &&
          Read_Text(e.path()).find(kFedNumber) != std::string::npos)
        return true;
    return false;
  }

  test::TempApp app_;
  test::XvfbDisplay x_;
  int exchange_listener_ = -1;
  std::thread exchange_;
  std::string display_;
  std::unique_ptr<Child> program_;
};

TEST_F(XvfbWalk, LogOnSwitchLanguageOpenTheMenuWindowsAndLogOff) {
  // The session bus library of the desktop keeps a buffer to the end of the
  // program; any other leak still fails the exit status checked at the end.
  app_.Write("lsan.txt", "leak:libdbus-1.so\n");
  program_ = std::make_unique<Child>(
      std::vector<std::string>{(app_ / "Ovira").string()},
      std::vector<std::string>{"OVIRA_HOME=" + app_.path().string(), "XDG_CONFIG_HOME=" + (app_ / "xdg").string(),
                               "DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb",
                               "OVIRA_TIMINGS=StartWaitTicks=1,TimerOpenAppStep=20,CloseSettle=0,AnnounceTimeout=50",
                               "LSAN_OPTIONS=suppressions=" + (app_ / "lsan.txt").string()},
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

  // The exchange's call reaches the store (and the live list, printed below).
  ASSERT_TRUE(Eventually([&] { return Call_Archived(); }, 90s)) << diag();

  // The config window fits the screen and Return saves it: the key taken
  // away while it is open is written again.
  {
    const std::string config = Open_Config_Window(main_window, "^เข้ารหัสผู้ควบคุมระบบ$");
    ASSERT_FALSE(config.empty()) << diag();
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(Screenshot(config, "xvfb_config_thai").empty());
    const std::string shape = Xdo({"getwindowgeometry", "--shell", QString::fromStdString(config)});
    const size_t at = shape.find("HEIGHT=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_LE(std::stoi(shape.substr(at + 7)), 800);
    Write_Ini_String("SpeedReload", "Speed", "", app_ / "Setting/Configuration.ini");
    Focus(config);
    Keys({"Return"});
    ASSERT_TRUE(Eventually([&] { return Window_Named("^ Config [.]+$").empty(); }, 30s));
    EXPECT_NE(Ini("SpeedReload", "Speed"), "");
    ASSERT_TRUE(Answer_Messages());
  }

  // The language menu, fourth at the top, holds one entry: English.
  ASSERT_TRUE(Choose_Menu_Entry_Until(main_window, 3, 1, [&] { return Ini("Systems", "Lang") == "English"; }))
      << diag();
  std::this_thread::sleep_for(700ms);
  EXPECT_FALSE(Screenshot(main_window, "xvfb_main_english").empty());
  {
    const std::string config = Open_Config_Window(main_window, "^Admin Login$");
    ASSERT_FALSE(config.empty()) << diag();
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(Screenshot(config, "xvfb_config_english").empty());
    Focus(config);
    Keys({"Escape"});
    ASSERT_TRUE(Eventually([&] { return Window_Named("^ Config [.]+$").empty(); }, 30s));
    ASSERT_TRUE(Answer_Messages());
  }

  // Printing the live list: the question is answered OK; without a printer
  // the pages go to a PDF file under Print/, and a message names it. The
  // page head reads "Print", the date and the time apart; the fed call is
  // on the page.
  // The first menu, opened by the click with no entry chosen: two report
  // entries, then " Printing".
  const bool asked =
      Choose_Menu_Entry_Until(main_window, 0, 3, [&] { return !Window_Named("^Ovira System").empty(); });
  if (!asked) Screenshot("root", "xvfb_print_missing");
  ASSERT_TRUE(asked) << diag();
  ASSERT_TRUE(Answer_Messages());
  fs::path pdf;
  ASSERT_TRUE(Eventually([&] {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(app_ / "Print", ec))
      if (e.path().extension() == ".pdf") pdf = e.path();
    return !pdf.empty();
  }, 30s)) << diag();
  ASSERT_TRUE(Answer_Messages());
  const std::string text = Pdf_Text(pdf);
  if (!text.empty()) {
    const QRegularExpression head(QStringLiteral("Print\\s+\\d\\d-\\d\\d-\\d{4}\\s+\\d\\d:\\d\\d"));
    EXPECT_TRUE(head.match(QString::fromStdString(text)).hasMatch()) << text;
    EXPECT_NE(text.find(kFedNumber), std::string::npos) << text;
    // The row's date and time stay apart: a cell wider than its column is
    // drawn narrower instead of running under the next one.
    const QRegularExpression row(QStringLiteral("\\d\\d/\\d\\d/\\d{4}\\s+10:15:00"));
    EXPECT_TRUE(row.match(QString::fromStdString(text)).hasMatch()) << text;
  }

  // The configuration menu's windows that exist: the password change and
  // the user accounts, each closed with Escape. A menu reached with the
  // arrow keys opens with its first entry chosen.
  struct Entry {
    int down;
    const char* title;
  };
  for (const Entry& e : {Entry{2, "^Change Password$"}, Entry{3, "^User Account$"}}) {
    SCOPED_TRACE(e.title);
    std::string opened;
    ASSERT_TRUE(
        Choose_Menu_Entry_Until(main_window, 1, e.down, [&] { return !(opened = Window_Named(e.title)).empty(); }));
    Focus(opened);
    Keys({"Escape"});
    ASSERT_TRUE(Eventually([&] { return Window_Named(e.title).empty(); }, 30s));
  }

  // The Summary button opens the report criteria window, and Escape closes
  // it. The report buttons stand at the left of the command bar, in the
  // order Detail, Analysis, Summary: a click that opens another report's
  // criteria window is answered with Escape and the next place is tried.
  // Its "Report ...." button (at the window's bottom right) opens the
  // Summary window; Escape closes each.
  ASSERT_NO_FATAL_FAILURE(Open_Report(main_window, {.criteria_title = "Summary Report",
                                                    .others = "(Billing|Analyze) Report",
                                                    .report_title = "^ Summary Report - \\[ ALL PABX \\]$",
                                                    .picture = "xvfb_summary_english",
                                                    .criteria_picture = "xvfb_criteria_english",
                                                    .print_test = "PrintTest1"}));

  // The Detail button opens the Billing criteria window; its "Report ...."
  // button (at the window's bottom right) opens the Billing window.
  ASSERT_NO_FATAL_FAILURE(Open_Report(main_window, {.criteria_title = "^ Billing Report [.]+$",
                                                    .others = "(Summary|Analyze) Report",
                                                    .report_title = "^Billing Report - \\[ ALL PABX \\]$",
                                                    .picture = "xvfb_billing_english",
                                                    .print_test = "PrintTest2"}));

  // The Analysis button opens the Analysis criteria window, and its
  // "Report ...." button the Analysis window.
  ASSERT_NO_FATAL_FAILURE(Open_Report(main_window, {.criteria_title = "^ Analyze Report [.]+$",
                                                    .others = "(Summary|Billing) Report",
                                                    .report_title = "^Analyze Report - \\[ ALL PABX \\]$",
                                                    .picture = "xvfb_analysis_english"}));
  EXPECT_EQ(Ini("PrintPages", "PrintTest3"), "0");

  // The Traffic button opens the Traffic criteria window, and its
  // "Report ...." button the Traffic window.
  ASSERT_NO_FATAL_FAILURE(Open_Report(main_window, {.criteria_title = "^ Traffic Report [.]+$",
                                                    .others = "(Summary|Billing|Analyze) Report",
                                                    .report_title = "^Traffic Report - \\[ ALL PABX \\]$",
                                                    .picture = "xvfb_traffic_english"}));
  EXPECT_EQ(Ini("PrintPages", "PrintTest4"), "0");

  // Log off with Ctrl+O, and on again for Exit (the administrator's alone).
  Focus(main_window);
  Keys({"ctrl+o"});
  ASSERT_TRUE(Eventually([&] { return Ini("Password", "Status") == "OFF"; }, 30s)) << diag();
  Focus(main_window);
  Keys({"ctrl+i"});
  std::string again;
  ASSERT_TRUE(Eventually([&] { return !(again = Window_Named("^Admin Login$")).empty(); }, 30s));
  Focus(again);
  Xdo({"type", "--delay", "40", "walk-secret-1"});
  Keys({"Return"});
  ASSERT_TRUE(Eventually([&] { return Ini("Password", "Status") == "ON"; }, 30s)) << diag();

  // Exit (Ctrl+X) ends the program through its shutdown steps.
  Focus(main_window);
  Keys({"ctrl+x"});
  int status = 0;
  ASSERT_TRUE(Eventually([&] {
    Answer_Messages();
    return program_->Ended(&status);
  }, 60s)) << diag();
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << Read_Text(app_ / "output.txt").substr(0, 6000);
  EXPECT_NE(Read_Text(app_ / "OviraLog.txt").find("Closed"), std::string::npos);
}

}  // namespace
}  // namespace ovira
