/*
 * Ends the process with SIGKILL at a moment named in the environment. The variable is parsed on
 * the first call and kept for the life of the process, so a later change to it has no effect.
 */
#include "platform/kill_point.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <string>

namespace ovira {

namespace {

struct KillAt {
  std::string moment;  // empty: no moment is asked for
  long nth = 1;
};

KillAt Read_Kill_At() {
  KillAt at;
  const char* text = std::getenv(kKillAtVariable);
  if (text == nullptr) return at;
  const std::string_view value(text);
  const std::size_t sign = value.find('@');
  at.moment = std::string(value.substr(0, sign));
  if (sign != std::string_view::npos) {
    const std::string_view count = value.substr(sign + 1);
    long n = 0;
    const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
    // A count that is not wholly a positive number leaves nth at 1: "x@3" gives 3, while "x@3a",
    // "x@0" and "x@" give 1.
    if (ec == std::errc() && end == count.data() + count.size() && n > 0) at.nth = n;
  }
  return at;
}

}  // namespace

void Kill_Point(std::string_view moment, long progress) {
  static const KillAt at = Read_Kill_At();
  static std::atomic<long> reached{0};
  if (at.moment.empty() || moment != at.moment) return;
  // fetch_add returns the sum before this reach, so progress is added again: with nth 5 and steps
  // of 3, the first call returns at 3 and the second goes on at 6.
  if (reached.fetch_add(progress) + progress < at.nth) return;
  // Said on the error output first, so that a test knows the moment came.
  const std::string said = "killed at " + at.moment + "\n";
  (void)!::write(STDERR_FILENO, said.data(), said.size());
  ::kill(::getpid(), SIGKILL);
}

}  // namespace ovira
