// The summary files follow their month file: each commits apart and sums the
// month's rows past its own mark, so a damaged, deleted or stale summary file
// never stops the calls and ends up with the sums a fresh build gives.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "main/intake/save_schedule.h"
#include "main/store/call_store.h"
#include "store_entries.h"
#include "store_fixture.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Cell;
using test::Entry;
using Rows = std::vector<std::vector<Cell>>;
using AllSummaries = std::map<std::string, Rows>;

SummaryBuildSwitches Every_Kind() {
  SummaryBuildSwitches s;
  s.bDExt = s.bWDep = true;
  return s;
}

// Calls of two days, several users, departments, hours and classes, a missed
// call and an unclassified one.
std::vector<std::string> Calls(int from, int count) {
  std::vector<std::string> out;
  for (int n = from; n < from + count; ++n) {
    const std::string user = std::to_string(201 + n % 3);
    out.push_back(Entry({{test::fUser, user},
                         {test::fExtension, user},
                         {test::fDate, n % 2 ? "30/01/2024" : "31/01/2024"},
                         {test::fTime, n % 4 < 2 ? "09:15" : "14:40"},
                         {test::fDepartment, n % 5 ? "Sales" : "Support"},
                         {test::fDestype, std::to_string(1 + n % 9)},
                         {test::fShow, n % 7 == 3 ? "0" : "1"},
                         {test::fTotal, std::to_string(n) + ".25"},
                         {test::fLongMin, "0:" + std::to_string(10 + n % 40)}}));
  }
  return out;
}

std::vector<std::uint64_t> Ids(int from, int count) {
  std::vector<std::uint64_t> ids;
  for (int n = from; n < from + count; ++n) ids.push_back(static_cast<std::uint64_t>(n + 1));
  return ids;
}

Rows Summary_Of(const test::TempApp& app, const std::string& name) {
  return test::Rows_Of_File(app / ("Record/" + name), "SELECT * FROM Data ORDER BY 1, 2, 3, 4");
}

AllSummaries Summaries_Of(const test::TempApp& app) {
  AllSummaries out;
  for (SummaryKind kind : kSummaryKinds) {
    const std::string name = Summary_File_Name(kind, "Report-012024.db");
    out[name] = Summary_Of(app, name);
  }
  return out;
}

size_t Month_Rows(const test::TempApp& app) {
  SQLite::Database db((app / "Record/Report-012024.db").string(), SQLite::OPEN_READONLY, kDatabaseBusyTimeoutMs);
  return static_cast<size_t>(db.execAndGet("SELECT count(*) FROM Data").getInt64());
}

