#pragma once

namespace ovira {

// The collector's timer intervals in milliseconds. The program uses the
// defaults; tests may shorten them through the environment variable
// OVIRA_CORVEX_TIMINGS, a list of name=ms pairs separated by commas, e.g.
// "link_first=50,link=300,copy_check=1500". Names: link_first, link,
// copy_check, copy_later, show_poll, port_retry, auto_hide, lamp.
struct CollectorTimings {
  int link_first = 200;    // Timer4 until the status link is first up
  int link = 7000;         // Timer4 from then on
  int copy_check = 13000;  // Timer5, first tick
  int copy_later = 10000;  // Timer5, later ticks
  int show_poll = 5000;    // Timer1
  int port_retry = 10000;  // Timer2
  int auto_hide = 1000;    // Timer3
  int lamp = 300;          // Timer_Clear_LedIP_In, Timer_Clear_LedIP
};

// The defaults with the overrides of OVIRA_CORVEX_TIMINGS (unknown names and
// values below 1 are ignored).
CollectorTimings Collector_Timings_From_Environment();

}  // namespace ovira
