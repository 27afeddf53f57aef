// The built program on a real X server: a fresh installation folder laid
// out as the build script lays it, the main window driven by keys and
// clicks from outside (log on, language, the windows of the menus, log off),
// and a picture of the main window in each language. Skipped where the X
// server or the input tool is not installed.
#include <QProcess>
#include <QTcpServer>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ini_file.h"
#include "shared/settings_file.h"
#include "support/temp_app.h"
#include "support/window_fixture.h"

extern char** environ;

namespace ovira {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool Eventually(const std::function<bool()>& condition, std::chrono::seconds ceiling = 60s) {
  const auto end = std::chrono::steady_clock::now() + ceiling;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return condition();
}

std::string Read_Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A child process started from an argument vector with extra environment.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::vector<std::string>& extra_env, const fs::path& output) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const auto& x : extra_env) {
      const std::string key = x.substr(0, x.find('=') + 1);
      std::erase_if(env, [&](const std::string& v) { return v.rfind(key, 0) == 0; });
      env.push_back(x);
    }
    std::vector<std::string> argv_text = args;
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    const std::string output_path = output.string();
    pid_ = ::fork();
    if (pid_ == 0) {
      const int out_fd = ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      ::dup2(out_fd, 1);
      ::dup2(out_fd, 2);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }
  ~Child() { Stop(SIGKILL); }
  void Stop(int sig) {
    if (pid_ <= 0 || ended_) return;
    ::kill(pid_, sig);
    Eventually([&] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; }, 30s);
    ended_ = true;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

class XvfbWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_ = QStandardPaths::findExecutable("Xvfb").toStdString();
    xdotool_ = QStandardPaths::findExecutable("xdotool").toStdString();
    import_ = QStandardPaths::findExecutable("import").toStdString();
    if (xvfb_.empty() || xdotool_.empty() || import_.empty())
      GTEST_SKIP() << "Xvfb, xdotool or ImageMagick's import is not installed (scripts/setup-deps installs them)";
    // A display number nobody uses.
    for (int n = 90 + getpid() % 100;; ++n)
      if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
        display_ = ":" + std::to_string(n);
        socket_ = "/tmp/.X11-unix/X" + std::to_string(n);
        break;
      }
    server_ = std::make_unique<Child>(
        std::vector<std::string>{xvfb_, display_, "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
        std::vector<std::string>{}, app_ / "xvfb.txt");
    ASSERT_TRUE(Eventually([&] { return fs::exists(socket_); }, 30s)) << Read_Text(app_ / "xvfb.txt");
    Lay_Out_Installation();
  }
  void TearDown() override {
    program_.reset();
    server_.reset();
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
    // No collector runs in the walk: every site is switched off.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    std::string config = "[FixSerial]\r\nIPServerPort=" + std::to_string(probe.serverPort()) + "\r\n";
    for (int n = 1; n <= 9; ++n) config += "[Corvex" + std::to_string(n) + "]\r\nMultiAction=0\r\n";
    app_.Write("Setting/Configuration.ini", config);
  }

  // xdotool with these arguments; its output trimmed.
  std::string Xdo(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display_));
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(xdotool_), args);
    p.waitForFinished(30000);
    return p.readAllStandardOutput().trimmed().toStdString();
  }
  // The first visible window whose title matches; empty while none.
  std::string Window_Named(const std::string& pattern) {
    const std::string out = Xdo({"search", "--onlyvisible", "--name", QString::fromStdString(pattern)});
    return out.substr(0, out.find('\n'));
  }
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
  void Focus(const std::string& window) { Xdo({"windowfocus", "--sync", QString::fromStdString(window)}); }
  void Keys(const QStringList& keys) { Xdo(QStringList{"key", "--delay", "80"} + keys); }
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
  fs::path Screenshot(const std::string& window, const std::string& name) {
    const fs::path folder = test::Test_Artefacts_Folder();
    fs::create_directories(folder);
    const fs::path file = folder / (name + ".png");
    QProcess p;
    p.start(QString::fromStdString(import_), {"-display", QString::fromStdString(display_), "-window",
                                               QString::fromStdString(window), QString::fromStdString(file.string())});
    p.waitForFinished(30000);
    return fs::exists(file) ? file : fs::path();
  }

  test::TempApp app_;
  std::string xvfb_, xdotool_, import_, display_, socket_;
  std::unique_ptr<Child> server_, program_;
};

TEST_F(XvfbWalk, LogOnSwitchLanguageOpenTheMenuWindowsAndLogOff) {
  program_ = std::make_unique<Child>(
      std::vector<std::string>{(app_ / "Ovira").string()},
      std::vector<std::string>{"OVIRA_HOME=" + app_.path().string(), "XDG_CONFIG_HOME=" + (app_ / "xdg").string(),
                               "DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb",
                               "OVIRA_TIMINGS=StartWaitTicks=1,TimerOpenAppStep=20,CloseSettle=0,AnnounceTimeout=50"},
      app_ / "output.txt");
  auto diag = [&] {
    std::string all;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(app_ / "Temp", ec))
      if (e.path().filename().string().rfind("Diag-", 0) == 0) all += Read_Text(e.path());
    return all;
  };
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

  // Log off with Ctrl+O.
  Focus(main_window);
  Keys({"ctrl+o"});
  ASSERT_TRUE(Eventually([&] { return Ini("Password", "Status") == "OFF"; }, 30s)) << diag();
  program_->Stop(SIGTERM);
}

}  // namespace
}  // namespace ovira
