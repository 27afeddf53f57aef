// The web Summary's record queries over fixture month files written through
// the store: the slices a range reads, the four queries' sums against sums
// taken straight from the file, the row rules, the session's scope, values
// that look like patterns, skipped calls, and month files that cannot be
// read, named on the page with every connection closed.
#include "webserver/reports/web_summary_queries.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/store/call_store.h"
#include "main/store/database.h"
#include "store/store_entries.h"
#include "support/temp_app.h"
#include "webserver/reports/web_page_frame.h"

namespace ovira {
namespace {

using test::Entry;
using test::Entry_Of;
using Fields = std::vector<std::pair<int, std::string>>;

using test::fDepThai;
using test::fDepEnglish;

// The stored English paths. The queries are given the Thai() form of them, while the comparison
// sums select by these.
const std::string kSales = "[ PABX ]\\[ Sales ]";
const std::string kEast = "[ PABX ]\\[ Sales ]\\[ East ]";
const std::string kStock = "[ PABX ]\\[ Stock ]";

// The Thai path of a fixture path: other names than the English ones.
std::string Thai(std::string path) {
  // East has no pair here and keeps its name, so the path of Sales and East becomes "[ PABX ]\[
  // ขาย ]\[ East ]".
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"Sales", "ขาย"}, {"Stock", "คลัง"}}) {
    // The search restarts at the front after each replacement and ends because no Thai name
    // contains the English one it replaces.
    for (size_t at; (at = path.find(from)) != std::string::npos;) path.replace(at, from.size(), to);
  }
  return path;
}

// A call of an extension: the stored department in English, the Thai path
// with other names, so a test sees which one a rule reads. Items name the
// departments by their Thai paths.
Fields Of_Extension(const std::string& department, const std::string& user) {
  // The path ends in the extension, as in "[ PABX ]\[ Sales ]\< 101 >"; the "<" is the mark by
  // which a query tells the department from the extension.
  const std::string english = department + "\\< " + user + " >";
  // Tests append to this list, and a field given a second time replaces the value set here; the
  // call without a mark is made that way.
  return {{test::fUser, user}, {test::fDepartment, english}, {fDepEnglish, english}, {fDepThai, Thai(english)}};
}

// A test stores entries, starts a run from a form, labels rows if its query needs them, and walks
// the months; the grid is then compared with fixed sums or with those of Sql_Figures.
class WebSummaryQueriesTest : public ::testing::Test {
 protected:
  test::TempApp app;
  SummaryBuildSwitches switches;
  // The helpers all work on this one run. A test that makes several replaces it with a fresh one
  // first, so that figures, rows and failures of one case do not reach the next.
  WebSummaryRun w;

