#pragma once
// The Summary report's working grid: 10,000 item rows, each a label and,
// per call class, the cost, the connected calls, their talk time and the
// missed calls. Figures are kept typed (money exact, times in seconds) and
// turned into text only for display. A grid belongs to one run: a window,
// a mail run and a web request each fill their own.
//
// Classes 1 to 8 are the classes of the window's check boxes and of the
// summary files' columns (Summary_Stems); class 9 holds the calls of no
// known class, which the queries add but no Summary total counts.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shared/decimal.h"

namespace ovira {

inline constexpr std::size_t kSummaryGridRows = 10000;
inline constexpr int kSummaryClasses = 9;        // classes 1..9
inline constexpr int kSummaryTickedClasses = 8;  // classes 1..8: the check boxes
inline constexpr int kSummaryGridColumns = 41;   // the text layout: label and 40 measure columns

// The four measures, in the order of the window's options and of each
// stem's columns in the summary files (S, CS, TS, MS).
enum class SummaryMeasure { Cost, Count, Time, Missed };

// The figures of one class in one row.
struct SummaryFigures {
  Decimal cost;                 // connected calls' amounts, summed to the satang
  std::int64_t connected = 0;   // connected calls
  std::int64_t seconds = 0;     // their talk time
  std::int64_t missed = 0;      // missed calls

  SummaryFigures& operator+=(const SummaryFigures& o);
  bool operator==(const SummaryFigures&) const = default;
  bool Is_Zero() const { return *this == SummaryFigures{}; }
};

struct SummaryGridRow {
  std::string label;
  std::array<SummaryFigures, kSummaryClasses> figures{};  // class c at [c - 1]

  // Class 1..9; anything else throws std::out_of_range.
  SummaryFigures& Class(int c);
  const SummaryFigures& Class(int c) const;
};

// The stem of class 1..8 as the summary files spell it ("Intenal" for
// class 1); class 9 and anything else have none (empty).
std::string_view Summary_Class_Stem(int c);
// The summary-file column of class 1..8 and a measure: the stem with "",
// "C", "T" or "M" in front. Anything else throws std::out_of_range.
const std::string& Summary_Class_Column(int c, SummaryMeasure m);

// The ticked classes 1..8 ([0] is class 1).
using SummaryClassTicks = std::array<bool, kSummaryTickedClasses>;
inline constexpr SummaryClassTicks kAllSummaryClasses = {true, true, true, true, true, true, true, true};

// A row's "Total": the ticked classes of 1..8 summed. Class 9 is in no total.
SummaryFigures Summary_Row_Total(const SummaryGridRow& row, const SummaryClassTicks& ticked = kAllSummaryClasses);

class SummaryGrid {
 public:
  SummaryGrid();  // all rows cleared

  // Every row: an empty label and zero figures.
  void Clear();

  // Row 1..10,000; anything else throws std::out_of_range.
  SummaryGridRow& Row(std::size_t r);
  const SummaryGridRow& Row(std::size_t r) const;

  // The items are rows 1, 2, ... up to the first row whose label is empty
  // after trimming; nothing past that row is an item, whatever it holds.
  std::size_t Named_Rows() const;
  // The first row whose trimmed label is empty; 0 when all 10,000 are named.
  std::size_t First_Empty_Row() const;
  // The first item row whose label is exactly `text` (letter case and
  // blanks counting); 0 when none is.
  std::size_t Find_Label(std::string_view text) const;

  // One connected call of class c (1..9) added to row r: its amount summed
  // the way a cost cell sums (rounded to two decimals after every call),
  // one more call, its talk time added.
  void Add_Connected(std::size_t r, int c, Decimal amount, std::int64_t seconds);
  // One missed call of class c added to row r.
  void Add_Missed(std::size_t r, int c);

  // The text of column 0..40 of row r in the grid's text layout: 0 the
  // label; for class c, c the cost ("###0.00"), c + 10 the connected calls,
  // c + 20 the talk time ("m:ss"), c + 30 the missed calls; columns 10, 20,
  // 30 and 40 belong to no class. A zero reads "0", as a cleared cell does.
  std::string Column_Text(std::size_t r, int column) const;

 private:
  std::vector<SummaryGridRow> rows_;  // row r at [r - 1]
};

// The grid's row index (str_Grid_Row_Index), taken from the item rows just
// before the queries that serve every row at once. A key finds the first
// item row that carries it, compared whole.
class SummaryRowIndex {
 public:
  enum class Form {
    Department,  // the trimmed label
    Extension,   // the label's extension key: up to its first ">", trimmed
  };
  static SummaryRowIndex Build(const SummaryGrid& grid, Form form);
  // The row of a key; 0 when no item row carries it.
  std::size_t Find(const std::string& key) const;
  std::size_t Size() const { return rows_.size(); }

 private:
  std::unordered_map<std::string, std::size_t> rows_;
};

}  // namespace ovira
