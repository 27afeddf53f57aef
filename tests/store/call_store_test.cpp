/*
 * Checks how queued call entries become rows of month files and of the summary files beside them.
 * The plain tests follow the stages of one entry: the split into 31 values, the adjustment of
 * those values, the date and time numbers, the summary keys and the cells a call adds to. The
 * CallStore tests run those stages together against real SQLite files under a temporary Record
 * folder, tick after tick. They pin down what is committed, rolled back, refused or retried, and
 * when a session's remembered rows must give way to the files. A rebuild writes its month aside
 * between Begin and Finish, so the originals are compared before and after the swap.
 */
#include "main/store/call_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "store_entries.h"
#include "store_fixture.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Cell;
using test::Entry;

// A queue entry is the month file name followed by values that are each closed by a |. The table
// breaks one part at a time, so a failing case name points at the rule that slipped.
TEST(SplitQueueEntry, OnlyThirtyOneValuesOfAMonthFileAreACall) {
  struct Case {
    const char* name;
    std::string entry;
    bool call;
  };
  // The name Report-012024.db is 16 characters long, so good.substr(16) is the rest of the entry
  // from the first separator on. The cases with another file name paste that rest behind it, which
  // keeps their 31 values intact and makes the name the sole difference.
  const std::string good = Entry({});
  const Case cases[] = {
      {"well formed", good, true},
      {"blanks around", "  " + good + "  ", true},
      {"older .mdb name", "Report-012024.mdb" + good.substr(16), true},
      {"30 values", good.substr(0, good.size() - 1), false},
      {"32 values (a | inside a value)", Entry({{test::fNameEnglish, "A|B"}}), false},
      {"text after the last |", good + "x", false},
      {"a path for a file", "../Report-012024.db" + good.substr(16), false},
      {"month 13", "Report-132024.db" + good.substr(16), false},
      {"other extension", "Report-012024.txt" + good.substr(16), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    // Accepted entries must all come out with the .db name, including the one queued under the
    // older .mdb name.
    const auto f = Split_Queue_Entry(c.entry);
    EXPECT_EQ(f.has_value(), c.call) << c.name;
    // EXPECT_EQ does not stop the test, so an entry refused by mistake reaches this point with an
    // empty optional; testing f first keeps the next lines from reading through it.
    if (f && c.call) {
      EXPECT_EQ(f->month_file, "Report-012024.db") << c.name;
      EXPECT_EQ(f->values[test::fDate], "31/01/2024") << c.name;
    }
  }
}

// The department loses its trailing extension part together with the backslash before it: "[ PABX
// ]\Sales\< 1234 >" becomes "[ PABX ]\Sales", and a text that is nothing but that part becomes
// empty. A Space of exactly "1" is stored as empty while "3" is kept. Dial numbers are trimmed,
// but " 3 " in Space is not.
TEST(AdjustDataValues, AsTheMonthTableStoresThem) {
  struct Case {
    int field;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {test::fSpace, "1", ""},
      {test::fSpace, "3", "3"},
      {test::fSpace, " 3 ", " 3 "},  // Show and Space stay as they are
      {test::fDepartment, "[ PABX ]\\Sales\\< 1234 >", "[ PABX ]\\Sales"},
      {test::fDepartment, "Sales", "Sales"},
      {test::fDepartment, "< 1234 >", ""},
      {test::fDepartment, "\\< 1234 >", ""},
      {test::fDepartment, "[ PABX ]\\ฝ่ายขาย\\< 1234 >", "[ PABX ]\\ฝ่ายขาย"},
      {test::fDialNumber, "  0812  ", "0812"},
  };
  for (const auto& c : cases) {
    auto f = Split_Queue_Entry(Entry({{c.field, c.in}}));
    // A fatal check, because the next line dereferences the result.
    ASSERT_TRUE(f);
    Adjust_Data_Values(*f);
    EXPECT_EQ(f->values[static_cast<size_t>(c.field)], c.out) << c.in;
  }
  // The blank user takes the trimmed extension, so " 1234 " arrives in User as "1234". A user of
  // blanks alone counts as blank here.
  auto f = Split_Queue_Entry(Entry({{test::fUser, "  "}, {test::fExtension, " 1234 "}}));
  Adjust_Data_Values(*f);
  EXPECT_EQ(f->values[test::fUser], "1234") << "a blank user stores the extension";
}

// The date is read as year, month, day from fixed positions of dd/mm/yyyy, which gives numbers
// that sort by time: 05/03/2024 becomes 20240305. Leading zeros vanish in the number, so 00:00:07
// is just 7, and an empty text gives 0.
TEST(DateAndTimeNumbers, DigitsAtTheirPositions) {
  EXPECT_EQ(Date_Number("05/03/2024"), 20240305);
  EXPECT_EQ(Date_Number("31/01/2024"), 20240131);
  EXPECT_EQ(Month_Number("31/01/2024"), 202401);
  EXPECT_EQ(Time_Number("23:59:59"), 235959);
  EXPECT_EQ(Time_Number("00:00:07"), 7);
  EXPECT_EQ(Date_Number(""), 0);
  // Blanks are passed over and the first other character ends the number,
  // across the pieces as if they were written together.
  EXPECT_EQ(Date_Number(" 5/ 3/2024"), 202435);
  // The pieces 2024, 0x and 31 read as 20240x31, and the x ends the number after 20240.
  EXPECT_EQ(Date_Number("31/0x/2024"), 20240);
  // With a one-digit hour the colon sits where the second hour digit is expected, so the number
  // ends at 7 and the minutes are never reached.
  EXPECT_EQ(Time_Number("7:05"), 7);
}

// Each class owns four cells in the order cost, count, time, missed, so class c starts at (c - 1)
// * 4. A connected call changes the first three: 12.50 + 3.00 gives 15.50, 4 becomes 5, and 7:35 +
// 2:40 carries to 10:15. A missed call raises the fourth alone, whatever cost and duration it
// brings.
TEST(SummaryCells, AddingACallToARow) {
  struct Case {
    const char* name;
    SummaryCallValues call;
    std::map<size_t, std::string> before;  // cell index -> text; the rest "-"
    std::map<size_t, std::string> after;
  };
  // Class 3 (Local) has cells 8..11, class 2 (Incoming) 4..7, class 1 0..3.
  const Case cases[] = {
      {"connected call added to a row", {"1", "3", "3.00", "2:40"}, {{8, "12.50"}, {9, "4"}, {10, "7:35"}},
       {{8, "15.50"}, {9, "5"}, {10, "10:15"}}},
      {"cost into an untouched cell", {"1", "1", "0.75", "0:10"}, {}, {{0, "0.75"}, {1, "1"}, {2, "0:10"}}},
      {"no group separator", {"1", "3", "0.01", "0:01"}, {{8, "9999.99"}}, {{8, "10000.00"}, {9, "1"}, {10, "0:01"}}},
      {"two decimals exactly", {"1", "3", "0.20", "0:01"}, {{8, "0.10"}}, {{8, "0.30"}, {9, "1"}, {10, "0:01"}}},
      {"missed call counts only as missed", {"0", "2", "1.00", "0:20"}, {{7, "1"}}, {{7, "2"}}},
      {"class 03 is class 3", {"1", "03", "1.00", "0:01"}, {}, {{8, "1.00"}, {9, "1"}, {10, "0:01"}}},
      {"class 9 changes nothing", {"1", "9", "1.00", "0:01"}, {}, {}},
      {"no class changes nothing", {"0", "", "1.00", "0:01"}, {}, {}},
  };
  for (const auto& c : cases) {
    SummaryCells cells;
    // A dash marks a cell that no call has touched; adding to it has to work as adding to zero.
    cells.fill("-");
    for (const auto& [i, t] : c.before) cells[i] = t;
    // The expectation starts from the filled row, so a case lists just the cells that change, and
    // a write to a wrong cell still fails the comparison of the whole row.
    SummaryCells expected = cells;
    for (const auto& [i, t] : c.after) expected[i] = t;
    Add_Call_To_Summary_Cells(cells, c.call);
    EXPECT_EQ(cells, expected) << c.name;
  }
}

TEST(SummaryCells, NewRowsOfNewCallsAndOfRebuiltMonths) {
  const SummaryCallValues connected{"1", "3", "1234.50", "0:58"};
  // The second argument is the text for cells the call does not touch: "-" in rows made for new
  // calls, "0" in rows of a rebuilt month.
  SummaryCells n = New_Summary_Cells(connected, "-");
  EXPECT_EQ(n[8], "1234.50");
  EXPECT_EQ(n[9], "1");
  EXPECT_EQ(n[10], "0:58");
  EXPECT_EQ(n[11], "-");
  EXPECT_EQ(n[0], "-");
  // A missed call of class 2 sets cell (2 - 1) * 4 + 3 = 7 and leaves its cost of 1.00 out, so
  // cell 4 keeps the filler.
  SummaryCells r = New_Summary_Cells({"0", "2", "1.00", "0:20"}, "0");
  EXPECT_EQ(r[7], "1");
  EXPECT_EQ(r[4], "0");
  EXPECT_EQ(r[8], "0");
  // A class outside the known ones still yields a row, made of filler alone. The row then exists
  // in the summary with its keys and no sums.
  SummaryCells none = New_Summary_Cells({"1", "9", "1.00", "0:20"}, "0");
  for (const auto& cell : none) EXPECT_EQ(cell, "0");
}

// Exact texts are replaced, not numeric zeros: "-", "0" and the empty text become "0.00" or
// "0:00", while " 0" and "00" pass through unchanged. Group separators are taken out of the total,
// so "1,234.50" becomes "1234.50".
TEST(SummaryCallValues, NormalisedTotalAndDuration) {
  const std::pair<const char*, const char*> totals[] = {{"-", "0.00"}, {"0", "0.00"}, {"", "0.00"},
                                                       {"1,234.50", "1234.50"}, {" 0", " 0"}, {"3.00", "3.00"}};
  for (const auto& [in, out] : totals) {
    EntryFields f;
    f.values[test::fTotal] = in;
    EXPECT_EQ(Summary_Call_Values(f).Total, out) << in;
  }
  const std::pair<const char*, const char*> mins[] = {{"-", "0:00"}, {"0", "0:00"}, {"", "0:00"}, {"00", "00"}};
  for (const auto& [in, out] : mins) {
    EntryFields f;
    f.values[test::fLongMin] = in;
    EXPECT_EQ(Summary_Call_Values(f).LongMin, out) << in;
  }
}

TEST(SummaryKeys, PerKind) {
  auto f = *Split_Queue_Entry(Entry({{test::fTime, "09:15"}, {test::fUser, ""}, {test::fExtension, "1234"}}));
  // Keys are taken after the adjustment: it strips the extension from the department and fills the
  // blank user with 1234, so an unadjusted entry could give other items for the same call.
  Adjust_Data_Values(f);
  // Daily kinds key on the full date, 20240131, and monthly kinds on year and month, 202401. The
  // hour and weekday kinds need a third key part besides date and item.
  EXPECT_EQ(Summary_Key_Of(SummaryKind::DDep, f).date_key, 20240131);
  EXPECT_EQ(Summary_Key_Of(SummaryKind::DDep, f).item, "[ PABX ]\\Sales");
  EXPECT_EQ(Summary_Key_Of(SummaryKind::MExt, f).date_key, 202401);
  EXPECT_EQ(Summary_Key_Of(SummaryKind::MExt, f).item, "1234");
  EXPECT_EQ(Summary_Key_Of(SummaryKind::HDep, f).third, "9");
  // Wednesday as 4 fits a week counted from Sunday as 1.
  EXPECT_EQ(Summary_Key_Of(SummaryKind::WDep, f).third, "4") << "31/01/2024 was a Wednesday";
  // The hour is a text without a leading zero, so 00:05 falls under "0" and 09:15 under "9". A
  // change to "09" would stop matching the rows already stored.
  for (const auto& [time, hour] : {std::pair{"00:05", "0"}, std::pair{"23:59", "23"}, std::pair{"19:15", "19"}}) {
    auto g = *Split_Queue_Entry(Entry({{test::fTime, time}}));
    Adjust_Data_Values(g);
    EXPECT_EQ(Summary_Key_Of(SummaryKind::HDep, g).third, hour);
  }
}

// Runs the store on a temporary application folder of its own for each test, so files left by one
// test cannot add to the sums of another.
class CallStore : public ::testing::Test {
 protected:
  StoreTickResult Store(const std::vector<std::string>& entries, const MonthRebuild* rebuild = nullptr) {
    return Store_Call_Entries(entries, CallStoreInputs{switches, rebuild});
  }
  std::vector<std::vector<Cell>> Rows(const std::string& file, const std::string& sql) {
    return test::Rows_Of_File(app / ("Record/" + file), sql);
  }
  // Date, Item, then cost, count, time and missed of one class stem.
  std::vector<std::vector<Cell>> Stem(const std::string& file, const std::string& stem,
                                      const std::string& extra = "") {
    return Rows(file, "SELECT Date, Item" + extra + ", \"" + stem + "\", \"C" + stem + "\", \"T" + stem +
                          "\", \"M" + stem + "\" FROM Data ORDER BY rowid");
  }

  test::TempApp app;
  // Left at its defaults, which build DDep, MExt, MDep and HDep; the first store test also checks
  // that no DExt or WDep file appears.
  SummaryBuildSwitches switches;
};

TEST_F(CallStore, RowsLandInTheirMonthAndSummariesAddUp) {
  // Four January calls with one February call between them, so the store has to leave a month and
  // come back to it within one tick.
  const std::vector<std::string> entries = {
      Entry({{test::fSpace, "1"}, {test::fTotal, "3.00"}, {test::fLongMin, "1:05"}}),
      Entry({{test::fDate, "01/02/2024"}}, "Report-022024.db"),
      Entry({{test::fTotal, "1,234.50"}, {test::fLongMin, "0:58"}, {test::fLongTime, "23:59:59"}}),
      Entry({{test::fShow, "0"}, {test::fDestype, "2"}}),
      Entry({{test::fDestype, "9"}, {test::fDepartment, "Support"}}),
  };
  const auto r = Store(entries);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.committed, 5u);
  EXPECT_EQ(r.rows, 5u);

  const auto jan = Rows("Report-012024.db", "SELECT Show, Space, Date, LongTime, Department FROM Data ORDER BY rowid");
  // The missed call and the unclassified one are rows of the month table too; the class matters
  // for the summaries alone.
  ASSERT_EQ(jan.size(), 4u);
  // The stored row shows the adjusted values: Space "1" is empty, the date is the number 20240131,
  // and the time 09:15:00 has become 91500 without its leading zero.
  EXPECT_EQ(jan[0], (std::vector<Cell>{"1", "", "20240131", "91500", "[ PABX ]\\Sales"}));
  EXPECT_EQ(jan[1][3], "235959");
  EXPECT_EQ(Rows("Report-022024.db", "SELECT Date FROM Data").size(), 1u);

  // DDep of January: Sales with two connected local calls and a missed
  // incoming one; Support's unclassified call makes a row of keys alone.
  const auto local = Stem("DDep-012024.db", "Local");
  ASSERT_EQ(local.size(), 2u);
  // 3.00 + 1234.50 gives 1237.50, and 1:05 + 0:58 gives 2:03. The missed call belongs to Incoming,
  // so the missed cell of Local keeps its dash.
  EXPECT_EQ(local[0], (std::vector<Cell>{"20240131", "[ PABX ]\\Sales", "1237.50", "2", "2:03", "-"}));
  EXPECT_EQ(local[1], (std::vector<Cell>{"20240131", "Support", "-", "-", "-", "-"}));
  EXPECT_EQ(Stem("DDep-012024.db", "Incoming")[0], (std::vector<Cell>{"20240131", "[ PABX ]\\Sales", "-", "-", "-", "1"}));
  EXPECT_EQ(Stem("MExt-012024.db", "Local")[0], (std::vector<Cell>{"202401", "201", "1237.50", "2", "2:03", "-"}));
  EXPECT_EQ(Stem("HDep-012024.db", "Local", ", Hour")[0],
            (std::vector<Cell>{"202401", "[ PABX ]\\Sales", "9", "1237.50", "2", "2:03", "-"}));
  EXPECT_EQ(Stem("MDep-022024.db", "Local")[0], (std::vector<Cell>{"202402", "[ PABX ]\\Sales", "3.00", "1", "1:05", "-"}));
  EXPECT_FALSE(std::filesystem::exists(app / "Record/DExt-012024.db"));
  EXPECT_FALSE(std::filesystem::exists(app / "Record/WDep-012024.db"));

  // A later tick adds to the rows already stored.
  ASSERT_TRUE(Store({Entry({{test::fTotal, "0.50"}, {test::fLongMin, "0:57"}})}).ok);
  // The second tick finds the stored row and goes on from it: 1237.50 + 0.50 = 1238.00, two calls
  // become three, and 2:03 + 0:57 = 3:00.
  EXPECT_EQ(Stem("DDep-012024.db", "Local")[0], (std::vector<Cell>{"20240131", "[ PABX ]\\Sales", "1238.00", "3", "3:00", "-"}));
}

