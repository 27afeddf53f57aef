#pragma once
// The whole report server (its pages, sessions and connection slots) in the
// test process, driven by plain loopback sockets from many loopback
// addresses: the fixture and the browser of the load tests.
#include <sodium.h>
#include <sys/resource.h>

#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QTcpSocket>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/store/call_store.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "shared/secrets.h"
#include "shared/settings_file.h"
#include "store/store_entries.h"
#include "crowd_driver.h"
#include "support/event_pump.h"
#include "support/free_port.h"
#include "support/window_fixture.h"
#include "web_directory_fixture.h"
#include "webserver/http/request_framer.h"
#include "webserver/reports/web_analysis_report.h"
#include "webserver/reports/web_billing_report.h"
#include "webserver/reports/web_report_criteria.h"
#include "webserver/reports/web_summary_report.h"
#include "webserver/web_page_out.h"
#include "webserver/web_log_in.h"
#include "webserver/web_report_server.h"

// One namespace for every file that shares the fixture, so that gtest sees
// one fixture class however the files are compiled together.
namespace ovira::load_test {

// Hundreds of connections under a sanitizer on a busy two-core machine can
// take minutes; only a wait that never ends is a failure.
inline bool Wait_Long(const std::function<bool()>& condition) { return test::Pump_Until(condition, std::chrono::minutes(5)); }

inline size_t Load_Open_Descriptors() {
  size_t n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++n;
  return n;
}

inline std::string Fd_List() {
  std::string out;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    out += "\n" + it->path().filename().string() + " -> " + std::filesystem::read_symlink(it->path(), ec).string();
  return out;
}

// Raises the descriptor limit for `connections` loopback connections, both
// ends of each in this process; the reason when it cannot be had.
inline std::string Room_For_Connections(int connections) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return "the descriptor limit cannot be read";
  const rlim_t needed = static_cast<rlim_t>(2 * connections + 200);
  if (limit.rlim_cur < needed && limit.rlim_max >= needed) {
    limit.rlim_cur = needed;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  if (limit.rlim_cur < needed)
    return "descriptor limit " + std::to_string(limit.rlim_cur) + " below " + std::to_string(needed);
  return {};
}

// A browser on one keep-alive connection: sends a request, collects the
// answer and knows when a whole page (its Content-Length) has arrived.
class Browser {
 public:
  // `from` is the browser's own address: any of 127.0.0.0/8 reaches the
  // server over loopback, so one test can play many browser addresses.
  explicit Browser(uint16_t port, const QHostAddress& from = QHostAddress::LocalHost) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] {
      const QByteArray b = socket_.readAll();
      got_.append(b.constData(), static_cast<size_t>(b.size()));
      Take_Pages();
    });
    QObject::connect(&socket_, &QTcpSocket::disconnected, [this] {
      closed = true;
      closed_at = std::chrono::steady_clock::now();
    });
    QObject::connect(&socket_, &QTcpSocket::connected, [this] {
      if (!pending_.empty()) Send(std::exchange(pending_, std::string()));
    });
    socket_.bind(from);
    socket_.connectToHost(QHostAddress::LocalHost, port);
  }
  bool Connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
  // Bytes sent before the connection is made wait for it.
  void Send(std::string_view text) {
    if (!Connected()) {
      pending_.append(text);
      return;
    }
    socket_.write(text.data(), static_cast<qint64>(text.size()));
    socket_.flush();
  }
  void Close() { socket_.abort(); }

  std::vector<std::string> pages;  // whole bodies, in order
  bool closed = false;
  std::chrono::steady_clock::time_point closed_at;
  bool broken = false;  // an answer whose header could not be read
  std::function<void()> on_page;

 private:
  void Take_Pages() {
    for (;;) {
      const size_t end = got_.find("\r\n\r\n");
      if (end == std::string::npos) return;
      const std::string header = got_.substr(0, end);
      const size_t at = header.find("\r\nContent-Length: ");
      if (header.rfind("HTTP/1.1 200 OK\r\n", 0) != 0 || at == std::string::npos) {
        broken = true;
        return;
      }
      const size_t length = std::stoul(header.substr(at + 18));
      if (got_.size() < end + 4 + length) return;
      pages.push_back(got_.substr(end + 4, length));
      got_.erase(0, end + 4 + length);
      if (on_page) on_page();
    }
  }

  std::string got_;
  std::string pending_;
  QTcpSocket socket_;
};

inline std::string Post(const std::string& path, const std::string& body) {
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}
inline std::string Get_Request(const std::string& target) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n";
}
inline std::string Log_In_Body(const std::string& word) {
  return "TIMEREF=1&LOGIN=%40" + word + "&PASSWORD=%40" + word;
}
inline std::string Key_Of(const std::string& page) {
  const std::string before = "NAME=\"LOGINUSER\" VALUE=\"";
  const size_t at = page.find(before);
  return at == std::string::npos ? std::string() : page.substr(at + before.size(), kSessionKeyDigits);
}
// Browser address number n of a test: 127.0.2.1, 127.0.2.2, ...
inline QHostAddress From(int n) { return QHostAddress(QString("127.0.%1.%2").arg(2 + n / 250).arg(1 + n % 250)); }

// Settings of an older installation: a word hashed before lookup tags
// were stored, which only a full verification can tell apart.
inline std::string Older_Hash(const std::string& word) {
  if (sodium_init() < 0) return {};
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, word.data(), word.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return std::string("PH1:") + hash;
}

inline bool Is_Log_In_Page(const std::string& page) {
  return page.find("ACTION=\"CMD_LOGIN") != std::string::npos && page.find("NAME=\"LOGIN\"") != std::string::npos;
}

