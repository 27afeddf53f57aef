#include "main/reports/engine/analysis_calls.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace ovira {

namespace {

void Append_Sized(std::string& key, std::string_view text) {
  const auto n = static_cast<std::uint32_t>(text.size());
  key.append(reinterpret_cast<const char*>(&n), sizeof n);
  key.append(text);
}

}  // namespace

std::uint64_t KeptTexts::Hash_Of(std::string_view text) { return std::hash<std::string_view>{}(text); }

KeptTexts::Slot KeptTexts::Slot_Of(std::string_view text, std::uint32_t id) {
  Slot s;
  s.id = id + 1;
  s.size = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), 255));
  if (!text.empty()) std::memcpy(s.head.data(), text.data(), std::min(text.size(), kHead));
  return s;
}

void KeptTexts::Prefetch(std::uint64_t hash) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

std::uint32_t KeptTexts::Id(std::string_view text, std::uint64_t hash) {
  if (texts_.size() * 2 >= slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  const std::size_t head = std::min(text.size(), kHead);
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.id == 0) {
      const auto id = static_cast<std::uint32_t>(texts_.size());
      texts_.push_back(std::string(text));
      slots_[at] = Slot_Of(text, id);
      return id;
    }
    if (slot.size != std::min<std::size_t>(text.size(), 255) ||
        (head > 0 && std::memcmp(slot.head.data(), text.data(), head) != 0))
      continue;
    const std::uint32_t id = slot.id - 1;
    if (text.size() <= kHead || texts_[id] == text) return id;
  }
}

void KeptTexts::Grow() {
  std::vector<Slot> slots(slots_.empty() ? 64 : slots_.size() * 2);
  const std::size_t mask = slots.size() - 1;
  for (std::uint32_t id = 0; id < texts_.size(); ++id) {
    std::size_t at = Hash_Of(texts_[id]) & mask;
    while (slots[at].id != 0) at = (at + 1) & mask;
    slots[at] = Slot_Of(texts_[id], id);
  }
  slots_ = std::move(slots);
}

void KeptTexts::clear() {
  texts_.clear();
  slots_.clear();
}

void AnalysisCallList::push_back(const AnalysisCallFields& call) {
  const std::array<std::string_view, kWhereTexts> texts = {call.User,    call.Authorize, call.Extension,
                                                            call.DestinationGroup, call.DepThai, call.DepEnglish};
  where_key_.clear();
  for (std::string_view t : texts) Append_Sized(where_key_, t);
  where_key_.append(reinterpret_cast<const char*>(&call.Destype), sizeof call.Destype);
  line_key_.clear();
  Append_Sized(line_key_, call.Show);
  line_key_.append(call.Trunk);
  // Both searches are asked for before either is made, so their misses
  // overlap.
  const std::uint64_t where_hash = KeptTexts::Hash_Of(where_key_);
  const std::uint64_t number_hash = KeptTexts::Hash_Of(call.DialNumber);
  where_keys_.Prefetch(where_hash);
  numbers_.Prefetch(number_hash);
  Kept k;
  k.line = line_keys_.Id(line_key_);
  if (k.line == lines_.size()) lines_.push_back({texts_.Id(call.Show), texts_.Id(call.Trunk)});
  k.where = where_keys_.Id(where_key_, where_hash);
  if (k.where == wheres_.size()) {
    Where& w = wheres_.emplace_back();
    for (std::size_t i = 0; i < kWhereTexts; ++i) w.text[i] = texts_.Id(texts[i]);
    w.destype = call.Destype;
  }
  k.number = numbers_.Id(call.DialNumber, number_hash);
  k.total = call.Total.Units();
  if (call.LongMin > INT32_MIN && call.LongMin <= INT32_MAX) {
    k.seconds = static_cast<std::int32_t>(call.LongMin);
  } else {
    k.seconds = kSecondsAside;
    seconds_aside_[calls_.size()] = call.LongMin;
  }
  calls_.push_back(k);
}

void AnalysisCallList::push_back(const CallRow& row) {
  push_back(AnalysisCallFields{row.Show, row.User, row.DialNumber, row.Authorize, row.Extension, row.Trunk,
                               row.DestinationGroup, row.DepThai, row.DepEnglish, row.LongMin, row.Total,
                               row.Destype});
}

void AnalysisCallList::clear() {
  numbers_.clear();
  line_keys_.clear();
  lines_.clear();
  where_keys_.clear();
  texts_.clear();
  wheres_.clear();
  seconds_aside_.clear();
  calls_.clear();
}

AnalysisCall AnalysisCallList::operator[](std::size_t i) const {
  const Kept& k = calls_[i];
  const Where& w = wheres_[k.where];
  const auto t = [&](std::size_t n) -> const std::string& { return texts_[w.text[n]]; };
  const std::array<std::uint32_t, 2>& line = lines_[k.line];
  const std::int64_t seconds = k.seconds == kSecondsAside ? seconds_aside_.at(i) : k.seconds;
  return {texts_[line[0]], t(0), numbers_[k.number], t(1), t(2), texts_[line[1]], t(3), t(4), t(5),
          seconds, Decimal::From_Units(k.total), w.destype};
}

}  // namespace ovira
