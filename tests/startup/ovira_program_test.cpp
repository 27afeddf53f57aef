// The main program started for real on a temporary installation folder.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include <ctime>

#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/local_addresses.h"
#include "shared/settings_file.h"
#include "store/store_fixture.h"
#include "support/temp_app.h"

extern char** environ;

namespace ovira {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test::Stored_Dial_Numbers;

// Short waits for the program's timers: the start-up runs at the first tick
// and message windows answer themselves at once.
constexpr const char* kFastTimings =
    "OVIRA_TIMINGS=StartWaitTicks=1,TimerOpenAppStep=20,CloseSettle=0,AnnounceTimeout=50";

// Polls a condition with a generous ceiling (a stuck program fails the test
// instead of hanging it).
bool Eventually(const std::function<bool()>& condition, std::chrono::seconds ceiling = 60s) {
  const auto end = std::chrono::steady_clock::now() + ceiling;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return condition();
}

std::string Read_Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Diag_Text(const fs::path& app) {
  std::string all;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(app / "Temp", ec))
    if (e.path().filename().string().rfind("Diag-", 0) == 0) all += Read_Text(e.path());
  return all;
}

int Free_Port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

bool Can_Connect(const std::string& address, int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, address.c_str(), &addr.sin_addr);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// Live processes whose first argument is this program file (zombies left out).
std::vector<pid_t> Processes_Started_As(const fs::path& program) {
  std::vector<pid_t> pids;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string cmdline = Read_Text(e.path() / "cmdline");
    if (cmdline.substr(0, cmdline.find('\0')) != program.string()) continue;
    const std::string stat = Read_Text(e.path() / "stat");
    const size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') continue;
    pids.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return pids;
}

// One run of a program; the destructor ends it if it still runs.
class Child {
 public:
  // The program's output goes to the output file (appended).
  Child(const fs::path& program, const std::vector<std::string>& extra_env, const fs::path& output) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const auto& x : extra_env) {
      const std::string key = x.substr(0, x.find('=') + 1);
      std::erase_if(env, [&](const std::string& v) { return v.rfind(key, 0) == 0; });
      env.push_back(x);
    }
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    const std::string output_path = output.string();
    char* argv[] = {path.data(), nullptr};
    pid_ = ::fork();
    if (pid_ == 0) {
      const int out_fd = ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      ::dup2(out_fd, 1);
      ::dup2(out_fd, 2);
      ::execve(path.c_str(), argv, envp.data());
      ::_exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }
  bool Running() {
    if (exited_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      status_ = status;
      return false;
    }
    return true;
  }
  // The exit code once it has ended, -1 while it runs, 128 + n after signal n.
  int Exit_Code() {
    if (Running()) return -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }
  void Signal(int sig) { ::kill(pid_, sig); }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
};

// Every path below a folder, the folder itself left out.
std::set<fs::path> Paths_Under(const fs::path& root) {
  std::set<fs::path> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    out.insert(it->path());
  return out;
}

class OviraProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path build = OVIRA_BINARY_DIR;
    fs::create_symlink(build / "Ovira", app_ / "Ovira");
    for (int n = 1; n <= 4; ++n) fs::create_symlink(build / "Corvex", app_ / ("Corvex" + std::to_string(n)));
    port_ = Free_Port();
    app_.Write("Setting/Configuration.ini", "[FixSerial]\r\nIPServerPort=" + std::to_string(port_) + "\r\n");
    env_ = {"OVIRA_HOME=" + app_.path().string(), "XDG_CONFIG_HOME=" + (app_ / "xdg").string(),
            "QT_QPA_PLATFORM=offscreen", kFastTimings};
  }
  void TearDown() override {
    // The collectors the program started live on by design; end them here.
    for (int n = 1; n <= 9; ++n) {
      for (pid_t pid : Processes_Started_As(app_ / ("Corvex" + std::to_string(n)))) ::kill(pid, SIGKILL);
    }
  }

  // Each run's output lands in <app>/output.txt, shown when a check fails.
  std::unique_ptr<Child> Start() { return std::make_unique<Child>(app_ / "Ovira", env_, app_ / "output.txt"); }
  std::string Output() const { return Read_Text(app_ / "output.txt"); }
  bool Ready() const { return Diag_Text(app_.path()).find("ready (Make_Ready)") != std::string::npos; }
  std::string Ini(const char* section, const char* key) const {
    return Read_Ini_String(app_ / "Setting/Configuration.ini", section, key, "<missing>");
  }

  test::TempApp app_;
  int port_ = 0;
  std::vector<std::string> env_;
};

