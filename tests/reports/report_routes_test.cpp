// One report, one answer: over fixture months written through the call
// store, every Summary and Traffic report comes out the same whether its
// planner may read the summary files or must read the calls, with the same
// completeness. The months hold three departments, an extension whose path
// has no department node, a call made on an account code owned by another
// extension, two sites, and calls stamped later today than the moment the
// reports are made (an exchange clock ahead of this machine).
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/reports/engine/summary_data_build.h"
#include "main/reports/engine/summary_source_plan.h"
#include "main/reports/engine/traffic_grids.h"
#include "main/reports/engine/traffic_planner.h"
#include "main/store/database.h"
#include "reports/summary_directory_fixture.h"
#include "reports/summary_store_fixture.h"
#include "support/report_month.h"

namespace ovira {
namespace {

using Texts = std::vector<std::string>;

using test::fTrunk;

struct Report {
  const char* name;
  std::string kind;  // "Summary" or "Traffic"
  std::string group, title;
  Texts entries;
};

// kSpans fills the members by position, so their order is part of that table. find_extension must
// not be null, because Find reads its first character to tell whether a filter is wanted.
struct Span {
  const char *name, *sd, *st, *ed, *et;
  std::string pabx = "0";
  const char* find_extension = "";  // empty: no find filter
};

class ReportRoutesTest : public test::SummaryStoreTest {
 protected:
  DirectoryTables directory;
  // The reports are made on 20 March 2024 at noon.
  FixedClock clock{LocalDateTime{2024, 3, 20, 12, 0, 0}};

  void SetUp() override {
    test::SummaryStoreTest::SetUp();
    test::Fill_Sales_Directory(directory, inputs);
    directory.extensions.rows.push_back(test::Directory_Row("Ext", "< 2141 >", "Lobby", "< 2141 >"));
    // The inputs keep the address of the clock member, so now is noon on 20 March in each run, and
    // an end at 14:00:00 that day stays in the future whenever the tests are run.
    inputs.clock = &clock;
    inputs.str_Language = "English";
    inputs.administrator = true;
  }

  // The running number i decides site, class, trunk, cost and outcome by remainders, so the mix is
  // the same each time. A multiple of 6 is at site 2 and, being a multiple of 3, also on trunk T2;
  // a multiple of 5 is stored as missed, with Show 0.
  static std::string Call(const std::string& user, const std::string& extension, const std::string& department,
                          int day, int month, const std::string& time, int i) {
    const std::string path = department.empty() ? "< " + user + " >" : department + "\\< " + user + " >";
    const std::string mm = (month < 10 ? "0" : "") + std::to_string(month);
    const std::string dd = (day < 10 ? "0" : "") + std::to_string(day);
    // Steps of 3 round 8 reach all eight classes in eight calls: in February, i = 0, 1, 2 and 3
    // give classes 3, 6, 1 and 4.
    const int destype = 1 + (i * 3 + month) % 8;  // the summary files hold classes 1 to 8
    // The numbers need no padding: the part after the point runs from 10 to 99, so i = 8 costs
    // 2.18, and the day's last digit follows a fixed 0, so the 29th gives a LongMin ending in :09.
    // The month picks the file.
    return test::Entry({{test::fUser, user},
                        {test::fExtension, extension},
                        {test::fSpace, i % 6 == 0 ? "2" : ""},
                        {test::fDepartment, path},
                        {test::fDepEnglish, path},
                        {test::fDepThai, test::Thai_Path_Of(path)},
                        {test::fDate, dd + "/" + mm + "/2024"},
                        {test::fLongTime, time},
                        {test::fTime, time.substr(0, 5)},
                        {test::fDestype, std::to_string(destype)},
                        {test::fDestinationGroup, destype == 5 ? "3500" : "1100"},
                        {fTrunk, i % 3 == 0 ? "T2" : "T1"},
                        {test::fTotal, std::to_string(1 + i % 7) + "." + std::to_string(10 + i % 90)},
                        {test::fLongMin, std::to_string(destype) + ":0" + std::to_string(day % 10)},
                        {test::fShow, i % 5 == 0 ? "0" : "1"}},
                       "Report-" + mm + "2024.db");
  }

