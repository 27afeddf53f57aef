// The main program at work on a fresh installation folder, wall time, each
// beside a bare insert of the same number of rows (bare_insert.h):
// - BM_Backlog: the built Ovira started with a backlog of Temp1.Tmp lines at
//   the default settings but for the polling step (the default 10, and 3),
//   from "= Ovira is Running" in OviraLog.txt to the last row stored in the
//   month database, with the program's peak resident size over its run
//   (`--backlog_lines=N` adds a backlog of N lines);
// - BM_BacklogWithLongLine: a backlog of 50,000 lines with a line of 64 MiB
//   of zero bytes in the middle, beside the same backlog without it: the
//   peak resident sizes are to stay within 20 MB of each other;
// - BM_RestartAfterKill: the same backlog, the program killed in the middle
//   of it and started again: the second start to the last row, its peak
//   resident size, each call stored once (`--restart_lines=N`);
// - BM_Reload: the program with its main window (offscreen), as the reload
//   menu starts it once the month's raw archive is chosen, from the start of
//   the reload to its end (the rebuilt month in place, live intake back);
//   `without_end_timers_s` leaves out the two fixed timers that end it.
// Run from the build folder: build/bench/program_bench (bench/README).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../tests/support/program_child.h"
#include "../tests/support/road_records.h"
#include "bare_insert.h"
#include "main/startup/main_program.h"
#include "main/startup/program_log.h"
#include "main/window/frm_main.h"
#include "platform/ini_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

// Only the start-up's own waits are shortened; every timer of the work
// measured keeps its default.
constexpr const char* kStartUpTimings = "StartWaitTicks=1,TimerOpenAppStep=20,CloseSettle=0,AnnounceTimeout=50";

std::string Read_Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// An installation folder as scripts/build lays it out: the programs of the
// build linked in, one active site whose collector has no line to read.
struct ProgramApp {
  fs::path root;
  // `step`: the intake's polling step ([Systems] intStepToGetData); 0 keeps
  // the default.
  explicit ProgramApp(int step = 0) {
    char tmpl[] = "/tmp/ovira-program-XXXXXX";
    root = ::mkdtemp(tmpl);
    for (const char* f : {"Setting", "Data", "Record", "Temp", "Export", "Rate", "Print"})
      fs::create_directories(root / f);
    const fs::path build = OVIRA_BINARY_DIR;
    fs::create_symlink(build / "Ovira", root / "Ovira");
    fs::create_symlink(build / "Corvex", root / "Corvex");
    for (int n = 1; n <= 9; ++n) fs::create_symlink("Corvex", root / ("Corvex" + std::to_string(n)));
    // A free status port: bound to port 0, the kernel names one.
    std::string config = "[FixSerial]\r\nIPServerPort=" + std::to_string(Free_Port()) + "\r\n";
    config += "[Corvex1]\r\nUse=Serial\r\nPort=/nonexistent/tty\r\nPabx=SIEMENS HICOM 150\r\nMultiAction=1\r\n";
    if (step > 0) config += "[Systems]\r\nintStepToGetData=" + std::to_string(step) + "\r\n";
    std::ofstream(root / "Setting/Configuration.ini", std::ios::binary) << config;
    // The rate files the installation delivers.
    for (const auto& e : fs::directory_iterator(fs::path(OVIRA_SOURCE_DIR) / "data/Rate"))
      fs::copy_file(e.path(), root / "Rate" / e.path().filename());
  }
  ~ProgramApp() {
    // The collector the program started lives on by design.
    for (pid_t pid : Started_As(root / "Corvex1")) ::kill(pid, SIGKILL);
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  ProgramApp(const ProgramApp&) = delete;
  ProgramApp& operator=(const ProgramApp&) = delete;

  // Rows in a month database; 0 while it is missing or busy.
  long Rows(const std::string& month_file) const {
    const fs::path file = root / "Record" / month_file;
    std::error_code ec;
    if (!fs::exists(file, ec)) return 0;
    try {
      SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
      db.setBusyTimeout(1000);
      return db.execAndGet("SELECT count(*) FROM Data").getInt();
    } catch (const std::exception&) {
      return 0;
    }
  }

  static int Free_Port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
  }
  static std::vector<pid_t> Started_As(const fs::path& program) {
    std::vector<pid_t> pids;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
      const std::string name = e.path().filename().string();
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::string cmdline = Read_Text(e.path() / "cmdline");
      if (cmdline.substr(0, cmdline.find('\0')) == program.string()) pids.push_back(std::stoi(name));
    }
    return pids;
  }
};

