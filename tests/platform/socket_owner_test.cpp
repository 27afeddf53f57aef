/*
 * Checks how the owner of a TCP socket is found from the kernel's socket table. Fixed tables in
 * the layout of Linux's /proc/net/tcp and tcp6 come first, so that each matching rule is tried on
 * known rows. The later tests open real loopback sockets in this process and compare the answers
 * with its own user and process ids.
 */
#include "platform/socket_owner.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ovira {
namespace {

// The kernel's table: the owner of the socket whose local end is the peer's
// port and whose remote end is ours, on loopback addresses only.
TEST(SocketOwner, FindsTheLoopbackSocketByItsTwoPorts) {
  const std::string tcp =
      "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
      "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 11 1\n"
      "   1: 0100007F:1F90 0100007F:C350 01 00000000:00000000 00:00000000 00000000  1000        0 12 1\n"
      "   2: 0100007F:C350 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1001        0 13 1\n"
      "   3: 0A00000A:C352 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1003        0 14 1\n";
  const std::string tcp6 =
      "  sl  local_address                         remote_address                        st tx_queue rx_queue tr "
      "tm->when retrnsmt   uid  timeout inode\n"
      "   0: 0000000000000000FFFF00000100007F:C351 0000000000000000FFFF00000100007F:1F90 01 00000000:00000000 "
      "00:00000000 00000000  1002        0 15 1\n";
  struct {
    const std::string* table;
    // Both ports are given from the peer's side: its own port is local, and our server port is
    // remote.
    uint16_t local, remote;
    std::optional<unsigned> uid;
  } cases[] = {
      {&tcp, 0xC350, 0x1F90, 1001u},        // the peer's end, not our accepted end (uid 1000)
      {&tcp, 0xC352, 0x1F90, std::nullopt},  // from another machine's address
      {&tcp, 0xC399, 0x1F90, std::nullopt},  // not listed
      {&tcp6, 0xC351, 0x1F90, 1002u},       // an IPv4 peer on an IPv6 socket
  };
  for (const auto& c : cases)
    EXPECT_EQ(Find_Loopback_Socket_Uid(*c.table, c.local, c.remote), c.uid) << c.local;
}

// Only a listening row (state 0A) on the port counts, on any address.
TEST(SocketOwner, FindsTheListenerOfAPort) {
  // Port 1F90 is also the remote port of row 0, and C350 is a local port in state 01 (connected);
  // neither may pass for a listener.
  const std::string tcp =
      "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
      "   0: 0100007F:C350 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1001        0 13 1\n"
      "   1: 00000000:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 4711 1\n";
  struct {
    uint16_t port;
    unsigned uid;
    unsigned long inode;
    bool found;
  } cases[] = {{0x1F90, 1000, 4711, true}, {0xC350, 0, 0, false}, {0x1F91, 0, 0, false}};
  for (const auto& c : cases) {
    const auto found = Find_Listening_Socket(tcp, c.port);
    ASSERT_EQ(found.has_value(), c.found) << c.port;
    if (!found) continue;
    EXPECT_EQ(found->uid, c.uid);
    EXPECT_EQ(found->inode, c.inode);
  }
}

// A port this process listens on names this process and its program.
TEST(SocketOwner, TheListenerOfAPortHeldHereIsThisProcess) {
  const int server = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in addr is still zero, so the kernel picks a free one; getsockname must read it back
  // before the look-up.
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(server, 1), 0);
  socklen_t len = sizeof addr;
  ::getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);
  const auto holder = Tcp_Port_Listener(ntohs(addr.sin_port));
  ASSERT_TRUE(holder.has_value());
  EXPECT_EQ(holder->uid, ::geteuid());
  EXPECT_EQ(holder->pid, ::getpid());
  EXPECT_FALSE(holder->program.empty());
  ::close(server);
  // addr still holds the port number after the close, so the same look-up must now find nobody.
  EXPECT_FALSE(Tcp_Port_Listener(ntohs(addr.sin_port)).has_value());
}

TEST(SocketOwner, AConnectionOfThisProcessBelongsToItsUser) {
  const int server = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(server, 1), 0);
  socklen_t len = sizeof addr;
  ::getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);
  const uint16_t server_port = ntohs(addr.sin_port);
  const int client = ::socket(AF_INET, SOCK_STREAM, 0);
  // No accept is needed: the kernel completes the handshake into the listen queue, so the
  // connection is already established when connect returns.
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  sockaddr_in mine{};
  len = sizeof mine;
  ::getsockname(client, reinterpret_cast<sockaddr*>(&mine), &len);
  // The client plays the peer, so its port, chosen by the kernel at connect, goes first and the
  // server's second.
  EXPECT_EQ(Loopback_Peer_Uid(ntohs(mine.sin_port), server_port), std::optional<unsigned>(::geteuid()));
  ::close(client);
  ::close(server);
}

}  // namespace
}  // namespace ovira