  // February whole, and March up to today's calls, some stamped after noon.
  void Store_Months() {
    struct User {
      const char *user, *extension;
      std::string department;
    };
    // The order matters, because there are six users and i grows by one for each. Multiples of 6
    // fall on the first, so the calls at site 2 all belong to 101 in Sales. With 2141 in first
    // place, the one-site span would hold no call for the Sales report, and the test would fail on
    // an empty report.
    const std::vector<User> users = {{"101", "101", test::kSales}, {"102", "102", test::kSales},
                                     {"103", "103", test::kNight}, {"104", "104", test::kLate},
                                     {"2141", "2141", ""},  // no department node
                                     {"101", "104", test::kSales}};  // 101's account code dialled at 104
    // These are the edges the spans use: the month's first and last second, and the seconds before
    // and at 08:00:00 on the 10th, where a span begins.
    const std::vector<std::pair<int, std::string>> february = {
        {1, "00:00:00"}, {1, "09:30:00"}, {10, "07:59:59"}, {10, "08:00:00"}, {15, "12:00:00"}, {29, "23:59:59"}};
    // On the 20th, 14:00:00 and 14:00:01 lie at and just past the end of the spans that reach to
    // later today, and both are after the clock's noon.
    const std::vector<std::pair<int, std::string>> march = {
        {1, "00:00:00"},  {10, "07:59:59"}, {10, "08:00:00"}, {15, "12:00:00"},
        {20, "11:00:00"}, {20, "14:00:00"}, {20, "14:00:01"}, {20, "16:30:00"}};
    std::vector<std::string> calls;
    int i = 0;
    // i runs on across the months: 6 moments by 6 users make calls 0 to 35 in February, and 8 by 6
    // make 36 to 83 in March. As 36 is a multiple of 6, i and the users stay matched.
    for (const auto& [month, moments] : {std::make_pair(2, february), std::make_pair(3, march)})
      for (const auto& [day, time] : moments)
        for (const User& u : users) calls.push_back(Call(u.user, u.extension, u.department, day, month, time, i++));
    Store(calls);
  }

  static void Ask(ReportCriteria& c, const Report& r, const Span& s) {
    c.str_Report_Kind = r.kind;
    c.str_Report_Group = r.group;
    c.str_Report_Title = r.title;
    c.str_Report_All_Sub_Department = "0";
    c.str_Report_PABX = s.pabx;
    c.str_Report_Start_Date = s.sd;
    c.str_Report_Start_Time = s.st;
    c.str_Report_End_Date = s.ed;
    c.str_Report_End_Time = s.et;
    // Clearing comes first, so that the title is entry 1 and appending begins at entry 2 with
    // nothing left from an earlier report.
    c.str_Report_Select_List.Clear();
    c.str_Report_Select_List.Set(1, r.title);
    for (const std::string& e : r.entries) c.str_Report_Select_List.Append(e);
  }

  void Find(const Span& s) {
    // The inputs are shared by the runs of a test, so the filter is cleared before the early
    // return; otherwise the search for 101 would stay on in the spans that follow.
    Clear_Find_Criteria(inputs.find);
    inputs.find_label.clear();
    if (*s.find_extension == 0) return;
    inputs.find_label = "Find : " + std::string(s.find_extension);
    inputs.find.str_Find_In_Extension = "1";
    inputs.find.str_Find_Pattern_1 = s.find_extension;
  }

  // The summary files may serve (the switches the store kept), or may not.
  SummaryBuildSwitches Route(bool summaries) const {
    // Working on a copy leaves the fixture's switches as the store kept them, so a raw run does
    // not affect the next summary run. bMaster is the one switch set by the route.
    SummaryBuildSwitches sw = switches;
    sw.bMaster = summaries;
    return sw;
  }

  SummaryBuildResult Summary(SummaryRun& run, const Report& r, const Span& s, bool summaries,
                             std::vector<SummaryRead>* reads = nullptr) {
    Ask(run.criteria, r, s);
    run.str_Space_Filter = Space_Filter_Of(s.pabx);
    Find(s);
    test::RecordingSummaryExecutor spy;
    SummaryFilePlanner planner(Route(summaries), &spy);
    const SummaryBuildResult result = Do_Build_Summary_Data(run, inputs, planner);
    if (reads) *reads = spy.reads;
    return result;
  }