// Without a display the program says why and how to start it, and ends with
// a plain exit status (no abort, no core dump), before touching the folder.
TEST_F(OviraProgram, WithoutADisplayThePlainCauseIsSaid) {
  env_ = {"OVIRA_HOME=" + app_.path().string(), "QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="};
  auto program = Start();
  ASSERT_TRUE(Eventually([&] { return !program->Running(); }));
  EXPECT_EQ(program->Exit_Code(), 1) << Output();
  EXPECT_NE(Output().find("Ovira cannot open its windows: no display is set (DISPLAY is empty).\n"
                          "Start it in a desktop session, set DISPLAY to a running X server, or set "
                          "QT_QPA_PLATFORM=offscreen to run it without a screen.\n"),
            std::string::npos)
      << Output();
  EXPECT_FALSE(fs::exists(app_ / "Data"));
}

TEST_F(OviraProgram, StartsOnAnEmptyFolderRefusesASecondCopyAndStopsOnSigterm) {
  auto first = Start();
  ASSERT_TRUE(Eventually([&] { return Ready() || !first->Running(); })) << Diag_Text(app_.path());
  ASSERT_TRUE(first->Running()) << Diag_Text(app_.path()) << Output();

  // The settings groups have written their defaults.
  struct {
    const char* section;
    const char* key;
    const char* value;
  } keys[] = {
      {"Corvex1", "MultiAction", "1"},
      {"Corvex2", "MultiAction", "0"},
      {"Systems", "Panasonic_TEB_ddmm", "1"},
      {"Systems", "Grandstream_IP_PABX_UCM_6xxx", "48"},
      {"Systems", "Grandstream_IP_PABX_UCM_6xxx_Prefix", "-"},
      {"Systems", "Grandstream_IP_PABX_UCM_6xxx_Digits", "-"},
      {"Systems", "strTrunkSet16", "1"},
      {"Systems", "OviraWSReboot", "0"},
      {"Password", "Status", "OFF"},
  };
  for (const auto& k : keys) EXPECT_EQ(Ini(k.section, k.key), k.value) << k.section << " " << k.key;
  for (const char* section : {"Corvex9", "TimerSet-9", "SpeedReload", "CallingShow", "ShowColor", "BillingReportShow"})
    EXPECT_FALSE(Ini_Section(app_ / "Setting/Configuration.ini", section).empty()) << section;
  EXPECT_EQ(Ini("FixSerial", "IPServerPort"), std::to_string(port_));
  EXPECT_TRUE(fs::exists(app_ / "Data/DataPhone.db"));
  EXPECT_TRUE(fs::exists(app_ / "Rate/Format.txt"));
  EXPECT_TRUE(fs::is_directory(app_ / "Export"));
  EXPECT_NE(Read_Text(app_ / "OviraLog.txt").find("= Ovira is Running ... Completed\r\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(app_ / "xdg/autostart/Ovira.desktop"));

  // The status port listens on the loopback address only.
  EXPECT_TRUE(Can_Connect("127.0.0.1", port_));
  for (const std::string& address : Get_Local_IP_Addresses()) {
    if (address.rfind("127.", 0) == 0) continue;
    EXPECT_FALSE(Can_Connect(address, port_)) << address;
  }

  // Only the active site's collector was started.
  ASSERT_TRUE(Eventually([&] { return !Processes_Started_As(app_ / "Corvex1").empty(); }));
  EXPECT_TRUE(Processes_Started_As(app_ / "Corvex2").empty());

  // A second copy ends with "5033NO" and the real cause in the diagnostic
  // log, while the first copy and its collector run on.
  {
    auto second = Start();
    ASSERT_TRUE(Eventually([&] { return !second->Running(); }));
    EXPECT_EQ(second->Exit_Code(), 3) << Output();
    const std::string diag = Diag_Text(app_.path());
    EXPECT_NE(diag.find(" Ovira startup start-up ends with 5033NO at step \"listen on the status port 127.0.0.1:" +
                        std::to_string(port_)),
              std::string::npos)
        << diag;
  }
  EXPECT_TRUE(first->Running());
  EXPECT_TRUE(Can_Connect("127.0.0.1", port_));
  EXPECT_FALSE(Processes_Started_As(app_ / "Corvex1").empty());

  first->Signal(SIGTERM);
  ASSERT_TRUE(Eventually([&] { return !first->Running(); }));
  EXPECT_EQ(first->Exit_Code(), 0) << Output();
  const std::string log = Read_Text(app_ / "OviraLog.txt");
  EXPECT_NE(log.find("= Ovira is Closed ...\r\n" + std::string(42, '-') + "\r\n"), std::string::npos) << log;
  EXPECT_EQ(Ini("ShowCom", "StatusPort"), "OK");
  EXPECT_EQ(Ini("ReShowPara", "NumberOK"), "0");
  EXPECT_FALSE(Can_Connect("127.0.0.1", port_));
}

// Every stop signal runs the shutdown steps although nobody is logged on:
// the day counters and the closing log line are written.
TEST_F(OviraProgram, EachStopSignalRunsTheShutdownSteps) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(app_ / "Temp", ec)) fs::remove(e.path(), ec);
    Write_Ini_String("ReShowPara", "DateOK", "19990101", app_ / "Setting/Configuration.ini");
    auto program = Start();
    ASSERT_TRUE(Eventually([&] { return Ready() || !program->Running(); }));
    program->Signal(sig);
    ASSERT_TRUE(Eventually([&] { return !program->Running(); }));
    EXPECT_EQ(program->Exit_Code(), 0) << Output();
    EXPECT_NE(Ini("ReShowPara", "DateOK"), "19990101");
    const std::string log = Read_Text(app_ / "OviraLog.txt");
    EXPECT_EQ(log.substr(log.size() - 44), std::string(42, '-') + "\r\n");
    TearDown();
  }
}