// Today as a SIEMENS record prints it ("dd.mm."), and the month file of today.
std::tm Today() {
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  return today;
}

std::string Two(int n) { return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)}; }

// Call `i` of `calls` spread over the hours of a day (`ddmm`): no two lines
// alike, so the repeat filter passes none over. Mobile calls, which the
// delivered rate files price on any trunk.
std::string Siemens_Call(const std::string& ddmm, long i, long calls) {
  const long second = i * 86'000 / calls;
  const std::string time = Two(static_cast<int>(second / 3600)) + ":" + Two(static_cast<int>(second / 60 % 60)) + ":" +
                           Two(static_cast<int>(second % 60));
  const std::string extension = std::to_string(200 + i % 200);
  const std::string number = "081" + std::to_string(1'000'000 + i % 9'000'000);
  return ovira::test::Siemens_Line(ddmm, time, "T12", extension, "00:0" + std::to_string(1 + i % 9) + ":" + Two(i % 60),
                                   number);
}

// The built program as a child process; ended (SIGTERM, then SIGKILL) at the end.
class Program {
 public:
  // `also`: more of the environment, e.g. a kill point.
  explicit Program(const fs::path& root, const std::vector<std::string>& also = {})
      : pid_(ovira::test::Start_Program(root / "Ovira", Environment(root, also), root / "output.txt")) {}
  ~Program() { Stop(); }
  bool Running() { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
  // Ends the program (SIGTERM, then SIGKILL after 30 s) and answers its
  // peak resident size in MB over its whole run.
  double Stop() {
    if (pid_ <= 0) return peak_rss_mb_;
    ::kill(pid_, SIGTERM);
    rusage usage{};
    bool ended = false;
    for (int i = 0; i < 600 && !ended; ++i) {
      ended = ::wait4(pid_, nullptr, WNOHANG, &usage) == pid_;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
      ::kill(pid_, SIGKILL);
      ::wait4(pid_, nullptr, 0, &usage);
    }
    pid_ = -1;
    peak_rss_mb_ = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return peak_rss_mb_;
  }

 private:
  static std::vector<std::string> Environment(const fs::path& root, const std::vector<std::string>& also) {
    std::vector<std::string> env = {"OVIRA_HOME=" + root.string(), "XDG_CONFIG_HOME=" + (root / "xdg").string(),
                                    "QT_QPA_PLATFORM=offscreen", std::string("OVIRA_TIMINGS=") + kStartUpTimings};
    env.insert(env.end(), also.begin(), also.end());
    return env;
  }

  pid_t pid_ = -1;
  double peak_rss_mb_ = 0;
};

// Polls until the condition holds; false after the ceiling.
bool Poll_Until(const std::function<bool()>& condition, std::chrono::milliseconds every, std::chrono::seconds ceiling) {
  const auto end = Steady::now() + ceiling;
  while (Steady::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(every);
  }
  return condition();
}

double Seconds(Steady::duration d) { return std::chrono::duration<double>(d).count(); }

// Today's month file.
std::string Month_File_Today() {
  const std::tm today = Today();
  return "Report-" + Two(today.tm_mon + 1) + std::to_string(today.tm_year + 1900) + ".db";
}

// A backlog of `lines` SIEMENS calls of today waiting in site 1's hand-off
// file, written streaming; with `long_line_bytes`, a line of that many zero
// bytes (a damaged disk's block) stands in the middle of them.
void Write_Backlog(const ProgramApp& app, long lines, std::size_t long_line_bytes = 0) {
  const std::tm today = Today();
  const std::string ddmm = Two(today.tm_mday) + "." + Two(today.tm_mon + 1) + ".";
  std::ofstream backlog(app.root / "Temp1.Tmp", std::ios::binary);
  const std::string block(1 << 20, '\0');
  for (long i = 0; i < lines; ++i) {
    if (i == lines / 2 && long_line_bytes > 0) {
      for (std::size_t n = 0; n < long_line_bytes; n += block.size())
        backlog.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), long_line_bytes - n)));
      backlog << "\r\n";
    }
    backlog << Siemens_Call(ddmm, i, lines) << "\r\n";
  }
}

