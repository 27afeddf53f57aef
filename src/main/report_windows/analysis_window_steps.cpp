/*
 * Turns report criteria and stored view widths into the texts and column sizes of the Analysis
 * window. The functions share no state and do not call each other, so they can be used in any
 * order. The opening label gets its language from a prefix, while the captions switch whole
 * phrases.
 */
#include "main/report_windows/analysis_window_steps.h"

#include "main/report_windows/report_width_table.h"
#include "main/report_windows/report_window_steps.h"
#include "shared/text.h"

namespace ovira {

// Both tables list the measures in the same order, so a position means the same measure in either
// language.
const std::array<std::string_view, 5>& Analyze_Sort_Items(bool thai) {
  static constexpr std::array<std::string_view, 5> kEnglish = {"Calls", "Connect", "Miscall", "Cost", "Time"};
  static constexpr std::array<std::string_view, 5> kThai = {"จำนวนครั้ง", "โทรติด", "ไม่ติด", "รวมเงิน",
                                                            "รวมเวลา"};
  return thai ? kThai : kEnglish;
}

std::string Analyze_Date_Caption(const ReportCriteria& c, bool thai) {
  if (thai)
    return "จากวันที่   " + c.str_Report_Start_Date + "   เวลา  " + c.str_Report_Start_Time + "    ถึงวันที่   " +
           c.str_Report_End_Date + "   เวลา  " + c.str_Report_End_Time;
  return "From.  " + c.str_Report_Start_Date + "  Time  " + c.str_Report_Start_Time + "    To.  " +
         c.str_Report_End_Date + "   Time  " + c.str_Report_End_Time;
}

std::string Analyze_Sort_Caption(std::string_view measure_text, bool thai) {
  return std::string(thai ? "  ( เรียงตาม : " : "  ( Sort : ") + std::string(measure_text) + " )";
}

std::string Analyze_Opening_Label(const ReportCriteria& c, bool thai) {
  const std::string prefix = Report_Prefix(thai ? "Thai" : "English");
  const SelectionList& list = c.str_Report_Select_List;
  // Entry 2 is named as the group only while entry 3 is blank; with two or more groups the plain
  // title is shown.
  if (c.str_Report_Group == "DES" && Trim_Blanks_View(list.Entry(3)).empty())
    return prefix + list.Entry(2) + "  :  From Destination - Group --> " + c.str_Report_Title;
  return prefix + Shown_Report_Title(c.str_Report_Title);
}

std::array<int, kAnalyzeListColumns> Analyze_Column_Twips(const ReportViewWidths& views) {
  std::array<int, kAnalyzeListColumns> twips{};
  // The stored widths are read from index 1, so list column 0 takes Anarize_View[1]; a stored 5
  // gives 5 * 288 = 1440 twips.
  for (std::size_t k = 0; k < twips.size(); ++k)
    twips[k] = Report_Width_Twips(views.Anarize_View[k + 1], kAnalyzeTwipsPerUnit);
  return twips;
}

}  // namespace ovira