TEST_F(OviraProgram, AMissingCollectorOfTheFirstFourSitesEndsTheStart) {
  fs::remove(app_ / "Corvex3");
  auto program = Start();
  ASSERT_TRUE(Eventually([&] { return !program->Running(); }));
  EXPECT_EQ(program->Exit_Code(), 3) << Output();
  EXPECT_NE(Diag_Text(app_.path()).find(" Ovira startup start-up ends with 4010NO|Corvex3"), std::string::npos);
  EXPECT_TRUE(Processes_Started_As(app_ / "Corvex1").empty());
  EXPECT_EQ(Read_Text(app_ / "OviraLog.txt").find("Closed"), std::string::npos);
}

// The whole road in the programs themselves: an exchange on the network
// prints call records, the site's collector takes them from its TCP link
// into the hand-off file, and the running main program stores them as rows
// of the month database.
TEST_F(OviraProgram, AnExchangesRecordsBecomeRowsOfTheMonthDatabase) {
  // The exchange: a plain listening socket that prints three records to
  // whoever connects.
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  const int exchange_port = ntohs(addr.sin_port);

  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  char day_month[32];
  std::snprintf(day_month, sizeof day_month, "%02d.%02d.", today.tm_mday, today.tm_mon + 1);
  std::string records;
  for (int n = 1; n <= 3; ++n) {
    std::string line(79, ' ');
    auto put = [&line](size_t at, const std::string& v) { line.replace(at - 1, v.size(), v); };
    put(1, day_month);
    put(10, "10:15:00");
    put(19, "T12");
    put(24, "201");
    put(36, "00:01:00");
    put(45, "0223456" + std::to_string(10 + n));
    put(77, "ABC");
    records += line + "\r\n";
  }
  std::thread exchange([listener, records] {
    const int peer = ::accept(listener, nullptr, nullptr);
    if (peer < 0) return;
    ssize_t sent = ::send(peer, records.data(), records.size(), MSG_NOSIGNAL);
    (void)sent;
    char buf[256];
    while (::recv(peer, buf, sizeof buf, 0) > 0) {
    }
    ::close(peer);
  });

  const IniEntry site[] = {{"Corvex1", "Use", "IP"},
                           {"Corvex1", "IP", "127.0.0.1"},
                           {"Corvex1", "IPPort", std::to_string(exchange_port)},
                           {"Corvex1", "Port", "1"},
                           {"Corvex1", "Pabx", "SIEMENS HICOM 150"},
                           {"Corvex1", "MultiAction", "1"},
                           {"Systems", "intStepToGetData", "3"}};
  ASSERT_TRUE(Ini_Put(app_ / "Setting/Configuration.ini", site));

  const std::set<fs::path> there_before = Paths_Under(app_.path());
  auto program = Start();
  ASSERT_TRUE(Eventually([&] { return Ready() || !program->Running(); })) << Diag_Text(app_.path());
  char month_file[64];
  std::snprintf(month_file, sizeof month_file, "Report-%02d%04d.db", today.tm_mon + 1, today.tm_year + 1900);
  const fs::path month = app_ / "Record" / month_file;
  auto stored = [&] { return Stored_Dial_Numbers(month); };
  const bool arrived = Eventually([&] { return stored().size() == 3; }, 90s);
  program->Signal(SIGTERM);
  Eventually([&] { return !program->Running(); });
  ::shutdown(listener, SHUT_RDWR);
  ::close(listener);
  for (pid_t pid : Processes_Started_As(app_ / "Corvex1")) ::kill(pid, SIGKILL);
  exchange.join();
  ASSERT_TRUE(arrived) << Diag_Text(app_.path()) << Output();
  EXPECT_EQ(stored(), (std::vector<std::string>{"022345611", "022345612", "022345613"}));
  // Everything the programs made on their way (month files, raw archives,
  // the directory, logs) is for the owner only: any local user could
  // otherwise read every department's calls.
  for (const fs::path& made : Paths_Under(app_.path())) {
    if (there_before.count(made) || made.filename() == "output.txt" || fs::is_symlink(made)) continue;
    struct stat st {};
    ASSERT_EQ(::lstat(made.c_str(), &st), 0) << made;
    EXPECT_EQ(st.st_mode & 077, 0u) << made << " is open to others: " << std::oct << (st.st_mode & 0777);
  }
}

