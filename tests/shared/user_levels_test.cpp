/*
 * These tests cover the log-on passwords and the table of user words per level, both kept in
 * Configuration.ini. Load_Log_On_Settings fills empty keys from Defaults.ini on a first run and
 * turns clear passwords into hashes. Load_User_Level_Table then reads the level entries, hashing
 * clear words in the file unless told to keep them. Find_Log_On_User searches the loaded table and
 * fills a LogOnState, while Find_User_Password returns the number of the matching user, or 0.
 */
#include "shared/user_levels.h"

#include <gtest/gtest.h>

#include "shared/secrets.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

class UserLevels : public test::SettingsTest {
 protected:
  // Gives the installation eight passwords, pw-1 to pw-8, and one word for level 1. A test that
  // needs a first run with defaults must call this before the first load.
  void Write_Defaults() {
    std::string d = "[Defaults]\n";
    for (int n = 1; n <= 8; ++n) d += "User" + std::to_string(n) + "_Password=pw-" + std::to_string(n) + "\n";
    d += "Level1_Word=first-word\n";
    app.Write("Setting/Defaults.ini", d);
  }
  // Number of entries in use.
  static int Used(const UserLevelTableData& t) {
    // An entry counts as used when its user word is not empty; the comparison adds 1 or 0.
    int used = 0;
    for (const auto& level : t.levels)
      for (const auto& e : level) used += !e.user.empty();
    return used;
  }
};

TEST_F(UserLevels, FirstRunWritesHashedDefaultsFromTheInstallation) {
  Write_Defaults();
  // No configuration exists yet, so the switch is empty and the load treats this as a first run.
  // It writes "1" to the switch as well as the defaults.
  UserLevelSettings s;
  Load_Log_On_Settings(s);
  EXPECT_EQ(s.str_Level_Login_Action_Status, "1");
  EXPECT_EQ(Get("Systems", "str_Level_Login_Action_Status"), "1");
  for (int n = 1; n <= 8; ++n) {
    const std::string stored = Get("Systems", ("User" + std::to_string(n) + "_Password").c_str());
    EXPECT_TRUE(Is_Hashed(stored)) << n;  // never the clear default
    EXPECT_TRUE(Verify_Password(stored, "pw-" + std::to_string(n))) << n;
  }
  const std::string level1 = Get("Level1", "1");
  EXPECT_TRUE(Is_Hashed(level1));
  // The last 9 characters are the bar and the 8 of "[ PABX ]". Only the word before the bar is
  // hashed; the scope stays readable.
  EXPECT_EQ(level1.substr(level1.size() - 9), "|[ PABX ]");

  Load_User_Level_Table(s.UserLevelTable);
  EXPECT_EQ(Used(s.UserLevelTable), 1);
  EXPECT_EQ(s.UserLevelTable.at(1, 1).scope, "[ PABX ]");
  LogOnState state;
  ASSERT_TRUE(Find_Log_On_User(s.UserLevelTable, "first-word", state));
  EXPECT_EQ(state.str_Log_On_Level, "1");
  // The state carries the word as it was typed, not the stored hash.
  EXPECT_EQ(state.str_Log_On_User, "first-word");
  EXPECT_EQ(state.str_Log_On_Scope, "[ PABX ]");
  EXPECT_EQ(Find_User_Password("pw-3"), 3);
  // The defaults end at pw-8, so this word belongs to no user.
  EXPECT_EQ(Find_User_Password("pw-9"), 0);

  // Once the switch has a value nothing more is written.
  const std::string after = app.Read("Setting/Configuration.ini");
  UserLevelSettings again;
  Load_Log_On_Settings(again);
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), after);
}

TEST_F(UserLevels, FirstRunDefaultsFillOnlyEmptyKeys) {
  Write_Defaults();
  // The switch is missing, so this is still a first run. User2 and the level 1 entry already have
  // values, while User5 is present but empty and counts as unset.
  app.Write("Setting/Configuration.ini",
            "[Systems]\nUser2_Password=kept-by-operator\nUser5_Password=\n[Level1]\n1=boss|[ PABX ]\\[ Sales ]\n");
  UserLevelSettings s;
  Load_Log_On_Settings(s);
  // The operator's password is kept (converted to its hash), not
  // replaced by the default.
  EXPECT_TRUE(Verify_Password(Get("Systems", "User2_Password"), "kept-by-operator"));
  EXPECT_FALSE(Verify_Password(Get("Systems", "User2_Password"), "pw-2"));
  EXPECT_TRUE(Verify_Password(Get("Systems", "User5_Password"), "pw-5"));
  // The word is still clear because level entries are converted by Load_User_Level_Table, which
  // this test does not call.
  EXPECT_EQ(Get("Level1", "1"), "boss|[ PABX ]\\[ Sales ]");
}

TEST_F(UserLevels, WithoutInstallationDefaultsTheKeysStayEmpty) {
  UserLevelSettings s;
  Load_Log_On_Settings(s);
  EXPECT_EQ(s.str_Level_Login_Action_Status, "1");
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(Get("Systems", ("User" + std::to_string(n) + "_Password").c_str()), "");
  EXPECT_EQ(Get("Level1", "1"), "");
  Load_User_Level_Table(s.UserLevelTable);
  EXPECT_EQ(Used(s.UserLevelTable), 0);
  LogOnState state;
  // Unused entries have an empty user word, so an empty input must be turned down and not matched
  // against them.
  EXPECT_FALSE(Find_Log_On_User(s.UserLevelTable, "", state));
  EXPECT_EQ(Find_User_Password(""), 0);
  EXPECT_EQ(Find_User_Password("ERROR"), 0);
}

