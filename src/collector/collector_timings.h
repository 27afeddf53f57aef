#pragma once

namespace ovira {

// The collector's timer intervals in milliseconds. The program uses the
// defaults; tests may shorten them through the environment variable
// OVIRA_CORVEX_TIMINGS, a list of name=ms pairs separated by commas, e.g.
// "link_first=50,link=300,copy_check=1500". Names: link_first, link,
// copy_check, copy_later, show_poll, port_retry, auto_hide, lamp, ip_retry,
// reconnect, nec_first, nec_fast, nec_idle, nec_wait, answer, ack,
// close_lamp, unlock, drain, copy_wait, and the write bound of one exchange connection:
// input_window (ms) and input_bytes (bytes per window).
struct CollectorTimings {
  int link_first = 200;    // Timer4 until the status link is first up
  int link = 7000;         // Timer4 from then on
  int copy_check = 13000;  // Timer5, first tick
  int copy_later = 10000;  // Timer5, later ticks
  int show_poll = 5000;    // Timer1
  int port_retry = 10000;  // Timer2
  int auto_hide = 1000;    // Timer3
  int lamp = 300;          // Timer_Clear_LedIP_In, Timer_Clear_LedIP
  int ip_retry = 5000;     // TimerIP: reconnect after a close or an error; listen again after a failure
  int reconnect = 10000;   // TimerReConnectToServer: one tick of the silence countdown
  int nec_first = 5000;    // TimerNECsv8300 after the connection
  int nec_fast = 500;      // TimerNECsv8300 after an acknowledged block
  int nec_idle = 10000;    // TimerNECsv8300 after "no records"
  int nec_wait = 10000;    // TimerNECsv8300_Wait
  int answer = 1500;       // TimerPanaUser, TimerPanaPwd
  int ack = 300;           // Timer_LG_Ericsson_iPECS
  int close_lamp = 350;    // Timer_IPServer_CloseShow
  int unlock = 60000;      // the server editors lock again by themselves, counted in Timer1 ticks
  int drain = 2000;        // a closing connection waits this long for the end of a record on its way
  int copy_wait = 500;     // a new copy looks this often whether the copy before it has ended
  int input_window = 60000;      // the window of an exchange connection's write bound
  int input_bytes = 1024 * 1024;  // bytes one connection may write to the hand-off file and archive per window
};

// The defaults with the overrides of OVIRA_CORVEX_TIMINGS (unknown names and
// values below 1 are ignored).
CollectorTimings Collector_Timings_From_Environment();

}  // namespace ovira
