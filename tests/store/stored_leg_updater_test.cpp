#include "main/store/stored_leg_updater.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "main/store/call_store.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

class StoredLegUpdate_ : public ::testing::Test {
 protected:
  test::TempApp app;
  std::filesystem::path file;

  void SetUp() override {
    app.Make_Folder("Record");
    file = Record_File("Report-122026.db");
    ASSERT_TRUE(Create_Database_File(file, Month_Schema()));
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
    // rowid 1: the leg, already linked; rowid 2: the same leg again, open;
    // rowid 3: another call at the same moment; rowid 4: the same leg, open,
    // but on another day.
    db.exec("INSERT INTO Data (DialNumber, Extension, Trunk, Date, LongTime, Next) VALUES "
            "('021234567', '201', 'T01', 20261231, 235930, 'X'),"
            "('021234567', '201', 'T01', 20261231, 235930, ''),"
            "('021234567', '202', 'T01', 20261231, 235930, ''),"
            "('021234567', '201', 'T01', 20261230, 235930, '')");
  }

  std::vector<std::string> Next_Column() const {
    SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT coalesce(Next,'') FROM Data ORDER BY rowid");
    std::vector<std::string> out;
    while (q.executeStep()) out.push_back(q.getColumn(0).getString());
    return out;
  }
};

TEST_F(StoredLegUpdate_, ChangesOnlyTheOpenRowOfThatLegInItsOwnMonthFile) {
  MonthFileLegUpdater updater;
  StoredLeg leg{"Report-122026.db", "021234567", "201", "T01", 20261231, 235930, "205"};
  EXPECT_EQ(updater.Set_Next(leg), StoredLegUpdate::Updated);
  EXPECT_EQ(Next_Column(), (std::vector<std::string>{"X", "205", "", ""}));
  // Once linked, the same leg has no open row left.
  EXPECT_EQ(updater.Set_Next(leg), StoredLegUpdate::No_Row);
}

TEST_F(StoredLegUpdate_, MissingMonthFileOrOddValuesChangeNothing) {
  MonthFileLegUpdater updater;
  EXPECT_EQ(updater.Set_Next({"Report-112026.db", "021234567", "201", "T01", 20261231, 235930, "205"}),
            StoredLegUpdate::No_File);
  EXPECT_EQ(updater.Set_Next({"", "021234567", "201", "T01", 20261231, 235930, "205"}), StoredLegUpdate::No_File);
  EXPECT_EQ(updater.Set_Next({"Report-122026.db", "0' OR '1'='1", "201", "T01", 20261231, 235930, "205"}),
            StoredLegUpdate::No_Row);
  EXPECT_EQ(Next_Column(), (std::vector<std::string>{"X", "", "", ""}));
}

// While the month is rebuilt, a matched leg sets Next in the rebuilt file,
// which is about to replace the original; the original is never written.
TEST_F(StoredLegUpdate_, DuringARebuildTheLegIsLinkedInTheRebuiltFileOnly) {
  MonthRebuild rebuild;
  ASSERT_TRUE(rebuild.Begin("Report-122026.db", SummaryBuildSwitches{}));
  {
    SQLite::Database db(rebuild.Path_Of("Report-122026.db").string(), SQLite::OPEN_READWRITE);
    db.exec("INSERT INTO Data (DialNumber, Extension, Trunk, Date, LongTime, Next) VALUES "
            "('021234567', '201', 'T01', 20261231, 235930, '')");
  }
  MonthFileLegUpdater updater;
  updater.rebuild = &rebuild;
  EXPECT_EQ(updater.Set_Next({"Report-122026.db", "021234567", "201", "T01", 20261231, 235930, "205"}),
            StoredLegUpdate::Updated);
  EXPECT_EQ(Next_Column(), (std::vector<std::string>{"X", "", "", ""})) << "the original is untouched";
  ASSERT_TRUE(rebuild.Finish());
  EXPECT_EQ(Next_Column(), (std::vector<std::string>{"205"}));
  // No rebuild under way: the month file itself.
  EXPECT_EQ(updater.Set_Next({"Report-122026.db", "021234567", "201", "T01", 20261231, 235930, "206"}),
            StoredLegUpdate::No_Row);
}

}  // namespace
}  // namespace ovira
