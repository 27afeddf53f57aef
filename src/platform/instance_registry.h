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
  void Handle_Line(const std::string& line);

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
