#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace ovira {

// A serial link as the diagnostic lines name it: the device of the port
// setting, or "Com<n>" when it names none.
std::string Serial_Link_Name(std::string_view port);

// "5 s", "3 min 07 s", "2 h 05 min 00 s": how long a link was down.
std::string Down_Time_Text(std::chrono::seconds down);

// The diagnostic lines of a site's link to its exchange (a serial port or an
// address): one line when it goes down, with the cause the collector knows,
// and one when it is back, with how long it was down. Retries that fail
// again while it is down write nothing, so a link that stays down for a day
// leaves two lines, not thousands. With a state file, an outage outlives the
// collector's restart (a settings change restarts it): the copy after it
// goes on with the same outage, with no second "down" line and no time
// counted from the restart.
class LinkLog {
 public:
  explicit LinkLog(std::string site, WorkClock clock = {}, std::filesystem::path state_file = {});

  // The link failed or could not be opened. The first failure since it was
  // up (or since the start) writes the line.
  void Down(std::string_view link, std::string_view cause);
  // The link is up; writes the line when it was down.
  void Up(std::string_view link);
  // The collector closed the link on purpose and opens it again at once (a
  // forced reconnection): one line with the cause; none more unless the new
  // attempt fails, and the time down then counts from here.
  void Dropped(std::string_view link, std::string_view cause);
  bool down() const { return state_ == State::Down; }

 private:
  enum class State { Unknown, Up, Dropped, Down };
  void Keep_State() const;
  std::string site_;
  WorkClock clock_;
  State state_ = State::Unknown;
  WorkTime since_{};
  std::filesystem::path state_file_;
};

// Where site n's collector keeps the state of its link between runs.
std::filesystem::path Link_State_File(int site);

}  // namespace ovira
