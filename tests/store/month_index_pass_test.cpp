#include "main/store/month_index_pass.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <string>

#include "main/store/database.h"
#include "main/store/schemas.h"
#include "store/store_fixture.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// <app>/Record with month files as an older program left them: the first
// layout, no index, one call each.
class MonthIndexPassTest : public ::testing::Test {
 protected:
  void SetUp() override { record = app.Make_Folder("Record"); }

  void Old_Month(int month, int year) { test::Write_First_Layout_Month(record, month, year); }
  bool Indexed(int month, int year) { return test::Has_Call_Time_Index(record / Month_File_Name(month, year)); }

  int Rows(int month, int year) {
    SQLite::Database db(record / Month_File_Name(month, year), SQLite::OPEN_READONLY);
    return db.execAndGet("SELECT count(*) FROM Data").getInt();
  }

  test::TempApp app;
  std::filesystem::path record;
};

TEST_F(MonthIndexPassTest, OlderMonthsGetTheirIndexOneATickNewestFirst) {
  Old_Month(11, 2023);
  Old_Month(12, 2023);
  Old_Month(1, 2024);  // the current month: the store's own writes index it
  app.Write("Record/HDep-122023.db", "a summary file, not a month");
  app.Write("Record/Report-132023.db", "no month of the calendar");

  MonthIndexPass pass;
  pass.Begin(202401);
  EXPECT_TRUE(pass.Tick());
  EXPECT_TRUE(Indexed(12, 2023));
  EXPECT_FALSE(Indexed(11, 2023));

  EXPECT_FALSE(pass.Tick());
  EXPECT_TRUE(Indexed(11, 2023));
  EXPECT_TRUE(pass.Done());
  EXPECT_EQ(pass.Indexed(), (std::vector<std::string>{"Report-122023.db", "Report-112023.db"}));
  EXPECT_TRUE(pass.Failed().empty());
  EXPECT_FALSE(Indexed(1, 2024));
  EXPECT_EQ(Rows(11, 2023), 1);
  EXPECT_EQ(Rows(12, 2023), 1);
  SQLite::Database db(record / Month_File_Name(11, 2023), SQLite::OPEN_READONLY);
  EXPECT_EQ(User_Version(db), Month_Schema().version);

  // A later start finds nothing left to do.
  pass.Begin(202401);
  EXPECT_FALSE(pass.Tick());
  EXPECT_TRUE(pass.Indexed().empty());
}

// A month already indexed costs no tick: the tick goes on to the next file
// that needs one.
TEST_F(MonthIndexPassTest, AnIndexedMonthIsPassedOver) {
  Old_Month(10, 2023);
  ASSERT_TRUE(Create_Database_File(record / Month_File_Name(12, 2023), Month_Schema()));
  MonthIndexPass pass;
  pass.Begin(202401);
  EXPECT_FALSE(pass.Tick());
  EXPECT_TRUE(Indexed(10, 2023));
  EXPECT_EQ(pass.Indexed(), (std::vector<std::string>{"Report-102023.db"}));
}

TEST_F(MonthIndexPassTest, AMonthThatCannotBeOpenedIsLoggedAndLeftForTheNextStart) {
  Old_Month(11, 2023);
  app.Write("Record/Report-122023.db", "damaged: no database at all");

  MonthIndexPass pass;
  pass.Begin(202401);
  EXPECT_TRUE(pass.Tick());
  EXPECT_EQ(pass.Failed(), (std::vector<std::string>{"Report-122023.db"}));
  EXPECT_TRUE(app.Diag_Has("store", "cannot index month file Report-122023.db"));
  EXPECT_EQ(app.Read("Record/Report-122023.db"), "damaged: no database at all");
  EXPECT_FALSE(Indexed(11, 2023));

  EXPECT_FALSE(pass.Tick());
  EXPECT_TRUE(Indexed(11, 2023));
  EXPECT_FALSE(pass.Tick());

  // Mended before the next start, the month gets its index then.
  std::filesystem::remove(record / "Report-122023.db");
  Old_Month(12, 2023);
  pass.Begin(202401);
  pass.Tick();
  EXPECT_TRUE(Indexed(12, 2023));
  EXPECT_EQ(pass.Indexed(), (std::vector<std::string>{"Report-122023.db"}));
  EXPECT_TRUE(pass.Failed().empty());
}

}  // namespace
}  // namespace ovira
