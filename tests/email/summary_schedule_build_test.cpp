// The data of a Summary schedule's mail: its period from the clock, the
// item each call belongs to, and the costs summed from month files written
// through the call store, checked against sums taken with SQL.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/email/summary_schedule_build.h"
#include "main/store/call_store.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "platform/clock.h"
#include "store/store_entries.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// Checks how a schedule and a clock become a grid of costs, from the parts up to the whole. The
// first tests feed day and time texts to the period functions, and call fields to a matcher that
// answers with a row number. Then the member lists are read from a directory database. The fixture
// joins these: a test stores calls in month files, writes a schedule section, builds, and reads
// the cells back. Calls, directory and schedule have to be on disk before the build, which takes
// the current day from the fixture's fixed clock.
LocalDateTime Schedule_Day(int d, int m, int y) { return LocalDateTime{y, m, d, 9, 30, 0}; }

// The end date is the latest end day that lies before today, and the start date falls in the month
// before it. On 10/03/2025 with days 26 and 25, day 10 is not past 25, so the end is 25/02/2025
// and the start 26/01/2025. The end day itself still counts as not past.
TEST(SummarySchedulePeriod, CustomerPeriodFromTheDayOfTheRun) {
  struct Case {
    const char* what;
    LocalDateTime today;
    // The days as the schedule gives them, then the expected dates as dd/mm/yyyy. A date is put
    // together without a calendar check, which is why 31/04/2025 is expected.
    const char *s, *e;
    const char *start, *end;
  } cases[] = {
      {"past the end day: ends this month", Schedule_Day(28, 3, 2025), "26", "25", "26/02/2025", "25/03/2025"},
      {"before the end day: ends last month", Schedule_Day(10, 3, 2025), "26", "25", "26/01/2025", "25/02/2025"},
      {"on the end day: ends last month", Schedule_Day(25, 3, 2025), "26", "25", "26/01/2025", "25/02/2025"},
      {"the day after the end day", Schedule_Day(26, 3, 2025), "26", "25", "26/02/2025", "25/03/2025"},
      {"January: back into last year", Schedule_Day(5, 1, 2025), "1", "28", "01/11/2024", "28/12/2024"},
      {"January past the end day", Schedule_Day(20, 1, 2025), "5", "10", "05/12/2024", "10/01/2025"},
      {"year end", Schedule_Day(31, 12, 2025), "1", "30", "01/11/2025", "30/12/2025"},
      {"a 31st kept as written", Schedule_Day(31, 5, 2025), "31", "30", "31/04/2025", "30/05/2025"},
      {"blanks around the days", Schedule_Day(10, 3, 2025), " 1 ", "9", "01/02/2025", "09/03/2025"},
  };
  for (const Case& c : cases) {
    const auto p = Customer_Period(c.s, "00:00:00", c.e, "23:59:59", c.today);
    ASSERT_TRUE(p) << c.what;
    EXPECT_EQ(p->start_date, c.start) << c.what;
    EXPECT_EQ(p->end_date, c.end) << c.what;
    EXPECT_EQ(p->start_time, "00:00:00");
    EXPECT_EQ(p->end_time, "23:59:59");
    // Start and end lie in neighbouring months in each case, so there are two files, the earlier
    // month first.
    const auto files = Customer_Month_Files(*p);
    ASSERT_EQ(files.size(), 2u) << c.what;
    // Cuts month and year out of the expected date: "26/02/2025" gives "02" and "2025", so the
    // name is Report-022025.db.
    EXPECT_EQ(files[0], "Report-" + std::string(c.start).substr(3, 2) + std::string(c.start).substr(6) + ".db");
    EXPECT_EQ(files[1], "Report-" + std::string(c.end).substr(3, 2) + std::string(c.end).substr(6) + ".db");
  }
}

