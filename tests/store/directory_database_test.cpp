/*
 * Checks the upgrade of the directory database at program start and the transaction guard used for
 * later writes to it. A settings key tells whether the upgrade is due, and the layout of the file
 * can make it due as well. An upgrade builds a new file, copies the old rows into it, keeps the
 * old file under another name, swaps the new one in and sets the key last. The tests stop it at
 * each named step and then run it again, comparing file bytes, rows and the key. The last test
 * covers steps that commit, are abandoned, fail or run inside a foreign transaction.
 */
#include "main/store/directory_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "main/store/database.h"
#include "main/store/schemas.h"
#include "shared/settings_file.h"
#include "store/store_fixture.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Cell;
using test::Rows_Of_File;
using Rows = std::vector<std::vector<Cell>>;
using Names = std::vector<std::string>;

// A directory file as an older program left it: DataTrunk with the rule
// groups a to e only, no layout version, and rows that test the copy rules.
void Write_Older_Directory(const std::filesystem::path& file) {
  SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  // The extension table gets the current field names, so its rows test the copying itself; the
  // trunk table is the one whose layout is older.
  std::string ext = "CREATE TABLE DataExtension (";
  for (size_t i = 0; i < Extension_Field_Names().size(); ++i)
    ext += (i ? ", " : "") + Extension_Field_Names()[i] + " TEXT";
  db.exec(ext + ")");
  // Ten plain columns and seven for each of the groups a to e make 45, against the 122 of the
  // current layout.
  std::string trk = "CREATE TABLE DataTrunk (Type TEXT, Inner TEXT, PortName TEXT, PortNumber TEXT, ZoneCode TEXT, "
                    "Address TEXT, NoLineReverse TEXT, LineReverse TEXT, TieLine TEXT, TelNet TEXT";
  for (char x = 'a'; x <= 'e'; ++x)
    for (const char* s : {"PreNumber", "ZoneCode", "PreCutNumber", "Internal", "Outgoing", "TieLine", "TelNet"})
      trk += std::string(", ") + x + s + " TEXT";
  db.exec(trk + ")");
  db.exec("CREATE TABLE Extra (Anything TEXT)");
  db.exec("INSERT INTO Extra VALUES ('not copied')");
  // The rows test one rule each: a root in another spelling (' hot ') is still a root and is not
  // copied beside the new one, blanks around a value are trimmed, and of the two rows with a NULL
  // or empty Type one arrives. Six rows go in and four are expected, one of them the new file's
  // own root.
  db.exec(
      "INSERT INTO DataExtension (Type, ExtNumber, NameThai, InnerFullPathThai) VALUES "
      "('HOT', NULL, NULL, '[ PABX ]'),"
      "(' hot ', NULL, NULL, 'old root in other case'),"
      "('Dep', NULL, ' ขาย ', '[ PABX ]\\[ ขาย ]'),"
      "(NULL, '< 999 >', NULL, NULL),"
      "('', '< 998 >', NULL, NULL),"
      "('Ext', '  < 101 >  ', NULL, '[ PABX ]\\[ ขาย ]\\< 101 >')");
  // The Dep row leaves its values NULL to show that copied columns arrive as empty texts. The '
  // 701 ' must lose its blanks.
  db.exec(
      "INSERT INTO DataTrunk (Type, PortName, PortNumber, ZoneCode, aPreNumber, aZoneCode, eTelNet) VALUES "
      "('HOT', '[ PABX ]', NULL, '3001', NULL, NULL, NULL),"
      "('Trk', 'Line 1', ' 701 ', '3002', '9', '3010', '1'),"
      "('Dep', '[ Group ]', NULL, NULL, NULL, NULL, NULL)");
}

const Rows kUpgradedExtensions = {
    {"HOT", "", "[ PABX ]"},  // the new file's own root (its NameThai is NULL)
    {"Dep", "ขาย", "[ PABX ]\\[ ขาย ]"},
    {"", "", ""},
    {"Ext", "", "[ PABX ]\\[ ขาย ]\\< 101 >"},
};
const std::string kExtensionQuery =
    "SELECT Type, coalesce(NameThai, ''), coalesce(InnerFullPathThai, '') FROM DataExtension ORDER BY rowid";
// The root row belongs to the new file, so its unset columns are NULL, unlike those of copied
// rows. The last two cells are NULL in each row because the older file has no such columns to copy
// from.
const Rows kUpgradedTrunks = {
    {"HOT", "[ PABX ]", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"Trk", "Line 1", "701", "9", "1", std::nullopt, std::nullopt},
    {"Dep", "[ Group ]", "", "", "", std::nullopt, std::nullopt},
};
// aPreNumber and eTelNet are the first and last columns of the groups the older file has,
// fPreNumber and pTelNet those of the groups it lacks, so a shifted or shortened copy shows at
// either end.
const std::string kTrunkQuery =
    "SELECT Type, PortName, PortNumber, aPreNumber, eTelNet, fPreNumber, pTelNet FROM DataTrunk ORDER BY rowid";