  void SetUp() override {
    app.Make_Folder("Record");
    app.Make_Folder("Temp");
    switches.bMaster = false;  // the month files alone
  }
  void Store(const std::vector<std::string>& entries) {
    // A failed ASSERT leaves only this helper; the test that called it goes on and fails further
    // down as well.
    ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);
  }
  // A run over the criteria of a form sent by a session of `own_scope`.
  void Start(std::vector<std::string> fields, const std::string& own_scope = "[ PABX ]",
             const std::string& kind = "ALL") {
    WebReportRequest r;
    // The first field of a name counts: the defaults come last.
    r.items = {"CMD_SUMMARY_SUB"};
    for (std::string& f : fields) r.items.push_back(std::move(f));
    r.items.push_back("PABXCODE=ALL");
    r.items.push_back("CODE=ALL");
    r.language = "Eng";
    r.own_scope = own_scope;
    std::optional<WebReportCriteria> c = Read_Web_Report_Criteria(r);
    ASSERT_TRUE(c);
    Set_Web_Report_Headings(*c);
    // The kind is put into the run before it is started, so the start already finds it there.
    w.str_Web_Item_Kind = kind;
    Start_Web_Summary_Run(w, *c);
  }
  void Whole_January(const std::string& own_scope = "[ PABX ]") {
    Start({"DATE1=01/01/2024", "TIME1=00:00:00", "DATE2=31/01/2024", "TIME2=23:59:59"}, own_scope);
  }
  void Labels(const std::vector<std::string>& labels) {
    // Rows count from 1 and the list from 0. Labels go in after Start and, for Query_Summary_All,
    // before Build_Web_Item_Row_Map, which makes its map from them.
    for (size_t i = 0; i < labels.size(); ++i) w.run.grid.Row(i + 1).label = labels[i];
  }

  // Per class 1..9 the figures of the file's calls that meet `where`,
  // summed by the database itself.
  std::array<SummaryFigures, 9> Sql_Figures(const std::string& file, const std::string& where,
                                            const std::vector<std::string>& values) {
    // A connection of its own, read-only and apart from the report code, so a mistake in the
    // queries cannot show up on both sides of a comparison.
    SQLite::Database db(Record_File(file).string(), SQLite::OPEN_READONLY);
    // LongMin holds minutes and seconds around a colon: "5:07" becomes 5 * 60 + 7 = 307 seconds.
    const std::string seconds =
        "(CAST(substr(LongMin, 1, instr(LongMin, ':') - 1) AS INTEGER) * 60 + "
        "CAST(substr(LongMin, instr(LongMin, ':') + 1) AS INTEGER))";
    // Show 1 marks a connected call, which brings cost and time; Show 0 is a missed call and is
    // only counted; Show 2 and blank users are left out. total() gives 0.0 where sum() would give
    // NULL, so a class with missed calls alone still reads as zero. The cost is rounded to two
    // places as text, which removes floating-point residue before it becomes a Decimal.
    SQLite::Statement q(db,
                        "SELECT CAST(Destype AS INTEGER), printf('%.2f', total(CASE WHEN Show = '1' THEN "
                        "CAST(Total AS REAL) END)), sum(Show = '1'), total(CASE WHEN Show = '1' THEN " +
                            seconds + " END), sum(Show = '0') FROM Data WHERE trim(User) <> '' AND Show <> '2' AND " +
                            where + " GROUP BY CAST(Destype AS INTEGER)");
    // SQLite numbers its parameters from 1.
    for (size_t i = 0; i < values.size(); ++i) q.bind(static_cast<int>(i + 1), values[i]);
    // Zeroed at the start, because a class without calls gets no row from GROUP BY and must still
    // compare equal to an empty cell.
    std::array<SummaryFigures, 9> out{};
    while (q.executeStep()) {
      const int c = q.getColumn(0).getInt();
      // A class outside 1 to 9 has no place in the array, and the index below would miss it.
      if (c < 1 || c > 9) continue;
      SummaryFigures& f = out[static_cast<size_t>(c - 1)];
      f.cost = Decimal::From_Text(q.getColumn(1).getString());
      f.connected = q.getColumn(2).getInt64();
      // total() yields a floating-point value even for whole seconds, hence the cast.
      f.seconds = static_cast<std::int64_t>(q.getColumn(3).getDouble());
      f.missed = q.getColumn(4).getInt64();
    }
    return out;
  }
  void Expect_Row_As_Sql(size_t row, const std::string& where, const std::vector<std::string>& values,
                         const std::string& what) {
    // The file is fixed to January 2024, so this comparison suits only tests whose calls and range
    // lie in that month.
    const std::array<SummaryFigures, 9> sql = Sql_Figures("Report-012024.db", where, values);
    for (int c = 1; c <= 9; ++c)
      EXPECT_EQ(w.run.grid.Row(row).Class(c), sql[static_cast<size_t>(c - 1)]) << what << ", class " << c;
  }
  static int Open_Descriptors() {
    // The count includes the descriptor that the directory listing itself holds open. It is there
    // on each count, so two results can still be compared.
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
  }
};

