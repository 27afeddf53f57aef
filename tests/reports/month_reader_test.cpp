// Reading stored calls back for a report: the months a range covers, and the
// reader over small months written through the store.
#include "main/reports/engine/month_reader.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/reports/engine/report_table.h"
#include "main/store/call_store.h"
#include "platform/file_io.h"
#include "store/store_entries.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Entry;

// Dates are yyyymmdd and times hhmmss as plain integers, so 90000 is 09:00:00. A range is cut at
// month ends: 15/12/2023 to 10/01/2024 gives one slice up to 20231231 235959 and one from 20240101
// 0. The range's own times apply only at its two outer ends.
TEST(PlanReportMonths, OneSliceEachMonthBoundedByTheRange) {
  struct Case {
    const char* name;
    std::int64_t sd, st, ed, et;
    std::vector<std::string> files;
    // Their month_file is left empty because `same` below ignores it; the names are checked
    // through `files`.
    MonthSlice first, last;
  };
  const Case cases[] = {
      {"inside one month", 20240305, 90000, 20240310, 120000, {"Report-032024.db"},
       {"", 20240305, 90000, 20240310, 120000}, {"", 20240305, 90000, 20240310, 120000}},
      {"over a year end", 20231215, 0, 20240110, 235959, {"Report-122023.db", "Report-012024.db"},
       {"", 20231215, 0, 20231231, 235959}, {"", 20240101, 0, 20240110, 235959}},
      {"a leap February whole", 20240101, 0, 20240301, 0,
       {"Report-012024.db", "Report-022024.db", "Report-032024.db"},
       {"", 20240101, 0, 20240131, 235959}, {"", 20240301, 0, 20240301, 0}},
  };
  for (const auto& c : cases) {
    const MonthPlan p = Plan_Report_Months(c.sd, c.st, c.ed, c.et);
    // Stops the test on a wrong count, since front() and back() on an empty list would be
    // undefined.
    ASSERT_EQ(p.months.size(), c.files.size()) << c.name;
    for (std::size_t i = 0; i < c.files.size(); ++i) EXPECT_EQ(p.months[i].month_file, c.files[i]) << c.name;
    const auto same = [](const MonthSlice& a, const MonthSlice& b) {
      return a.first_date == b.first_date && a.first_time == b.first_time && a.last_date == b.last_date &&
             a.last_time == b.last_time;
    };
    EXPECT_TRUE(same(p.months.front(), c.first)) << c.name;
    EXPECT_TRUE(same(p.months.back(), c.last)) << c.name;
    EXPECT_FALSE(p.capped) << c.name;
  }
  // 2023 is no leap year, so the February slice ends on the 28th.
  const MonthPlan feb = Plan_Report_Months(20230201, 0, 20230331, 0);
  ASSERT_EQ(feb.months.size(), 2u);
  EXPECT_EQ(feb.months[0].last_date, 20230228);
  // A range that ends before it starts gives no months, whether it is reversed by date or, on one
  // day, by time.
  EXPECT_TRUE(Plan_Report_Months(20240310, 0, 20240305, 0).months.empty());
  EXPECT_TRUE(Plan_Report_Months(20240310, 120000, 20240310, 110000).months.empty());
}

// Ten years of twelve months fill the limit exactly and are not capped. One month more drops the
// latest month, not the earliest: the plan still ends at December 2019, and January 2020 is the
// one left out.
TEST(PlanReportMonths, PastOneHundredTwentyMonthsTheRestIsLeftOutAndSaidSo) {
  const MonthPlan exact = Plan_Report_Months(20100101, 0, 20191231, 235959);  // 120 months
  EXPECT_EQ(exact.months.size(), 120u);
  EXPECT_FALSE(exact.capped);

  const MonthPlan over = Plan_Report_Months(20100101, 0, 20200131, 235959);  // 121 months
  ASSERT_EQ(over.months.size(), 120u);
  EXPECT_TRUE(over.capped);
  EXPECT_EQ(over.months.back().month_file, "Report-122019.db");
  EXPECT_NE(over.notice.find("120"), std::string::npos);

  ReportTable table;
  // The read outcome is blank, so the capped plan alone must mark the table incomplete, and its
  // notice is handed on word for word.
  Note_Read_Outcome(table, over, MonthReadOutcome{});
  EXPECT_TRUE(table.Incomplete());
  ASSERT_EQ(table.notices.size(), 1u);
  EXPECT_EQ(table.notices[0], over.notice);
}

