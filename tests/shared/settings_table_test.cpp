/*
 * Exercises a settings layer in which a group is a list of rows, each tying an INI key to a
 * default, a rule and a fill mode. The first tests bind small groups to Sample, load a handwritten
 * file and compare both memory and file, because several policies change one and not the other.
 * The later tests walk the program's declared groups through their common File, Load and Save
 * calls, whose value lists run in row order. The settings file is the shared state, so cases start
 * by rewriting or emptying it.
 */
#include "shared/settings_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "shared/secrets.h"
#include "shared/settings_groups.h"
#include "shared/text_scramble.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

// A small group of every fill, for the layer's own rules.
struct Sample {
  // Each of these is bound to a row with a different fill in Sample_Group. Some tests bind the
  // same members to other rows of their own.
  std::string own, block_a, block_b, keep_b, late, never, reset;
  // Used by the tests that need a numeric row; Sample_Group does not bind it.
  int16_t step = 0;
  std::string word;
  std::string secret;
};

SettingsGroup<Sample> Sample_Group() {
  SettingsGroup<Sample> g{"sample", {}};
  g.rows.push_back(Row<Sample>("S", "Own", "o", Text_Rule(), Bind(&Sample::own)));
  // A is the presence key of its own block: when it is missing or blank, the rows naming it take
  // their defaults as their fills allow.
  g.rows.push_back(Row<Sample>("S", "A", "a", Text_Rule(), Bind(&Sample::block_a)).Filled(Fill::Block, "A"));
  // Takes its default only with the whole block. With A missing, a stored B=2 is replaced by "b";
  // with A there, a missing B is held empty and not written.
  g.rows.push_back(Row<Sample>("S", "B", "b", Text_Rule(), Bind(&Sample::block_b)).Filled(Fill::Block, "A"));
  // Like Block, but a value already stored survives: with A missing, K=3 stays 3, and only an
  // empty K becomes "k".
  g.rows.push_back(Row<Sample>("S", "K", "k", Text_Rule(), Bind(&Sample::keep_b)).Filled(Fill::BlockEmpty, "A"));
  // Filled with the block and also when its own key is missing. With A missing, L=4 becomes "l";
  // with A=1 and no L, "l" is written as well.
  g.rows.push_back(Row<Sample>("S", "L", "l", Text_Rule(), Bind(&Sample::late)).Filled(Fill::BlockAndOwn, "A"));
  g.rows.push_back(Row<Sample>("S", "N", "n", Text_Rule(), Bind(&Sample::never)).Filled(Fill::Never));
  // The stored value is ignored, so R=z loads as "r" and the file is changed to match.
  g.rows.push_back(Row<Sample>("S", "R", "r", Text_Rule(), Bind(&Sample::reset)).Filled(Fill::Reset));
  return g;
}

class SettingsTable : public test::SettingsTest {};