// A later tick that adds calls of several classes to a stored row writes
// every class it touched and leaves the others alone, whether the row is
// remembered from the tick before or read back from the file.
TEST_F(CallStore, LaterTickOfSeveralClassesOnOneRowWritesEachClass) {
  struct Case {
    bool same_session;
    std::string month_file, date, summary;
  };
  // Each case works in a month of its own, because both share one folder and would otherwise add
  // to the same summary row.
  for (const Case& c : {Case{true, "Report-012024.db", "31/01/2024", "MDep-012024.db"},
                        Case{false, "Report-022024.db", "01/02/2024", "MDep-022024.db"}}) {
    SCOPED_TRACE(c.same_session ? "row remembered" : "row read back");
    CallStoreSession session;
    // The calls are taken by value, since the date of the case is appended to each before the
    // entry is built.
    const auto store = [&](std::vector<std::vector<std::pair<int, std::string>>> calls) {
      std::vector<std::string> e;
      for (auto& call : calls) {
        call.emplace_back(test::fDate, c.date);
        e.push_back(test::Entry_Of(call, c.month_file));
      }
      // A new session knows no rows, so using it for one call forces the second tick to read the
      // row back from the file.
      CallStoreSession once;
      return Store_Call_Entries(e, CallStoreInputs{switches}, c.same_session ? session : once);
    };
    // The first tick fills Local with 3.00 and 1:05 and class 5, Long, with 10.00 and 2:00. The
    // second adds to Local, opens Incoming and Mobile, and leaves Long alone, so a lost or
    // overwritten class shows up in the row.
    ASSERT_TRUE(store({{{test::fTotal, "3.00"}, {test::fLongMin, "1:05"}},
                       {{test::fDestype, "5"}, {test::fTotal, "10.00"}, {test::fLongMin, "2:00"}}})
                    .ok);
    ASSERT_TRUE(store({{{test::fTotal, "0.50"}, {test::fLongMin, "0:55"}},
                       {{test::fShow, "0"}, {test::fDestype, "2"}},
                       {{test::fDestype, "4"}, {test::fTotal, "7.25"}, {test::fLongMin, "0:30"}},
                       {{test::fDepartment, "Support"}, {test::fTotal, "1.00"}}})
                    .ok);
    session.Finish_Summaries();
    const auto rows = Rows(c.summary,
                           "SELECT Item, Local, CLocal, TLocal, MLocal, MIncoming, Mobile, CMobile, "
                           "TMobile, Long, CLong, TLong FROM Data ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2u);
    // Local ends at 3.00 + 0.50 = 3.50 and 1:05 + 0:55 = 2:00 over two calls, while Long still
    // holds what the first tick wrote.
    EXPECT_EQ(rows[0], (std::vector<Cell>{"[ PABX ]\\Sales", "3.50", "2", "2:00", "-", "1", "7.25", "1", "0:30",
                                          "10.00", "1", "2:00"}));
    EXPECT_EQ(rows[1], (std::vector<Cell>{"Support", "1.00", "1", "1:05", "-", "-", "-", "-", "-", "-", "-", "-"}));
  }
}

// Every item text selects only its own row; nothing is pasted into SQL.
TEST_F(CallStore, ItemsAreKeysByTheirExactText) {
  std::vector<std::string> entries;
  // The list has near twins that a loose comparison would merge: another letter case, a longer
  // name with the same start, quotes, and an empty text. O'Brien's is the one repeated item, so
  // seven calls make six rows.
  for (const char* dep : {"Sales", "Sales East", "sales", "O'Brien's", "O'Brien's", "", "x' OR '1'='1"})
    entries.push_back(Entry({{test::fDepartment, dep}}));
  ASSERT_TRUE(Store(entries).ok);
  const auto rows = Stem("MDep-012024.db", "Local");
  ASSERT_EQ(rows.size(), 6u);
  std::map<std::string, std::string> counts;
  for (const auto& r : rows) counts[*r[1]] = *r[3];
  EXPECT_EQ(counts, (std::map<std::string, std::string>{{"Sales", "1"}, {"Sales East", "1"}, {"sales", "1"},
                                                          {"O'Brien's", "2"}, {"", "1"}, {"x' OR '1'='1", "1"}}));
}

// An entry that is not 31 values is logged, never stored, and counts as
// handled so that the queue moves past it.
TEST_F(CallStore, MalformedEntriesAreRefusedAndLogged) {
  // The four entries are one with 32 values, one good, one without any values and one empty. The
  // first and third count as refused; the empty one is neither stored nor refused, yet it is part
  // of the four committed.
  const auto r = Store({Entry({{test::fNameEnglish, "A|B"}}), Entry({}), "garbage", ""});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.committed, 4u);
  EXPECT_EQ(r.rows, 1u);
  EXPECT_EQ(r.refused, 2u);
  EXPECT_EQ(Rows("Report-012024.db", "SELECT Show FROM Data").size(), 1u);
  EXPECT_TRUE(app.Diag_Has("store", "queue entry refused, not 31 values of a month file: garbage"));
}