TEST(SummarySchedulePeriod, DaysOrTimesThatCannotBeReadGiveNoPeriod) {
  // Each pair spoils one day only: empty, a letter, three digits, a minus sign. One unreadable day
  // is enough to refuse the period.
  const std::pair<const char*, const char*> days[] = {{"", "25"}, {"2a", "25"}, {"123", "25"}, {"26", "-1"}};
  for (auto [s, e] : days)
    EXPECT_FALSE(Customer_Period(s, "00:00:00", e, "23:59:59", Schedule_Day(1, 3, 2025))) << s << e;
  // Times have to be a full HH:MM:SS with two digits in each part, colons between them, and values
  // within a day. 24:00:00 is refused, so the last second is 23:59:59.
  const char* times[] = {"", "8:00:00", "08:00", "08-00-00", "24:00:00", "08:60:00", "aa:bb:cc"};
  for (const char* t : times) {
    // The same bad time is tried at the start and then at the end, beside a good one, so a check
    // of only one of them would show.
    EXPECT_FALSE(Customer_Period("1", t, "2", "23:59:59", Schedule_Day(1, 3, 2025))) << t;
    EXPECT_FALSE(Customer_Period("1", "00:00:00", "2", t, Schedule_Day(1, 3, 2025))) << t;
  }
}

// The result is month and year without a separator, and the day of the month plays no part.
// January goes back to December of the year before, and 31/12 gives November although November has
// no 31st.
TEST(SummarySchedulePeriod, AutoIsTheMonthBefore) {
  EXPECT_EQ(Auto_Month(Schedule_Day(15, 1, 2025)), "122024");
  EXPECT_EQ(Auto_Month(Schedule_Day(1, 3, 2025)), "022025");
  EXPECT_EQ(Auto_Month(Schedule_Day(31, 12, 2025)), "112025");
}

// A matcher over its items with a member list that counts its readings.
struct Matching {
  // The matcher adds rows to this very vector, which is how the tests can read the grown list
  // afterwards. It must stay declared before the matcher, because members are initialised in the
  // order of their declaration.
  std::vector<std::string> items;
  std::vector<std::string> members;
  // Counts how often the matcher asks for members, to show that it asks once at most and not for
  // each call.
  int asked = 0;
  // Its callback holds the address of this object, so a Matching has to be used where it was
  // built; a copy's callback would still point to the first object.
  ScheduleItemMatcher matcher;
  Matching(const char* report, std::vector<std::string> its, std::vector<std::string> mem = {})
      : items(std::move(its)), members(std::move(mem)),
        matcher(report, items, [this](std::string_view, std::string_view) {
          ++asked;
          return members;
        }) {}
};

// The fields of one call that decide its row, and the row expected. Rows count from 1, and 0 means
// that the call belongs to no item.
struct ScheduleCall {
  const char *user, *trunk, *department;
  std::size_t row;
};

// The calls run through one matcher in the order given. That order matters, since a call can add a
// row that later calls then find.
void Expect_Rows(Matching& m, std::initializer_list<ScheduleCall> calls, const char* what) {
  for (const ScheduleCall& c : calls)
    EXPECT_EQ(m.matcher.Row_Of(c.user, c.trunk, c.department), c.row)
        << what << ": user " << c.user << ", trunk \"" << c.trunk << "\", department " << c.department;
}

TEST(SummaryScheduleMatching, DepartmentsByTheirWholeStoredPath) {
  // The last item holds %, _ and a quote, which have to match as plain characters: a path with
  // "5ab" in place of "5%_" finds nothing. Blanks around a stored path are ignored, but a
  // shortened or longer path is another department.
  Matching m("Dep", {"[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]\\[ Night ]", "[ PABX ]\\[ Sales East ]",
                     "[ PABX ]\\[ 5%_\"x ]"});
  Expect_Rows(m,
              {{"201", "", "[ PABX ]\\[ Sales ]", 1},
               {"202", "", "[ PABX ]\\[ Sales ]\\[ Night ]", 2},
               {"203", "", " [ PABX ]\\[ Sales East ] ", 3},
               {"204", "", "[ PABX ]\\[ Sales Ea", 0},
               {"205", "", "[ PABX ]\\[ Sales ]\\< 205 >", 0},
               {"206", "", "[ PABX ]\\[ 5%_\"x ]", 4},
               {"207", "", "[ PABX ]\\[ 5ab\"x ]", 0},
               {"208", "", "", 0}},
              "several departments");
  EXPECT_EQ(m.asked, 0) << "several departments list no members";
}

