/*
 * Checks the backup of an installation to a local folder or to a network share. Run_Backup first
 * checks its settings, then starts the copying in child processes and returns at once, so tests
 * look at its result directly but wait for the files. Real copies go to a target folder, while the
 * share client is replaced by a script that records its arguments, environment and input. Refusals
 * and failures are checked twice, in the result and in the diagnostic log. Passwords get special
 * care: they must stay out of command lines and clear files, and the key that opens them out of
 * the backup.
 */
#include "shared/backup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "shared/email_settings.h"
#include "shared/secrets.h"
#include "shared/settings_file.h"
#include "shared/system_settings.h"
#include "shared/user_levels.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// The copies run in their own processes; wait (generously) for their outcome.
bool Wait_For(const std::function<bool()>& done) {
  // At most 3000 waits of 10 ms, about 30 seconds, but it returns as soon as the condition holds.
  // The check after the loop covers the last wait.
  for (int i = 0; i < 3000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

class Backup : public ::testing::Test {
 protected:
  // The order of these two matters: the temporary installation made last is the one the program
  // works on, so app must follow tools.
  test::TempApp tools;   // stand-in programs and backup targets, outside the installation
  test::TempApp app;     // the installation (OVIRA_HOME)
  BackupSettings settings;

  // Each entry stands for a rule: a name with a blank and a quote, a subfolder that must stay
  // behind, an empty folder that must still be made, and an empty file. The file "Ovira" has the
  // same name as the folder the backup creates, so its copy lands at Ovira/Ovira.
  void SetUp() override {
    app.Write("Setting/Configuration.ini", "[Systems]\nLang=Thai\n");
    app.Write("Data/DataPhone.db", "directory");
    app.Write("Data/a b's.txt", "odd name");
    app.Write("Data/Old/deep.txt", "not copied: below a data folder");
    app.Write("Record/DATA-122026.TXT", "raw");
    app.Write("Rate/Format.txt", "formats");
    app.Make_Folder("Export");
    app.Write("Ovira", "program");
    app.Write("Temp1.Tmp", "");
    // Backup on, and to this computer. Tests for the share set the second value to "0"; the target
    // path is left for each test to fill in.
    settings.str_Backup_Ovira_Status = "1";
    settings.str_Backup_ThisPC_Status = "1";
  }

  // The folder must exist before the run, because a backup does not create its target and reports
  // TargetMissing instead.
  fs::path Target() { return tools.Make_Folder("target"); }

  // A stand-in for smbclient that records what it was given.
  BackupTools Fake_Share_Client() {
    // The script writes beside itself, found through $0, so it must be started by its full path.
    // It reads its input to the end and creates "done" as its last step; once that file exists,
    // the others are complete.
    tools.Write("smbclient",
                "#!/bin/sh\n"
                "out=$(dirname \"$0\")\n"
                "printf '%s\\n' \"$@\" > \"$out/args\"\n"
                "printf '%s' \"$PASSWD\" > \"$out/passwd\"\n"
                "cat > \"$out/stdin\"\n"
                "touch \"$out/done\"\n");
    ::chmod((tools / "smbclient").c_str(), 0755);
    // Just the share client is replaced; local copying keeps its default program.
    BackupTools t;
    t.share_client = (tools / "smbclient").string();
    return t;
  }
};

TEST_F(Backup, CopiesTheFilesOfEachFolderAndOfTheProgramFolder) {
  const fs::path target = Target();
  // An older copy in the way shows that a second backup replaces files and does not stop at them
  // or skip them.
  tools.Write("target/Ovira/Data/DataPhone.db", "older backup");
  settings.str_Backup_ThisPC_Path = target.string();
  const BackupRun run = Run_Backup(settings);
  ASSERT_EQ(run.result, BackupResult::Started);
  EXPECT_FALSE(run.children.empty());

  struct {
    std::string copy, content;
  } expected[] = {
      {"target/Ovira/Data/DataPhone.db", "directory"},  // overwritten
      {"target/Ovira/Data/a b's.txt", "odd name"},
      {"target/Ovira/Record/DATA-122026.TXT", "raw"},
      {"target/Ovira/Rate/Format.txt", "formats"},
      {"target/Ovira/Setting/Configuration.ini", "[Systems]\nLang=Thai\n"},
      {"target/Ovira/Ovira", "program"},
      {"target/Ovira/Temp1.Tmp", ""},
  };
  // Content is compared as well as existence, since a file can be seen before its copying has
  // finished.
  for (const auto& e : expected)
    EXPECT_TRUE(Wait_For([&] { return fs::exists(tools / e.copy) && tools.Read(e.copy) == e.content; })) << e.copy;
  for (auto f : kBackupFolders) EXPECT_TRUE(fs::is_directory(target / "Ovira" / f)) << f;  // made even when empty
  EXPECT_FALSE(fs::exists(target / "Ovira/Data/Old"));  // only what lies directly inside
  // Copying a folder onto one that already exists can put it one level deeper; the files must land
  // in Setting itself.
  EXPECT_FALSE(fs::exists(target / "Ovira/Setting/Setting"));
}

// Gives the permission bits, or 01000 when the file cannot be read. That value lies outside the
// 0777 mask, so a missing file can never equal an expected mode.
unsigned Mode_Of(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
}

// The installation key stays on its machine: a backup restored into a new
// folder still logs on (hashed passwords need no key) but opens none of the
// sealed passwords, which count as unreadable and must be typed again. The
// copy of the settings is for the owner alone, as the settings are.
TEST_F(Backup, ARestoreWithoutTheKeyLogsOnAndAsksForSealedPasswordsAgain) {
  // Eight users with the passwords pw-1 to pw-8, so the number found for a password later also
  // names its user.
  std::string defaults = "[Defaults]\n";
  for (int n = 1; n <= 8; ++n) defaults += "User" + std::to_string(n) + "_Password=pw-" + std::to_string(n) + "\n";
  app.Write("Setting/Defaults.ini", defaults + "Level1_Word=first-word\n");
  UserLevelSettings levels;
  // Has to run before the backup: it takes the first-run passwords over into the settings.
  // Defaults.ini itself is not copied, so the log-on after the restore depends on this step.
  Load_Log_On_Settings(levels);
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), "EmailConfig", "Password", *Seal_Secret("mail-pass")));
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), "Systems", "str_Backup_Server_Password", *Seal_Secret("share-pass")));
  ASSERT_TRUE(fs::exists(app / "Setting/Secret.key"));
  // A key set aside as damaged could still open secrets, so the backup must leave out every name
  // that starts with Secret.key and not just the key in use.
  app.Write("Setting/Secret.key.damaged-20260101-000000", std::string(16, 'k'));
  app.Write("Setting/Zz.ini", "copied last");  // names are copied in order
  ASSERT_TRUE(Make_Private_Folder(app / "Setting"));

  const fs::path target = Target();
  // An older backup with wide permissions. Writing new content into an existing file would keep
  // its old mode, so the run has to narrow both file and folder itself.
  tools.Write("target/Ovira/Setting/Configuration.ini", "older backup");
  ::chmod((target / "Ovira/Setting/Configuration.ini").c_str(), 0644);
  ::chmod((target / "Ovira/Setting").c_str(), 0755);
  settings.str_Backup_ThisPC_Path = target.string();
  ASSERT_EQ(Run_Backup(settings).result, BackupResult::Started);
  const fs::path copy = target / "Ovira/Setting";
  // Zz.ini is last in its folder, so once it is there with its final mode the other settings are
  // done too. The file of the program folder is waited for separately, because the whole copy is
  // restored below.
  ASSERT_TRUE(Wait_For([&] {
    return fs::exists(copy / "Zz.ini") && Mode_Of(copy / "Zz.ini") == 0600 && fs::exists(target / "Ovira/Ovira");
  }));
  EXPECT_EQ(tools.Read("target/Ovira/Setting/Configuration.ini"), app.Read("Setting/Configuration.ini"));
  EXPECT_EQ(Mode_Of(copy / "Configuration.ini"), 0600u);  // an older copy readable by all is tightened
  EXPECT_EQ(Mode_Of(copy / "Zz.ini"), 0600u);
  EXPECT_EQ(Mode_Of(copy), 0700u);
  // Neither the key nor the first-run passwords in the clear leave the machine.
  for (const auto& e : fs::directory_iterator(copy)) {
    EXPECT_FALSE(e.path().filename().string().starts_with("Secret.key")) << e.path();
    EXPECT_NE(e.path().filename(), "Defaults.ini");
  }

  // From here on the program works on this new installation, which is filled from the backup and
  // has no key.
  test::TempApp restored;
  fs::copy(target / "Ovira", restored.path(), fs::copy_options::recursive);
  // Password pw-3 belongs to user 3; 0 means that no user has the password.
  EXPECT_EQ(Find_User_Password("pw-3"), 3);
  EXPECT_EQ(Find_User_Password("pw-9"), 0);
  UserLevelTableData table;
  Load_User_Level_Table(table);
  LogOnState state;
  EXPECT_TRUE(Find_Log_On_User(table, "first-word", state));

  // An unreadable password is loaded as empty and flagged, so that the sealed text is not used as
  // if it were the password.
  EmailConfig mail;
  Load_Email_Config(mail);
  EXPECT_TRUE(mail.bEmail_Password_Unreadable);
  EXPECT_EQ(mail.str_Email_Password, "");
  // The sealed text stays in the file as it was; only opening it fails.
  const std::string share = Read_Ini_String(Configuration_Ini(), "Systems", "str_Backup_Server_Password", "");
  EXPECT_TRUE(Is_Sealed(share));
  EXPECT_FALSE(Open_Stored_Secret(share).ok);
  EXPECT_TRUE(restored.Diag_Has("settings", "cannot be opened with this installation's key"));
}