// A month that cannot be written is rolled back as a whole; the entries
// before it are committed, it and the rest stay for the next try, and a retry
// stores each call exactly once.
TEST_F(CallStore, FailureRollsBackTheMonthAndKeepsTheRest) {
  app.Make_Folder("Record");
  app.Write("Record/Report-022024.db", "this is not a database, it is a damaged file of some length");
  // The order matters: two January calls, the damaged February, then January again. The last entry
  // waits although its month could be written, because committed is a length from the front of the
  // queue and cannot skip over a failure.
  const std::vector<std::string> entries = {
      Entry({}), Entry({}), Entry({{test::fDate, "01/02/2024"}}, "Report-022024.db"), Entry({})};
  const auto r = Store(entries);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.committed, 2u);
  EXPECT_NE(r.error.find("Report-022024.db"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(app / "Record/DDep-022024.db")) << "nothing summed of the failed month";
  EXPECT_TRUE(app.Diag_Has("store", "store of Report-022024.db failed"));

  std::filesystem::remove(app / "Record/Report-022024.db");
  // The caller drops exactly the committed count, 2, and offers the rest again. January then holds
  // 2 + 1 = 3 calls, and a count of 3 in the summary shows that none was added twice.
  const std::vector<std::string> rest(entries.begin() + 2, entries.end());
  const auto again = Store(rest);
  EXPECT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.committed, 2u);
  EXPECT_EQ(Rows("Report-012024.db", "SELECT Show FROM Data").size(), 3u);
  EXPECT_EQ(Rows("Report-022024.db", "SELECT Show FROM Data").size(), 1u);
  EXPECT_EQ(*Stem("DDep-012024.db", "Local")[0][3], "3");
}

