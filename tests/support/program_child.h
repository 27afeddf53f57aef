#pragma once
// The programs started for real, as child processes on a temporary
// installation folder, and what their runs leave there.
#include <signal.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "main/intake/hand_off_intake.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "support/folder_files.h"
#include "platform/file_io.h"
#include "shared/text.h"
#include "support/road_records.h"

extern char** environ;

namespace ovira::test {

// Polls a condition with a generous ceiling (a stuck program fails the test
// instead of hanging it).
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::seconds ceiling = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + ceiling;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

inline std::string Diag_Text(const std::filesystem::path& app) {
  std::string all;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(app / "Temp", ec))
    if (e.path().filename().string().rfind("Diag-", 0) == 0) all += Read_Text(e.path());
  return all;
}

// How many times the diagnostic log of a folder holds `text`: a run's own
// line is the one past the count taken before it started, never a line an
// earlier run left.
inline std::size_t Diag_Count(const std::filesystem::path& app, std::string_view text) {
  const std::string diag = Diag_Text(app);
  std::size_t n = 0;
  for (auto at = diag.find(text); at != std::string::npos; at = diag.find(text, at + text.size())) ++n;
  return n;
}

// Whether the journal of a folder (DBaseLog.txt) has let go of everything:
// it is gone, or holds no call entry and no raw archive line, only its
// opening and closing lines and the sites' hand-over marks ("#...#" with
// nothing after).
inline bool Journal_Let_Go(const std::filesystem::path& app) {
  for (const std::string& line : Split_Lines(Read_Text(app / "DBaseLog.txt"))) {
    const std::string_view text = Trim_Blanks_View(line);
    if (text.empty()) continue;
    const std::size_t second = text.starts_with('#') ? text.find('#', 1) : std::string_view::npos;
    if (second == std::string_view::npos || second + 1 < text.size()) return false;
  }
  return true;
}

