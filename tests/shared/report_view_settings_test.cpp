/*
 * Checks the groups of report settings in Configuration.ini: check boxes held as 16-bit numbers
 * and view widths held as text. For each group one key decides whether the stored values are taken
 * or the whole section is written again with defaults. Check box groups can stop at a bad value
 * and return false, and they have save functions that write all their keys; view groups take any
 * text as it stands. The tests write a section, load it, and compare both the arrays and the file.
 */
#include "shared/report_view_settings.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/ini_file.h"
#include "shared/settings_file.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

class ReportViewTest : public ::testing::Test {
 protected:
  void SetUp() override { app.Make_Folder("Setting"); }
  // Gives the keys in file order, so comparing the result with a list checks the order of writing
  // as well.
  Pairs Section(const std::string& name) const { return Ini_Section(Configuration_Ini(), name); }
  std::string Config() const { return app.Read("Setting/Configuration.ini"); }
  test::TempApp app;
  ReportShowSettings show;
  ReportViewWidths views;
};

// Builds the expected section from its values alone. The first number is a parameter because the
// billing keys start at Trig-0 and those of the other two reports at Trig-1.
Pairs Trigs(int first, std::vector<const char*> values) {
  Pairs p;
  for (const char* v : values) p.push_back({"Trig-" + std::to_string(first++), v});
  return p;
}

