/*
 * Gives each test its own state and lets it call the box as the program would. Ok builds a context
 * over the fixture's members for each call, so whatever the box changes stays in them for the test
 * to read and for the next Ok to start from. The hooks only record their calls.
 */
#pragma once
// A fresh installation folder with user passwords, a level word, a small
// directory database and the trunk add-code and setting files, and the
// parts of the program state the log-on box works on.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <memory>
#include <string>
#include <vector>

#include "main/store/database.h"
#include "main/store/schemas.h"
#include "main/users/log_on_box.h"
#include "support/settings_fixture.h"

namespace ovira::test {

class UsersTest : public SettingsTest {
 protected:
  UserLevelSettings user_levels;
  LogOnState log_on;
  std::string admin = "NO";
  bool error_records = false;
  bool ip_list_visible = false;
  SystemSettings system;
  PortCodeMaps port_codes;
  // Owned here; the context gets the bare pointer, so it must not outlive the fixture.
  std::unique_ptr<SQLite::Database> db;
  std::vector<MaintenanceRole> opened;
  int backups = 0;

  void SetUp() override {
    SettingsTest::SetUp();
    std::string d = "[Defaults]\n";
    for (int n = 1; n <= 8; ++n) d += "User" + std::to_string(n) + "_Password=pw-" + std::to_string(n) + "\n";
    d += "Level1_Word=first-word\n";
    // Written before the loads below, which must find the passwords and the level word in place.
    app.Write("Setting/Defaults.ini", d);
    Load_Log_On_Settings(user_levels);
    Load_User_Level_Table(user_levels.UserLevelTable);
    Load_System_Settings(system);
    const auto file = app.Make_Folder("Data") / "DataPhone.db";
    ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
    db = Open_Database(file, DbAccess::ReadWrite);
  }

  LogOnContext Context() {
    LogOnContext ctx{user_levels, log_on, admin, error_records, ip_list_visible, system, port_codes, db.get(), {}};
    ctx.hooks.open_role = [this](MaintenanceRole r) { opened.push_back(r); };
    ctx.hooks.run_backup = [this] { ++backups; };
    return ctx;
  }
  LogOnOutcome Ok(std::string_view typed) {
    LogOnContext ctx = Context();
    return Log_On_Ok(ctx, typed);
  }
  // ASSERT_TRUE returns without a value when it fails, so this must stay a void function.
  void Log_On_Admin() { ASSERT_TRUE(Ok("pw-1").logged_on); }

  void Trunk(const std::string& type, const std::string& inner, const std::string& port) {
    SQLite::Statement ins(*db, "INSERT INTO DataTrunk (Type, Inner, PortNumber) VALUES (?, ?, ?)");
    ins.bind(1, type);
    ins.bind(2, inner);
    ins.bind(3, port);
    ins.exec();
  }
  void Extension(const std::string& type, const std::string& number) {
    SQLite::Statement ins(*db, "INSERT INTO DataExtension (Type, ExtNumber) VALUES (?, ?)");
    ins.bind(1, type);
    ins.bind(2, number);
    ins.exec();
  }
  std::vector<std::string> Column(const std::string& table, const std::string& column) {
    std::vector<std::string> out;
    // Names of tables and columns cannot be bound, so they are joined into the text. NULL reads as
    // an empty string, rows of type HOT are left out, and rowid gives the order of insertion.
    SQLite::Statement q(*db, "SELECT coalesce(" + column + ", '') FROM " + table + " WHERE Type <> 'HOT' ORDER BY rowid");
    while (q.executeStep()) out.push_back(q.getColumn(0).getString());
    return out;
  }

  // Trunks: three below the root (one with a five-character number), one
  // in a department, each port with add codes and a trunk section.
  void Write_Trunk_Fixture() {
    Trunk("TRK", "[ PABX ]", "1001");
    Trunk(" trk ", "[ PABX ]", "1002");
    Trunk("TRK", "[ PABX ]\\[ Sales ]", "1003");
    Trunk("TRK", "[ PABX ]", "20001");
    // The three files do not list the same ports: 1002 has a line only in NECTRK.ini, and 20001
    // has none there. Deletions thus also meet ports that a file lacks.
    app.Write("Setting/AddDial.ini", "[DATA]\n1001=9\n1003=8\n20001=7\n");
    app.Write("Setting/NECTRK.ini", "[DATA]\n1001=55\n1002=56\n1003=57\n");
    app.Write("Setting/TrunkSetting.ini",
              "[1001]\nRate=1\n[1003]\nRate=3\n[20001]\nRate=5\n[Other]\nKeep=1\n");
    // Loaded after the files are written, so that the codes in memory agree with them when a trunk
    // word runs.
    Load_Add_Dial_File(port_codes);
    Load_NEC_Trunk_File(port_codes);
  }
};

}  // namespace ovira::test
