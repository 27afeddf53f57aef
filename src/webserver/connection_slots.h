#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovira {

// Browser connections are numbered 1 to 1000; the number names the
// connection everywhere in the server (its row of the request table).
inline constexpr int kMaxConnectionSlots = 1000;
// At most this many connections from one browser address at once.
inline constexpr int kMaxConnectionsPerAddress = 64;

// The name one browser host is counted under: an IPv4 address as it
// stands, an IPv6 address by its /64 (one host may hold every address of
// it), anything else as it stands.
std::string Address_Group(std::string_view address_text);

// What a connection is doing, as far as giving its slot to a newcomer goes.
enum class SlotUse {
  Opening,  // has not sent its first request whole
  Idle,     // kept alive between requests
  Busy,     // a request is being answered, or a later one is under way
  Unread,   // its answer waits for a client that has stopped taking it
  Queued,   // pipelined requests wait for their turn
};

// Which connection numbers are in use, by which address group, and which
// connection gives way when slots run short. A new connection takes the
// lowest free number; a number is given back on every close, whoever
// closed. Slots are scarce once fewer than a tenth of them are free: then
// one group holds at most a sixteenth of them, and the connection whose
// client has left its answer unread longest, else the one idle longest
// between requests, else the one opening longest, else the one whose
// pipelined requests have waited for their turn longest, gives way to a
// newcomer, so that a newcomer finds a slot while any connection merely
// waits and no crowd of pipelined requests holds every slot. A newcomer never takes the place of a group that holds fewer
// connections than its own: a crowd that comes back as soon as it is
// closed turns over its own connections, not those of a lone browser.
class ConnectionSlots {
 public:
  explicit ConnectionSlots(int max_slots = kMaxConnectionSlots, int max_per_group = kMaxConnectionsPerAddress);

  // Why a newcomer of a group is turned away before any slot is looked at.
  enum class Refusal { None, GroupLimit, GroupShare };
  Refusal Admits(const std::string& group) const;
  // The lowest free number, now taken as Opening by `group`; 0 when every
  // number is in use.
  int Take(const std::string& group = {});
  // Gives the number back; a number not in use is passed over.
  void Release(int slot);
  // What the connection in `slot` does from now on; its time in that use
  // starts now.
  void Set_Use(int slot, SlotUse use);
  // The connection that gives way to a newcomer of `group` while slots are
  // scarce (or to make room when none is free): unread longest, else idle
  // longest, else opening longest, else queued longest, of a group holding
  // at least as many as `group`; never `keep`.
  // 0 when slots are not scarce or no connection may give way.
  int Give_Way(const std::string& group = {}, int keep = 0) const;

  bool Taken(int slot) const;
  bool Scarce() const { return Free() * 10 < Max(); }
  int Count() const { return count_; }
  int Free() const { return Max() - count_; }
  int Max() const { return static_cast<int>(rows_.size()); }
  int Held_By(const std::string& group) const;
  // Connections whose clients leave their answers untaken.
  int Unread() const { return static_cast<int>(unread_.size()); }
  // A sixteenth of the slots, at least one.
  int Share() const { return Max() / 16 > 0 ? Max() / 16 : 1; }

 private:
  struct Row {
    bool taken = false;
    SlotUse use = SlotUse::Busy;
    uint64_t since = 0;  // order of the last change of use
    std::string group;
    const int* held = nullptr;  // the count of its group, in held_
  };
  std::set<std::pair<uint64_t, int>>* Waiting(SlotUse use);

  std::vector<Row> rows_;  // index slot - 1
  int count_ = 0;
  int max_per_group_;
  uint64_t changes_ = 0;
  std::set<std::pair<uint64_t, int>> unread_, idle_, opening_, queued_;  // (since, slot), longest first
  std::map<std::string, int, std::less<>> held_;
};

}  // namespace ovira
