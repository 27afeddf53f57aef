#pragma once
// Connections a test makes on 127.0.0.1: a listener on a port the system
// picks, and connections to a port a program listens on, none of which is
// ever a socket connected to itself.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <QTcpSocket>
#include <cstdint>

namespace ovira::test {

// A listening socket on 127.0.0.1; its port in *port. -1 when none could be
// made.
inline int Loopback_Listener(int* port, int backlog = 4) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  *port = ntohs(addr.sin_port);
  return fd;
}

// True when a connected socket is connected to itself. A connection to a
// port nobody listens on yet succeeds that way when the system gives the
// socket that same port as its own (a port from its range for outgoing
// connections): the test would take it for the program's and hold the port
// the program was to listen on.
inline bool Connected_To_Itself(int fd) {
  sockaddr_in mine{}, peer{};
  socklen_t mine_len = sizeof mine, peer_len = sizeof peer;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &mine_len) != 0 ||
      ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_len) != 0)
    return false;
  return mine.sin_port == peer.sin_port && mine.sin_addr.s_addr == peer.sin_addr.s_addr;
}
inline bool Connected_To_Itself(const QTcpSocket& s) {
  return s.localPort() == s.peerPort() && s.localAddress() == s.peerAddress();
}

// A connection to `port` on 127.0.0.1; -1 while nothing listens there (a
// socket that met itself is closed and counts as none).
inline int Connect_Loopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && !Connected_To_Itself(fd)) return fd;
  ::close(fd);
  return -1;
}

// Connects `s` to `port` on 127.0.0.1, waiting up to `wait_ms`; false (and
// `s` closed) when nothing listens there or the socket met itself.
inline bool Connect_Loopback(QTcpSocket& s, int port, int wait_ms) {
  s.abort();
  s.connectToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port));
  if (s.waitForConnected(wait_ms) && !Connected_To_Itself(s)) return true;
  s.abort();
  return false;
}

}  // namespace ovira::test