TEST_F(UserLevels, ClearValuesAreConvertedToHashesAtLoad) {
  // The switch is already "1", so no defaults are filled in and only the conversion to hashes is
  // at work. Key 7 has no word before its bar, so there is nothing to hash and it stays as it is.
  app.Write("Setting/Configuration.ini",
            "[Systems]\nstr_Level_Login_Action_Status=1\nUser4_Password=secret\n"
            "[Level3]\n2=alice|[ PABX ]\\[ Sales ]\n5=bob |x\n7=|orphan\n");
  UserLevelSettings s;
  Load_Log_On_Settings(s);
  Load_User_Level_Table(s.UserLevelTable);

  EXPECT_TRUE(Is_Hashed(Get("Systems", "User4_Password")));
  EXPECT_EQ(Find_User_Password("secret"), 4);
  const std::string alice = Get("Level3", "2");
  EXPECT_TRUE(Is_Hashed(alice));
  // Everything from the first bar on must survive the conversion, including both parts of the
  // scope.
  EXPECT_EQ(alice.substr(alice.find('|')), "|[ PABX ]\\[ Sales ]");
  EXPECT_EQ(Get("Level3", "7"), "|orphan");

  LogOnState state;
  ASSERT_TRUE(Find_Log_On_User(s.UserLevelTable, "alice", state));
  EXPECT_EQ(state.str_Log_On_Level, "3");
  EXPECT_EQ(state.str_Log_On_Scope, "[ PABX ]\\[ Sales ]");
  // Words are compared with regard to letter case.
  EXPECT_FALSE(Find_Log_On_User(s.UserLevelTable, "Alice", state));
  EXPECT_FALSE(Find_Log_On_User(s.UserLevelTable, "bob", state));  // the blank belongs to the word
  ASSERT_TRUE(Find_Log_On_User(s.UserLevelTable, "bob ", state));
  EXPECT_EQ(state.str_Log_On_Scope, "x");

  // A second load finds only hashes and writes nothing.
  const std::string after = app.Read("Setting/Configuration.ini");
  Load_User_Level_Table(s.UserLevelTable);
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), after);
}

TEST_F(UserLevels, StoredValueSplitsAtTheFirstBar) {
  struct Case {
    const char* value;
    const char* word;  // the word that finds the entry, nullptr: none does
    const char* scope;
  };
  const Case cases[] = {
      {"bob", "bob", "[ PABX ]"},
      {"bob|", "bob", "[ PABX ]"},
      {"|bob", nullptr, ""},
      {"bob| Sales ", "bob", " Sales"},  // the value is trimmed as a whole first
      {"bob|a|b", "bob", "a|b"},
      {"  bob|x  ", "bob", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    app.Write("Setting/Configuration.ini", std::string("[Level2]\n4=") + c.value + "\n");
    // A new table for each case keeps an entry of the case before from being found.
    UserLevelTableData table;
    Load_User_Level_Table(table, ClearSecrets::Keep);
    LogOnState state;
    // A value that starts with a bar has no word, so it takes up no entry and neither "bob" nor an
    // empty word finds it.
    if (!c.word) {
      EXPECT_EQ(Used(table), 0);
      EXPECT_FALSE(Find_Log_On_User(table, "bob", state));
      EXPECT_FALSE(Find_Log_On_User(table, "", state));
      continue;
    }
    ASSERT_TRUE(Find_Log_On_User(table, c.word, state));
    EXPECT_EQ(state.str_Log_On_Level, "2");
    EXPECT_EQ(state.str_Log_On_Scope, c.scope);
  }
}

TEST_F(UserLevels, FirstEntryInTableOrderWins) {
  // The file lists level 5 before level 2 and key 9 before key 3, yet level 2, key 3 must win: the
  // search goes by level and then by key, not by place in the file. Keys 0, 100 and 01 and the
  // section Level9 lie outside the table and are not loaded.
  app.Write("Setting/Configuration.ini",
            "[Level5]\n1=same|five\n[Level2]\n9=same|two-nine\n3=same|two-three\n"
            "0=zero|z\n100=hundred|h\n01=padded|p\n[Level9]\n1=nine|n\n");
  UserLevelTableData table;
  Load_User_Level_Table(table, ClearSecrets::Keep);
  LogOnState state;
  ASSERT_TRUE(Find_Log_On_User(table, "same", state));
  EXPECT_EQ(state.str_Log_On_Level, "2");
  EXPECT_EQ(state.str_Log_On_Scope, "two-three");
  for (const char* never : {"zero", "hundred", "padded", "nine"}) {
    EXPECT_FALSE(Find_Log_On_User(table, never, state)) << never;
  }
  EXPECT_EQ(state.str_Log_On_User, "same");  // a failed lookup changes nothing
}

TEST_F(UserLevels, EmptyScopeBecomesTheWholeExchange) {
  UserLevelTableData table;
  // The entry is set directly in the table, without a file and without a scope, so the word is
  // clear and the lookup has to supply the scope.
  table.at(4, 10).user = "carol";
  LogOnState state;
  ASSERT_TRUE(Find_Log_On_User(table, "carol", state));
  EXPECT_EQ(state.str_Log_On_Level, "4");
  // After the lookup the whole exchange stands in the table entry too, not only in the state.
  EXPECT_EQ(table.at(4, 10).scope, "[ PABX ]");
  EXPECT_EQ(state.str_Log_On_Scope, "[ PABX ]");
}

}  // namespace
}  // namespace ovira
