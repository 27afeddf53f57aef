#pragma once
// The calls an Analysis run keeps, one list per call class. A month may
// hold a million calls to a hundred thousand numbers, made from a few
// hundred extensions, trunks and departments: a list keeps each text once,
// and a call holds its figures, the numbers of its dialled number, trunk
// and Show texts, and which of the list's "where from" rows (extension,
// account code, group, department paths) it shares. A loaded month so
// stays a few tens of bytes a call, which is what makes loading it about as
// fast as reading it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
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

class AnalysisCallList {
 public:
  // Keeps the row's Show, User, DialNumber, Authorize, Extension, Trunk,
  // DestinationGroup, DepThai, DepEnglish, LongMin, Total and Destype as
  // they are.
  void push_back(const CallRow& row);
  void clear();
  std::size_t size() const { return calls_.size(); }
  bool empty() const { return calls_.empty(); }
  // The calls in the order they were kept.
  AnalysisCall operator[](std::size_t i) const;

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
  // The texts of a "where from" row: User, Authorize, Extension,
  // DestinationGroup, DepThai and DepEnglish, as text numbers of the list.
  static constexpr std::size_t kWhereTexts = 6;
  struct Where {
    std::array<std::uint32_t, kWhereTexts> text{};
    int destype = 0;
  };
  struct Kept {
    std::uint32_t number = 0;  // DialNumber
    std::uint32_t where = 0;
    std::uint32_t trunk = 0;
    std::uint32_t show = 0;
    std::int64_t seconds = 0;
    Decimal total;
  };

  std::uint32_t Text_Id(const std::string& text);
  std::uint32_t Where_Id(const CallRow& row);
  bool Same_Where(std::uint32_t where, const CallRow& row) const;

  std::vector<std::string> texts_;
  std::unordered_map<std::string, std::uint32_t> text_ids_;
  std::vector<Where> wheres_;
  // A "where from" row's texts, each with its length, then its Destype.
  std::unordered_map<std::string, std::uint32_t> where_ids_;
  std::string where_key_;  // kept to spare an allocation per call
  // The last "where from" row of each User: an extension's calls nearly
  // always share one, found without building its key.
  std::unordered_map<std::string, std::uint32_t> last_where_of_user_;
  std::deque<Kept> calls_;
};

}  // namespace ovira