// A row that cannot be written mid-month takes the month's earlier rows
// and summary sums of that tick back with it.
TEST_F(CallStore, RowFailureRollsBackEverythingOfTheMonth) {
  app.Make_Folder("Record");
  // The month file is made beforehand so that the trigger can be attached to its table. The
  // trigger aborts just the insert whose dial number is boom, which lets the first call go in
  // before the second one fails.
  ASSERT_TRUE(Create_Database_File(app / "Record/Report-012024.db", Month_Schema()));
  {
    auto db = Open_Database(app / "Record/Report-012024.db", DbAccess::ReadWrite);
    db->exec("CREATE TRIGGER damaged BEFORE INSERT ON Data WHEN NEW.DialNumber = 'boom' "
             "BEGIN SELECT RAISE(ABORT, 'damaged'); END");
  }
  const auto r = Store({Entry({}), Entry({{test::fDialNumber, "boom"}})});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.committed, 0u);
  EXPECT_EQ(Rows("Report-012024.db", "SELECT Show FROM Data").size(), 0u);
  for (const char* kind : {"DDep", "MExt", "MDep", "HDep"})
    EXPECT_EQ(Rows(std::string(kind) + "-012024.db", "SELECT Date FROM Data").size(), 0u) << kind;
}

// From tick to tick the store remembers the summary rows it has read; a
// change by another connection or a file replaced in between must win.
TEST_F(CallStore, RememberedRowsGiveWayToChangesMadeElsewhere) {
  CallStoreSession session;
  const CallStoreInputs in{switches, nullptr};
  ASSERT_TRUE(Store_Call_Entries(std::vector<std::string>{Entry({})}, in, session).ok);
  session.Finish_Summaries();
  {
    // A second connection plays the other program; its block closes it before the next tick.
    auto db = Open_Database(app / "Record/DDep-012024.db", DbAccess::ReadWrite);
    db->exec("UPDATE Data SET Local = '100.00', CLocal = '7'");
  }
  ASSERT_TRUE(Store_Call_Entries(std::vector<std::string>{Entry({})}, in, session).ok);
  session.Finish_Summaries();
  // The changed cells are the base of the new sums: 100.00 + 3.00 and 7 + 1. The time was not
  // changed, so it goes on from the first tick as 1:05 + 1:05 = 2:10. The remembered row would
  // have given 6.00 and 2 calls.
  EXPECT_EQ(Stem("DDep-012024.db", "Local")[0], (std::vector<Cell>{"20240131", "[ PABX ]\\Sales", "103.00", "8", "2:10", "-"}));

  // MDep alone is deleted. Its new file must hold the two earlier calls as well as this one, 3 *
  // 3.00 = 9.00 and 3 * 1:05 = 3:15, while MExt, which stayed, may count just the new call and
  // reach 3.
  std::filesystem::remove(app / "Record/MDep-012024.db");
  ASSERT_TRUE(Store_Call_Entries(std::vector<std::string>{Entry({})}, in, session).ok);
  session.Finish_Summaries();
  EXPECT_EQ(Stem("MDep-012024.db", "Local"), (std::vector<std::vector<Cell>>{{"202401", "[ PABX ]\\Sales", "9.00", "3", "3:15", "-"}}))
      << "a file deleted between ticks is made again from the whole month";
  EXPECT_EQ(*Stem("MExt-012024.db", "Local")[0][3], "3");
  session.Close();
}

