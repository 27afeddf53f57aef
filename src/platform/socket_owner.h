#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ovira {

// The user that owns the other end of a TCP connection made on this machine
// over the loopback network: the socket whose local port is peer_port and
// whose remote port is our_port, both on a loopback address. Linux lists
// every socket with its owner in /proc/net/tcp and /proc/net/tcp6. Empty
// when no such socket is listed (it closed already, or it is not local).
std::optional<unsigned> Loopback_Peer_Uid(uint16_t peer_port, uint16_t our_port);

// The same search in the text of one such table (tcp6: addresses of 32 hex
// digits).
std::optional<unsigned> Find_Loopback_Socket_Uid(std::string_view table, uint16_t local_port,
                                                 uint16_t remote_port);

// Who listens on a TCP port of this machine (on any address): the owner's
// user id and, where this user may look into the process, its id and
// program name (pid 0 and an empty name otherwise).
struct PortListener {
  unsigned uid = 0;
  int pid = 0;
  std::string program;
};
std::optional<PortListener> Tcp_Port_Listener(uint16_t port);

// The listening socket on a port in the text of one such table: its owner
// and its inode.
struct ListeningSocket {
  unsigned uid = 0;
  unsigned long inode = 0;
};
std::optional<ListeningSocket> Find_Listening_Socket(std::string_view table, uint16_t port);

}  // namespace ovira