TEST_F(SettingsTable, EachFillDecidesWhenTheDefaultIsTakenAndWritten) {
  struct Case {
    const char* name;
    const char* file;
    const char* held;   // own|a|b|k|l|n|r in memory
    const char* after;  // the same keys in the file, "-" for absent
  };
  const Case cases[] = {
      {"new file", "", "o|a|b|k|l||r", "o|a|b|k|l|-|r"},
      {"block there, late key missing", "[S]\nOwn=x\nA=1\nN=y\nR=z\n", "x|1|||l|y|r", "x|1|-|-|l|y|r"},
      {"block missing, its values partly there", "[S]\nB=2\nK=3\nL=4\n", "o|a|b|3|l||r", "o|a|b|3|l|-|r"},
      {"blanks are no value", "[S]\nOwn=  \nA= 1 \nB= 2 \n", "o|1|2||l||r", "o|1|2|-|l|-|r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.Write("Setting/Configuration.ini", c.file);
    Sample s;
    // Filling in defaults does not make a load incomplete; only a refusal does.
    EXPECT_TRUE(Load_Settings_Group(Sample_Group(), s).complete);
    EXPECT_EQ(s.own + "|" + s.block_a + "|" + s.block_b + "|" + s.keep_b + "|" + s.late + "|" + s.never + "|" + s.reset,
              c.held);
    std::string after;
    for (const char* k : {"Own", "A", "B", "K", "L", "N", "R"}) {
      // "-" marks a missing key and an empty field an empty one, so a default written blank by
      // mistake would show here.
      const std::string v = Get("S", k);
      after += (after.empty() ? "" : "|") + (v == "<absent>" ? std::string("-") : v);
    }
    EXPECT_EQ(after, c.after);
  }
}

TEST_F(SettingsTable, OutOfRangeValuesFollowTheirRowAndAreLogged) {
  struct Case {
    OutOfRange policy;
    const char* stored;
    int16_t held;
    const char* after;
  };
  // The range is 3 to 60 and the default 10. Default and Limit correct the file too, while the
  // InMemory policies leave the stored text alone. A fraction is rounded for use, so 7.5 is held
  // as 8 with the file unchanged. The range is checked before rounding: 60.4 would round to an
  // allowed 60, yet it counts as outside and gives 10.
  const Case cases[] = {
      {OutOfRange::Default, "61", 10, "10"},       {OutOfRange::Limit, "61", 60, "60"},
      {OutOfRange::Limit, "-4", 3, "3"},           {OutOfRange::LimitInMemory, "61", 60, "61"},
      {OutOfRange::DefaultInMemory, "1", 10, "1"}, {OutOfRange::Keep, "99", 99, "99"},
      {OutOfRange::Default, "7.5", 8, "7.5"},      {OutOfRange::Default, "60.4", 10, "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " policy " + std::to_string(static_cast<int>(c.policy)));
    SettingsGroup<Sample> g{"sample", {Row<Sample>("S", "Step", "10", Whole_Rule(3, 60, c.policy), Bind(&Sample::step))}};
    app.Write("Setting/Configuration.ini", std::string("[S]\nStep=") + c.stored + "\n");
    Sample s;
    Load_Settings_Group(g, s);
    EXPECT_EQ(s.step, c.held);
    EXPECT_EQ(Get("S", "Step"), c.after);
  }
  // The log is read once after the loop; this line comes from the first case and must name the
  // key, the stored text, the range and the outcome.
  EXPECT_NE(app.Read_Diag_Log().find("[S] Step holds \"61\", outside 3 to 60; 10 is used and written"),
            std::string::npos)
      << app.Read_Diag_Log();
}

TEST_F(SettingsTable, AValueThatIsNoNumberStopsItsBlockOnly) {
  SettingsGroup<Sample> g{"sample", {}};
  // The range spans all of int16_t, so a refusal here can only come from text that is not a
  // number.
  auto whole = [](const char* key, int16_t Sample::*m, const char* presence) {
    return Row<Sample>("S", key, "5", Whole_Rule(-32768, 32767, OutOfRange::Stop), Bind(m)).Filled(Fill::Block, presence);
  };
  // The rows are taken in order, so the position of Step between First and After decides which
  // members are still loaded.
  g.rows.push_back(Row<Sample>("S", "First", "1", Text_Rule(), Bind(&Sample::own)).Filled(Fill::Block, "First"));
  g.rows.push_back(whole("Step", &Sample::step, "First"));
  g.rows.push_back(Row<Sample>("S", "After", "z", Text_Rule(), Bind(&Sample::block_b)).Filled(Fill::Block, "First"));
  // This row has its own section and no shared presence key, so it lies outside the stopped block.
  g.rows.push_back(Row<Sample>("T", "Other", "o", Text_Rule(), Bind(&Sample::never)));
  app.Write("Setting/Configuration.ini", "[S]\nFirst=f\nStep=12abc\nAfter=x\n");
  Sample s;
  // Neither value is a default or in the file, so finding them again proves that the load left the
  // members alone.
  s.step = 77;
  s.block_b = "kept";
  EXPECT_FALSE(Load_Settings_Group(g, s).complete);
  EXPECT_EQ(s.own, "f");         // before the refused row: taken
  EXPECT_EQ(s.step, 77);         // refused: kept in memory
  EXPECT_EQ(s.block_b, "kept");  // after it: kept
  EXPECT_EQ(s.never, "o");       // another block goes on
  EXPECT_EQ(Get("S", "Step"), "12abc");
}

TEST_F(SettingsTable, SealedValuesAreSealedOnFirstReadAndOnSave) {
  // Fill::Never only concerns defaults: a value that is stored is still sealed and written back by
  // the load.
  SettingsGroup<Sample> g{"sample", {Row<Sample>("S", "Pwd", "", Sealed_Rule(), Bind(&Sample::secret)).Filled(Fill::Never)}};
  app.Write("Setting/Configuration.ini", "[S]\nPwd=" + Encode_Text("older form") + "\n");
  Sample s;
  Load_Settings_Group(g, s);
  const std::string stored = Get("S", "Pwd");
  EXPECT_TRUE(Is_Sealed(stored));
  // Memory holds the sealed text, so code that needs the clear value has to open it first.
  EXPECT_EQ(s.secret, stored);  // held as stored
  EXPECT_EQ(Open_Secret(stored), "older form");

  s.secret = "new clear";
  ASSERT_TRUE(Save_Settings_Group(g, s));
  EXPECT_TRUE(Is_Sealed(Get("S", "Pwd")));
  EXPECT_EQ(Open_Secret(Get("S", "Pwd")), "new clear");
  // Neither the load nor the save may leave the clear text in the log.
  EXPECT_EQ(app.Read_Diag_Log().find("older form"), std::string::npos);
  EXPECT_EQ(app.Read_Diag_Log().find("new clear"), std::string::npos);
}

TEST_F(SettingsTable, AFileLargerThanTheLimitIsNeitherReadNorWritten) {
  // The filler alone is as long as the limit, so the lines around it push the file over.
  const std::string big = "[S]\nOwn=x\n" + std::string(kSettingsFileMax, ';') + "\n";
  app.Write("Setting/Configuration.ini", big);
  Sample s;
  const SettingsLoadResult r = Load_Settings_Group(Sample_Group(), s);
  EXPECT_FALSE(r.complete);
  EXPECT_NE(r.refusal.find("Configuration.ini is larger than 1024 KiB"), std::string::npos) << r.refusal;
  EXPECT_EQ(s.own, "o");  // the default, not the stored value
  // Even the Reset row, which otherwise writes its default, must not touch a refused file.
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), big);
  EXPECT_NE(app.Read_Diag_Log().find("is larger than"), std::string::npos);
}