TEST_F(Backup, RunRulesAndRefusedTexts) {
  const std::string target = Target().string();
  // The text is checked before the folder is looked for: target + ";x" does not exist either, yet
  // it must give Refused and not TargetMissing. A backup that is switched off gives Off even with
  // a good target.
  struct {
    std::string on, this_pc, path;
    BackupResult result;
  } cases[] = {
      {"0", "1", target, BackupResult::Off},
      {"", "1", target, BackupResult::Off},
      {"1", "1", target + "/missing", BackupResult::TargetMissing},
      {"1", "1", "D:\\Ovira_Backup", BackupResult::TargetMissing},  // a drive letter names no folder here
      {"1", "1", "", BackupResult::TargetMissing},
      {"1", "1", target + "\";rm -rf ~", BackupResult::Refused},
      {"1", "1", target + ";x", BackupResult::Refused},
      {"1", "1", target + "\nx", BackupResult::Refused},
      {"1", "1", target + "'x", BackupResult::Refused},
  };
  for (const auto& c : cases) {
    settings.str_Backup_Ovira_Status = c.on;
    settings.str_Backup_ThisPC_Status = c.this_pc;
    settings.str_Backup_ThisPC_Path = c.path;
    const BackupRun run = Run_Backup(settings);
    EXPECT_EQ(run.result, c.result) << c.path;
    EXPECT_TRUE(run.children.empty()) << c.path;
  }
  // Exactly four lines for the four refused texts, so runs that were off or had no target leave
  // nothing under this event.
  EXPECT_TRUE(fs::is_empty(target));  // nothing was made or copied
  // Each refused folder text leaves one backup line in the diagnostic log.
  EXPECT_EQ(app.Diag_Texts("backup"),
            std::vector<std::string>(4, "refused: the backup folder holds a quote, \";\" or a control character"));
}