// One department takes the calls that carry it, each in the row of its
// extension: the members listed once, then, after them, a row for each
// extension its calls carry that is no member (it has moved since).
TEST(SummaryScheduleMatching, OneDepartmentTakesTheCallsThatCarryItByExtension) {
  Matching m("Dep", {"[ PABX ]\\[ Sales ]"}, {"< 101 > : Desk", "< 1010 >", "< 102 >"});
  // Row 1 is the department itself, so the members take rows 2 to 4 in list order. Extension 10 is
  // no member and opens row 5 at its first call, 103 opens row 6, and the second call of 10 finds
  // row 5 again. Member 102 with another department gets 0, since the department is checked as
  // well as the extension.
  Expect_Rows(m,
              {{"1010", "", "[ PABX ]\\[ Sales ]", 3},
               {"101", "", "[ PABX ]\\[ Sales ]", 2},
               {"102", "", "anything", 0},
               {"102", "", "[ PABX ]\\[ Sales ]", 4},
               {"10", "", "[ PABX ]\\[ Sales ]", 5},
               {"103", "", "[ PABX ]\\[ Sales ]", 6},
               {"10", "", "[ PABX ]\\[ Sales ]", 5},
               {"104", "", "[ PABX ]\\[ Sales ]\\[ Night ]", 0}},
              "one department");
  EXPECT_EQ(m.asked, 1);
  EXPECT_EQ(m.items, (std::vector<std::string>{"[ PABX ]\\[ Sales ]", "< 101 > : Desk", "< 1010 >", "< 102 >",
                                               "< 10 >", "< 103 >"}));

  // With an empty member list the first extension seen takes row 2, straight after the department.
  // The empty answer must be remembered too, or the second call would ask again.
  Matching empty("Dep", {"[ PABX ]\\[ Empty ]"});
  Expect_Rows(empty, {{"101", "", "[ PABX ]\\[ Empty ]", 2}, {"102", "", "[ PABX ]\\[ Other ]", 0}}, "no members");
  EXPECT_EQ(empty.asked, 1) << "a department without members is asked once per build";
}

TEST(SummaryScheduleMatching, ExtensionsByTheirWholeKey) {
  // The key is the text between the angle brackets; the name after the colon takes no part. So 101
  // finds row 2 and not the longer 1010 in row 1, and an empty user finds nothing.
  Matching m("Ext", {"< 1010 > : Lab", "< 101 > : Desk", "< 1%_\" >", "< 102 >"});
  Expect_Rows(m,
              {{"101", "", "", 2},
               {"1010", "", "", 1},
               {"10", "", "", 0},
               {"1", "", "", 0},
               {"1%_\"", "", "", 3},
               {"1ab\"", "", "", 0},
               {" 102 ", "", "", 4},
               {"", "", "", 0}},
              "extensions");
}

