/*
 * Checks how the timer table and the calling-show flags move between memory and Configuration.ini.
 * A test writes a file, or leaves it out, runs the loader or a save, then compares both the struct
 * and the file, since loading also fills gaps in the file. The timer sections are filled key by
 * key, while the calling-show group depends on its first key. The timer tests share one golden
 * list, whose order is also the column order of the table.
 */
#include "shared/timer_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/ini_file.h"
#include "shared/settings_file.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The key set and values every [TimerSet-<n>] section holds after a first run.
const Pairs kTimerSetGolden = {
    {"Type-1", "0"},    {"Type-2", "0"},    {"Type-3", "1"},    {"Type-4", "1"},    {"Type-5", "1"},
    {"Type-6", "1"},    {"Type-7", "0"},    {"Type-8", "0"},    {"Type-11", "0"},   {"Type-12", "0"},
    {"Type-13", "1"},   {"Type-14", "1"},   {"Type-15", "1"},   {"Type-16", "1"},   {"Type-17", "0"},
    {"Type-18", "0"},   {"Type-21", "0"},   {"Type-22", "0"},   {"Type-23", "1"},   {"Type-24", "1"},
    {"Type-25", "1"},   {"Type-26", "1"},   {"Type-27", "0"},   {"Type-28", "0"},   {"Type-31", "0"},
    {"Type-32", "0"},   {"Type-33", "1"},   {"Type-34", "1"},   {"Type-35", "1"},   {"Type-36", "1"},
    {"Type-37", "0"},   {"Type-38", "0"},   {"TypeAdd-1", "0"}, {"TypeAdd-2", "0"}, {"TypeAdd-3", "0"},
    {"TypeAdd-4", "0"},
};

// GoogleTest builds a new fixture for each test, so a file written by one test is not seen by the
// next. The Setting folder is made up front because the configuration file lives in it.
class TimerSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { app.Make_Folder("Setting"); }
  // Reads the pairs back in file order, so comparing with a Pairs list checks the order of the
  // keys as well as their values.
  Pairs Section(const std::string& name) const { return Ini_Section(Configuration_Ini(), name); }
  std::string Config() const { return app.Read("Setting/Configuration.ini"); }
  test::TempApp app;
};

TEST_F(TimerSettingsTest, FirstRunWritesEveryKeyOfAllGroups) {
  // No file has been written at this point, so the values below come from the defaults, and the
  // loaders must both store them in memory and write them out.
  TimerSettings timer;
  CallingShowFlags flags;
  Load_Timer_Set(timer);
  Load_Calling_Show(flags);
  Load_Calling_Show_All_Mistake(flags);

  for (int site = 1; site <= 9; ++site) {
    SCOPED_TRACE(site);
    EXPECT_EQ(Section("TimerSet-" + std::to_string(site)), kTimerSetGolden);
    // Sections are numbered from 1 and table rows from 0, so site 9 is row 8. Column c belongs to
    // the c-th golden key.
    for (int c = 0; c < kTimerSetColumns; ++c) EXPECT_EQ(timer.TimerSetTable[site - 1][c], kTimerSetGolden[c].second);
  }
  // After a load the current row is that of site 1.
  EXPECT_EQ(timer.TimerSetCurrent, timer.TimerSetTable[0]);
  // Type-AllMistake stands last because its own loader runs after the one that writes the rest of
  // the group.
  const Pairs show = {{"Type-1", "0"},       {"Type-2", "0"},        {"Type-3", "1"}, {"Type-4", "1"},
                      {"Type-5", "1"},       {"Type-6", "1"},        {"Type-7", "0"}, {"Type-8", "0"},
                      {"Type-Mistake", "1"}, {"Type-DialCode", "0"}, {"Type-AllMistake", "0"}};
  EXPECT_EQ(Section("CallingShow"), show);
  EXPECT_EQ(flags.str_Calling_Show_Type_3, "1");
  EXPECT_EQ(flags.str_Calling_Show_Mistake, "1");
  EXPECT_EQ(flags.str_Calling_Show_AllMistake, "0");
  EXPECT_EQ(flags.str_Calling_Show_DialCode, "0");
}

// The sections as a map (site, key) -> value, written out in golden order;
// std::nullopt leaves the key out of the file.
using Table = std::map<std::pair<int, std::string>, std::optional<std::string>>;

Table Full_Table() {
  Table t;
  for (int site = 1; site <= 9; ++site)
    for (const auto& [k, v] : kTimerSetGolden) t[{site, k}] = v;
  return t;
}

