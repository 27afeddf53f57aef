// The tests' connections on 127.0.0.1 never take a socket connected to
// itself for a program's.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <QTcpSocket>

#include "support/core_app.h"
#include "support/loopback_connect.h"

namespace ovira {
namespace {

// A socket whose own port is the one it connects to, with nothing
// listening there, meets itself: what a connection to a port from the
// system's range for outgoing connections can do before the program
// listens. It is told apart, raw and as a Qt socket; a listener's
// connection is not, and a port nobody listens on gives none.
TEST(LoopbackConnect, ASocketConnectedToItselfIsToldApart) {
  test::Core_App();
  const int self = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(self, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::getsockname(self, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  ASSERT_EQ(::connect(self, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  EXPECT_TRUE(test::Connected_To_Itself(self));
  ::close(self);

  QTcpSocket qt_self;
  ASSERT_TRUE(qt_self.bind(QHostAddress(QHostAddress::LocalHost), 0));
  qt_self.connectToHost(QHostAddress(QHostAddress::LocalHost), qt_self.localPort());
  ASSERT_TRUE(qt_self.waitForConnected(5000)) << qt_self.errorString().toStdString();
  EXPECT_TRUE(test::Connected_To_Itself(qt_self));
  qt_self.abort();

  int port = 0;
  const int listener = test::Loopback_Listener(&port);
  ASSERT_GE(listener, 0);
  const int fd = test::Connect_Loopback(port);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(test::Connected_To_Itself(fd));
  ::close(fd);
  QTcpSocket qt;
  EXPECT_TRUE(test::Connect_Loopback(qt, port, 5000));
  EXPECT_FALSE(test::Connected_To_Itself(qt));
  qt.abort();
  ::close(listener);
  EXPECT_EQ(test::Connect_Loopback(port), -1);
}

}  // namespace
}  // namespace ovira