TEST(SummaryScheduleMatching, TrunksByNumberOrNameNeverByTheirBeginning) {
  // A group's members follow the group, from row 2. A call may carry a trunk's number or its name,
  // so "5" and "Main" both give row 2, while "Main 2" gives row 3. The group's own path in a call
  // is no trunk and gives 0.
  Matching group("Trk", {"[ PABX ]\\[ Lines ]"}, {"< 5 > : Main", "< 51 > : Main 2", "< 7 >"});
  Expect_Rows(group,
              {{"201", "Main", "", 2},
               {"201", "5", "", 2},
               {"201", "51", "", 3},
               {"201", "Main 2", "", 3},
               {"201", "7", "", 4},
               {"201", "Ma", "", 0},
               {"201", "", "", 0},
               {"201", "[ PABX ]\\[ Lines ]", "", 0}},
              "a trunk group");
  EXPECT_EQ(group.asked, 1);

  // Trunks listed as items keep the rows of the schedule's order and need no member list.
  Matching single("Trk", {"< 51 > : Fax", "< 5 > : Main", "< 9 >"});
  Expect_Rows(single, {{"201", "5", "", 2}, {"201", "51", "", 1}, {"201", "Fax", "", 1}, {"201", "", "", 0}},
              "single trunks");
  EXPECT_EQ(single.asked, 0);
}

// The report value is compared with its exact case, so "dep" and "EXT" are as unknown as an empty
// one, even when the call's fields equal an item.
TEST(SummaryScheduleMatching, AnotherReportValueFindsNothing) {
  for (const char* report : {"dep", "EXT", "", "Trunk"}) {
    Matching m(report, {"< 101 >", "[ PABX ]\\[ Sales ]"});
    EXPECT_EQ(m.matcher.Row_Of("101", "101", "[ PABX ]\\[ Sales ]"), 0u) << report;
  }
}

TEST(SummaryScheduleMatching, MemberListsFromTheDirectoryInSortedOrder) {
  test::TempApp app;
  const fs::path file = app.Make_Folder("Data") / "DataPhone.db";
  // The file has to exist before it is opened, because OPEN_READWRITE alone does not create one.
  ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
  SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
  // An extension's path ends in its own number, so the department is what stands before that last
  // part.
  auto ext = [&](const char* type, const char* number, const char* name, const std::string& path) {
    SQLite::Statement q(db, "INSERT INTO DataExtension (Type, ExtNumber, NameEng, InnerFullPathThai) VALUES (?,?,?,?)");
    q.bind(1, type);
    q.bind(2, number);
    q.bind(3, name);
    q.bind(4, path);
    q.exec();
  };
  const std::string sales = "[ PABX ]\\[ Sales ]";
  // The rows differ in the case and blanks of type, name and path, which must not matter. Those of
  // the department below, of Sales East and of type Dep have to stay out.
  ext("Ext", "< 102 >", " Desk ", sales + "\\< 102 >");
  ext(" EXT", "< 1010 >", "", sales + "\\< 1010 >");
  ext("Ext", "< 101 >", "Boss", " " + sales + "\\< 101 > ");
  ext("Ext", "< 103 >", "Guard", sales + "\\[ Night ]\\< 103 >");
  ext("Dep", "", "", sales);
  ext("Ext", "< 104 >", "", "[ PABX ]\\[ Sales East ]\\< 104 >");
  // The order of the sorted list boxes, not of the numbers.
  EXPECT_EQ(Department_Members(db, sales), (std::vector<std::string>{"< 101 > : Boss", "< 1010 >", "< 102 > : Desk"}));
  // The quote and what follows it are part of the path looked for, so the list is empty and not
  // the whole directory.
  EXPECT_TRUE(Department_Members(db, "[ PABX ]\\[ Sales' OR 1=1 --").empty());

  auto trk = [&](const char* type, const char* port, const char* name, const std::string& address) {
    SQLite::Statement q(db, "INSERT INTO DataTrunk (Type, PortNumber, PortName, Address) VALUES (?,?,?,?)");
    q.bind(1, type);
    q.bind(2, port);
    q.bind(3, name);
    q.bind(4, address);
    q.exec();
  };
  const std::string lines = "[ PABX ]\\[ Lines ]";
  trk("Trk", "7", "", lines + "\\< 7 >");
  trk("TRK", "51", "Main 2", lines + "\\< 51 >");
  trk("trk", "5", " Main ", lines + "\\< 5 >");
  trk("Trk", "9", "Other", "[ PABX ]\\[ Other ]\\< 9 >");
  // Sorted as text: a blank comes before a digit, so "< 5 >" stands before "< 51 >". Trunk 9
  // belongs to another group.
  EXPECT_EQ(Trunk_Group_Members(db, lines), (std::vector<std::string>{"< 5 > : Main", "< 51 > : Main 2", "< 7 >"}));
}

