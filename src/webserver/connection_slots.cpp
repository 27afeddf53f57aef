#include "webserver/connection_slots.h"

#include <algorithm>

namespace ovira {

ConnectionSlots::ConnectionSlots(int max_slots) : taken_(static_cast<size_t>(std::max(max_slots, 0)), false) {}

int ConnectionSlots::Take() {
  const auto free = std::find(taken_.begin(), taken_.end(), false);
  if (free == taken_.end()) return 0;
  *free = true;
  ++count_;
  return static_cast<int>(free - taken_.begin()) + 1;
}

void ConnectionSlots::Release(int slot) {
  if (!Taken(slot)) return;
  taken_[static_cast<size_t>(slot - 1)] = false;
  --count_;
}

bool ConnectionSlots::Taken(int slot) const {
  return slot >= 1 && slot <= Max() && taken_[static_cast<size_t>(slot - 1)];
}

}  // namespace ovira