// A folder of fixture months, written through the store.
class MonthReaderTest : public ::testing::Test {
 protected:
  test::TempApp app;
  SummaryBuildSwitches switches;

  void SetUp() override {
    app.Make_Folder("Record");
    switches.bMaster = false;  // the month files alone
  }

  // A failed ASSERT returns from this helper only; the test that called it runs on, so later
  // failures may stem from a store that went wrong here.
  void Store(const std::vector<std::string>& entries) {
    ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);
  }

  // Counts the process's open files through /proc, so it needs Linux. The iterator's own
  // descriptor is in every count and cancels out when two counts are compared.
  static int Open_Descriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
  }

  struct Read {
    MonthReadOutcome outcome;
    std::vector<CallRow> rows;
  };
  // Collects every row by always returning true, which asks the reader to go on. The rows are
  // copied, so they outlive the read.
  static Read Read_All(const std::vector<MonthSlice>& months, const CallQuery& q = {}, MonthReadOptions o = {}) {
    Read r;
    r.outcome = Read_Month_Calls(months, q, [&](const CallRow& c) {
      r.rows.push_back(c);
      return true;
    }, o);
    return r;
  }
  // Keeps the slices alone; the plan's capped flag and notice are dropped, which is fine for the
  // short ranges used here.
  static std::vector<MonthSlice> Months(std::int64_t sd, std::int64_t st, std::int64_t ed, std::int64_t et) {
    return Plan_Report_Months(sd, st, ed, et).months;
  }
};

TEST_F(MonthReaderTest, RowsComeTypedInDateTimeAndStoredOrder) {
  Store({Entry({{test::fDate, "02/01/2024"}, {test::fLongTime, "10:00:00"}, {test::fUser, "b"}}),
         Entry({{test::fDate, "01/01/2024"}, {test::fLongTime, "23:00:00"}, {test::fUser, "a"},
                {test::fTotal, "1,050.25"}, {test::fLongMin, "12:05"}, {test::fDestype, "4"}}),
         Entry({{test::fDate, "02/01/2024"}, {test::fLongTime, "10:00:00"}, {test::fUser, "c"}})});
  const Read r = Read_All(Months(20240101, 0, 20240131, 235959));
  ASSERT_EQ(r.rows.size(), 3u);
  EXPECT_EQ(r.rows[0].User, "a");
  EXPECT_EQ(r.rows[1].User, "b");  // same moment: stored order
  EXPECT_EQ(r.rows[2].User, "c");
  const CallRow& a = r.rows[0];
  EXPECT_EQ(a.Date, 20240101);
  EXPECT_EQ(a.LongTime, 230000);
  EXPECT_EQ(a.Date_Text(), "01/01/2024");
  EXPECT_EQ(a.LongTime_Text(), "23:00:00");
  EXPECT_EQ(a.Total, Decimal::From_Text("1050.25"));
  EXPECT_EQ(a.LongMin, 12 * 60 + 5);
  EXPECT_EQ(a.Destype, 4);
  EXPECT_EQ(a.Department, "[ PABX ]\\Sales");
  EXPECT_TRUE(a.Connected());
  EXPECT_EQ(r.outcome.files_read, 1u);
  EXPECT_EQ(r.outcome.rows_read, 3u);
  EXPECT_TRUE(r.outcome.Complete());
}