// Month files written through the call store, and a schedule file.
class SummaryScheduleStore : public ::testing::Test {
 protected:
  test::TempApp app;
  SummaryBuildSwitches switches;
  // The day on which days 26 and 25 give January and February 2025. The inputs keep a pointer to
  // this clock, so a test that sets it changes the next build.
  FixedClock clock{Schedule_Day(10, 3, 2025)};
  SummaryBuildInputs inputs;

  void SetUp() override {
    app.Make_Folder("Record");
    app.Make_Folder("Setting");
    app.Make_Folder("Temp");
    inputs.clock = &clock;
    // Kept short because the test with a locked month waits this time out.
    inputs.read.busy_timeout_ms = 50;
  }
  void Store(const std::vector<std::string>& entries) {
    // A failed assertion here leaves only this helper; the test marks a failure but runs on.
    ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);
  }
  // The section number has to be the 4 that Build asks for.
  void Schedule(const std::string& keys) { app.Write("Setting/Schedule.ini", "[Schedule-4]\r\n" + keys); }
  SummaryScheduleData Build() { return Build_Summary_Schedule(4, app / "Setting/Schedule.ini", inputs); }
  // Rows count from 1, and the amount comes without thousands separators, as in "1247.00".
  static std::string Cost(const SummaryScheduleData& d, std::size_t r, int c) {
    return d.grid.Row(r).Class(c).cost.Format_Plain();
  }
};

using test::Entry;
using test::fDate;
using test::fDepartment;
using test::fDestype;
using test::fLongTime;
using test::fShow;
using test::fTotal;
using test::fTrunk;
using test::fUser;

TEST_F(SummaryScheduleStore, CustomerPeriodCountsFromStartTimeToEndTime) {
  const std::string jan = "Report-012025.db", feb = "Report-022025.db";
  auto call = [](const char* date, const char* time, const char* total, const char* file,
                 std::vector<std::pair<int, std::string>> more = {}) {
    // The common fields go in front of the extra ones. The expected sums rely on the later value
    // winning when a field, such as the class, is given twice.
    more.insert(more.begin(), {{fDate, date}, {fLongTime, time}, {fTotal, total}, {fUser, "101"}, {fDestype, "3"}});
    return test::Entry_Of(more, file);
  };
  // The start time cuts only the first day and the end time only the last, both inclusive.
  // 07:59:59 on 26/01 is out, but the same time on 27/01 counts. Calls that must not count mostly
  // cost 100.00, so a wrong one shows in the sum.
  Store({call("26/01/2025", "07:59:59", "100.00", jan.c_str()), call("26/01/2025", "08:00:00", "10.00", jan.c_str()),
         call("27/01/2025", "07:59:59", "2.50", jan.c_str()), call("25/01/2025", "12:00:00", "100.00", jan.c_str()),
         call("25/02/2025", "17:00:00", "1,234.50", feb.c_str()),
         call("25/02/2025", "17:00:01", "100.00", feb.c_str()),
         call("10/02/2025", "10:00:00", "-", feb.c_str()),
         call("10/02/2025", "10:00:00", "100.00", feb.c_str(), {{fShow, "0"}}),
         call("10/02/2025", "10:00:00", "100.00", feb.c_str(), {{fDestype, "9"}}),
         call("10/02/2025", "10:00:00", "0.01", feb.c_str(), {{fDestype, "6"}}),
         call("10/02/2025", "10:00:00", "100.00", feb.c_str(), {{fUser, "1010"}})});
  Schedule("Type=Summary\r\nReport=Ext\r\nItem-1=< 101 > : Desk\r\nDateTime=Customer\r\nStartDate=26\r\n"
           "StartTime=08:00:00\r\nEndDate=25\r\nEndTime=17:00:00\r\n");
  const SummaryScheduleData d = Build();
  ASSERT_TRUE(d.built) << d.failure;
  EXPECT_EQ(d.period, (CustomerPeriod{"26/01/2025", "08:00:00", "25/02/2025", "17:00:00"}));
  EXPECT_EQ(d.month_files, (std::vector<std::string>{jan, feb}));
  EXPECT_EQ(d.grid.Row(1).label, "< 101 > : Desk");
  // 10.00 + 2.50 + 1,234.50, with the total "-" counted as nothing.
  EXPECT_EQ(Cost(d, 1, 3), "1247.00");
  EXPECT_EQ(Cost(d, 1, 6), "0.01");
  // Class 9 stays at zero although a shown call of that class was stored for this extension.
  for (int c : {1, 2, 4, 5, 7, 8, 9}) EXPECT_EQ(Cost(d, 1, c), "0.00") << c;
  // A row after the last item can be read and has an empty label.
  EXPECT_TRUE(d.grid.Row(2).label.empty());
}

