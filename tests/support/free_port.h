#pragma once
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace ovira::test {

namespace free_port_detail {

// Binds a probe to `port` (0: the kernel picks) and answers the port it got,
// 0 when the bind failed. A plain bind, without address reuse, so a port with
// connections still winding down is passed over as well.
inline uint16_t Probe(uint16_t port) {
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  addr.sin_port = htons(port);
  socklen_t length = sizeof addr;
  const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                     ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &length) == 0;
  ::close(probe);
  return bound ? ntohs(addr.sin_port) : 0;
}

}  // namespace free_port_detail

// A TCP port for a program a test starts, free now and kept from every other
// taker while this test process runs. The program binds it only later, so
// the port must not be one the kernel could meanwhile hand to any socket of
// the machine: it is taken below the kernel's range of passing ports, where
// neither a listener on port 0 nor an outgoing connection ever lands. Among
// the tests themselves each number is claimed by a lock on a file named
// after it, held until this process ends.
inline uint16_t Free_Port() {
  namespace fs = std::filesystem;
  long low = 32768;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low;
  const long first = 20000;  // above the system's own default ports (the status port is 19009)
  const long span = low - first;
  if (span <= 1000) return free_port_detail::Probe(0);  // no room below the range: the kernel's pick
  const fs::path folder = fs::temp_directory_path() / "ovira-test-ports";
  std::error_code ec;
  if (fs::create_directory(folder, ec)) ::chmod(folder.c_str(), 01777);
  static long calls = 0;
  const long start = (static_cast<long>(::getpid()) * 7919 + 131 * calls++) % span;
  for (long n = 0; n < span; ++n) {
    const auto port = static_cast<uint16_t>(first + (start + n) % span);
    const int claim = ::open((folder / std::to_string(port)).c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (claim < 0) break;
    // The descriptor stays open while the port is ours: the claim lasts.
    if (::flock(claim, LOCK_EX | LOCK_NB) == 0 && free_port_detail::Probe(port) == port) return port;
    ::close(claim);
  }
  return free_port_detail::Probe(0);
}

}  // namespace ovira::test