TEST_F(Backup, ShareGetsItsPasswordOnlyThroughTheChildEnvironment) {
  const BackupTools fake = Fake_Share_Client();
  // The commands put file names between double quotes, so a name that holds one would end the
  // quoting early. The file is left out and the rest is still sent.
  app.Write("Data/say \"hi\".txt", "left out");
  settings.str_Backup_ThisPC_Status = "0";
  settings.str_Backup_ThisPC_Path = Target().string();  // set, but the share is used
  settings.str_Backup_Server_Share = "\\\\srv\\share\\backups\\ovira";
  settings.str_Backup_Server_User = "backup";
  settings.str_Backup_Server_Password = "s3cret pass";  // an older clear value

  // The settings are passed to be changed: the clear password in them is replaced by its sealed
  // form, which is checked at the end.
  const BackupRun run = Run_Backup(settings, fake);
  ASSERT_EQ(run.result, BackupResult::Started);
  ASSERT_TRUE(Wait_For([&] { return fs::exists(tools / "done"); }));

  // The share text is split: \\srv\share becomes the service //srv/share, and the rest,
  // backups/ovira, the start folder. The password must not be here, since arguments of a process
  // can be seen by other users.
  EXPECT_EQ(tools.Read("args"), "//srv/share\n-U\nbackup\n-D\nbackups/ovira\n");
  EXPECT_EQ(tools.Read("passwd"), "s3cret pass");
  // The password goes into the environment of the child alone. Left in this process, it would pass
  // to every program started later.
  EXPECT_EQ(std::getenv("PASSWD"), nullptr);
  const std::string commands = tools.Read("stdin");
  const std::string app_dir = app.path().string();
  // Each line is looked for with its line end, so a longer command does not count. Local paths
  // keep "/" while paths on the share use "\".
  for (const std::string& line : std::vector<std::string>{
           "mkdir \"Ovira\"", "mkdir \"Ovira\\Data\"", "mkdir \"Ovira\\zManual\"",
        "put \"" + app_dir + "/Data/DataPhone.db\" \"Ovira\\Data\\DataPhone.db\"",
        "put \"" + app_dir + "/Ovira\" \"Ovira\\Ovira\"", "exit"})
    EXPECT_NE(commands.find(line + "\n"), std::string::npos) << line;
  EXPECT_EQ(commands.find("say"), std::string::npos);  // a name with a quote cannot stand in a command
  EXPECT_EQ(commands.find("deep.txt"), std::string::npos);

  // The password is now stored sealed, and stands in no file of the installation.
  EXPECT_TRUE(Is_Sealed(settings.str_Backup_Server_Password));
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Systems", "str_Backup_Server_Password", ""),
            settings.str_Backup_Server_Password);
  // Searches every file of the installation, logs included. The copy recorded by the script does
  // hold the password, but it lies in tools, outside this search.
  for (const auto& e : fs::recursive_directory_iterator(app.path()))
    if (e.is_regular_file()) {
      EXPECT_EQ(app.Read(fs::relative(e.path(), app.path()).string()).find("s3cret"), std::string::npos) << e.path();
    }
}

