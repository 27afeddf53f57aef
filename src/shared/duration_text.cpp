#include "shared/duration_text.h"

#include <cstdio>

#include "shared/text.h"

namespace ovira {

namespace {

std::string_view Normalised(std::string_view text) { return text == "0" || text == "-" ? "0:00" : text; }

// The whole-number part of the leading number; sums of durations never hold
// fractions, so anything after a point is dropped.
long long Leading_Whole(std::string_view text) {
  const ScannedNumber n = Scan_Number(text);
  long long value = 0;
  for (char c : n.int_digits) {
    if (value > 100000000000000LL) break;  // far beyond any duration: stop growing
    value = value * 10 + (c - '0');
  }
  return n.negative ? -value : value;
}

std::string_view Seconds_Part(std::string_view text) { return text.size() <= 2 ? text : text.substr(text.size() - 2); }

std::string_view Minutes_Part(std::string_view text) {
  return text.size() <= 3 ? std::string_view() : text.substr(0, text.size() - 3);
}

}  // namespace

std::string Line_Result_Time_Add(std::string_view strDataKeep, std::string_view strDataAdd) {
  const std::string_view keep = Normalised(strDataKeep);
  const std::string_view add = Normalised(strDataAdd);
  long long seconds = Leading_Whole(Seconds_Part(keep)) + Leading_Whole(Seconds_Part(add));
  long long carry = 0;
  if (seconds > 59) {
    seconds -= 60;
    carry = 1;
  }
  const long long minutes = Leading_Whole(Minutes_Part(keep)) + Leading_Whole(Minutes_Part(add)) + carry;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld:%02lld", minutes, seconds);
  return buf;
}

}  // namespace ovira