// A report family reads only the columns it uses: those come as a full
// read gives them, every other field stays empty (zero), and a name that is
// no column is refused before any file is opened.
TEST_F(MonthReaderTest, ANarrowedReadHandsOnItsColumnsAlone) {
  // "a" gets values of its own in several narrowed columns, so the comparisons below do not merely
  // match empty with empty.
  Store({Entry({{test::fUser, "a"}, {test::fTotal, "1,050.25"}, {test::fLongMin, "12:05"}, {test::fDestype, "4"},
                {test::fTrunk, "Line 7"}, {test::fDialCode, "9"}}),
         Entry({{test::fUser, "b"}, {test::fDate, "02/01/2024"}, {test::fShow, "0"}})});
  const std::vector<MonthSlice> january = Months(20240101, 0, 20240131, 235959);
  const Read all = Read_All(january);
  CallQuery q;
  // The language decides which department column is read: "English" brings DepEnglish and "Thai"
  // brings DepThai, as the checks at the end show.
  q.columns = Summed_Report_Columns("English");
  const Read narrow = Read_All(january, q);
  ASSERT_EQ(all.rows.size(), 2u);
  ASSERT_EQ(narrow.rows.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const CallRow &a = all.rows[i], &n = narrow.rows[i];
    EXPECT_EQ(n.rowid, a.rowid);
    EXPECT_EQ(n.Date, a.Date);
    EXPECT_EQ(n.LongTime, a.LongTime);
    EXPECT_EQ(n.Show, a.Show);
    EXPECT_EQ(n.User, a.User);
    EXPECT_EQ(n.DialNumber, a.DialNumber);
    EXPECT_EQ(n.Extension, a.Extension);
    EXPECT_EQ(n.Trunk, a.Trunk);
    EXPECT_EQ(n.LongMin, a.LongMin);
    EXPECT_EQ(n.Total, a.Total);
    EXPECT_EQ(n.Destype, a.Destype);
    EXPECT_EQ(n.DestinationGroup, a.DestinationGroup);
    EXPECT_EQ(n.DepEnglish, a.DepEnglish);
    EXPECT_EQ(n.DialCode, a.DialCode);
    // Not read: not stored in the row, money not parsed.
    EXPECT_TRUE(n.NameEnglish.empty());
    EXPECT_TRUE(n.Department.empty());
    EXPECT_TRUE(n.DepThai.empty());
    // Either is accepted: the text may be left out, but if it is there it must match the full
    // read.
    EXPECT_TRUE(n.Total_Text.empty() || n.Total_Text == a.Total_Text);
  }
  // "b" is stored on the 2nd, "a" on the 31st.
  EXPECT_EQ(all.rows[1].Department, "[ PABX ]\\Sales");
  // Literal values, so that two reads which are wrong in the same way cannot pass by agreeing with
  // each other.
  EXPECT_EQ(narrow.rows[1].User, "a");
  EXPECT_EQ(narrow.rows[1].Total, Decimal::From_Text("1050.25"));
  EXPECT_FALSE(Summed_Report_Columns("Thai").Has(27));  // DepEnglish
  EXPECT_TRUE(Summed_Report_Columns("Thai").Has(26));   // DepThai
  // The unknown name is refused while the column set is being built, before there is a query to
  // run.
  EXPECT_THROW(CallColumns::Of({"User", "Nope"}), std::invalid_argument);
}

// A month whose file is missing has no calls, unless its summary files
// remain: then its calls are lost, and the read names the month file.
TEST_F(MonthReaderTest, AMonthFileGoneBesideItsSummariesIsNamed) {
  Store({Entry({{test::fUser, "jan"}})});
  // An empty file is enough: its presence beside the absent month file is what counts, not its
  // content.
  app.Write("Record/MDep-022024.db", "");
  const Read r = Read_All(Months(20240101, 0, 20240331, 235959));
  EXPECT_EQ(r.rows.size(), 1u);
  // The three months end in three ways: January is read, February counts as failed because its
  // calls are lost, and March is merely missing, which adds no notice.
  EXPECT_EQ(r.outcome.files_missing, 1u);  // March: nothing of it anywhere
  ASSERT_EQ(r.outcome.failed.size(), 1u);
  EXPECT_EQ(r.outcome.failed[0].month_file, "Report-022024.db");
  EXPECT_EQ(r.outcome.failed[0].reason, kMonthFileGoneReason);
  ReportTable table;
  Note_Read_Outcome(table, MonthPlan{}, r.outcome);
  EXPECT_TRUE(table.Incomplete());
  ASSERT_EQ(table.notices.size(), 1u);
  EXPECT_EQ(table.notices[0],
            "The month file Report-022024.db is missing, though its summary files remain; its calls are missing and "
            "the report is incomplete.");
}

// Each bound has one call exactly on it and one a second outside: 85959 falls before 90000, and
// 170001 after 170000. A comparison that left out its bound would lose "first" or "last".
TEST_F(MonthReaderTest, SliceBoundsAreInclusive) {
  Store({Entry({{test::fDate, "05/01/2024"}, {test::fLongTime, "08:59:59"}, {test::fUser, "before"}}),
         Entry({{test::fDate, "05/01/2024"}, {test::fLongTime, "09:00:00"}, {test::fUser, "first"}}),
         Entry({{test::fDate, "07/01/2024"}, {test::fLongTime, "17:00:00"}, {test::fUser, "last"}}),
         Entry({{test::fDate, "07/01/2024"}, {test::fLongTime, "17:00:01"}, {test::fUser, "after"}})});
  const Read r = Read_All(Months(20240105, 90000, 20240107, 170000));
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0].User, "first");
  EXPECT_EQ(r.rows[1].User, "last");
}