TEST_F(SummaryScheduleStore, AutoSumsEqualTheMonthFileSummedWithSql) {
  // Auto then means January 2024, the month the calls below are dated in.
  clock.Set(Schedule_Day(15, 2, 2024));
  // A fixture month of mixed calls: users, classes, shows and amounts.
  const char* users[] = {"101", "1010", "102", "103", "10"};
  // Includes a thousands comma, a dash, a negative amount and a plain 0, which the build and the
  // SQL have to read alike.
  const char* totals[] = {"3.00", "1,234.50", "-", "0.25", "12.50", "-4.00", "0", "99.99"};
  std::vector<std::string> entries;
  for (int i = 0; i < 240; ++i) {
    // Days run from 01 to 28 and start again: i = 27 gives 28 and i = 28 gives 01.
    const std::string day = (i % 28 + 1 < 10 ? "0" : "") + std::to_string(i % 28 + 1);
    entries.push_back(Entry({{fUser, users[i % 5]},
                             {fDate, day + "/01/2024"},
                             {fLongTime, "10:" + std::string(i % 60 < 10 ? "0" : "") + std::to_string(i % 60) + ":00"},
                             {fShow, i % 7 == 0 ? "0" : "1"},
                             {fDestype, std::to_string(i % 10)},
                             {fTotal, totals[i % 8]}}));
  }
  Store(entries);
  Schedule("Type=Summary\r\nReport=Ext\r\nItem-1=< 101 > : Desk\r\nItem-3=< 1010 >\r\nItem-4=< 102 >\r\n"
           "DateTime=Auto\r\n");
  const SummaryScheduleData d = Build();
  ASSERT_TRUE(d.built) << d.failure;
  EXPECT_EQ(d.auto_month, "012024");
  ASSERT_EQ(d.grid.Named_Rows(), 3u) << "the gap in the item keys closes";

  SQLite::Database db((app / "Record/Report-012024.db").string(), SQLite::OPEN_READONLY);
  // Sums in whole hundredths to avoid fractions: "1,234.50" loses its comma and becomes 123450.
  // SQLite casts "-" to 0, and rounding before the integer cast keeps a value just below a whole
  // hundredth from losing one.
  SQLite::Statement q(db,
                      "SELECT trim(User), CAST(Destype AS INTEGER), "
                      "SUM(CAST(round(CAST(replace(Total, ',', '') AS REAL) * 100) AS INTEGER)) "
                      "FROM Data WHERE Show = '1' GROUP BY 1, 2");
  std::map<std::pair<std::string, int>, long long> satang;
  while (q.executeStep()) satang[{q.getColumn(0).getString(), q.getColumn(1).getInt()}] = q.getColumn(2).getInt64();
  // Row numbers after the gap has closed: Item-3 is row 2 and Item-4 is row 3.
  const std::pair<std::size_t, std::string> rows[] = {{1, "101"}, {2, "1010"}, {3, "102"}};
  for (const auto& [r, user] : rows)
    for (int c = 1; c <= 9; ++c) {
      // A pair without calls is absent from the query, and the map then gives 0. User 101, for
      // example, has calls of classes 0 and 5 only, because users repeat every 5 calls and classes
      // every 10.
      const long long want = c <= 8 ? satang[{user, c}] : 0;
      // A hundredth is 10000 units, so 12.50 is 1250 here and 12500000 in the cell.
      EXPECT_EQ(d.grid.Row(r).Class(c).cost.Units() / 10000, want) << "user " << user << ", class " << c;
    }
}

