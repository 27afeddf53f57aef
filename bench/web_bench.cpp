// The web Analysis page over the million-call report month (every
// department, every site, every class ticked): the walk that reads the
// month into the class lists, then the steps of the page on those lists,
// summing per dialled number, ranking by cost and writing the page.
//
// The page steps are also run on the first eighth, quarter and half of the
// calls of every class: each family prints its fitted complexity against
// the number of calls, so a step that grew faster than the calls shows. The
// month's count of distinct numbers (summed over the classes) is a counter.
//
// The Summary page of every department and of one division over the same
// month (every department also with the month's departments in a directory
// file), built as the report dispatch builds it for a logged-on session (the
// request's fields read by name, the session's scope, the page written), with
// the engine's raw Summary of the month beside it in the same run.
//
// The month is stored once through the call store into a cached folder
// under the system's temporary folder; storing it is not timed.
//
// The whole-month Analysis page through the server over loopback, to its
// last byte, with the process's peak resident size.
//
// The whole-month Billing page of every department, every call listed, with
// its length and the process's peak resident size, built and (as the
// Analysis page) served over loopback.
//
// The welcome page over loopback: the report server runs on its own thread
// with its own event loop on a fresh temporary <app>, and a plain socket
// client on the benchmark's thread asks for "/" and reads each whole answer,
// on one keep-alive connection and with a new connection per page. Every
// wait of the client has a time limit, so a server that stops answering ends
// the benchmark with an error instead of hanging it.
//
// The welcome page again from the server as the program runs it, on the
// application's own thread, with its window and without: what the window
// costs the server that a person watches.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "../tests/support/report_month.h"
#include "main/store/database.h"
#include "main/store/directory_database.h"
#include "webserver/frm_server.h"
#include "webserver/reports/web_analysis_report.h"
#include "webserver/reports/web_billing_report.h"
#include "webserver/web_report_dispatch.h"
#include "webserver/reports/web_summary_report.h"
#include "webserver/web_report_server.h"

