/*
 * Checks how user passwords and level words are stored, first by the text in the settings file and
 * then by logging on with the word. Passwords go straight to the file through Save_User_Password.
 * Level words go through a UserAccountEditor built from the loaded table: entries are set or
 * cleared in it, and Save then writes the level sections and brings the live table up to date.
 * Log-ons after a save therefore need no reload.
 */
#include "main/users/user_accounts.h"

#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "shared/secrets.h"
#include "users_fixture.h"

namespace ovira {
namespace {

using test::UsersTest;

// The blanks around the password are cut and the one inside is kept, so "new secret" finds user 4.
// Find_User_Password gives the user's number, or 0 when no password matches, as for the replaced
// pw-4.
TEST_F(UsersTest, ChangedPasswordIsStoredHashedAndLogsOn) {
  ASSERT_TRUE(Save_User_Password(4, "  new secret "));
  const std::string stored = Get("Systems", "User4_Password");
  EXPECT_TRUE(Is_Hashed(stored));
  EXPECT_EQ(stored.find("new secret"), std::string::npos);
  EXPECT_EQ(Find_User_Password("new secret"), 4);
  EXPECT_EQ(Find_User_Password("pw-4"), 0);
  EXPECT_EQ(Find_User_Password("pw-5"), 5);
  EXPECT_TRUE(Ok("new secret").logged_on);
}

// Users run from 1 to 8, so 0 and 9 lie just outside on either side. The whole file is compared,
// as a refused save must not touch any other key either.
TEST_F(UsersTest, EmptyPasswordOrUnknownUserWritesNothing) {
  const std::string before = app.Read("Setting/Configuration.ini");
  EXPECT_FALSE(Save_User_Password(2, ""));
  EXPECT_FALSE(Save_User_Password(2, "   "));
  EXPECT_FALSE(Save_User_Password(0, "x"));
  EXPECT_FALSE(Save_User_Password(9, "x"));
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), before);
}

// The file before a save: the level sections among others, one level with
// an entry that the save drops, comments and other sections kept.
class UserAccounts : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    ASSERT_TRUE(Ini_Put(Configuration_Ini(), "Level3", "5", "old|[ PABX ]"));
    ASSERT_TRUE(Ini_Put(Configuration_Ini(), "Zeta", "Key", "value"));
    // The base SetUp read the table before the Level3 entry existed; without a second load the
    // editor would not know that entry.
    Load_User_Level_Table(user_levels.UserLevelTable);
  }
  // The file without the level sections.
  static std::string Without_Levels(const std::string& text) {
    std::string out;
    bool dropping = false;
    for (const std::string& line : Split_Lines(text)) {
      // Only a section header changes the state: "[Level3]" starts the dropping and "[Zeta]" ends
      // it. Lines before the first header are kept.
      if (!line.empty() && line.front() == '[') dropping = line.starts_with("[Level");
      if (!dropping) out += line + "\n";
    }
    return out;
  }
};