// A program that cannot be started must be reported by the run itself, because there is no child
// whose end could tell it later.
TEST_F(Backup, ACopyThatCannotStartIsAFailureNotAStart) {
  settings.str_Backup_ThisPC_Path = Target().string();
  BackupTools missing;
  missing.copy = (tools / "no-such-program").string();
  const BackupRun local = Run_Backup(settings, missing);
  EXPECT_EQ(local.result, BackupResult::Failed);
  EXPECT_TRUE(local.children.empty());

  // The local path stays set from the first run; this status alone turns the second run to the
  // share.
  settings.str_Backup_ThisPC_Status = "0";
  settings.str_Backup_Server_Share = "\\\\srv\\share";
  missing.share_client = (tools / "no-such-program").string();
  EXPECT_EQ(Run_Backup(settings, missing).result, BackupResult::Failed);

  // Both failures are in the diagnostic log under the backup event, with
  // the file the share run had to leave out.
  const auto logged = app.Diag_Texts("backup");
  // One line from the local run and two from the share run, in that order. The local run leaves no
  // file out, because the single quote in "a b's.txt" is a problem just for the share commands.
  ASSERT_EQ(logged.size(), 3u);
  const std::string cannot_start = "cannot start " + (tools / "no-such-program").string() + ": ";
  // Finding the text at position 0 means the line starts with it. What follows the colon is the
  // reason, which is not pinned.
  EXPECT_EQ(logged[0].rfind(cannot_start, 0), 0u) << logged[0];
  EXPECT_EQ(logged[1], "left out " + (app / "Data/a b's.txt").string() + " (its name cannot be sent)");
  EXPECT_EQ(logged[2].rfind(cannot_start, 0), 0u) << logged[2];
}

