// Deleting the calls of listed extensions: the form's checks, and a month
// whose summaries must still agree with its rows afterwards.
#include "main/store/extension_deletion.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "main/store/call_store.h"
#include "main/store/database.h"
#include "shared/decimal.h"
#include "shared/duration_text.h"
#include "store_entries.h"
#include "store_fixture.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Cell;
using test::Entry;

using Texts = std::vector<std::string>;

TEST(ExtensionList, ItemsGiveExtensionsWithRangesKeepingTheirWidth) {
  struct Case {
    const char* typed;
    const char* cleaned;
    Texts extensions;
  };
  const Case cases[] = {
      {"1000-1009,2010,2020", "1000-1009,2010,2020",
       {"1000", "1001", "1002", "1003", "1004", "1005", "1006", "1007", "1008", "1009", "2010", "2020"}},
      // Later members keep the leading zeros of the first, so 101 and 102
      // (other extensions) are never named.
      {"0100-0102", "0100-0102", {"0100", "0101", "0102"}},
      {"098-101", "098-101", {"098", "099", "100", "101"}},
      {"-2010,2010-", "-2010,2010-", {"2010", "2010"}},
      {"2010-2005", "2010-2005", {}},
      {" 1000 , 1001;1002:1003_1005", "1000,1001,1002,1003-1005", {"1000", "1001", "1002", "1003", "1004", "1005"}},
      {"", "", {}},
      {",,7,", ",,7,", {"7"}},
  };
  for (const auto& c : cases) {
    const ExtensionListInput in = Parse_Extension_List(c.typed);
    EXPECT_EQ(in.cleaned, c.cleaned) << c.typed;
    EXPECT_EQ(in.extensions, c.extensions) << c.typed;
    EXPECT_FALSE(in.too_many) << c.typed;
  }
}

TEST(ExtensionList, TheHundredthItemIsTheLastTypedAndTheListHasALimit) {
  std::string typed;
  for (int i = 1; i <= 105; ++i) typed += std::to_string(i) + ",";
  typed += "999";
  const ExtensionListInput in = Parse_Extension_List(typed);
  ASSERT_EQ(in.extensions.size(), 100u);
  EXPECT_EQ(in.extensions[98], "99");
  EXPECT_EQ(in.extensions[99], "999");

  EXPECT_TRUE(Parse_Extension_List("1-20000").too_many);
  EXPECT_FALSE(Parse_Extension_List("1-10000").too_many);
  EXPECT_FALSE(Parse_Extension_List("1-9999,5").too_many);
  EXPECT_TRUE(Parse_Extension_List("1-9999,5,6").too_many);
}

TEST(DeletionForm, BoxesAreCleanedAndCheckedInOrder) {
  struct Case {
    const char* name;
    DeletionForm form;
    bool ok;
    std::int64_t start, end;
  };
  auto form = [](std::string sd, std::string st, std::string ed, std::string et) {
    DeletionForm f;
    f.start_date = std::move(sd);
    f.start_time = std::move(st);
    f.end_date = std::move(ed);
    f.end_time = std::move(et);
    return f;
  };
  const Case cases[] = {
      {"one day", form("15/01/2024", "00:00", "15/01/2024", "23:59"), true, 20240115, 20240115},
      {"Buddhist-era year", form("15/01/2567", "00:00", "16/01/2567", "17:01"), true, 20240115, 20240116},
      {"blanks are removed", form(" 15 /01/2024", "0 0:00", "15/01/2024 ", "23:59"), true, 20240115, 20240115},
      {"end before start", form("15/01/2024", "00:00", "14/01/2024", "23:59"), false, 0, 0},
      {"end time on the hour", form("15/01/2024", "00:00", "15/01/2024", "17:00"), false, 0, 0},
      {"start time 24:00", form("15/01/2024", "24:00", "15/01/2024", "23:59"), false, 0, 0},
      {"day 32", form("32/01/2024", "00:00", "15/02/2024", "23:59"), false, 0, 0},
      {"month 13", form("15/13/2024", "00:00", "15/01/2025", "23:59"), false, 0, 0},
      {"year 2081", form("15/01/2081", "00:00", "15/01/2081", "23:59"), false, 0, 0},
      {"year 1999", form("15/01/1999", "00:00", "15/01/2024", "23:59"), false, 0, 0},
      {"letters for the day", form("aa/01/2024", "00:00", "15/01/2024", "23:59"), false, 0, 0},
      {"no slashes", form("15-01-2024", "00:00", "15/01/2024", "23:59"), false, 0, 0},
  };
  for (auto c : cases) {
    const auto r = Check_Deletion_Form(c.form);
    ASSERT_EQ(r.has_value(), c.ok) << c.name;
    if (!r) continue;
    EXPECT_EQ(r->start, c.start) << c.name;
    EXPECT_EQ(r->end, c.end) << c.name;
  }
  DeletionForm thai = form("15/01/2567", " 00:00", "15/01/2567", "23:59");
  ASSERT_TRUE(Check_Deletion_Form(thai));
  EXPECT_EQ(thai.start_date, "15/01/2024") << "written back with the converted year";
  EXPECT_EQ(thai.start_time, "00:00");
  EXPECT_EQ(thai.extensions, "1000-1009,2010,2020");
}

