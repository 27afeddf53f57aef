// The steps every report window shares: the caption's site part, the list
// margins and the print-test flag in Configuration.ini, the labels by
// language, the label after Refresh, the dial-code choices and the message
// of what a build left out.
#include "main/report_windows/report_window_steps.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/settings_fixture.h"

namespace ovira {
namespace {

using ReportWindowStepsTest = test::SettingsTest;

// "0" stands for all sites; another number is also the index of its site name. Site 4 has no name
// here, so its caption keeps both spaces around the empty name: "PABX 4 -  ]".
TEST(ReportWindowCaptionTest, NamesAllSitesOrTheOneSite) {
  SiteSettings sites;
  sites.str_Site_Name[1] = "Head Office";
  sites.str_Site_Name[9] = "Branch";
  struct Case {
    const char* pabx;
    const char* suffix;
  };
  for (const Case& c : {Case{"0", " - [ ALL PABX ]"}, Case{"1", " - [ PABX 1 - Head Office ]"},
                        Case{"9", " - [ PABX 9 - Branch ]"}, Case{"4", " - [ PABX 4 -  ]"}}) {
    SCOPED_TRACE(c.pabx);
    EXPECT_EQ(Pabx_Caption_Suffix(c.pabx, sites), c.suffix);
  }
}

// A missing or blank height reads as 2590 and is written back to the file, while a missing or
// blank width reads as 0. The height may hold a fraction, as 2800.5 does; the width is a whole
// number.
TEST_F(ReportWindowStepsTest, MarginsWriteTheHeightDefaultOnlyWhenEmpty) {
  struct Case {
    const char* stored_height;  // nullptr: no key
    const char* stored_width;
    double height;
    int width;
    const char* height_after;
  };
  for (const Case& c : {Case{nullptr, nullptr, 2590, 0, "2590"}, Case{"  ", "", 2590, 0, "2590"},
                        Case{"3000", "120", 3000, 120, "3000"}, Case{" 2800.5 ", " 45 ", 2800.5, 45, "2800.5"}}) {
    SCOPED_TRACE(c.stored_height ? c.stored_height : "no key");
    // Each case starts without the file, so no key of the case before it can answer.
    std::filesystem::remove(Configuration_Ini());
    if (c.stored_height) Write_Ini_String("ValueWidhtDelete", "Report", c.stored_height, Configuration_Ini());
    if (c.stored_width) Write_Ini_String("ValueWidhtDelete", "W-Report", c.stored_width, Configuration_Ini());
    const ReportMargins m = Read_Report_Margins("Report", "W-Report");
    EXPECT_DOUBLE_EQ(m.height, c.height);
    EXPECT_EQ(m.width, c.width);
    EXPECT_EQ(Get("ValueWidhtDelete", "Report"), c.height_after);
    // No width default is ever written.
    if (!c.stored_width) {
      EXPECT_EQ(Get("ValueWidhtDelete", "W-Report"), "<absent>");
    }
  }
}

// Both copies start at "1", so each "0" afterwards shows that this copy was really written. The
// number passed picks the flag, here PrintTest2.
TEST_F(ReportWindowStepsTest, PrintTestIsResetInMemoryAndInTheFile) {
  AppearanceSettings look;
  look.PrintTest2 = "1";
  Write_Ini_String("PrintPages", "PrintTest2", "1", Configuration_Ini());
  Reset_Print_Test(look, 2);
  EXPECT_EQ(look.PrintTest2, "0");
  EXPECT_EQ(Get("PrintPages", "PrintTest2"), "0");
}

TEST(ReportWindowLabelsTest, DateLabelAndPrefixByLanguage) {
  ReportCriteria c;
  c.str_Report_Start_Date = "01/01/2024";
  c.str_Report_Start_Time = "00:00:00";
  c.str_Report_End_Date = "31/01/2024";
  c.str_Report_End_Time = "23:59:59";
  EXPECT_EQ(Report_Date_Label(c, "English"),
            "From   01/01/2024   Time  00:00:00    To   31/01/2024   Time  23:59:59");
  EXPECT_EQ(Report_Date_Label(c, "Thai"),
            "จากวันที่   01/01/2024   เวลา  00:00:00    ถึงวันที่   31/01/2024   เวลา  23:59:59");
  EXPECT_EQ(Report_Prefix("English"), "Report :  ");
  EXPECT_EQ(Report_Prefix("Thai"), "รายงาน :  ");
  // Every "[ PABX ]\" goes, not just the leading one: the title holds two and only "[ A ]\[ B ]"
  // is left.
  EXPECT_EQ(Shown_Report_Title("[ PABX ]\\[ A ]\\[ PABX ]\\[ B ]"), "[ A ]\\[ B ]");
}

// The label is cut at its first "-->", trimmed, and given the new dial part. In the second case "
// Report :  Local  -->> Dial : ALL  --> [ Some ]  " is cut down to "Report :  Local", then gets "
// -->> Dial : 08". Without an arrow there is nothing to cut at, so prefix and title build the
// label anew and "Ann" is lost.
TEST(ReportWindowLabelsTest, RefreshKeepsTheLabelUpToTheFirstArrow) {
  struct Case {
    const char* name;
    std::string label;
    std::string want;
  };
  for (const Case& c : {
           Case{"a label with a dial part", "Report :  [ Sales ]  -->> Dial : ALL", "Report :  [ Sales ]  -->> Dial : 08"},
           Case{"everything after the first arrow goes",
                "  Report :  Local  -->> Dial : ALL  --> [ Some ]  ", "Report :  Local  -->> Dial : 08"},
           Case{"a label without an arrow is made from the title (a shown name is lost)",
                "Report :  < 101 >  Ann", "Report :  [ Sales ]\\< 101 >  -->> Dial : 08"},
       }) {
    SCOPED_TRACE(c.name);
    // The title counts only for a label without an arrow. Elsewhere it is the word "unused", which
    // would show up in the result if the title were read by mistake. The search for "-->" finds
    // "-->>" as well.
    const std::string title = c.label.find("-->") == std::string::npos ? "[ PABX ]\\[ Sales ]\\< 101 >" : "unused";
    EXPECT_EQ(Refresh_Label(c.label, title, "08", "English"), c.want);
  }
}

TEST(ReportWindowLabelsTest, TitleEditAndBuildNotices) {
  EXPECT_EQ(Edited_Caption("  New header  "), "New header");
  EXPECT_EQ(Edited_Caption("   "), "");
  ReportTable t;
  EXPECT_EQ(Build_Notices_Text(t), "");
  t.Leave_Out("Report-012024.db", "locked", "Report-012024.db could not be read.");
  // A different file with the same text as the one before: the joined notices show that text once,
  // at its first place, with the later notice on a line below.
  t.Leave_Out("Report-022024.db", "locked", "Report-012024.db could not be read.");
  t.Add_Notice("Sorry, Screen can not show data more than >> 5 Records");
  EXPECT_EQ(Build_Notices_Text(t),
            "Report-012024.db could not be read.\nSorry, Screen can not show data more than >> 5 Records");
}

// The dial-code box offers every choice once, in order, after "ALL" and
// the empty line; a failed build keeps what its table held and says why.
TEST(ReportWindowLabelsTest, DialCodeChoicesAndBuildFailure) {
  DialCodeList codes;
  // The blank codes add no entries of their own, and " 09 " is offered trimmed and after "02",
  // although it was loaded first.
  for (const char* c : {" 09 ", "", "   ", "02", "1234"}) codes.Push_Loaded(c);
  EXPECT_EQ(Dial_Code_Choices(codes), (std::vector<std::string>{"ALL", "", "02", "09", "1234"}));
  // With no codes loaded, the two fixed entries remain.
  EXPECT_EQ(Dial_Code_Choices(DialCodeList{}), (std::vector<std::string>{"ALL", ""}));

  ReportTable t;
  t.Add_Notice("kept");
  // The failure adds its line after the notices already there, ending with the exception's own
  // text, and marks the table incomplete.
  Mark_Build_Failed(t, "Billing", std::runtime_error("disk gone"));
  EXPECT_TRUE(t.Incomplete());
  EXPECT_EQ(Build_Notices_Text(t), "kept\nThe report could not be built: disk gone");
}

}  // namespace
}  // namespace ovira
