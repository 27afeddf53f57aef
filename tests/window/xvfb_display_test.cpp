// The private X server of the tests that drive the built programs answers
// every client that comes, however the others come and go.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "support/temp_app.h"
#include "support/xvfb_display.h"

namespace ovira {
namespace {

// A connection to the server of `display` (":n"), on the abstract socket a
// client tries first; -1 when none is made.
int Connect_Display(const std::string& display) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string name = "/tmp/.X11-unix/X" + display.substr(1);
  std::memcpy(addr.sun_path + 1, name.data(), name.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// Whether the server accepts the connection's set-up request (no
// authorisation, little-endian): the first byte of its answer is 1.
bool Set_Up(int fd) {
  const unsigned char request[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (::send(fd, request, sizeof request, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof request)) return false;
  pollfd p{fd, POLLIN, 0};
  unsigned char answer = 0;
  return ::poll(&p, 1, 30000) == 1 && ::recv(fd, &answer, 1, 0) == 1 && answer == 1;
}

// A program that has connected and not yet been answered when the last
// other client (an xdotool search) leaves is answered still: the server
// does not reset and drop it.
TEST(XvfbDisplay, AClientNotYetAnsweredWhenTheLastOtherOneLeavesIsAnswered) {
  test::TempApp app;
  test::XvfbDisplay x;
  if (!x.Start(app / "xvfb.txt"))
    GTEST_SKIP() << "Xvfb, xdotool or ImageMagick's import is not installed (scripts/setup-deps installs them)";
  ASSERT_TRUE(x.Ready()) << test::Read_Text(app / "xvfb.txt");
  const int waiting = Connect_Display(x.display());
  ASSERT_GE(waiting, 0) << x.display();
  // Taken by the server after the waiting one, answered, and gone.
  ASSERT_TRUE(x.Answers());
  EXPECT_TRUE(Set_Up(waiting)) << "the client connected before the last other one left was dropped";
  ::close(waiting);
}

}  // namespace
}  // namespace ovira