// Both ends of a range belong to it. For the one-day case the calls at 09:00:00 and 17:00:00 count
// (128 + 256), while those one second outside, at 08:59:59 and 17:00:01, do not.
TEST_F(WebSummaryQueriesTest, TheWalkReadsExactlyTheCallsOfTheRange) {
  // Each call costs a power of two, so the sum names the calls counted.
  struct Call {
    const char* date;
    const char* time;
  } calls[] = {{"31/12/2023", "21:59:59"}, {"31/12/2023", "22:00:00"}, {"31/12/2023", "23:59:59"},
               {"01/01/2024", "00:00:00"}, {"01/01/2024", "02:00:00"}, {"01/01/2024", "02:00:01"},
               {"15/01/2024", "08:59:59"}, {"15/01/2024", "09:00:00"}, {"15/01/2024", "17:00:00"},
               {"15/01/2024", "17:00:01"}, {"16/01/2024", "00:00:00"}, {"14/01/2024", "23:59:59"}};
  std::vector<std::string> entries;
  for (size_t i = 0; i < std::size(calls); ++i) {
    Fields f = Of_Extension(kSales, "101");
    const std::string date = calls[i].date;
    f.push_back({test::fDate, date});
    f.push_back({test::fLongTime, calls[i].time});
    // Call 7, for example, costs 1 << 7 = 128.00. No two sets of calls have the same sum, so a
    // wrong total shows which calls were missed or added.
    f.push_back({test::fTotal, std::to_string(1 << i) + ".00"});
    // The month file follows from the date: 31/12/2023 has "12" at position 3 and "2023" at
    // position 6, giving Report-122023.db. The calls therefore lie in two files, and the year-end
    // case has to read both.
    entries.push_back(Entry_Of(f, "Report-" + date.substr(3, 2) + date.substr(6, 4) + ".db"));
  }
  Store(entries);
  struct Case {
    const char* what;
    std::vector<std::string> range;
    // A backwards range counts nothing and, as the check on failed files shows, is not an error
    // either.
    int counted;  // the sum of 2^i over the calls i counted
  } cases[] = {
      {"across the year end", {"DATE1=31/12/2023", "TIME1=22:00:00", "DATE2=1/1/2024", "TIME2=02:00:00"}, 2 + 4 + 8 + 16},
      {"one day", {"DATE1=15-01-2024", "TIME1=9.00.00", "DATE2=15/01/2024", "TIME2=17:00:00"}, 128 + 256},
      {"equal times", {"DATE1=15/01/2024", "TIME1=09:00:00", "DATE2=15/01/2024", "TIME2=09:00:00"}, 128},
      {"three days", {"DATE1=14/01/2024", "TIME1=23:59:59", "DATE2=16/01/2024", "TIME2=00:00:00"},
       2048 + 64 + 128 + 256 + 512 + 1024},
      {"backwards", {"DATE1=16/01/2024", "TIME1=00:00:00", "DATE2=15/01/2024", "TIME2=00:00:00"}, 0},
  };
  for (const Case& c : cases) {
    w = WebSummaryRun{};
    Start(c.range);
    // The walk supplies a part of the range and the file to read it from; the query adds what it
    // finds to row 1. The row thus collects the sum over the whole range.
    Walk_Web_Summary_Months(w, [&](SummarySlice slice, const std::string& file) {
      Query_Summary_Department_Row(w, 1, Thai(kSales), slice, file);
    });
    // These entries set no Destype, and a default entry falls in class 3.
    EXPECT_EQ(w.run.grid.Row(1).Class(3).cost, Decimal::From_Text(std::to_string(c.counted) + ".00")) << c.what;
    EXPECT_TRUE(w.run.read.failed.empty()) << c.what;
  }
}

