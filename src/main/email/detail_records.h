#pragma once
// The calls of a Detail run: every counted call of the period's month files,
// kept typed per call class 1..8 in the order the months are read. The rows
// are the run's own; a later load starts empty.
#include <array>
#include <cstddef>
#include <vector>

#include "main/reports/engine/call_row.h"
#include "main/reports/engine/month_reader.h"

namespace ovira {

inline constexpr int kDetailClasses = 8;

// At most this many calls of each class are kept for one run (element c for
// class c; element 0 unused): two million less one of the classes 1 to 4,
// one million less one of the others.
using DetailClassCaps = std::array<std::size_t, kDetailClasses + 1>;
inline constexpr DetailClassCaps kDetailClassCaps = {0,      1999999, 1999999, 1999999, 1999999,
                                                     999999, 999999,  999999,  999999};

struct DetailRecords {
  // Element c holds the calls of class c (1..8); element 0 stays empty.
  std::array<std::vector<CallRow>, kDetailClasses + 1> by_class;
  // Calls left out because their class had reached its cap (each noted in
  // the diagnostic log).
  std::array<std::size_t, kDetailClasses + 1> dropped{};
  MonthReadOutcome read;  // the month files that could not be read are named here
};

// Reads every row of the slices (Date, LongTime and stored order within a
// month, months in order) and keeps a row when its Show, as a number
// rounded to a whole one, is 1 or more and its class is 1 to 8. Every text
// value loses its CR and LF and its surrounding blanks. A month that cannot
// be read is logged and passed over; the next is read.
DetailRecords Load_Detail_Records(const std::vector<MonthSlice>& months, const MonthReadOptions& options = {},
                                  const DetailClassCaps& caps = kDetailClassCaps);

}  // namespace ovira