// The program killed with SIGKILL again and again while an exchange's
// records keep arriving: right after it has emptied the hand-off file, and
// right after it has committed calls to the month database. Every record
// ends up stored exactly once.
TEST_F(OviraProgram, KilledRightAfterTakingOrStoringItStoresEveryRecordOnce) {
  const IniEntry site[] = {{"Corvex1", "Use", "IP"},
                           {"Corvex1", "IP", "127.0.0.1"},
                           {"Corvex1", "IPPort", std::to_string(Free_Port())},
                           {"Corvex1", "Port", "1"},
                           {"Corvex1", "Pabx", "SIEMENS HICOM 150"},
                           {"Corvex1", "MultiAction", "1"},
                           {"Systems", "intStepToGetData", "1"}};
  ASSERT_TRUE(Ini_Put(app_ / "Setting/Configuration.ini", site));
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  char day_month[32];
  std::snprintf(day_month, sizeof day_month, "%02d.%02d.", today.tm_mday, today.tm_mon + 1);
  char month_file[64];
  std::snprintf(month_file, sizeof month_file, "Report-%02d%04d.db", today.tm_mon + 1, today.tm_year + 1900);
  const fs::path month = app_ / "Record" / month_file;
  const fs::path hand_off = app_ / "Temp1.Tmp";

  // The collector's part: whole lines appended under the lock on the file.
  int next_number = 0;
  auto send = [&](int count) {
    for (int k = 0; k < count; ++k) {
      std::string line(79, ' ');
      auto put = [&line](size_t at, const std::string& v) { line.replace(at - 1, v.size(), v); };
      char number[16];
      std::snprintf(number, sizeof number, "02%07d", next_number++);
      put(1, day_month);
      put(10, "10:15:00");
      put(19, "T12");
      put(24, "201");
      put(36, "00:01:00");
      put(45, number);
      put(77, "ABC");
      ASSERT_TRUE(Append_File_Self_Locked(hand_off, line + "\r\n"));
    }
  };
  auto stored = [&] { return Stored_Dial_Numbers(month); };
  auto month_changed_since = [&](fs::file_time_type before) {
    std::error_code ec;
    const auto t = fs::last_write_time(month, ec);
    return !ec && t != before;
  };

  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    auto program = Start();
    ASSERT_TRUE(Eventually([&] { return Ready() || !program->Running(); })) << Diag_Text(app_.path()) << Output();
    ASSERT_TRUE(program->Running()) << Output();
    std::error_code ec;
    const auto before = fs::last_write_time(month, ec);
    send(40);
    if (round % 2 == 0) {
      // Right after the intake has emptied the hand-off file.
      ASSERT_TRUE(Eventually([&] { return fs::file_size(hand_off, ec) == 0 && !ec; }));
    } else {
      // Right after the month database has changed.
      ASSERT_TRUE(Eventually([&] { return month_changed_since(before); }));
    }
    program->Signal(SIGKILL);
    ASSERT_TRUE(Eventually([&] { return !program->Running(); }));
    send(15);  // records go on arriving while the program is down
  }
  const int sent = next_number;
  auto program = Start();
  ASSERT_TRUE(Eventually([&] { return Ready() || !program->Running(); })) << Diag_Text(app_.path());
  Eventually([&] { return static_cast<int>(stored().size()) >= sent; }, 120s);
  program->Signal(SIGTERM);
  ASSERT_TRUE(Eventually([&] { return !program->Running(); }));
  EXPECT_EQ(program->Exit_Code(), 0) << Diag_Text(app_.path());

  std::vector<std::string> rows = stored();
  std::sort(rows.begin(), rows.end());
  std::vector<std::string> expected;
  for (int n = 0; n < sent; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "02%07d", n);
    expected.emplace_back(number);
  }
  EXPECT_EQ(rows, expected) << Diag_Text(app_.path());
}

