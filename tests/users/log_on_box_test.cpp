/*
 * Feeds typed texts to the log-on box and checks the outcome, the log-on state, the settings files
 * and the directory database afterwards. While admin is "NO" a text is tried as an administrator
 * password or, after an "@", as a level word; once admin is "YES" the same text is read as a
 * maintenance word. Tests of the roles therefore log the administrator on first. The state belongs
 * to the fixture and carries over from one Ok to the next within a test, so the order of the calls
 * matters. The parser of maintenance words is also tested alone, against its own table.
 */
#include "main/users/log_on_box.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>

#include "main/users/maintenance_words.h"
#include "platform/ini_file.h"
#include "platform/system_info.h"
#include "shared/secrets.h"
#include "shared/settings_file.h"
#include "users_fixture.h"

namespace ovira {
namespace {

using test::UsersTest;

// The three cases of the box: what each typed text does to the log-on
// state, with the level switch as given.
struct LogOnCaseRow {
  // Becomes the last part of the test's name, so it must differ from row to row and hold only
  // characters that gtest accepts there.
  const char* name;
  const char* level_switch;
  const char* typed;
  // Expected for both out.close and out.logged_on: with no administrator logged on, the box closes
  // only when the text logs somebody on.
  bool close;
  const char* level;  // str_Log_On_Level after OK
  const char* admin;  // str_Admin_Log_On after OK
  const char* scope;
};

class LogOnCases : public UsersTest, public ::testing::WithParamInterface<LogOnCaseRow> {};

TEST_P(LogOnCases, OkGivesTheExpectedState) {
  const LogOnCaseRow& row = GetParam();
  // Set after SetUp, which fills user_levels from the settings, so that the row's value is the one
  // the box sees.
  user_levels.str_Level_Login_Action_Status = row.level_switch;
  const LogOnOutcome out = Ok(row.typed);
  EXPECT_EQ(out.close, row.close);
  EXPECT_EQ(out.logged_on, row.close);
  EXPECT_EQ(log_on.str_Log_On_Level, row.level);
  EXPECT_EQ(admin, row.admin);
  EXPECT_EQ(log_on.str_Log_On_Scope, row.scope);
  EXPECT_TRUE(log_on.str_Maintenance_Word.empty());
}

// The right words come from the fixture: passwords pw-1 to pw-8, so pw-9 lies just past the last
// one, and "first-word" for level 1. Blanks are cut at both ends and again after the "@", which is
// why "@  first-word " still matches. The "@" sends a text to the level words alone, so "@pw-1"
// fails although pw-1 is a password.
INSTANTIATE_TEST_SUITE_P(
    Box, LogOnCases,
    ::testing::Values(
        LogOnCaseRow{"FirstPassword", "1", "pw-1", true, "0", "YES", "[ PABX ]"},
        LogOnCaseRow{"EighthPasswordTrimmed", "1", "  pw-8 ", true, "0", "YES", "[ PABX ]"},
        LogOnCaseRow{"WrongPassword", "1", "pw-9", false, "", "NO", ""},
        LogOnCaseRow{"PasswordCaseMatters", "1", "PW-1", false, "", "NO", ""},
        LogOnCaseRow{"Empty", "1", "", false, "", "NO", ""},
        LogOnCaseRow{"Blanks", "1", "   ", false, "", "NO", ""},
        LogOnCaseRow{"LevelWord", "1", "@first-word", true, "1", "NO", "[ PABX ]"},
        LogOnCaseRow{"LevelWordTrimmed", "1", "@  first-word ", true, "1", "NO", "[ PABX ]"},
        LogOnCaseRow{"LevelWordSwitchAboveOne", "2", "@first-word", true, "1", "NO", "[ PABX ]"},
        LogOnCaseRow{"LevelWordSwitchZero", "0", "@first-word", false, "", "NO", ""},
        LogOnCaseRow{"LevelWordSwitchEmpty", "", "@first-word", false, "", "NO", ""},
        LogOnCaseRow{"WrongLevelWord", "1", "@other", false, "", "NO", ""},
        LogOnCaseRow{"AtAlone", "1", "@", false, "", "NO", ""},
        LogOnCaseRow{"PasswordAfterAtIsNoAdminLogOn", "1", "@pw-1", false, "", "NO", ""},
        LogOnCaseRow{"MaintenanceWordWithoutAdmin", "1", "ERRLOG", false, "", "NO", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The user's name follows from the place of the matching password: pw-3 is stored as
// User3_Password and gives "User3".
TEST_F(UsersTest, AdministratorLogOnNamesTheUserAndShowsTheSizeButtons) {
  const LogOnOutcome out = Ok("pw-3");
  EXPECT_EQ(out.which, LogOnCase::Administrator);
  EXPECT_TRUE(out.show_size_buttons);
  EXPECT_EQ(log_on.str_Log_On_User, "User3");
}

// An older installation's words, hashed before lookup tags were kept, still
// log on; once typed right they are stored again in the current form, the
// scope kept. A wrong word leaves them as they were.
TEST_F(UsersTest, WordsUnderAnOlderHashLogOnAndAreStoredAnew) {
  // Makes a stored word of the older form, the mark "PH1:" before libsodium's own hash string.
  // That string carries a random salt, so hashing the same word twice gives two texts; the test
  // keeps the first result to compare with. An empty string comes back if libsodium cannot start
  // or cannot get the memory for the hash.
  const auto older = [](const std::string& word) {
    // sodium_init gives 1 when the library is already running, so only a negative result is a
    // failure.
    if (sodium_init() < 0) return std::string();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, word.data(), word.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
      return std::string();
    return std::string("PH1:") + hash;
  };
  const std::string four = older("old-four"), level = older("old-level");
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), "Systems", "User4_Password", four));
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), "Level2", "3", level + "|[ PABX ]\\[ Sales ]"));
  // SetUp loaded the table before the Level2 entry was written, so it is read again here. The
  // password needs no such step in this test.
  Load_User_Level_Table(user_levels.UserLevelTable);
  user_levels.str_Level_Login_Action_Status = "1";

  // Each wrong text is the right word with one letter more. They are tried first, while the older
  // hashes are still stored, and as both are refused admin stays "NO" for the log-on below.
  for (const char* wrong : {"old-fourx", "@old-levelx"}) EXPECT_FALSE(Ok(wrong).logged_on) << wrong;
  EXPECT_EQ(Get("Systems", "User4_Password"), four);
  EXPECT_EQ(Get("Level2", "3"), level + "|[ PABX ]\\[ Sales ]");

  ASSERT_TRUE(Ok("old-four").logged_on);
  EXPECT_EQ(log_on.str_Log_On_User, "User4");
  const std::string four_now = Get("Systems", "User4_Password");
  EXPECT_TRUE(four_now.starts_with("PH2:")) << four_now;
  EXPECT_TRUE(Verify_Password(four_now, "old-four"));

  // The password log-on above set admin to "YES", and under that "@old-level" would be read as a
  // maintenance word. Back at "NO", it is tried as a level word again.
  admin = "NO";
  ASSERT_TRUE(Ok("@old-level").logged_on);
  EXPECT_EQ(log_on.str_Log_On_Level, "2");
  EXPECT_EQ(log_on.str_Log_On_Scope, "[ PABX ]\\[ Sales ]");
  const std::string level_now = Get("Level2", "3");
  ASSERT_TRUE(level_now.starts_with("PH2:")) << level_now;
  EXPECT_TRUE(level_now.ends_with("|[ PABX ]\\[ Sales ]")) << level_now;
  EXPECT_TRUE(Verify_Password(level_now.substr(0, level_now.find('|')), "old-level"));
  // The table in memory must take the new hash together with the file. at(2, 3) is the entry
  // stored under key "3" of section Level2.
  EXPECT_EQ(user_levels.UserLevelTable.at(2, 3).user, level_now.substr(0, level_now.find('|')));
  // And again, now from the current form.
  admin = "NO";
  EXPECT_TRUE(Ok("@old-level").logged_on);
  // The text is the same as after the first log-on: an entry already in the current form is not
  // written anew.
  EXPECT_EQ(Get("Level2", "3"), level_now);
}