TEST_F(SummaryScheduleStore, OneDepartmentListsItsExtensionsFromTheDirectory) {
  clock.Set(Schedule_Day(15, 2, 2024));
  const fs::path file = app.Make_Folder("Data") / "DataPhone.db";
  ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
  {
    // The block closes this connection before the build opens the directory.
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
    db.exec("INSERT INTO DataExtension (Type, ExtNumber, NameEng, InnerFullPathThai) VALUES "
            "('Ext', '< 102 >', 'Desk', '[ PABX ]\\[ Sales ]\\< 102 >'), "
            "('Ext', '< 1010 >', '', '[ PABX ]\\[ Sales ]\\< 1010 >'), "
            "('Ext', '< 201 >', '', '[ PABX ]\\[ Other ]\\< 201 >')");
  }
  // No date is given, so the calls rely on the default of Entry lying in January 2024, the month
  // Auto picks here. Extension 201 is in another department, and its 7.00 must appear nowhere.
  Store({Entry({{fUser, "102"}, {fTotal, "5.00"}, {fDestype, "4"}, {test::fDepThai, "[ PABX ]\\[ Sales ]\\< 102 >"}}),
         Entry({{fUser, "1010"}, {fTotal, "1.50"}, {fDestype, "4"}, {test::fDepThai, "[ PABX ]\\[ Sales ]\\< 1010 >"}}),
         Entry({{fUser, "201"}, {fTotal, "7.00"}, {fDestype, "4"}, {test::fDepThai, "[ PABX ]\\[ Other ]\\< 201 >"}})});
  Schedule("Type=Summary\r\nReport=Dep\r\nItem-1=[ PABX ]\\[ Sales ]\r\nDateTime=Auto\r\n");
  const SummaryScheduleData d = Build();
  ASSERT_TRUE(d.built) << d.failure;
  ASSERT_EQ(d.grid.Named_Rows(), 3u);
  EXPECT_EQ(d.grid.Row(1).label, "[ Sales ]") << "the root is taken out after the build";
  EXPECT_EQ(d.grid.Row(2).label, "< 1010 >");
  EXPECT_EQ(d.grid.Row(3).label, "< 102 > : Desk");
  // The calls count in the rows of their extensions, so the department's own row stays at zero.
  EXPECT_EQ(Cost(d, 1, 4), "0.00");
  EXPECT_EQ(Cost(d, 2, 4), "1.50");
  EXPECT_EQ(Cost(d, 3, 4), "5.00");
}

TEST_F(SummaryScheduleStore, ADirectoryThatCannotBeReadLeavesTheDepartmentAloneAndIsNamed) {
  clock.Set(Schedule_Day(15, 2, 2024));
  Store({Entry({{fUser, "102"}, {fTotal, "5.00"}, {fDestype, "4"}})});
  Schedule("Type=Summary\r\nReport=Dep\r\nItem-1=[ PABX ]\\[ Sales ]\r\nDateTime=Auto\r\n");
  const SummaryScheduleData d = Build();  // no Data/DataPhone.db
  ASSERT_TRUE(d.built);
  EXPECT_EQ(d.grid.Named_Rows(), 1u);
  EXPECT_EQ(d.grid.Row(1).label, "[ Sales ]");
  // The failure text can be filled although the build succeeded, so a caller cannot take a text
  // here to mean that there is no data.
  EXPECT_NE(d.failure.find("members of [ PABX ]\\[ Sales ]"), std::string::npos) << d.failure;
  EXPECT_TRUE(app.Diag_Has("mail", "could not be read"));
}