  void Traffic(TrafficRun& run, const Report& r, const Span& s, bool summaries) {
    Ask(run.criteria, r, s);
    // The flags are worked out from the dates that Ask has just stored, so this comes after Ask,
    // and before the build starts.
    Set_Report_Month_Flags(run.criteria, clock.Now());
    Find(s);
    ASSERT_EQ(Start_Traffic_Build(run, false).step, TrafficBuildStep::Read);
    Do_Traffic_Plan_Sources(run, inputs, Route(summaries));
    Finish_Traffic_Build(run);
  }

  static std::int64_t Expect_Same_Grid(const SummaryGrid& a, const SummaryGrid& b) {
    EXPECT_EQ(a.Named_Rows(), b.Named_Rows());
    std::int64_t calls = 0;
    // Named rows count from 1. The loop stops at the shorter grid, so a missing row is reported by
    // the count check above and neither grid is asked for a row it lacks.
    for (std::size_t r = 1; r <= std::min(a.Named_Rows(), b.Named_Rows()); ++r) {
      EXPECT_EQ(a.Row(r).label, b.Row(r).label);
      for (int c = 1; c <= kSummaryTickedClasses; ++c) {
        EXPECT_EQ(a.Row(r).Class(c), b.Row(r).Class(c)) << "row " << r << " (" << a.Row(r).label << "), class " << c;
        calls += a.Row(r).Class(c).connected + a.Row(r).Class(c).missed;
      }
    }
    return calls;
  }

