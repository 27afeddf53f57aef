/*
 * These tests check how a port's section in TrunkSetting.ini is replaced, added or removed while
 * the rest of the file stays as it was. The first drives the edit as plain text in and text out;
 * the others go through Write_TrunkSetting_Section and a real file in a temporary folder.
 * Writer_Section builds the expected section for both. One test also loads the written file into
 * SpecialRateLists and looks rules up by dial code and time, so the writer and the reader must
 * agree on the format.
 */
#include "shared/trunk_setting_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shared/trunk_dial_rates.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using Values = std::vector<std::string>;

// The section the writer gives a port: the values at keys 1.., the other
// keys up to 100 empty.
std::string Writer_Section(const std::string& port, const Values& values, const std::string& eol = "\n") {
  std::string out = "[" + port + "]" + eol;
  // Value k-1 goes to key k, so two values fill 1= and 2= and leave 3= to 100= empty. That is why
  // an old 7=old disappears when the section is rewritten.
  for (size_t k = 1; k <= kTrunkSettingKeys; ++k)
    out += std::to_string(k) + "=" + (k <= values.size() ? values[k - 1] : "") + eol;
  return out;
}

TEST(TrunkSettingSection, OtherLinesKeepTheirBytes) {
  const Values two{"9|1|50100", "-|4|00300,10500,10300"};
  // The comment, the blanks around the value and the empty line must all come back byte for byte.
  // The CR LF ends also decide the line ends of the new section.
  const std::string others_crlf = "; kept as typed\r\n[701]\r\n1= 9|0|4100 \r\n\r\n";
  struct Case {
    const char* name;
    std::string port;
    std::string before;
    Values values;
    std::string after;
  } cases[] = {
      {"in place of the section, CR LF kept", "801", others_crlf + "[801]\r\n1=old\r\n7=old\r\n[702]\r\n1=8|2|50600",
       two, others_crlf + Writer_Section("801", two, "\r\n") + "[702]\r\n1=8|2|50600"},
      {"later copies and other letter case go", "a1", "[a1]\n1=x\n[702]\n1=y\n[ A1 ]\n1=z\n", two,
       Writer_Section("a1", two) + "[702]\n1=y\n"},
      {"added at the end of a file without a last line end", "801", "[702]\n1=y", two,
       "[702]\n1=y\n" + Writer_Section("801", two)},
      {"added to an empty file", "801", "", two, Writer_Section("801", two)},
      {"byte-order mark and trailing blanks stay", "801", "\xEF\xBB\xBF[702]  \n1=y  \n", two,
       "\xEF\xBB\xBF[702]  \n1=y  \n" + Writer_Section("801", two)},
      {"an empty list removes every copy", "801", "[801]\n1=x\n[702]\n1=y\n[801]\n2=z\n;end\n", {}, "[702]\n1=y\n"},
      {"a name that only begins alike stays", "801", "[8010]\n1=x\n[801x]\n", {}, "[8010]\n1=x\n[801x]\n"},
  };
  // In the "later copies" case the new section takes the place of [a1], and [ A1 ] is dropped
  // because names match without regard to blanks or letter case.
  for (const Case& c : cases) EXPECT_EQ(TrunkSetting_With_Section(c.before, c.port, c.values), c.after) << c.name;
}

class TrunkSettingWriter : public ::testing::Test {
 protected:
  test::TempApp app;
  SpecialRateLists lists;
  // Only the folder is made here; each test decides whether the file exists beforehand.
  void SetUp() override { app.Make_Folder("Setting"); }
};

