/*
 * Hands a signal over to the event loop: the handler writes its number as one byte into a socket
 * pair, and a notifier on the other end reads it and calls on_stop.
 */
#include "platform/stop_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace ovira {

namespace {
int g_pipe[2] = {-1, -1};

extern "C" void On_Signal(int sig) {
  const char c = static_cast<char>(sig);
  ssize_t n = ::write(g_pipe[1], &c, 1);  // async-signal-safe hand-off to the loop
  (void)n;
}
}  // namespace

void Install_Stop_Signals(std::function<void(int signal)> on_stop) {
  if (g_pipe[0] >= 0) return;
  // The pair must exist before the handlers are set, since On_Signal writes to it.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [on_stop = std::move(on_stop)]() {
    char c = 0;
    if (::read(g_pipe[0], &c, 1) == 1) on_stop(c);
  });
  struct sigaction sa {};
  sa.sa_handler = On_Signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace ovira