TEST_F(UsersTest, NoRoleRunsWhileNoAdministratorIsLoggedOn) {
  // A word that takes numbers gets a "4", so each text is a well-formed maintenance word. It is
  // then refused because no administrator is logged on, and not for its form.
  for (const MaintenanceWord& w : Maintenance_Words()) Ok(std::string(w.word) + (w.numbers == WordNumbers::None ? "" : "4"));
  EXPECT_FALSE(error_records);
  EXPECT_FALSE(ip_list_visible);
  EXPECT_FALSE(log_on.bSummary_Auto);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(backups, 0);
  EXPECT_TRUE(log_on.str_Maintenance_Word.empty());
}

// Both "@first-word" and "pw-2" would log on while admin is "NO". Here they must leave level "0"
// and user "User1" as Log_On_Admin set them. The empty text closes the box as well, whereas
// without an administrator it keeps the box open.
TEST_F(UsersTest, WhileTheAdministratorIsLoggedOnEveryTextIsAMaintenanceWord) {
  Log_On_Admin();
  // A level word or another password matches no role: the box closes and
  // nobody else is logged on.
  for (const char* typed : {"@first-word", "pw-2", "", "NOSUCHWORD"}) {
    const LogOnOutcome out = Ok(typed);
    EXPECT_EQ(out.which, LogOnCase::MaintenanceWord) << typed;
    EXPECT_TRUE(out.close) << typed;
    EXPECT_FALSE(out.logged_on) << typed;
    EXPECT_TRUE(log_on.str_Maintenance_Word.empty()) << typed;
  }
  EXPECT_EQ(log_on.str_Log_On_Level, "0");
  EXPECT_EQ(log_on.str_Log_On_User, "User1");
  EXPECT_EQ(admin, "YES");
}

