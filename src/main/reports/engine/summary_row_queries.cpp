/*
 * Chooses, for reports whose rows are extensions or trunks, which calls are read and which grid
 * row each one lands on. Each query hands Run_Summary_Raw_Query its clauses and a target that
 * turns a call into a row number, where 0 adds nothing. The extension pass looks rows up in
 * indexes the run already carries, so those must be built first. The trunk index is a snapshot of
 * the grid's labels: a row labelled after Build is not found.
 */
#include "main/reports/engine/summary_row_queries.h"

#include "shared/text.h"

namespace ovira {

namespace {

// The index is laid out in blocks of 1,000 rows, each searched for a
// number before a port name, the blocks in row order.
constexpr std::size_t kTrunkIndexBlock = 1000;

// Rows count from 1, hence the subtraction: rows 1 to 1000 give block 0 and row 1001 gives block
// 1. Row 0 would wrap around, so pass only real rows.
std::size_t Block_Of(std::size_t row) { return (row - 1) / kTrunkIndexBlock; }

}  // namespace

std::size_t Extension_Tree_Row(const SummaryRun& run, const CallRow& call) {
  return run.str_Grid_Row_Index.Find("< " + Trim_Blanks(call.User) + " >");
}

void Do_Sum_Raw_In_Department(SummaryRun& run, const ReportInputs& inputs, SummarySlice slice,
                              const std::string& month_file) {
  CallQuery q;
  if (run.str_Build_Mode == "IN") q.equals.push_back({"Department", run.criteria.str_Report_Title});
  Run_Summary_Raw_Query(run, inputs, slice, month_file, q, [](SummaryRun& r, const CallRow& call) {
    return r.sub_department_rows.Built() ? r.sub_department_rows.Of_Call(call) : Extension_Tree_Row(r, call);
  });
}

SummaryTrunkTexts Summary_Trunk_Texts(std::string_view label) {
  SummaryTrunkTexts t;
  const std::string_view trimmed = Trim_Blanks_View(label);
  t.number = Summary_Extension_Item(trimmed);
  const std::size_t colon = trimmed.find(':');
  if (colon != std::string_view::npos) {
    t.name = Trim_Blanks(trimmed.substr(colon + 1));
    // A label "< 05 > : 05" keeps only its number; otherwise querying by number and then by name
    // would add the same calls twice.
    if (t.name == t.number) t.name.clear();
  }
  return t;
}

SummaryTrunkIndex SummaryTrunkIndex::Build(const SummaryGrid& grid) {
  SummaryTrunkIndex index;
  const std::size_t named = grid.Named_Rows();
  for (std::size_t r = 1; r <= named; ++r) {
    SummaryTrunkTexts t = Summary_Trunk_Texts(grid.Row(r).label);
    if (!t.number.empty()) index.numbers_.emplace(std::move(t.number), r);  // the first row keeps it
    if (!t.name.empty()) index.names_.emplace(std::move(t.name), r);
  }
  return index;
}

std::size_t SummaryTrunkIndex::Find(std::string_view trunk) const {
  const std::string key = Trim_Blanks(trunk);
  if (key.empty()) return 0;
  const auto number = numbers_.find(key);
  const auto name = names_.find(key);
  if (number == numbers_.end()) return name == names_.end() ? 0 : name->second;
  if (name == names_.end()) return number->second;
  // With the number at row 1500 and the name at row 900, block 0 beats block 1 and 900 is
  // returned. With the number at row 800 and the name at row 20, the blocks tie and the number's
  // row 800 wins.
  return Block_Of(name->second) < Block_Of(number->second) ? name->second : number->second;
}

void Do_Sum_Raw_Trunk_Row(SummaryRun& run, const ReportInputs& inputs, std::size_t row, std::string_view trunk,
                          SummarySlice slice, const std::string& month_file) {
  run.grid.Row(row);  // a row outside the grid is refused before any file is read
  if (Trim_Blanks_View(trunk).empty()) return;  // an empty trunk names no trunk
  CallQuery q;
  q.equals.push_back({"Trunk", std::string(trunk)});
  Run_Summary_Raw_Query(run, inputs, slice, month_file, q, [row](SummaryRun&, const CallRow&) { return row; });
}

void Do_Sum_Raw_All_Trunks(SummaryRun& run, const ReportInputs& inputs, const SummaryTrunkIndex& index,
                           SummarySlice slice, const std::string& month_file) {
  Run_Summary_Raw_Query(run, inputs, slice, month_file, CallQuery{},
                        [&index](SummaryRun&, const CallRow& call) { return index.Find(call.Trunk); });
}

}  // namespace ovira