TEST_F(SettingsTable, OneRowIsLoadedReadAndSavedOnItsOwn) {
  // The row references below are obtained through this group, so it stays alive for the whole
  // test.
  const SettingsGroup<Sample> g = Sample_Group();
  const SettingKey& own = *g.Find("S", "Own");
  const SettingKey& never = *g.Find("S", "N");
  const SettingKey& reset = *g.Find("S", "R");
  struct Case {
    const char* name;
    const char* file;
    const SettingKey* row;
    const char* stored;  // Stored_Setting, before the load
    const char* loaded;  // Load_Setting
    const char* after;   // the row's key in the file after it
  };
  const Case cases[] = {
      {"own, missing: default written", "", &own, "", "o", "o"},
      {"own, blank: default written", "[S]\nOwn=  \n", &own, "", "o", "o"},
      {"own, stored: taken trimmed", "[S]\nOwn= x \n", &own, "x", "x", "x"},
      {"never, missing: stays absent", "", &never, "", "", "<absent>"},
      {"never, stored: taken", "[S]\nN=y\n", &never, "y", "y", "y"},
      {"reset: written every time", "[S]\nR=z\n", &reset, "z", "r", "r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.Write("Setting/Configuration.ini", c.file);
    // The plain read comes before the load, because the load may write a default and hide what was
    // stored.
    EXPECT_EQ(Stored_Setting(*c.row), c.stored);
    EXPECT_EQ(app.Read("Setting/Configuration.ini"), c.file);  // a plain read writes nothing
    EXPECT_EQ(Load_Setting(*c.row), c.loaded);
    // The file text is trimmed before comparing, so the " x " case checks the value and not
    // whether its blanks were kept.
    EXPECT_EQ(Trim_Blanks(Get(c.row->section, c.row->key)), c.after);
  }

  // A save is trimmed like the group's and leaves other keys; a secret row
  // is sealed.
  app.Write("Setting/Configuration.ini", "[S]\nOther=1\n");
  ASSERT_TRUE(Save_Setting(own, "  v  "));
  EXPECT_EQ(Get("S", "Own"), "v");
  EXPECT_EQ(Get("S", "Other"), "1");
  // A state saved again with the text it holds leaves the file untouched.
  const auto cfg = Configuration_Ini();
  // The file is dated back an hour, so any rewrite shows as a changed time even if it happens
  // within the same clock tick.
  const auto old_time = std::filesystem::last_write_time(cfg) - std::chrono::hours(1);
  std::filesystem::last_write_time(cfg, old_time);
  // The comparison uses the trimmed text: " v " equals the stored "v", so nothing is written.
  ASSERT_TRUE(Save_Setting_If_Changed(own, " v "));
  EXPECT_EQ(std::filesystem::last_write_time(cfg), old_time);
  ASSERT_TRUE(Save_Setting_If_Changed(own, "w"));
  EXPECT_EQ(Get("S", "Own"), "w");
  ASSERT_TRUE(Save_Setting_If_Changed(never, ""));  // a missing key is written empty
  EXPECT_EQ(Get("S", "N"), "");
  const SettingKey secret = Row<Sample>("S", "Pwd", "", Sealed_Rule(), Bind(&Sample::secret));
  ASSERT_TRUE(Save_Setting(secret, "clear word"));
  EXPECT_TRUE(Is_Sealed(Get("S", "Pwd")));
  EXPECT_EQ(Open_Secret(Get("S", "Pwd")), "clear word");

  // A refused file gives the default and is left as it is.
  const std::string big = "[S]\nOwn=x\n" + std::string(kSettingsFileMax, ';') + "\n";
  app.Write("Setting/Configuration.ini", big);
  EXPECT_EQ(Load_Setting(own), "o");
  EXPECT_EQ(Stored_Setting(own), "");
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), big);
}

