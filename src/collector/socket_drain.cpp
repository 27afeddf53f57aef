#include "collector/socket_drain.h"

#include <QTcpSocket>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

namespace ovira {

namespace {

// One non-blocking read of at most `most` bytes; 0 at the end of the
// stream or when nothing is there, -1 on an error.
ssize_t Read_Some(int fd, std::vector<char>& buffer, size_t most) {
  for (;;) {
    const ssize_t n = ::recv(fd, buffer.data(), std::min(buffer.size(), most), MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

// Reads while `more` says so and `until` has not passed (at most `room`
// bytes); false once the exchange has ended its side or the connection failed.
bool Read_While(int fd, std::vector<char>& buffer, const std::function<void(std::string_view)>& feed,
                const std::function<bool()>& more, std::chrono::steady_clock::time_point until, size_t& room,
                size_t& total) {
  while (room > 0 && more()) {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (wait.count() <= 0) return true;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(wait.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return true;
    const ssize_t n = Read_Some(fd, buffer, room);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return false;
    room -= static_cast<size_t>(n);
    total += static_cast<size_t>(n);
    feed(std::string_view(buffer.data(), static_cast<size_t>(n)));
  }
  return true;
}

}  // namespace

size_t Drain_Socket(QTcpSocket& socket, const std::function<void(std::string_view)>& feed,
                    const std::function<bool()>& record_open, int grace_ms, int settle_ms,
                    const std::function<void()>& before_shut) {
  size_t total = 0;
  if (socket.bytesAvailable() > 0) {
    const QByteArray kept = socket.readAll();
    total += static_cast<size_t>(kept.size());
    feed(std::string_view(kept.constData(), static_cast<size_t>(kept.size())));
  }
  // The socket of a connection still being made is hidden until the
  // program has seen it made: a connection the system has made already is
  // taken up here (without the program's Connect event), so it can be read.
  if (socket.state() == QAbstractSocket::ConnectingState) socket.waitForConnected(1);
  const auto fd = static_cast<int>(socket.socketDescriptor());
  if (fd < 0) return total;
  std::vector<char> buffer(64 * 1024);
  // What the system holds now: read exactly that, so that an exchange that
  // sends without end cannot keep the close waiting.
  int queued = 0;
  if (::ioctl(fd, FIONREAD, &queued) != 0) queued = 0;
  size_t left = queued > 0 ? static_cast<size_t>(queued) : 0;
  while (left > 0) {
    const ssize_t n = Read_Some(fd, buffer, left);
    if (n <= 0) break;
    left -= static_cast<size_t>(n);
    total += static_cast<size_t>(n);
    feed(std::string_view(buffer.data(), static_cast<size_t>(n)));
  }
  const auto now = std::chrono::steady_clock::now();
  size_t room = kMaxDrainTail;
  // A record on its way: its end is waited for a little while, the
  // connection still open both ways.
  const auto open = [&] { return record_open && record_open(); };
  const bool both_open =
      Read_While(fd, buffer, feed, open, now + std::chrono::milliseconds(std::max(grace_ms, 0)), room, total);
  // The last moment the exchange can still be answered (an exchange that
  // has ended its side may still read).
  if (before_shut) before_shut();
  if (!both_open) return total;
  // Then the collector's side is shut, so that the exchange learns of the
  // close, and what it sent before that is read until it ends its side.
  ::shutdown(fd, SHUT_WR);
  Read_While(
      fd, buffer, feed, [] { return true; }, std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(settle_ms, 0)),
      room, total);
  return total;
}

bool Write_Out(QTcpSocket& socket, int most_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(most_ms, 0));
  while (socket.bytesToWrite() > 0 && socket.state() == QAbstractSocket::ConnectedState) {
    socket.flush();
    if (socket.bytesToWrite() == 0) break;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (wait.count() <= 0) break;
    pollfd p{static_cast<int>(socket.socketDescriptor()), POLLOUT, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(wait.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (p.revents & (POLLERR | POLLHUP)) != 0) break;
  }
  return socket.bytesToWrite() == 0;
}

}  // namespace ovira
