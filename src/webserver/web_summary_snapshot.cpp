/*
 * Holds the last Summary's two grids as one unchanging copy and turns the row box's text into cell
 * texts or a neighbouring row number.
 */
#include "webserver/web_summary_snapshot.h"

#include "shared/settings_table.h"
#include "shared/text.h"

namespace ovira {

void WebSummarySnapshot::Keep(const SummaryGrid& data, const SummaryGrid& sort_copy) {
  latest_ = std::make_shared<const SummarySnapshot>(SummarySnapshot{data, sort_copy, Program_Clock().Now()});
}

RamRowTexts Ram_Row(const SummarySnapshot* snapshot, RamTable table, std::string_view row_text) {
  RamRowTexts texts;
  const long long n = Val_Whole(row_text);
  // Checked while still signed: a negative number cast to size_t would become a huge row.
  if (!snapshot || n < 1 || n > static_cast<long long>(kSummaryGridRows)) return texts;
  const SummaryGrid& grid = table == RamTable::Data ? snapshot->data : snapshot->sort_copy;
  const auto row = static_cast<std::size_t>(n);
  for (int c = 0; c < kSummaryGridColumns; ++c) texts[static_cast<std::size_t>(c)] = grid.Column_Text(row, c);
  return texts;
}

std::optional<std::string> Ram_Previous_Row(std::string_view row_text) {
  const double n = Val_Number(row_text);
  if (n > 1) return Real_Text(n - 1);
  return std::nullopt;
}

std::optional<std::string> Ram_Next_Row(std::string_view row_text) {
  const double n = Val_Number(row_text);
  // With 10,000 rows, 9998 steps to 9999, and 9999 gives nothing.
  if (n < static_cast<double>(kSummaryGridRows) - 1) return Real_Text(n + 1);
  return std::nullopt;
}

}  // namespace ovira
