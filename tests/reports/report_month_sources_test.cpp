// A small month stored through the call store, read both ways: the Summary
// of every department and the Traffic of one department give the same
// figures and the same report table from the summary files as from the raw
// calls. The month itself is checked first, so that a generator that lost
// its mix (every call alike) cannot make the comparison pass vacuously.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "main/store/database.h"
#include "support/report_month.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::MonthSource;

// 18 departments: more than the Summary queries one by one, so the raw plan
// routes the calls through its row index, as it does for a full month.
test::ReportMonthShape Small_Shape() {
  test::ReportMonthShape s;
  s.calls = 6000;
  s.top = 2;
  s.middle = 2;
  s.bottom = 3;
  s.extensions = 180;
  s.trunks = 20;
  return s;
}

class ReportMonthSources : public ::testing::Test {
 protected:
  test::TempApp app;
  const test::ReportMonthShape shape = Small_Shape();

  void SetUp() override {
    app.Make_Folder("Record");
    ASSERT_TRUE(test::Store_Report_Month(shape, SummaryBuildSwitches{}));
  }

  // One number from the stored month.
  std::int64_t Ask(const std::string& sql, const std::string& bind = {}) const {
    SQLite::Database db(Record_File(shape.Month_File()).string(), SQLite::OPEN_READONLY);
    SQLite::Statement st(db, sql);
    if (!bind.empty()) st.bind(1, bind);
    if (!st.executeStep()) return -1;
    return st.getColumn(0).getInt64();
  }

  static void Expect_Same_Table(const ReportTable& a, const ReportTable& b) {
    EXPECT_FALSE(a.Incomplete());
    EXPECT_FALSE(b.Incomplete());
    EXPECT_EQ(a.grand_total, b.grand_total);
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (std::size_t r = 0; r < a.rows.size(); ++r) {
      EXPECT_EQ(a.rows[r].kind, b.rows[r].kind) << "row " << r;
      EXPECT_EQ(a.rows[r].cells, b.rows[r].cells) << "row " << r;
    }
  }
};

TEST_F(ReportMonthSources, TheMonthMixesSitesClassesOutcomesAndTimes) {
  EXPECT_EQ(Ask("SELECT count(*) FROM Data"), shape.calls);
  EXPECT_EQ(Ask("SELECT count(DISTINCT Space) FROM Data"), 9);
  EXPECT_EQ(Ask("SELECT count(DISTINCT Destype) FROM Data"), 9);
  EXPECT_EQ(Ask("SELECT count(DISTINCT Department) FROM Data"), shape.Departments());
  EXPECT_EQ(Ask("SELECT count(DISTINCT User) FROM Data"), shape.extensions);
  EXPECT_EQ(Ask("SELECT count(DISTINCT Trunk) FROM Data"), shape.trunks);
  EXPECT_EQ(Ask("SELECT count(DISTINCT Date) FROM Data"), 31);
  EXPECT_EQ(Ask("SELECT count(DISTINCT LongTime / 10000) FROM Data"), 24);
  const std::int64_t missed = Ask("SELECT count(*) FROM Data WHERE Show = '0'");
  EXPECT_GT(missed, shape.calls / 10);
  EXPECT_LT(missed, shape.calls / 3);
  EXPECT_GT(Ask("SELECT count(*) FROM Data WHERE CAST(Total AS REAL) > 0"), shape.calls * 9 / 10);
}

TEST_F(ReportMonthSources, SummaryOfEveryDepartmentIsTheSameFromSummaryFilesAndRawCalls) {
  test::SummaryMonthReport presummed, raw;
  test::Run_Summary_Month_Report(shape, MonthSource::PreSummed, presummed);
  test::Run_Summary_Month_Report(shape, MonthSource::Raw, raw);

  // Each source read what its plan is meant to read.
  ASSERT_EQ(presummed.reads.size(), 1u);
  EXPECT_EQ(presummed.reads[0].kind, SummaryReadKind::MonthDepartmentFile);
  ASSERT_FALSE(raw.reads.empty());
  for (const SummaryRead& r : raw.reads) EXPECT_EQ(r.kind, SummaryReadKind::DepartmentTree);

  const SummaryGrid& a = presummed.run.grid;
  const SummaryGrid& b = raw.run.grid;
  ASSERT_EQ(a.Named_Rows(), static_cast<std::size_t>(shape.Departments()));
  ASSERT_EQ(b.Named_Rows(), a.Named_Rows());
  std::int64_t calls = 0;
  for (std::size_t r = 1; r <= a.Named_Rows(); ++r) {
    EXPECT_EQ(a.Row(r).label, b.Row(r).label);
    for (int c = 1; c <= kSummaryTickedClasses; ++c) {
      EXPECT_EQ(a.Row(r).Class(c), b.Row(r).Class(c)) << a.Row(r).label << ", class " << c;
      calls += a.Row(r).Class(c).connected + a.Row(r).Class(c).missed;
    }
  }
  // Every call of classes 1 to 8 is in a row.
  EXPECT_EQ(calls, Ask("SELECT count(*) FROM Data WHERE Destype BETWEEN '1' AND '8'"));
  Expect_Same_Table(presummed.run.table, raw.run.table);
}

