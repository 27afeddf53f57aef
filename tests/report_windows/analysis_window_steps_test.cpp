// The Analysis window's texts and widths without a window: the period and
// sort lines in each language, the title label on opening, the sort items,
// and the column widths from the stored [Form-Analyze] texts.
#include "main/report_windows/analysis_window_steps.h"

#include <gtest/gtest.h>

namespace ovira {
namespace {

ReportCriteria March(std::string group, std::string title, std::vector<std::string> entries) {
  ReportCriteria c;
  c.str_Report_Group = std::move(group);
  c.str_Report_Title = std::move(title);
  for (std::size_t i = 0; i < entries.size(); ++i) c.str_Report_Select_List.Set(i + 1, entries[i]);
  c.str_Report_Start_Date = "01/03/2024";
  c.str_Report_Start_Time = "00:00:00";
  c.str_Report_End_Date = "31/03/2024";
  c.str_Report_End_Time = "23:59:59";
  return c;
}

TEST(AnalysisWindowTexts, PeriodAndSortLinesByLanguage) {
  const ReportCriteria c = March("DEP", "[ All Department ]", {"[ All Department ]"});
  EXPECT_EQ(Analyze_Date_Caption(c, false) + Analyze_Sort_Caption(Analyze_Sort_Items(false)[3], false),
            "From.  01/03/2024  Time  00:00:00    To.  31/03/2024   Time  23:59:59  ( Sort : Cost )");
  EXPECT_EQ(Analyze_Date_Caption(c, true) + Analyze_Sort_Caption(Analyze_Sort_Items(true)[3], true),
            "จากวันที่   01/03/2024   เวลา  00:00:00    ถึงวันที่   31/03/2024   เวลา  23:59:59  ( เรียงตาม : รวมเงิน )");
  EXPECT_EQ(Analyze_Sort_Items(false)[0], "Calls");
  EXPECT_EQ(Analyze_Sort_Items(true)[2], "ไม่ติด");
}

TEST(AnalysisWindowTexts, TheTitleLabelOnOpening) {
  struct Case {
    ReportCriteria criteria;
    bool thai;
    const char* label;
  };
  const Case cases[] = {
      {March("DEP", "[ PABX ]\\[ Sales ]", {"[ PABX ]\\[ Sales ]"}), false, "Report :  [ Sales ]"},
      {March("DEP", "[ PABX ]\\[ Sales ]", {"[ PABX ]\\[ Sales ]"}), true, "รายงาน :  [ Sales ]"},
      // One destination group: the group, then the title.
      {March("DES", "[ Local ]", {"[ Some Destination ]", "< 3001 > Bangkok"}), false,
       "Report :  < 3001 > Bangkok  :  From Destination - Group --> [ Local ]"},
      // Two or more: the title alone.
      {March("DES", "[ Local ]", {"[ Some Destination ]", "< 3001 > Bangkok", "< 3002 > Nonthaburi"}), false,
       "Report :  [ Local ]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Analyze_Opening_Label(c.criteria, c.thai), c.label);
}

TEST(AnalysisWindowWidths, StoredTextsGiveTwipsAndHiddenColumns) {
  ReportViewWidths views;
  views.Anarize_View = {"", "0", " 2 ", "3.5", "x", "", "-4", "14", "4", "6", "99999"};
  const std::array<int, kAnalyzeListColumns> twips = Analyze_Column_Twips(views);
  EXPECT_EQ(twips, (std::array<int, kAnalyzeListColumns>{0, 576, 1008, 0, 0, 0, 4032, 1152, 1728, 28800}));
}

}  // namespace
}  // namespace ovira
