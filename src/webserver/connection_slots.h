#pragma once
#include <vector>

namespace ovira {

// Browser connections are numbered 1 to 1000; the number names the
// connection everywhere in the server (its row of the request table).
inline constexpr int kMaxConnectionSlots = 1000;

// Which connection numbers are in use. A new connection takes the lowest
// free number; a number is given back on every close, whoever closed.
class ConnectionSlots {
 public:
  explicit ConnectionSlots(int max_slots = kMaxConnectionSlots);
  // The lowest free number, now taken; 0 when every number is in use.
  int Take();
  // Gives the number back; a number not in use is passed over.
  void Release(int slot);
  bool Taken(int slot) const;
  int Count() const { return count_; }
  int Max() const { return static_cast<int>(taken_.size()); }

 private:
  std::vector<bool> taken_;  // index slot - 1
  int count_ = 0;
};

}  // namespace ovira
