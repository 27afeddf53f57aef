#pragma once
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "main/call/current_call.h"
#include "main/intake/directory_lookup_status.h"
#include "main/intake/directory_tables.h"
#include "main/intake/extension_lookup.h"
#include "main/intake/trunk_lookup.h"
#include "main/store/database.h"
#include "main/store/directory_database.h"
#include "main/store/schemas.h"
#include "store/store_fixture.h"
#include "support/temp_app.h"

namespace ovira::test {

// Named fields of one directory row.
using Fields = std::map<std::string, std::string>;

// An installation with a directory database (the root rows only) open on the
// program's one connection, the settings the lookups read, and one call.
class LookupTest : public ::testing::Test {
 protected:
  TempApp app;
  DirectoryDatabase database;
  DirectoryTables directory;
  CurrentSite site;
  SystemKeysInMemory system_keys;
  TimerSettings timers;
  PortCodeMaps port_codes;
  SpecialRateLists special_rates;
  SystemSettings system;
  NumberLists number_lists;
  DirectoryLookupStatus status;
  CurrentCall call;
  TrunkLookup trunk_lookup{directory.trunks, database, site, system_keys, timers, port_codes, special_rates, status};
  ExtensionLookup extension_lookup{directory.extensions, directory.departments, database, site, system,
                                   number_lists, status};

  void SetUp() override {
    ASSERT_TRUE(Create_Database_File(app.Make_Folder("Data") / "DataPhone.db", Directory_Schema()));
    ASSERT_TRUE(Open_DataPhone_Connection(database));
    system_keys.str_Current_Zone = "3000";
    // Line kind g, call type t: "g.t", so the group taken shows in the value.
    for (int g = 0; g < 4; ++g)
      for (int t = 0; t < 8; ++t) timers.TimerSetCurrent[static_cast<size_t>(g * 8 + t)] = Kind_Seconds(g, t + 1);
    system.str_Special_AutoSet_AuthorizeCode_Same_Extension = "0";
  }
  void TearDown() override { Close_DataPhone_Connection(database); }

  SQLite::Database& Db() { return *database.DataPhone_Connection; }

  static std::string Kind_Seconds(int group, int type) { return std::to_string(group) + "." + std::to_string(type); }
  static std::array<std::string, 8> Kind_Group(int group) {
    std::array<std::string, 8> out;
    for (int t = 0; t < 8; ++t) out[static_cast<size_t>(t)] = Kind_Seconds(group, t + 1);
    return out;
  }

  void Insert(const std::string& table, const Fields& fields) {
    std::string names, marks;
    for (const auto& [name, value] : fields) {
      names += (names.empty() ? "" : ", ") + Quote_Name(name);
      marks += marks.empty() ? "?" : ", ?";
    }
    SQLite::Statement ins(Db(), "INSERT INTO " + Quote_Name(table) + " (" + names + ") VALUES (" + marks + ")");
    int i = 0;
    for (const auto& [name, value] : fields) ins.bind(++i, value);
    ins.exec();
  }
  void Trunk(Fields fields) {
    fields.emplace("Type", "Trk");
    Insert("DataTrunk", fields);
  }
  void Extension(Fields fields) {
    fields.emplace("Type", "Ext");
    Insert("DataExtension", fields);
  }
  void Department(const std::string& path) {
    Insert("DataExtension", {{"Type", "Dep"}, {"InnerFullPathThai", path}, {"InnerFullPathEng", path}});
  }
  // Reads the directory into memory as the start-up does.
  void Load() {
    ASSERT_TRUE(Load_Trunk_Table(Db(), directory.trunks).ok);
    ASSERT_TRUE(Load_Extension_Table(Db(), directory.extensions).ok);
    ASSERT_TRUE(Load_Department_Table(Db(), directory.departments).ok);
  }

  // Fills the tables in memory up to `rows` rows.
  void Fill_Trunks(int rows) {
    for (int i = static_cast<int>(directory.trunks.rows.size()); i < rows; ++i) {
      TrunkRow r{};
      r[0] = "Trk";
      r[kTrunkColPortNumber - 1] = "F" + std::to_string(i);
      Append_Trunk_Row(directory.trunks, std::move(r));
    }
  }
  void Fill_Extensions(int rows) {
    for (int i = static_cast<int>(directory.extensions.rows.size()); i < rows; ++i) {
      ExtensionRow r{};
      r[0] = "Ext";
      r[kExtColExtNumber - 1] = "< F" + std::to_string(i) + " >";
      Append_Extension_Row(directory.extensions, std::move(r));
    }
  }

  // The stored rows of a table whose key column holds the key.
  std::vector<std::vector<Cell>> Stored(const std::string& table, const std::string& key_column,
                                       const std::string& key, const std::string& columns) {
    return Rows_Of(Db(), "SELECT " + columns + " FROM " + table + " WHERE " + key_column + " = '" + key + "'");
  }

  // Lines of the diagnostic log that name the key; the log is then emptied.
  int Times_Logged(const std::string& key) {
    int logged = 0;
    for (const auto& line : Diag_Lines(app.path()))
      if (line.find("\"" + key + "\"") != std::string::npos) ++logged;
    std::filesystem::remove_all(app / "Temp");
    return logged;
  }

  // A fresh call as a parser leaves it before the lookups.
  void New_Call(const std::string& trunk, const std::string& destype, const std::string& dial,
                const std::string& extension = "", const std::string& dial_code = "",
                const std::string& authorize = "") {
    Clear_Current_Call(call);
    call.str_Call_Trunk = trunk;
    call.str_Call_Destype = destype;
    call.str_Call_DialNumber = dial;
    call.str_Call_Extension = extension;
    call.str_Call_User = extension;
    call.str_Call_DialCode = dial_code;
    call.str_Call_Authorize = authorize;
  }

  std::string Trunk_Cell(int column) const { return call.CurrentTrunkRecord[static_cast<size_t>(column - 1)]; }
  std::string Ext_Cell(int column) const { return call.CurrentExtensionRecord[static_cast<size_t>(column - 1)]; }
  // The four line-kind cells, an empty one shown as ".".
  std::string Flags() const {
    std::string out;
    for (int c = kTrunkColNoLineReverse; c <= kTrunkColTelNet; ++c) out += Trunk_Cell(c).empty() ? "." : Trunk_Cell(c);
    return out;
  }
};

}  // namespace ovira::test