// Turns the table into file text. A section header is written together with the first key that is
// present, so a site whose keys are all left out has no section at all, not an empty one.
std::string Render(const Table& t) {
  std::string s;
  for (int site = 1; site <= 9; ++site) {
    bool header = false;
    for (const auto& [k, unused] : kTimerSetGolden) {
      auto it = t.find({site, k});
      // A key set to nullopt is left out, while an empty string is written as "Type-1=". The
      // loader must fill both, so the two cases are kept apart here.
      if (it == t.end() || !it->second) continue;
      if (!header) s += "[TimerSet-" + std::to_string(site) + "]\n", header = true;
      s += k + "=" + *it->second + "\n";
    }
  }
  return s;
}

struct FillCase {
  const char* name;
  std::vector<std::pair<std::pair<int, std::string>, std::optional<std::string>>> edits;
  // Expected values of the loaded table and of the file afterwards.
  std::vector<std::pair<std::pair<int, std::string>, std::string>> expect;
  // The site whose whole section is missing from the file; 0 means none, as sites start at 1.
  int section_left_out = 0;
};

// Saving an empty first value for one site, a hand-removed key or a missing
// section must never reset what the operator set in other keys or sections.
TEST_F(TimerSettingsTest, OnlyEmptyKeysAreFilledSectionBySection) {
  const FillCase cases[] = {
      {"site 1 Type-1 removed, edits elsewhere kept",
       {{{1, "Type-1"}, std::nullopt}, {{1, "Type-3"}, "30"}, {{3, "TypeAdd-1"}, "5"}},
       {{{1, "Type-1"}, "0"}, {{1, "Type-3"}, "30"}, {{3, "TypeAdd-1"}, "5"}}},
      {"site 1 Type-1 stored empty",
       {{{1, "Type-1"}, ""}, {{2, "Type-13"}, "45"}},
       {{{1, "Type-1"}, "0"}, {{2, "Type-13"}, "45"}}},
      {"site 4 section missing",
       {{{5, "Type-3"}, "12"}},
       {{{4, "Type-1"}, "0"}, {{4, "Type-3"}, "1"}, {{4, "TypeAdd-4"}, "0"}, {{5, "Type-3"}, "12"}},
       4},
      {"value with blanks is trimmed", {{{2, "Type-3"}, " 15 "}}, {{{2, "Type-3"}, "15"}}},
      {"stray text kept as stored", {{{6, "Type-4"}, "abc"}}, {{{6, "Type-4"}, "abc"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Table t = Full_Table();
    // The section is emptied before the edits are applied, so an edit could still put one of its
    // keys back.
    if (c.section_left_out)
      for (const auto& [k, v] : kTimerSetGolden) t[{c.section_left_out, k}] = std::nullopt;
    for (const auto& [at, v] : c.edits) t[at] = v;
    app.Write("Setting/Configuration.ini", Render(t));
    TimerSettings timer;
    Load_Timer_Set(timer);
    for (const auto& [at, v] : c.expect) {
      // Finds the column from the key's place in the golden list. The loop has no end check, so a
      // key named in expect must be in that list.
      int col = 0;
      while (kTimerSetGolden[col].first != at.second) ++col;
      EXPECT_EQ(timer.TimerSetTable[at.first - 1][col], v) << at.first << " " << at.second;
      // The default "?" is not an expected value, so a key that is missing from the file shows up
      // as a mismatch.
      EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "TimerSet-" + std::to_string(at.first), at.second, "?"), v);
    }
    // Filling a gap must not lose or double a key: the section that was missing ends with the full
    // 36 too.
    for (int site = 1; site <= 9; ++site)
      EXPECT_EQ(Section("TimerSet-" + std::to_string(site)).size(), kTimerSetGolden.size()) << site;
    EXPECT_EQ(timer.TimerSetCurrent, timer.TimerSetTable[0]);
  }
}

TEST_F(TimerSettingsTest, LoadedTableWithNothingEmptyIsNotRewritten) {
  Table t = Full_Table();
  t[{7, "Type-5"}] = "20";
  app.Write("Setting/Configuration.ini", Render(t));
  // The file is compared as whole text, so even a rewrite with equal values but another layout
  // would show.
  const std::string before = Config();
  TimerSettings timer;
  Load_Timer_Set(timer);
  EXPECT_EQ(Config(), before);
}

TEST_F(TimerSettingsTest, WindowValuesAreStoredOrRefused) {
  // What may be typed is a whole number from 0 to 32767. Blanks around it and leading zeros are
  // dropped, so "007" is stored as "7", and an empty field counts as "0". An empty optional means
  // the value is refused.
  struct Case {
    const char* typed;
    std::optional<std::string> stored;
  };
  const Case cases[] = {{"", "0"},         {"  ", "0"},        {"0", "0"},        {" 7 ", "7"},
                        {"007", "7"},      {"32767", "32767"}, {"32768", {}},     {"-1", {}},
                        {"1.5", {}},       {"abc", {}},        {"12a", {}},       {"999999", {}}};
  for (const auto& c : cases) EXPECT_EQ(Timer_Set_Storable(c.typed), c.stored) << "'" << c.typed << "'";
}

TEST_F(TimerSettingsTest, SavingOneSiteLeavesTheOtherSectionsAlone) {
  Table t = Full_Table();
  t[{1, "Type-3"}] = "30";
  t[{3, "Type-3"}] = "40";
  app.Write("Setting/Configuration.ini", Render(t));
  TimerSettings timer;
  Load_Timer_Set(timer);

  // A copy of the row of site 2, edited as the window would do it. The table itself changes
  // through the save below.
  TimerSetRow row = timer.TimerSetTable[1];
  row[0] = "";     // Type-1 left empty in the window
  row[2] = " 25";  // Type-3
  ASSERT_TRUE(Save_Timer_Set_Site(timer, 2, row));
  EXPECT_EQ(timer.TimerSetTable[1][0], "0");
  // The save stores the cleaned value in memory too, so " 25" is "25" in both places without a new
  // load.
  EXPECT_EQ(timer.TimerSetTable[1][2], "25");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "TimerSet-2", "Type-3", ""), "25");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "TimerSet-1", "Type-3", ""), "30");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "TimerSet-3", "Type-3", ""), "40");
  // Current row follows only when the site is next made current.
  EXPECT_EQ(timer.TimerSetCurrent[2], "30");

  const std::string before = Config();
  // One bad column refuses the whole row: the file must stay as it was, with no part of the row
  // written.
  row[5] = "abc";
  EXPECT_FALSE(Save_Timer_Set_Site(timer, 2, row));
  EXPECT_EQ(Config(), before);
  // Site 10 is past the last of the nine sites, so it is refused even though its row holds good
  // values.
  EXPECT_FALSE(Save_Timer_Set_Site(timer, 10, timer.TimerSetTable[0]));

  // The next start finds every section complete and keeps them as saved.
  TimerSettings again;
  Load_Timer_Set(again);
  EXPECT_EQ(again.TimerSetTable[1][2], "25");
  EXPECT_EQ(again.TimerSetTable[2][2], "40");
}