TEST_F(UsersTest, CancelHandsBackNoWord) {
  Log_On_Admin();
  // Leaves "ERRLOG" in the state first, so the empty word at the end shows that Cancel clears it.
  Ok("ERRLOG");
  LogOnContext ctx = Context();
  Log_On_Cancel(ctx);
  EXPECT_TRUE(log_on.str_Maintenance_Word.empty());
}

// Every word of the table is read as itself, upper-cased and without
// blanks; a word that takes numbers is handed back without them.
TEST(MaintenanceWords, EveryWordIsFoundWithItsNumbers) {
  for (const MaintenanceWord& w : Maintenance_Words()) {
    std::string typed(w.word);
    std::string numbers = w.numbers == WordNumbers::None ? "" : w.numbers == WordNumbers::One ? "4" : "101,102";
    // std::tolower is undefined for negative values other than EOF, and plain char may be signed,
    // hence the step through unsigned char.
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Puts a blank after the second letter, so "errlog" becomes "er rlog". insert throws if a word
    // of the table has fewer than two letters.
    typed.insert(2, " ");
    const auto parsed = Parse_Maintenance_Word(" " + typed + numbers + " ");
    ASSERT_TRUE(parsed) << w.word;
    EXPECT_EQ(parsed->entry->word, w.word);
    EXPECT_EQ(parsed->entry->role, w.role);
    EXPECT_EQ(parsed->numbers, numbers) << w.word;
  }
}

TEST(MaintenanceWords, NumbersOfTheWrongFormMatchNoWord) {
  // Covers a missing number (MPWYWL), a letter or a sign in its place, a list where one number is
  // taken (MPWYWL4,5), empty places in a list (UYRMEQ101,,102), a number after a word that takes
  // none (ERRLOG1), and texts that hold only part of a word or more than it (BACK, XBACKUP).
  for (const char* typed : {"MPWYWL", "MPWYWLX", "MPWYWL4,5", "HEADSIZE", "HEADSIZE-1", "UYRMEQ", "UYRMEQ101,",
                            "UYRMEQ,101", "UYRMEQ101,,102", "ERRLOG1", "BACK", "XBACKUP"})
    EXPECT_FALSE(Parse_Maintenance_Word(typed)) << typed;
  // Blanks are dropped before the number is read, so "1 2" is the one number 12.
  EXPECT_EQ(Parse_Maintenance_Word("mpwywl 1 2")->numbers, "12");
}

// The roles, carried out by the box while the administrator is logged on.
TEST_F(UsersTest, SwitchWordsTurnTheirFlagOverAndBack) {
  Log_On_Admin();
  // The notice gives the state after the switch, and the word handed back is in the table's
  // spelling although it was typed in small letters.
  EXPECT_EQ(Ok("errlog").notice, "Now, Reload save Error records in File = True");
  EXPECT_TRUE(error_records);
  EXPECT_EQ(log_on.str_Maintenance_Word, "ERRLOG");
  // Without its blank this is ERRLOG again, so the second call turns the flag back.
  Ok("ERR LOG");
  EXPECT_FALSE(error_records);

  Ok("ZUOVGU");
  EXPECT_TRUE(ip_list_visible);
  EXPECT_EQ(log_on.str_Maintenance_Word, "ZUOVGU");
  Ok("ZUOVGU");
  EXPECT_FALSE(ip_list_visible);

  EXPECT_EQ(Ok("RSPNXOLYJKS").notice, "Now, Summary Auto in Action = True\nClick OK to continue ...");
  EXPECT_TRUE(log_on.bSummary_Auto);
  Ok("RSPNXOLYJKS");
  EXPECT_FALSE(log_on.bSummary_Auto);
  EXPECT_EQ(Get("Systems", "bSummary_Auto"), "<absent>");  // never saved

  Ok("BACKUP");
  EXPECT_EQ(backups, 1);
  EXPECT_EQ(log_on.str_Maintenance_Word, "BACKUP");
}