TEST_F(UserAccounts, SavedEntriesAreHashedRenumberedAndVerified) {
  const std::string before = app.Read("Setting/Configuration.ini");
  UserAccountEditor editor(user_levels.UserLevelTable, {"[ PABX ]\\[ Sales ]", " [ PABX ]\\[ Store ] ", "[ PABX ]\\[ Sales ]"});
  // Scopes are trimmed and repeated ones dropped, and "[ PABX ]" stands first although the caller
  // did not pass it.
  EXPECT_EQ(editor.Scopes(), (std::vector<std::string>{"[ PABX ]", "[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Store ]"}));
  EXPECT_EQ(editor.Shown_Word(1, 1), kWordSet);
  EXPECT_EQ(editor.Shown_Word(3, 5), kWordSet);
  EXPECT_EQ(editor.Shown_Word(2, 1), kWordNotSet);

  ASSERT_TRUE(editor.Set_Word(2, 7, "sales-word"));
  ASSERT_TRUE(editor.Set_Scope(2, 7, "[ PABX ]\\[ Sales ]"));
  // No scope is set for this entry, so it is saved with "[ PABX ]". The gaps before entries 7 and
  // 99 give the renumbering something to close.
  ASSERT_TRUE(editor.Set_Word(8, 99, "last"));
  editor.Clear_Word(3, 5);
  // A scope that is not among Scopes() is refused, and entry 7 keeps the one it had.
  EXPECT_FALSE(editor.Set_Scope(2, 7, "[ PABX ]\\[ Nowhere ]"));
  EXPECT_FALSE(editor.Set_Word(2, 8, ""));
  // In a stored entry "|" stands between the word and its scope, so a word must not contain it.
  EXPECT_FALSE(editor.Set_Word(2, 8, "a|b"));
  ASSERT_TRUE(editor.Save(user_levels.UserLevelTable));

  const std::string after = app.Read("Setting/Configuration.ini");
  EXPECT_EQ(Without_Levels(after), Without_Levels(before));  // every other section as it was
  // Entry 5 was the only one of Level3, so clearing it leaves no key there.
  EXPECT_EQ(Section("Level3").size(), 0u);
  ASSERT_EQ(Section("Level2").size(), 1u);
  const std::string level2 = Get("Level2", "1");  // renumbered from entry 7
  EXPECT_TRUE(level2.ends_with("|[ PABX ]\\[ Sales ]"));
  EXPECT_TRUE(Is_Hashed(level2.substr(0, level2.find('|'))));
  EXPECT_EQ(after.find("sales-word"), std::string::npos);
  EXPECT_TRUE(Get("Level8", "1").ends_with("|[ PABX ]"));

  // The live table verifies; so does a table read back from the file.
  {
    UserLevelTableData* table = &user_levels.UserLevelTable;
    LogOnState state;
    ASSERT_TRUE(Find_Log_On_User(*table, "sales-word", state));
    EXPECT_EQ(state.str_Log_On_Level, "2");
    EXPECT_EQ(state.str_Log_On_Scope, "[ PABX ]\\[ Sales ]");
    // This word was not typed into the editor; its entry must come through the save still usable.
    EXPECT_TRUE(Find_Log_On_User(*table, "first-word", state));
    EXPECT_EQ(state.str_Log_On_Level, "1");
    EXPECT_TRUE(Find_Log_On_User(*table, "last", state));
    EXPECT_EQ(state.str_Log_On_Level, "8");
  }
  UserLevelTableData reread;
  Load_User_Level_Table(reread, ClearSecrets::Keep);
  // A new state, so that the scope checked below can come only from the table read back.
  LogOnState state;
  EXPECT_TRUE(Find_Log_On_User(reread, "sales-word", state));
  EXPECT_EQ(state.str_Log_On_Scope, "[ PABX ]\\[ Sales ]");
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), after);  // nothing left to convert
}

// The log-on box trims the word it checks, so a word is kept trimmed; a
// word that is nothing but blanks is refused and leaves the entry as it was.
TEST_F(UserAccounts, WordsAreTrimmedAsTheLogOnBoxTrimsThem) {
  UserAccountEditor editor(user_levels.UserLevelTable, {});
  const struct {
    const char* typed;
    bool set;
  } cases[] = {{"  padded  ", true}, {"   ", false}, {"", false}, {" a|b ", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case starts from a cleared entry, so a refused word must still show as not set.
    editor.Clear_Word(4, 1);
    EXPECT_EQ(editor.Set_Word(4, 1, c.typed), c.set);
    EXPECT_EQ(editor.Shown_Word(4, 1), c.set ? kWordSet : kWordNotSet);
  }
  ASSERT_TRUE(editor.Set_Word(4, 1, "  padded  "));
  ASSERT_TRUE(editor.Save(user_levels.UserLevelTable));
  // The level switch is not set in this test; the log-on relies on the value loaded by SetUp
  // letting level words through.
  const LogOnOutcome out = Ok("@padded");
  EXPECT_TRUE(out.logged_on);
  EXPECT_EQ(log_on.str_Log_On_Level, "4");
}

TEST_F(UserAccounts, NoWordReachesTheLog) {
  UserAccountEditor editor(user_levels.UserLevelTable, {});
  // The words are given in clear and both saves must succeed, so the log is searched after they
  // have gone all the way to the file.
  ASSERT_TRUE(editor.Set_Word(1, 2, "hidden-word"));
  ASSERT_TRUE(editor.Save(user_levels.UserLevelTable));
  ASSERT_TRUE(Save_User_Password(1, "hidden-password"));
  const std::string log = app.Read_Diag_Log();
  EXPECT_EQ(log.find("hidden-word"), std::string::npos);
  EXPECT_EQ(log.find("hidden-password"), std::string::npos);
}

}  // namespace
}  // namespace ovira