class DirectoryUpgradeTest : public ::testing::Test {
 protected:
  test::TempApp app;
  std::filesystem::path data;
  void SetUp() override {
    // The key cannot be written without this folder, and the upgrade would then fail at its last
    // step.
    app.Make_Folder("Setting");
    data = app.Make_Folder("Data");
  }
  // The default text tells a key that was never written from one that is there but empty; both
  // make the upgrade due.
  static std::string Key() { return Read_Ini_String(Configuration_Ini(), "Systems", "strTrunkSet16", "<absent>"); }
  static void Set_Key(const std::string& v) { Write_Ini_String("Systems", "strTrunkSet16", v, Configuration_Ini()); }
  // `from_older_layout`: the rows came from a file without the groups f to p,
  // which the copy leaves unset (NULL); a file copied from the current layout
  // brings them as empty texts.
  void Expect_Upgraded_Content(bool from_older_layout = true) {
    EXPECT_EQ(Rows_Of_File(DataPhone_File(), kExtensionQuery), kUpgradedExtensions);
    Rows trunks = kUpgradedTrunks;
    // Starts at 1 because row 0 is the root made with the new file, whose columns stay NULL in
    // either case.
    if (!from_older_layout)
      for (size_t r = 1; r < trunks.size(); ++r) trunks[r][5] = trunks[r][6] = "";
    EXPECT_EQ(Rows_Of_File(DataPhone_File(), kTrunkQuery), trunks);
    SQLite::Database db(DataPhone_File(), SQLite::OPEN_READONLY);
    // Ten plain columns and 16 groups, a to p, of seven each: 10 + 16 * 7 = 122.
    EXPECT_EQ(Table_Columns(db, "DataTrunk").size(), 122u);
    EXPECT_EQ(User_Version(db), Directory_Schema().version);
    EXPECT_TRUE(Table_Columns(db, "Extra").empty());
  }
};

TEST_F(DirectoryUpgradeTest, DueWithAnOlderFileCopiesItsRowsIntoTheNewLayout) {
  Write_Older_Directory(DataPhone_File());
  // Taken before the upgrade, so the kept file can be shown to be the old one byte for byte and
  // not a copy of its rows.
  const std::string before = test::Bytes_Of(DataPhone_File());
  app.Write("New.ocx", "delivered by an older setup");
  Set_Key("");

  const auto r = Upgrade_Directory_Database();
  ASSERT_EQ(r.outcome, UpgradeOutcome::Upgraded) << r.step << ": " << r.error;
  EXPECT_EQ(Key(), "1");
  EXPECT_FALSE(std::filesystem::exists(app / "New.ocx"));
  EXPECT_EQ(test::Bytes_Of(DataPhone_Older_File()), before);
  Expect_Upgraded_Content();
  // The exact list also proves that no temporary file stayed behind.
  EXPECT_EQ(test::Folder_Names(data), (Names{"DataPhone.db", "DataPhone_Older.db"}));
}

TEST_F(DirectoryUpgradeTest, DueWithoutAnyFileIsAFreshInstall) {
  const auto r = Upgrade_Directory_Database();
  ASSERT_EQ(r.outcome, UpgradeOutcome::FreshInstall) << r.error;
  EXPECT_EQ(Key(), "1");
  EXPECT_EQ(Rows_Of_File(DataPhone_File(), kExtensionQuery), (Rows{{"HOT", "", "[ PABX ]"}}));
  EXPECT_FALSE(std::filesystem::exists(DataPhone_Older_File()));
  DirectoryDatabase dir;
  EXPECT_TRUE(Open_DataPhone_Connection(dir));
}

TEST_F(DirectoryUpgradeTest, DoneLeavesTheFileAloneAndThrowsAwayADeliveredUpgrade) {
  ASSERT_EQ(Upgrade_Directory_Database().outcome, UpgradeOutcome::FreshInstall);
  {
    SQLite::Database db(DataPhone_File(), SQLite::OPEN_READWRITE);
    // This row makes the file differ from a fresh one, so a file silently created anew could not
    // pass the byte comparison.
    db.exec("INSERT INTO DataTrunk (Type, PortNumber) VALUES ('Trk', '101')");
  }
  const std::string before = test::Bytes_Of(DataPhone_File());
  app.Write("New.ocx", "delivered again");

  const auto r = Upgrade_Directory_Database();
  EXPECT_EQ(r.outcome, UpgradeOutcome::NotDue);
  EXPECT_EQ(test::Bytes_Of(DataPhone_File()), before);
  EXPECT_FALSE(std::filesystem::exists(app / "New.ocx"));
  EXPECT_FALSE(std::filesystem::exists(DataPhone_Older_File()));
}