TEST_F(TimerSettingsTest, CallingShowGroupAndItsLateKeys) {
  // Type-1 decides for the group. If it has a value, the stored keys are taken as they are, and a
  // missing Type-5 stays empty in memory and absent from the file. If it is empty, the defaults
  // replace the whole group, so Type-5=0 turns into 1 and Type-DialCode=1 into 0. The two late
  // keys are filled with "0" on their own when missing.
  struct Case {
    const char* name;
    const char* file;
    const char* type5;       // in memory
    const char* dial_code;   // in memory and file
    const char* all_mistake;
    bool type5_in_file;
  };
  const Case cases[] = {
      {"older file lacks the late keys and Type-5", "[CallingShow]\nType-1=1\nType-3=0\n", "", "0", "0", false},
      {"presence key empty resets the group", "[CallingShow]\nType-1=\nType-5=0\nType-DialCode=1\n", "1", "0",
       "0", true},
      {"stored values taken", "[CallingShow]\nType-1=1\nType-5=0\nType-DialCode= 1 \nType-AllMistake=1\n", "0",
       "1", "1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app.Write("Setting/Configuration.ini", c.file);
    CallingShowFlags flags;
    Load_Calling_Show(flags);
    Load_Calling_Show_All_Mistake(flags);
    EXPECT_EQ(flags.str_Calling_Show_Type_5, c.type5);
    EXPECT_EQ(flags.str_Calling_Show_DialCode, c.dial_code);
    EXPECT_EQ(flags.str_Calling_Show_AllMistake, c.all_mistake);
    EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "CallingShow", "Type-DialCode", "?"), c.dial_code);
    EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "CallingShow", "Type-AllMistake", "?"), c.all_mistake);
    // "?" comes back just when the key is absent, which tells a key left out from one stored
    // empty.
    EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "CallingShow", "Type-5", "?") != "?", c.type5_in_file);
  }
}

TEST_F(TimerSettingsTest, SaveCallingShowWritesElevenKeysInOrder) {
  CallingShowFlags f;
  f.str_Calling_Show_Type_1 = "1";
  f.str_Calling_Show_AllMistake = "1";
  f.str_Calling_Show_DialCode = "1";
  Save_Calling_Show(f);
  // A save writes flags that were not set as empty values and does not put defaults in their
  // place. Type-AllMistake comes before Type-DialCode here, the reverse of what a first load
  // leaves.
  const Pairs expect = {{"Type-1", "1"},       {"Type-2", ""},         {"Type-3", ""}, {"Type-4", ""},
                        {"Type-5", ""},        {"Type-6", ""},         {"Type-7", ""}, {"Type-8", ""},
                        {"Type-Mistake", ""},  {"Type-AllMistake", "1"}, {"Type-DialCode", "1"}};
  EXPECT_EQ(Section("CallingShow"), expect);
}

}  // namespace
}  // namespace ovira