namespace {

const ovira::test::ReportMonthShape kShape{};

ovira::WebReportRequest Whole_Month_Request() {
  ovira::WebReportRequest r;
  r.items = {"CMD_SUMMARY_SUB", "MENU=", "PABXCODE=ALL", "CODE=ALL", "DATE1=01/01/2024", "TIME1=00:00:00",
             "DATE2=31/01/2024", "TIME2=23:59:59", "SORT=COST"};
  for (int n = 1; n <= 8; ++n) r.items.push_back("SUM" + std::to_string(n) + "=OK");
  r.language = "Eng";
  r.clock = &ovira::test::Report_Month_Clock();
  return r;
}

std::unique_ptr<ovira::WebAnalysisRun> Fresh_Run(const ovira::WebReportRequest& r) {
  std::optional<ovira::WebReportCriteria> criteria =
      ovira::Read_Web_Report_Criteria(r, ovira::Web_Criteria_Options_Of("ANA"));
  if (!criteria) return nullptr;
  ovira::Set_Web_Report_Headings(*criteria);
  ovira::Set_Analysis_Item(*criteria);
  auto w = std::make_unique<ovira::WebAnalysisRun>();
  w->criteria = *criteria;
  w->sort = ovira::Web_Analysis_Sort_Of(r.Field("SORT"));
  return w;
}

std::size_t Calls_Of(const ovira::WebAnalysisRun& w) {
  std::size_t n = 0;
  for (const auto& list : w.str_Web_Call_Type_Lines) n += list.size();
  return n;
}

// The month walked once; the page steps run on a copy cut to a part.
ovira::WebAnalysisRun* Walked_Month(benchmark::State& state) {
  static const bool ready = ovira::test::Cached_Report_Month(kShape).has_value();
  if (!ready) {
    state.SkipWithError("the month could not be stored");
    return nullptr;
  }
  static ovira::WebAnalysisRun* month = [] {
    std::unique_ptr<ovira::WebAnalysisRun> w = Fresh_Run(Whole_Month_Request());
    if (w) ovira::Walk_Analyze_Month_Files(*w);
    return w.release();
  }();
  if (!month || Calls_Of(*month) == 0 || !month->read.Complete()) {
    state.SkipWithError("the month's calls were not read");
    return nullptr;
  }
  return month;
}

// The walked month with each class list cut to its first 1/parts.
std::unique_ptr<ovira::WebAnalysisRun> Part_Of_Month(benchmark::State& state) {
  ovira::WebAnalysisRun* m = Walked_Month(state);
  if (!m) return nullptr;
  auto w = std::make_unique<ovira::WebAnalysisRun>(*m);
  for (auto& list : w->str_Web_Call_Type_Lines) list.resize(list.size() / static_cast<std::size_t>(state.range(0)));
  return w;
}

void BM_WebAnalysisWalk(benchmark::State& state) {
  if (!Walked_Month(state)) return;
  const ovira::WebReportRequest r = Whole_Month_Request();
  std::size_t calls = 0;
  for (auto _ : state) {
    std::unique_ptr<ovira::WebAnalysisRun> w = Fresh_Run(r);
    ovira::Walk_Analyze_Month_Files(*w);
    calls = Calls_Of(*w);
  }
  state.counters["calls"] = static_cast<double>(calls);
}

void BM_WebAnalysisSumAndRank(benchmark::State& state) {
  std::unique_ptr<ovira::WebAnalysisRun> w = Part_Of_Month(state);
  if (!w) return;
  std::size_t numbers = 0;
  for (auto _ : state) {
    numbers = 0;
    for (int c = 1; c <= ovira::kAnalyzeClasses; ++c) {
      ovira::AnalyzeClassSums sums = ovira::Sum_Web_Analysis_Class(*w, c);
      ovira::Rank_Analysis_Rows(sums.rows, w->sort);
      numbers += sums.rows.size();
    }
  }
  state.counters["numbers"] = static_cast<double>(numbers);
  // The distinct numbers of the calls, per class, before the row cap.
  std::size_t distinct = 0;
  for (const auto& list : w->str_Web_Call_Type_Lines) {
    std::unordered_set<std::string> seen;
    for (const ovira::WebAnalysisCall& call : list) seen.insert(call.number);
    distinct += seen.size();
  }
  state.counters["distinct_numbers"] = static_cast<double>(distinct);
  state.SetComplexityN(static_cast<benchmark::IterationCount>(Calls_Of(*w)));
}

void BM_WebAnalysisPage(benchmark::State& state) {
  std::unique_ptr<ovira::WebAnalysisRun> w = Part_Of_Month(state);
  if (!w) return;
  const ovira::WebReportRequest r = Whole_Month_Request();
  std::size_t bytes = 0;
  for (auto _ : state) bytes = ovira::Analysis_Page(*w, r).size();
  state.counters["page_bytes"] = static_cast<double>(bytes);
  state.SetComplexityN(static_cast<benchmark::IterationCount>(Calls_Of(*w)));
}

// A widget application, so that the server can run with its window; the
// window is drawn offscreen unless told otherwise.
QApplication& Qt_App() {
  static int argc = 1;
  static char name[] = "web_bench";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

ovira::WebTimings No_Timers() {
  ovira::WebTimings t;
  t.WebIdleClose = t.WebRefreshFirst = t.WebRefresh = t.WebAutoClose = t.WebLogoutTick = t.WebRequestLamp = 0;
  return t;
}

// A whole-exchange session logged on and on the main menu of `family`.
std::string Logged_On_Key(ovira::WebReportServer& server, const std::string& family) {
  const std::string key = server.Sessions().Make_Session_Key();
  server.Sessions().Register_Login(key, "Eng", "Level1/1", "ID bench", "", false);
  server.Sessions().Register_Main(key, family);
  return key;
}

void Web_Summary_Page(benchmark::State& state, const std::string& menu) {
  if (!ovira::test::Cached_Report_Month(kShape)) {
    state.SkipWithError("the month could not be stored");
    return;
  }
  Qt_App();
  ovira::WebReportServer server(No_Timers());
  const std::string key = Logged_On_Key(server, "SUM");
  const ovira::WebReportEntry entry =
      ovira::Web_Summary_Entry(server.Sessions(), server.Pages(), server.Reports().Pages(), server.str_Web_VAT(), {},
                               &ovira::test::Report_Month_Clock());
  const std::vector<std::string> items = {
      "CMD_SUMMARY_SUB", "LOGINUSER=" + key, "TIMEREF=4", "MENU=" + menu, "CODE=ALL", "PABXCODE=ALL",
      "DATE1=01%2F01%2F2024", "TIME1=00%3A00%3A00", "DATE2=31%2F01%2F2024", "TIME2=23%3A59%3A59", "SUM1=OK",
      "SUM2=OK", "SUM3=OK", "SUM4=OK", "SUM5=OK", "SUM6=OK", "SUM7=OK", "SUM8=OK", "REPORT=REP1", "BUTTON=++Report++"};
  const ovira::WebRequest request{1, items};
  const std::vector<std::string> departments = ovira::test::Report_Month_Departments(kShape);
  std::size_t bytes = 0;
  for (auto _ : state) {
    ovira::WebReportAnswer answer = entry(ovira::WebReportCall{request, key, departments});
    const std::optional<ovira::WebPageBody> page =
        answer.build ? answer.build() : std::optional<ovira::WebPageBody>(std::move(answer.page));
    bytes = page ? page->Size() : 0;
  }
  state.counters["page_bytes"] = static_cast<double>(bytes);
  state.counters["pages_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A whole-month page of every class ticked (with `fields` on its form) as
// the report dispatch builds it for a logged-on session of `family`, with
// the page's length and the process's peak resident size so far: run it
// alone for the figure of one page.
void Whole_Month_Page(benchmark::State& state, const std::string& family, const std::vector<std::string>& fields,
                      const std::function<ovira::WebReportEntry(ovira::WebReportServer&)>& entry_of) {
  if (!ovira::test::Cached_Report_Month(kShape)) {
    state.SkipWithError("the month could not be stored");
    return;
  }
  Qt_App();
  ovira::WebReportServer server(No_Timers());
  const std::string key = Logged_On_Key(server, family);
  const ovira::WebReportEntry entry = entry_of(server);
  std::vector<std::string> items = {"CMD_SUMMARY_SUB",       "LOGINUSER=" + key,  "TIMEREF=4",
                                    "CODE=ALL",              "PABXCODE=ALL",      "DATE1=01%2F01%2F2024",
                                    "TIME1=00%3A00%3A00",    "DATE2=31%2F01%2F2024", "TIME2=23%3A59%3A59",
                                    "BUTTON=++Report++"};
  items.insert(items.end(), fields.begin(), fields.end());
  for (int n = 1; n <= 8; ++n) items.push_back("SUM" + std::to_string(n) + "=OK");
  const ovira::WebRequest request{1, items};
  const std::vector<std::string> departments = ovira::test::Report_Month_Departments(kShape);
  std::size_t bytes = 0;
  for (auto _ : state) {
    ovira::WebReportAnswer answer = entry(ovira::WebReportCall{request, key, departments});
    const std::optional<ovira::WebPageBody> page =
        answer.build ? answer.build() : std::optional<ovira::WebPageBody>(std::move(answer.page));
    bytes = page ? page->Size() : 0;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["page_bytes"] = static_cast<double>(bytes);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The whole-month Analysis page of every department, sorted by cost.
void BM_WebAnalysisPageWhole(benchmark::State& state) {
  Whole_Month_Page(state, "ANA", {"MENU=", "SORT=COST"}, [](ovira::WebReportServer& server) {
    return ovira::Web_Analysis_Entry(server.Sessions(), server.Pages(), server.Reports().Pages(),
                                     &ovira::test::Report_Month_Clock());
  });
}

// The whole-month Billing page of every department: every call of the month
// listed, missed ones too, with the Authorize and Department columns.
void BM_WebBillingPageWhole(benchmark::State& state) {
  Whole_Month_Page(state, "BIL", {"MENU=%5B+All+Department+%5D", "SHOWMIS=OK", "SHOWUSERNAME=OK", "SHOWGROUPDEP=OK"},
                   [](ovira::WebReportServer& server) {
                     return ovira::Web_Billing_Entry(server.Sessions(), server.Pages(), server.Reports().Pages(),
                                                     [] { return true; }, &ovira::test::Report_Month_Clock());
                   });
}

void BM_WebSummaryPageAllDepartments(benchmark::State& state) { Web_Summary_Page(state, ""); }

// The month's departments in a directory file of its own while the page
// is made, so that the page looks for the departments only calls hold (in
// the month's department file); the file is taken away after.
class MonthDirectoryFile {
 public:
  MonthDirectoryFile() : file_(ovira::DataPhone_File()) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::filesystem::remove(file_, ec);
    ok_ = ovira::Create_Database_File(file_, ovira::Directory_Schema());
    if (!ok_) return;
    const auto db = ovira::Open_Database(file_, ovira::DbAccess::ReadWrite);
    SQLite::Transaction t(*db);
    SQLite::Statement ins(*db, "INSERT INTO DataExtension (Type, InnerFullPathThai, InnerFullPathEng) VALUES (?, ?, ?)");
    for (const ovira::ExtensionRow& row : ovira::test::Report_Month_Department_Rows(kShape)) {
      ins.reset();
      ins.bind(1, row[ovira::kExtColType - 1]);
      ins.bind(2, row[ovira::kExtColInnerFullPathThai - 1]);
      ins.bind(3, row[ovira::kExtColInnerFullPathEng - 1]);
      ins.exec();
    }
    t.commit();
  }
  ~MonthDirectoryFile() {
    std::error_code ec;
    std::filesystem::remove(file_, ec);
  }
  bool ok() const { return ok_; }

 private:
  std::filesystem::path file_;
  bool ok_ = false;
};

void BM_WebSummaryPageAllDepartmentsWithDirectory(benchmark::State& state) {
  if (!ovira::test::Cached_Report_Month(kShape)) {
    state.SkipWithError("the month could not be stored");
    return;
  }
  const MonthDirectoryFile directory;
  if (!directory.ok()) {
    state.SkipWithError("the directory file could not be written");
    return;
  }
  Web_Summary_Page(state, "");
}
void BM_WebSummaryPageOneDivision(benchmark::State& state) { Web_Summary_Page(state, "%5B+Division+1+%5D"); }

// The engine's Summary of the month from the raw calls: what the web page
// is held against.
void BM_SummaryMonthRaw(benchmark::State& state) {
  if (!ovira::test::Cached_Report_Month(kShape)) {
    state.SkipWithError("the month could not be stored");
    return;
  }
  for (auto _ : state) {
    ovira::test::SummaryMonthReport report;
    ovira::test::Run_Summary_Month_Report(kShape, ovira::test::MonthSource::Raw, report);
    benchmark::DoNotOptimize(report.run.table.rows.data());
  }
  state.counters["calls"] = static_cast<double>(kShape.calls);
}

// A fresh <app> for the welcome page's server: OVIRA_HOME points at it
// while the object lives; the old value comes back afterwards.
class WelcomeApp {
 public:
  WelcomeApp() {
    std::string name = (std::filesystem::temp_directory_path() / "ovira-web-bench-XXXXXX").string();
    if (!::mkdtemp(name.data())) return;
    root_ = name;
    std::error_code ec;
    std::filesystem::create_directories(root_ / "Setting", ec);
    std::filesystem::create_directories(root_ / "Temp", ec);
    std::filesystem::create_directories(root_ / "Run", ec);
    // Port 0: the system picks a free one; the server reports which.
    std::ofstream(root_ / "Setting" / "Configuration.ini") << "[Systems]\r\nstr_OviraWS_Port_Number=0\r\n";
    if (const char* home = std::getenv("OVIRA_HOME")) old_home_ = home;
    had_home_ = std::getenv("OVIRA_HOME") != nullptr;
    ::setenv("OVIRA_HOME", root_.c_str(), 1);
  }
  ~WelcomeApp() {
    if (root_.empty()) return;
    if (had_home_)
      ::setenv("OVIRA_HOME", old_home_.c_str(), 1);
    else
      ::unsetenv("OVIRA_HOME");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  WelcomeApp(const WelcomeApp&) = delete;
  WelcomeApp& operator=(const WelcomeApp&) = delete;
  bool Ready() const { return !root_.empty(); }
  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::string old_home_;
  bool had_home_ = false;
};

// The report server with its timers stopped, made, started and ended on its
// own thread, whose event loop serves the connections. `prepare` runs on
// that thread once the server is loaded, before the port is reported.
class WelcomeServerThread : public QThread {
 public:
  using Prepare = std::function<void(ovira::WebReportServer&)>;
  WelcomeServerThread() = default;
  explicit WelcomeServerThread(Prepare prepare) : prepare_(std::move(prepare)) {}
  // The port listened on, 0 when the server did not start listening; none
  // when it did not report within the time limit.
  std::optional<uint16_t> Port(std::chrono::seconds limit) {
    if (port_.wait_for(limit) != std::future_status::ready) return std::nullopt;
    return port_.get();
  }
  // Ends the event loop and waits for the thread.
  void Stop() {
    quit();
    if (!wait(QDeadlineTimer(std::chrono::seconds(60)))) {
      // Ending the process is the only way out; better than hanging.
      std::fprintf(stderr, "web_bench: the server thread did not end\n");
      std::_Exit(1);
    }
  }

 protected:
  void run() override {
    ovira::WebReportServer server(No_Timers());
    server.Form_Load();
    if (prepare_) prepare_(server);
    listening_.set_value(server.Server().Listening() ? server.Server().Port() : 0);
    exec();
  }

 private:
  Prepare prepare_;
  std::promise<uint16_t> listening_;
  std::future<uint16_t> port_ = listening_.get_future();
};

constexpr int kClientWaitSeconds = 10;

// A loopback client socket whose every send, receive and connect gives up
// after the wait limit.
class LoopbackClient {
 public:
  explicit LoopbackClient(int wait_seconds = kClientWaitSeconds) : wait_seconds_(wait_seconds) {}
  ~LoopbackClient() { Close(); }
  bool Connect(uint16_t port) {
    Close();
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return false;
    const timeval limit{wait_seconds_, 0};
    const int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    got_.clear();
    return ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool Send(const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
      const ssize_t n = ::send(fd_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  // One whole page answer: its body, or an empty text with `error` set when
  // the answer was not a page, the connection closed early or the wait
  // limit passed.
  std::string Read_Page(std::string& error) {
    const std::optional<size_t> length = Read_Header(error);
    if (!length) return {};
    while (got_.size() < *length)
      if (!Receive(error)) return {};
    std::string body = got_.substr(0, *length);
    got_.erase(0, *length);
    return body;
  }
  // The same, keeping no more of the page than one receive: its length.
  size_t Count_Page(std::string& error) {
    const std::optional<size_t> length = Read_Header(error);
    if (!length) return 0;
    size_t counted = 0;
    for (;;) {
      const size_t take = std::min(got_.size(), *length - counted);
      got_.erase(0, take);
      counted += take;
      if (counted == *length) return counted;
      if (!Receive(error)) return 0;
    }
  }

 private:
  // The header of a page answer, taken off what was received: the page's
  // length, or none with `error` set.
  std::optional<size_t> Read_Header(std::string& error) {
    size_t end = std::string::npos;
    while ((end = got_.find("\r\n\r\n")) == std::string::npos)
      if (!Receive(error)) return std::nullopt;
    if (got_.rfind("HTTP/1.1 200 OK\r\n", 0) != 0) {
      error = "the answer is not a page: " + got_.substr(0, got_.find("\r\n"));
      return std::nullopt;
    }
    const std::string_view header(got_.data(), end);
    const size_t at = header.find("\r\nContent-Length: ");
    if (at == std::string_view::npos) {
      error = "the page answer has no Content-Length";
      return std::nullopt;
    }
    const size_t length = std::strtoul(got_.c_str() + at + 18, nullptr, 10);
    got_.erase(0, end + 4);
    return length;
  }

  bool Receive(std::string& error) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n > 0) {
        got_.append(buffer, static_cast<size_t>(n));
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0)
        error = "the server closed the connection before the whole page";
      else if (errno == EAGAIN || errno == EWOULDBLOCK)
        error = "no answer within " + std::to_string(wait_seconds_) + " s";
      else
        error = std::string("receive failed: ") + std::strerror(errno);
      return false;
    }
  }

  int wait_seconds_;
  int fd_ = -1;
  std::string got_;
};

const std::string kWelcomeRequest = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n";

// Pages per second of "/" through the server's own HTTP layer; `fresh`
// opens a new connection for every page; `pipelined` requests are sent at
// once on the connection, then their answers read (the server answers them
// a few at a time, in turns).
void Welcome_Page(benchmark::State& state, bool fresh, int pipelined = 1) {
  Qt_App();
  WelcomeApp app;
  if (!app.Ready()) {
    state.SkipWithError("no temporary folder for the server");
    return;
  }
  WelcomeServerThread server;
  server.start();
  const std::optional<uint16_t> port = server.Port(std::chrono::seconds(30));
  std::string error;
  std::string page;
  size_t bytes = 0;
  LoopbackClient client;
  if (!port || *port == 0) {
    error = port ? "the server is not listening" : "the server did not start within 30 s";
  } else if (!client.Connect(*port) || !client.Send(kWelcomeRequest)) {
    error = "the first connection failed";
  } else if (page = client.Read_Page(error); error.empty() && page.find("Welcome to - Ovira") == std::string::npos) {
    error = "\"/\" did not answer the welcome page";
  }
  bool skipped = false;
  std::string requests;
  for (int n = 0; n < pipelined; ++n) requests += kWelcomeRequest;
  if (error.empty()) {
    bytes = page.size();
    for (auto _ : state) {
      if (fresh && !client.Connect(*port)) error = "a connection failed";
      else if (!client.Send(requests)) error = "a request could not be sent";
      else
        for (int n = 0; n < pipelined && error.empty(); ++n) client.Count_Page(error);
      if (!error.empty()) {
        state.SkipWithError(error.c_str());
        skipped = true;
        break;
      }
    }
  }
  client.Close();
  server.Stop();
  if (!error.empty()) {
    if (!skipped) state.SkipWithError(error.c_str());
    return;
  }
  state.SetItemsProcessed(state.iterations() * pipelined);
  state.counters["page_bytes"] = static_cast<double>(bytes);
}

void BM_WelcomePageKeepAlive(benchmark::State& state) { Welcome_Page(state, false); }
void BM_WelcomePageNewConnection(benchmark::State& state) { Welcome_Page(state, true); }
void BM_WelcomePagesPipelined(benchmark::State& state) { Welcome_Page(state, false, static_cast<int>(state.range(0))); }

// Clients on threads of their own that run once a round, all at once,
// while the event loop of the thread that asked for the round serves them.
// The threads wait between rounds, so a round costs no thread's start.
class ClientRounds {
 public:
  using Client = std::function<std::string(int)>;
  ClientRounds(int clients, Client client) : client_(std::move(client)) {
    for (int n = 0; n < clients; ++n) threads_.emplace_back([this, n] { Work(n); });
  }
  ~ClientRounds() {
    {
      const std::lock_guard lock(mutex_);
      end_ = true;
    }
    go_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  ClientRounds(const ClientRounds&) = delete;
  ClientRounds& operator=(const ClientRounds&) = delete;
  // Every client once; the first error any of them met, empty when all
  // went well.
  std::string Run() {
    QEventLoop loop;
    {
      const std::lock_guard lock(mutex_);
      loop_ = &loop;
      running_ = static_cast<int>(threads_.size());
      error_.clear();
      ++round_;
    }
    go_.notify_all();
    // The last client's call to quit waits in the queue until the loop runs.
    loop.exec();
    const std::lock_guard lock(mutex_);
    return error_;
  }

 private:
  void Work(int n) {
    int seen = 0;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        go_.wait(lock, [&] { return end_ || round_ != seen; });
        if (end_) return;
        seen = round_;
      }
      std::string error = client_(n);
      const std::lock_guard lock(mutex_);
      if (error_.empty()) error_ = std::move(error);
      if (--running_ == 0) QMetaObject::invokeMethod(loop_, [loop = loop_] { loop->quit(); }, Qt::QueuedConnection);
    }
  }

  Client client_;
  std::mutex mutex_;
  std::condition_variable go_;
  int round_ = 0;
  int running_ = 0;
  bool end_ = false;
  std::string error_;
  QEventLoop* loop_ = nullptr;
  std::vector<std::thread> threads_;
};

const std::string kWelcomeRequestClose = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
constexpr int kFreshClients = 8;

// The welcome page from the report server as the program runs it: on the
// thread of the application object, whose event loop also draws the
// server's window (offscreen, shown) when `state.range(1)` is 1, with the
// program's request lamp (out a second after the last request). The
// clients run on threads of their own. `fresh`: `state.range(0)` pages a
// round, each on a new connection that the server closes after its answer
// (no keep-alive), from 8 clients at once; else `state.range(0)` requests
// sent at once on one keep-alive connection, then every answer read. In
// pages per second.
void Welcome_Pages_Beside_Window(benchmark::State& state, bool fresh) {
  Qt_App();
  WelcomeApp app;
  if (!app.Ready()) {
    state.SkipWithError("no temporary folder for the server");
    return;
  }
  ovira::WebTimings timings = No_Timers();
  timings.WebRequestLamp = ovira::WebTimings{}.WebRequestLamp;
  ovira::WebReportServer server(timings);
  std::unique_ptr<ovira::FrmServer> window;
  if (state.range(1) == 1) window = std::make_unique<ovira::FrmServer>(server);
  server.Form_Load();
  if (window) window->show();
  QCoreApplication::processEvents();
  if (!server.Server().Listening()) {
    state.SkipWithError("the server is not listening");
    return;
  }
  const uint16_t port = server.Server().Port();
  const int pages = static_cast<int>(state.range(0));
  std::string pipelined;
  for (int n = 0; n < pages; ++n) pipelined += kWelcomeRequest;
  LoopbackClient keep_alive;
  std::string error = ClientRounds(1, [&](int) -> std::string {
                        std::string failed;
                        if (!keep_alive.Connect(port) || !keep_alive.Send(kWelcomeRequest))
                          return "the first connection failed";
                        if (keep_alive.Read_Page(failed).find("Welcome to - Ovira") == std::string::npos)
                          return failed.empty() ? "\"/\" did not answer the welcome page" : failed;
                        return {};
                      }).Run();
  const int clients = fresh ? kFreshClients : 1;
  std::vector<LoopbackClient> fresh_clients(static_cast<size_t>(clients));
  ClientRounds rounds(clients, [&](int n) -> std::string {
    std::string failed;
    if (!fresh) {
      if (!keep_alive.Send(pipelined)) return "a request could not be sent";
      for (int p = 0; p < pages && failed.empty(); ++p) keep_alive.Count_Page(failed);
      return failed;
    }
    LoopbackClient& client = fresh_clients[static_cast<size_t>(n)];
    for (int p = n; p < pages && failed.empty(); p += clients) {
      if (!client.Connect(port) || !client.Send(kWelcomeRequestClose)) return "a connection failed";
      client.Count_Page(failed);
    }
    return failed;
  });
  for (auto _ : state) {
    if (!error.empty()) break;
    error = rounds.Run();
  }
  keep_alive.Close();
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  state.SetItemsProcessed(state.iterations() * pages);
}

void BM_WelcomePagesPipelinedBesideWindow(benchmark::State& state) { Welcome_Pages_Beside_Window(state, false); }
void BM_WelcomePageNewConnectionsBesideWindow(benchmark::State& state) { Welcome_Pages_Beside_Window(state, true); }

// A whole-month page of every class ticked (with `fields` on its query)
// through the server over loopback, as browsers get it: the time from the requests to
// the last byte of the last page, `state.range(0)` pages asked at once by as
// many browsers (each page is made on a page builder), with the page's
// length and the process's peak resident size (server and clients together;
// a client keeps no more of its page than one receive). The server runs on
// a fresh <app> whose Record folder links to the stored month; the month's
// departments stand for the directory that folder lacks. Run it alone for
// the figures of the server.
void Served_Page(benchmark::State& state, const std::string& family, const std::string& fields,
                 const std::function<ovira::WebReportEntry(ovira::WebReportServer&)>& entry_of) {
  const std::optional<std::filesystem::path> month = ovira::test::Cached_Report_Month(kShape);
  if (!month) {
    state.SkipWithError("the month could not be stored");
    return;
  }
  Qt_App();
  WelcomeApp app;
  if (!app.Ready()) {
    state.SkipWithError("no temporary folder for the server");
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(app.Root() / "Record", ec);
  for (const auto& f : std::filesystem::directory_iterator(*month / "Record", ec))
    std::filesystem::create_symlink(f.path(), app.Root() / "Record" / f.path().filename(), ec);
  const std::vector<std::string> departments = ovira::test::Report_Month_Departments(kShape);
  std::string key;
  WelcomeServerThread server([&key, &departments, &family, &entry_of](ovira::WebReportServer& s) {
    key = Logged_On_Key(s, family);
    s.Dispatcher().Register_Deferring(
        "CMD_SUMMARY_SUB",
        [&key, &departments, entry = entry_of(s)](
            const ovira::WebRequest& r) -> std::variant<ovira::WebPageBody, ovira::WebDeferred> {
          ovira::WebReportAnswer answer = entry(ovira::WebReportCall{r, key, departments});
          if (!answer.build) return std::move(answer.page);
          auto page = std::make_shared<std::optional<ovira::WebPageBody>>();
          ovira::WebDeferred later;
          later.lane = ovira::WebDeferred::Lane::Page;
          later.work = [page, build = std::move(answer.build)] {
            *page = build();
            return true;
          };
          later.finish = [page] { return page->has_value() ? std::move(**page) : ovira::WebPageBody(); };
          return later;
        });
  });
  server.start();
  const std::optional<uint16_t> port = server.Port(std::chrono::seconds(30));
  std::string target = "/CMD_SUMMARY_SUB?LOGINUSER=" + key +
                       "&TIMEREF=4&CODE=ALL&PABXCODE=ALL&DATE1=01%2F01%2F2024&TIME1=00%3A00%3A00"
                       "&DATE2=31%2F01%2F2024&TIME2=23%3A59%3A59&" + fields;
  for (int n = 1; n <= 8; ++n) target += "&SUM" + std::to_string(n) + "=OK";
  target += "&BUTTON=++Report++";
  std::string error;
  size_t bytes = 0;
  const int browsers = static_cast<int>(state.range(0));
  if (!port || *port == 0) error = port ? "the server is not listening" : "the server did not start within 30 s";
  for (auto _ : state) {
    if (!error.empty()) break;
    std::vector<std::future<std::pair<size_t, std::string>>> pages;
    for (int b = 0; b < browsers; ++b)
      pages.push_back(std::async(std::launch::async, [&] {
        // Making the page takes seconds before its first byte.
        LoopbackClient client(300);
        std::string failed;
        size_t got = 0;
        if (!client.Connect(*port) || !client.Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"))
          failed = "the request could not be sent";
        else
          got = client.Count_Page(failed);
        return std::make_pair(got, failed);
      }));
    for (auto& page : pages) {
      const auto [got, failed] = page.get();
      bytes = got;
      if (!failed.empty()) error = failed;
    }
  }
  server.Stop();
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["page_bytes"] = static_cast<double>(bytes);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The whole-month Analysis page of BM_WebAnalysisPageWhole, served.
void BM_WebAnalysisPageServed(benchmark::State& state) {
  Served_Page(state, "ANA", "MENU=&SORT=COST", [](ovira::WebReportServer& s) {
    return ovira::Web_Analysis_Entry(s.Sessions(), s.Pages(), s.Reports().Pages(), &ovira::test::Report_Month_Clock());
  });
}

// The whole-month Billing page of BM_WebBillingPageWhole, served: what the
// server holds while it sends every call of the month.
void BM_WebBillingPageServed(benchmark::State& state) {
  Served_Page(state, "BIL", "MENU=%5B+All+Department+%5D&SHOWMIS=OK&SHOWUSERNAME=OK&SHOWGROUPDEP=OK",
              [](ovira::WebReportServer& s) {
                return ovira::Web_Billing_Entry(s.Sessions(), s.Pages(), s.Reports().Pages(), [] { return true; },
                                                &ovira::test::Report_Month_Clock());
              });
}

}  // namespace

BENCHMARK(BM_SummaryMonthRaw)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebSummaryPageAllDepartments)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebSummaryPageAllDepartmentsWithDirectory)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebSummaryPageOneDivision)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebAnalysisWalk)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WebAnalysisSumAndRank)->Arg(8)->Arg(4)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_WebAnalysisPageWhole)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebAnalysisPageServed)->Arg(1)->Arg(4)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebBillingPageWhole)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebBillingPageServed)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebAnalysisPage)->Arg(8)->Arg(4)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_WelcomePageKeepAlive)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WelcomePageNewConnection)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WelcomePagesPipelined)->Arg(200)->Arg(2000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WelcomePagesPipelinedBesideWindow)
    ->ArgNames({"pages", "window"})
    ->ArgsProduct({{200, 2000}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WelcomePageNewConnectionsBesideWindow)
    ->ArgNames({"pages", "window"})
    ->ArgsProduct({{256}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