// A backlog stored in transactions of 1,000 calls, one right after the
// other: the program killed with SIGKILL in the middle of that run, the next
// start stores the rest. Every call is stored once, none twice.
TEST_F(OviraProgram, KilledInTheMiddleOfABacklogsStoreRunItStoresEveryCallOnce) {
  constexpr int kCalls = 12000;
  const IniEntry site[] = {{"Corvex1", "Use", "Serial"},
                           {"Corvex1", "Port", "/nonexistent/tty"},
                           {"Corvex1", "Pabx", "SIEMENS HICOM 150"},
                           {"Corvex1", "MultiAction", "1"},
                           {"Systems", "intStepToGetData", "3"}};
  ASSERT_TRUE(Ini_Put(app_ / "Setting/Configuration.ini", site));
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  char day_month[32];
  std::snprintf(day_month, sizeof day_month, "%02d.%02d.", today.tm_mday, today.tm_mon + 1);
  char month_file[64];
  std::snprintf(month_file, sizeof month_file, "Report-%02d%04d.db", today.tm_mon + 1, today.tm_year + 1900);
  const fs::path month = app_ / "Record" / month_file;
  std::string backlog;
  std::vector<std::string> expected;
  for (int n = 0; n < kCalls; ++n) {
    std::string line(79, ' ');
    auto put = [&line](size_t at, const std::string& v) { line.replace(at - 1, v.size(), v); };
    char number[16];
    std::snprintf(number, sizeof number, "081%07d", n);  // mobile calls: priced by the delivered rates
    put(1, day_month);
    put(10, "10:15:00");
    put(19, "T12");
    put(24, "201");
    put(36, "00:01:00");
    put(45, number);
    put(77, "ABC");
    backlog += line + "\r\n";
    expected.emplace_back(number);
  }
  app_.Write("Temp1.Tmp", backlog);
  fs::create_directories(app_ / "Rate");
  for (const auto& e : fs::directory_iterator(fs::path(OVIRA_TEST_DATA_DIR) / "../data/Rate"))
    fs::copy_file(e.path(), app_ / "Rate" / e.path().filename());
  auto rows = [&] {
    std::error_code ec;
    if (!fs::exists(month, ec)) return 0;
    try {
      SQLite::Database db(month.string(), SQLite::OPEN_READONLY);
      db.setBusyTimeout(2000);
      return db.execAndGet("SELECT count(*) FROM Data").getInt();
    } catch (const std::exception&) {
      return 0;
    }
  };

  // The next start stores what its journal holds at the save timer's tick.
  for (std::string& v : env_)
    if (v.rfind("OVIRA_TIMINGS=", 0) == 0) v += ",TimerSaveDBase=2000";
  auto program = Start();
  ASSERT_TRUE(Eventually([&] { return Ready() || !program->Running(); })) << Diag_Text(app_.path()) << Output();
  int at_kill = 0;
  ASSERT_TRUE(Eventually([&] { return (at_kill = rows()) > 0; }, 300s)) << Diag_Text(app_.path());
  program->Signal(SIGKILL);
  ASSERT_TRUE(Eventually([&] { return !program->Running(); }));
  EXPECT_LT(at_kill, kCalls) << "killed after the run had ended";
  EXPECT_LT(rows(), kCalls) << "killed after the run had ended";

  program = Start();
  ASSERT_TRUE(Eventually([&] { return Ready() || !program->Running(); })) << Diag_Text(app_.path()) << Output();
  Eventually([&] { return rows() >= kCalls; }, 300s);
  program->Signal(SIGTERM);
  ASSERT_TRUE(Eventually([&] { return !program->Running(); }));
  EXPECT_EQ(program->Exit_Code(), 0) << Diag_Text(app_.path());
  std::vector<std::string> stored = Stored_Dial_Numbers(month);
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(stored, expected) << Diag_Text(app_.path());
}