// Waits until the program has logged "Running" for the `nth` time.
bool Wait_Running(const ProgramApp& app, Program& program, std::size_t nth) {
  auto runs = [&] {
    const std::string log = Read_Text(app.root / "OviraLog.txt");
    std::size_t n = 0;
    for (std::size_t at = log.find(ovira::kLogRunning); at != std::string::npos; at = log.find(ovira::kLogRunning, at + 1))
      ++n;
    return n;
  };
  return Poll_Until([&] { return runs() >= nth || !program.Running(); }, std::chrono::milliseconds(2),
                    std::chrono::seconds(120)) &&
         program.Running();
}

// The backlog from "Running" to its last row, with the program's peak
// resident size.
void Run_Backlog(benchmark::State& state, long lines, int step, std::size_t long_line_bytes) {
  const std::string month_file = Month_File_Today();
  for (auto _ : state) {
    const ProgramApp app(step);
    Write_Backlog(app, lines, long_line_bytes);
    Program program(app.root);
    if (!Wait_Running(app, program, 1)) {
      state.SkipWithError(("the program did not start: " + Read_Text(app.root / "output.txt")).c_str());
      return;
    }
    const auto running = Steady::now();
    Steady::time_point first_row{};
    const bool stored = Poll_Until(
        [&] {
          const long rows = app.Rows(month_file);
          if (rows > 0 && first_row == Steady::time_point{}) first_row = Steady::now();
          return rows >= lines;
        },
        std::chrono::milliseconds(10), std::chrono::seconds(900));
    const auto done = Steady::now();
    if (!stored) {
      state.SkipWithError("the backlog was not stored");
      return;
    }
    state.SetIterationTime(Seconds(done - running));
    state.counters["first_row_s"] = Seconds(first_row - running);
    state.counters["rows"] = static_cast<double>(app.Rows(month_file));
    state.counters["peak_rss_mb"] = program.Stop();
  }
  state.SetItemsProcessed(lines * static_cast<long>(state.iterations()));
}

// Args: the backlog's lines, the polling step.
void BM_Backlog(benchmark::State& state) {
  Run_Backlog(state, state.range(0), static_cast<int>(state.range(1)), 0);
}

// Args: the backlog's lines, and the MiB of one line longer than any
// record in the middle of them (0: none). The long line is passed over
// without being held: the peak resident size stays that of the backlog
// without it (goal: within 20 MB).
void BM_BacklogWithLongLine(benchmark::State& state) {
  Run_Backlog(state, state.range(0), 10, static_cast<std::size_t>(state.range(1)) << 20);
}

