// The main program started for real on a temporary installation folder.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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
#include "support/free_port.h"
#include "support/program_child.h"
#include "support/road_records.h"
#include "support/smtp_sink.h"
#include "support/temp_app.h"

extern char** environ;

namespace ovira {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using Child = test::ProgramChild;
using test::Diag_Text;
using test::Eventually;
using test::Month_Rows;
using test::Numbered;
using test::Processes_Started_As;
using test::Read_Text;
using test::Siemens_Record_Today;
using test::Stored_Dial_Numbers;
using test::Summed_Calls;
using test::This_Month_File;

// Short waits for the program's timers: the start-up runs at the first tick
// and message windows answer themselves at once.
constexpr const char* kFastTimings =
    "OVIRA_TIMINGS=StartWaitTicks=1,TimerOpenAppStep=20,CloseSettle=0,AnnounceTimeout=50";

// A socket listening on a free loopback port, its port in *port; -1 when
// it could not be made.
int Loopback_Listener(int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  *port = ntohs(addr.sin_port);
  return fd;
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
    port_ = test::Free_Port();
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

  // A last start, stopped (SIGTERM) once `done` holds: it ends cleanly and
  // the month holds each expected dialled number once.
  void Last_Start_Stores_Each_Once(const fs::path& month, const std::vector<std::string>& expected,
                                   const std::function<bool()>& done) {
    auto program = Start();
    ASSERT_TRUE(Eventually([&] { return Ready() || !program->Running(); })) << Diag_Text(app_.path()) << Output();
    Eventually(done, 300s);
    program->Signal(SIGTERM);
    ASSERT_TRUE(Eventually([&] { return !program->Running(); }));
    EXPECT_EQ(program->Exit_Code(), 0) << Diag_Text(app_.path());
    std::vector<std::string> stored = Stored_Dial_Numbers(month);
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, expected) << Diag_Text(app_.path());
  }

