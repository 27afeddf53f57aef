/*
 * Finds out who owns a TCP socket on this machine from the text of the kernel's socket tables. One
 * path gives the user at the far end of a loopback connection; the other finds the listener on a
 * port and then searches the process folders for a descriptor that links to its inode. Both split
 * table lines into fields and take the first row that their own test accepts, trying the IPv4
 * table before the IPv6 one.
 */
#include "platform/socket_owner.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ovira {

namespace {

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// The whole text must be hexadecimal digits and the number must fit T: for a 16-bit port "1F90"
// gives 8080, while "", "1F90x" and "12345" fail.
template <typename T>
bool Hex(std::string_view text, T& value) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// "ADDR:PORT" as the kernel prints it: the address is the bytes of the
// network-order address read as host-order 32-bit words.
bool Loopback_Endpoint(std::string_view text, uint16_t* port) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos || !Hex(text.substr(colon + 1), *port)) return false;
  const std::string_view address = text.substr(0, colon);
  if (address.size() != 8 && address.size() != 32) return false;
  unsigned char bytes[16] = {};
  for (size_t w = 0; w < address.size() / 8; ++w) {
    uint32_t word = 0;
    if (!Hex(address.substr(w * 8, 8), word)) return false;
    // Storing the word in host order brings back the network order of the bytes: on a
    // little-endian machine "0100007F" is stored as 7F 00 00 01, so bytes[0] is 127.
    std::memcpy(bytes + 4 * w, &word, 4);
  }
  if (address.size() == 8) return bytes[0] == 127;
  static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  static const unsigned char kOne[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  if (std::memcmp(bytes, kMapped, 12) == 0) return bytes[12] == 127;  // an IPv4 address on an IPv6 socket
  return std::memcmp(bytes, kOne, 16) == 0;
}

// A file that cannot be opened gives an empty text, in which the table searches find no row. The
// stream is read to its end because files under /proc report no useful size.
std::string Read_All(const char* file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// What `read` finds in the first line of a socket table it takes, each line
// handed to it as its blank-separated fields; nullopt when it takes none.
template <typename Read>
auto First_Row(std::string_view table, Read read) -> decltype(read(std::vector<std::string_view>{})) {
  size_t pos = 0;
  while (pos < table.size()) {
    size_t end = table.find('\n', pos);
    if (end == std::string_view::npos) end = table.size();
    // The heading line needs no special skip: its words fail the tests of both callers like any
    // other row that does not fit.
    if (auto found = read(Fields(table.substr(pos, end - pos)))) return found;
    pos = end + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<unsigned> Find_Loopback_Socket_Uid(std::string_view table, uint16_t local_port,
                                                 uint16_t remote_port) {
  return First_Row(table, [&](const std::vector<std::string_view>& f) -> std::optional<unsigned> {
    // sl local_address rem_address st tx:rx tr:when retrnsmt uid ...
    if (f.size() < 8) return std::nullopt;
    uint16_t local = 0, remote = 0;
    if (!Loopback_Endpoint(f[1], &local) || !Loopback_Endpoint(f[2], &remote)) return std::nullopt;
    if (local != local_port || remote != remote_port) return std::nullopt;
    unsigned uid = 0;
    const auto r = std::from_chars(f[7].data(), f[7].data() + f[7].size(), uid, 10);
    if (r.ec != std::errc()) return std::nullopt;
    return uid;
  });
}

// The row wanted is the peer's own end of the connection, so its local port is peer_port and its
// remote port is ours. With the two swapped, the search would find our end and give our own uid.
std::optional<unsigned> Loopback_Peer_Uid(uint16_t peer_port, uint16_t our_port) {
  for (const char* file : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    if (auto uid = Find_Loopback_Socket_Uid(Read_All(file), peer_port, our_port)) return uid;
  }
  return std::nullopt;
}

std::optional<ListeningSocket> Find_Listening_Socket(std::string_view table, uint16_t port) {
  return First_Row(table, [&](const std::vector<std::string_view>& f) -> std::optional<ListeningSocket> {
    // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
    if (f.size() < 10 || f[3] != "0A") return std::nullopt;  // 0A: listening
    const size_t colon = f[1].find(':');
    uint16_t local = 0;
    // Only the port is compared, so a listener on any local address counts, not just one on
    // loopback.
    if (colon == std::string_view::npos || !Hex(f[1].substr(colon + 1), local) || local != port)
      return std::nullopt;
    ListeningSocket found;
    const auto u = std::from_chars(f[7].data(), f[7].data() + f[7].size(), found.uid, 10);
    const auto i = std::from_chars(f[9].data(), f[9].data() + f[9].size(), found.inode, 10);
    if (u.ec != std::errc() || i.ec != std::errc()) return std::nullopt;
    return found;
  });
}

std::optional<PortListener> Tcp_Port_Listener(uint16_t port) {
  namespace fs = std::filesystem;
  std::optional<ListeningSocket> socket;
  for (const char* file : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    // When both tables hold a listener on the port, the one in the IPv4 table is taken.
    if ((socket = Find_Listening_Socket(Read_All(file), port))) break;
  }
  if (!socket) return std::nullopt;
  PortListener holder;
  // The table gives the uid whether or not the process can be found, so it is set before the
  // search and still returned if the search fails.
  holder.uid = socket->uid;
  // The process that holds the socket open: one of its descriptors links
  // to "socket:[inode]". Processes of other users are not readable here.
  const std::string link = "socket:[" + std::to_string(socket->inode) + "]";
  std::error_code ec;
  for (const fs::directory_entry& proc : fs::directory_iterator("/proc", ec)) {
    const std::string name = proc.path().filename().string();
    int pid = 0;
    const auto r = std::from_chars(name.data(), name.data() + name.size(), pid, 10);
    // Process folders have names made wholly of digits; entries such as "self" and "net" are
    // passed over here.
    if (r.ec != std::errc() || r.ptr != name.data() + name.size()) continue;
    std::error_code fd_ec;
    // With the error code, a descriptor folder that cannot be opened counts as empty and the
    // search goes on to the next process.
    for (const fs::directory_entry& fd : fs::directory_iterator(proc.path() / "fd", fd_ec)) {
      std::error_code link_ec;
      // A descriptor closed in the meantime gives an empty path, which never equals the link text.
      if (fs::read_symlink(fd.path(), link_ec).string() != link) continue;
      holder.pid = pid;
      std::string comm = Read_All((proc.path() / "comm").c_str());
      while (!comm.empty() && (comm.back() == '\n' || comm.back() == ' ')) comm.pop_back();
      holder.program = comm;
      // The first process found is the answer, even when several share the socket, as after a
      // fork.
      return holder;
    }
  }
  return holder;
}

}  // namespace ovira
