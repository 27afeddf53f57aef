#pragma once
// Restarting one site's collector, so that it reads its settings section
// again: the collector is asked to close, and a new copy starts only once
// the old one has left the instance registry, since a copy that finds
// another of its site registered ends itself.
#include <functional>

namespace ovira {

class MainProgram;

struct CollectorRestartTimings {
  int poll_ms = 100;        // how often the registry is looked at
  int give_up_ms = 20000;   // an old copy still registered then is left alone
};

// Asks Corvex<site> to close (the close permission is given for the request
// and set back afterwards), waits on the event loop until no copy of it is
// registered, then starts it again when start_again. done(started) runs at
// the end; started is false when no start was asked for, the old copy did
// not leave in time (logged) or the start failed.
void Restart_Collector(MainProgram& program, int site, bool start_again, std::function<void(bool started)> done = {},
                       CollectorRestartTimings timings = {});

}  // namespace ovira
