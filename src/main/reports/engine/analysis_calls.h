#pragma once
// The calls an Analysis run keeps, one list per call class. A month may
// hold a million calls to a hundred thousand numbers, made from a few
// hundred extensions, trunks and departments: a list keeps each text once,
// and a call holds its figures, the numbers of its dialled number, of its
// Show and trunk, and of the list's "where from" row (extension, account
// code, group, department paths) it shares. A loaded month so stays about
// twenty bytes a call, and the sums count per dialled number by its
// number in the list instead of by its text.
#include <algorithm>
#include <array>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "main/reports/engine/call_row.h"
#include "shared/decimal.h"

namespace ovira {

// One kept call as the sums read it. Its texts belong to the list: the
// view holds while the list is not changed.
struct AnalysisCall {
  const std::string& Show;
  const std::string& User;
  const std::string& DialNumber;
  const std::string& Authorize;
  const std::string& Extension;
  const std::string& Trunk;
  const std::string& DestinationGroup;
  const std::string& DepThai;
  const std::string& DepEnglish;
  std::int64_t LongMin = 0;  // seconds
  Decimal Total;
  int Destype = 0;

  // A counted call; every other Show value is a missed call.
  bool Connected() const { return Show == "1"; }
};

// The fields of one call as a list takes them; the texts are borrowed for
// the call only.
struct AnalysisCallFields {
  std::string_view Show, User, DialNumber, Authorize, Extension, Trunk, DestinationGroup, DepThai, DepEnglish;
  std::int64_t LongMin = 0;
  Decimal Total;
  int Destype = 0;
};

// A list that grows by whole blocks of kBlock items and never moves one: a
// month's calls fill it without copying what was kept before and without
// an allocation every few calls. A block's items are default-initialised,
// so a block of plain numbers costs no writes until it is filled.
template <typename T, std::size_t kBlock>
class BlockList {
 public:
  BlockList() = default;
  BlockList(const BlockList& o) { *this = o; }
  BlockList& operator=(const BlockList& o) {
    if (this == &o) return *this;
    clear();
    for (std::size_t i = 0; i < o.size_; ++i) push_back(o[i]);
    return *this;
  }
  BlockList(BlockList&& o) noexcept : blocks_(std::move(o.blocks_)), size_(std::exchange(o.size_, 0)) {}
  BlockList& operator=(BlockList&& o) noexcept {
    blocks_ = std::move(o.blocks_);
    size_ = std::exchange(o.size_, 0);
    return *this;
  }

  void push_back(T item) {
    if (size_ == blocks_.size() * kBlock) {
      blocks_.emplace_back();
      blocks_.back() = std::make_unique_for_overwrite<T[]>(kBlock);
    }
    blocks_[size_ / kBlock][size_ % kBlock] = std::move(item);
    ++size_;
  }
  const T& operator[](std::size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() {
    blocks_.clear();
    size_ = 0;
  }

 private:
  std::vector<std::unique_ptr<T[]>> blocks_;
  std::size_t size_ = 0;
};

// Texts kept once each, numbered in the order they first came, found again
// by their bytes. The table holds each short text's bytes beside its
// number, so a short text (a dialled number, a trunk) is found with one
// look into the table: a month's hundred thousand numbers do not fit any
// cache, and each look elsewhere would cost a miss per call. A long text's
// row holds bits of its hash and where its bytes are, so only a text that
// very likely matches is compared, straight from the table.
class KeptTexts {
 public:
  KeptTexts() = default;
  // A copy's table points at its own texts.
  KeptTexts(const KeptTexts& o) : texts_(o.texts_) { Rebuild(o.slots_.size()); }
  KeptTexts& operator=(const KeptTexts& o) {
    if (this != &o) {
      texts_ = o.texts_;
      Rebuild(o.slots_.size());
    }
    return *this;
  }
  KeptTexts(KeptTexts&&) noexcept = default;
  KeptTexts& operator=(KeptTexts&&) noexcept = default;

  static std::uint64_t Hash_Of(std::string_view text);
  // Asks for the table row where `hash` starts its search, ahead of Id.
  void Prefetch(std::uint64_t hash) const;
  // Once that row came: asks for the bytes of the long text it likely
  // holds, ahead of Id.
  void Prefetch_Bytes(std::string_view text, std::uint64_t hash) const;
  // The text's number, the text added when new; `hash` is Hash_Of(text).
  std::uint32_t Id(std::string_view text, std::uint64_t hash);
  std::uint32_t Id(std::string_view text) { return Id(text, Hash_Of(text)); }
  const std::string& operator[](std::uint32_t id) const { return texts_[id]; }
  std::size_t size() const { return texts_.size(); }
  void clear();