TEST_F(SummaryScheduleStore, ADamagedOrLockedMonthIsNamedAndTheOtherSummed) {
  // Customer on 10/03/2025 reads January and February 2025.
  Store({test::Entry_Of({{fDate, "10/02/2025"}, {fUser, "101"}, {fTotal, "4.00"}}, "Report-022025.db")});
  Schedule("Type=Summary\r\nReport=Ext\r\nItem-1=< 101 >\r\nDateTime=Customer\r\nStartDate=26\r\n"
           "StartTime=00:00:00\r\nEndDate=25\r\nEndTime=23:59:59\r\n");
  // Has the size of a page but no SQLite header, so it cannot be read as a database.
  app.Write("Record/Report-012025.db", std::string(4096, 'x'));
  SummaryScheduleData d = Build();
  ASSERT_TRUE(d.built);
  // The call names no class and lands in class 3, the default of Entry.
  EXPECT_EQ(Cost(d, 1, 3), "4.00");
  ASSERT_EQ(d.read.failed.size(), 1u);
  EXPECT_EQ(d.read.failed[0].month_file, "Report-012025.db");
  EXPECT_NE(d.failure.find("Report-012025.db"), std::string::npos);
  EXPECT_TRUE(app.Diag_Has("report", "Report-012025.db"));

  // A month held under a write lock past the busy time-out.
  fs::remove(app / "Record/Report-012025.db");
  // The junk file had to go first so that the store can create a good January file in its place.
  Store({test::Entry_Of({{fDate, "27/01/2025"}, {fUser, "101"}, {fTotal, "1.00"}}, "Report-012025.db")});
  {
    SQLite::Database locker((app / "Record/Report-022025.db").string(), SQLite::OPEN_READWRITE);
    locker.exec("PRAGMA locking_mode = EXCLUSIVE");
    // The exclusive lock keeps the build from reading February. The build has to run inside this
    // block, since closing the connection ends the lock and rolls the unfinished insert back.
    locker.exec("BEGIN EXCLUSIVE");
    locker.exec("INSERT INTO Data (User, Date, LongTime) VALUES ('held', 20250211, 0)");
    d = Build();
  }
  ASSERT_TRUE(d.built);
  // January's amount alone; the 4.00 of the locked February is missing and its file is named as
  // failed.
  EXPECT_EQ(Cost(d, 1, 3), "1.00");
  ASSERT_EQ(d.read.failed.size(), 1u);
  EXPECT_EQ(d.read.failed[0].month_file, "Report-022025.db");
}

TEST_F(SummaryScheduleStore, NothingIsBuiltForAnUnknownPeriodKindOrAnUnreadablePeriod) {
  // "auto" in lower case is no known kind, and neither is an empty one. The two Customer cases
  // each spoil one value, the start day "2x" or the start time "0:00".
  for (const char* keys : {"DateTime=auto\r\n", "DateTime=\r\n",
                           "DateTime=Customer\r\nStartDate=2x\r\nStartTime=00:00:00\r\nEndDate=25\r\n"
                           "EndTime=23:59:59\r\n",
                           "DateTime=Customer\r\nStartDate=26\r\nStartTime=0:00\r\nEndDate=25\r\n"
                           "EndTime=23:59:59\r\n"}) {
    // The rest of the schedule is valid, so the period alone stops the build.
    Schedule(std::string("Type=Summary\r\nReport=Ext\r\nItem-1=< 101 >\r\n") + keys);
    const SummaryScheduleData d = Build();
    EXPECT_FALSE(d.built) << keys;
    EXPECT_FALSE(d.failure.empty()) << keys;
  }
}

}  // namespace
}  // namespace ovira