// What a store of these calls into an empty folder gives.
AllSummaries Fresh_Build(const std::vector<std::string>& calls) {
  test::TempApp fresh;
  const SummaryBuildSwitches switches = Every_Kind();
  EXPECT_TRUE(Store_Call_Entries(calls, CallStoreInputs{switches, nullptr}).ok);
  return Summaries_Of(fresh);
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class SummaryCatchUp : public ::testing::Test {
 protected:
  StoreTickResult Store(const std::vector<std::string>& entries, const std::vector<std::uint64_t>& ids = {}) {
    CallStoreSession session;
    return Store_Call_Entries(entries, CallStoreInputs{switches, nullptr}, session, ids);
  }

  test::TempApp app;
  SummaryBuildSwitches switches = Every_Kind();
};

// A summary file of garbage bytes holds up nothing: the month's rows are
// stored, the log and the queue's status line name the summary file (not the
// healthy month file), and once the file is removed or put back from an
// earlier copy the next store brings it to the sums of a fresh build.
TEST_F(SummaryCatchUp, DamagedSummaryFileDoesNotStopTheCallsAndCatchesUpOnceRepaired) {
  enum class Repair { Removed, EarlierCopyPutBack };
  for (Repair repair : {Repair::Removed, Repair::EarlierCopyPutBack}) {
    SCOPED_TRACE(repair == Repair::Removed ? "removed" : "earlier copy put back");
    test::TempApp run;
    const auto first = Calls(0, 12), second = Calls(12, 5), later = Calls(17, 4), third = Calls(21, 2);
    ASSERT_TRUE(Store(first).ok);
    const auto ddep = run / "Record/DDep-012024.db";
    std::filesystem::copy_file(ddep, run / "earlier-DDep.db");
    run.Write("Record/DDep-012024.db", std::string(5000, '\x5a') + "not a database");

    const auto r = Store(second);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.committed, second.size());
    EXPECT_EQ(Month_Rows(run), first.size() + second.size());
    const std::string log = run.Read_Diag_Log();
    EXPECT_TRUE(run.Diag_Has("store", "summary file DDep-012024.db cannot be written")) << log;
    EXPECT_EQ(log.find("Report-012024.db failed"), std::string::npos) << log;
    // The other summaries are not held back by the broken one.
    EXPECT_EQ(Summary_Of(run, "MDep-012024.db"), Fresh_Build(Joined(first, second))["MDep-012024.db"]);

    PendingQueue q;
    PendingStoreSchedule schedule;
    Show_Queue_Status(schedule, q, SystemSettings{});
    EXPECT_NE(schedule.LabelDBase.find("DDep-012024.db"), std::string::npos) << schedule.LabelDBase;
    EXPECT_EQ(schedule.LabelDBase.find("Report-012024.db"), std::string::npos) << schedule.LabelDBase;

    // Still broken at the next store: the calls go on, the failure is
    // logged once.
    ASSERT_TRUE(Store(later).ok);
    EXPECT_EQ(Month_Rows(run), first.size() + second.size() + later.size());
    size_t logged = 0;
    for (const auto& line : run.Diag_Texts("store")) logged += line.find("DDep-012024.db cannot") != std::string::npos;
    EXPECT_EQ(logged, 1u) << run.Read_Diag_Log();

    if (repair == Repair::Removed) {
      std::filesystem::remove(ddep);
    } else {
      std::filesystem::copy_file(run / "earlier-DDep.db", ddep, std::filesystem::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(Store(third).ok);
    const auto all = Joined(Joined(Joined(first, second), later), third);
    EXPECT_EQ(Summaries_Of(run), Fresh_Build(all));
    EXPECT_TRUE(run.Diag_Has("store", "summary file DDep-012024.db is up to date with its month file again"));
    Show_Queue_Status(schedule, q, SystemSettings{});
    EXPECT_EQ(schedule.LabelDBase.find("DDep-012024.db"), std::string::npos) << schedule.LabelDBase;
    EXPECT_TRUE(Summary_Trouble_Text().empty()) << Summary_Trouble_Text() << run.Read_Diag_Log();
  }
}

// A summary file that is missing while its month holds calls (deleted, or a
// kind switched on later) is made and summed from the whole month.
TEST_F(SummaryCatchUp, MissingSummaryFileIsBuiltFromTheWholeMonth) {
  const auto first = Calls(0, 10), second = Calls(10, 3);
  SummaryBuildSwitches fewer = switches;
  fewer.bWDep = false;
  ASSERT_TRUE(Store_Call_Entries(first, CallStoreInputs{fewer, nullptr}).ok);
  ASSERT_FALSE(std::filesystem::exists(app / "Record/WDep-012024.db"));
  std::filesystem::remove(app / "Record/HDep-012024.db");

  ASSERT_TRUE(Store(second).ok);
  EXPECT_EQ(Summaries_Of(app), Fresh_Build(Joined(first, second)));
}

// A summary file made before summaries carried a mark was kept in step with
// its month: it is taken as caught up, never summed a second time.
TEST_F(SummaryCatchUp, SummaryFileWithoutAMarkIsTakenAsCaughtUp) {
  const auto first = Calls(0, 8), second = Calls(8, 4);
  ASSERT_TRUE(Store(first).ok);
  for (SummaryKind kind : kSummaryKinds) {
    SQLite::Database db((app / ("Record/" + Summary_File_Name(kind, "Report-012024.db"))).string(),
                        SQLite::OPEN_READWRITE);
    db.exec("DROP TABLE SummaryMark");
  }
  ASSERT_TRUE(Store(second).ok);
  EXPECT_EQ(Summaries_Of(app), Fresh_Build(Joined(first, second)));
}

// The process is killed after the month's commit while a summary file waits
// for a lock; the next start stores the journaled entries again, which are
// passed over as stored, and brings every summary to the month file.
TEST_F(SummaryCatchUp, KillBetweenTheMonthCommitAndTheSummaryCommitsIsMadeGoodAtTheNextOpen) {
  const auto first = Calls(0, 6), second = Calls(6, 11);
  ASSERT_TRUE(Store(first, Ids(0, 6)).ok);

  // Another program holds the write lock of one summary file: the child
  // stores the month's rows, then waits on that file and is killed there.
  SQLite::Database holder((app / "Record/MDep-012024.db").string(), SQLite::OPEN_READWRITE);
  holder.exec("BEGIN IMMEDIATE");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Store(second, Ids(6, 11));
    ::_exit(0);
  }
  bool month_committed = false;
  for (int wait = 0; wait < 1000 && !month_committed; ++wait) {
    month_committed = Month_Rows(app) == first.size() + second.size();
    if (!month_committed) ::usleep(10'000);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  holder.exec("ROLLBACK");
  ASSERT_TRUE(month_committed);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child must die between the commits";
  EXPECT_NE(Summary_Of(app, "MDep-012024.db"), Fresh_Build(Joined(first, second))["MDep-012024.db"])
      << "MDep is behind its month";

  const auto r = Store(second, Ids(6, 11));
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.rows, 0u) << "the month holds them already";
  EXPECT_EQ(Month_Rows(app), first.size() + second.size());
  EXPECT_EQ(Summaries_Of(app), Fresh_Build(Joined(first, second)));
}

// A stop after a month's commit and before its summaries' commits, and no
// call of that month ever again (a month that is over): the start brings
// every summary file level with its month, and a later start finds them
// level and only reads them.
TEST_F(SummaryCatchUp, TheStartBringsTheSummariesLevelWithTheirMonthWithoutANewCall) {
  namespace fs = std::filesystem;
  const auto first = Calls(0, 9), second = Calls(9, 7);
  ASSERT_TRUE(Store(first).ok);
  fs::create_directories(app / "kept");
  for (SummaryKind kind : kSummaryKinds) {
    const std::string name = Summary_File_Name(kind, "Report-012024.db");
    fs::copy_file(app / ("Record/" + name), app / ("kept/" + name));
  }
  ASSERT_TRUE(Store(second).ok);
  // The summary files as the commits before the stop left them.
  for (SummaryKind kind : kSummaryKinds) {
    const std::string name = Summary_File_Name(kind, "Report-012024.db");
    fs::copy_file(app / ("kept/" + name), app / ("Record/" + name), fs::copy_options::overwrite_existing);
  }
  ASSERT_NE(Summaries_Of(app), Fresh_Build(Joined(first, second)));

  Catch_Up_Month_Summaries(switches);
  EXPECT_EQ(Summaries_Of(app), Fresh_Build(Joined(first, second)));
  EXPECT_EQ(Month_Rows(app), first.size() + second.size());
  const auto brought = [&] {
    std::size_t n = 0;
    for (const std::string& line : app.Diag_Texts("store"))
      n += line.find("the summary files of Report-012024.db are brought level with its calls") != std::string::npos;
    return n;
  };
  EXPECT_EQ(brought(), 1u) << app.Read_Diag_Log();
  Catch_Up_Month_Summaries(switches);
  EXPECT_EQ(brought(), 1u) << "a level month is only read";
  EXPECT_EQ(Summaries_Of(app), Fresh_Build(Joined(first, second)));
}

}  // namespace
}  // namespace ovira
