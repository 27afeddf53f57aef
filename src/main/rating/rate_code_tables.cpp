/*
 * Walks the rows afresh at each call, so the count follows rows changed since the last one.
 */
#include "main/rating/rate_code_tables.h"

#include <algorithm>

#include "shared/text.h"

namespace ovira {

std::size_t RateCodeTable::Rows_In_Use() const {
  std::size_t limit = std::min(capacity, rows.size());
  for (std::size_t i = 0; i < limit; ++i)
    if (Trim_Blanks_View(rows[i].Cell(1)).empty()) return i;
  return limit;
}

}  // namespace ovira
