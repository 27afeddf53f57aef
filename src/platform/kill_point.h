#pragma once
// Named moments at which a test may end the process as a kill -9 would, to
// show that every moment of the intake and the store is safe to die in.
// OVIRA_KILL_AT=<moment>[@<n>] ends the process with SIGKILL the n-th time
// (the first when no n is given) it reaches that moment; without the
// variable a moment costs one comparison.
#include <string_view>

namespace ovira {

inline constexpr const char* kKillAtVariable = "OVIRA_KILL_AT";

void Kill_Point(std::string_view moment);

}  // namespace ovira
