/*
 * Turns a "Name=ms,Name=ms" list into fields of WebTimings. Reading the environment starts from
 * the struct's defaults and hands the text to the parser, which changes just the fields named by
 * valid items, so a bad item costs only itself.
 */
#include "webserver/web_timings.h"

#include <charconv>
#include <cstdlib>
#include <utility>

#include "shared/text.h"

namespace ovira {

void Apply_Web_Timings_Text(WebTimings& timings, std::string_view text) {
  static const std::pair<std::string_view, int WebTimings::*> kNames[] = {
      {"WebIdleClose", &WebTimings::WebIdleClose},   {"WebRefreshFirst", &WebTimings::WebRefreshFirst},
      {"WebRefresh", &WebTimings::WebRefresh},       {"WebAutoClose", &WebTimings::WebAutoClose},
      {"WebLogoutTick", &WebTimings::WebLogoutTick}, {"WebRequestLamp", &WebTimings::WebRequestLamp},
      {"WebRequestWhole", &WebTimings::WebRequestWhole},
  };
  for (const std::string& item : Split_Text(text, ",")) {
    const size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = Trim_Blanks(item.substr(0, eq));
    const std::string value = Trim_Blanks(item.substr(eq + 1));
    long number = -1;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The check on the end refuses trailing text, so "500ms" is skipped whole; an empty value
    // fails with an error code. The upper bound also keeps the cast to int below from overflowing.
    if (ec != std::errc() || end != value.data() + value.size() || number < 0 || number > 86400000) continue;
    for (const auto& [known, member] : kNames)
      if (name == known) timings.*member = static_cast<int>(number);
  }
}

WebTimings Web_Timings_From_Environment() {
  WebTimings timings;
  if (const char* text = std::getenv("OVIRA_TIMINGS")) Apply_Web_Timings_Text(timings, text);
  return timings;
}

}  // namespace ovira
