#include "platform/instance_registry.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/app_path.h"
#include "platform/diag_log.h"

namespace ovira {

namespace {

constexpr std::string_view kClose = "CLOSE\t";

enum class Reach { Sent, Busy, Gone, Failed };

// Connects to one instance socket and writes the message (may be empty).
// A socket nobody listens on any more is a left-over and is removed.
Reach Send_To(const std::filesystem::path& socket_path, std::string_view message) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string p = socket_path.string();
  if (p.size() >= sizeof addr.sun_path) return Reach::Failed;
  std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
  // Non-blocking: a stuck instance with a full queue must not hold the caller.
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return Reach::Failed;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == ECONNREFUSED) {
      std::error_code ec;
      std::filesystem::remove(socket_path, ec);
      return Reach::Gone;
    }
    // A full queue of waiting connections: the instance listens but has not
    // caught up yet (a loaded machine). It is there, though nothing reached it.
    if (err == EAGAIN) return Reach::Busy;
    return Reach::Failed;
  }
  size_t done = 0;
  while (done < message.size()) {
    ssize_t n = ::send(fd, message.data() + done, message.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return done == message.size() ? Reach::Sent : Reach::Failed;
}

bool Is_Socket(const std::filesystem::directory_entry& e) {
  struct stat st {};
  return ::lstat(e.path().c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The pid of a socket named "<name>-<pid>", or 0.
long Pid_Of(std::string_view file_name, std::string_view name) {
  if (file_name.size() <= name.size() + 1 || file_name.substr(0, name.size()) != name ||
      file_name[name.size()] != '-')
    return 0;
  const auto digits = file_name.substr(name.size() + 1);
  long pid = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  return (ec == std::errc() && end == digits.data() + digits.size()) ? pid : 0;
}

}  // namespace

std::filesystem::path Instance_Folder() { return App_Path() / "Run"; }

ProgramInstance::ProgramInstance(std::string name, std::string title, CloseRequest on_close_request)
    : socket_name_(std::move(name) + "-" + std::to_string(::getpid())),
      title_(std::move(title)),
      on_close_request_(std::move(on_close_request)) {}

ProgramInstance::~ProgramInstance() {
  if (!server_) return;
  // Connections still open go with the server. Their handlers are cut
  // first: the closing sockets would call them once more, with nothing left
  // to read and this instance half gone.
  for (QLocalSocket* s : server_->findChildren<QLocalSocket*>()) s->disconnect();
  server_->close();  // removes the socket file
}

bool ProgramInstance::Listen() {
  const auto folder = Instance_Folder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  ::chmod(folder.c_str(), 0700);
  const QString path = QString::fromStdString((folder / socket_name_).string());
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(path);  // a left-over of an ended process with our pid
  if (!server_->listen(path)) {
    Diag_Log(DiagEvent::Registry, "cannot register " + socket_name_ + ": " + server_->errorString().toStdString());
    server_.reset();
    return false;
  }
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
      auto reader = std::make_shared<InstanceMessageReader>();
      auto take = [this, s, reader] {
        const QByteArray received = s->readAll();
        for (const std::string& fragment :
             reader->Take(std::string_view(received.constData(), static_cast<size_t>(received.size())), title_))
          if (on_close_request_) on_close_request_(fragment);
      };
      QObject::connect(s, &QLocalSocket::readyRead, s, take);
      QObject::connect(s, &QLocalSocket::disconnected, s, [s, take] {
        take();
        s->deleteLater();
      });
      take();
    }
  });
  return true;
}

std::vector<std::string> InstanceMessageReader::Take(std::string_view received, std::string_view title) {
  std::vector<std::string> fragments;
  while (!received.empty()) {
    const size_t end = received.find('\n');
    const std::string_view part = received.substr(0, end);
    if (!overlong_ && held_.size() + part.size() > kMaxInstanceLine) {
      overlong_ = true;
      held_.clear();
      held_.shrink_to_fit();
    }
    if (!overlong_) held_.append(part);
    if (end == std::string_view::npos) break;
    received.remove_prefix(end + 1);
    if (!overlong_ && held_.starts_with(kClose)) {
      std::string fragment = held_.substr(kClose.size());
      if (!fragment.empty() && title.find(fragment) != std::string_view::npos) fragments.push_back(std::move(fragment));
    }
    held_.clear();
    overlong_ = false;
  }
  return fragments;
}

int Close_Windows_By_Title(std::string_view fragment) {
  if (fragment.empty() || fragment.find_first_of("\r\n") != std::string_view::npos) return 0;
  const std::string message = std::string(kClose) + std::string(fragment) + "\n";
  int reached = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(Instance_Folder(), ec)) {
    if (!Is_Socket(e)) continue;
    if (Send_To(e.path(), message) == Reach::Sent) ++reached;
  }
  return reached;
}

std::vector<long> Registered_Instances(std::string_view name) {
  std::vector<long> pids;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(Instance_Folder(), ec)) {
    const long pid = Pid_Of(e.path().filename().string(), name);
    if (pid == 0 || pid == ::getpid() || !Is_Socket(e)) continue;
    const Reach r = Send_To(e.path(), "");
    if (r == Reach::Sent || r == Reach::Busy) pids.push_back(pid);
  }
  return pids;
}

}  // namespace ovira