// Args: the backlog's lines. The program is killed in the middle of its
// backlog, as a power cut would leave it, and started again: the second
// start's time from "Running" to the last row (the settling of the last
// run's intake file included), its peak resident size, and whether the
// month holds each call once.
void BM_RestartAfterKill(benchmark::State& state) {
  const long lines = state.range(0);
  const std::string month_file = Month_File_Today();
  for (auto _ : state) {
    const ProgramApp app;
    Write_Backlog(app, lines);
    {
      Program killed(app.root, {"OVIRA_KILL_AT=mid-take@100"});
      Poll_Until([&] { return !killed.Running(); }, std::chrono::milliseconds(10), std::chrono::seconds(900));
    }
    const long rows_before = app.Rows(month_file);
    Program program(app.root);
    if (!Wait_Running(app, program, 2)) {
      state.SkipWithError(("the program did not start again: " + Read_Text(app.root / "output.txt")).c_str());
      return;
    }
    const auto running = Steady::now();
    const bool stored = Poll_Until([&] { return app.Rows(month_file) >= lines; }, std::chrono::milliseconds(10),
                                   std::chrono::seconds(900));
    const auto done = Steady::now();
    // A call booked twice would show as more rows once the store is done.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long rows = app.Rows(month_file);
    if (!stored || rows != lines) {
      state.SkipWithError(("the restart stored " + std::to_string(rows) + " rows").c_str());
      return;
    }
    state.SetIterationTime(Seconds(done - running));
    state.counters["rows_before_kill"] = static_cast<double>(rows_before);
    state.counters["peak_rss_mb"] = program.Stop();
  }
  state.SetItemsProcessed(lines * static_cast<long>(state.iterations()));
}

// Runs the event loop until the condition holds (checked every 5 ms).
bool Run_Until(const std::function<bool()>& condition, std::chrono::seconds ceiling) {
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (condition()) loop.quit();
  });
  QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(ceiling), &loop, [&] { loop.quit(); });
  check.start(5);
  if (!condition()) loop.exec();
  return condition();
}

void BM_Reload(benchmark::State& state) {
  const long calls = state.range(0);
  const std::tm today = Today();
  // January of this year, rebuilt from its raw archive: SIEMENS records
  // carry no year and take the archive's.
  const std::string year = std::to_string(today.tm_year + 1900);
  for (auto _ : state) {
    const ProgramApp app;
    ::setenv("OVIRA_HOME", app.root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (app.root / "xdg").c_str(), 1);
    std::string archive;
    archive.reserve(static_cast<size_t>(calls) * 81);
    for (long i = 0; i < calls; ++i)
      archive += Siemens_Call(Two(static_cast<int>(1 + i * 31 / calls)) + ".01.", i, calls) + "\r\n";
    const fs::path archive_file = app.root / "Record" / ("DATA-01" + year + ".TXT");
    std::ofstream(archive_file, std::ios::binary) << archive;

    ovira::MainTimings timings;
    ovira::Apply_Timings_Text(timings, kStartUpTimings);
    auto program_state = std::make_unique<ovira::MainState>();
    ovira::MainState& s = *program_state;
    auto program = std::make_unique<ovira::MainProgram>(s, ovira::Program_Clock(), timings);
    auto window = std::make_unique<ovira::FrmMain>(*program);
    window->show();
    program->Form_Load();
    if (!Run_Until([&] { return s.run.bStart_Up_Done && s.run.str_Work_State == "Make_Ready"; },
                   std::chrono::seconds(120))) {
      state.SkipWithError("the program did not start");
      return;
    }
    const auto start = Steady::now();
    if (!program->Start_Reload(archive_file)) {
      state.SkipWithError("the reload did not start");
      return;
    }
    // Where the time goes: the archive parsed (cursor at its end), the
    // final store run of the reload's calls begun and ended (the calls
    // stored beside the rating are stored before it).
    Steady::time_point parsed{}, store_began{}, store_ended{};
    const bool ended = Run_Until(
        [&] {
          const auto now = Steady::now();
          if (parsed == Steady::time_point{} && s.run.str_Reload_Cursor == "END") parsed = now;
          if (store_began == Steady::time_point{} && program->store_running()) store_began = now;
          if (store_began != Steady::time_point{} && store_ended == Steady::time_point{} && !program->store_running())
            store_ended = now;
          return !program->reload_running() && !program->store_running() && s.run.str_Deferred_Action == "First" &&
                 s.run.str_Work_State == "Make_Ready";
        },
        std::chrono::seconds(900));
    const auto end = Steady::now();
    const long rows = app.Rows("Report-01" + year + ".db");
    program->Run_Shutdown_Steps();
    window.reset();
    program.reset();
    if (!ended || rows != calls) {
      state.SkipWithError(("the reload stored " + std::to_string(rows) + " rows").c_str());
      return;
    }
    state.SetIterationTime(Seconds(end - start));
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["parsed_s"] = Seconds(parsed - start);
    // No final run: every call was stored beside the rating.
    const bool final_run = store_began != Steady::time_point{};
    state.counters["store_began_s"] = final_run ? Seconds(store_began - start) : 0.0;
    state.counters["store_s"] = final_run ? Seconds(store_ended - store_began) : 0.0;
    // The two fixed end timers (3 s showing "100 %", then 1 s) run between
    // the last batch and the final store run: the reload's own work is the rest.
    const auto end_timers = std::chrono::milliseconds(timings.TimerAfterReload + timings.TimerAfterReload_PauseScreen);
    state.counters["without_end_timers_s"] = Seconds((end - start) - end_timers);
  }
  state.SetItemsProcessed(calls * static_cast<long>(state.iterations()));
}