TEST_F(SettingsTable, ADefaultTheFileHoldsAlreadyIsNotWrittenAgain) {
  // An empty secret without an installation value, a blank default, a
  // state reset to what it holds: the key is there as the load would write
  // it, so the file is left alone.
  SettingsGroup<Sample> g{"sample", {}};
  g.rows.push_back(Row<Sample>("S", "Pwd", "", Sealed_Rule(), Bind(&Sample::secret)));
  // This default is stored as an empty value. Comparing the untrimmed " " with it would find a
  // difference, and rewrite the file, at every load.
  g.rows.push_back(Row<Sample>("S", "Blank", " ", Text_Rule(), Bind(&Sample::own)));
  g.rows.push_back(Row<Sample>("S", "R", "r", Text_Rule(), Bind(&Sample::reset)).Filled(Fill::Reset));
  app.Write("Setting/Configuration.ini", "");
  Sample s;
  // The first load writes the three keys; the second, after the time is set back, must find
  // nothing to do.
  Load_Settings_Group(g, s);
  EXPECT_EQ(Get("S", "Pwd"), "");
  EXPECT_EQ(Get("S", "Blank"), "");
  EXPECT_EQ(Get("S", "R"), "r");
  const auto cfg = Configuration_Ini();
  const auto old_time = std::filesystem::last_write_time(cfg) - std::chrono::hours(1);
  std::filesystem::last_write_time(cfg, old_time);
  Load_Settings_Group(g, s);
  EXPECT_EQ(std::filesystem::last_write_time(cfg), old_time);
  // A key that differs from its reset value is still written.
  app.Write("Setting/Configuration.ini", "[S]\nPwd=\nBlank=\nR=z\n");
  Load_Settings_Group(g, s);
  EXPECT_EQ(Get("S", "R"), "r");
}

