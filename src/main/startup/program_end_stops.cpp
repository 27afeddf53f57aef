#include "main/startup/program_end_stops.h"

#include <map>

namespace ovira {

namespace {

struct EndStops {
  std::map<int, ProgramEndStop> stops;  // by handle: the order registered
  int next = 1;
};

EndStops& End_Stops() {
  static EndStops stops;
  return stops;
}

}  // namespace

int Add_Program_End_Stop(ProgramEndStop stop) {
  EndStops& s = End_Stops();
  const int handle = s.next++;
  s.stops.emplace(handle, std::move(stop));
  return handle;
}

void Remove_Program_End_Stop(int handle) { End_Stops().stops.erase(handle); }

void Run_Program_End_Stops(const std::string& why) {
  EndStops& s = End_Stops();
  // Only those registered now run, each found anew after the one before:
  // a stop may end (and so remove) others, or add some.
  const int last = s.next;
  for (int after = 0;;) {
    const auto it = s.stops.upper_bound(after);
    if (it == s.stops.end() || it->first >= last) return;
    after = it->first;
    const ProgramEndStop stop = it->second;  // a copy: the stop may remove itself
    if (stop) stop(why);
  }
}

}  // namespace ovira