TEST_F(UsersTest, WindowWordsCallTheRoleRegisteredForThem) {
  Log_On_Admin();
  for (const char* typed : {"CONFIG", "FREECALL", "CUTOUT", "AUTOMAP", "DIALRATE", "RESIZE"}) {
    Ok(typed);
    EXPECT_EQ(log_on.str_Maintenance_Word, typed);
  }
  // The open_role hook notes each role as it is called, so this list must follow the order of the
  // typed words. RESIZE goes through the same hook as the words that open a window.
  EXPECT_EQ(opened, (std::vector<MaintenanceRole>{MaintenanceRole::OpenSpeedReload, MaintenanceRole::OpenFreecall,
                                                  MaintenanceRole::OpenCutout, MaintenanceRole::OpenAutoMapDept,
                                                  MaintenanceRole::OpenDialRate, MaintenanceRole::ShowSizeButtons}));
}

// Setting words change their settings field and write its key at once.
struct SettingWordRow {
  const char* typed;
  // The word handed back, in the table's spelling and without its number: "HEADSIZE 12" gives
  // "HEADSIZE".
  const char* word;
  const char* key;
  // The key's text after OK, which the notice must contain too. "NAMESIZE04" stores "4", so the
  // value is written as a number and not as it was typed.
  const char* stored;
};

class SettingWords : public UsersTest, public ::testing::WithParamInterface<SettingWordRow> {};

TEST_P(SettingWords, WriteTheirKey) {
  const SettingWordRow& row = GetParam();
  Log_On_Admin();
  const LogOnOutcome out = Ok(row.typed);
  EXPECT_EQ(log_on.str_Maintenance_Word, row.word);
  EXPECT_EQ(Get("Systems", row.key), row.stored);
  EXPECT_NE(out.notice.find(row.stored), std::string::npos) << out.notice;
  // Reads the file into a new object and compares it with the live settings. A word that changed
  // only the file, or only the memory, fails here.
  SystemSettings reloaded;
  Load_System_Settings(reloaded);
  EXPECT_EQ(reloaded.bAutoShowProcess_Action, system.bAutoShowProcess_Action);
  EXPECT_EQ(reloaded.str_Delete_Cover_Name_For_Print, system.str_Delete_Cover_Name_For_Print);
  EXPECT_EQ(reloaded.int_Head_Company_Size_Add, system.int_Head_Company_Size_Add);
  EXPECT_EQ(reloaded.int_Date_Company_Size_Add, system.int_Date_Company_Size_Add);
  EXPECT_EQ(reloaded.int_Name_Company_Size_Add, system.int_Name_Company_Size_Add);
  EXPECT_EQ(reloaded.str_Export_Data_To_XLS_Only, system.str_Export_Data_To_XLS_Only);
  EXPECT_EQ(reloaded.str_Export_Data_To_CSV_Only, system.str_Export_Data_To_CSV_Only);
}

// Defaults of a fresh folder: auto show "1", the others "0"; sizes 1, 2, 2.
INSTANTIATE_TEST_SUITE_P(Box, SettingWords,
                         ::testing::Values(SettingWordRow{"AUTOSHOW", "AUTOSHOW", "bAutoShowProcess_Action", "0"},
                                           SettingWordRow{"COVERNAME", "COVERNAME", "str_Delete_Cover_Name_For_Print", "1"},
                                           SettingWordRow{"XLSONLY", "XLSONLY", "str_Export_Data_To_XLS_Only", "1"},
                                           SettingWordRow{"csvonly", "CSVONLY", "str_Export_Data_To_CSV_Only", "1"},
                                           SettingWordRow{"HEADSIZE 12", "HEADSIZE", "int_Head_Company_Size_Add", "12"},
                                           SettingWordRow{"DATESIZE3", "DATESIZE", "int_Date_Company_Size_Add", "3"},
                                           SettingWordRow{"NAMESIZE04", "NAMESIZE", "int_Name_Company_Size_Add", "4"}));