// The resident memory of a process, in bytes.
size_t Resident_Bytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  return 0;
}

// Any program on the machine can reach the status port. A flood of 2,000
// connections and 10,000 status messages while records arrive: the records
// are stored, the program holds only a bounded number of connections, and
// its memory stays low.
TEST_F(OviraProgram, AFloodOnTheStatusPortLeavesTheRecordsFlowing) {
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  const rlim_t want = std::min<rlim_t>(files.rlim_max, 4096);
  if (files.rlim_cur < want) {
    files.rlim_cur = want;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  ::getrlimit(RLIMIT_NOFILE, &files);
  const int connections = files.rlim_cur >= 2100 ? 2000 : static_cast<int>(files.rlim_cur) - 100;

  const IniEntry site[] = {{"Corvex1", "Use", "Serial"},
                           {"Corvex1", "Port", "/nonexistent/tty"},
                           {"Corvex1", "Pabx", "SIEMENS HICOM 150"},
                           {"Corvex1", "MultiAction", "1"},
                           {"Systems", "intStepToGetData", "3"}};
  ASSERT_TRUE(Ini_Put(app_ / "Setting/Configuration.ini", site));
  // Freed memory is kept aside under the address sanitizer; a small
  // allowance keeps the resident size a measure of what the program holds.
  const char* asan = std::getenv("ASAN_OPTIONS");
  env_.push_back("ASAN_OPTIONS=" + std::string(asan ? std::string(asan) + ":" : "") + "quarantine_size_mb=8");
  auto program = Start();
  ASSERT_TRUE(Eventually([&] { return Ready() || !program->Running(); })) << Diag_Text(app_.path());
  const size_t before = Resident_Bytes(program->pid());

  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  char day_month[32];
  std::snprintf(day_month, sizeof day_month, "%02d.%02d.", today.tm_mday, today.tm_mon + 1);
  auto record = [&](int n) {
    std::string line(79, ' ');
    auto put = [&line](size_t at, const std::string& v) { line.replace(at - 1, v.size(), v); };
    put(1, day_month);
    put(10, "10:15:00");
    put(19, "T12");
    put(24, "201");
    put(36, "00:01:00");
    put(45, "022" + std::to_string(100000 + n));
    put(77, "ABC");
    return line + "\r\n";
  };

  std::vector<int> flood;
  size_t most = before;
  int records = 0;
  const char* words[] = {"1PORT=ON", "PORT=ON", "2PORT=ON", "1PORT=OFF"};
  int messages = 0;
  for (int i = 0; i < connections; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd);
      continue;
    }
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    flood.push_back(fd);
    for (int k = 0; k < 5; ++k, ++messages) {
      const char* w = words[messages % 4];
      ssize_t sent = ::send(fd, w, std::strlen(w), MSG_NOSIGNAL);
      (void)sent;
    }
    if (i % 200 == 0) {
      std::string batch;
      for (int k = 0; k < 3; ++k) batch += record(++records);
      ASSERT_TRUE(Append_File_Self_Locked(app_ / "Temp1.Tmp", batch));
      most = std::max(most, Resident_Bytes(program->pid()));
    }
  }
  EXPECT_EQ(messages, 5 * connections);

  char month_file[64];
  std::snprintf(month_file, sizeof month_file, "Report-%02d%04d.db", today.tm_mon + 1, today.tm_year + 1900);
  const fs::path month = app_ / "Record" / month_file;
  auto stored = [&] { return static_cast<int>(Stored_Dial_Numbers(month).size()); };
  const bool arrived = Eventually(
      [&] {
        most = std::max(most, Resident_Bytes(program->pid()));
        return stored() == records;
      },
      90s);
  // The program keeps a bounded number of the connections open. Connections
  // still waiting in the kernel's accept queue look open from this side
  // until the program reaches them, so a slow machine gets time to drain it.
  auto still_open = [&] {
    int open = 0;
    for (int fd : flood) {
      char c;
      const ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) ++open;
    }
    return open;
  };
  int open = still_open();
  Eventually([&] { return (open = still_open()) <= 64; }, 30s);
  EXPECT_TRUE(program->Running());
  for (int fd : flood) ::close(fd);
  program->Signal(SIGTERM);
  Eventually([&] { return !program->Running(); });
  ASSERT_TRUE(arrived) << stored() << " of " << records << "\n" << Diag_Text(app_.path()) << Output();
  EXPECT_LE(open, 64);
  EXPECT_LT(most - before, 100u * 1024 * 1024) << "resident " << before << " -> " << most;
  EXPECT_NE(Diag_Text(app_.path()).find("refused a status connection"), std::string::npos);
}


