// A rebuild cut short by the death of its process: the next start leaves
// the month either whole as it was or whole as rebuilt, never a mixture.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "main/store/call_store.h"
#include "store_entries.h"
#include "store_fixture.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Entry;

using test::Killed_In_Child;

class MonthRebuildCrash : public ::testing::Test {
 protected:
  void SetUp() override {
    // The original month: two calls of extension 201.
    ASSERT_TRUE(Store(std::vector<std::string>{Entry({}), Entry({})}, nullptr));
    for (const char* f : kFiles) original.push_back(test::Bytes_Of(Record_File(f)));
  }
  bool Store(const std::vector<std::string>& entries, const MonthRebuild* rebuild) {
    return Store_Call_Entries(entries, CallStoreInputs{switches, rebuild}).ok;
  }
  // The rebuild's calls: three, of extension 305 in Support.
  std::vector<std::string> Rebuilt_Calls() const {
    const std::string e = Entry({{test::fExtension, "305"}, {test::fUser, "305"}, {test::fDepartment, "Support"}});
    return {e, e, e};
  }
  std::vector<std::string> Extensions(const std::string& file) const {
    std::vector<std::string> out;
    for (const auto& row : test::Rows_Of_File(Record_File(file), "SELECT Extension FROM Data ORDER BY rowid"))
      out.push_back(row[0].value_or(""));
    return out;
  }
  std::vector<std::string> Summary_Items(const std::string& file) const {
    std::vector<std::string> out;
    for (const auto& row : test::Rows_Of_File(Record_File(file), "SELECT Item, \"CLocal\" FROM Data ORDER BY rowid"))
      out.push_back(row[0].value_or("") + "=" + row[1].value_or(""));
    return out;
  }
  void Expect_No_Rebuild_Files() const {
    for (const auto& name : test::Folder_Names(app.path() / "Record"))
      EXPECT_EQ(name.find(".rebuil"), std::string::npos) << name;
  }

  static constexpr const char* kFiles[] = {"Report-012024.db", "DDep-012024.db", "MExt-012024.db",
                                           "MDep-012024.db", "HDep-012024.db"};
  test::TempApp app;
  SummaryBuildSwitches switches;
  std::vector<std::string> original;
};

TEST_F(MonthRebuildCrash, KilledHalfWayTheOriginalStaysWhole) {
  ASSERT_TRUE(Killed_In_Child([&] {
    MonthRebuild rebuild;
    if (!rebuild.Begin("Report-012024.db", switches)) return;
    const auto calls = Rebuilt_Calls();
    Store(std::vector<std::string>{calls[0], calls[1]}, &rebuild);
  }));
  Settle_Month_Rebuilds();
  for (size_t i = 0; i < std::size(kFiles); ++i)
    EXPECT_EQ(test::Bytes_Of(Record_File(kFiles[i])), original[i]) << kFiles[i];
  Expect_No_Rebuild_Files();
}

TEST_F(MonthRebuildCrash, KilledBetweenTwoRenamesTheRebuildIsCompletedAtTheNextStart) {
  ASSERT_TRUE(Killed_In_Child([&] {
    MonthRebuild rebuild;
    if (!rebuild.Begin("Report-012024.db", switches)) return;
    if (!Store(Rebuilt_Calls(), &rebuild)) return;
    rebuild.after_each_rename = [](const std::string& name) {
      if (name == "Report-012024.db") ::raise(SIGKILL);
    };
    rebuild.Finish();
  }));
  // Cut between the renames: the month file is rebuilt, its summaries not.
  EXPECT_EQ(Extensions("Report-012024.db"), (std::vector<std::string>{"305", "305", "305"}));
  EXPECT_EQ(test::Bytes_Of(Record_File("DDep-012024.db")), original[1]);

  Settle_Month_Rebuilds();
  EXPECT_EQ(Extensions("Report-012024.db"), (std::vector<std::string>{"305", "305", "305"}));
  EXPECT_EQ(Summary_Items("DDep-012024.db"), (std::vector<std::string>{"Support=3"}));
  EXPECT_EQ(Summary_Items("MExt-012024.db"), (std::vector<std::string>{"305=3"}));
  Expect_No_Rebuild_Files();
  // And the store goes on with the rebuilt month.
  ASSERT_TRUE(Store(std::vector<std::string>{Rebuilt_Calls()[0]}, nullptr));
  EXPECT_EQ(Summary_Items("DDep-012024.db"), (std::vector<std::string>{"Support=4"}));
}


// Killed while the rebuild makes its fresh files: a half-made database with
// its hot journal, and a finished one not yet linked to its name, are left
// under temporary names. The next start removes them all.
TEST_F(MonthRebuildCrash, KilledWhileStartingItsHalfMadeFilesGoAtTheNextStart) {
  ASSERT_TRUE(Killed_In_Child([&] {
    const std::string pid = std::to_string(::getpid());
    {
      SQLite::Database made(Record_File("DDep-012024.db.rebuild.new-" + pid + "-1").string(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
      made.exec("CREATE TABLE Data (Item TEXT)");
    }
    SQLite::Database half(Record_File("Report-012024.db.rebuild.new-" + pid + "-2").string(),
                          SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    half.exec("CREATE TABLE Data (Extension TEXT)");
    half.exec("BEGIN");
    half.exec("INSERT INTO Data VALUES ('305')");
    half.exec("CREATE TABLE More (Item TEXT)");
    ::raise(SIGKILL);
  }));
  std::size_t left = 0;
  for (const auto& name : test::Folder_Names(app.path() / "Record")) left += name.find(".rebuild.new-") != std::string::npos;
  ASSERT_EQ(left, 3u) << "two databases and a journal";

  Settle_Month_Rebuilds();
  Expect_No_Rebuild_Files();
  for (size_t i = 0; i < std::size(kFiles); ++i)
    EXPECT_EQ(test::Bytes_Of(Record_File(kFiles[i])), original[i]) << kFiles[i];
}

}  // namespace
}  // namespace ovira