TEST(SettingEntry, TypedValuesAreCheckedByTheirRow) {
  struct Case {
    SettingRule rule;
    const char* typed;
    const char* stored;  // nullptr: refused
  };
  // Whole numbers are stored in plain form, so " 007 " becomes "7". A typed 1.5 is refused,
  // although a fraction already in the file is rounded on load. Words must match in case. Text is
  // trimmed and may not hold a line break, which would split the INI line. A secret keeps its
  // blanks, since they can be part of a password.
  const Case cases[] = {
      {Whole_Rule(3, 60), " 007 ", "7"},      {Whole_Rule(3, 60), "61", nullptr},
      {Whole_Rule(3, 60), "-5", nullptr},     {Whole_Rule(-10, 10), "-5", "-5"},
      {Whole_Rule(3, 60), "1.5", nullptr},    {Whole_Rule(3, 60), "", nullptr},
      {Flag_Rule(), "1", "1"},                {Flag_Rule(), "yes", nullptr},
      {One_Of_Rule({"A4", "Letter"}), "Letter", "Letter"}, {One_Of_Rule({"A4", "Letter"}), "a4", nullptr},
      {Text_Rule(), " a b ", "a b"},          {Text_Rule(), "two\nlines", nullptr},
      {Sealed_Rule(), " pass ", " pass "},
  };
  for (const Case& c : cases) {
    SettingKey row;
    // The check needs only the rule; section, key and default stay unset.
    row.rule = c.rule;
    const SettingEntryCheck check = Check_Setting_Entry(row, c.typed);
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(check.ok, c.stored != nullptr);
    if (c.stored) {
      EXPECT_EQ(check.value, c.stored);
    } else {
      // The refusal text is built from the row alone, so it describes what is allowed and does not
      // repeat what was typed.
      EXPECT_EQ(check.refusal, Setting_Refusal_Text(row));
    }
  }
  SettingKey step;
  step.rule = Whole_Rule(3, 60);
  EXPECT_EQ(Setting_Refusal_Text(step), "Type a whole number from 3 to 60.");
}

// A value of the row's kind that differs from its default.
std::string Other_Value(const SettingKey& row) {
  switch (row.rule.kind) {
    case SettingKind::Whole:
      // The result is a limit of the range, so it is valid for the row: for 3 to 60 it is 60, or 3
      // when the default is already 60.
      return Whole_Text(row.default_value == Whole_Text(row.rule.max) ? row.rule.min : row.rule.max);
    case SettingKind::Flag:
      return row.default_value == "1" ? "0" : "1";
    case SettingKind::OneOf:
      for (const auto& w : row.rule.words)
        if (w != row.default_value) return w;
      return row.default_value;
    case SettingKind::Sealed:
    case SettingKind::Hashed:
      // The key name makes the secrets of different rows differ, so values saved under each
      // other's keys would be noticed.
      return "secret-" + row.key;
    case SettingKind::Text:
      break;
  }
  // A text row whose default holds a number gets another number; other text rows get a word made
  // from the key.
  if (!Scan_Number(row.default_value).found) return "v-" + row.key;
  return row.default_value == "7" ? "8" : "7";
}

class EveryDeclaredRow : public test::SettingsTest {
 protected:
  // The group's settings file, emptied.
  static void Start_Empty(const DeclaredSettingsGroup& g) { std::ofstream(g.File(), std::ios::trunc); }
  // The stored value in the group's file, or "<absent>".
  static std::string Get_In(const DeclaredSettingsGroup& g, const SettingKey& row) {
    return Read_Ini_String(g.File(), row.section, row.key, "<absent>");
  }
};

TEST_F(EveryDeclaredRow, MissingKeysGetTheirDefaultsWritten) {
  for (const DeclaredSettingsGroup& g : Declared_Settings_Groups()) {
    SCOPED_TRACE(g.name);
    Start_Empty(g);
    // The load is run for what it writes; its returned values are not needed here.
    g.Load();
    for (const SettingKey& row : g.rows) {
      SCOPED_TRACE("[" + row.section + "] " + row.key);
      const std::string after = Get_In(g, row);
      if (row.fill == Fill::Never) {
        EXPECT_EQ(after, "<absent>");
        continue;
      }
      // A computed default is worked out from an empty snapshot, matching the emptied file that
      // the group was loaded from.
      const std::string expected = row.default_from ? row.default_from(IniSnapshot{}) : row.default_value;
      if (row.rule.kind == SettingKind::Sealed || row.rule.kind == SettingKind::Hashed)
        EXPECT_EQ(after, "");  // no installation default in this folder
      else
        EXPECT_EQ(after, Trim_Blanks(expected));
    }
  }
}

