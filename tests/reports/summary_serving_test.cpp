// Whether a month's summary files may stand in for its calls: the kind is
// built, the file is there and it has summed every row of its month file.
#include "main/reports/engine/summary_serving.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "reports/summary_store_fixture.h"

namespace ovira {
namespace {

constexpr std::array<SummaryKind, 3> kKinds = {SummaryKind::MExt, SummaryKind::MDep, SummaryKind::DDep};
constexpr const char* kMonth = "Report-012024.db";

// Each test starts from month and summary files on disk, changes them or the switches, and then
// asks whether the summaries can replace the calls.
class SummaryServingTest : public test::SummaryStoreTest {
 protected:
  void Store_January() {
    // The second call is dated earlier than the first, so the row stored last is not the latest
    // call. Marks follow row order, while the range end check below follows date and time.
    Store({test::Entry({{test::fUser, "201"}}), test::Entry({{test::fUser, "202"}, {test::fDate, "12/01/2024"}})});
  }
  // Opened without the create flag, so a wrong file name throws instead of leaving a new empty
  // database. The connection closes on return, before the files are looked at.
  static void Exec(const std::string& file, const std::string& sql) {
    SQLite::Database db(Record_File(file).string(), SQLite::OPEN_READWRITE);
    db.exec(sql);
  }
  static std::string Summary(SummaryKind k) { return Summary_File_Name(k, kMonth); }
};

TEST_F(SummaryServingTest, AFileServesWhileItsKindIsBuiltAndItsMarkIsTheMonthsLastRow) {
  using States = std::array<SummaryFileState, 3>;  // MExt, MDep, DDep
  // The middle state is a file that is on disk but may not stand in for the calls.
  const SummaryFileState serves{true, true}, there{true, false}, missing{false, false};
  struct Case {
    const char* name;
    // Runs after the files are stored and before they are looked at.
    std::function<void(SummaryBuildSwitches&, const test::TempApp&)> change;
    bool check_marks;
    bool raw;
    States want;
  };
  const std::vector<Case> cases = {
      {"as stored", [](auto&, auto&) {}, true, true, {serves, serves, serves}},
      {"marks not asked for", [](auto&, auto&) {}, false, true, {there, there, there}},
      {"MDep not built", [](SummaryBuildSwitches& s, auto&) { s.bMDep = false; }, true, true, {serves, there, serves}},
      {"no summary built", [](SummaryBuildSwitches& s, auto&) { s.bMaster = false; }, true, true,
       {there, there, there}},
      {"a call stored after the summaries", [](auto&, auto&) {
         // With rows 1 and 2 stored, the copy takes rowid 3 while every summary's mark still
         // stands for row 2.
         Exec(kMonth, "INSERT INTO Data SELECT * FROM Data WHERE rowid = 1");
       }, true, true, {there, there, there}},
      {"the month's last call deleted", [](auto&, auto&) {
         // Here the marks are ahead of the month's last row, so a mark must equal it; being at
         // least as high is not enough.
         Exec(kMonth, "DELETE FROM Data WHERE rowid = (SELECT max(rowid) FROM Data)");
       }, true, true, {there, there, there}},
      {"MExt made before files carried a mark", [](auto&, auto&) {
         // A file without the mark table still serves, unlike the next case, where the table
         // exists but holds no row.
         Exec(Summary(SummaryKind::MExt), "DROP TABLE SummaryMark");
       }, true, true, {serves, serves, serves}},
      {"DDep's mark row missing", [](auto&, auto&) {
         Exec(Summary(SummaryKind::DDep), "DELETE FROM SummaryMark");
       }, true, true, {serves, serves, there}},
      {"MDep damaged", [](auto&, const test::TempApp& t) {
         t.Write("Record/" + Summary(SummaryKind::MDep), std::string(4096, 'x'));
       }, true, true, {serves, there, serves}},
      {"MExt deleted", [](auto&, auto&) { std::filesystem::remove(Record_File(Summary(SummaryKind::MExt))); }, true,
       true, {missing, serves, serves}},
      // The month file is the truth: without it its summaries say nothing.
      {"month file deleted", [](auto&, auto&) { std::filesystem::remove(Record_File(kMonth)); }, true, false,
       {there, there, there}},
      // An empty file, or one without its figures table, is no summary.
      {"MExt empty", [](auto&, const test::TempApp& t) { t.Write("Record/" + Summary(SummaryKind::MExt), ""); },
       true, true, {there, serves, serves}},
      {"MDep without its table", [](auto&, auto&) { Exec(Summary(SummaryKind::MDep), "DROP TABLE \"Data\""); },
       true, true, {serves, there, serves}},
      {"month file damaged", [](auto&, const test::TempApp& t) {
         // The raw flag stays true because it tells that the month file is there, not that it can
         // be read.
         t.Write(std::string("Record/") + kMonth, std::string(4096, 'x'));
       }, true, true, {there, there, there}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases damage or delete files, so each one rebuilds the folder from nothing.
    std::filesystem::remove_all(app / "Record");
    app.Make_Folder("Record");
    Store_January();
    // The change works on a copy made after storing, so a kind switched off still has its file on
    // disk and later cases keep the fixture's switches.
    SummaryBuildSwitches sw = switches;
    c.change(sw, app);
    const MonthSources s = Look_At_Month_Sources(kMonth, kKinds, sw, c.check_marks);
    EXPECT_EQ(s.month_file, kMonth);
    EXPECT_EQ(s.raw, c.raw);
    for (std::size_t i = 0; i < kKinds.size(); ++i)
      EXPECT_EQ(s.Of(kKinds[i]), c.want[i]) << Summary_Kind_Name(kKinds[i]);
    EXPECT_FALSE(s.Of(SummaryKind::HDep).present) << "a kind not asked for is not looked at";
  }
}

// The latest stored call of January is the 31st at 09:15:00.
TEST_F(SummaryServingTest, CallsAfterTheRangesEndAreFoundInTheMonthFile) {
  Store_January();
  struct Case {
    std::int64_t date, time;
    bool after;
  };
  // The end itself is not after: 09:14:59 leaves the 09:15:00 call outside, 09:15:00 does not. The
  // date decides before the time, so the 12th at 23:59:59 still has the call of the 31st after it.
  const Case cases[] = {{20240131, 91459, true}, {20240131, 91500, false}, {20240112, 235959, true},
                        {20240131, 235959, false}};
  for (const Case& c : cases)
    EXPECT_EQ(Month_Has_Calls_After(kMonth, c.date, c.time), c.after) << c.date << " " << c.time;
  EXPECT_FALSE(Month_Has_Calls_After("Report-022024.db", 20240201, 0)) << "no month file, no calls";
  app.Write("Record/Report-032024.db", std::string(4096, 'x'));
  EXPECT_TRUE(Month_Has_Calls_After("Report-032024.db", 20240331, 235959)) << "unreadable: read call by call";
}

TEST(SummaryFilesFitRun, OnlyEverySiteWithoutAFindFilter) {
  struct Case {
    const char *pabx, *find_label;
    bool fits;
  };
  // Blanks around the site and in the find label are ignored, but an empty site does not count as
  // 0.
  const Case cases[] = {{"0", "", true},  {" 0 ", "  ", true},  {"1", "", false}, {"2", "", false},
                        {"", "", false},  {"0", "Find : 101", false}};
  for (const Case& c : cases)
    EXPECT_EQ(Summary_Files_Fit_Run(c.pabx, c.find_label), c.fits) << c.pabx << "|" << c.find_label;
}

}  // namespace
}  // namespace ovira
