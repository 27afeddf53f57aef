#include "main/reports/engine/analysis_calls.h"

#include <string_view>

namespace ovira {

namespace {

// The "where from" texts of a row, in the order of a list's Where.
std::array<const std::string*, 6> Where_Texts(const CallRow& row) {
  return {&row.User, &row.Authorize, &row.Extension, &row.DestinationGroup, &row.DepThai, &row.DepEnglish};
}

void Append_Sized(std::string& key, std::string_view text) {
  const auto n = static_cast<std::uint32_t>(text.size());
  key.append(reinterpret_cast<const char*>(&n), sizeof n);
  key.append(text);
}

}  // namespace

std::uint32_t AnalysisCallList::Text_Id(const std::string& text) {
  const auto [at, added] = text_ids_.try_emplace(text, static_cast<std::uint32_t>(texts_.size()));
  if (added) texts_.push_back(text);
  return at->second;
}

bool AnalysisCallList::Same_Where(std::uint32_t where, const CallRow& row) const {
  const Where& w = wheres_[where];
  const std::array<const std::string*, kWhereTexts> texts = Where_Texts(row);
  if (w.destype != row.Destype) return false;
  for (std::size_t i = 0; i < kWhereTexts; ++i)
    if (texts_[w.text[i]] != *texts[i]) return false;
  return true;
}

std::uint32_t AnalysisCallList::Where_Id(const CallRow& row) {
  const auto last = last_where_of_user_.find(row.User);
  if (last != last_where_of_user_.end() && Same_Where(last->second, row)) return last->second;
  const std::array<const std::string*, kWhereTexts> texts = Where_Texts(row);
  where_key_.clear();
  for (const std::string* t : texts) Append_Sized(where_key_, *t);
  where_key_.append(reinterpret_cast<const char*>(&row.Destype), sizeof row.Destype);
  auto where = where_ids_.find(where_key_);
  if (where == where_ids_.end()) {
    Where w;
    for (std::size_t i = 0; i < kWhereTexts; ++i) w.text[i] = Text_Id(*texts[i]);
    w.destype = row.Destype;
    where = where_ids_.emplace(where_key_, static_cast<std::uint32_t>(wheres_.size())).first;
    wheres_.push_back(w);
  }
  last_where_of_user_.insert_or_assign(row.User, where->second);
  return where->second;
}

void AnalysisCallList::push_back(const CallRow& row) {
  calls_.push_back({Text_Id(row.DialNumber), Where_Id(row), Text_Id(row.Trunk), Text_Id(row.Show), row.LongMin,
                    row.Total});
}

void AnalysisCallList::clear() {
  texts_.clear();
  text_ids_.clear();
  wheres_.clear();
  where_ids_.clear();
  last_where_of_user_.clear();
  calls_.clear();
}

AnalysisCall AnalysisCallList::operator[](std::size_t i) const {
  const Kept& k = calls_[i];
  const Where& w = wheres_[k.where];
  const auto t = [&](std::size_t n) -> const std::string& { return texts_[w.text[n]]; };
  return {texts_[k.show], t(0), texts_[k.number], t(1), t(2), texts_[k.trunk], t(3), t(4), t(5),
          k.seconds,      k.total, w.destype};
}

}  // namespace ovira
