#pragma once
// Named moments at which a test may end the process as a kill -9 would, to
// show that every moment of the intake and the store is safe to die in.
// OVIRA_KILL_AT=<moment>[@<n>] ends the process with SIGKILL once the
// progress of its reaches of that moment adds up to n (the first reach when
// no n is given); without the variable a moment costs one comparison.
#include <string_view>

namespace ovira {

inline constexpr const char* kKillAtVariable = "OVIRA_KILL_AT";

// `progress`: how far the work has come at this reach (the calls a commit
// stored, say), so that a moment is placed by a count of records, not by
// how many reaches a build's speed makes of it; one by default.
void Kill_Point(std::string_view moment, long progress = 1);

}  // namespace ovira
