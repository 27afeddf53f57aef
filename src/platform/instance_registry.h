#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <filesystem>

class QLocalServer;

namespace ovira {

// Every running program of an installation listens on a local socket in
// <app>/Run, named "<name>-<pid>" ("Ovira-812", "Corvex3-977"). A close
// request names a title fragment; each instance compares it with its own
// window title and decides for itself whether to close. Only sockets of this
// installation are reached, so no other program's window is ever asked.
std::filesystem::path Instance_Folder();

// What one connection to an instance socket sends: lines ended by "\n". A
// close request is "CLOSE\t" and a title fragment; a copy that only checks
// whether the instance is there sends nothing. The reader hands on the
// fragments of the requests whose fragment occurs in the title (exact case)
// as their lines end; a line cut off by the end of the connection, and any
// other line, asks nothing. A request names a part of a window title, so a
// line longer than kMaxInstanceLine is passed over to its end instead of
// being held whole.
inline constexpr size_t kMaxInstanceLine = 4096;

class InstanceMessageReader {
 public:
  std::vector<std::string> Take(std::string_view received, std::string_view title);
  size_t held() const { return held_.size(); }

 private:
  std::string held_;
  bool overlong_ = false;  // the line being read is past the limit
};

class ProgramInstance {
 public:
  using CloseRequest = std::function<void(const std::string& fragment)>;
  // on_close_request runs on the event loop when a request's fragment occurs
  // in the title (exact case).
  ProgramInstance(std::string name, std::string title, CloseRequest on_close_request);
  ~ProgramInstance();
  ProgramInstance(const ProgramInstance&) = delete;
  ProgramInstance& operator=(const ProgramInstance&) = delete;

  // Starts listening; needs a QCoreApplication. False when the socket cannot
  // be made (the failure goes to the diagnostic log).
  bool Listen();
  void Set_Title(std::string title) { title_ = std::move(title); }
  const std::string& title() const { return title_; }
  const std::string& socket_name() const { return socket_name_; }

 private:
  std::string socket_name_;
  std::string title_;
  CloseRequest on_close_request_;
  std::unique_ptr<QLocalServer> server_;
};

// Sends a close request to every registered instance of this installation;
// returns at once with the number of instances reached. Each instance whose
// title contains the fragment (exact case) then closes if it agrees to. An
// empty fragment or one holding a line break asks nobody. Sockets left by
// ended programs are removed on the way.
int Close_Windows_By_Title(std::string_view fragment);

// Process ids of the live instances registered under the name (sockets
// "<name>-<pid>"), this process left out.
std::vector<long> Registered_Instances(std::string_view name);

}  // namespace ovira