void BM_BareInsert(benchmark::State& state) {
  char tmpl[] = "/tmp/ovira-bare-XXXXXX";
  const fs::path root = ::mkdtemp(tmpl);
  {
    ovira::bench::BareInsert bare(root / "Bare.db");
    for (auto _ : state) bare.Run(state.range(0));
  }
  state.SetItemsProcessed(state.range(0) * static_cast<long>(state.iterations()));
  std::error_code ec;
  fs::remove_all(root, ec);
}

BENCHMARK(BM_BareInsert)->Arg(50000)->Arg(200000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backlog)
    ->ArgNames({"lines", "step"})
    ->Args({50000, 10})
    ->Args({50000, 3})
    ->Args({200000, 10})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BacklogWithLongLine)
    ->ArgNames({"lines", "long_line_mib"})
    ->Args({50000, 0})
    ->Args({50000, 64})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reload)->Arg(200000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestartAfterKill)->ArgName("lines")->Arg(200000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The reload runs the main window, which needs the application object. It
// lives in main's scope, so it ends before the library's own globals do.
//
// `--backlog_lines=N` adds BM_Backlog of N lines at the default step, e.g.
// the long outage of nine sites: --backlog_lines=2000000;
// `--restart_lines=N` adds BM_RestartAfterKill of N lines.
int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  constexpr std::string_view kBacklogFlag = "--backlog_lines=";
  constexpr std::string_view kRestartFlag = "--restart_lines=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool backlog = arg.starts_with(kBacklogFlag);
    if (!backlog && !arg.starts_with(kRestartFlag)) continue;
    const long lines = std::atol(argv[i] + (backlog ? kBacklogFlag : kRestartFlag).size());
    if (lines > 0 && backlog)
      benchmark::RegisterBenchmark("BM_Backlog", BM_Backlog)
          ->ArgNames({"lines", "step"})
          ->Args({lines, 10})
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    else if (lines > 0)
      benchmark::RegisterBenchmark("BM_RestartAfterKill", BM_RestartAfterKill)
          ->ArgName("lines")
          ->Arg(lines)
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    std::copy(argv + i + 1, argv + argc + 1, argv + i);
    --argc;
    --i;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  {
    int app_argc = 1;
    char name[] = "program_bench";
    char* app_argv[] = {name, nullptr};
    QApplication app(app_argc, app_argv);
    app.setQuitOnLastWindowClosed(false);
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}