TEST_F(MonthReaderTest, QueryValuesMatchLiterally) {
  // As a LIKE pattern, 50%_ would also match 50xyoff, since % and _ are wildcards, and SQLite's
  // LIKE ignores ASCII case, so "[ pabx ]" would match as well. Only "pct" may come back.
  Store({Entry({{test::fUser, "O'Neil"}}), Entry({{test::fUser, "ONeil"}}),
         Entry({{test::fDepartment, "[ PABX ]\\50%_off\\< 201 >"}, {test::fUser, "pct"}}),
         Entry({{test::fDepartment, "[ PABX ]\\50xyoff\\< 201 >"}, {test::fUser, "wild"}}),
         Entry({{test::fDepartment, "[ pabx ]\\50%_off\\< 201 >"}, {test::fUser, "case"}})});
  const auto months = Months(20240101, 0, 20240131, 235959);

  CallQuery quote;
  quote.equals.push_back({"User", "O'Neil"});
  const Read q = Read_All(months, quote);
  ASSERT_EQ(q.rows.size(), 1u);
  EXPECT_EQ(q.rows[0].User, "O'Neil");

  CallQuery prefix;
  prefix.begins_with.push_back({"Department", "[ PABX ]\\50%_"});
  const Read p = Read_All(months, prefix);
  ASSERT_EQ(p.rows.size(), 1u);
  EXPECT_EQ(p.rows[0].User, "pct");

  CallQuery bad;
  // A column name cannot be bound as a parameter the way a value can, so a name that is no known
  // column must be refused rather than placed in the SQL.
  bad.equals.push_back({"User\" OR 1=1 --", "x"});
  EXPECT_THROW(Read_All(months, bad), std::invalid_argument);
}

TEST_F(MonthReaderTest, BadRowsAreSkippedCountedAndNoted) {
  Store({Entry({{test::fUser, "good"}}), Entry({{test::fUser, "next"}})});
  {
    // Written straight into the table, because these rows need values that do not come from a
    // stored entry. The block closes the connection before the read starts.
    SQLite::Database db(Record_File("Report-012024.db"), SQLite::OPEN_READWRITE);
    // 126000 reads as 12:60:00, which is no time of day, though as a number it lies well inside
    // the slice.
    db.exec("INSERT INTO Data (User, Date, LongTime) VALUES ('minute 60', 20240110, 126000)");
    db.exec("INSERT INTO Data (User, Date, LongTime) VALUES ('no time', 20240110, NULL)");
  }
  const Read r = Read_All(Months(20240101, 0, 20240131, 235959));
  EXPECT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.outcome.bad_rows, 2u);
  EXPECT_FALSE(r.outcome.Complete());
  EXPECT_TRUE(app.Diag_Has("report", "Report-012024.db: 2 stored calls skipped"));
  ReportTable table;
  Note_Read_Outcome(table, MonthPlan{}, r.outcome);
  EXPECT_TRUE(table.Incomplete());
  // Skipped rows are reported under left_out with their count, while a whole month that cannot be
  // read goes into the notices.
  ASSERT_EQ(table.left_out.size(), 1u);
  EXPECT_EQ(table.left_out[0].what, "2 stored calls");
}