inline bool Is_Start_Page(const std::string& page) { return page.find("ACTION=\"CMD_LOGIN") != std::string::npos; }
inline bool Is_Main_Menu(const std::string& page) { return page.find("ACTION=\"CMD_MAINMENU\"") != std::string::npos; }

// <app> with a department directory, a small stored month, level log-on
// with `accounts` words "load-1", "load-2", …, and the server listening with
// its timers stopped except the idle close.
class WebLoadTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    app.Make_Folder("Temp");
    app.Make_Folder("Record");
    Set_Program_Clock(&clock);
  }
  void TearDown() override {
    server.reset();
    Set_Program_Clock(nullptr);
  }
  void Start(int accounts, int idle_close_ms, int request_whole_ms = WebTimings{}.WebRequestWhole) {
    test::Write_Web_Directory(app.path());
    const auto call = [](const std::string& user, const char* total) {
      return test::Entry_Of({{test::fUser, user},
                             {test::fDepartment, "[ PABX ]\\[ Sales Dept ]\\< " + user + " >"},
                             {27, "[ PABX ]\\[ Sales Dept ]\\< " + user + " >"},
                             {26, "[ PABX ]\\[ Sales ]\\< " + user + " >"},
                             {test::fDestype, "3"},
                             {test::fTotal, total},
                             {test::fShow, "1"},
                             {test::fLongMin, "1:05"}});
    };
    SummaryBuildSwitches switches;
    switches.bMaster = false;
    const std::vector<std::string> entries = {call("1001", "1.25"), call("1002", "2.50")};
    ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);
    std::vector<IniEntry> keys = {{"Systems", "str_Level_Login_Action_Status", "1"},
                                  {"Systems", "str_OviraWS_Port_Number", std::to_string(test::Free_Port())}};
    for (int n = 1; n <= accounts; ++n)
      keys.push_back({"Level1", std::to_string(n), Hash_Password("load-" + std::to_string(n)).value_or("") + "|"});
    ASSERT_TRUE(Ini_Put(Configuration_Ini(), keys));
    WebTimings t;
    t.WebRefreshFirst = t.WebRefresh = t.WebAutoClose = t.WebLogoutTick = t.WebRequestLamp = 0;
    t.WebIdleClose = idle_close_ms;
    t.WebRequestWhole = request_whole_ms;
    server = std::make_unique<WebReportServer>(t);
    server->Reports().Set_Report_Entry(
        "SUM", Web_Summary_Entry(server->Sessions(), server->Pages(), server->Reports().Pages(), server->str_Web_VAT()));
    server->Form_Load();
    ASSERT_TRUE(server->Server().Listening());
    {
      // The first socket bound to an address makes a helper of the network
      // module that lasts the process (an event descriptor): it is made
      // before the descriptors are counted.
      QTcpSocket first;
      first.bind(From(0));
    }
    descriptors_before = Load_Open_Descriptors();
  }
  uint16_t Port() const { return server->Server().Port(); }
  // January 2024 with one call of extension 1001 to each of `numbers`
  // dialled numbers, their classes going round 1..`classes` (none given: 0).
  void Store_Numbers_Month(int numbers, int classes) {
    std::vector<std::string> entries;
    for (int i = 0; i < numbers; ++i) {
      std::vector<std::pair<int, std::string>> fields = {{test::fUser, "1001"},
                                                         {test::fDialNumber, "02" + std::to_string(1000000 + i)},
                                                         {test::fDepartment, "[ PABX ]\\[ Sales Dept ]\\< 1001 >"},
                                                         {27, "[ PABX ]\\[ Sales Dept ]\\< 1001 >"},
                                                         {26, "[ PABX ]\\[ Sales ]\\< 1001 >"},
                                                         {test::fTotal, std::to_string(1 + i % 97) + ".25"},
                                                         {test::fShow, "1"}};
      if (classes > 0) fields.push_back({test::fDestype, std::to_string(1 + i % classes)});
      entries.push_back(test::Entry_Of(fields));
    }
    SummaryBuildSwitches switches;
    switches.bMaster = false;
    ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);
  }
  // Level 2 words "old-1", "old-2", ... stored in the older hashed form.
  void Store_Older_Words(int count) {
    std::vector<IniEntry> older;
    for (int n = 1; n <= count; ++n)
      older.push_back({"Level2", std::to_string(n), Older_Hash("old-" + std::to_string(n)) + "|"});
    ASSERT_TRUE(Ini_Put(Configuration_Ini(), older));
  }
  // Slots free, only `sessions` sessions, no descriptor left open.
  void Expect_Back_Where_Started(int sessions) {
    EXPECT_TRUE(Wait_Long([&] { return server->Server().Connection_Count() == 0; }))
        << server->Server().Connection_Count() << " slots taken";
    EXPECT_EQ(server->Sessions().Count(), sessions);
    EXPECT_TRUE(Wait_Long([&] { return Load_Open_Descriptors() <= descriptors_before; }))
        << Load_Open_Descriptors() << " descriptors open, " << descriptors_before << " before" << Fd_List();
    // A new browser still gets the welcome page.
    Browser b(Port());
    b.Send(Get_Request("/"));
    EXPECT_TRUE(Wait_Long([&] { return !b.pages.empty(); }));
  }

  FixedClock clock{LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2024} / 2 / 3}, 9, 5, 7)};
  std::unique_ptr<WebReportServer> server;
  size_t descriptors_before = 0;
};

}  // namespace ovira::load_test
