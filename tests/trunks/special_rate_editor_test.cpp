/*
 * Checks the rule forms the special rate editor accepts and how it edits one port's section of
 * TrunkSetting.ini. The editor loads the section into sorted, tab-separated lines; a rule enters
 * through Add, the typed fields and Keep_Data, and reaches the file with Save. There the fields
 * are joined by | under keys numbered from 1 to 100. One test reads a saved file through
 * Load_TrunkSetting and asks which rule applies at a given time, so the written form is tested
 * together with its reader.
 */
#include "main/trunks/special_rate_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using Strings = std::vector<std::string>;

// Several refused codes have the right length, so counting characters is not enough. For type 5,
// "22:00-0600 " is 11 characters like 22:00-06:00 but lacks the second colon. Type 3 is three
// prices of four digits; type 4 puts a kind character before each price; type 5 adds a time window
// whose hour 24 and minute 60 are refused, though its start may be later than its end. Types 6 and
// -1 lie outside the range and are refused even with a code that type 0 takes.
TEST(SpecialRateEntryChecks, RateCodeMustHaveTheFormOfItsType) {
  struct Case {
    int mode;
    const char* code;
    bool accepted;
  } cases[] = {
      {0, "4100", true},
      {0, "3A0x", true},  // a zone code is taken as typed
      {0, "5100", false},
      {0, "41000", false},
      {1, "50100", true},
      {2, "59999", true},
      {1, "5010a", false},  // prices are digits
      {2, "5 100", false},
      {1, "60100", false},
      {1, "5010", false},
      {3, "0300,0500,0500", true},
      {3, "03.0,0500,0500", false},
      {3, "0300;0500,0500", false},
      {3, "0300,0500,050", false},
      {4, "00300,10500,10300", true},
      {4, "x0300,y0500,z0300", true},  // the kind is any one character
      {4, "00300,1050O,10300", false},
      {4, "00300,10500 10300", false},
      {5, "00300,10500,10300@00:00-23:59", true},
      {5, "00300,10500,10300@22:00-06:00", true},  // a night window
      {5, "00300,10500,10300@24:00-06:00", false},
      {5, "00300,10500,10300@22:60-06:00", false},
      {5, "00300,10500,10300@2a:00-06:00", false},
      {5, "00300,10500,10300@22:00-0600 ", false},
      {5, "00300,10500,10300@22.00-06:00", false},
      {5, "00300,10500,10300#22:00-06:00", false},
      {5, "0030a,10500,10300@22:00-06:00", false},
      {5, "00300,10500,10300", false},
      {6, "4100", false},
      {-1, "4100", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Special_Rate_Code_Accepted(c.mode, c.code), c.accepted) << c.mode << " " << c.code;

  // A dial code must not be empty or contain a character that divides the stored forms: | parts
  // the fields in the file, a tab parts them in a list line, and a newline ends the file's line.
  struct DialCase {
    const char* dial_code;
    bool accepted;
  } dials[] = {{"9", true}, {"-", true}, {"0#*", true}, {"", false}, {"9|1", false}, {"9\t1", false}, {"9\n", false}};
  for (const DialCase& c : dials) EXPECT_EQ(Special_Rate_Dial_Code_Accepted(c.dial_code), c.accepted) << c.dial_code;
}

// The Setting folder is made for every test because Save needs it; the last test removes it to
// make a save fail.
class SpecialRateEditorTest : public ::testing::Test {
 protected:
  test::TempApp app;
  SpecialRateLists lists;
  void SetUp() override { app.Make_Folder("Setting"); }

  // Add is called just when no entry is open, so a call after a refusal corrects the same entry.
  // The mode is set directly because Choose_Type would replace the rate code with its default.
  // EXPECT is used since ASSERT cannot leave a function that returns a value.
  static SpecialRateEditor::Keep Type(SpecialRateEditor& editor, const std::string& dial, int mode,
                                      const std::string& code) {
    if (!editor.typing()) {
      EXPECT_TRUE(editor.Add());
    }
    editor.dial_code = dial;
    editor.mode = mode;
    editor.rate_code = code;
    return editor.Keep_Data();
  }

  // The fallback text tells a missing key from one that is present but empty.
  std::string Key(const std::string& port, int k) {
    return Ini_Get(app / "Setting/TrunkSetting.ini", port, std::to_string(k), "<none>");
  }
};

TEST_F(SpecialRateEditorTest, OpensWithTheSectionSortedAndAMissingSectionEmpty) {
  app.Write("Setting/TrunkSetting.ini", "[801]\n1= 9|2|50600 \n2=\n3=12|1|50100\n101=7|1|50100\n[802]\n1=5|1|50100\n");
  // Four keys give two lines: key 2 is empty and key 101 lies past the last key read. The blanks
  // around key 1's value are trimmed. Sorting is by text, so 12 comes before 9.
  EXPECT_EQ(SpecialRateEditor("801").lines(), (Strings{"\t12\t1\t50100", "\t9\t2\t50600"}));
  EXPECT_TRUE(SpecialRateEditor("803").lines().empty());
  // A missing file counts as an empty section, not as an error.
  std::filesystem::remove(app / "Setting/TrunkSetting.ini");
  EXPECT_TRUE(SpecialRateEditor("801").lines().empty());
}

TEST_F(SpecialRateEditorTest, EntryOpensWithDefaultsAndARefusedRuleKeepsItOpen) {
  SpecialRateEditor editor("801");
  ASSERT_TRUE(editor.Add());
  EXPECT_TRUE(editor.typing());
  EXPECT_EQ(editor.dial_code, "");
  EXPECT_EQ(editor.mode, 0);
  EXPECT_EQ(editor.rate_code, "4100");
  for (int mode = 0; mode < kSpecialRateTypes; ++mode) {
    // Choosing a type must overwrite what was typed, so a code of another type's form is not
    // carried over.
    editor.rate_code = "typed";
    editor.Choose_Type(mode);
    EXPECT_EQ(editor.rate_code, kSpecialRateDefaults[static_cast<size_t>(mode)]);
    // Every proposal is itself a rule the checks take.
    EXPECT_TRUE(Special_Rate_Code_Accepted(mode, editor.rate_code)) << mode;
  }

  // Blanks alone trim to an empty dial code, which is refused although 50100 suits type 1.
  EXPECT_EQ(Type(editor, "  ", 1, "50100"), SpecialRateEditor::Keep::Refused);
  EXPECT_EQ(Type(editor, " 9 ", 1, " 5010x "), SpecialRateEditor::Keep::Refused);
  EXPECT_TRUE(editor.typing());
  EXPECT_EQ(editor.dial_code, "9");  // trimmed, kept for correcting
  EXPECT_EQ(editor.rate_code, "5010x");
  EXPECT_TRUE(editor.lines().empty());

  EXPECT_EQ(Type(editor, " 9 ", 1, " 50100 "), SpecialRateEditor::Keep::Taken);
  EXPECT_FALSE(editor.typing());
  EXPECT_EQ(editor.lines(), (Strings{"\t9\t1\t50100"}));

  // Cancel closes the entry and keeps what was typed; Keep data then takes nothing.
  ASSERT_TRUE(editor.Add());
  editor.dial_code = "8";
  editor.Cancel();
  EXPECT_FALSE(editor.typing());
  EXPECT_EQ(editor.dial_code, "8");
  // The dial code 8 is acceptable in itself; the closed entry is why nothing is taken.
  EXPECT_EQ(editor.Keep_Data(), SpecialRateEditor::Keep::Refused);
  EXPECT_EQ(editor.lines().size(), 1u);
}

TEST_F(SpecialRateEditorTest, TheHundredAndFirstRuleIsRefused) {
  SpecialRateEditor editor("801");
  // Codes 1000 to 1099 have equal length, so text order is also number order, and the last rule,
  // 1099, must land on key 100.
  for (size_t i = 0; i < kTrunkSettingKeys; ++i)
    ASSERT_EQ(Type(editor, std::to_string(1000 + i), 1, "50100"), SpecialRateEditor::Keep::Taken) << i;
  // The limit is applied when the entry is opened, before anything can be typed, and a diagnostic
  // is recorded.
  EXPECT_FALSE(editor.Add());
  EXPECT_FALSE(editor.typing());
  EXPECT_EQ(editor.lines().size(), kTrunkSettingKeys);
  EXPECT_TRUE(app.Diag_Has("settings", "at most 100"));

  ASSERT_TRUE(editor.Save());
  EXPECT_EQ(Key("801", 100), "1099|1|50100");
  // A full section opens full.
  SpecialRateEditor again("801");
  EXPECT_EQ(again.lines().size(), kTrunkSettingKeys);
  EXPECT_FALSE(again.Add());
}

TEST_F(SpecialRateEditorTest, DeletingALineRemovesEveryEqualLine) {
  SpecialRateEditor editor("801");
  Type(editor, "9", 1, "50100");
  Type(editor, "9", 1, "50100");
  Type(editor, "8", 2, "50600");
  ASSERT_EQ(editor.lines().size(), 3u);
  // Deletion goes by the line's text and not by its position. The list accepts duplicates, so one
  // call takes two of the three lines.
  editor.Delete_Line("\t9\t1\t50100");
  EXPECT_EQ(editor.lines(), (Strings{"\t8\t2\t50600"}));
}

TEST_F(SpecialRateEditorTest, SavedRulesReadBackInListOrderAndMatch) {
  // The section starts with five rules and is saved with three. Old keys 4 and 5 would survive as
  // d and e if Save wrote just the keys it needs.
  app.Write("Setting/TrunkSetting.ini",
            "[700]\n1=9|1|50900\n[801]\n1=a|1|50100\n2=b|1|50100\n3=c|1|50100\n"
            "4=d|1|50100\n5=e|1|50100\n[802]\n1=5|1|50100\n");
  SpecialRateEditor editor("801");
  ASSERT_EQ(editor.lines().size(), 5u);
  for (const char* gone : {"\ta\t1\t50100", "\tb\t1\t50100", "\tc\t1\t50100", "\td\t1\t50100", "\te\t1\t50100"})
    editor.Delete_Line(gone);
  Type(editor, "9", 5, "00300,10500,10300@22:00-06:00");
  Type(editor, "-", 3, "0300,0500,0500");
  Type(editor, "9", 4, "00100,10200,10300");
  ASSERT_TRUE(editor.Save());

  // Keys 1 to 3 in sorted order, 4 to 100 present and empty; the other
  // sections as they were.
  EXPECT_EQ(Key("801", 1), "-|3|0300,0500,0500");
  EXPECT_EQ(Key("801", 2), "9|4|00100,10200,10300");
  EXPECT_EQ(Key("801", 3), "9|5|00300,10500,10300@22:00-06:00");
  for (int k = 4; k <= 100; ++k) EXPECT_EQ(Key("801", k), "") << k;
  EXPECT_EQ(Key("700", 1), "9|1|50900");
  EXPECT_EQ(Key("802", 1), "5|1|50100");

  Load_TrunkSetting(lists);
  // The blank keys yield no entries: 801 holds 100 keys but gives three.
  EXPECT_EQ(lists.str_Trunk_Setting_List(),
            (Strings{"700>9|1|50900", "801>-|3|0300,0500,0500", "801>9|4|00100,10200,10300",
                     "801>9|5|00300,10500,10300@22:00-06:00", "802>5|1|50100"}));
  // Times are hours and minutes written as one number, so 545 is 05:45 and falls inside
  // 22:00-06:00, as 2330 does. At 1200 the window is closed and the type 4 rule for 9 answers. An
  // empty dial code finds the rule stored under the minus sign.
  struct Case {
    const char* dial_code;
    int at;
    const char* rate_code;
  } cases[] = {
      {"", 1200, "0300,0500,0500"},
      {"9", 1200, "00100,10200,10300"},
      {"9", 2330, "00300,10500,10300@22:00-06:00"},  // the night window decides, being later
      {"9", 545, "00300,10500,10300@22:00-06:00"},
  };
  for (const Case& c : cases) {
    const SpecialRateEntry* rule = lists.Find_Trunk_Rule("801", c.dial_code, c.at);
    ASSERT_NE(rule, nullptr) << c.dial_code << " " << c.at;
    EXPECT_EQ(rule->rate_code, c.rate_code) << c.dial_code << " " << c.at;
    EXPECT_TRUE(rule->Holds_At(c.at));
  }

  // Saving an empty list removes the section and leaves the others.
  SpecialRateEditor emptied("801");
  // The loop runs over a copy, because Delete_Line changes the list that lines() shows.
  for (std::string line : Strings(emptied.lines())) emptied.Delete_Line(line);
  ASSERT_TRUE(emptied.Save());
  // With no rules left the whole section goes, unlike the shorter list above, which kept its spare
  // keys as blanks.
  EXPECT_EQ(app.Read("Setting/TrunkSetting.ini"), "[700]\n1=9|1|50900\n[802]\n1=5|1|50100\n");
}

TEST_F(SpecialRateEditorTest, ASaveThatCannotBeWrittenSaysSo) {
  // Without the folder the editor still opens and takes a rule, as both work in memory; Save is
  // the step that fails.
  std::filesystem::remove_all(app / "Setting");
  SpecialRateEditor editor("801");
  Type(editor, "9", 1, "50100");
  EXPECT_FALSE(editor.Save());
  EXPECT_EQ(editor.lines().size(), 1u);  // nothing lost: the list stays for another try
}

}  // namespace
}  // namespace ovira