TEST_F(EveryDeclaredRow, LoadSaveAndReloadGiveTheSameValues) {
  for (const DeclaredSettingsGroup& g : Declared_Settings_Groups()) {
    SCOPED_TRACE(g.name);
    Start_Empty(g);
    const std::vector<std::string> first = g.Load();
    std::vector<std::string> other;
    // Entry i belongs to row i. Save, Load and has_member use the same order, so rows must not be
    // skipped here, even those without a member.
    for (const SettingKey& row : g.rows) other.push_back(Other_Value(row));
    ASSERT_TRUE(g.Save(other));
    std::vector<std::string> saved;
    // The raw file text is noted before the second save, to show below that saving loaded values
    // changes nothing.
    for (const SettingKey& row : g.rows) saved.push_back(Get_In(g, row));
    const std::vector<std::string> loaded = g.Load();
    ASSERT_TRUE(g.Save(loaded));
    const std::vector<std::string> reloaded = g.Load();
    for (size_t i = 0; i < g.rows.size(); ++i) {
      SCOPED_TRACE("[" + g.rows[i].section + "] " + g.rows[i].key);
      // A clear secret is sealed afresh at every save.
      if (g.rows[i].rule.kind != SettingKind::Sealed) {
        // Hashed rows are included: a loaded hash must be saved as it is, since hashing it again
        // would give another text.
        EXPECT_EQ(Get_In(g, g.rows[i]), saved[i]);
      }
      // A row without a member has no value in memory to compare, so only its file text is
      // checked.
      if (!g.has_member[i]) continue;
      EXPECT_EQ(reloaded[i], loaded[i]);
      EXPECT_NE(loaded[i], first[i]);  // the save reached the file
    }
  }
}

TEST_F(EveryDeclaredRow, OutOfRangeValuesAreRefusedAsTheRowSays) {
  for (const DeclaredSettingsGroup& g : Declared_Settings_Groups()) {
    for (size_t i = 0; i < g.rows.size(); ++i) {
      const SettingKey& row = g.rows[i];
      // Keep accepts the bad value, so the checks below would not hold for it.
      if (!g.has_member[i] || row.rule.out_of_range == OutOfRange::Keep) continue;
      // Only these two kinds limit a value to a range or a list.
      if (row.rule.kind != SettingKind::Whole && row.rule.kind != SettingKind::OneOf) continue;
      SCOPED_TRACE(g.name + " [" + row.section + "] " + row.key);
      Start_Empty(g);
      // This load also fills the emptied file. Without the presence keys it writes, a block row
      // could take its default because its block is missing, and the bad value would never be
      // judged.
      const std::vector<std::string> defaults = g.Load();
      // One above the maximum, such as 61 for 3 to 60, so a limited value must end at the maximum.
      const std::string bad = row.rule.kind == SettingKind::Whole ? Whole_Text(row.rule.max + 1) : "No-such-word";
      // Written straight to the file, past the rule check that a save through the group might
      // apply.
      Write_Ini_Strings(g.File(), std::vector<IniKeyDefault>{{row.section, row.key, bad}});
      const std::string held = g.Load()[i];
      EXPECT_NE(held, bad);
      const std::string after = Get_In(g, row);
      switch (row.rule.out_of_range) {
        case OutOfRange::Default:
          EXPECT_EQ(after, row.default_value);
          EXPECT_EQ(held, defaults[i]);
          break;
        case OutOfRange::Limit:
          EXPECT_EQ(after, Whole_Text(row.rule.max));
          break;
        // These three leave the stored text as it was; only the value in memory differs from it.
        case OutOfRange::LimitInMemory:
        case OutOfRange::DefaultInMemory:
        case OutOfRange::Stop:
          EXPECT_EQ(after, bad);
          break;
        // Not reached, as Keep rows are skipped above.
        case OutOfRange::Keep:
          break;
      }
    }
  }
}

TEST(DeclaredSettings, EveryKeyIsDeclaredOnce) {
  std::map<std::pair<std::string, std::string>, std::string> seen;
  for (const DeclaredSettingsGroup& g : Declared_Settings_Groups())
    for (const SettingKey& row : g.rows) {
      // Names are compared in upper case, so two keys that differ only in case count as one. The
      // file name is part of the entry, so the same section and key may appear in two different
      // files.
      const std::string where = g.File().filename().string() + " [" + Upper_Ascii(row.section) + "] ";
      // A failed emplace leaves the first entry in place, so the message can name both the group
      // that declared the key first and the one repeating it.
      const auto [it, fresh] = seen.emplace(std::pair{where, Upper_Ascii(row.key)}, g.name);
      EXPECT_TRUE(fresh) << where << row.key << " in " << g.name << " and " << it->second;
    }
}

}  // namespace
}  // namespace ovira