// A call taken by the running program reaches the display ring: the web
// monitor file holds it while the web report server runs, and the saved
// ring holds it after the stop.
TEST_F(OviraProgram, ATakenCallIsInTheWebMonitorFileAndInTheSavedRing) {
  // A stand-in for the web report server that stays up for the test.
  app_.Write("OviraWS", "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/OviraWS.pid\"\nexec sleep 60\n");
  fs::permissions(app_ / "OviraWS", fs::perms::owner_all);
  const IniEntry site[] = {{"Corvex1", "Use", "IP"},
                           {"Corvex1", "IP", "127.0.0.1"},
                           {"Corvex1", "IPPort", std::to_string(Free_Port())},
                           {"Corvex1", "Port", "1"},
                           {"Corvex1", "Pabx", "SIEMENS HICOM 150"},
                           {"Corvex1", "MultiAction", "1"},
                           {"Systems", "intStepToGetData", "1"},
                           {"Systems", "OviraWSAction", "ON"},
                           {"Systems", "OviraWSServerOnChk", "99"}};
  ASSERT_TRUE(Ini_Put(app_ / "Setting/Configuration.ini", site));
  env_.back() += ",TimerMidnight=200";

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
  put(45, "022345699");
  put(77, "ABC");

  auto program = Start();
  ASSERT_TRUE(Eventually([&] { return Ready() || !program->Running(); })) << Diag_Text(app_.path());
  ASSERT_TRUE(Append_File_Self_Locked(app_ / "Temp1.Tmp", line + "\r\n"));
  const bool monitored = Eventually(
      [&] { return Read_Text(app_ / "WebMonitor.txt").find("|022345699|") != std::string::npos; }, 60s);
  program->Signal(SIGTERM);
  ASSERT_TRUE(Eventually([&] { return !program->Running(); }));
  for (pid_t pid : Processes_Started_As(app_ / "Corvex1")) ::kill(pid, SIGKILL);
  const std::string server = Read_Text(app_ / "OviraWS.pid");
  if (!server.empty()) ::kill(static_cast<pid_t>(std::stol(server)), SIGKILL);
  EXPECT_TRUE(monitored) << Diag_Text(app_.path()) << Output();
  const std::string saved = Read_Text(app_ / "Temp/x-Serial.Tmp");
  EXPECT_EQ(saved.rfind("1||", 0), 0u) << saved;
  EXPECT_NE(saved.find("|022345699|"), std::string::npos) << saved;
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1) << saved;
}

}  // namespace
}  // namespace ovira