// Summaries kept per month file and kind, with the fresh files of a rebuild:
// the rebuilt month gets rows of its own calls only, "0" in untouched cells,
// and replaces the originals only when finished; calls of other months are
// added to their files as usual.
TEST_F(CallStore, RebuiltMonthIsWrittenAfreshAndSwappedIn) {
  ASSERT_TRUE(Store({Entry({}), Entry({{test::fDate, "01/02/2024"}}, "Report-022024.db")}).ok);
  MonthRebuild rebuild;
  // Begin comes before the ticks that are handed the rebuild; without an active one January calls
  // would be added to the existing files.
  ASSERT_TRUE(rebuild.Begin("Report-012024.db", switches));
  const std::vector<std::string> entries = {
      Entry({{test::fTotal, "3.00"}, {test::fLongMin, "1:05"}}),
      Entry({{test::fDate, "02/02/2024"}}, "Report-022024.db"),
      Entry({{test::fTotal, "1,234.50"}, {test::fLongMin, "0:58"}}),
      Entry({{test::fShow, "0"}, {test::fDestype, "2"}, {test::fDepartment, "Support"}}),
  };
  // Two ticks, as the processing window stores them.
  ASSERT_TRUE(Store({entries[0], entries[1]}, &rebuild).ok);
  ASSERT_TRUE(Store({entries[2], entries[3]}, &rebuild).ok);

  EXPECT_EQ(Rows("Report-012024.db", "SELECT Show FROM Data").size(), 1u) << "original untouched so far";
  // DDep keeps one row per day, so the calls of 1 and 2 February stay apart.
  EXPECT_EQ(Stem("DDep-022024.db", "Local").size(), 2u) << "February through the usual path";
  EXPECT_EQ(Stem("DDep-022024.db", "Local")[1], (std::vector<Cell>{"20240202", "[ PABX ]\\Sales", "3.00", "1", "1:05", "-"}));

  ASSERT_TRUE(rebuild.Finish());
  EXPECT_FALSE(rebuild.Active());
  // Three rows are the rebuild's own calls. The January call stored at the start is gone, since
  // the new file replaces the old one and does not add to it.
  EXPECT_EQ(Rows("Report-012024.db", "SELECT Show FROM Data").size(), 3u);
  const auto ddep = Stem("DDep-012024.db", "Local");
  ASSERT_EQ(ddep.size(), 2u);
  EXPECT_EQ(ddep[0], (std::vector<Cell>{"20240131", "[ PABX ]\\Sales", "1237.50", "2", "2:03", "0"}));
  EXPECT_EQ(ddep[1], (std::vector<Cell>{"20240131", "Support", "0", "0", "0", "0"}));
  EXPECT_EQ(Stem("DDep-012024.db", "Incoming")[1], (std::vector<Cell>{"20240131", "Support", "0", "0", "0", "1"}));
  // The working files carry .rebuild in their names, so none may be left once the swap is done.
  for (const auto& name : test::Folder_Names(app / "Record"))
    EXPECT_EQ(name.find(".rebuild"), std::string::npos) << name;
}

TEST_F(CallStore, AbortedRebuildLeavesTheOriginals) {
  ASSERT_TRUE(Store({Entry({})}).ok);
  MonthRebuild rebuild;
  ASSERT_TRUE(rebuild.Begin("Report-012024.db", switches));
  ASSERT_TRUE(Store({Entry({}), Entry({})}, &rebuild).ok);
  // Abort drops the two calls written aside, and the original keeps its single call in both the
  // month table and the summary.
  rebuild.Abort();
  EXPECT_EQ(Rows("Report-012024.db", "SELECT Show FROM Data").size(), 1u);
  EXPECT_EQ(*Stem("DDep-012024.db", "Local")[0][3], "1");
  for (const auto& name : test::Folder_Names(app / "Record"))
    EXPECT_EQ(name.find(".rebuild"), std::string::npos) << name;
  // A name with a folder part is turned down, as it is in queue entries, so a rebuild cannot reach
  // outside the Record folder.
  EXPECT_FALSE(rebuild.Begin("../Report-012024.db", switches));
}

}  // namespace
}  // namespace ovira
