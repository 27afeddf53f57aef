#pragma once
#include <string_view>

namespace ovira {

// The waits of the web report server in milliseconds. The program uses the
// defaults; tests (and a curious operator) shorten them through OVIRA_TIMINGS,
// the list "Name=ms,Name=ms" that the main program reads too: names of other
// programs are passed over, values that are not whole numbers from 0 to
// 86400000 are ignored. A timer whose interval is 0 never ticks.
struct WebTimings {
  int WebIdleClose = 60000;    // a connection with no traffic for this long between requests is closed
  int WebRequestWhole = 20000; // a request not whole this long after its first byte closes its connection
  int WebRefreshFirst = 2000;  // the first look at OviraWS and OviraWSAction after the start
  int WebRefresh = 15000;      // later looks at OviraWS
  int WebAutoClose = 58000;    // heartbeat, and the end in the minute after midnight
  int WebLogoutTick = 5000;    // one tick of a session's lifetime
  int WebRequestLamp = 1000;   // the request lamp goes out
};

void Apply_Web_Timings_Text(WebTimings& timings, std::string_view text);
// The defaults with OVIRA_TIMINGS applied.
WebTimings Web_Timings_From_Environment();

}  // namespace ovira
