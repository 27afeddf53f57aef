#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "collector/tcp_records.h"

namespace ovira {

// What one exchange connection may write to the hand-off file and the raw
// archive together in one window of time. An exchange that sends without
// end (a wrong model setting, a fault, a stranger) must not fill the disk:
// once a window's bytes are used up, the lines wait for the next window and
// the input stops reading, so the exchange is held back by the connection
// itself and nothing it sent is lost.
struct InputBound {
  size_t bytes = 1024 * 1024;  // per window, both files together, line ends counted
  int window_ms = 60000;
};

// A line sink that passes lines on within the bound and keeps the rest, in
// order, for the next window. The window's list is no file and is not held.
class BoundedLineSink : public TcpLineSink {
 public:
  // Lines kept beyond this many bytes are dropped (and logged): only a
  // dialogue that keeps writing while its input is held could get there.
  static constexpr size_t kMaxHeld = 4 * 1024 * 1024;

  BoundedLineSink(TcpLineSink& out, InputBound bound) : out_(out), bound_(bound) {}
  ~BoundedLineSink() override { Log_Dropped(); }

  void Tcp_List_Add(std::string_view entry, ListTrim trim) override { out_.Tcp_List_Add(entry, trim); }
  void Tcp_Hand_Off(std::string_view line) override { Write(true, line); }
  void Tcp_Archive(std::string_view line) override { Write(false, line); }

  // True while lines wait for the next window: the input reads nothing
  // more until then. Starts a new window when the old one is over, and
  // writes what waited as far as the new window allows.
  bool Holding();
  // Milliseconds until the current window ends (at least 1).
  int Ms_Left() const;
  // The connection ends: what waits is written now, and every line after
  // it passes at once until Bind_Again (what is read at a close is
  // written whole).
  void Release_All();
  // The bound holds again (a new connection on the same input).
  void Bind_Again() { released_ = false; }
  size_t held_bytes() const { return held_bytes_; }

 private:
  struct Held {
    bool hand_off;
    std::string line;
  };
  void Write(bool hand_off, std::string_view line);
  void Pass(bool hand_off, std::string_view line);
  bool Fits(size_t bytes);
  void Roll();
  void Note_Cut_In();
  void Log_Dropped();

  TcpLineSink& out_;
  InputBound bound_;
  std::chrono::steady_clock::time_point window_start_ = std::chrono::steady_clock::now();
  size_t used_ = 0;
  std::deque<Held> held_;
  size_t held_bytes_ = 0;
  bool cut_in_ = false;  // logged; logged again only after a window without holding
  bool released_ = false;
  // Lines dropped beyond kMaxHeld, logged with their size once the input
  // has caught up or the connection ends.
  size_t dropped_lines_ = 0;
  size_t dropped_bytes_ = 0;
};

}  // namespace ovira
