#pragma once
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace ovira::test {

// A TCP port that was free a moment ago and that no other test process on
// this machine is handed while this one runs. The kernel's pick alone is not
// enough: the probe closes before the program under test listens, and tests
// running side by side can be given the same number in that gap; the second
// program then falls back to another port while its test talks to the first
// one's server. Each handed-out number is claimed by a lock on a file named
// after it, held until this process ends.
inline uint16_t Free_Port() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ovira-test-ports";
  std::error_code ec;
  if (std::filesystem::create_directory(folder, ec)) ::chmod(folder.c_str(), 01777);
  uint16_t port = 0;
  for (int attempt = 0; attempt < 200; ++attempt) {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof addr;
    const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                       ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &length) == 0;
    ::close(probe);
    if (!bound) continue;
    port = ntohs(addr.sin_port);
    const int claim = ::open((folder / std::to_string(port)).c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    // Without the folder the number is still worth handing out.
    if (claim < 0) return port;
    if (::flock(claim, LOCK_EX | LOCK_NB) == 0) return port;  // the descriptor stays open: the claim lasts
    ::close(claim);
  }
  return port;
}

}  // namespace ovira::test