// Five months cover the possible ends: January and April are read, February is damaged, March is
// locked and May has no file. A failure must not end the loop, so April's call has to arrive after
// two failed months.
TEST_F(MonthReaderTest, AFailedMonthIsNamedAndLaterMonthsAreRead) {
  Store({Entry({{test::fUser, "jan"}})});
  Store({Entry({{test::fUser, "mar"}, {test::fDate, "01/03/2024"}}, "Report-032024.db")});
  Store({Entry({{test::fUser, "apr"}, {test::fDate, "01/04/2024"}}, "Report-042024.db")});
  app.Write("Record/Report-022024.db", std::string(4096, 'x'));  // damaged

  const int fds_before = Open_Descriptors();
  Read r;
  {
    // March is locked by another connection for longer than the reader waits.
    SQLite::Database locker(Record_File("Report-032024.db"), SQLite::OPEN_READWRITE);
    // The exclusive lock keeps readers out until the connection closes. The insert is never
    // committed, so closing rolls it back.
    locker.exec("PRAGMA locking_mode = EXCLUSIVE");
    locker.exec("BEGIN EXCLUSIVE");
    locker.exec("INSERT INTO Data (User, Date, LongTime) VALUES ('held', 20240302, 0)");
    MonthReadOptions quick;
    // Keeps the wait for March's lock short.
    quick.busy_timeout_ms = 50;
    r = Read_All(Months(20240101, 0, 20240531, 235959), {}, quick);
  }
  // (Counted once the locker is gone: while another connection of this
  // process holds a lock on a file, the library defers closing that file.)
  EXPECT_EQ(Open_Descriptors(), fds_before);

  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0].User, "jan");
  EXPECT_EQ(r.rows[1].User, "apr");
  EXPECT_EQ(r.outcome.files_read, 2u);
  EXPECT_EQ(r.outcome.files_missing, 1u);  // May: no calls, nothing left out
  ASSERT_EQ(r.outcome.failed.size(), 2u);
  EXPECT_EQ(r.outcome.failed[0].month_file, "Report-022024.db");
  EXPECT_EQ(r.outcome.failed[1].month_file, "Report-032024.db");
  EXPECT_NE(r.outcome.failed[1].reason.find("locked"), std::string::npos) << r.outcome.failed[1].reason;
  EXPECT_TRUE(app.Diag_Has("report", "cannot read month file Report-022024.db"));
  EXPECT_TRUE(app.Diag_Has("report", "cannot read month file Report-032024.db"));

  ReportTable table;
  Note_Read_Outcome(table, MonthPlan{}, r.outcome);
  EXPECT_TRUE(table.Incomplete());
  // One notice for each failed month, in month order; the missing May adds none.
  ASSERT_EQ(table.notices.size(), 2u);
  EXPECT_NE(table.notices[0].find("Report-022024.db"), std::string::npos);
  EXPECT_NE(table.notices[1].find("Report-032024.db"), std::string::npos);
}

TEST_F(MonthReaderTest, AMonthInWalModeIsReadWhileAnotherConnectionWritesIt) {
  Store({Entry({{test::fUser, "stored"}})});
  const int fds_before = Open_Descriptors();
  Read r;
  {
    SQLite::Database writer(Record_File("Report-012024.db"), SQLite::OPEN_READWRITE);
    // In WAL mode a reader works from the last commit and is not blocked by a writer, in contrast
    // to the locked month in the test before.
    writer.exec("PRAGMA journal_mode = WAL");
    // IMMEDIATE takes the write lock at once, and COMMIT follows only after the read, so the write
    // is open for the whole of it.
    writer.exec("BEGIN IMMEDIATE");
    // The date lies inside the range read, so only the missing commit can keep this row out.
    writer.exec("INSERT INTO Data (User, Date, LongTime) VALUES ('pending', 20240131, 100000)");
    MonthReadOptions quick;
    quick.busy_timeout_ms = 50;
    r = Read_All(Months(20240101, 0, 20240131, 235959), {}, quick);
    writer.exec("COMMIT");
  }
  EXPECT_EQ(Open_Descriptors(), fds_before);
  EXPECT_TRUE(r.outcome.failed.empty());
  ASSERT_EQ(r.rows.size(), 1u);  // the writer's open transaction is not seen
  EXPECT_EQ(r.rows[0].User, "stored");
}

TEST_F(MonthReaderTest, AHandlerStopsTheReadAndNoConnectionStaysOpen) {
  Store({Entry({{test::fUser, "1"}}), Entry({{test::fUser, "2"}})});
  Store({Entry({{test::fUser, "3"}, {test::fDate, "01/02/2024"}}, "Report-022024.db")});
  const int fds_before = Open_Descriptors();
  std::vector<std::string> seen;
  const MonthReadOutcome o = Read_Month_Calls(Months(20240101, 0, 20240229, 235959), {}, [&](const CallRow& c) {
    seen.push_back(c.User);
    // Returns true for the first call and false for the second. The call that stops the read has
    // still been delivered, and February's "3" is never reached.
    return seen.size() < 2;
  });
  EXPECT_EQ(Open_Descriptors(), fds_before);
  EXPECT_TRUE(o.stopped);
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));

  // A handler that throws still closes the file.
  EXPECT_THROW(Read_Month_Calls(Months(20240101, 0, 20240131, 235959), {},
                                [](const CallRow&) -> bool { throw std::runtime_error("stop"); }),
               std::runtime_error);
  EXPECT_EQ(Open_Descriptors(), fds_before);
}

}  // namespace
}  // namespace ovira