// A month of mixed calls: three departments, sites 1 and 2, every class,
// connected, missed and Show 2 calls.
std::vector<std::string> Mixed_Month() {
  const std::pair<std::string, const char*> extensions[] = {
      {kSales, "101"}, {kSales, "102"}, {kEast, "201"}, {kStock, "301"}, {kStock, "302"}};
  std::vector<std::string> out;
  // With 5 extensions and 9 classes, 45 calls pass before a pair repeats, so 90 calls give each
  // extension each class twice.
  for (int i = 0; i < 90; ++i) {
    const auto& [department, user] = extensions[static_cast<size_t>(i) % std::size(extensions)];
    Fields f = Of_Extension(department, user);
    // At most 399 seconds, so minutes vary from 0 to 6: call 2 talks 74 seconds, stored as "1:14".
    const int talk = (i * 37) % 400;
    const int cents = (i * 1733) % 250000;
    // Show 2 is decided first, so call 44, divisible by both 11 and 4, is a Show 2 call and not a
    // missed one.
    f.push_back({test::fShow, i % 11 == 0 ? "2" : i % 4 == 0 ? "0" : "1"});
    // Every third call belongs to site 2; the others leave the space empty, which is how site 1 is
    // stored.
    f.push_back({test::fSpace, i % 3 == 0 ? "2" : ""});
    f.push_back({test::fDate, (i % 28 < 9 ? "0" : "") + std::to_string(1 + i % 28) + "/01/2024"});
    // 7 and 9 share no factor, so nine calls in a row reach all nine classes: call 0 gets 1, call
    // 1 gets 8, call 2 gets 6.
    f.push_back({test::fDestype, std::to_string(1 + (i * 7) % 9)});
    f.push_back({test::fLongMin, std::to_string(talk / 60) + ":" + (talk % 60 < 10 ? "0" : "") +
                                     std::to_string(talk % 60)});
    // The zero in front of single cents keeps the amount right: call 88 costs 152504 cents,
    // written 1525.04, where 1525.4 would be 36 cents more.
    f.push_back({test::fTotal, std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") +
                                   std::to_string(cents % 100)});
    out.push_back(Entry_Of(f));
  }
  return out;
}

TEST_F(WebSummaryQueriesTest, TheFourQueriesSumAsTheFileDoes) {
  Store(Mixed_Month());
  // Captures the fixture and not a run, so it still works after a block has put a fresh run into
  // w.
  const auto walk = [this](const std::function<void(SummarySlice, const std::string&)>& query) {
    Walk_Web_Summary_Months(w, query);
  };
  {
    Whole_January();
    Labels({Thai(kSales), Thai(kEast), Thai(kStock)});
    // Query_Summary_All fills all rows in one walk and finds a call's row through this map, so the
    // labels have to be in place first.
    Build_Web_Item_Row_Map(w);
    walk([&](SummarySlice s, const std::string& f) { Query_Summary_All(w, s, f); });
    // The labels are Thai and this condition is English, so the sums agree only if both name the
    // same calls. Equality also keeps East out of the Sales row although East lies below Sales.
    Expect_Row_As_Sql(1, "Department = ?", {kSales}, "all departments, Sales");
    Expect_Row_As_Sql(2, "Department = ?", {kEast}, "all departments, East");
    Expect_Row_As_Sql(3, "Department = ?", {kStock}, "all departments, Stock");
  }
  {
    w = WebSummaryRun{};
    Whole_January();
    const std::string departments[] = {kSales, kEast, kStock};
    // This query fills one row at a time, so the months are walked once for each department.
    for (size_t r = 0; r < 3; ++r)
      walk([&](SummarySlice s, const std::string& f) {
        Query_Summary_Department_Row(w, r + 1, Thai(departments[r]), s, f);
      });
    for (size_t r = 0; r < 3; ++r) Expect_Row_As_Sql(r + 1, "Department = ?", {departments[r]}, "department rows");
  }
  {
    w = WebSummaryRun{};
    Whole_January();
    const char* users[] = {"101", "102", "201", "301", "302"};
    for (size_t r = 0; r < 5; ++r)
      walk([&](SummarySlice s, const std::string& f) { Query_Summary_User_Row(w, r + 1, users[r], s, f); });
    for (size_t r = 0; r < 5; ++r) Expect_Row_As_Sql(r + 1, "User = ?", {users[r]}, "extension rows");
  }
  {
    // One department: each call to its extension's row; 102, which has no
    // row (it has left the department since), gets one of its own.
    w = WebSummaryRun{};
    Whole_January();
    // Only 101 has a row beforehand. No row map is built for this query; the labels themselves
    // carry the extensions.
    Labels({Thai(kSales) + "\\< 101 >"});
    walk([&](SummarySlice s, const std::string& f) { Query_Summary_Department(w, Thai(kSales), s, f); });
    Expect_Row_As_Sql(1, "User = ?", {"101"}, "one department");
    // Asserted before row 2 is read, since that row exists only if the query added it.
    ASSERT_EQ(w.run.grid.Named_Rows(), 2u);
    EXPECT_EQ(w.run.grid.Row(2).label, Thai(kSales) + "\\< 102 >");
    Expect_Row_As_Sql(2, "User = ?", {"102"}, "one department, an extension without a row");
  }
  {
    // Site 2 alone.
    w = WebSummaryRun{};
    // The site stands among the test's own fields, ahead of the PABXCODE=ALL that Start appends,
    // and so takes effect.
    Start({"DATE1=01/01/2024", "TIME1=00:00:00", "DATE2=31/01/2024", "TIME2=23:59:59", "PABXCODE=PABX-2"});
    walk([&](SummarySlice s, const std::string& f) { Query_Summary_Department_Row(w, 1, Thai(kSales), s, f); });
    Expect_Row_As_Sql(1, "Department = ? AND Space = '2'", {kSales}, "site 2");
  }
}