TEST(DeletionForm, MonthsOfThePeriodInOrderAcrossTheYear) {
  EXPECT_EQ(Deletion_Month_Files(20231225, 20240205),
            (Texts{"Report-122023.db", "Report-012024.db", "Report-022024.db"}));
  EXPECT_EQ(Deletion_Month_Files(20240110, 20240120), (Texts{"Report-012024.db"}));
}

// A month of calls of several extensions, departments, days and classes,
// stored by the call store with its summaries.
class ExtensionDeletion : public ::testing::Test {
 protected:
  static std::string Call(const std::string& ext, const std::string& date, const std::string& dept,
                          const std::string& klass, const std::string& total, const std::string& show = "1",
                          const std::string& time = "09:15") {
    return Entry({{test::fExtension, ext},
                  {test::fUser, ext},
                  {test::fDate, date},
                  {test::fDepartment, dept + "\\< " + ext + " >"},
                  {test::fDestype, klass},
                  {test::fTotal, total},
                  {test::fShow, show},
                  {test::fTime, time},
                  {test::fLongMin, "2:30"}},
                 "Report-" + date.substr(3, 2) + date.substr(6, 4) + ".db");
  }
  std::vector<std::string> Month() const {
    return {
        Call("0100", "10/01/2024", "Sales", "3", "3.00"),
        Call("101", "10/01/2024", "Sales", "3", "5.00"),  // not 0101: stays
        Call("0101", "10/01/2024", "Sales", "2", "1.50", "1", "14:20"),
        Call("0101", "11/01/2024", "Support", "3", "0", "0"),  // missed
        Call("2010 ", "12/01/2024", "Support", "4", "7.25"),
        Call("2010", "20/01/2024", "Support", "4", "2.00"),   // after the period
        Call("0102", "12/01/2024", "Admin", "3", "4.00"),     // Admin's only call
        Call("0102", "12/01/2024", "Admin", "9", "0"),        // unclassified
        Call("300", "12/01/2024", "Admin", "3", "9.00", "1", "08:05"),
        Call("0100", "10/02/2024", "Sales", "3", "3.00"),     // another month
    };
  }
  // Every summary row of a file as numbers: key columns, then each value
  // cell (a cell no call wrote counts as 0), ordered by key.
  std::map<std::string, std::vector<std::string>> Summary(const std::string& file) {
    std::map<std::string, std::vector<std::string>> out;
    const auto path = app_->path() / "Record" / file;
    if (!std::filesystem::exists(path)) return out;
    const bool hour = file.rfind("HDep", 0) == 0;
    std::string sql = "SELECT Date, Item";
    if (hour) sql += ", \"" + std::string(Summary_Third_Key(SummaryKind::HDep)) + "\"";
    for (const auto& c : Summary_Value_Columns()) sql += ", \"" + c + "\"";
    for (const auto& row : test::Rows_Of_File(path, sql + " FROM Data")) {
      std::string key;
      std::vector<std::string> values;
      const size_t keys = hour ? 3 : 2;
      for (size_t i = 0; i < row.size(); ++i) {
        const std::string cell = row[i].value_or("");
        if (i < keys) {
          key += cell + "|";
        } else if (i % 4 == (keys + 2) % 4) {  // the time cell of a class
          values.push_back(std::to_string(Duration_Text_Seconds(cell == "-" ? "0:00" : cell).value_or(0)));
        } else {
          values.push_back(Decimal::From_Text(cell == "-" ? "0" : cell).Round(2).Format_Plain());
        }
      }
      out[key] = values;
    }
    return out;
  }
  std::vector<std::vector<Cell>> Rows(const std::string& file) {
    return test::Rows_Of_File(app_->path() / "Record" / file, "SELECT Extension, Date FROM Data ORDER BY rowid");
  }
  static constexpr const char* kSummaries[] = {"DDep-012024.db", "MExt-012024.db", "MDep-012024.db",
                                               "HDep-012024.db"};