TEST_F(ReportMonthSources, TrafficOfOneDepartmentIsTheSameFromSummaryFilesAndRawCalls) {
  const std::vector<std::string> departments = test::Report_Month_Departments(shape);
  // A division, a section and a team: each counts its own calls only.
  for (const std::string& department : {departments.front(), departments[2], departments.back()}) {
    SCOPED_TRACE(department);
    test::TrafficMonthReport presummed, raw;
    test::Run_Traffic_Month_Report(shape, department, MonthSource::PreSummed, presummed);
    test::Run_Traffic_Month_Report(shape, department, MonthSource::Raw, raw);

    EXPECT_TRUE(presummed.plan.presummed_gate);
    ASSERT_EQ(presummed.plan.reads.size(), 2u);
    EXPECT_EQ(presummed.plan.reads[0].kind, TrafficReadKind::Day_Summary);
    EXPECT_EQ(presummed.plan.reads[1].kind, TrafficReadKind::Hour_Summary);
    EXPECT_FALSE(raw.plan.presummed_gate);
    ASSERT_FALSE(raw.plan.reads.empty());
    for (const TrafficRead& r : raw.plan.reads) EXPECT_EQ(r.kind, TrafficReadKind::Raw);

    const TrafficGrids& a = presummed.run.grids;
    const TrafficGrids& b = raw.run.grids;
    const auto same = [](const std::vector<TrafficRow>& x, const std::vector<TrafficRow>& y, const char* grid) {
      ASSERT_EQ(x.size(), y.size()) << grid;
      for (std::size_t r = 0; r < x.size(); ++r)
        for (int d = 1; d <= kSummaryTickedClasses; ++d)
          EXPECT_EQ(x[r].Class(d), y[r].Class(d)) << grid << " row " << x[r].label << " class " << d;
    };
    const std::int64_t want = Ask("SELECT count(*) FROM Data WHERE Department = ?1 AND Destype BETWEEN '1' AND '8'",
                                  department);
    EXPECT_GT(want, 0);
    for (const auto& [x, y, name] : {std::tuple{&a.str_Traffic_Hour_Grid, &b.str_Traffic_Hour_Grid, "hour"},
                                     std::tuple{&a.str_Traffic_Day_Grid, &b.str_Traffic_Day_Grid, "day"},
                                     std::tuple{&a.str_Traffic_Weekday_Grid, &b.str_Traffic_Weekday_Grid, "weekday"},
                                     std::tuple{&a.str_Traffic_Month_Grid, &b.str_Traffic_Month_Grid, "month"}}) {
      same(*x, *y, name);
      std::int64_t counted = 0;
      for (const TrafficRow& row : *x)
        for (int d = 1; d <= kSummaryTickedClasses; ++d) counted += row.Class(d).connected + row.Class(d).missed;
      EXPECT_EQ(counted, want) << name;
    }
    EXPECT_EQ(presummed.date_line, raw.date_line);
    Expect_Same_Table(presummed.run.table, raw.run.table);
  }
}

// A month stored before its calls had a date and time index reads the same,
// and reading it adds no index: only the store changes a month file.
TEST_F(ReportMonthSources, AMonthWithoutItsTimeIndexGivesTheSameReports) {
  const std::string department = test::Report_Month_Departments(shape).back();
  test::SummaryMonthReport summary;
  test::TrafficMonthReport traffic;
  test::Run_Summary_Month_Report(shape, MonthSource::Raw, summary);
  test::Run_Traffic_Month_Report(shape, department, MonthSource::Raw, traffic);
  {
    SQLite::Database db(Record_File(shape.Month_File()).string(), SQLite::OPEN_READWRITE);
    ASSERT_TRUE(Has_Index(db, kCallTimeIndex));
    db.exec("DROP INDEX " + Quote_Name(kCallTimeIndex));
    db.exec("PRAGMA user_version = 1");
  }
  test::SummaryMonthReport summary_unindexed;
  test::TrafficMonthReport traffic_unindexed;
  test::Run_Summary_Month_Report(shape, MonthSource::Raw, summary_unindexed);
  test::Run_Traffic_Month_Report(shape, department, MonthSource::Raw, traffic_unindexed);
  EXPECT_GT(summary.run.table.grand_total.calls, 0);
  Expect_Same_Table(summary.run.table, summary_unindexed.run.table);
  Expect_Same_Table(traffic.run.table, traffic_unindexed.run.table);

  SQLite::Database db(Record_File(shape.Month_File()).string(), SQLite::OPEN_READONLY);
  EXPECT_FALSE(Has_Index(db, kCallTimeIndex));
  EXPECT_EQ(User_Version(db), 1);
}

}  // namespace
}  // namespace ovira
