/*
 * Turns durations written as minutes and seconds into a count of seconds, and adds two of them
 * through that count. Malformed text comes back from Duration_Text_Seconds as nullopt, which the
 * sum replaces with zero.
 */
#include "shared/duration_text.h"

#include <cstdio>

#include "shared/text.h"

namespace ovira {

namespace {
// Far beyond any duration; more minutes than this are malformed.
constexpr std::size_t kMaxMinuteDigits = 12;
}  // namespace

std::optional<long long> Duration_Text_Seconds(std::string_view text) {
  const std::string_view t = Trim_Blanks_View(text);
  if (t.empty() || t == "0" || t == "-") return 0;
  // The length is tested first, since size() - 3 would wrap on a shorter text.
  if (t.size() < 3 || t[t.size() - 3] != ':') return std::nullopt;
  const std::string_view minutes = t.substr(0, t.size() - 3);
  const std::string_view seconds = t.substr(t.size() - 2);
  if (!Is_All_Digits(seconds) || (!minutes.empty() && !Is_All_Digits(minutes)) || minutes.size() > kMaxMinuteDigits)
    return std::nullopt;
  const long long s = (seconds[0] - '0') * 10 + (seconds[1] - '0');
  if (s > 59) return std::nullopt;
  long long m = 0;
  // At most twelve digits get here, so neither m nor m * 60 can overflow.
  for (char c : minutes) m = m * 10 + (c - '0');
  return m * 60 + s;
}

std::string Line_Result_Time_Add(std::string_view strDataKeep, std::string_view strDataAdd) {
  const long long total = Duration_Text_Seconds(strDataKeep).value_or(0) + Duration_Text_Seconds(strDataAdd).value_or(0);
  char buf[64];
  // "0:50" and "1:15" add up to 125 seconds, written "2:05".
  std::snprintf(buf, sizeof buf, "%lld:%02lld", total / 60, total % 60);
  return buf;
}

}  // namespace ovira