TEST_F(Backup, ShareTextsThatCannotBePassedOnAreRefused) {
  const BackupTools fake = Fake_Share_Client();
  settings.str_Backup_ThisPC_Status = "0";
  const std::string unsafe = " holds a quote, \";\" or a control character";
  // Each row has one fault, so the logged text proves which check refused it. A "%" in the user is
  // refused because smbclient reads what follows it as the password.
  struct {
    std::string share, user, password;
    std::string logged;  // the text of the backup event's log line
  } cases[] = {
      {"\\\\srv\\share;ls", "backup", "", "refused: the share" + unsafe},
      {"\\\\srv\\sh\"are", "backup", "", "refused: the share" + unsafe},
      {"\\\\srv\\share\r", "backup", "", "refused: the share" + unsafe},
      {"\\\\srv\\share", "back'up", "", "refused: the share user" + unsafe},
      {"\\\\srv\\share", "backup%pw", "", "refused: the share user holds \"%\""},
      {"\\\\ServerName", "backup", "", "refused: the share is not of the form \\\\server\\share"},
      {"srv\\share", "backup", "", "refused: the share is not of the form \\\\server\\share"},
      {"\\\\srv\\share", "backup", "SB1:AAAA",  // sealed under another key
       "refused: the stored share password cannot be opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.share + " " + c.user);
    settings.str_Backup_Server_Share = c.share;
    settings.str_Backup_Server_User = c.user;
    settings.str_Backup_Server_Password = c.password;
    // The log grows from row to row, so the count before the run is needed to show that each
    // refusal adds exactly one line.
    const size_t logged_before = app.Diag_Texts("backup").size();
    EXPECT_EQ(Run_Backup(settings, fake).result, BackupResult::Refused);
    const auto logged = app.Diag_Texts("backup");
    ASSERT_EQ(logged.size(), logged_before + 1);
    EXPECT_EQ(logged.back(), c.logged);
  }
  EXPECT_FALSE(fs::exists(tools / "args"));  // nothing was started
}

// Outer blanks and a closing backslash are dropped, and forward slashes are accepted as well.
// Server and share are both required: "\\srv" alone gives no target, nor does a path with a drive
// letter.
TEST(BackupShare, UncPathsBecomeServiceAndFolder) {
  struct {
    std::string unc, service, folder;
    bool ok;
  } cases[] = {
      {"\\\\ServerName\\FolderShare", "//ServerName/FolderShare", "", true},
      {" \\\\srv\\share\\a\\b\\ ", "//srv/share", "a/b", true},
      {"//srv/share/a", "//srv/share", "a", true},
      {"\\\\srv", "", "", false},
      {"D:\\Ovira_Backup", "", "", false},
      {"", "", "", false},
  };
  for (const auto& c : cases) {
    auto t = Share_Target(c.unc);
    ASSERT_EQ(t.has_value(), c.ok) << c.unc;
    // Rows that expect no target end here, as there is nothing to compare.
    if (!t) continue;
    EXPECT_EQ(t->service, c.service) << c.unc;
    EXPECT_EQ(t->folder, c.folder) << c.unc;
  }
}

}  // namespace
}  // namespace ovira
