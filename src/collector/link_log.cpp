#include "collector/link_log.h"

#include <algorithm>
#include <cstdio>

#include "collector/collector_settings.h"
#include "platform/diag_log.h"

namespace ovira {

std::string Serial_Link_Name(std::string_view port) {
  const std::string device = Serial_Device_Path(port);
  return device.empty() ? "Com" + std::string(port) : device;
}

std::string Down_Time_Text(std::chrono::seconds down) {
  const long long total = std::max<long long>(down.count(), 0);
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

LinkLog::LinkLog(std::string site, WorkClock clock) : site_(std::move(site)), clock_(std::move(clock)) {}

void LinkLog::Down(std::string_view link, std::string_view cause) {
  if (state_ == State::Down) return;
  if (state_ != State::Dropped) since_ = Work_Now(clock_);
  state_ = State::Down;
  Diag_Log(DiagEvent::Collector, site_ + " link " + std::string(link) + " down: " + std::string(cause));
}

void LinkLog::Up(std::string_view link) {
  if (state_ == State::Down) {
    const auto down = std::chrono::duration_cast<std::chrono::seconds>(Work_Now(clock_) - since_);
    Diag_Log(DiagEvent::Collector, site_ + " link " + std::string(link) + " up again after " + Down_Time_Text(down));
  }
  state_ = State::Up;
}

void LinkLog::Dropped(std::string_view link, std::string_view cause) {
  if (state_ == State::Down) return;
  since_ = Work_Now(clock_);
  state_ = State::Dropped;
  Diag_Log(DiagEvent::Collector,
           site_ + " link " + std::string(link) + " closed to connect again: " + std::string(cause));
}

void LinkLog::Forget() { state_ = State::Unknown; }

}  // namespace ovira