TEST_F(WebSummaryQueriesTest, AScopedSessionCountsOnlyTheCallsBelowItsDepartment) {
  Store(Mixed_Month());
  // The scope is the Thai path: "[ PABX ]\[ ขาย ]" holds Sales and East.
  Whole_January("[ PABX ]\\[ ขาย ]");
  // Stock gets a row on purpose: its zeros then come from the session's scope and not from a label
  // that is missing.
  Labels({Thai(kSales), Thai(kEast), Thai(kStock)});
  Build_Web_Item_Row_Map(w);
  Walk_Web_Summary_Months(w, [&](SummarySlice s, const std::string& f) { Query_Summary_All(w, s, f); });
  Expect_Row_As_Sql(1, "Department = ?", {kSales}, "Sales");
  Expect_Row_As_Sql(2, "Department = ?", {kEast}, "East");
  EXPECT_TRUE(w.run.grid.Row(3).Class(1).Is_Zero());
  for (int c = 1; c <= 9; ++c) EXPECT_TRUE(w.run.grid.Row(3).Class(c).Is_Zero()) << "Stock, class " << c;
}

// Read as a LIKE pattern, "5%_" would also match "5xy", and a quote pasted into the SQL would end
// its text early. Each case therefore has a near match in the file that must stay out of the sum.
TEST_F(WebSummaryQueriesTest, ValuesThatLookLikePatternsMatchOnlyThemselves) {
  const std::string odd = "[ PABX ]\\[ O'Neil 5%_ ]";
  const std::string near = "[ PABX ]\\[ O'Neil 5xy ]";
  auto call = [](const std::string& dep, const std::string& user, const std::string& code, const char* total) {
    // Neither name has a Thai counterpart, so the Thai path equals the English one and `odd` and
    // `near` can be handed to the queries as they are.
    Fields f = Of_Extension(dep, user);
    f.push_back({test::fDialCode, code});
    f.push_back({test::fTotal, total});
    return Entry_Of(f);
  };
  // The costs again tell the calls apart. Department and extension both expect 1 + 8 = 9.00; the
  // dial code drops the last call, whose code is 0'ab\, and leaves 1.00.
  Store({call(odd, "1'%_\\", "0'%_\\", "1.00"), call(near, "1'ab\\", "0'ab\\", "2.00"),
         call(near, "1'%_x", "0'%_x", "4.00"), call(odd, "1'%_\\", "0'ab\\", "8.00")});
  struct Case {
    const char* what;
    std::string scope;
    std::string code;
    std::function<void(SummarySlice, const std::string&)> query;
    const char* counted;
  };
  // In the scope case the session owns `odd` and asks for the row of `near`, so nothing may be
  // counted even though the file holds such calls.
  const std::vector<Case> cases = {
      {"department", "[ PABX ]", "CODE=ALL",
       [&](SummarySlice s, const std::string& f) { Query_Summary_Department_Row(w, 1, odd, s, f); }, "9.00"},
      {"extension", "[ PABX ]", "CODE=ALL",
       [&](SummarySlice s, const std::string& f) { Query_Summary_User_Row(w, 1, "1'%_\\", s, f); }, "9.00"},
      {"dial code", "[ PABX ]", "CODE=0%27%25_%5C",
       [&](SummarySlice s, const std::string& f) { Query_Summary_User_Row(w, 1, "1'%_\\", s, f); }, "1.00"},
      {"scope", odd, "CODE=ALL",
       [&](SummarySlice s, const std::string& f) { Query_Summary_Department_Row(w, 1, near, s, f); }, "0.00"},
  };
  for (const Case& c : cases) {
    w = WebSummaryRun{};
    // The case's code field comes before the CODE=ALL that Start adds, so the encoded value, which
    // decodes to 0'%_\, is the one used.
    Start({"DATE1=01/01/2024", "TIME1=00:00:00", "DATE2=31/01/2024", "TIME2=23:59:59", c.code}, c.scope);
    Walk_Web_Summary_Months(w, c.query);
    EXPECT_EQ(w.run.grid.Row(1).Class(3).cost, Decimal::From_Text(c.counted)) << c.what;
  }
}