// HEADSIZE99999 has the right form, so the word itself is recognised and it is the size that is
// refused. The user gets a notice, and the key stays as it was.
TEST_F(UsersTest, ASizeOutOfRangeIsRefusedAndHandsBackNoWord) {
  Log_On_Admin();
  const std::string before = Get("Systems", "int_Head_Company_Size_Add");
  const LogOnOutcome out = Ok("HEADSIZE99999");
  EXPECT_FALSE(out.notice.empty());
  EXPECT_TRUE(log_on.str_Maintenance_Word.empty());
  EXPECT_EQ(Get("Systems", "int_Head_Company_Size_Add"), before);
}

TEST_F(UsersTest, TrunkWordsDeleteRootTrunksWithTheirCodesAndSections) {
  Write_Trunk_Fixture();
  Log_On_Admin();
  // The number is the length of the port numbers to delete: with 5 only 20001 goes, together with
  // its add code, while the four-character ports stay.
  Ok("MPWYWL5");
  EXPECT_EQ(log_on.str_Maintenance_Word, "MPWYWL");
  EXPECT_EQ(Column("DataTrunk", "PortNumber"), (std::vector<std::string>{"1001", "1002", "1003"}));
  EXPECT_EQ(app.Read("Setting/AddDial.ini"), "[DATA]\n1001=9\n1003=8\n");

  // Takes the root trunks that are left, 1001 and 1002. The type of 1002 is stored as " trk ", so
  // blanks and case in the type must not matter.
  const LogOnOutcome out = Ok("SSRRPEJGNIIML");
  EXPECT_EQ(out.notice, "") << "the main window confirms the deletion, once";
  EXPECT_EQ(log_on.str_Maintenance_Failure, "");
  EXPECT_EQ(Column("DataTrunk", "PortNumber"), (std::vector<std::string>{"1003"}));  // in a department: kept
  EXPECT_EQ(app.Read("Setting/AddDial.ini"), "[DATA]\n1003=8\n");
  EXPECT_EQ(app.Read("Setting/NECTRK.ini"), "[DATA]\n1003=57\n");
  // Only sections named after a deleted port go; [Other] belongs to no port and must survive.
  EXPECT_EQ(app.Read("Setting/TrunkSetting.ini"), "[1003]\nRate=3\n[Other]\nKeep=1\n");
}

// A deletion that fails hands its failure on in place of a confirmation; the
// box itself shows nothing, so the user sees one message.
TEST_F(UsersTest, AFailedDeletionWordHandsOnItsFailure) {
  struct Case {
    const char* typed;
    const char* word;
    const char* failure;
  };
  const Case cases[] = {
      {"SSRRPEJGNIIML", "SSRRPEJGNIIML", "Nothing was deleted: the directory could not be changed."},
      {"MPWYWL4", "MPWYWL", "Nothing was deleted: the directory could not be changed."},
      {"BXAGDJBUKCWV", "BXAGDJBUKCWV", "Nothing was deleted: the directory could not be changed."},
      {"UYRMEQ101", "UYRMEQ", "Nothing was deleted: the directory could not be changed."},
  };
  Write_Trunk_Fixture();
  // A trigger runs only for a row that is about to be deleted. Without this row the extension
  // words would find nothing to delete and could not fail.
  Extension("Ext", "101");
  // The directory refuses every deletion, as a damaged or read-only file would.
  for (const char* table : {"DataTrunk", "DataExtension"})
    db->exec(std::string("CREATE TRIGGER Keep") + table + " BEFORE DELETE ON " + table +
             " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  Log_On_Admin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const LogOnOutcome out = Ok(c.typed);
    EXPECT_EQ(out.notice, "");
    EXPECT_EQ(log_on.str_Maintenance_Word, c.word);
    EXPECT_EQ(log_on.str_Maintenance_Failure, c.failure);
  }
  // Rows are compared as well as messages: a refused deletion must leave the directory whole.
  EXPECT_EQ(Column("DataTrunk", "PortNumber"), (std::vector<std::string>{"1001", "1002", "1003", "20001"}));
  EXPECT_EQ(Column("DataExtension", "ExtNumber"), (std::vector<std::string>{"101"}));

  // The next word starts clean.
  Ok("ERRLOG");
  EXPECT_EQ(log_on.str_Maintenance_Failure, "");

  // Rows deleted but their add codes kept: that is told too.
  for (const char* table : {"DataTrunk", "DataExtension"}) db->exec(std::string("DROP TRIGGER Keep") + table);
  // A folder under the file's name makes the add codes impossible to rewrite, while the database
  // accepts deletions again. Only the second half of the work fails.
  std::filesystem::remove(app.path() / "Setting" / "AddDial.ini");
  std::filesystem::create_directory(app.path() / "Setting" / "AddDial.ini");
  Ok("SSRRPEJGNIIML");
  // Three of the four trunks lie below the root, 1001, 1002 and 20001, since the refused attempts
  // above deleted none of them.
  EXPECT_EQ(log_on.str_Maintenance_Failure,
            "3 trunk rows deleted, but some add codes or trunk settings could not be removed.");
  EXPECT_EQ(Column("DataTrunk", "PortNumber"), (std::vector<std::string>{"1003"}));
}

