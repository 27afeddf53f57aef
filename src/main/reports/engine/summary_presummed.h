#pragma once
// The Summary report's queries over the pre-summed summary files: a month's
// per-extension totals (MExt), a month's per-department totals (MDep), and
// the per-department day totals (DDep) of the days strictly between the
// range's first and last day, whose ends the raw queries read. Each file row
// carries, per call class 1 to 8, the cost, the connected calls, their talk
// time and the missed calls; the row's figures are added to the grid row of
// its item. No call is read one by one, so none of the run's call filters
// (classes, site, dial code, find patterns, special limits) applies here.
//
// The summary file is opened read-only for the one read and closed on every
// path; a file that cannot be read is named in the run (as the raw queries
// name a month file) and the build goes on. A missing file adds nothing.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/engine/summary_grid.h"
#include "main/reports/engine/summary_query.h"
#include "main/store/schemas.h"

namespace ovira {

// The figures of one summary-file row: its 32 value texts (in the order of
// Summary_Value_Columns) read as numbers. A cost of "-", an empty or
// non-numeric value and a time that is not minutes and two digits of
// seconds all count as zero; a cost is taken to two decimals.
std::array<SummaryFigures, kSummaryTickedClasses> Summary_File_Figures(
    const std::array<std::string, kSummaryValueColumnCount>& values);

// Adds the figures of classes 1 to 8 to row r (1..10,000) of the grid: each
// cost to the cent, counts and times as they are. Class 9 is never touched.
void Add_Summary_File_Figures(SummaryGrid& grid, std::size_t r,
                              const std::array<SummaryFigures, kSummaryTickedClasses>& figures);

// The grid row an extension's totals go to: the first item row whose label,
// as stored, contains "< " + item + " >" (so 101 never finds "< 1010 >");
// 0 for none.
std::size_t Summary_Extension_File_Row(const SummaryGrid& grid, std::string_view item);

// Every row of the MExt file beside `month_file` ("Report-012024.db"), each
// added to its extension's row; a row whose extension has no grid row adds
// nothing.
void Do_Sum_Month_Extension_File(SummaryRun& run, const std::string& month_file);
// The month's MExt rows of a one-department report's extension rows, added
// only when they are that department's calls and no other: a file row is
// an extension's whole month, whatever department its calls carry, so an
// extension that moved in or out during the month would bring calls of
// another department or leave some out. The rows are taken when their sum
// equals, in every figure of every class, the MDep rows of the department
// (under any of `department_names`); otherwise nothing is added and the
// answer is false, for the month to be read from its calls. A file that
// cannot be read is named in the run, and nothing is added.
bool Do_Sum_Month_Extension_File_Of_Department(SummaryRun& run, const std::vector<std::string>& department_names,
                                               const std::string& month_file);
// Every row of the MDep file beside `month_file`, each added to the first
// item row whose label is exactly its department (letter case and blanks
// counting).
void Do_Sum_Month_Department_File(SummaryRun& run, const std::string& month_file);
// The rows of the DDep file beside `month_file` whose day lies strictly
// between the run's first and last day, added as the MDep rows are. With
// the last day at most one day after the first, no row is added.
void Do_Sum_Day_Department_File(SummaryRun& run, const std::string& month_file);

}  // namespace ovira