 private:
  static constexpr std::size_t kHead = 11;
  // A long text's row: bits of its hash, then the address of its bytes.
  static constexpr std::size_t kHashBits = kHead - sizeof(const char*);
  struct alignas(16) Slot {
    std::uint32_t id = 0;  // the text's number + 1; 0 for an empty slot
    std::uint8_t size = 0;  // the text's size, at most 255
    std::array<char, kHead> head{};  // a short text's bytes, the rest zero
  };
  // Made for every look-up: kept in the header, so that it is built in place.
  static Slot Slot_Of(std::string_view text, std::uint64_t hash, std::uint32_t id, const char* bytes) {
    Slot s;
    s.id = id + 1;
    s.size = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), 255));
    if (text.size() <= kHead) {
      if (!text.empty()) std::memcpy(s.head.data(), text.data(), text.size());
    } else {
      // The bits above those that pick the row, which say nothing more.
      std::memcpy(s.head.data(), reinterpret_cast<const char*>(&hash) + sizeof hash - kHashBits, kHashBits);
      std::memcpy(s.head.data() + kHashBits, &bytes, sizeof bytes);
    }
    return s;
  }
  // The table made anew with `slots` rows (at least as many as now).
  void Rebuild(std::size_t slots);

  BlockList<std::string, 1024> texts_;
  std::vector<Slot> slots_;
};

class AnalysisCallList {
 public:
  // A call's keys into the list's tables, worked out ahead of its
  // push_back: a batch of calls asks for all their table rows before the
  // first is kept, so it waits for memory once rather than call by call.
  struct Ahead {
    std::string where_key;
    std::string line_key;
    std::uint64_t where_hash = 0, line_hash = 0, number_hash = 0;
  };
  // Builds the call's keys and asks for their rows of the tables.
  void Ask(const AnalysisCallFields& call, Ahead& ahead) const;
  // Once those rows came: asks for the stored key they likely point at.
  void Ask_Closer(const Ahead& ahead) const;
  // Keeps the call, whose keys are `ahead`, with its Show, User,
  // DialNumber, Authorize, Extension, Trunk, DestinationGroup, DepThai,
  // DepEnglish, LongMin, Total and Destype as they are.
  void push_back(const AnalysisCallFields& call, const Ahead& ahead);
  void push_back(const AnalysisCallFields& call);
  void push_back(const CallRow& row);
  void clear();
  std::size_t size() const { return calls_.size(); }
  bool empty() const { return calls_.empty(); }
  // The calls in the order they were kept.
  AnalysisCall operator[](std::size_t i) const;
  // Call i's dialled number as a number of the list, below Numbers(): calls
  // to the same text share it.
  std::uint32_t Number_Of(std::size_t i) const { return calls_[i].number; }
  std::size_t Numbers() const { return numbers_.size(); }

  class const_iterator {
   public:
    const_iterator(const AnalysisCallList* list, std::size_t at) : list_(list), at_(at) {}
    AnalysisCall operator*() const { return (*list_)[at_]; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return at_ == o.at_; }

   private:
    const AnalysisCallList* list_;
    std::size_t at_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, calls_.size()}; }

 private:
  // User, Authorize, Extension, DestinationGroup, DepThai and DepEnglish
  // of a "where from" row, then its Destype.
  static constexpr std::size_t kWhereTexts = 6;
  struct Where {
    std::array<std::uint32_t, kWhereTexts> text{};  // numbers of texts_
    int destype = 0;
  };
  static std::array<std::string_view, kWhereTexts> Where_Texts(const AnalysisCallFields& call) {
    return {call.User, call.Authorize, call.Extension, call.DestinationGroup, call.DepThai, call.DepEnglish};
  }
  // Seconds and a total that do not both fit the kept call's fields (a
  // total past about 2,147) are kept beside it.
  static constexpr std::int32_t kAside = INT32_MIN;
  struct Aside {
    std::int64_t seconds;
    std::int64_t total;  // Decimal units
  };
  // Plain numbers only, so that a new block of them is not written before
  // it is filled; every byte a call keeps is a page more a month touches.
  struct Kept {
    std::uint32_t number;  // DialNumber
    std::uint32_t where;
    std::uint32_t line;  // Show and Trunk
    std::int32_t seconds;  // kAside: both in aside_
    std::int32_t total;    // Decimal units
  };

  KeptTexts numbers_;
  // Each row's texts with their lengths and its Destype, as one text.
  KeptTexts where_keys_;
  std::vector<Where> wheres_;
  Ahead ahead_;  // a single push_back's, kept to spare allocations
  // Show and Trunk of a call as one text, and their numbers in texts_: a
  // month holds a few of each, so they are kept apart from the "where
  // from" rows, which would otherwise double with every Show value.
  KeptTexts line_keys_;
  std::vector<std::array<std::uint32_t, 2>> lines_;
  // The texts of the rows and lines, each once (an extension's number is
  // often its User and its Extension, its path in both languages the same).
  KeptTexts texts_;
  std::unordered_map<std::size_t, Aside> aside_;
  BlockList<Kept, 65536> calls_;
};

}  // namespace ovira
