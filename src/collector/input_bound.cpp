/*
 * Meters lines on their way to the hand-off file and the archive, so that one window of time
 * carries a limited number of bytes. Write passes a line straight on while the window has room and
 * nothing waits; otherwise the line joins a queue. Holding empties that queue as far as the window
 * allows and must be called again for it to move, since Write adds to it and drains nothing.
 * Direct and queued lines draw on the same budget.
 */
#include "collector/input_bound.h"

#include <algorithm>

#include "platform/diag_log.h"

namespace ovira {

namespace {
constexpr size_t kLineEnd = 2;  // CR LF
}

void BoundedLineSink::Roll() {
  const auto now = std::chrono::steady_clock::now();
  // Windows follow no fixed grid: a call 150000 ms after the start of a 60000 ms window opens one
  // new window at that moment, and the idle time earns no extra bytes.
  if (now - window_start_ < std::chrono::milliseconds(bound_.window_ms)) return;
  // A window that passed without anything held ends the episode: the next
  // cut-in is logged again.
  if (held_.empty()) cut_in_ = false;
  window_start_ = now;
  used_ = 0;
}

// A true result has already charged the bytes, so the caller must then pass the line on.
bool BoundedLineSink::Fits(size_t bytes) {
  Roll();
  // One line longer than a whole window still goes, alone, at the start of
  // a window; otherwise it could never be written.
  if (used_ + bytes <= bound_.bytes || used_ == 0) {
    used_ += bytes;
    return true;
  }
  return false;
}

void BoundedLineSink::Pass(bool hand_off, std::string_view line) {
  if (hand_off)
    out_.Tcp_Hand_Off(line);
  else
    out_.Tcp_Archive(line);
}

void BoundedLineSink::Write(bool hand_off, std::string_view line) {
  // The queue is tested first, so a short line cannot overtake waiting ones, and a line about to
  // be queued is not charged twice.
  if (released_ || (held_.empty() && Fits(line.size() + kLineEnd))) {
    Pass(hand_off, line);
    return;
  }
  Note_Cut_In();
  if (held_bytes_ + line.size() > kMaxHeld) {
    if (dropped_lines_ == 0)
      Diag_Log(DiagEvent::Collector, "lines held back for the write bound passed " + std::to_string(kMaxHeld) +
                                         " bytes; further lines are dropped until the input catches up");
    ++dropped_lines_;
    dropped_bytes_ += line.size() + kLineEnd;
    return;
  }
  held_bytes_ += line.size();
  held_.push_back({hand_off, std::string(line)});
}

void BoundedLineSink::Note_Cut_In() {
  if (cut_in_) return;
  cut_in_ = true;
  Diag_Log(DiagEvent::Collector, "an exchange connection reached its bound of " + std::to_string(bound_.bytes) +
                                     " bytes written in " + std::to_string(bound_.window_ms) +
                                     " ms; its input waits for the next window");
}

bool BoundedLineSink::Holding() {
  Roll();
  while (!held_.empty() && Fits(held_.front().line.size() + kLineEnd)) {
    Held h = std::move(held_.front());
    held_.pop_front();
    held_bytes_ -= h.line.size();
    Pass(h.hand_off, h.line);
  }
  if (held_.empty()) Log_Dropped();
  // A used-up window counts as holding even with an empty queue, which stops the input before a
  // line has to be kept.
  const bool holding = !held_.empty() || used_ >= bound_.bytes;
  if (holding) Note_Cut_In();
  return holding;
}

int BoundedLineSink::Ms_Left() const {
  const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                            window_start_);
  // Nothing rolls the window here, so the time passed may exceed it: 61000 ms of 60000 gives
  // -1000, raised to 1.
  return static_cast<int>(std::max<long long>(1, bound_.window_ms - passed.count()));
}

void BoundedLineSink::Log_Dropped() {
  if (dropped_lines_ == 0) return;
  Diag_Log(DiagEvent::Collector, std::to_string(dropped_lines_) + " lines (" + std::to_string(dropped_bytes_) +
                                     " bytes) held back for the write bound were dropped");
  // Cleared so that the destructor does not log the same loss again.
  dropped_lines_ = 0;
  dropped_bytes_ = 0;
}

void BoundedLineSink::Release_All() {
  released_ = true;
  while (!held_.empty()) {
    Pass(held_.front().hand_off, held_.front().line);
    held_.pop_front();
  }
  held_bytes_ = 0;
  Log_Dropped();
}

}  // namespace ovira
