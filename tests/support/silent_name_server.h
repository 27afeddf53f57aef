#pragma once
// A name server of the test's own that never answers: a UDP socket on
// loopback that takes every query and replies to none, as a name server
// that is down or cut off leaves a lookup waiting for the system
// resolver's time. It counts the queries that reached it.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace ovira::test {

class SilentNameServer {
 public:
  SilentNameServer() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port_ = ntohs(address.sin_port);
  }
  ~SilentNameServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  SilentNameServer(const SilentNameServer&) = delete;
  SilentNameServer& operator=(const SilentNameServer&) = delete;

  bool ok() const { return port_ != 0; }
  // As MailSenderOptions::name_servers takes it.
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // The queries taken so far (each read off the socket, never answered).
  int queries() {
    char datagram[1500];
    while (fd_ >= 0 && ::recv(fd_, datagram, sizeof datagram, 0) >= 0) ++queries_;
    return queries_;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  int queries_ = 0;
};

}  // namespace ovira::test