TEST_F(ReportViewTest, FirstRunWritesEveryGroupWithItsDefaults) {
  EXPECT_TRUE(Load_Billing_Report_Show(show));
  EXPECT_TRUE(Load_Summary_Report_Show(show));
  EXPECT_TRUE(Load_Analyze_Report_Show(show));
  Load_Billing_View(views);
  Load_Summary_View(views);
  Load_Analyze_View(views);
  Load_Traffic_View(views);

  EXPECT_EQ(Section("BillingReportShow"), Trigs(0, {"0", "0", "0", "1", "1", "1", "1", "0", "0"}));
  EXPECT_EQ(Section("SummaryReportShow"),
            Trigs(1, {"0", "0", "1", "1", "1", "1", "0", "0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(Section("AnalyzeReportShow"), Trigs(1, {"0", "0", "1", "1", "1", "1", "0", "0", "0", "0"}));
  EXPECT_EQ(Section("Form-Billing"), (Pairs{{"Thai_Billing_View_Space", "10"}}));
  EXPECT_EQ(Section("Form-Summary"), (Pairs{{"Sum_View_1", "0"},
                                            {"Sum_View_2", "3"},
                                            {"Sum_View_3", "20"},
                                            {"Sum_View_4", "1"},
                                            {"Sum_View_5", "5"},
                                            {"Sum_View_6", "5"},
                                            {"Sum_View_7", "5"},
                                            {"Sum_View_8", "5"},
                                            {"Sum_View_9", "5"},
                                            {"Sum_View_10", "5"},
                                            {"Sum_View_11", "5"},
                                            {"Sum_View_12", "5"},
                                            {"Sum_View_13", "6"}}));
  EXPECT_EQ(Section("Form-Analyze"), (Pairs{{"Anarize_View_1", "0"},
                                            {"Anarize_View_2", "2"},
                                            {"Anarize_View_3", "7"},
                                            {"Anarize_View_4", "1"},
                                            {"Anarize_View_5", "14"},
                                            {"Anarize_View_6", "4"},
                                            {"Anarize_View_7", "4"},
                                            {"Anarize_View_8", "4"},
                                            {"Anarize_View_9", "6"},
                                            {"Anarize_View_10", "6"}}));
  EXPECT_EQ(Section("Form-Traffic"), (Pairs{{"Traffic_View_1", "3"},
                                            {"Traffic_View_2", "12"},
                                            {"Traffic_View_3", "6"},
                                            {"Traffic_Style_1", "1"},
                                            {"Traffic_Style_2", "0"},
                                            {"Traffic_Style_3", "0"},
                                            {"Traffic_Style_4", "0"}}));
  // The arrays are indexed by the number in the key, with no shift: Trig-3 is element 3 and
  // Sum_View_13 is element 13.
  EXPECT_EQ(show.int_Billing_Report_Show[3], 1);
  EXPECT_EQ(show.int_Summary_Report_Show[10], 0);
  EXPECT_EQ(views.Sum_View[13], "6");
  EXPECT_EQ(views.Traffic_Style[1], "1");
}

// A stopped load keeps the elements before the bad value and leaves that one and all after it at
// 0. With Trig-7 empty, Trig-8 to Trig-10 come out as 0 although the file says 1. The file itself
// is not corrected, and only the false result tells the caller.
TEST_F(ReportViewTest, CheckBoxGroupsAsStoredOrStoppedAtABadValue) {
  struct Case {
    const char* name;
    const char* file;
    bool loaded;
    std::vector<int16_t> analyze;  // elements 1..10 afterwards
    bool file_unchanged;
  };
  // Halves go to the even neighbour: 1.5 and 2.5 both give 2, and .5 gives 0. The limits 32767 and
  // -32768 are accepted, while 32768 stops the load and is not held at the limit. An empty Trig-1
  // is no bad value but the sign of an absent group, so the defaults replace the whole section,
  // Trig-9=1 included.
  const Case cases[] = {
      {"Trig-7 empty stops the load", "[AnalyzeReportShow]\nTrig-1=1\nTrig-2=1\nTrig-3=0\nTrig-4=1\nTrig-5=1\n"
       "Trig-6=0\nTrig-7=\nTrig-8=1\nTrig-9=1\nTrig-10=1\n",
       false, {1, 1, 0, 1, 1, 0, 0, 0, 0, 0}, true},
      {"halves go to the even neighbour, signs and fractions accepted",
       "[AnalyzeReportShow]\nTrig-1=1.5\nTrig-2=2.5\nTrig-3=-1\nTrig-4=+3\nTrig-5=0.4\nTrig-6= 7 \nTrig-7=1\n"
       "Trig-8=.5\nTrig-9=32767\nTrig-10=-32768\n",
       true, {2, 2, -1, 3, 0, 7, 1, 0, 32767, -32768}, true},
      {"text that is not wholly a number", "[AnalyzeReportShow]\nTrig-1=1\nTrig-2=1x\n", false,
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
      {"beyond 16 bits", "[AnalyzeReportShow]\nTrig-1=1\nTrig-2=0\nTrig-3=32768\n", false,
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
      {"presence key empty resets the section", "[AnalyzeReportShow]\nTrig-1=\nTrig-2=1\nTrig-9=1\n", true,
       {0, 0, 1, 1, 1, 1, 0, 0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app.Write("Setting/Configuration.ini", c.file);
    // A new object for each case, so that the zeros after a stop cannot be values from the case
    // before.
    ReportShowSettings fresh;
    EXPECT_EQ(Load_Analyze_Report_Show(fresh), c.loaded);
    // Keys count from 1 and the expected list from 0, hence the shift by one.
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(fresh.int_Analyze_Report_Show[n], c.analyze[n - 1]) << n;
    EXPECT_EQ(Config() == c.file, c.file_unchanged);
  }
}

TEST_F(ReportViewTest, SummaryWithoutItsPresenceKeyIsResetAndShutdownCompletesAStoppedGroup) {
  std::string file = "[SummaryReportShow]\n";
  // Writes Trig-1 to Trig-12 and leaves out Trig-13, the key this group is recognised by. The
  // twelve stored values are therefore given up for the defaults, unlike in the analyze group,
  // which goes by Trig-1.
  for (int n = 1; n <= 12; ++n) file += "Trig-" + std::to_string(n) + "=1\n";
  app.Write("Setting/Configuration.ini", file);
  ASSERT_TRUE(Load_Summary_Report_Show(show));
  EXPECT_EQ(Section("SummaryReportShow"),
            Trigs(1, {"0", "0", "1", "1", "1", "1", "0", "0", "0", "0", "0", "0", "0"}));

  app.Write("Setting/Configuration.ini", "[AnalyzeReportShow]\nTrig-1=1\nTrig-7=\n");
  EXPECT_FALSE(Load_Analyze_Report_Show(show));
  // Changed after the stopped load, to show that saving takes the array as it is now: Trig-1 keeps
  // its loaded 1, Trig-10 gets the new 1 and the others are written as 0.
  show.int_Analyze_Report_Show[10] = 1;
  Save_Analyze_Report_Show(show);
  // Every key is written; keys already in the file keep their place.
  const auto saved = Section("AnalyzeReportShow");
  using Map = std::map<std::string, std::string>;
  // Compared as a map because the order differs from the numbering: Trig-7 was already in the file
  // and stays ahead of Trig-2, which is added later.
  EXPECT_EQ(Map(saved.begin(), saved.end()),
            (Map{{"Trig-1", "1"}, {"Trig-2", "0"}, {"Trig-3", "0"}, {"Trig-4", "0"},
                                                {"Trig-5", "0"}, {"Trig-6", "0"}, {"Trig-7", "0"}, {"Trig-8", "0"},
                                                {"Trig-9", "0"}, {"Trig-10", "1"}}));

  show.int_Summary_Report_Show[10] = 3;  // "Mis Call" measure is stored as chosen
  Save_Summary_Report_Show(show);
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "SummaryReportShow", "Trig-10", ""), "3");
  show.int_Billing_Report_Show[0] = 1;
  Save_Billing_Report_Show(show);
  // The file had no billing section before this save, so the keys stand in the order written,
  // beginning with Trig-0, and there are nine of them up to Trig-8.
  EXPECT_EQ(Section("BillingReportShow").front(), (std::pair<std::string, std::string>{"Trig-0", "1"}));
  EXPECT_EQ(Section("BillingReportShow").size(), 9u);
}

TEST_F(ReportViewTest, ViewGroupsTakenAsStoredOrResetByTheirFirstKey) {
  // The first key is present but empty, which counts as absent, so the nines in the other twelve
  // keys are replaced by the defaults.
  std::string file = "[Form-Summary]\nSum_View_1=\n";
  for (int n = 2; n <= 13; ++n) file += "Sum_View_" + std::to_string(n) + "=9\n";
  app.Write("Setting/Configuration.ini", file);
  Load_Summary_View(views);
  EXPECT_EQ(views.Sum_View[2], "3");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Form-Summary", "Sum_View_12", ""), "5");

  // Now the first key of each group has a value, so everything is taken as stored, gaps included.
  // " 2.5x " loses its outer blanks but is not checked for being a number.
  app.Write("Setting/Configuration.ini", "[Form-Summary]\nSum_View_1=0\nSum_View_3= 2.5x \n[Form-Traffic]\n"
                                         "Traffic_View_1=4\nTraffic_Style_3=1\n");
  const std::string before = Config();
  Load_Summary_View(views);
  Load_Traffic_View(views);
  EXPECT_EQ(views.Sum_View[3], "2.5x");
  // The load before this one left "5" here. A key missing from the file must overwrite it with
  // empty text, or an old width would live on unnoticed.
  EXPECT_EQ(views.Sum_View[5], "");
  EXPECT_EQ(views.Traffic_View[2], "");
  EXPECT_EQ(views.Traffic_Style[3], "1");
  // Gaps in a group that is present are not filled in on disk either.
  EXPECT_EQ(Config(), before);
}

}  // namespace
}  // namespace ovira
