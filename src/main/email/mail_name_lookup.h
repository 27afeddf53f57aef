#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ovira {

// The addresses of a mail server's name, looked up on a thread of its own
// that a stop can leave behind. The system's resolver waits seconds for
// each name server that does not answer, and nothing reaches it there: a
// transfer that waits for a lookup through this can still end at once,
// while the lookup's thread ends by itself later and its answer goes
// unread.
class NameLookup {
 public:
  struct Answer {
    std::vector<std::string> addresses;  // numeric, IPv6 ones in brackets, as libcurl's resolve list takes them
    std::string error;                   // empty when addresses were found
  };

  // Starts looking `host` up. `name_servers` (IPv4 "address" or
  // "address:port") are asked in place of the system's own; empty: the
  // system's resolver as it is set up.
  static std::shared_ptr<NameLookup> Start(const std::string& host, const std::vector<std::string>& name_servers);

  // The answer, waited for at most `limit_ms`; a lookup still running then
  // answers with an error. nullopt when Abandon came first.
  std::optional<Answer> Wait(int limit_ms);
  // From any thread: a Wait under way or to come returns at once.
  void Abandon();

 private:
  void Finish(Answer answer);

  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  bool abandoned_ = false;
  Answer answer_;
};

}  // namespace ovira
