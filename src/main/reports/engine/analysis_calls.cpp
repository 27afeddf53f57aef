/*
 * Keeps a long list of calls in little memory by storing each distinct text once and giving each
 * call small numbers that point to the stored texts. A call is split into its Show and Trunk pair,
 * a group of user, extension, destination and department texts with Destype, and its dialled
 * number, each looked up in a hash table. Ask prepares the keys and hashes and push_back turns
 * them into numbers, so a loader can prepare calls ahead while memory is fetched. operator[] puts
 * a call together again from those numbers.
 */
#include "main/reports/engine/analysis_calls.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace ovira {

namespace {

// The size in front fixes where the text ends: "ab" then "c" and "a" then "bc" give different
// keys.
void Append_Sized(std::string& key, std::string_view text) {
  const auto n = static_cast<std::uint32_t>(text.size());
  key.append(reinterpret_cast<const char*>(&n), sizeof n);
  key.append(text);
}

// The texts as one key that no other texts give. A text equal to an
// earlier one is written as that one's place: an extension's number is
// often its User and its Extension, its path in both languages the same,
// and a short key is quicker to hash and to compare. Else one byte holds
// the text's size past the places (or says that four bytes of size come),
// then the text.
template <std::size_t kTexts>
void Append_Texts_Key(std::string& key, const std::array<std::string_view, kTexts>& texts) {
  constexpr unsigned kLongText = 255;
  for (std::size_t i = 0; i < kTexts; ++i) {
    const std::size_t same = static_cast<std::size_t>(std::find(texts.begin(), texts.begin() + i, texts[i]) -
                                                      texts.begin());
    if (same < i) {
      key.push_back(static_cast<char>(same));
      continue;
    }
    const std::size_t size = texts[i].size();
    // With six texts, "101" is written as byte 9 and its three characters, and a later equal text
    // as the place of the first, below 6. Sizes up to 248 fit in the one byte; 249 would reach
    // 255, the mark for a long text.
    if (size + kTexts < kLongText) {
      key.push_back(static_cast<char>(size + kTexts));
      key.append(texts[i]);
    } else {
      key.push_back(static_cast<char>(kLongText));
      Append_Sized(key, texts[i]);
    }
  }
}

}  // namespace

std::uint64_t KeptTexts::Hash_Of(std::string_view text) { return std::hash<std::string_view>{}(text); }

void KeptTexts::Prefetch(std::uint64_t hash) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

// Follows the same probe as Id but stops at the first row whose size and hash bits match, without
// comparing the text. A wrong guess costs only a wasted fetch.
void KeptTexts::Prefetch_Bytes(std::string_view text, std::uint64_t hash) const {
  if (slots_.empty() || text.size() <= kHead) return;
  const std::size_t mask = slots_.size() - 1;
  const Slot want = Slot_Of(text, hash, 0, nullptr);
  for (std::size_t at = hash & mask; slots_[at].id != 0; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.size != want.size || std::memcmp(slot.head.data(), want.head.data(), kHashBits) != 0) continue;
    const char* bytes = nullptr;
    std::memcpy(&bytes, slot.head.data() + kHashBits, sizeof bytes);
    for (std::size_t at_byte = 0; at_byte < slot.size; at_byte += 64) __builtin_prefetch(bytes + at_byte);
    return;
  }
}

// Returns the text's number, adding the text when it is new. Numbers run from 0 without gaps,
// which push_back relies on to notice a new entry. The hash must come from Hash_Of, since Rebuild
// works it out again that way.
std::uint32_t KeptTexts::Id(std::string_view text, std::uint64_t hash) {
  // Growing at half full keeps an empty row in the table, without which the probe below might not
  // end. Doubling from 64 keeps the size a power of two, as the mask needs.
  if (texts_.size() * 2 >= slots_.size()) Rebuild(slots_.empty() ? 64 : slots_.size() * 2);
  const std::size_t mask = slots_.size() - 1;
  // What a row of this text holds besides its number, the address aside.
  const Slot want = Slot_Of(text, hash, 0, nullptr);
  const bool is_short = text.size() <= kHead;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.id == 0) {
      const auto id = static_cast<std::uint32_t>(texts_.size());
      texts_.push_back(std::string(text));
      slots_[at] = Slot_Of(text, hash, id, texts_[id].data());
      return id;
    }
    if (slot.size != want.size) continue;
    if (is_short) {
      if (slot.head == want.head) return slot.id - 1;
      continue;
    }
    if (std::memcmp(slot.head.data(), want.head.data(), kHashBits) != 0) continue;
    const std::uint32_t id = slot.id - 1;
    // From 255 bytes up the row's size is not relied on, so the whole kept string is compared,
    // length included.
    if (text.size() >= 255) {
      if (texts_[id] == text) return id;
      continue;
    }
    const char* bytes = nullptr;
    std::memcpy(&bytes, slot.head.data() + kHashBits, sizeof bytes);
    if (std::memcmp(bytes, text.data(), text.size()) == 0) return id;
  }
}

