/*
 * Checks that one call of Delete_Trunk_Rows takes a trunk out of the database, the code maps in
 * memory and three settings files together, or changes nothing. The fixture builds a temporary
 * program folder with the table and the files, and loads the maps from them. Tests pick rows with
 * a predicate, then compare the rows left, the map lookups and the exact file texts.
 */
#include "main/store/directory_deletions.h"

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "main/store/database.h"
#include "main/store/schemas.h"
#include "shared/trunk_dial_rates.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// A directory with trunks below the root and in a department, each port
// with add codes and a trunk section.
class DirectoryDeletions : public ::testing::Test {
 protected:
  test::TempApp app;
  std::unique_ptr<SQLite::Database> db;
  PortCodeMaps maps;
  const std::string add_dial = "[DATA]\n1001=9\n1002=6\n1003=8\n";
  // Port 1002 has no code here, so deleting it must also work when one file lacks the port.
  const std::string nec = "[DATA]\n1001=55\n1003=57\n";
  const std::string trunk_setting = "[1001]\nRate=1\n[1002]\nRate=2\n[1003]\nRate=3\n";

  void SetUp() override {
    app.Make_Folder("Setting");
    const auto file = app.Make_Folder("Data") / "DataPhone.db";
    ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
    db = Open_Database(file, DbAccess::ReadWrite);
    Trunk("TRK", "[ PABX ]", "1001");
    // The blanks are part of the stored number. The result must still name it "1002", and its code
    // and section must be found without them.
    Trunk("TRK", "[ PABX ]", " 1002 ");
    Trunk("TRK", "[ PABX ]\\[ Sales ]", "1003");
    app.Write("Setting/AddDial.ini", add_dial);
    app.Write("Setting/NECTRK.ini", nec);
    app.Write("Setting/TrunkSetting.ini", trunk_setting);
    // The maps are filled from the files, so this has to follow the writes above.
    Load_Add_Dial_File(maps);
    Load_NEC_Trunk_File(maps);
  }
  void Trunk(const std::string& type, const std::string& inner, const std::string& port) {
    SQLite::Statement ins(*db, "INSERT INTO DataTrunk (Type, Inner, PortNumber) VALUES (?, ?, ?)");
    ins.bind(1, type);
    ins.bind(2, inner);
    ins.bind(3, port);
    ins.exec();
  }
  std::vector<std::string> Ports() {
    std::vector<std::string> out;
    // Rowid order is insertion order here, which lets tests compare whole lists.
    SQLite::Statement q(*db, "SELECT PortNumber FROM DataTrunk WHERE Type = 'TRK' ORDER BY rowid");
    while (q.executeStep()) out.push_back(q.getColumn(0).getString());
    return out;
  }
};

TEST_F(DirectoryDeletions, RowsGoWithTheirAddCodesAndSections) {
  // Picks 1001 and 1002, whose Inner is just "[ PABX ]"; 1003 sits below Sales and stays.
  const DirectoryDeleteResult r = Delete_Trunk_Rows(*db, maps, Is_Root_Trunk);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.files_ok);
  EXPECT_EQ(r.numbers, (std::vector<std::string>{"1001", "1002"}));
  EXPECT_EQ(Ports(), (std::vector<std::string>{"1003"}));
  EXPECT_EQ(Get_Add_Dial_Code(maps, "1001"), "");
  EXPECT_EQ(Get_NEC_Trunk_Code(maps, "1003"), "57");
  EXPECT_EQ(app.Read("Setting/AddDial.ini"), "[DATA]\n1003=8\n");
  EXPECT_EQ(app.Read("Setting/NECTRK.ini"), "[DATA]\n1003=57\n");
  EXPECT_EQ(app.Read("Setting/TrunkSetting.ini"), "[1003]\nRate=3\n");
}

TEST_F(DirectoryDeletions, ATrunkAddedAgainStartsWithoutTheOldCodes) {
  ASSERT_TRUE(Delete_Trunk_Rows(*db, maps, [](const DirectoryRowKey& r) { return r.number == "1001"; }).ok);
  Trunk("TRK", "[ PABX ]", "1001");
  // Fresh maps read from disk show that the codes left the files, not just the maps held in
  // memory.
  PortCodeMaps reloaded;
  Load_Add_Dial_File(reloaded);
  Load_NEC_Trunk_File(reloaded);
  EXPECT_EQ(Get_Add_Dial_Code(reloaded, "1001"), "");
  EXPECT_EQ(Get_NEC_Trunk_Code(reloaded, "1001"), "");
  EXPECT_EQ(TrunkSetting_Section_Exists("1001"), "NO");
}

TEST_F(DirectoryDeletions, AFailureHalfWayLeavesEveryRowAndFile) {
  int steps = 0;
  // The hook throws at its second call, when one of the two picked rows has already had its step.
  // The exception must come back as a failed result, with that first step undone.
  const DirectoryDeleteResult r = Delete_Trunk_Rows(*db, maps, Is_Root_Trunk, [&](const DirectoryRowKey&) {
    if (++steps == 2) throw std::runtime_error("disk full");
  });
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.numbers.empty());
  EXPECT_EQ(Ports(), (std::vector<std::string>{"1001", " 1002 ", "1003"}));
  EXPECT_EQ(Get_Add_Dial_Code(maps, "1001"), "9");
  EXPECT_EQ(app.Read("Setting/AddDial.ini"), add_dial);
  EXPECT_EQ(app.Read("Setting/NECTRK.ini"), nec);
  EXPECT_EQ(app.Read("Setting/TrunkSetting.ini"), trunk_setting);
}

TEST_F(DirectoryDeletions, NoRowPickedChangesNoFile) {
  // Picking nothing counts as success, not as an error.
  const DirectoryDeleteResult r = Delete_Trunk_Rows(*db, maps, [](const DirectoryRowKey&) { return false; });
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.numbers.empty());
  EXPECT_EQ(Ports().size(), 3u);
  EXPECT_EQ(app.Read("Setting/TrunkSetting.ini"), trunk_setting);
}

}  // namespace
}  // namespace ovira