  std::unique_ptr<test::TempApp> app_ = std::make_unique<test::TempApp>();
  SummaryBuildSwitches switches;
};

TEST_F(ExtensionDeletion, RowsGoAndSummariesEqualAFreshSummingOfWhatRemains) {
  const auto month = Month();
  // Stored in two runs, so the summaries hold rows from both.
  ASSERT_TRUE(Store_Call_Entries(std::vector<std::string>(month.begin(), month.begin() + 5),
                                 CallStoreInputs{switches, nullptr}).ok);
  ASSERT_TRUE(Store_Call_Entries(std::vector<std::string>(month.begin() + 5, month.end()),
                                 CallStoreInputs{switches, nullptr}).ok);
  const auto february_before = test::Bytes_Of(app_->path() / "Record" / "Report-022024.db");
  const auto february_sum_before = Summary("DDep-022024.db");

  DeletionRequest request{Parse_Extension_List("0100-0102,2010").extensions, 20240110, 20240112};
  const DeletionResult r = Delete_Extension_Calls(request, switches);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.rows, 6u);
  EXPECT_EQ(r.months, (Texts{"Report-012024.db"}));
  EXPECT_EQ(Rows("Report-012024.db"), (std::vector<std::vector<Cell>>{{"101", "20240110"},
                                                                      {"2010", "20240120"},
                                                                      {"300", "20240112"}}));
  EXPECT_EQ(test::Bytes_Of(app_->path() / "Record" / "Report-022024.db"), february_before);
  EXPECT_EQ(Summary("DDep-022024.db"), february_sum_before);

  std::map<std::string, std::map<std::string, std::vector<std::string>>> after;
  for (const char* file : kSummaries) after[file] = Summary(file);
  // A fresh summing of the calls that remain, in an installation of its own.
  {
    test::TempApp fresh;
    std::vector<std::string> remaining = {month[1], month[5], month[8]};
    ASSERT_TRUE(Store_Call_Entries(remaining, CallStoreInputs{switches, nullptr}).ok);
    for (const char* file : kSummaries) EXPECT_EQ(after[file], Summary(file)) << file;
    EXPECT_EQ(Summary("DDep-012024.db").size(), 3u) << "Admin keeps its 12 January row for extension 300";
  }
  // The store goes on summing new calls of the month, also ones that take
  // the rowids the deleted calls gave back.
  const std::vector<std::string> later = {Call("400", "12/01/2024", "Admin", "3", "1.00")};
  ASSERT_TRUE(Store_Call_Entries(later, CallStoreInputs{switches, nullptr}).ok);
  const auto mdep = Summary("MDep-012024.db");
  ASSERT_TRUE(mdep.count("202401|Admin|"));
  EXPECT_EQ(mdep.at("202401|Admin|")[8], Decimal::From_Text("10.00").Round(2).Format_Plain()) << "9.00 + 1.00";
  EXPECT_EQ(mdep.at("202401|Admin|")[9], Decimal::From_Text("2").Round(2).Format_Plain());
}

