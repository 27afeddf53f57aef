#pragma once
// The two grids of the last web Summary request, copied for the record
// array viewer alone: the report hands them over when its run is done, a
// later request replaces the copy, and nothing the viewer reads reaches a
// report that runs. The viewer's row logic is here too, apart from its
// widgets.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "main/reports/engine/summary_grid.h"
#include "platform/clock.h"

namespace ovira {

struct SummarySnapshot {
  SummaryGrid data;       // the report's grid as its pages read it
  SummaryGrid sort_copy;  // the copy the sort made of the grid before ordering it
  LocalDateTime taken;    // when the report handed them over
};

class WebSummarySnapshot {
 public:
  // Keeps copies of both grids, taken now by the program's clock; the copy
  // a viewer may still hold stays as it was.
  void Keep(const SummaryGrid& data, const SummaryGrid& sort_copy);
  // The copy of the last request; nothing before the first Summary request.
  std::shared_ptr<const SummarySnapshot> Latest() const { return latest_; }

 private:
  std::shared_ptr<const SummarySnapshot> latest_;
};

// The viewer's two choices: the grid, or the sort's copy.
enum class RamTable { Data, Sort };

using RamRowTexts = std::array<std::string, kSummaryGridColumns>;

// The 41 texts of the row that the row box names (its numeric value,
// rounded to a whole number) in the chosen table, as the grid writes them.
// All empty when no Summary ran yet or the box names no row 1 to 10,000.
RamRowTexts Ram_Row(const SummarySnapshot* snapshot, RamTable table, std::string_view row_text);

// The row box's next text on "<<" (down to row 1) and ">>" (up to row
// 9,999; row 10,000 is reached by typing it); nothing when the button does
// nothing.
std::optional<std::string> Ram_Previous_Row(std::string_view row_text);
std::optional<std::string> Ram_Next_Row(std::string_view row_text);

}  // namespace ovira
