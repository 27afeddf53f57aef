/*
 * Resolves a host name to numeric address texts on a detached thread and lets a caller wait for
 * the result with a time limit. Start hands the thread a shared pointer to the lookup; the thread
 * runs the blocking resolver call and passes what it gets to Finish. Finish, Wait and Abandon meet
 * only through the flags and answer under the mutex, with the condition variable waking waiters.
 * Failures travel as an error text inside the answer, while an abandoned lookup yields nullopt.
 */
#include "main/email/mail_name_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <system_error>
#include <thread>

namespace ovira {

namespace {

// "a.b.c.d" or "a.b.c.d:port" as a name server's address; nullopt for
// anything else.
std::optional<sockaddr_in> Name_Server_Address(std::string_view text) {
  int port = 53;
  if (const auto colon = text.find(':'); colon != std::string_view::npos) {
    const std::string_view digits = text.substr(colon + 1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (ec != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535) return std::nullopt;
    text = text.substr(0, colon);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::inet_pton(AF_INET, std::string(text).c_str(), &address.sin_addr) != 1) return std::nullopt;
  return address;
}

// The resolver state of this thread asks `name_servers` in place of those
// of the system's settings; the system's lookup reads that state.
bool Ask_Name_Servers(const std::vector<std::string>& name_servers) {
  if (res_init() != 0) return false;
  // res_init has just filled in the system's servers; a zero count drops them, so that only the
  // given ones are asked.
  _res.nscount = 0;
  for (const std::string& s : name_servers) {
    const std::optional<sockaddr_in> address = Name_Server_Address(s);
    // One bad entry, or more than MAXNS, refuses the whole list, and Look_Up then reports an error
    // without falling back to the system's servers.
    if (!address || _res.nscount >= MAXNS) return false;
    _res.nsaddr_list[_res.nscount++] = *address;
  }
  return _res.nscount > 0;
}

NameLookup::Answer Look_Up(const std::string& host, const std::vector<std::string>& name_servers) {
  NameLookup::Answer answer;
  if (!name_servers.empty() && !Ask_Name_Servers(name_servers)) {
    answer.error = "The name servers to ask for the mail server's name are not valid.";
    return answer;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo may list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found); rc != 0) {
    answer.error = "The mail server name " + host + " could not be found: " + ::gai_strerror(rc);
    return answer;
  }
  for (const addrinfo* a = found; a; a = a->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    std::string address;
    if (a->ai_family == AF_INET &&
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof text)) {
      address = text;
    } else if (a->ai_family == AF_INET6 && ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr,
                                                       text, sizeof text)) {
      address = std::string("[") + text + "]";
    }
    if (!address.empty() && std::find(answer.addresses.begin(), answer.addresses.end(), address) == answer.addresses.end())
      answer.addresses.push_back(std::move(address));
  }
  ::freeaddrinfo(found);
  if (answer.addresses.empty()) answer.error = "The mail server name " + host + " has no address.";
  return answer;
}

}  // namespace

std::shared_ptr<NameLookup> NameLookup::Start(const std::string& host, const std::vector<std::string>& name_servers) {
  auto lookup = std::make_shared<NameLookup>();
  try {
    // The thread keeps the lookup alive: an abandoned one outlives its
    // transfer until the resolver gives up.
    std::thread([lookup, host, name_servers] {
      lookup->Finish(Look_Up(host, name_servers));
    }).detach();
  } catch (const std::system_error& e) {
    // With no thread to call Finish, the error is stored here, so the caller still learns of it
    // through Wait.
    lookup->Finish(Answer{{}, std::string("The mail server name could not be looked up: ") + e.what()});
  }
  return lookup;
}

std::optional<NameLookup::Answer> NameLookup::Wait(int limit_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate is checked before sleeping, so a notification sent earlier is not missed; a
  // negative limit counts as 0.
  changed_.wait_for(lock, std::chrono::milliseconds(std::max(limit_ms, 0)), [this] { return done_ || abandoned_; });
  // Tested first, so that Abandon wins even over a finished answer.
  if (abandoned_) return std::nullopt;
  if (!done_) return Answer{{}, "The mail server name was not found in time."};
  return answer_;
}

void NameLookup::Abandon() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    abandoned_ = true;
  }
  changed_.notify_all();
}

void NameLookup::Finish(Answer answer) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Flag and answer change under one lock, so Wait cannot see done_ with an unfilled answer.
    done_ = true;
    answer_ = std::move(answer);
  }
  changed_.notify_all();
}

}  // namespace ovira
