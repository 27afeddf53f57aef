/*
 * Hands out numbered connection slots from a fixed table and counts them per address group. Take
 * checks no limit itself; Admits answers that beforehand. Set_Use moves a slot between the waiting
 * sets, which Give_Way searches for one to give up, and Release empties it.
 */
#include "webserver/connection_slots.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace ovira {

std::string Address_Group(std::string_view address_text) {
  const std::string text(address_text);
  std::array<unsigned char, 16> bytes{};
  // IPv6 addresses are grouped by their first 8 bytes: 2001:db8:0:1::5 gives
  // "2001:0db8:0000:0001::/64". Other text is its own group.
  if (text.find(':') == std::string::npos || inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return text;
  char out[64];
  std::snprintf(out, sizeof out, "%02x%02x:%02x%02x:%02x%02x:%02x%02x::/64", bytes[0], bytes[1], bytes[2], bytes[3],
                bytes[4], bytes[5], bytes[6], bytes[7]);
  return out;
}

ConnectionSlots::ConnectionSlots(int max_slots, int max_per_group)
    : rows_(static_cast<size_t>(std::max(max_slots, 0))), max_per_group_(max_per_group) {}

ConnectionSlots::Refusal ConnectionSlots::Admits(const std::string& group) const {
  const int held = Held_By(group);
  // held excludes the newcomer: with a limit of 4, a group holding 3 may take one more.
  if (held >= max_per_group_) return Refusal::GroupLimit;
  if (Scarce() && held >= Share()) return Refusal::GroupShare;
  return Refusal::None;
}

int ConnectionSlots::Held_By(const std::string& group) const {
  const auto it = held_.find(group);
  return it == held_.end() ? 0 : it->second;
}

std::set<std::pair<uint64_t, int>>* ConnectionSlots::Waiting(SlotUse use) {
  switch (use) {
    case SlotUse::Unread: return &unread_;
    case SlotUse::Idle: return &idle_;
    case SlotUse::Opening: return &opening_;
    case SlotUse::Queued: return &queued_;
    case SlotUse::Busy: break;
  }
  return nullptr;
}

int ConnectionSlots::Take(const std::string& group) {
  const auto free = std::find_if(rows_.begin(), rows_.end(), [](const Row& r) { return !r.taken; });
  if (free == rows_.end()) return 0;
  const int slot = static_cast<int>(free - rows_.begin()) + 1;
  *free = Row{true, SlotUse::Busy, 0, group};
  ++count_;
  // A map's element stays where it is until erased, which comes only once
  // the group holds no slot.
  free->held = &++held_[group];
  // The row starts as Busy, which has no waiting set, so Set_Use finds nothing to erase.
  Set_Use(slot, SlotUse::Opening);
  return slot;
}

void ConnectionSlots::Set_Use(int slot, SlotUse use) {
  if (!Taken(slot)) return;
  Row& r = rows_[static_cast<size_t>(slot - 1)];
  // The set's key contains the old since, so the erase must come before since changes.
  if (auto* from = Waiting(r.use)) from->erase({r.since, slot});
  r.use = use;
  r.since = ++changes_;
  if (auto* to = Waiting(use)) to->insert({r.since, slot});
}

int ConnectionSlots::Give_Way(const std::string& group, int keep) const {
  if (!Scarce()) return 0;
  const int own = Held_By(group);
  // Sets are tried in this order, each from its longest-waiting slot; Busy slots are never
  // offered. If the asking group holds 2, a slot of a group holding 1 is passed over.
  for (const auto* waiting : {&unread_, &idle_, &opening_, &queued_})
    for (const auto& [since, slot] : *waiting)
      if (slot != keep && *rows_[static_cast<size_t>(slot - 1)].held >= own) return slot;
  return 0;
}

void ConnectionSlots::Release(int slot) {
  if (!Taken(slot)) return;
  Row& r = rows_[static_cast<size_t>(slot - 1)];
  if (auto* from = Waiting(r.use)) from->erase({r.since, slot});
  // Needs r.group, so it must run before the row is cleared.
  if (auto it = held_.find(r.group); it != held_.end() && --it->second <= 0) held_.erase(it);
  r = Row{};
  --count_;
}

bool ConnectionSlots::Taken(int slot) const {
  return slot >= 1 && slot <= Max() && rows_[static_cast<size_t>(slot - 1)].taken;
}

}  // namespace ovira
