#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ovira {

// One row of a rate-code table: 20 text columns, numbered 1 to 20 by Cell().
// Columns read here: 1 Thai name, 2 English name, 5 number prefix (Local,
// International) or whole number (Tieline, Telnet), 6 charge mode, 7 group
// code, 8 amount, 9 to 16 per-minute rates.
struct CodeRow {
  std::array<std::string, 20> columns{};

  const std::string& Cell(int column) const { return columns.at(static_cast<std::size_t>(column - 1)); }
  std::string& Cell(int column) { return columns.at(static_cast<std::size_t>(column - 1)); }
};

// The in-memory rate-code table of one Code-<kind>.txt, as its loader fills
// it: rows from the first on. A row whose column 1 is empty after trimming
// ends the table for every reader, whatever the rows behind it hold; rows
// beyond the capacity are never read. A table never loaded is empty.
// The rows in use of a table keyed by the trimmed text of one column: each
// text with the first row (counted from 0) that holds it, and the longest
// text, so that a prefix lookup tries each length of the number once
// instead of walking thousands of rows.
struct RateColumnIndex {
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> first;
  std::size_t longest = 0;
  // Every beginning of every text (the whole text too), with the first row
  // of the text it equals, or kNoRow when it only begins longer texts. A
  // prefix lookup stops at the first beginning of the number no text has.
  static constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> beginnings;
  // The table it was built from: rows at this place, this many, this capacity.
  const void* rows_at = nullptr;
  std::size_t rows = 0;
  std::size_t capacity = 0;
};

// The indexes of a table, built at the first lookup. A copy or assignment of
// the table starts without them; whoever changes rows in place after a
// lookup calls Forget().
class RateCodeIndexes {
 public:
  RateCodeIndexes() = default;
  RateCodeIndexes(const RateCodeIndexes&) {}
  RateCodeIndexes& operator=(const RateCodeIndexes&) {
    Forget();
    return *this;
  }
  void Forget() { by_column_.fill(nullptr); }
  std::shared_ptr<const RateColumnIndex>& Of(int column) const {
    return by_column_.at(static_cast<std::size_t>(column - 1));
  }

 private:
  mutable std::array<std::shared_ptr<const RateColumnIndex>, 20> by_column_{};
};

struct RateCodeTable {
  std::size_t capacity = 1000;
  std::vector<CodeRow> rows;

  // Number of rows in use: up to the first row with an empty column 1, at
  // most the capacity.
  std::size_t Rows_In_Use() const;
  RateCodeIndexes indexes;
};

// The eight tables, one per call class.
struct RateCodeTables {
  RateCodeTable Internal;
  RateCodeTable Incoming;
  RateCodeTable Local;
  RateCodeTable Mobile;
  RateCodeTable Longdx;
  RateCodeTable International{3000, {}, {}};
  RateCodeTable Tieline;
  RateCodeTable Telnet;
};

// The code row selected for the call being rated. It belongs to one call: the
// classifier empties it before it looks anything up, so a call whose group has
// no row gets empty names and no rate instead of an earlier call's.
struct CodeRecord {
  CodeRow row;
  bool row_selected = false;  // a lookup copied a whole row for this call

  void Clear() { *this = CodeRecord{}; }
  const std::string& Cell(int column) const { return row.Cell(column); }
};

}  // namespace ovira