  static std::int64_t Expect_Same_Grids(const TrafficGrids& a, const TrafficGrids& b) {
    std::int64_t calls = 0;
    const auto same = [&](const std::vector<TrafficRow>& x, const std::vector<TrafficRow>& y, const char* grid) {
      ASSERT_EQ(x.size(), y.size()) << grid;
      for (std::size_t r = 0; r < x.size(); ++r) {
        EXPECT_EQ(x[r].label, y[r].label) << grid;
        for (int d = 1; d <= 8; ++d) {
          EXPECT_EQ(x[r].Class(d), y[r].Class(d)) << grid << " row " << x[r].label << " class " << d;
          // Only the hour grid is summed. The four grids group the same calls in different ways,
          // and adding them all would count a call four times.
          if (grid[0] == 'h') calls += x[r].Class(d).connected + x[r].Class(d).missed;
        }
      }
    };
    same(a.str_Traffic_Hour_Grid, b.str_Traffic_Hour_Grid, "hour");
    same(a.str_Traffic_Day_Grid, b.str_Traffic_Day_Grid, "day");
    same(a.str_Traffic_Weekday_Grid, b.str_Traffic_Weekday_Grid, "weekday");
    same(a.str_Traffic_Month_Grid, b.str_Traffic_Month_Grid, "month");
    return calls;
  }
};

// The order is fixed by the test of unusable files, which takes entries 0, 3 and 6 by index. In
// the second report D4 to D12 have no stored calls; they lengthen the list to twelve departments.
const std::vector<Report> kReports = {
    {"Summary of all departments", "Summary", "DEP", "[ All Department ]", {test::kSales, test::kNight, test::kLate}},
    {"Summary of all departments, one pass per slice", "Summary", "DEP", "[ All Department ]",
     {test::kSales, test::kNight, test::kLate, "[ PABX ]\\[ D4 ]", "[ PABX ]\\[ D5 ]", "[ PABX ]\\[ D6 ]",
      "[ PABX ]\\[ D7 ]", "[ PABX ]\\[ D8 ]", "[ PABX ]\\[ D9 ]", "[ PABX ]\\[ D10 ]", "[ PABX ]\\[ D11 ]",
      "[ PABX ]\\[ D12 ]"}},
    {"Summary of one department", "Summary", "DEP", test::kSales, {test::kSales}},
    {"Summary of some extensions", "Summary", "EXT", "[ Some Extension ]",
     {"< 101 >", "< 102 > : Desk", "< 103 > : Guard", "< 104 >", "< 2141 > : Lobby"}},
    {"Summary of the trunks", "Summary", "TRK", "[ Some Trunk ]", {"< T1 >", "< T2 >"}},
    {"Summary of the destinations", "Summary", "DES", "[ ALL ]", {"[ Local ]", "[ Mobile ]"}},
    {"Traffic of all departments", "Traffic", "DEP", "[ All Department ]", {test::kSales, test::kNight, test::kLate}},
    {"Traffic of some departments", "Traffic", "DEP", "[ Some Department ]", {test::kSales, test::kLate}},
    {"Traffic of some extensions", "Traffic", "EXT", "[ Some Extension ]", {"< 101 >", "< 2141 > : Lobby"}},
    {"Traffic of the trunks", "Traffic", "TRK", "[ All Trunk ]", {"< T1 >", "< T2 >"}},
    {"Traffic of every destination", "Traffic", "DES", "[ ALL ]", {"[ Local ]", "[ Mobile ]"}},
};

// Each span must hold a call for each report, or the check on calls fails. Of the eight March
// moments six are no later than 14:00:00 on the 20th, which leaves 12 calls stamped after that
// end.
const std::vector<Span> kSpans = {
    {"the whole of February", "01/02/2024", "00:00:00", "29/02/2024", "23:59:59"},
    {"partial months across the month end", "10/02/2024", "08:00:00", "10/03/2024", "08:00:00"},
    {"February whole into part of March", "01/02/2024", "00:00:00", "10/03/2024", "08:00:00"},
    {"one site", "01/02/2024", "00:00:00", "29/02/2024", "23:59:59", "2"},
    {"a find filter", "01/02/2024", "00:00:00", "29/02/2024", "23:59:59", "0", "101"},
    {"March up to later today, calls stamped after the end", "01/03/2024", "00:00:00", "20/03/2024", "14:00:00"},
    {"February and March up to later today", "01/02/2024", "00:00:00", "20/03/2024", "14:00:00"},
};

TEST_F(ReportRoutesTest, EveryReportIsTheSameOnEveryRoute) {
  Store_Months();
  std::size_t summary_file_reads = 0;
  for (const Report& report : kReports) {
    for (const Span& span : kSpans) {
      SCOPED_TRACE(std::string(report.name) + ", " + span.name);
      std::int64_t calls = 0;
      if (report.kind == "Summary") {
        SummaryRun presummed, raw;
        std::vector<SummaryRead> reads;
        const SummaryBuildResult a = Summary(presummed, report, span, true, &reads);
        const SummaryBuildResult b = Summary(raw, report, span, false);
        for (const SummaryRead& r : reads) summary_file_reads += r.Raw() ? 0 : 1;
        EXPECT_FALSE(a.incomplete) << (a.incomplete ? presummed.table.notices.front() : "");
        EXPECT_EQ(a.incomplete, b.incomplete);
        calls = Expect_Same_Grid(presummed.grid, raw.grid);
      } else {
        TrafficRun presummed, raw;
        Traffic(presummed, report, span, true);
        Traffic(raw, report, span, false);
        EXPECT_FALSE(presummed.table.Incomplete());
        EXPECT_EQ(presummed.table.Incomplete(), raw.table.Incomplete());
        calls = Expect_Same_Grids(presummed.grids, raw.grids);
      }
      // Two empty reports would be equal as well, so a pair must hold at least one call to prove
      // anything.
      EXPECT_GT(calls, 0) << "the report holds calls";
    }
  }
  // Not a comparison of two raw reads: summary files served where they could.
  EXPECT_GT(summary_file_reads, 0u);
}

// A summary file that cannot serve (empty, or without its figures table),
// and summary files whose month file is gone: the Summary and Traffic
// planners come to the same outcome. A summary file that cannot serve
// leaves its month to the calls and the report is complete; without its
// month file the month's calls are lost and both reports say so.
TEST_F(ReportRoutesTest, ASummaryFileThatCannotServeOrAMonthFileGoneGivesOneOutcome) {
  const Span february = {"the whole of February", "01/02/2024", "00:00:00", "29/02/2024", "23:59:59"};
  const std::vector<Report> reports = {kReports[0], kReports[3], kReports[6]};
  namespace fs = std::filesystem;
  // The returned function runs after this one has ended, so it captures k by value. Opening with
  // trunc and closing at once leaves a file of zero length.
  const auto empty = [](SummaryKind k) {
    return [k] { std::ofstream(Record_File(Summary_File_Name(k, "Report-022024.db")), std::ios::trunc); };
  };
  const auto no_table = [](SummaryKind k) {
    return [k] {
      SQLite::Database db(Record_File(Summary_File_Name(k, "Report-022024.db")).string(), SQLite::OPEN_READWRITE);
      db.exec("DROP TABLE \"Data\"");
    };
  };
  struct Case {
    std::string name;
    std::function<void()> change;
    std::optional<SummaryKind> broken;  // the kind whose file cannot serve
  };
  std::vector<Case> cases;
  for (SummaryKind k : {SummaryKind::MExt, SummaryKind::MDep, SummaryKind::DDep, SummaryKind::HDep}) {
    cases.push_back({"an empty " + std::string(Summary_Kind_Name(k)) + " file", empty(k), k});
    cases.push_back({"a " + std::string(Summary_Kind_Name(k)) + " file without its table", no_table(k), k});
  }
  cases.push_back({"the month file gone", [] { fs::remove(Record_File("Report-022024.db")); }, std::nullopt});
  // A read of the calls has no summary kind and falls to the default; the check on the reads lets
  // such a read pass.
  const auto kind_read = [](const SummaryRead& r) -> std::optional<SummaryKind> {
    switch (r.kind) {
      case SummaryReadKind::MonthExtensionFile: return SummaryKind::MExt;
      case SummaryReadKind::MonthDepartmentFile: return SummaryKind::MDep;
      case SummaryReadKind::DayDepartmentFile: return SummaryKind::DDep;
      default: return std::nullopt;
    }
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool month_gone = !c.broken;
    // A case damages the stored files, so the folder is emptied and the months are stored anew for
    // each one. The change has to follow Store_Months, which writes the files it damages.
    fs::remove_all(Record_File(""));
    app.Make_Folder("Record");
    Store_Months();
    c.change();
    for (const Report& report : reports) {
      SCOPED_TRACE(report.name);
      bool incomplete = false;
      std::vector<std::string> notices;
      std::int64_t calls = 0;
      if (report.kind == "Summary") {
        SummaryRun presummed, raw;
        std::vector<SummaryRead> reads;
        incomplete = Summary(presummed, report, february, true, &reads).incomplete;
        Summary(raw, report, february, false);
        for (const SummaryRead& r : reads) {
          const std::optional<SummaryKind> k = kind_read(r);
          // With a damaged kind, reads of the other kinds pass. With the month file gone, broken
          // is empty, so a read of any kind listed in kind_read fails. The message may use *k,
          // because it is built only on failure, when k has a value.
          EXPECT_TRUE(!k || (c.broken && *k != *c.broken)) << "read " << Summary_File_Name(*k, r.month_file);
        }
        notices = presummed.table.notices;
        calls = Expect_Same_Grid(presummed.grid, raw.grid);
        EXPECT_EQ(incomplete, raw.table.Incomplete());
      } else {
        TrafficRun presummed, raw;
        Traffic(presummed, report, february, true);
        Traffic(raw, report, february, false);
        incomplete = presummed.table.Incomplete();
        notices = presummed.table.notices;
        calls = Expect_Same_Grids(presummed.grids, raw.grids);
        EXPECT_EQ(incomplete, raw.table.Incomplete());
      }
      EXPECT_EQ(incomplete, month_gone);
      if (month_gone) {
        // The count must be zero although February's summary files remain: their figures may not
        // stand in for a month file that is gone.
        EXPECT_EQ(calls, 0);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0],
                  "The month file Report-022024.db is missing, though its summary files remain; its calls are "
                  "missing and the report is incomplete.");
      } else {
        EXPECT_GT(calls, 0);
        // GoogleTest builds the streamed text only when the check fails, and then the list holds
        // at least one notice for front() to return.
        EXPECT_TRUE(notices.empty()) << notices.front();
      }
    }
  }
}

}  // namespace
}  // namespace ovira