// A deletion over a month and its four summaries killed at its commit (as
// SQLite is about to delete the journal the five files share: nothing is
// committed), just after it (that journal deleted, each file's own left
// behind: the deletion stands), and early in it (the shared journal written
// and synced, before any file's journal names it: SQLite would leave it for
// good). The next start's settling of the journals says what it found: a
// rollback only where there was one, the stored data standing either way,
// and no journal of any kind is left. An empty journal beside each file,
// which SQLite passes by for good, is removed and named.
TEST_F(ExtensionDeletion, TheNextStartSettlesAKillAtOrJustAfterTheCommitAsTheDataStand) {
  enum class Left { SharedWritten, AtCommit, AfterCommit, EmptyJournals };
  struct Case {
    const char* name;
    Left left;
    const char* before;  // the start's line for each file, before its name
    const char* after;   // and after it
  };
  const Case cases[] = {
      // No file was written yet: each journal's header is still unfinished.
      {"killed once the shared journal is written", Left::SharedWritten, "a never completed leftover database journal of ",
       " is removed; the stored data stand"},
      {"killed at the commit", Left::AtCommit, "the unfinished transaction of ",
       " is rolled back (a leftover database journal); the data stored before it stand"},
      {"killed just after the commit", Left::AfterCommit, "a leftover database journal of ",
       " is removed: its transaction had been committed, and the stored data stand"},
      {"an empty journal beside each file", Left::EmptyJournals, "an empty leftover database journal of ",
       " is removed; the stored data stand"},
  };
  const DeletionRequest request{Parse_Extension_List("0100-0102,2010").extensions, 20240110, 20240112};
  const Texts files{"DDep-012024.db", "HDep-012024.db", "MDep-012024.db", "MExt-012024.db", "Report-012024.db"};
  auto leftovers = [this] {
    Texts out;
    for (const std::string& name : test::Folder_Names(app_->path() / "Record"))
      if (name.find("-journal") != std::string::npos || name.find("-mj") != std::string::npos) out.push_back(name);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app_.reset();
    app_ = std::make_unique<test::TempApp>();
    ASSERT_TRUE(Store_Call_Entries(Month(), CallStoreInputs{switches, nullptr}).ok);
    const bool stands = c.left == Left::AfterCommit;
    const bool undone = c.left == Left::AtCommit || c.left == Left::SharedWritten;
    std::string shared;  // the shared journal left, by name
    if (c.left == Left::EmptyJournals) {
      ASSERT_TRUE(Delete_Extension_Calls(request, switches).ok);
      for (const std::string& f : files) std::ofstream(app_->path() / "Record" / (f + "-journal"));
    } else {
      const test::SharedJournalStep step = c.left == Left::SharedWritten ? test::SharedJournalStep::Written
                                           : stands                      ? test::SharedJournalStep::Deleted
                                                                         : test::SharedJournalStep::AboutToDelete;
      ASSERT_TRUE(test::Killed_In_Child([&] {
        if (test::Die_At_Shared_Journal(step)) Delete_Extension_Calls(request, switches);
      }));
      const Texts left = leftovers();
      ASSERT_EQ(left.size(), files.size() + (stands ? 0 : 1)) << "each file's journal, and the shared one";
      for (const std::string& name : left)
        if (name.find("-mj") != std::string::npos) shared = name;
      if (!stands) {
        ASSERT_EQ(shared.rfind("Report-012024.db-mj", 0), 0u) << shared;
      }
    }

    const std::size_t logged = app_->Diag_Texts("store").size();
    Texts settled = files;
    // SQLite removes a shared journal itself once it plays back the last
    // journal that names it; one that no journal names is the start's.
    if (c.left == Left::SharedWritten) settled.push_back(shared);
    EXPECT_EQ(Settle_Hot_Journals(app_->path() / "Record"), settled);
    EXPECT_EQ(leftovers(), Texts{});
    const Texts all = app_->Diag_Texts("store");
    const Texts lines(all.begin() + static_cast<std::ptrdiff_t>(std::min(logged, all.size())), all.end());
    Texts expected;
    for (const std::string& f : files) expected.push_back(c.before + f + c.after);
    if (c.left == Left::SharedWritten)
      expected.push_back("a leftover shared journal " + shared +
                         " that no database journal names is removed; the stored data stand");
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(Rows("Report-012024.db").size(), undone ? Month().size() - 1 : 3u)
        << "January's calls, all of them or the ones the deletion left";
    // The month and its summaries agree: a deletion that stands leaves
    // nothing to delete, one that was undone goes through whole.
    const DeletionResult again = Delete_Extension_Calls(request, switches);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(again.rows, undone ? 6u : 0u);
    EXPECT_TRUE(Settle_Hot_Journals(app_->path() / "Record").empty()) << "nothing left to settle";
  }
}


