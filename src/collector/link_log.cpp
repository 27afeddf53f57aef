/*
 * Turns the failures and recoveries of a link into single log lines, and carries a running outage
 * over a restart in a small file. Down and Dropped set the moment an outage is counted from, and
 * Up measures from it. Keep_State writes the file, and the constructor reads it back, so the two
 * must agree on its three words.
 */
#include "collector/link_log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <vector>

#include "collector/collector_settings.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/text.h"

namespace ovira {

std::string Serial_Link_Name(std::string_view port) {
  const std::string device = Serial_Device_Path(port);
  return device.empty() ? "Com" + std::string(port) : device;
}

std::string Down_Time_Text(std::chrono::seconds down) {
  const long long total = std::max<long long>(down.count(), 0);
  // 3907 seconds give 1 hour, 65 % 60 = 5 minutes and 7 seconds: "1 h 05 min 07 s".
  const long long h = total / 3600, m = total / 60 % 60, s = total % 60;
  char text[64];
  if (h > 0)
    std::snprintf(text, sizeof text, "%lld h %02lld min %02lld s", h, m, s);
  else if (m > 0)
    std::snprintf(text, sizeof text, "%lld min %02lld s", m, s);
  else
    std::snprintf(text, sizeof text, "%lld s", s);
  return text;
}

namespace {

// The steady clock runs from the machine's start: a time kept from before a
// restart of the machine means nothing after it.
std::string Boot_Id() {
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(in, id);
  return Trim_Blanks(id);
}

}  // namespace

std::filesystem::path Link_State_File(int site) {
  return App_File("Temp/Corvex" + std::to_string(site) + "-link.txt");
}

LinkLog::LinkLog(std::string site, WorkClock clock, std::filesystem::path state_file)
    : site_(std::move(site)), clock_(std::move(clock)), state_file_(std::move(state_file)) {
  if (state_file_.empty()) return;
  // "down <since, in steady-clock nanoseconds> <boot>": an outage that a
  // copy before this one saw begin.
  const auto kept = Read_File(state_file_);
  if (!kept) return;
  const std::vector<std::string> lines = Split_Lines(*kept);
  const std::vector<std::string> words = Split_Text(lines.empty() ? std::string() : Trim_Blanks(lines[0]), " ");
  // Anything but an exact match is ignored and the state stays Unknown, as on a first start. At
  // most 18 digits are taken because a long long holds every such number, so stoll cannot throw
  // for range.
  if (words.size() != 3 || words[0] != "down" || !Is_All_Digits(words[1]) || words[1].size() > 18 ||
      words[2] != Boot_Id())
    return;
  since_ = WorkTime(std::chrono::nanoseconds(std::stoll(words[1])));
  // A start later than now would give a negative outage.
  if (since_ > Work_Now(clock_)) return;
  state_ = State::Down;
}

// The file stands for an outage in progress: it is written in state Down and removed in any other.
// A folder that cannot be created shows up as the failed write below.
void LinkLog::Keep_State() const {
  if (state_file_.empty()) return;
  std::error_code ec;
  if (state_ != State::Down) {
    std::filesystem::remove(state_file_, ec);
    return;
  }
  std::filesystem::create_directories(state_file_.parent_path(), ec);
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since_.time_since_epoch()).count();
  if (!Replace_File(state_file_, "down " + std::to_string(ns) + " " + Boot_Id() + "\n"))
    Diag_Log(DiagEvent::Collector,
             "cannot keep the link state in " + state_file_.string() + ": " + System_Reason(errno));
}

void LinkLog::Down(std::string_view link, std::string_view cause) {
  if (state_ == State::Down) return;
  // After Dropped the earlier moment is kept: closed at 10:00:00, failed at 10:00:05 and up at
  // 10:01:00 is logged as 1 min 00 s.
  if (state_ != State::Dropped) since_ = Work_Now(clock_);
  state_ = State::Down;
  Diag_Log(DiagEvent::Collector, site_ + " link " + std::string(link) + " down: " + std::string(cause));
  Keep_State();
}

void LinkLog::Up(std::string_view link) {
  if (state_ == State::Down) {
    const auto down = std::chrono::duration_cast<std::chrono::seconds>(Work_Now(clock_) - since_);
    Diag_Log(DiagEvent::Collector, site_ + " link " + std::string(link) + " up again after " + Down_Time_Text(down));
    // Set before Keep_State, which reads the state to decide that the file goes.
    state_ = State::Up;
    Keep_State();
  }
  state_ = State::Up;
}

void LinkLog::Dropped(std::string_view link, std::string_view cause) {
  // An outage already running keeps its own start and cause. The Dropped state set below is not
  // written to the file, so a restart in between begins as Unknown.
  if (state_ == State::Down) return;
  since_ = Work_Now(clock_);
  state_ = State::Dropped;
  Diag_Log(DiagEvent::Collector,
           site_ + " link " + std::string(link) + " closed to connect again: " + std::string(cause));
}


}  // namespace ovira