// One good call of 1.00 is stored beside four that must not be summed. Three of those count as
// skipped, one for its missing mark and two for classes 0 and 10; the Show 2 call is left out
// without being counted as skipped.
TEST_F(WebSummaryQueriesTest, RowRulesAndSkippedCallsAreLoggedOncePerRequest) {
  auto call = [](Fields f, const char* total) {
    f.push_back({test::fTotal, total});
    return Entry_Of(f);
  };
  Fields no_mark = Of_Extension(kSales, "101");
  no_mark.push_back({fDepThai, Thai(kSales)});  // no "<": no department can be told
  Fields class_zero = Of_Extension(kSales, "101");
  class_zero.push_back({test::fDestype, "0"});
  Fields class_ten = Of_Extension(kSales, "101");
  class_ten.push_back({test::fDestype, "10"});
  Fields show_two = Of_Extension(kSales, "101");
  show_two.push_back({test::fShow, "2"});
  Store({call(Of_Extension(kSales, "101"), "1.00"), call(no_mark, "2.00"), call(class_zero, "4.00"),
         call(class_ten, "8.00"), call(show_two, "16.00")});
  Whole_January();
  Labels({Thai(kSales)});
  Build_Web_Item_Row_Map(w);
  Walk_Web_Summary_Months(w, [&](SummarySlice s, const std::string& f) { Query_Summary_All(w, s, f); });
  // The log is looked at only after the run is finished; the three skipped calls must then share
  // one line.
  Finish_Web_Summary_Run(w);
  EXPECT_EQ(w.run.grid.Row(1).Class(3).cost, Decimal::From_Text("1.00"));
  EXPECT_EQ(w.run.grid.Row(1).Class(3).connected, 1);
  EXPECT_EQ(w.run.skipped.no_extension_mark, 1u);
  EXPECT_EQ(w.run.skipped.class_out_of_range, 2u);
  size_t lines = 0;
  // A match adds 1, so a line written per call or per file would make the count differ from 1.
  for (const std::string& t : app.Diag_Texts("report")) lines += t.find("skipped 3 stored calls") != std::string::npos;
  EXPECT_EQ(lines, 1u);
}

