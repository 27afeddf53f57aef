// Month and summary files left with a hot journal by a program killed in the
// middle of a transaction over them (an extension deletion): read-only
// report readers cannot open them until the next start rolls them back.
#include <gtest/gtest.h>

#include <SQLiteCpp/Exception.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/store/database.h"
#include "store_fixture.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

TEST(HotJournals, TheStartRollsBackEveryFileAKillLeftHalfWritten) {
  test::TempApp app;
  app.Make_Folder("Record");
  const std::string month = Month_File_Name(11, 2026);
  const std::vector<std::string> names{month, Summary_File_Name(SummaryKind::DExt, month),
                                       Summary_File_Name(SummaryKind::MDep, month)};
  std::vector<std::filesystem::path> files;
  for (const std::string& name : names) files.push_back(Record_File(name));
  ASSERT_TRUE(test::Leave_Hot_Journals(files, 100));
  // An untouched file beside them is left alone.
  const std::filesystem::path other = Record_File(Month_File_Name(10, 2026));
  { SQLite::Database db(other, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE); db.exec("CREATE TABLE Filler (x)"); }

  // What a report reader meets before the start.
  EXPECT_THROW(test::Filler_Rows_Read_Only(files.front()), SQLite::Exception);

  EXPECT_EQ(Settle_Hot_Journals(app / "Record"), (std::vector<std::string>{names[1], names[2], names[0]}));
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-journal"));
    EXPECT_EQ(test::Filler_Rows_Read_Only(file), 100) << "the deletion is rolled back whole";
  }
  EXPECT_TRUE(app.Diag_Has("store", "the unfinished transaction of " + month + " is rolled back"))
      << app.Read_Diag_Log();
  EXPECT_TRUE(Settle_Hot_Journals(app / "Record").empty()) << "nothing left to settle";
}

}  // namespace
}  // namespace ovira