// Live processes whose first argument is this program file (zombies left out).
inline std::vector<pid_t> Processes_Started_As(const std::filesystem::path& program) {
  std::vector<pid_t> pids;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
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

// Ends (SIGKILL) every live process started as one of these program files,
// and waits until none is left.
inline void End_Processes_Started_As(const std::vector<std::filesystem::path>& programs) {
  auto running = [&] {
    std::vector<pid_t> all;
    for (const auto& program : programs)
      for (pid_t pid : Processes_Started_As(program)) all.push_back(pid);
    return all;
  };
  for (pid_t pid : running()) ::kill(pid, SIGKILL);
  Eventually([&] { return running().empty(); });
}

// The record lines of a raw archive, trimmed and sorted; site markers and
// empty lines left out.
inline std::vector<std::string> Archived_Record_Lines(const std::filesystem::path& archive) {
  std::vector<std::string> lines;
  for (std::string& line : Split_Lines(Read_Text(archive))) {
    line = Trim_Blanks(line);
    if (line.empty() || line.find(kChannelMarkerText) != std::string::npos) continue;
    lines.push_back(std::move(line));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Starts a program as a child process on this process's environment with
// each of `extra_env` ("NAME=value") put over it; its output goes to the
// output file (appended). Answers the child's process id.
inline pid_t Start_Program(const std::filesystem::path& program, const std::vector<std::string>& extra_env,
                           const std::filesystem::path& output) {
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
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out_fd = ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(out_fd, 1);
    ::dup2(out_fd, 2);
    ::execve(path.c_str(), argv, envp.data());
    ::_exit(127);
  }
  return pid;
}

// One run of a program; the destructor ends it if it still runs.
class ProgramChild {
 public:
  // The program's output goes to the output file (appended).
  ProgramChild(const std::filesystem::path& program, const std::vector<std::string>& extra_env, const std::filesystem::path& output)
      : pid_(Start_Program(program, extra_env, output)) {}
  ~ProgramChild() {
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

// How a run asked to end at a kill moment (OVIRA_KILL_AT) ended.
enum class MomentEnd {
  Killed,    // at its moment, by its own work
  Passed,    // its work was over without the moment
  Ended,     // it ended by itself, not at its moment
  TimedOut,  // neither within the ceiling
};

inline const char* Moment_End_Name(MomentEnd end) {
  switch (end) {
    case MomentEnd::Killed: return "killed at its moment";
    case MomentEnd::Passed: return "its work done without its moment";
    case MomentEnd::Ended: return "ended by itself without its moment";
    case MomentEnd::TimedOut: return "still running at the ceiling";
  }
  return "";
}

// Starts a run asked to end at the kill moment `kill_at` and waits until it
// ends there, or until `done` says its work is over (a moment not reached by
// then is passed by, and that is known at once, not at the ceiling). A run
// whose work is over is killed when `kill_when_done` (as a kill after its
// backlog); otherwise it is stopped by SIGTERM, which the program takes on
// its event loop after the step in hand: a moment that step reaches still
// ends it there, and one that only the stop reaches does not count.
inline MomentEnd Run_To_Moment(const std::function<std::unique_ptr<ProgramChild>()>& start,
                               const std::filesystem::path& app, const std::filesystem::path& output,
                               const std::string& kill_at, const std::function<bool()>& done,
                               std::chrono::seconds ceiling, bool kill_when_done) {
  const std::size_t said_before = Read_Text(output).size();
  const std::size_t stops_before = Diag_Count(app, "stop requested");
  const std::unique_ptr<ProgramChild> program = start();
  const std::string said = "killed at " + kill_at.substr(0, kill_at.find('@'));
  auto killed = [&] { return Read_Text(output).find(said, said_before) != std::string::npos; };
  auto end = [&](int sig) {
    program->Signal(sig);
    Eventually([&] { return !program->Running(); }, ceiling);
  };
  const bool over = Eventually([&] { return !program->Running() || done(); }, ceiling);
  if (!program->Running()) return killed() ? MomentEnd::Killed : MomentEnd::Ended;
  if (!over || kill_when_done) {
    end(SIGKILL);
    return killed() ? MomentEnd::Killed : over ? MomentEnd::Passed : MomentEnd::TimedOut;
  }
  end(SIGTERM);
  if (program->Running()) {
    end(SIGKILL);
    return MomentEnd::TimedOut;
  }
  return killed() && Diag_Count(app, "stop requested") == stops_before ? MomentEnd::Killed : MomentEnd::Passed;
}

// The day the records of a test carry: the day the test program first asks,
// kept for its whole run, so that a test that runs across midnight still
// finds the records it sent in the month file and the archive it expects.
inline const std::tm& Test_Day() {
  static const std::tm day = [] {
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    return today;
  }();
  return day;
}

// A SIEMENS HICOM 150 record of the test's day, as the exchange prints it,
// to the number given.
inline std::string Siemens_Record_Today(const std::string& number) {
  const std::tm& today = Test_Day();
  char day_month[32];
  std::snprintf(day_month, sizeof day_month, "%02d.%02d.", today.tm_mday, today.tm_mon + 1);
  return test::Siemens_Line(day_month, "10:15:00", "T12", "201", "00:01:00", number);
}

// The month database of the test's day's calls.
inline std::string This_Month_File() {
  const std::tm& today = Test_Day();
  char month_file[64];
  std::snprintf(month_file, sizeof month_file, "Report-%02d%04d.db", today.tm_mon + 1, today.tm_year + 1900);
  return month_file;
}

// The dialled number of the n-th record a test sends.
inline std::string Numbered(int n) {
  char number[16];
  std::snprintf(number, sizeof number, "02%07d", n);
  return number;
}

// The rows of a month database; 0 while it is missing or busy.
inline int Month_Rows(const std::filesystem::path& month) {
  std::error_code ec;
  if (!std::filesystem::exists(month, ec)) return 0;
  try {
    SQLite::Database db(month.string(), SQLite::OPEN_READONLY);
    db.setBusyTimeout(2000);
    return db.execAndGet("SELECT count(*) FROM Data").getInt();
  } catch (const std::exception&) {
    return 0;
  }
}

// The calls each summary file of a month has summed (its count columns), by
// file name; a summary file that does not exist is left out.
inline std::map<std::string, long long> Summed_Calls(const std::filesystem::path& record, const std::string& month_file) {
  std::string sum;
  for (const std::string& stem : Summary_Stems()) sum += std::string(sum.empty() ? "" : " + ") + "total(\"C" + stem + "\")";
  std::map<std::string, long long> out;
  for (SummaryKind kind : kSummaryKinds) {
    const std::filesystem::path file = record / Summary_File_Name(kind, month_file);
    if (!std::filesystem::exists(file)) continue;
    SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
    out[file.filename().string()] = db.execAndGet("SELECT CAST(" + sum + " AS INTEGER) FROM Data").getInt64();
  }
  return out;
}

}  // namespace ovira::test
