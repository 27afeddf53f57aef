#pragma once
// The Analysis window's steps without widgets: its captions and labels in
// each language, the sort box's items, and the column widths of its list
// from the stored [Form-Analyze] widths.
#include <array>
#include <string>
#include <string_view>

#include "main/reports/engine/analysis_list.h"
#include "main/reports/engine/report_criteria.h"
#include "shared/report_view_settings.h"

namespace ovira {

// The sort box's items in its order (Calls first), by language.
const std::array<std::string_view, 5>& Analyze_Sort_Items(bool thai);

// The period line: "From.  dd/mm/yyyy  Time  hh:mm:ss    To.  dd/mm/yyyy
// Time  hh:mm:ss" with the criteria's texts as they stand, in Thai words in
// the Thai window.
std::string Analyze_Date_Caption(const ReportCriteria& c, bool thai);
// The sort part Refresh adds to the period line: "  ( Sort : Cost )".
std::string Analyze_Sort_Caption(std::string_view measure_text, bool thai);
// The title label when the window opens: "Report :  " and the title (every
// "[ PABX ]\[" read as "["); a destination report of one group shows
// "Report :  <group>  :  From Destination - Group --> <title>".
std::string Analyze_Opening_Label(const ReportCriteria& c, bool thai);

// The widths of the list's ten columns in twips: each stored width's
// leading number times 288; a negative or missing number gives 0 (the
// column is hidden), and a width too large for a list is held at the
// report lists' largest.
std::array<int, kAnalyzeListColumns> Analyze_Column_Twips(const ReportViewWidths& views);

}  // namespace ovira