// Another connection (a report, the web server) that holds a file of the
// period in its write-ahead log keeps that file out of a common commit: the
// deletion then touches no month at all and says which month is in use.
TEST_F(ExtensionDeletion, AFileHeldByAnotherConnectionStopsTheDeletionWithNothingDeleted) {
  struct Case {
    const char* held;
    std::int64_t start, end;
    const char* failed_month;
  };
  const Case cases[] = {
      {"DDep-012024.db", 20240110, 20240112, "Report-012024.db"},
      {"HDep-012024.db", 20240110, 20240112, "Report-012024.db"},
      {"Report-012024.db", 20240110, 20240112, "Report-012024.db"},
      // January is free, but February is held: January keeps its calls too.
      {"MExt-022024.db", 20240110, 20240210, "Report-022024.db"},
  };
  ASSERT_TRUE(Store_Call_Entries(Month(), CallStoreInputs{switches, nullptr}).ok);
  const DeletionRequest request{Parse_Extension_List("0100-0102,2010").extensions, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    std::map<std::string, std::map<std::string, std::vector<std::string>>> before;
    for (const char* file : kSummaries) before[file] = Summary(file);
    const auto january = Rows("Report-012024.db");
    const auto february = Rows("Report-022024.db");
    {
      SQLite::Database holder((app_->path() / "Record" / c.held).string(), SQLite::OPEN_READWRITE);
      ASSERT_EQ(holder.execAndGet("PRAGMA journal_mode").getString(), "wal");
      holder.execAndGet("SELECT count(*) FROM Data");
      DeletionRequest period = request;
      period.start = c.start;
      period.end = c.end;
      const DeletionResult r = Delete_Extension_Calls(period, switches);
      EXPECT_FALSE(r.ok);
      EXPECT_TRUE(r.in_use) << r.error;
      EXPECT_EQ(r.failed_month, c.failed_month);
      EXPECT_EQ(r.rows, 0u);
      EXPECT_TRUE(r.months.empty());
    }
    EXPECT_EQ(Rows("Report-012024.db"), january);
    EXPECT_EQ(Rows("Report-022024.db"), february);
    for (const char* file : kSummaries) EXPECT_EQ(Summary(file), before[file]) << file;
    // The store takes the files back into its log, as a running program would.
    ASSERT_TRUE(Store_Call_Entries(std::vector<std::string>{Call("500", "20/01/2024", "Admin", "3", "1.00"),
                                                            Call("500", "20/02/2024", "Admin", "3", "1.00")},
                                   CallStoreInputs{switches, nullptr}).ok);
  }
  // Once nothing holds the files the same deletion goes through.
  const DeletionResult r = Delete_Extension_Calls(DeletionRequest{request.extensions, 20240110, 20240112}, switches);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.rows, 6u);
}

}  // namespace
}  // namespace ovira
