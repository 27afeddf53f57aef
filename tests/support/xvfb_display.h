#pragma once
// A private X server (Xvfb) for tests that drive the built programs from
// outside with xdotool, and take pictures of their windows with ImageMagick's
// import. Tests skip where the tools are not installed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/folder_files.h"
#include "support/program_child.h"
#include "support/window_fixture.h"

extern char** environ;

namespace ovira::test {

// A child process started from an argument vector, with the environment of
// the test changed by `extra_env` ("NAME=value" sets, "NAME" alone removes),
// its output appended to a file. Killed when the object goes.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
        const std::filesystem::path& output) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const auto& x : extra_env) {
      const size_t eq = x.find('=');
      const std::string key = (eq == std::string::npos ? x : x.substr(0, eq)) + "=";
      std::erase_if(env, [&](const std::string& v) { return v.rfind(key, 0) == 0; });
      if (eq != std::string::npos) env.push_back(x);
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
    Eventually([&] { return Ended(); }, std::chrono::seconds(30));
  }
  // True once the process has ended; its exit status in *status.
  bool Ended(int* status = nullptr) {
    if (!ended_ && pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    if (status) *status = status_;
    return ended_;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

// The X server, on a display number nobody uses; its log goes to `log`.
// The server picks the number itself (-displayfd) and tells it through a
// pipe once it listens: tests running side by side can never pick the same
// free-looking number and have one server fail while the other's socket
// passes for its own. It never resets (-noreset): a server whose last client
// leaves resets and drops every client that has connected and not yet been
// answered, so a program starting while an xdotool search ends would be
// turned away ("could not connect to display"). A display is used only
// once a client has been answered on it; one that does not answer is ended
// and another server started.
class XvfbDisplay {
 public:
  XvfbDisplay() = default;
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;
  ~XvfbDisplay() { End_Server(); }
  // False (and nothing started) when Xvfb, xdotool or import is missing.
  bool Start(const std::filesystem::path& log) {
    xvfb_ = QStandardPaths::findExecutable("Xvfb").toStdString();
    xdotool_ = QStandardPaths::findExecutable("xdotool").toStdString();
    import_ = QStandardPaths::findExecutable("import").toStdString();
    if (xvfb_.empty() || xdotool_.empty() || import_.empty()) return false;
    log_ = log;
    Launch();
    return true;
  }
  // True once a server listens on its display and has answered a client
  // there; false when none did in three tries of 30 s each.
  bool Ready() {
    if (!display_.empty()) return true;
    if (xvfb_.empty()) return false;
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (attempt > 0) Launch();
      const std::string number = Number_Told();
      if (!number.empty() && Answers_On(":" + number)) {
        display_ = ":" + number;
        return true;
      }
      Append_Log("the X server " + (number.empty() ? std::string("told no display") : "on :" + number + " did not answer") +
                 "; starting another\n");
      End_Server();
    }
    return false;
  }
  const std::string& display() const { return display_; }
  // True when a new client of the display is answered.
  bool Answers() { return !display_.empty() && Answers_On(display_); }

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
  void Focus(const std::string& window) { Xdo({"windowfocus", "--sync", QString::fromStdString(window)}); }
  void Keys(const QStringList& keys) { Xdo(QStringList{"key", "--delay", "80"} + keys); }
  // A picture of the window in the test artefacts folder; empty when none
  // could be taken.
  std::filesystem::path Screenshot(const std::string& window, const std::string& name) {
    const std::filesystem::path folder = Test_Artefacts_Folder();
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (name + ".png");
    QProcess p;
    p.start(QString::fromStdString(import_), {"-display", QString::fromStdString(display_), "-window",
                                              QString::fromStdString(window), QString::fromStdString(file.string())});
    p.waitForFinished(30000);
    return std::filesystem::exists(file) ? file : std::filesystem::path();
  }

 private:
  // A new server, its display number to come through a pipe.
  void Launch() {
    int fds[2];
    if (::pipe(fds) != 0) return;  // Ready() then says the server never came
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    server_ = std::make_unique<Child>(std::vector<std::string>{xvfb_, "-displayfd", std::to_string(fds[1]), "-noreset",
                                                               "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                                      std::vector<std::string>{}, log_);
    ::close(fds[1]);
    number_fd_ = fds[0];
  }
  // The number the server told once it listened; empty when it ended or
  // said nothing for 30 s.
  std::string Number_Told() {
    if (number_fd_ < 0) return "";
    std::string said;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (said.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{number_fd_, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) continue;
      char buf[32];
      const ssize_t n = ::read(number_fd_, buf, sizeof buf);
      if (n <= 0) break;
      said.append(buf, static_cast<size_t>(n));
    }
    ::close(number_fd_);
    number_fd_ = -1;
    const size_t end = said.find('\n');
    if (end == std::string::npos || end == 0) return "";
    return said.substr(0, end);
  }
  // True when a client on `display` is answered by the server.
  bool Answers_On(const std::string& display) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display));
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(xdotool_), {"getdisplaygeometry"});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }
  // Ended by SIGTERM so that it takes its socket with it.
  void End_Server() {
    if (number_fd_ >= 0) ::close(number_fd_);
    number_fd_ = -1;
    if (server_) server_->Stop(SIGTERM);
    server_.reset();
  }
  void Append_Log(const std::string& text) { std::ofstream(log_, std::ios::app) << text; }

  std::string xvfb_, xdotool_, import_, display_;
  std::filesystem::path log_;
  int number_fd_ = -1;
  std::unique_ptr<Child> server_;
};

// The texts of the diagnostic logs under <app>/Temp, joined.
inline std::string Diag_Logs(const std::filesystem::path& app) {
  std::string all;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(app / "Temp", ec))
    if (e.path().filename().string().rfind("Diag-", 0) == 0) all += Read_Text(e.path());
  return all;
}

}  // namespace ovira::test
