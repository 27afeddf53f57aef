#pragma once
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "main/store/database.h"
#include "main/store/schemas.h"
#include "shared/port_code_maps.h"
#include "shared/trunk_dial_rates.h"
#include "support/temp_app.h"

namespace ovira::test {

using TrunkFields = std::map<std::string, std::string>;

// A directory with the root, the group "Sales", trunk 701 below the root and
// trunk 702 in Sales; both ports have add codes and a TrunkSetting.ini section.
class TrunkDirectoryTest : public ::testing::Test {
 protected:
  TempApp app;
  std::unique_ptr<SQLite::Database> db;
  PortCodeMaps maps;

  void SetUp() override {
    app.Make_Folder("Setting");
    const auto file = app.Make_Folder("Data") / "DataPhone.db";
    ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
    db = Open_Database(file, DbAccess::ReadWrite);
    Reset();
  }

  // Puts the directory and the files back as SetUp left them.
  void Reset() {
    db->exec("DELETE FROM DataTrunk");
    Row({{"Type", "HOT"}, {"PortName", "[ PABX ]"}});
    Row({{"Type", "Dep"}, {"Inner", "[ PABX ]"}, {"PortName", "[ Sales ]"}, {"Address", "[ PABX ]\\[ Sales ]"}});
    Row({{"Type", "Trk"}, {"Inner", "[ PABX ]"}, {"PortName", "City 1"}, {"PortNumber", "701"},
         {"ZoneCode", "3001"}, {"Address", "[ PABX ]\\< 701 >"}, {"LineReverse", "1"}});
    Row({{"Type", "Trk"}, {"Inner", "[ Sales ]"}, {"PortNumber", "702"}, {"Address", "[ PABX ]\\[ Sales ]\\< 702 >"}});
    app.Write("Setting/AddDial.ini", "[DATA]\n701=02\n702=03\n");
    app.Write("Setting/NECTRK.ini", "[DATA]\n701=9\n702=8\n");
    app.Write("Setting/TrunkSetting.ini", "[701]\nRate=1\n[702]\nRate=2\n");
    maps = PortCodeMaps{};
    Load_Add_Dial_File(maps);
    Load_NEC_Trunk_File(maps);
  }

  // The group Hotel with trunks 10 and 2, whose sorting tells list order from number order.
  void Add_Hotel_Group() {
    Row({{"Type", "Dep"}, {"Inner", "[ PABX ]"}, {"PortName", "[ Hotel ]"}, {"Address", "[ PABX ]\\[ Hotel ]"}});
    Row({{"Type", "Trk"}, {"Inner", "[ Hotel ]"}, {"PortNumber", "10"}, {"Address", "[ PABX ]\\[ Hotel ]\\< 10 >"}});
    Row({{"Type", "Trk"}, {"Inner", "[ Hotel ]"}, {"PortNumber", "2"}, {"Address", "[ PABX ]\\[ Hotel ]\\< 2 >"}});
  }

  void Row(const TrunkFields& fields) {
    std::string names, marks;
    for (const auto& [name, value] : fields) {
      names += (names.empty() ? "" : ", ") + Quote_Name(name);
      marks += marks.empty() ? "?" : ", ?";
    }
    SQLite::Statement ins(*db, "INSERT INTO DataTrunk (" + names + ") VALUES (" + marks + ")");
    int i = 0;
    for (const auto& [name, value] : fields) ins.bind(++i, value);
    ins.exec();
  }

  // One column of every row, in table order, NULL shown as "<null>".
  std::vector<std::string> Column(const std::string& name) {
    std::vector<std::string> out;
    SQLite::Statement q(*db, "SELECT " + Quote_Name(name) + " FROM DataTrunk ORDER BY rowid");
    while (q.executeStep()) out.push_back(q.getColumn(0).isNull() ? "<null>" : q.getColumn(0).getString());
    return out;
  }
};

}  // namespace ovira::test