TEST(WebSummaryOptions, OptionsFromTheSummaryFields) {
  struct Case {
    std::vector<std::string> fields;
    // REP1 to REP4 map to 0 to 3. A missing value, or one in lower case such as "rep4", falls back
    // to 0.
    int measure;
    // SUMSUB has to be exactly "OK", so "ok" leaves it off, while a class box counts with other
    // text too, as SUM1=x shows.
    bool sub, vat, data_only, sort, class1, class2;
  } cases[] = {
      {{}, 0, false, false, false, false, false, false},
      {{"REPORT=REP1", "SUM1=x"}, 0, false, false, false, false, true, false},
      {{"REPORT=REP2", "SUMSUB=OK", "OPT1=on"}, 1, true, true, false, false, false, false},
      {{"REPORT=REP3", "SUMSUB=ok", "OPT2=on", "SUM2=OK"}, 2, false, false, true, false, false, true},
      {{"REPORT=REP4", "OPT3=on"}, 3, false, false, false, true, false, false},
      {{"REPORT=rep4"}, 0, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    WebReportRequest r;
    r.items = {"CMD_SUMMARY_SUB"};
    r.items.insert(r.items.end(), c.fields.begin(), c.fields.end());
    const std::optional<WebReportCriteria> criteria = Read_Web_Report_Criteria(r);
    ASSERT_TRUE(criteria);
    const WebSummaryOptions o = Web_Summary_Options_Of(r, *criteria);
    const std::string what = c.fields.empty() ? "no fields" : c.fields[0];
    EXPECT_EQ(o.measure, c.measure) << what;
    EXPECT_EQ(o.all_sub_department, c.sub) << what;
    EXPECT_EQ(o.vat, c.vat) << what;
    EXPECT_EQ(o.data_only, c.data_only) << what;
    EXPECT_EQ(o.sort, c.sort) << what;
    // The shown classes count from 0, so SUM1 is found at 0 and SUM2 at 1.
    EXPECT_EQ(o.shown[0], c.class1) << what;
    EXPECT_EQ(o.shown[1], c.class2) << what;
  }
}

// A stored row becomes a report row or is dropped. The language picks the name, status and
// department, which come out trimmed; the dial code and the user decide whether the row is kept at
// all.
TEST(WebCallRecord, TheRowRulesOfTheReportLanguage) {
  CallRow stored;
  stored.User = "101";
  stored.DialCode = "02";
  // This stored code does not reach the report: a filled Authorize is replaced by the person's
  // name in angle brackets, and an empty one stays empty, as checked further down.
  stored.Authorize = "77";
  stored.NameThai = " สมชาย ";
  stored.NameEnglish = " Somchai ";
  stored.StatusThai = "ออก";
  stored.StatusEnglish = "Out";
  stored.DepThai = " [ PABX ]\\[ ขาย ]\\< 101 > ";
  stored.DepEnglish = "[ PABX ]\\[ Sales ]\\< 101 >";
  WebReportCriteria c;
  c.str_Web_Dial_Code = "ALL";
  c.str_Web_Language = "Thai";
  std::optional<CallRow> thai = Read_Web_Call_Record(stored, c);
  ASSERT_TRUE(thai);
  EXPECT_EQ(thai->Authorize, "< สมชาย >");
  EXPECT_EQ(thai->status, "ออก");
  EXPECT_EQ(thai->Department, "[ PABX ]\\[ ขาย ]\\< 101 >");
  c.str_Web_Language = "English";
  EXPECT_EQ(Read_Web_Call_Record(stored, c)->Authorize, "< Somchai >");
  c.str_Web_Dial_Code = "02";
  EXPECT_TRUE(Read_Web_Call_Record(stored, c));
  // The stored code is 02, so asking for the longer 021 must drop the call.
  c.str_Web_Dial_Code = "021";
  EXPECT_FALSE(Read_Web_Call_Record(stored, c));
  c.str_Web_Dial_Code = "ALL";
  stored.Authorize = "";
  EXPECT_EQ(Read_Web_Call_Record(stored, c)->Authorize, "");
  // A user made of blanks counts as no user, and the row is dropped whatever the other fields
  // hold.
  stored.User = " ";
  EXPECT_FALSE(Read_Web_Call_Record(stored, c));
}

// The range covers four months, of which February is damaged and March is locked. Each must be
// reported and passed over, so that January and April still add up to two connected calls.
TEST_F(WebSummaryQueriesTest, UnreadMonthsAreNamedOnThePageAndTheOthersRead) {
  auto jan = Of_Extension(kSales, "101");
  Store({Entry_Of(jan)});
  jan.push_back({test::fDate, "01/03/2024"});
  Store({Entry_Of(jan, "Report-032024.db")});
  // The date is the last field in the list, so replacing the back changes March to April without
  // adding another one.
  jan.back() = {test::fDate, "01/04/2024"};
  Store({Entry_Of(jan, "Report-042024.db")});
  // The text has no SQLite header, so the file can be found but not read as a database.
  app.Write("Record/Report-022024.db", std::string(4096, 'x'));  // damaged

  // Taken before the walk; an equal count afterwards shows that the two failed files left no
  // connection open.
  const int fds_before = Open_Descriptors();
  {
    // March is locked by another connection for longer than the walk waits.
    SQLite::Database locker(Record_File("Report-032024.db").string(), SQLite::OPEN_READWRITE);
    // Exclusive mode and an open write transaction keep other connections from reading March until
    // the locker goes out of scope.
    locker.exec("PRAGMA locking_mode = EXCLUSIVE");
    locker.exec("BEGIN EXCLUSIVE");
    locker.exec("INSERT INTO Data (User, Date, LongTime) VALUES ('held', 20240302, 0)");
    Start({"DATE1=01/01/2024", "TIME1=00:00:00", "DATE2=30/04/2024", "TIME2=23:59:59"});
    // Set after Start has prepared the run and before the walk uses it; the short wait keeps the
    // locked file from holding up the test.
    w.run.read_options.busy_timeout_ms = 50;
    Walk_Web_Summary_Months(w, [&](SummarySlice s, const std::string& f) {
      Query_Summary_Department_Row(w, 1, Thai(kSales), s, f);
    });
    Finish_Web_Summary_Run(w);
  }
  // (Counted once the locker is gone: the library defers closing a file
  // another connection of this process holds a lock on.)
  EXPECT_EQ(Open_Descriptors(), fds_before);
  EXPECT_EQ(w.run.grid.Row(1).Class(3).connected, 2);  // January and April
  ASSERT_EQ(w.run.read.failed.size(), 2u);
  EXPECT_TRUE(app.Diag_Has("report", "cannot read month file Report-022024.db"));
  EXPECT_TRUE(app.Diag_Has("report", "cannot read month file Report-032024.db"));

  HtmlPage foot;
  foot.Line("<BR><BR><BR>").Line("</BODY>").Line("</HTML>");
  // The notices come after the table and form are closed and before the foot, one for each failed
  // file in month order.
  const std::string page = Close_Web_Report_Page(WebReportKind::Summary, HtmlPage{}, w.criteria, w.run.read, foot);
  EXPECT_EQ(page,
            "        </Table><BR>\r\n        <BR>\r\n        </FORM> \r\n"
            "        <BR><H5>The month file Report-022024.db could not be read; this report is incomplete.</H5>\r\n"
            "        <BR><H5>The month file Report-032024.db could not be read; this report is incomplete.</H5>\r\n"
            "<BR><BR><BR>\r\n</BODY>\r\n</HTML>\r\n");
}

}  // namespace
}  // namespace ovira