// The kept texts are all different, so each takes the first empty row without a comparison, and
// its number stays the same.
void KeptTexts::Rebuild(std::size_t slots) {
  slots_.assign(slots, Slot{});
  const std::size_t mask = slots - 1;
  for (std::uint32_t id = 0; id < texts_.size(); ++id) {
    const std::string& text = texts_[id];
    const std::uint64_t hash = Hash_Of(text);
    std::size_t at = hash & mask;
    while (slots_[at].id != 0) at = (at + 1) & mask;
    slots_[at] = Slot_Of(text, hash, id, text.data());
  }
}

void KeptTexts::clear() {
  texts_.clear();
  slots_.clear();
}

void AnalysisCallList::Ask(const AnalysisCallFields& call, Ahead& ahead) const {
  std::string& where = ahead.where_key;
  where.clear();
  Append_Texts_Key(where, Where_Texts(call));
  where.append(reinterpret_cast<const char*>(&call.Destype), sizeof call.Destype);
  ahead.line_key.clear();
  Append_Sized(ahead.line_key, call.Show);
  ahead.line_key.append(call.Trunk);
  ahead.where_hash = KeptTexts::Hash_Of(where);
  ahead.line_hash = KeptTexts::Hash_Of(ahead.line_key);
  ahead.number_hash = KeptTexts::Hash_Of(call.DialNumber);
  where_keys_.Prefetch(ahead.where_hash);
  line_keys_.Prefetch(ahead.line_hash);
  numbers_.Prefetch(ahead.number_hash);
}

void AnalysisCallList::Ask_Closer(const Ahead& ahead) const {
  where_keys_.Prefetch_Bytes(ahead.where_key, ahead.where_hash);
}

// The keys in ahead must come from Ask on this same call: they decide the numbers, while the texts
// stored for a new entry are taken from call.
void AnalysisCallList::push_back(const AnalysisCallFields& call, const Ahead& ahead) {
  Kept k;
  k.line = line_keys_.Id(ahead.line_key, ahead.line_hash);
  // A number equal to the list's size means the key was new, so lines_ must grow in step with
  // line_keys_, as wheres_ must with where_keys_.
  if (k.line == lines_.size()) lines_.push_back({texts_.Id(call.Show), texts_.Id(call.Trunk)});
  k.where = where_keys_.Id(ahead.where_key, ahead.where_hash);
  if (k.where == wheres_.size()) {
    Where& w = wheres_.emplace_back();
    const std::array<std::string_view, kWhereTexts> texts = Where_Texts(call);
    for (std::size_t i = 0; i < kWhereTexts; ++i) w.text[i] = texts_.Id(texts[i]);
    w.destype = call.Destype;
  }
  k.number = numbers_.Id(call.DialNumber, ahead.number_hash);
  const std::int64_t total = call.Total.Units();
  // INT32_MIN is turned away although it fits 32 bits, so that kAside can never be read as a real
  // number of seconds.
  const auto fits = [](std::int64_t v) { return v > INT32_MIN && v <= INT32_MAX; };
  if (fits(call.LongMin) && fits(total)) {
    k.seconds = static_cast<std::int32_t>(call.LongMin);
    k.total = static_cast<std::int32_t>(total);
  } else {
    k.seconds = kAside;
    k.total = 0;
    // Filed under the place the call is about to take, so this has to come before calls_ grows. A
    // total of 3,000,000,000 units sends both values here, even when the seconds would fit.
    aside_[calls_.size()] = {call.LongMin, total};
  }
  calls_.push_back(k);
}

void AnalysisCallList::push_back(const AnalysisCallFields& call) {
  Ask(call, ahead_);
  push_back(call, ahead_);
}

void AnalysisCallList::push_back(const CallRow& row) {
  push_back(AnalysisCallFields{row.Show, row.User, row.DialNumber, row.Authorize, row.Extension, row.Trunk,
                               row.DestinationGroup, row.DepThai, row.DepEnglish, row.LongMin, row.Total,
                               row.Destype});
}

// The lists hold each other's numbers, so they are emptied together.
void AnalysisCallList::clear() {
  numbers_.clear();
  line_keys_.clear();
  lines_.clear();
  where_keys_.clear();
  texts_.clear();
  wheres_.clear();
  aside_.clear();
  calls_.clear();
}

AnalysisCall AnalysisCallList::operator[](std::size_t i) const {
  const Kept& k = calls_[i];
  const Where& w = wheres_[k.where];
  // The places 0 to 5 follow the order of Where_Texts; a change there must be made here too.
  const auto t = [&](std::size_t n) -> const std::string& { return texts_[w.text[n]]; };
  const std::array<std::uint32_t, 2>& line = lines_[k.line];
  const Aside kept = k.seconds == kAside ? aside_.at(i) : Aside{k.seconds, k.total};
  return {texts_[line[0]], t(0), numbers_[k.number], t(1), t(2), texts_[line[1]], t(3), t(4), t(5),
          kept.seconds, Decimal::From_Units(kept.total), w.destype};
}

}  // namespace ovira
