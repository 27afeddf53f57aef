#pragma once
#include <cstdint>
#include <optional>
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

}  // namespace ovira
