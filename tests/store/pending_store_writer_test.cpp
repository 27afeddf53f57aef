// The store's own thread: entries handed to it stay queued and journaled
// until it reports them committed, a failure keeps the rest first in line,
// and a process killed while it writes stores every journaled call exactly
// once at the next start.
#include "main/store/pending_store_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>

#include "../parsers/parser_harness.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "shared/text.h"
#include "store_entries.h"
#include "store_fixture.h"
#include "support/call_road.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// A store that takes what it is handed and answers as told; `hold` keeps a
// write going until the test lets it end.
struct GatedStore {
  std::mutex lock;
  std::condition_variable changed;
  bool hold = false;
  bool writing = false;
  std::size_t commit_at_most = SIZE_MAX;
  std::vector<std::string> stored;

  std::size_t operator()(std::span<const std::string> entries) {
    std::unique_lock<std::mutex> h(lock);
    writing = true;
    changed.notify_all();
    changed.wait(h, [this] { return !hold; });
    writing = false;
    const std::size_t n = std::min(entries.size(), commit_at_most);
    stored.insert(stored.end(), entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
  }
  void Wait_Until_Writing() {
    std::unique_lock<std::mutex> h(lock);
    changed.wait(h, [this] { return writing; });
  }
  void Release() {
    std::lock_guard<std::mutex> h(lock);
    hold = false;
    changed.notify_all();
  }
};

std::string Pending_Entry(int n) { return "Report-012024.db|call " + std::to_string(n); }

// The entries of the journal's whole writes: lines behind the last closing
// line ("#<identity>#" alone) belong to a write a kill cut short.
std::vector<std::string> Journal_Entries(const test::TempApp& app) {
  std::vector<std::string> out;
  std::size_t whole = 0;
  for (const auto& line : Split_Text(app.Read("DBaseLog.txt"), "\n")) {
    const auto end = line.find('#', 1);
    if (line.empty() || line[0] != '#' || end == std::string::npos) continue;
    if (end + 1 >= line.size()) {
      if (line != "#0#") whole = out.size();
      continue;
    }
    out.push_back(line.substr(end + 1));
  }
  out.resize(whole);
  return out;
}

// While a write is going, its entries are still queued and journaled and
// the road goes on queueing; only what the write committed leaves the
// queue. The journal keeps the lines of stored entries while others wait,
// and goes once nothing waits.
TEST(PendingStoreWriter, EntriesLeaveTheQueueOnlyOnceTheirWriteIsCommitted) {
  test::TempApp app;
  GatedStore store;
  store.hold = true;
  PendingQueue q;
  PendingStoreWriter writer([&store](std::span<const std::string> e) { return store(e); });
  for (int n = 1; n <= 3; ++n) Queue_Pending_Entry(q, Pending_Entry(n));
  ASSERT_TRUE(Hand_Pending_Store(q, writer));
  store.Wait_Until_Writing();
  EXPECT_EQ(writer.Handed(), 3u);
  Queue_Pending_Entry(q, Pending_Entry(4));
  EXPECT_FALSE(Take_Pending_Store(q, writer, false)) << "the write is still going";
  EXPECT_EQ(q.entries.size(), 4u);
  EXPECT_EQ(Journal_Entries(app), (std::vector<std::string>{Pending_Entry(1), Pending_Entry(2), Pending_Entry(3)}))
      << "written before the hand-over";

  store.Release();
  EXPECT_EQ(Take_Pending_Store(q, writer, true), std::optional<std::size_t>(3));
  EXPECT_EQ(q.entries, (std::vector<std::string>{Pending_Entry(4)}));
  EXPECT_EQ(Journal_Entries(app).size(), 3u) << "stored lines stay while an entry waits";

  ASSERT_TRUE(Hand_Pending_Store(q, writer));
  EXPECT_EQ(Take_Pending_Store(q, writer, true), std::optional<std::size_t>(1));
  EXPECT_TRUE(q.entries.empty());
  EXPECT_FALSE(std::filesystem::exists(app / "DBaseLog.txt")) << "nothing waits: the journal goes";
  EXPECT_TRUE(Sync_Pending_Journal(q)) << "a journal that went holds nothing left to sync";
  EXPECT_EQ(store.stored,
            (std::vector<std::string>{Pending_Entry(1), Pending_Entry(2), Pending_Entry(3), Pending_Entry(4)}));
  EXPECT_FALSE(Hand_Pending_Store(q, writer)) << "nothing to hand over";
}

// A write that commits part of its entries: the rest stay first in line,
// before the entries queued meanwhile, the journal holds exactly what waits,
// and the status line shows the trouble until a later write succeeds.
TEST(PendingStoreWriter, FailureKeepsTheRestFirstInLine) {
  test::TempApp app;
  GatedStore store;
  store.commit_at_most = 2;
  PendingQueue q;
  PendingStoreWriter writer([&store](std::span<const std::string> e) { return store(e); });
  for (int n = 1; n <= 5; ++n) Queue_Pending_Entry(q, Pending_Entry(n));
  ASSERT_TRUE(Hand_Pending_Store(q, writer));
  Queue_Pending_Entry(q, Pending_Entry(6));
  EXPECT_EQ(Take_Pending_Store(q, writer, true), std::optional<std::size_t>(2));
  EXPECT_EQ(q.entries,
            (std::vector<std::string>{Pending_Entry(3), Pending_Entry(4), Pending_Entry(5), Pending_Entry(6)}));
  EXPECT_EQ(q.str_Store_Trouble, kStoreTroubleText);
  EXPECT_EQ(Journal_Entries(app),
            (std::vector<std::string>{Pending_Entry(3), Pending_Entry(4), Pending_Entry(5), Pending_Entry(6)}));

  store.commit_at_most = SIZE_MAX;
  ASSERT_TRUE(Hand_Pending_Store(q, writer));
  EXPECT_EQ(Take_Pending_Store(q, writer, true), std::optional<std::size_t>(4));
  EXPECT_TRUE(q.entries.empty());
  EXPECT_TRUE(q.str_Store_Trouble.empty());
  EXPECT_EQ(store.stored.size(), 6u);
}

// A store that throws is a write that committed nothing: every entry stays.
TEST(PendingStoreWriter, AStoreThatThrowsKeepsEveryEntry) {
  test::TempApp app;
  PendingQueue q;
  PendingStoreWriter writer([](std::span<const std::string>) -> std::size_t { throw std::runtime_error("locked"); });
  for (int n = 1; n <= 2; ++n) Queue_Pending_Entry(q, Pending_Entry(n));
  ASSERT_TRUE(Hand_Pending_Store(q, writer));
  EXPECT_EQ(Take_Pending_Store(q, writer, true), std::optional<std::size_t>(0));
  EXPECT_EQ(q.entries.size(), 2u);
  EXPECT_EQ(q.str_Store_Trouble, kStoreTroubleText);
  EXPECT_TRUE(app.Diag_Has("store", "locked")) << app.Read_Diag_Log();
}

// While the journal cannot be written (a folder has taken its name), the
// writer is handed only the leading calls no intake line stands behind (a
// reload's): a live call stored before its journal line is durable would be
// parsed again from the intake file after a stop and stored twice.
TEST(PendingStoreWriter, CallsWhoseJournalLinesCannotBeWrittenAreNotHandedOver) {
  test::TempApp app;
  GatedStore store;
  PendingQueue q;
  PendingStoreWriter writer([&store](std::span<const std::string> e) { return store(e); });
  Queue_Pending_Entry(q, Pending_Entry(1), false);  // a reload's
  q.source_identity = 7;
  for (int n = 2; n <= 3; ++n) Queue_Pending_Entry(q, Pending_Entry(n));
  app.Write("DBaseLog.txt/in the way", "");
  ASSERT_TRUE(Hand_Pending_Store(q, writer));
  EXPECT_EQ(writer.Handed(), 1u);
  EXPECT_EQ(Take_Pending_Store(q, writer, true), std::optional<std::size_t>(1));
  EXPECT_EQ(store.stored, (std::vector<std::string>{Pending_Entry(1)}));
  EXPECT_EQ(q.entries, (std::vector<std::string>{Pending_Entry(2), Pending_Entry(3)}));
  EXPECT_FALSE(Hand_Pending_Store(q, writer)) << "nothing may go until the journal is written";
  EXPECT_EQ(q.entries.size(), 2u);
}

// The journal is cut only when the store says the calls it lets go of are
// durable: otherwise their lines stay.
TEST(PendingStoreWriter, JournalKeepsItsLinesWhileTheStoredCallsAreNotDurable) {
  test::TempApp app;
  PendingQueue q;
  bool durable = false;
  q.before_journal_cut = [&durable] { return durable; };
  PendingStoreWriter writer([](std::span<const std::string> e) { return e.size(); });
  for (int n = 1; n <= 2; ++n) Queue_Pending_Entry(q, Pending_Entry(n));
  ASSERT_TRUE(Hand_Pending_Store(q, writer));
  EXPECT_EQ(Take_Pending_Store(q, writer, true), std::optional<std::size_t>(2));
  EXPECT_EQ(Journal_Entries(app).size(), 2u);
  durable = true;
  Queue_Pending_Entry(q, Pending_Entry(3));
  ASSERT_TRUE(Hand_Pending_Store(q, writer));
  EXPECT_EQ(Take_Pending_Store(q, writer, true), std::optional<std::size_t>(1));
  EXPECT_FALSE(std::filesystem::exists(app / "DBaseLog.txt"));
}

std::string Avaya_Call(int n) {
  char date[8], time[8], number[16];
  std::snprintf(date, sizeof date, "01%02d24", 1 + n / 5000 % 28);
  std::snprintf(time, sizeof time, "%02d%02d", n / 60 % 24, n % 60);
  std::snprintf(number, sizeof number, "02%07d", n);
  return test::Record_Line(124, {{1, date}, {8, time}, {13, "00125"}, {21, "0081"}, {31, "1001"}, {39, number},
                                 {60, std::to_string(200 + n % 3)}, {124, "0"}});
}

std::int64_t Scalar(const std::filesystem::path& file, const std::string& sql) {
  const auto rows = test::Rows_Of_File(file, sql);
  return rows.empty() || !rows[0][0] ? 0 : std::stoll(*rows[0][0]);
}

// The month's rows as another program sees them while the file is being
// made and written: none until it can be read.
std::int64_t Rows_So_Far(const std::filesystem::path& month) {
  try {
    std::error_code ec;
    return std::filesystem::exists(month, ec) ? Scalar(month, "SELECT count(*) FROM Data") : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

// Kills the child however the test ends.
struct KilledAtTheEnd {
  pid_t child;
  int status = 0;
  ~KilledAtTheEnd() { Kill(); }
  void Kill() {
    if (child <= 0) return;
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    child = 0;
  }
};

// The road rates ticks of calls and hands each to the writer while the
// process is killed at some moment of its writing. The next start takes the
// journal back and stores it: every journaled call is in its month exactly
// once, and every summary holds what its month holds.
TEST(PendingStoreWriter, KilledWhileTheWriterWritesEveryJournaledCallIsStoredOnce) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    test::TempApp app;
    app.Make_Folder("Record");
    const auto month = app / "Record/Report-012024.db";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      test::CallRoad road;
      road.Add_Trunk("1001", "CO Line 1");
      for (int e = 200; e < 203; ++e) road.Add_Extension(std::to_string(e), "[ PABX ]\\Dept " + std::to_string(e));
      for (int n = 0;; ++n) {
        road.Live_Line(Avaya_Call(n));
        if (n % 500 == 499) road.Store_Behind();
      }
    }
    KilledAtTheEnd guard{child};
    // Killed once some ticks are stored, at a moment that moves with the round.
    for (int wait = 0; wait < 5000 && Rows_So_Far(month) < 1500; ++wait) ::usleep(2'000);
    ::usleep(static_cast<useconds_t>(1'000 + round * 7'000));
    guard.Kill();
    ASSERT_TRUE(WIFSIGNALED(guard.status));
    const std::vector<std::string> journaled = Journal_Entries(app);

    SummaryBuildSwitches switches;
    CallStoreSession session;
    PendingQueue next_start;
    Load_Pending_Queue(next_start);
    Run_Pending_Store(next_start, [&](std::span<const std::string> e, std::span<const JournalIdentity> ids) {
      return Store_Pending_Entries(e, CallStoreInputs{switches}, session, ids);
    });
    EXPECT_TRUE(next_start.entries.empty());
    // The month is opened for writing again: its summaries catch up, also
    // with a tick the kill left unsummed.
    ASSERT_TRUE(Store_Call_Entries(std::vector<std::string>{test::Entry_Of({{test::fDialNumber, "0299999999"}})},
                                   CallStoreInputs{switches}, session)
                    .ok);
    session.Close();

    const std::int64_t rows = Scalar(month, "SELECT count(*) FROM Data");
    EXPECT_GE(rows, 1500);
    std::set<std::string> numbers;
    std::size_t all_rows = 0;
    for (const char* file : {"Report-122023.db", "Report-012024.db"}) {
      if (!std::filesystem::exists(app / "Record" / file)) continue;
      for (const auto& r : test::Rows_Of_File(app / "Record" / file, "SELECT DialNumber FROM Data")) {
        numbers.insert(r[0].value_or(""));
        ++all_rows;
      }
    }
    EXPECT_EQ(all_rows, numbers.size()) << "no call stored twice";
    for (const auto& entry : journaled) {
      const auto fields = Split_Queue_Entry(entry);
      ASSERT_TRUE(fields) << entry;
      EXPECT_TRUE(numbers.count(Trim_Blanks(fields->values[3]))) << "journaled and not stored: " << entry;
    }
    // Each summary counts every call of the month once.
    const auto& columns = Summary_Value_Columns();
    std::string counted;
    for (size_t c = 0; c < 8; ++c)
      counted += (counted.empty() ? "" : " + ") + std::string("sum(CAST(") + Quote_Name(columns[c * 4 + 1]) +
                 " AS INTEGER)) + sum(CAST(" + Quote_Name(columns[c * 4 + 3]) + " AS INTEGER))";
    const std::int64_t classed =
        Scalar(month, "SELECT count(*) FROM Data WHERE CAST(Destype AS INTEGER) BETWEEN 1 AND 8");
    for (const char* summary : {"DDep-012024.db", "MDep-012024.db", "DExt-012024.db", "MExt-012024.db"}) {
      if (!std::filesystem::exists(app / "Record" / summary)) continue;
      EXPECT_EQ(Scalar(app / "Record" / summary, "SELECT " + counted + " FROM Data"), classed) << summary;
    }
  }
}

}  // namespace
}  // namespace ovira