  // A monthly mail run due now (an hour about to turn is waited out): one
  // Summary schedule, mailed through the server on `smtp_port` with the
  // mail's time-outs ten minutes long. Answers the month's queue log.
  fs::path Monthly_Mail_Due(const std::string& smtp_port) {
    std::time_t t = std::time(nullptr);
    std::tm now{};
    ::localtime_r(&t, &now);
    if (now.tm_min == 59) {
      std::this_thread::sleep_for(std::chrono::seconds(62 - now.tm_sec));
      t = std::time(nullptr);
      ::localtime_r(&t, &now);
    }
    app_.Write("Setting/Configuration.ini",
               "[FixSerial]\r\nIPServerPort=" + std::to_string(port_) +
                   "\r\n[EmailConfig]\r\nAttach=1\r\nSMTP=127.0.0.1\r\nPort=" + smtp_port +
                   "\r\nSender=call-accounting@example.com\r\n[EmailSendTime]\r\natDate=" +
                   std::to_string(now.tm_mday) + "\r\natTime=" + std::to_string(now.tm_hour) + "\r\n");
    app_.Write("Setting/Schedule.ini",
               "[Schedule-2]\r\nType=Summary\r\nReport=Ext\r\nLang=ENG\r\nAFile=XLS\r\nItem-1=< 101 >\r\n"
               "DateTime=Auto\r\nSendEmailTo=boss@example.com\r\nCall-1=1\r\n");
    env_.back() = std::string(kFastTimings) +
                  ",TimerMidnight=200,TimerDoSendQEmail=50,TimerQEmailStart=50,TimerActionQEmail=50,"
                  "Timer_Do_Send_Email_Summary=50,MailConnectTimeout=600000,MailTransferTimeout=600000,"
                  "MailLowSpeedTime=600000";
    char month[32];
    std::snprintf(month, sizeof month, "%04d%02d", now.tm_year + 1900, now.tm_mon + 1);
    return app_ / ("Temp/Log-" + std::string(month) + ".ini");
  }
  // The mail under way at a stop signal: logged "BAD !", stopped by the
  // program's end as the diagnostic log says, its attachment gone.
  void Expect_Mail_Stopped(const fs::path& log) {
    const std::string lines = Read_Text(log);
    EXPECT_NE(lines.find(" : BAD ! [ Schedule 02 ] -> boss@example.com\r\n"), std::string::npos) << lines;
    EXPECT_NE(Diag_Text(app_.path())
                  .find("summary mail failed: Send e-mail error encountered > stopped: the program is closing"),
              std::string::npos)
        << Diag_Text(app_.path());
    EXPECT_FALSE(fs::exists(app_ / "Report-Auto.xlsx"));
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

// Site 1 a SIEMENS HICOM 150 exchange whose collector finds nobody on its
// port: the test appends the records to the hand-off file itself, as the
// collector does. A batch at every intake tick.
const IniEntry kSiemensSiteWithoutExchange[] = {{"Corvex1", "Use", "IP"},
                                                {"Corvex1", "IP", "127.0.0.1"},
                                                {"Corvex1", "IPPort", "1"},
                                                {"Corvex1", "Port", "1"},
                                                {"Corvex1", "Pabx", "SIEMENS HICOM 150"},
                                                {"Corvex1", "MultiAction", "1"},
                                                {"Systems", "intStepToGetData", "1"}};

// Site 1's hand-off file holds one line longer than any record (a block of
// zeros a damaged disk left, or bytes some other program put there), first,
// among its records or last, beside the records of sites 2 and 3 taken in
// the same batch. The line is passed over alone, named in one short line of
// the diagnostic log, and every record of every site is stored once, in the
// month and in the raw archive.
TEST_F(OviraProgram, ALineLongerThanAnyRecordCostsOnlyItself) {
  std::vector<IniEntry> sites;
  for (const char* site : {"Corvex1", "Corvex2", "Corvex3"})
    for (const IniEntry& e : kSiemensSiteWithoutExchange)
      if (std::string_view(e.section) == "Corvex1") sites.push_back({site, e.key, e.value});
  sites.push_back({"Systems", "intStepToGetData", "1"});
  ASSERT_TRUE(Ini_Put(app_ / "Setting/Configuration.ini", sites));
  const fs::path month = app_ / "Record" / This_Month_File();
  const std::string month_digits = This_Month_File().substr(7, 6);
  const fs::path archive = app_ / "Record" / ("DATA-" + month_digits + ".TXT");

  // 1,048,557 bytes is the longest line the intake's earlier reading took
  // whole with its identity in front; one byte more, and a line of 4 MiB.
  std::string mixed(4 << 20, 'x');
  for (std::size_t k = 0; k < mixed.size(); k += 7) mixed[k] = static_cast<char>(0x80 + k % 0x7F);
  const struct {
    const char* what;
    std::string line;
  } lines[] = {{"zeros", std::string(1'048'557, '\0')},
               {"letters", std::string(1'048'558, 'A')},
               {"bytes of every kind", mixed}};
  enum class Place { First, Middle, Last };
  int next_number = 0;
  std::vector<std::string> expected_numbers, expected_lines;
  auto records = [&](int count) {
    std::string text;
    for (int k = 0; k < count; ++k) {
      const std::string number = Numbered(next_number++);
      const std::string record = Siemens_Record_Today(number);
      text += record + "\r\n";
      expected_numbers.push_back(number);
      expected_lines.push_back(Trim_Blanks(record));
    }
    return text;
  };
  std::size_t cases = 0;
  for (const auto& long_line : lines) {
    for (const Place place : {Place::First, Place::Middle, Place::Last}) {
      SCOPED_TRACE(std::string(long_line.what) + " " + std::to_string(static_cast<int>(place)));
      ++cases;
      const std::string bad = long_line.line + "\r\n";
      std::string site_1;
      if (place == Place::First) site_1 = bad + records(305);
      if (place == Place::Middle) site_1 = records(5) + bad + records(300);
      if (place == Place::Last) site_1 = records(305) + bad;
      app_.Write("Temp1.Tmp", site_1);
      app_.Write("Temp2.Tmp", records(200));
      app_.Write("Temp3.Tmp", records(200));

      auto program = Start();
      ASSERT_TRUE(Eventually([&] { return Ready() || !program->Running(); })) << Diag_Text(app_.path()) << Output();
      Eventually([&] { return Stored_Dial_Numbers(month).size() >= expected_numbers.size(); }, 120s);
      program->Signal(SIGTERM);
      ASSERT_TRUE(Eventually([&] { return !program->Running(); }));
      EXPECT_EQ(program->Exit_Code(), 0) << Diag_Text(app_.path());

      std::vector<std::string> stored = Stored_Dial_Numbers(month);
      std::sort(stored.begin(), stored.end());
      std::vector<std::string> want = expected_numbers;
      std::sort(want.begin(), want.end());
      ASSERT_EQ(stored.size(), want.size()) << Diag_Text(app_.path()).substr(0, 4000);
      EXPECT_EQ(stored, want);
      std::vector<std::string> archived = test::Archived_Record_Lines(archive);
      std::vector<std::string> want_lines = expected_lines;
      std::sort(want_lines.begin(), want_lines.end());
      // Compared whole: a failure names the counts only, never the long line.
      EXPECT_TRUE(archived == want_lines) << "the raw archive holds " << archived.size() << " lines for "
                                          << want_lines.size() << " records";
      // One short, printable line names the long line: its site, its length.
      const std::string diag = Diag_Text(app_.path());
      EXPECT_EQ(test::Diag_Count(app_.path(), "longer than any record, is passed over"), cases);
      const std::string named = "site 1, Temp1.Tmp: a line of " + std::to_string(long_line.line.size()) + " bytes";
      EXPECT_NE(diag.find(named), std::string::npos) << diag.substr(0, 4000);
      for (const std::string& line : Split_Lines(diag)) {
        EXPECT_LT(line.size(), 300u) << "a diagnostic line of " << line.size() << " bytes";
        EXPECT_EQ(std::count_if(line.begin(), line.end(), [](char ch) { return ch >= 0 && ch < ' '; }), 0);
      }
      for (int n = 1; n <= 3; ++n) EXPECT_EQ(fs::file_size(app_ / ("Temp" + std::to_string(n) + ".Tmp")), 0u) << n;
    }
  }
}

// The whole road in the programs themselves: an exchange on the network
// prints call records, the site's collector takes them from its TCP link
// into the hand-off file, and the running main program stores them as rows
// of the month database.
TEST_F(OviraProgram, AnExchangesRecordsBecomeRowsOfTheMonthDatabase) {
  // The exchange: a plain listening socket that prints three records to
  // whoever connects.
  int exchange_port = 0;
  int listener = Loopback_Listener(&exchange_port);
  ASSERT_GE(listener, 0);

  std::string records;
  for (int n = 1; n <= 3; ++n) records += Siemens_Record_Today("0223456" + std::to_string(10 + n)) + "\r\n";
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
  const fs::path month = app_ / "Record" / This_Month_File();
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
  ASSERT_TRUE(Ini_Put(app_ / "Setting/Configuration.ini", kSiemensSiteWithoutExchange));
  const fs::path month = app_ / "Record" / This_Month_File();
  const fs::path hand_off = app_ / "Temp1.Tmp";

  // The collector's part: whole lines appended under the lock on the file.
  int next_number = 0;
  auto send = [&](int count) {
    for (int k = 0; k < count; ++k)
      ASSERT_TRUE(Append_File_Self_Locked(hand_off, Siemens_Record_Today(Numbered(next_number++)) + "\r\n"));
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
  for (int n = 0; n < sent; ++n) expected.push_back(Numbered(n));
  EXPECT_EQ(rows, expected) << Diag_Text(app_.path());
}

// A journal that cannot be written while a backlog is worked: the calls
// wait in the queue and the trouble is logged as the hand-overs fail, a
// line a record tick (not a line a call); once the journal can be written
// again, every call is stored once.
TEST_F(OviraProgram, AJournalThatCannotBeWrittenHoldsTheCallsAndIsLoggedATickAtATime) {
  ASSERT_TRUE(Ini_Put(app_ / "Setting/Configuration.ini", kSiemensSiteWithoutExchange));
  const fs::path month = app_ / "Record" / This_Month_File();
  auto program = Start();
  ASSERT_TRUE(Eventually([&] { return Ready() || !program->Running(); })) << Diag_Text(app_.path()) << Output();
  // A folder in the journal's place: every write of it fails.
  fs::remove(app_ / "DBaseLog.txt");
  app_.Write("DBaseLog.txt/in the way", "");
  constexpr int kCalls = 3000;
  std::string lines;
  std::vector<std::string> expected;
  for (int n = 0; n < kCalls; ++n) {
    lines += Siemens_Record_Today(Numbered(n)) + "\r\n";
    expected.push_back(Numbered(n));
  }
  ASSERT_TRUE(Append_File_Self_Locked(app_ / "Temp1.Tmp", lines));
  auto journal_failures = [&] {
    const std::string diag = Diag_Text(app_.path());
    long count = 0;
    for (auto at = diag.find("DBaseLog.txt: "); at != std::string::npos; at = diag.find("DBaseLog.txt: ", at + 1)) ++count;
    return count;
  };
  // The batch is worked once the hand-off file is taken and the failures
  // have stopped growing over a second.
  long seen = -1;
  bool settled = false;
  for (int second = 0; second < 120 && !settled; ++second) {
    std::this_thread::sleep_for(1s);
    std::error_code ec;
    const long now = journal_failures();
    settled = now > 0 && now == seen && fs::file_size(app_ / "Temp1.Tmp", ec) == 0 && !ec;
    seen = now;
  }
  ASSERT_TRUE(settled) << Diag_Text(app_.path());
  EXPECT_TRUE(Stored_Dial_Numbers(month).empty()) << "stored before its journal line was written";
  EXPECT_LT(seen, kCalls / 10) << "the trouble was logged for nearly every call";

  // With the journal back, the next batch's end writes it and stores them all.
  fs::remove_all(app_ / "DBaseLog.txt");
  ASSERT_TRUE(Append_File_Self_Locked(app_ / "Temp1.Tmp", Siemens_Record_Today(Numbered(kCalls)) + "\r\n"));
  expected.push_back(Numbered(kCalls));
  std::sort(expected.begin(), expected.end());
  Eventually([&] { return Stored_Dial_Numbers(month).size() >= expected.size(); }, 120s);
  program->Signal(SIGTERM);
  ASSERT_TRUE(Eventually([&] { return !program->Running(); }));
  std::vector<std::string> stored = Stored_Dial_Numbers(month);
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(stored, expected) << Diag_Text(app_.path());
}

// A backlog of `calls` SIEMENS calls of today waiting in Temp1.Tmp of a
// serial site 1, the delivered rate files in place; its dialled numbers,
// each once, in order.
std::vector<std::string> Write_Backlog(test::TempApp& app, int calls) {
  const IniEntry site[] = {{"Corvex1", "Use", "Serial"},
                           {"Corvex1", "Port", "/nonexistent/tty"},
                           {"Corvex1", "Pabx", "SIEMENS HICOM 150"},
                           {"Corvex1", "MultiAction", "1"},
                           {"Systems", "intStepToGetData", "3"}};
  EXPECT_TRUE(Ini_Put(app / "Setting/Configuration.ini", site));
  std::string backlog;
  std::vector<std::string> numbers;
  for (int n = 0; n < calls; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "081%07d", n);  // mobile calls: priced by the delivered rates
    backlog += Siemens_Record_Today(number) + "\r\n";
    numbers.emplace_back(number);
  }
  app.Write("Temp1.Tmp", backlog);
  fs::create_directories(app / "Rate");
  for (const auto& e : fs::directory_iterator(fs::path(OVIRA_TEST_DATA_DIR) / "../data/Rate"))
    fs::copy_file(e.path(), app / "Rate" / e.path().filename());
  return numbers;
}

// A backlog stored in transactions of 1,000 calls, one right after the
// other: the program killed with SIGKILL in the middle of that run, the next
// start stores the rest. Every call is stored once, none twice.
TEST_F(OviraProgram, KilledInTheMiddleOfABacklogsStoreRunItStoresEveryCallOnce) {
  constexpr int kCalls = 12000;
  const std::vector<std::string> expected = Write_Backlog(app_, kCalls);
  const fs::path month = app_ / "Record" / This_Month_File();
  auto rows = [&] { return Month_Rows(month); };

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

  program.reset();
  Last_Start_Stores_Each_Once(month, expected, [&] { return rows() >= kCalls; });
}

// The store takes a backlog's calls on its own thread while later lines are
// still rated. Killed (SIGKILL) at several moments while both go on (rows
// stored, the batch's lines still held in the intake's own file), each next
// start takes up the rest; in the end every call is stored once, none twice.
TEST_F(OviraProgram, KilledWhileTheStoreAndTheIntakeBothRunItStoresEveryCallOnce) {
  constexpr int kCalls = 30000;
  const std::vector<std::string> expected = Write_Backlog(app_, kCalls);
  const fs::path month = app_ / "Record" / This_Month_File();
  const fs::path intake_file = app_ / "Temp" / "Intake.Tmp";
  auto rows = [&] { return Month_Rows(month); };
  auto batch_in_hand = [&] {
    std::error_code ec;
    const auto size = fs::file_size(intake_file, ec);
    return !ec && size > 0;
  };
  for (std::string& v : env_)
    if (v.rfind("OVIRA_TIMINGS=", 0) == 0) v += ",TimerSaveDBase=2000";
  // Each kill comes once this many more rows are stored since the start.
  for (const int more : {1, 1500, 3000}) {
    SCOPED_TRACE(more);
    auto program = Start();
    ASSERT_TRUE(Eventually([&] { return Ready() || !program->Running(); })) << Diag_Text(app_.path()) << Output();
    const int before = rows();
    ASSERT_TRUE(Eventually([&] { return batch_in_hand(); })) << "the backlog was not taken";
    bool both = false;
    ASSERT_TRUE(Eventually([&] { return (both = rows() >= before + more && batch_in_hand()) || !batch_in_hand(); },
                           300s))
        << Diag_Text(app_.path());
    program->Signal(SIGKILL);
    ASSERT_TRUE(Eventually([&] { return !program->Running(); }));
    ASSERT_TRUE(both) << "the batch ended before the store had stored " << more << " more rows";
    EXPECT_LT(rows(), kCalls);
  }
  Last_Start_Stores_Each_Once(month, expected, [&] { return rows() >= kCalls && !batch_in_hand(); });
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

  auto record = [&](int n) { return Siemens_Record_Today("022" + std::to_string(100000 + n)) + "\r\n"; };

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

  const fs::path month = app_ / "Record" / This_Month_File();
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
                           {"Corvex1", "IPPort", std::to_string(test::Free_Port())},
                           {"Corvex1", "Port", "1"},
                           {"Corvex1", "Pabx", "SIEMENS HICOM 150"},
                           {"Corvex1", "MultiAction", "1"},
                           {"Systems", "intStepToGetData", "1"},
                           {"Systems", "OviraWSAction", "ON"},
                           {"Systems", "OviraWSServerOnChk", "99"}};
  ASSERT_TRUE(Ini_Put(app_ / "Setting/Configuration.ini", site));
  env_.back() += ",TimerMidnight=200";

  auto program = Start();
  ASSERT_TRUE(Eventually([&] { return Ready() || !program->Running(); })) << Diag_Text(app_.path());
  ASSERT_TRUE(Append_File_Self_Locked(app_ / "Temp1.Tmp", Siemens_Record_Today("022345699") + "\r\n"));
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

// A stop signal while the monthly mail run waits on a server that accepts
// the connection and never answers (its time-outs ten minutes long): the
// program ends at once instead of waiting on the server, the mail is logged
// "BAD !" with the cause in the diagnostic log, and its attachment is gone.
TEST_F(OviraProgram, AStopSignalWhileAMailWaitsOnASilentServerEndsAtOnce) {
  // Connections are taken by the system's backlog and never answered.
  int silent_port = 0;
  const int silent = Loopback_Listener(&silent_port);
  ASSERT_GE(silent, 0);
  const fs::path log = Monthly_Mail_Due(std::to_string(silent_port));
  auto program = Start();
  // The mail's connection waits in the backlog.
  ASSERT_TRUE(Eventually([&] {
    pollfd p{silent, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 || !program->Running();
  })) << Diag_Text(app_.path());
  ASSERT_TRUE(program->Running()) << Output();
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(fs::exists(app_ / "Report-Auto.xlsx"));

  const auto stop = std::chrono::steady_clock::now();
  program->Signal(SIGTERM);
  ASSERT_TRUE(Eventually([&] { return !program->Running(); }));
  // Far below the mail's time-outs; the program's own shutdown steps take
  // their time on a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - stop, 10s);
  EXPECT_EQ(program->Exit_Code(), 0) << Output();
  Expect_Mail_Stopped(log);
  ::close(silent);
}

// The monthly mail run against a server that answers normally up to "354",
// takes the whole message and never sends its final reply (the mail's
// time-outs ten minutes long): all the while the program answers on its
// status port within a second, and a stop signal ends it within five
// seconds, the mail logged "BAD !" as stopped and its attachment gone. The
// next start within the hour sends that mail once.
TEST_F(OviraProgram, AServerThatNeverAnswersTheMessageHoldsNeitherTheStatusPortNorTheStop) {
  test::Widget_App();
  test::Sink sink;
  ASSERT_TRUE(sink.ok()) << "the test mail server did not start";
  const fs::path log = Monthly_Mail_Due(sink.port("stall"));
  auto program = Start();
  ASSERT_TRUE(Eventually([&] { return Ready() || !program->Running(); })) << Diag_Text(app_.path());

  // The status port's answer: a site's NEED word rewrites its Status key.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  int asked = 0;
  std::chrono::milliseconds slowest{0};
  auto ask = [&] {
    const bool on = ++asked % 2 == 0;
    const std::string word = on ? "9NEED=ON" : "9NEED=OFF";
    const std::string answer = on ? "Communication - ON" : "Communication - OFF";
    const auto sent = std::chrono::steady_clock::now();
    if (::send(probe, word.data(), word.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(word.size())) return false;
    const bool answered = Eventually([&] { return Ini("Corvex9", "Status") == answer; }, 5s);
    slowest = std::max(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - sent));
    return answered;
  };
  // Until the server holds the whole message, and three seconds on.
  while (sink.held() == 0 && program->Running() && asked < 600) ASSERT_TRUE(ask()) << Diag_Text(app_.path());
  ASSERT_EQ(sink.held(), 1) << Diag_Text(app_.path()) << Output();
  const auto held_at = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - held_at < 3s) ASSERT_TRUE(ask());
  EXPECT_LT(slowest, 1000ms) << "the status port went unanswered while the mail waited";
  EXPECT_TRUE(fs::exists(app_ / "Report-Auto.xlsx")) << "the mail is still under way";
  ::close(probe);

  const auto stop = std::chrono::steady_clock::now();
  program->Signal(SIGTERM);
  ASSERT_TRUE(Eventually([&] { return !program->Running(); }));
  EXPECT_LT(std::chrono::steady_clock::now() - stop, 5s);
  EXPECT_EQ(program->Exit_Code(), 0) << Output();
  Expect_Mail_Stopped(log);
  EXPECT_EQ(sink.count(), 0);

  // The stopped run had not ended: the next start within the hour sends
  // the stopped mail, once, to a server that answers.
  ASSERT_TRUE(Write_Ini_String("EmailConfig", "Port", sink.port("plain"), app_ / "Setting/Configuration.ini"));
  auto again = Start();
  ASSERT_TRUE(Eventually([&] { return sink.count() == 1 || !again->Running(); })) << Diag_Text(app_.path());
  ASSERT_TRUE(Eventually([&] {
    return Read_Text(log).find(" : OK [ Schedule 02 ]") != std::string::npos;
  }));
  again->Signal(SIGTERM);
  ASSERT_TRUE(Eventually([&] { return !again->Running(); }));
  EXPECT_EQ(sink.count(), 1);
}

// The program killed with SIGKILL again and again on the same folder at the
// moments a take is most fragile, while an exchange's records keep arriving
// in bursts: right after the intake file grows, right after the hand-off
// file is cut, and while the next start recovers from the kill before it.
// Every record is stored exactly once, every summary holds the calls of its
// month, and a stop after all that is a clean one.
TEST_F(OviraProgram, KilledAgainAndAgainInTheMiddleOfATakeItStoresEveryRecordOnce) {
  ASSERT_TRUE(Ini_Put(app_ / "Setting/Configuration.ini", kSiemensSiteWithoutExchange));
  const std::string month_file = This_Month_File();
  const fs::path month = app_ / "Record" / month_file;
  const fs::path hand_off = app_ / "Temp1.Tmp";
  const fs::path intake = app_ / "Temp/Intake.Tmp";

  // The exchange and its collector: bursts of whole lines, each burst one
  // append under the lock on the file.
  std::atomic<int> sent{0};
  std::atomic<bool> arriving{true};
  std::atomic<bool> append_failed{false};
  std::thread exchange([&] {
    for (int burst = 0; arriving; ++burst) {
      std::string lines;
      for (int k = 0; k < 1 + burst % 8; ++k) lines += Siemens_Record_Today(Numbered(sent++)) + "\r\n";
      if (!Append_File_Self_Locked(hand_off, lines)) append_failed = true;
      std::this_thread::sleep_for(60ms);
    }
  });

  auto size_of = [](const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec ? std::uintmax_t{0} : size;
  };
  auto inode_of = [](const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  enum class Moment { Intake_Grows, Hand_Off_Cut, Recovering };
  const Moment moments[] = {Moment::Intake_Grows, Moment::Recovering,   Moment::Hand_Off_Cut,
                            Moment::Recovering,   Moment::Intake_Grows, Moment::Intake_Grows,
                            Moment::Hand_Off_Cut, Moment::Recovering,   Moment::Intake_Grows};
  int hit = 0;
  for (const Moment moment : moments) {
    auto program = Start();
    // Polled every millisecond; the kill follows the moment at once.
    std::uintmax_t intake_size = size_of(intake);
    std::uintmax_t hand_off_size = size_of(hand_off);
    const ino_t intake_inode = inode_of(intake);
    bool seen = false;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!seen && program->Running() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(1ms);
      const std::uintmax_t intake_now = size_of(intake);
      const std::uintmax_t hand_off_now = size_of(hand_off);
      switch (moment) {
        case Moment::Intake_Grows:
          seen = intake_now > intake_size;
          break;
        case Moment::Hand_Off_Cut:
          seen = hand_off_now < hand_off_size;
          break;
        case Moment::Recovering:
          // The start settles what the kill before left, then parses it:
          // killed at its first change of either file.
          seen = intake_now != intake_size || inode_of(intake) != intake_inode || hand_off_now < hand_off_size;
          break;
      }
      intake_size = intake_now;
      hand_off_size = hand_off_now;
    }
    program->Signal(SIGKILL);
    ASSERT_TRUE(Eventually([&] { return !program->Running(); }));
    EXPECT_EQ(program->Exit_Code(), 128 + SIGKILL) << Diag_Text(app_.path()) << Output();
    hit += seen ? 1 : 0;
  }
  arriving = false;
  exchange.join();
  ASSERT_FALSE(append_failed);
  EXPECT_GE(hit, 6) << "most kills came at their moment";

  auto program = Start();
  ASSERT_TRUE(Eventually([&] { return Ready() || !program->Running(); })) << Diag_Text(app_.path()) << Output();
  Eventually([&] { return static_cast<int>(Stored_Dial_Numbers(month).size()) >= sent; }, 180s);
  // A little longer, for a double to show.
  std::this_thread::sleep_for(1s);
  program->Signal(SIGTERM);
  ASSERT_TRUE(Eventually([&] { return !program->Running(); }));
  EXPECT_EQ(program->Exit_Code(), 0) << Diag_Text(app_.path());

  std::vector<std::string> rows = Stored_Dial_Numbers(month);
  std::sort(rows.begin(), rows.end());
  std::vector<std::string> expected;
  for (int n = 0; n < sent; ++n) expected.push_back(Numbered(n));
  ASSERT_EQ(rows.size(), expected.size()) << sent << " records sent\n" << Diag_Text(app_.path());
  EXPECT_EQ(rows, expected);
  const std::map<std::string, long long> summed = Summed_Calls(app_ / "Record", month_file);
  EXPECT_FALSE(summed.empty()) << "the month has summary files";
  for (const auto& [file, calls] : summed) EXPECT_EQ(calls, static_cast<long long>(rows.size())) << file;
}

}  // namespace
}  // namespace ovira