TEST_F(DirectoryUpgradeTest, DoneButMissingFileIsCreatedAfresh) {
  // The key says the upgrade is done, yet the file is missing. The key alone must not be trusted
  // to mean that a usable database exists.
  Set_Key("1");
  const auto r = Upgrade_Directory_Database();
  EXPECT_EQ(r.outcome, UpgradeOutcome::FreshInstall);
  EXPECT_TRUE(std::filesystem::exists(DataPhone_File()));
  EXPECT_EQ(Key(), "1");
}

// The key says done, so it is the older layout by itself that makes the upgrade run here.
TEST_F(DirectoryUpgradeTest, DoneWithAnOlderLayoutIsMigratedTheSameWay) {
  Write_Older_Directory(DataPhone_File());
  Set_Key("1");
  const auto r = Upgrade_Directory_Database();
  ASSERT_EQ(r.outcome, UpgradeOutcome::Upgraded) << r.step << ": " << r.error;
  EXPECT_EQ(Key(), "1");
  Expect_Upgraded_Content();
}

// A failure at any step leaves a directory database that opens and holds
// the old rows, the key empty, and no temporary file; the next start then
// upgrades as if nothing had happened.
TEST_F(DirectoryUpgradeTest, FailureAtAnyStepLeavesTheOldDatabaseUsableAndIsRedoneNextStart) {
  struct Case {
    std::string step;
    bool old_file_in_place;  // false: the new file was already in place
  };
  const std::vector<Case> cases = {
      {"build", true}, {"copy DataExtension", true}, {"copy DataTrunk", true}, {"sync", true},
      {"keep older", true}, {"swap", true}, {"mark done", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    // Each case starts from an empty Data folder and an empty key, because the run before it ended
    // with an upgraded file and the key at 1.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    Set_Key("");
    Write_Older_Directory(DataPhone_File());
    const std::string before = test::Bytes_Of(DataPhone_File());

    // The upgrade reports each step by name to this callback, and an exception thrown from it
    // counts as a failure of that step. Its text comes back as the error.
    const auto r = Upgrade_Directory_Database([&](std::string_view step) {
      if (step == c.step) throw std::runtime_error("disk full");
    });
    EXPECT_EQ(r.outcome, UpgradeOutcome::Failed);
    EXPECT_EQ(r.step, c.step);
    EXPECT_EQ(r.error, "disk full");
    EXPECT_EQ(Key(), "");
    // Up to and including the swap the old file must be unchanged. At mark done the new file is
    // already in place and just the key is missing.
    if (c.old_file_in_place) {
      EXPECT_EQ(test::Bytes_Of(DataPhone_File()), before);
      EXPECT_EQ(Rows_Of_File(DataPhone_File(), "SELECT count(*) FROM DataExtension"), (Rows{{"6"}}));
    } else {
      Expect_Upgraded_Content();
    }
    for (const auto& name : test::Folder_Names(data))
      EXPECT_TRUE(name == "DataPhone.db" || name == "DataPhone_Older.db") << name;
    DirectoryDatabase dir;
    EXPECT_TRUE(Open_DataPhone_Connection(dir));
    Close_DataPhone_Connection(dir);

    const auto again = Upgrade_Directory_Database();
    // The retry runs because the key is still empty, even after a failure at mark done, where the
    // file already has the current layout. That file's groups f to p then pass through the copy,
    // which turns their NULLs into empty texts; hence the argument of the next check.
    ASSERT_EQ(again.outcome, UpgradeOutcome::Upgraded) << again.step << ": " << again.error;
    EXPECT_EQ(Key(), "1");
    Expect_Upgraded_Content(c.old_file_in_place);
  }
  EXPECT_TRUE(app.Diag_Has("directory", "\"swap\""));
}

TEST_F(DirectoryUpgradeTest, SettingsFolderThatCannotBeWrittenFailsAtMarkDone) {
  // A real fault at the last step: the key cannot be written.
  Write_Older_Directory(DataPhone_File());
  std::filesystem::remove_all(app / "Setting");
  const auto r = Upgrade_Directory_Database();
  EXPECT_EQ(r.outcome, UpgradeOutcome::Failed);
  EXPECT_EQ(r.step, "mark done");
  Expect_Upgraded_Content();
}

TEST_F(DirectoryUpgradeTest, DamagedFileFailsWithoutBeingTouched) {
  // SQLite recognises a database by its header, so a file of x characters cannot be read as one
  // and the upgrade stops at open. The key stays absent, which keeps the upgrade due.
  app.Write("Data/DataPhone.db", std::string(4096, 'x'));
  const auto r = Upgrade_Directory_Database();
  EXPECT_EQ(r.outcome, UpgradeOutcome::Failed);
  EXPECT_EQ(r.step, "open");
  EXPECT_EQ(test::Bytes_Of(DataPhone_File()), std::string(4096, 'x'));
  EXPECT_EQ(Key(), "<absent>");
  DirectoryDatabase dir;
  std::string error;
  EXPECT_FALSE(Open_DataPhone_Connection(dir, &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(DirectoryUpgradeTest, ConnectionNeverCreatesAMissingFile) {
  DirectoryDatabase dir;
  EXPECT_FALSE(Open_DataPhone_Connection(dir));
  EXPECT_FALSE(std::filesystem::exists(DataPhone_File()));
  // The pointer stays null after a failed open, so a caller can test it before use.
  EXPECT_EQ(dir.DataPhone_Connection, nullptr);
}

// The rows of one step of the record loop go in one transaction: what the
// step wrote is in the file once it is committed, nothing of it when the
// step is left without its commit, and a commit that fails takes the step's
// rows back and says so. A transaction the step did not open is left open.
TEST_F(DirectoryUpgradeTest, AStepWritesItsRowsInOneTransaction) {
  ASSERT_EQ(Upgrade_Directory_Database().outcome, UpgradeOutcome::FreshInstall);
  DirectoryDatabase dir;
  ASSERT_TRUE(Open_DataPhone_Connection(dir));
  SQLite::Database& db = *dir.DataPhone_Connection;
  // A deferred foreign key makes a commit fail while the inserts succeed.
  db.exec("PRAGMA foreign_keys = ON");
  db.exec("CREATE TABLE Owner (Id INTEGER PRIMARY KEY)");
  // A deferred reference is checked at commit, so an Owned row without an owner is accepted at
  // first and breaks the transaction at its end.
  db.exec("CREATE TABLE Owned (OwnerId INTEGER REFERENCES Owner(Id) DEFERRABLE INITIALLY DEFERRED)");
  // Reads the file by its path and not through db, so it sees what has been committed and not what
  // the step still holds.
  const auto extensions = [] {
    return Rows_Of_File(DataPhone_File(), "SELECT ExtNumber FROM DataExtension WHERE Type = 'Ext' ORDER BY rowid");
  };
  const auto add = [&db](const std::string& number) {
    db.exec("INSERT INTO DataExtension (Type, ExtNumber) VALUES ('Ext', '" + number + "')");
  };
  {
    DirectoryStepWrite step(dir);
    add("< 201 >");
    add("< 202 >");
    EXPECT_TRUE(extensions().empty()) << "not in the file before the commit";
    EXPECT_TRUE(step.Commit());
  }
  EXPECT_EQ(extensions(), (Rows{{"< 201 >"}, {"< 202 >"}}));
  {
    // Leaving the block without Commit must undo the insert, which is what happens when a step
    // returns early or throws.
    DirectoryStepWrite step(dir);
    add("< 203 >");
  }
  EXPECT_EQ(extensions().size(), 2u) << "left without its commit: rolled back";
  {
    DirectoryStepWrite step(dir);
    add("< 204 >");
    // Owner is empty, so the reference to 7 cannot be met when the step commits.
    db.exec("INSERT INTO Owned VALUES (7)");
    EXPECT_FALSE(step.Commit());
  }
  EXPECT_EQ(extensions().size(), 2u) << "a failed commit keeps nothing of the step";
  // SQLite keeps the transaction open when a commit fails on a deferred key, so the step has to
  // roll back itself. A nonzero result means that no transaction is active.
  EXPECT_TRUE(sqlite3_get_autocommit(db.getHandle()) != 0) << "no transaction left open";
  EXPECT_TRUE(app.Diag_Has("directory", "new directory rows could not be stored")) << app.Read_Diag_Log();

  db.exec("BEGIN");
  {
    DirectoryStepWrite step(dir);
    add("< 205 >");
    // Commit reports success although nothing is final yet; the rows depend on the outer COMMIT
    // below.
    EXPECT_TRUE(step.Commit());
  }
  EXPECT_EQ(sqlite3_get_autocommit(db.getHandle()), 0) << "the outer transaction is not the step's to end";
  db.exec("COMMIT");
  // 201, 202 and 205 remain; 203 was abandoned and 204 went with its failed commit.
  EXPECT_EQ(extensions().size(), 3u);
}

}  // namespace
}  // namespace ovira
