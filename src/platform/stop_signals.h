#pragma once
#include <functional>

namespace ovira {

// Runs on_stop on the event loop when the process receives SIGTERM, SIGINT
// or SIGHUP (the operating system or the desktop session asking it to end).
// Needs a running QCoreApplication; call once per program.
void Install_Stop_Signals(std::function<void(int signal)> on_stop);

}  // namespace ovira