TEST_F(TrunkSettingWriter, WrittenRulesReadBackAndMatchIncludingNightWindows) {
  app.Write("Setting/TrunkSetting.ini",
            "[701]\r\n1=9|1|50100\r\n[801]\r\n1=old|1|50000\r\n[]\r\n[999]\r\n1=9|1|50200\r\n");
  const Values values{"-|2|50600", "9|5|00300,10500,10300@22:00-06:00", "9|5|00100,10100,10100@08:00-17:00"};
  ASSERT_TRUE(Write_TrunkSetting_Section("801", values));
  // The section keeps its place ahead of the empty name that ends the rules.
  EXPECT_EQ(app.Read("Setting/TrunkSetting.ini"),
            "[701]\r\n1=9|1|50100\r\n" + Writer_Section("801", values, "\r\n") + "[]\r\n[999]\r\n1=9|1|50200\r\n");

  Load_TrunkSetting(lists);
  EXPECT_EQ(lists.str_Trunk_Setting_List(),
            (Values{"701>9|1|50100", "801>-|2|50600", "801>9|5|00300,10500,10300@22:00-06:00",
                    "801>9|5|00100,10100,10100@08:00-17:00"}));
  // Index 2 is the second rule of 801, since the rule of 701 and the "-" rule come first. Its text
  // must equal values[1], without the "801>" prefix.
  const auto night = SpecialRateEntry::Read(lists.str_Trunk_Setting_List()[2]);
  ASSERT_TRUE(night);
  EXPECT_EQ(night->Value_Text(), values[1]);
  struct Case {
    const char* dial_code;
    // Times are hour times 100 plus minute, so 2300 and 200 both fall in 22:00-06:00, which runs
    // past midnight. Both ends count: 600 still matches and 800 already does, while 1701 is a
    // minute too late. Without a time, no rule with a window matches.
    std::optional<int> at;
    const char* rate_code;  // of the rule that decides; "" for none
  } cases[] = {
      {"", 1200, "50600"},
      {"9", 2300, "00300,10500,10300@22:00-06:00"},
      {"9", 200, "00300,10500,10300@22:00-06:00"},
      {"9", 600, "00300,10500,10300@22:00-06:00"},
      {"9", 800, "00100,10100,10100@08:00-17:00"},
      {"9", 1701, ""},
      {"9", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const SpecialRateEntry* rule = lists.Find_Trunk_Rule("801", c.dial_code, c.at);
    EXPECT_EQ(rule ? rule->rate_code : "", c.rate_code) << c.dial_code << " at " << c.at.value_or(-1);
    if (rule) {
      EXPECT_TRUE(rule->Holds_At(c.at));
    }
  }

  // An empty list takes out the header as well as the keys.
  ASSERT_TRUE(Write_TrunkSetting_Section("801", {}));
  EXPECT_EQ(app.Read("Setting/TrunkSetting.ini"), "[701]\r\n1=9|1|50100\r\n[]\r\n[999]\r\n1=9|1|50200\r\n");
}

TEST_F(TrunkSettingWriter, MissingFileIsCreatedOnlyForRules) {
  const auto file = app / "Setting/TrunkSetting.ini";
  // Removing a section from a missing file succeeds and must not create the file.
  ASSERT_TRUE(Write_TrunkSetting_Section("801", {}));
  EXPECT_FALSE(std::filesystem::exists(file));
  // The blanks around the port are trimmed before the header is written. A new file has no line
  // ends to follow, so it gets plain LF.
  ASSERT_TRUE(Write_TrunkSetting_Section(" 801 ", {"9|1|50100"}));
  EXPECT_EQ(app.Read("Setting/TrunkSetting.ini"), Writer_Section("801", {"9|1|50100"}));
  EXPECT_EQ(TrunkSetting_Section_Exists("801"), "OK");
}

TEST_F(TrunkSettingWriter, WhatTheFileCannotHoldIsRefusedAndTheFileStays) {
  const std::string before = "[701]\n1=9|1|50100\n";
  app.Write("Setting/TrunkSetting.ini", before);
  // The port is checked even when the list is empty, as the "80\n1" case shows. A line break
  // inside a rule would put a [701] line of its own into the file and so start another section.
  struct Case {
    const char* why;
    std::string port;
    Values values;
  } cases[] = {
      {"no port", "  ", {"9|1|50100"}},
      {"a bracket in the port", "80]1", {"9|1|50100"}},
      {"a line break in the port", "80\n1", {}},
      {"a line break in a rule", "801", {"9|1|50100\n[701]"}},
      {"more rules than keys", "801", Values(kTrunkSettingKeys + 1, "9|1|50100")},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Write_TrunkSetting_Section(c.port, c.values)) << c.why;
    // Comparing the whole file after each refusal shows that nothing was written in part.
    EXPECT_EQ(app.Read("Setting/TrunkSetting.ini"), before) << c.why;
  }
  EXPECT_TRUE(app.Diag_Has("settings", "not written"));
  // A full section of 100 rules is still written.
  EXPECT_TRUE(Write_TrunkSetting_Section("801", Values(kTrunkSettingKeys, "9|1|50100")));
}

}  // namespace
}  // namespace ovira
