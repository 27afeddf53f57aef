#pragma once
// The Summary report's raw queries whose rows are extensions or trunks:
// the single pass over the calls of every extension (a list of extensions,
// the extensions of one department, the sub-department display), and the
// queries by trunk, one trunk text per row or every trunk in one pass.
// They run the shared steps of Run_Summary_Raw_Query; only the item clauses
// and the row a call goes to are their own.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "main/reports/engine/summary_grid.h"
#include "main/reports/engine/summary_query.h"

namespace ovira {

// The row of a call in a list of extensions: "< " + its extension (the
// trimmed User) + " >" looked up in the run's row index (extension form).
// An extension with no row adds nothing.
std::size_t Extension_Tree_Row(const SummaryRun& run, const CallRow& call);

// The calls of every extension in one pass, each added to its extension's
// row through the row index (extension form), which the planner builds just
// before. In build mode "IN" only the calls whose stored department is
// exactly the report's title (the chosen department) are read; in every
// other mode all are. Department rows of the sub-department display get
// nothing from here.
void Do_Sum_Raw_In_Department(SummaryRun& run, const ReportInputs& inputs, SummarySlice slice,
                              const std::string& month_file);

// The two texts a trunk row's label "< 05 > : Sales" names its trunk by:
// the number between the first "<" and the first ">" ("05"), and the port
// name behind the first ":" ("Sales"), each trimmed. The name is empty when
// the label has none or it equals the number; the number is empty when the
// label holds no "<" ... ">" pair.
struct SummaryTrunkTexts {
  std::string number;
  std::string name;
};
SummaryTrunkTexts Summary_Trunk_Texts(std::string_view label);

// The trunk rows of a grid, looked up by a call's trunk text compared whole
// (letter case counting) with each row's number and port name; so "Sale"
// never finds the row "< 05 > : Sales", and an empty trunk finds no row.
// Of several rows that carry the text, the first in row order wins, where a
// number wins over a port name within each block of 1,000 rows.
class SummaryTrunkIndex {
 public:
  static SummaryTrunkIndex Build(const SummaryGrid& grid);
  // The row of a trunk text (trimmed here); 0 when no row carries it.
  std::size_t Find(std::string_view trunk) const;

 private:
  std::unordered_map<std::string, std::size_t> numbers_;
  std::unordered_map<std::string, std::size_t> names_;
};

// The calls stored with exactly this trunk text, all added to row `row`
// (1..10,000; any other throws std::out_of_range before a file is opened).
// An empty trunk text reads nothing. The planner calls it with a row's
// number and again with its port name.
void Do_Sum_Raw_Trunk_Row(SummaryRun& run, const ReportInputs& inputs, std::size_t row, std::string_view trunk,
                          SummarySlice slice, const std::string& month_file);

// The calls of every trunk in one pass, each added to its trunk's row
// through `index`, built from the grid just before; a call whose trunk has
// no row, or is empty, adds nothing.
void Do_Sum_Raw_All_Trunks(SummaryRun& run, const ReportInputs& inputs, const SummaryTrunkIndex& index,
                           SummarySlice slice, const std::string& month_file);

}  // namespace ovira
