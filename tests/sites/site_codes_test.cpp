// A site's account-code list: its stored text, the lines the editor shows,
// what the intake splits it into, and the refusals that keep the text
// readable.
#include "main/sites/site_codes.h"

#include <gtest/gtest.h>

#include "support/settings_fixture.h"

namespace ovira {
namespace {

// Written from the window's lines and split again by the intake, the list
// gives the codes it was written from.
TEST(SiteCodeText, WrittenThenSplitBySelectSiteGivesTheSameCodes) {
  // The lists cover an empty list, codes lacking one or both add codes, and Thai letters and
  // digits, whose several bytes must pass through the splitting unharmed.
  const std::vector<std::vector<SiteCodeEntry>> lists = {
      {},
      {{"11", "5", "6"}},
      {{"11", "", ""}, {"12", "7", ""}, {"13", "", "9"}},
      {{"A1", "100", "200"}, {"B2", "1", "2"}, {"รหัส", "๑", "๒"}},
  };
  for (const auto& entries : lists) {
    std::vector<std::string> lines;
    for (const auto& e : entries) lines.push_back(Site_Code_Line(e.account_code, e.extension_add, e.trunk_add));
    const std::string text = Site_Code_Text(lines);
    EXPECT_EQ(Site_Code_Lines(text), lines) << text;

    SiteSettings sites;
    // The slot must match the site number passed to Select_Site below.
    sites.str_Site_Add_MultiCodeSite_Number[4] = text;
    CurrentSite current;
    SystemKeysInMemory keys;
    ASSERT_TRUE(Select_Site(sites, current, keys, "4"));
    // The loop runs over the whole table, not just the list, so slots past the last code are
    // checked to be empty.
    for (size_t i = 0; i < static_cast<size_t>(kSiteCodeEntries); ++i) {
      const SiteCodeEntry expected = i < entries.size() ? entries[i] : SiteCodeEntry{};
      EXPECT_EQ(current.SiteCodeTable[i].account_code, expected.account_code) << text << " #" << i;
      EXPECT_EQ(current.SiteCodeTable[i].extension_add, expected.extension_add) << text << " #" << i;
      EXPECT_EQ(current.SiteCodeTable[i].trunk_add, expected.trunk_add) << text << " #" << i;
    }
  }
}

// Stored texts of other forms are shown as lines and stored back as they
// were.
TEST(SiteCodeText, StoredFormsComeBackAsTheyWere) {
  // Each line starts with a tab, and missing parts give fewer cells: "1=2" becomes two. A closing
  // "|" gives one more line holding a lone tab, which is what lets the separator be written back.
  // The order is kept, since sorting is the editor's work.
  const struct {
    const char* stored;
    std::vector<std::string> lines;
    const char* back;
  } cases[] = {
      {"", {}, ""},
      {"   ", {}, ""},
      {" 1=2/3 ", {"\t1\t2\t3"}, "1=2/3"},
      {"1=2", {"\t1\t2"}, "1=2"},                    // no trunk add code
      {"77", {"\t77"}, "77"},                        // a bare code
      {"1=2/3|", {"\t1\t2\t3", "\t"}, "1=2/3|"},     // ends with a separator
      {"5=6/7|1=2/3", {"\t5\t6\t7", "\t1\t2\t3"}, "5=6/7|1=2/3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Site_Code_Lines(c.stored), c.lines) << c.stored;
    EXPECT_EQ(Site_Code_Text(c.lines), c.back) << c.stored;
  }
  // The leading tab makes no cell of its own, and short lines are padded with empty texts to three
  // cells.
  EXPECT_EQ(Site_Code_Cells("\t1\t2\t3"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Site_Code_Cells("\t77"), (std::vector<std::string>{"77", "", ""}));
}

class SiteCodeEditorTest : public test::SettingsTest {
 protected:
  // The first press opens the entry and the second hands over the three boxes; the answer of the
  // second is the one that tells whether they were taken.
  SortedListEditor::Press Add(SiteCodeEditor& e, const std::string& code, const std::string& ext,
                              const std::string& trunk) {
    e.editor().Press_Entry();
    return e.editor().Press_Entry({code, ext, trunk});
  }
  SiteSettings sites;
};

TEST_F(SiteCodeEditorTest, SavesTheSortedListIntoTheSitesKey) {
  sites.str_Site_Add_MultiCodeSite_Number[2] = "5=6/7";
  SiteCodeEditor e(sites, 2);
  EXPECT_EQ(Add(e, " 3 ", "1", "2"), SortedListEditor::Press::Taken);
  EXPECT_EQ(Add(e, "", "1", "2"), SortedListEditor::Press::Taken);  // no code: nothing added, no refusal
  EXPECT_TRUE(e.refusal().empty());
  EXPECT_EQ(e.editor().Count(), 2u);
  // Store writes the file and the settings in memory together. The added code 3 sorts before 5,
  // although it was entered later.
  ASSERT_TRUE(e.editor().Store());
  EXPECT_EQ(Get("Corvex2", "Add_MultiCodeSite_Number"), "3=1/2|5=6/7");
  EXPECT_EQ(sites.str_Site_Add_MultiCodeSite_Number[2], "3=1/2|5=6/7");
  EXPECT_EQ(Get("Corvex1", "Add_MultiCodeSite_Number"), "<absent>");
}

TEST_F(SiteCodeEditorTest, RefusesSeparatorsInAnyBox) {
  // Each of these has a meaning in the stored text or in the editor's lines: "|" parts codes, "="
  // and "/" part a code from its add codes, and a tab parts cells.
  for (const char* bad : {"a|b", "a=b", "a/b", "a\tb"}) {
    for (int box = 0; box < 3; ++box) {
      // A fresh editor for each try keeps the count and the refusal from carrying over.
      SiteCodeEditor e(sites, 1);
      std::vector<std::string> typed = {"9", "1", "2"};
      typed[static_cast<size_t>(box)] = bad;
      EXPECT_EQ(Add(e, typed[0], typed[1], typed[2]), SortedListEditor::Press::Malformed) << bad << " in " << box;
      EXPECT_EQ(e.editor().Count(), 0u);
      EXPECT_EQ(e.refusal(), "A code and its add codes cannot hold \"|\", \"=\", \"/\" or a tab.");
    }
  }
}

TEST_F(SiteCodeEditorTest, RefusesTheFiftyFirstCode) {
  std::vector<std::string> lines;
  // The codes 10 to 59 fill the table exactly. At four characters each ("10=/") with 49 separators
  // the text has 249, far below the length limit, so the refusal can come from the count alone.
  for (int i = 0; i < kSiteCodeEntries; ++i) lines.push_back(Site_Code_Line(std::to_string(10 + i), "", ""));
  sites.str_Site_Add_MultiCodeSite_Number[5] = Site_Code_Text(lines);
  SiteCodeEditor e(sites, 5);
  ASSERT_EQ(e.editor().Count(), 50u);
  EXPECT_TRUE(e.editor().Left_Out_Warning().empty());
  EXPECT_EQ(Add(e, "99", "", ""), SortedListEditor::Press::Malformed);
  EXPECT_EQ(e.editor().Count(), 50u);
  EXPECT_EQ(e.refusal(), "The list holds 50 codes, the most a site keeps.");
}

TEST_F(SiteCodeEditorTest, RefusesACodeThatMakesTheTextTooLong) {
  // 101 characters a code ("code<n>=<44>/<50>"): five and their four
  // separators make 509.
  SiteCodeEditor e(sites, 3);
  const std::string ext(44, 'e');
  const std::string trunk(50, 't');
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Add(e, "code" + std::to_string(i), ext, trunk), SortedListEditor::Press::Taken);
  EXPECT_EQ(Site_Code_Text(e.editor().lines()).size(), 509u);
  EXPECT_EQ(Add(e, "9", "", ""), SortedListEditor::Press::Malformed);  // "|9=/" makes 513
  EXPECT_EQ(e.refusal(), "The list would be longer than 511 characters, the most a setting holds.");
  EXPECT_EQ(e.editor().Count(), 5u);
  // Thai letters count one each: 402 characters in 602 bytes fit.
  SiteCodeEditor thai(sites, 4);
  // Each of these letters takes three bytes in UTF-8, so a limit counted in bytes would refuse
  // this entry at 602.
  std::string code;
  for (int i = 0; i < 100; ++i) code += "ก";
  EXPECT_EQ(Add(thai, code, std::string(150, 'x'), std::string(150, 'x')), SortedListEditor::Press::Taken);
}

TEST_F(SiteCodeEditorTest, AStoredListLongerThanTheTableIsCutWithAWarning) {
  std::vector<std::string> lines;
  // Seven characters a code and 51 separators make 415, so the text itself is short enough; the
  // two codes past the fiftieth are what is left out.
  for (int i = 0; i < 52; ++i) lines.push_back(Site_Code_Line(std::to_string(100 + i), "1", "2"));
  sites.str_Site_Add_MultiCodeSite_Number[6] = Site_Code_Text(lines);
  SiteCodeEditor e(sites, 6);
  EXPECT_EQ(e.editor().Count(), 50u);
  EXPECT_EQ(e.editor().Left_Out().size(), 2u);
  EXPECT_FALSE(e.editor().Left_Out_Warning().empty());
}

}  // namespace
}  // namespace ovira
