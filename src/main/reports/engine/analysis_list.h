#pragma once
// The Analysis list: how the calls of a run are chosen for the sums (the
// selection mode, or the trunks of a trunk report), the ranking of one
// class's sums, and each ticked class's section in the report table: two
// blank rows, the class title, the heading row, a blank row, the ranked
// destination rows, a blank row and the class total. Two blank rows close
// the list. The chart, the printed pages and the exports read these rows.
//
// Cell c of a row is the list's sub-item c: 0 the row's own text (always
// empty), 2 the rank, 4 the destination, 5 to 9 Calls, Connect, Miscall,
// Cost and Time.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "main/reports/engine/analysis_build.h"
#include "main/reports/engine/report_criteria.h"
#include "main/reports/engine/report_table.h"

namespace ovira {

inline constexpr int kAnalyzeListColumns = 10;
inline constexpr int kAnalyzeItemCell = 2;
inline constexpr int kAnalyzeDestinationCell = 4;
inline constexpr int kAnalyzeCallsCell = 5;
inline constexpr int kAnalyzeTimeCell = 9;
// The width unit of the Analysis list's stored column widths, in twips.
inline constexpr int kAnalyzeTwipsPerUnit = 288;

// The measure of the sort box, in its order ("Calls" first).
enum class AnalyzeMeasure { Calls, Connect, Miscall, Cost, Time };
// The cell that shows a measure: Calls 5 to Time 9.
constexpr int Analyze_Measure_Cell(AnalyzeMeasure m) { return kAnalyzeCallsCell + static_cast<int>(m); }

// The rows of one class in rank order, as indexes into rows: the largest
// value of the measure first; equal values keep the order in which their
// numbers first appeared. Every row is ranked.
std::vector<std::size_t> Rank_Analyze_Rows(const std::vector<AnalyzeKeySums>& rows, AnalyzeMeasure m);

// What a build does with the run's selection.
enum class AnalyzeSelectionOutcome {
  Walk,   // sum and list every ticked class with the selection
  Empty,  // nothing was chosen: no section, the label shows the title
  None,   // a selection no class can use: no section
};

struct AnalyzeSelectionPlan {
  AnalyzeSelectionOutcome outcome = AnalyzeSelectionOutcome::None;
  AnalyzeSelection selection;
  // The window's report label when the build sets it; empty when it keeps
  // its text.
  std::string label;
  // A single chosen trunk becomes the report's title and selection label;
  // the caller keeps the run's criteria as they are and shows this title.
  std::string title;
};

// The selection of a run for its group ("DEP", "EXT", "TRK", "DES"). The
// label begins with "รายงาน :  " in the Thai window, else "Report :  ".
AnalyzeSelectionPlan Plan_Analyze_Selection(const ReportCriteria& c, bool thai_window);

struct AnalyzeListOptions {
  AnalyzeMeasure measure = AnalyzeMeasure::Calls;
  bool thai_headings = false;  // the Thai window, or the language "Thai"
  bool thai_window = false;    // Thai class titles and total label
  // Anarize_View_1..10 as whole units of 288 twips; 0 or less hides a column.
  std::array<int, kAnalyzeListColumns> widths = {0, 2, 7, 1, 14, 4, 4, 4, 6, 6};
};

// The ten columns of the list at the given widths.
std::vector<ReportColumn> Analyze_List_Columns(const std::array<int, kAnalyzeListColumns>& widths);

// One class's section, ranked by the measure, appended to the table.
void Add_Analyze_Section(ReportTable& table, const AnalyzeClassSums& sums, const AnalyzeListOptions& o);

// The whole list: the columns, a section per entry of sections in order
// (none when the selection is empty), then the two closing blank rows.
void Fill_Analyze_List(ReportTable& table, const std::vector<AnalyzeClassSums>& sections,
                       const AnalyzeListOptions& o);

// A refresh of the whole list: the run's selection planned, the ticked
// classes summed when it lets them be (Refresh_Analysis), and run.table
// filled. The run's criteria stay as they are; the plan carries the label
// and the title the window shows.
AnalyzeSelectionPlan Refresh_Analysis_List(AnalysisRun& run, const AnalysisInputs& inputs,
                                           const AnalyzeListOptions& o);

}  // namespace ovira