TEST_F(UsersTest, ExtensionWordsDeleteTheirRows) {
  for (const char* n : {"101", "102", "103", "104"}) Extension("Ext", n);
  Extension("Dep", "");
  Log_On_Admin();
  // 999 has no row and does not stop the others: 101 and 103 go, 102 and 104 stay. The Dep row,
  // whose number is empty, is never touched by these words.
  Ok("UYRMEQ 101,103,999");
  EXPECT_EQ(log_on.str_Maintenance_Word, "UYRMEQ");
  EXPECT_EQ(Column("DataExtension", "ExtNumber"), (std::vector<std::string>{"102", "104", ""}));
  Ok("BXAGDJBUKCWV");
  EXPECT_EQ(Column("DataExtension", "ExtNumber"), (std::vector<std::string>{""}));
  // The type is in capitals here and was "Ext" above, so the next word must also find rows written
  // this way.
  Extension("EXT", "105");
  Ok("JPZZGJOEIVINYJYSE");
  EXPECT_EQ(Column("DataExtension", "Type"), (std::vector<std::string>{"Dep"}));
}

// A word that logs nobody on leaves one line (the time, the log-on tried,
// the system user) and never the word; a log-on that works leaves none.
TEST_F(UsersTest, EachRefusedWordWritesOneLineWithoutTheWord) {
  const struct {
    const char* typed;
    const char* which;
  } cases[] = {{"wrong-admin-word", "administrator"}, {"@wrong-level-word", "level user"}};
  // Reads the log anew at each call and keeps only the refusals, so a count taken before a log-on
  // can be compared with one taken after it.
  auto refused = [this] {
    std::vector<std::string> lines;
    for (const std::string& t : app.Diag_Texts("settings"))
      if (t.starts_with("log-on refused")) lines.push_back(t);
    return lines;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const size_t before = refused().size();
    EXPECT_FALSE(Ok(c.typed).logged_on);
    const auto lines = refused();
    // Must stop the case on failure, because lines.back() below is undefined on an empty list.
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_NE(lines.back().find(c.which), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("system user " + Get_User_Name()), std::string::npos) << lines.back();
    // substr(1) drops the "@", which is not part of the secret. For the first case it looks for
    // "rong-admin-word", which is found wherever the whole word stands.
    EXPECT_EQ(app.Read_Diag_Log().find(std::string(c.typed).substr(1)), std::string::npos);
  }
  const size_t before = refused().size();
  EXPECT_TRUE(Ok("pw-2").logged_on);
  EXPECT_EQ(refused().size(), before);
}

TEST_F(UsersTest, NoTypedSecretReachesTheLog) {
  Ok("pw-9");
  Ok("@first-word");
  // Logs the administrator on, so the next text goes the way of the maintenance words. The four
  // texts thus cover refused and accepted log-ons as well as an unknown maintenance word.
  Ok("pw-2");
  Ok("@wrong-word");
  const std::string log = app.Read_Diag_Log();
  // In an empty log the searches below would pass without proving anything.
  EXPECT_FALSE(log.empty());
  for (const char* secret : {"pw-9", "pw-2", "first-word", "wrong-word"}) EXPECT_EQ(log.find(secret), std::string::npos);
}

}  // namespace
}  // namespace ovira
