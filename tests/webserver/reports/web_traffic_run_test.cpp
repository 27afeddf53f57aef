// The web Traffic run: the form's view and measure, the labels of the three
// grids, the target, the bucketing of single calls at every filter's edge,
// and whole fixture months read into grids that must equal the counts the
// month file gives straight through SQL.
#include "webserver/reports/web_traffic_run.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "main/store/call_store.h"
#include "main/store/database.h"
#include "store/store_entries.h"
#include "support/temp_app.h"
#include "web_report_form.h"
#include "webserver/reports/web_page_frame.h"

namespace ovira {
namespace {

using test::Entry_Of;
using Fields = std::vector<std::pair<int, std::string>>;

using test::fDepThai;
using test::fDepEnglish;

using Form = test::ReportForm;
using test::Request_Of;

// Reads the form as the TRA report and sets the headings, as a run expects before it starts. A
// form that is refused fails the test and gives default criteria, so the caller can still go on.
WebReportCriteria Run_Criteria_Of(const Form& f) {
  std::optional<WebReportCriteria> c = Read_Web_Report_Criteria(Request_Of(f), Web_Criteria_Options_Of("TRA"));
  EXPECT_TRUE(c);
  if (!c) return {};
  Set_Web_Report_Headings(*c);
  return *c;
}

// Starts a run without reading a month file: the grids have their labels and no counts. The
// bucketing tests add calls to it by hand, while the walk tests use Run_Web_Traffic on stored
// files.
WebTrafficRun Run_Started(const Form& f) {
  WebTrafficRun run;
  Start_Web_Traffic_Run(run, Run_Criteria_Of(f), Web_Traffic_Options_Of(Request_Of(f)));
  return run;
}

// Keeps the order of the rows, so the tests can check a label by its position in the grid.
std::vector<std::string> Run_Labels(const std::vector<TrafficRow>& rows) {
  std::vector<std::string> out;
  for (const TrafficRow& r : rows) out.push_back(r.label);
  return out;
}

// The values must match in upper case once they are decoded and trimmed. Anything else falls back
// to DATE for the view and COST for the measure, so "hour" does not select the hour view although
// it looks close.
TEST(WebTrafficOptions, ViewAndMeasureFallBackUnlessExact) {
  struct Case {
    std::vector<std::string> fields;
    const char* view;
    const char* measure;
  } cases[] = {
      {{}, "DATE", "COST"},
      {{"SHOW=HOUR", "REPORT=TIME"}, "HOUR", "TIME"},
      {{"SHOW=WEEK", "REPORT=CALL"}, "WEEK", "CALL"},
      {{"SHOW=DATE", "REPORT=MIS"}, "DATE", "MIS"},
      {{"SHOW=hour", "REPORT=time"}, "DATE", "COST"},
      {{"SHOW=week", "REPORT=MISSED"}, "DATE", "COST"},
      {{"SHOW=+WEEK+", "REPORT=+CALL"}, "WEEK", "CALL"},  // trimmed after decoding
  };
  for (const Case& c : cases) {
    const WebTrafficOptions o = Web_Traffic_Options_Of(Request_Of({c.fields}));
    EXPECT_EQ(o.str_Web_Report_View, c.view) << testing::PrintToString(c.fields);
    EXPECT_EQ(o.str_Web_Report_Measure, c.measure) << testing::PrintToString(c.fields);
  }
}

// The expected rule is up to 2,000 days from the start and then the end day, hence at most 2,001
// rows. From 01/01/2020 the 2,000th day is 22/06/2025, so an end on 23/06/2025 just fits, while an
// end in 2030 follows 22/06/2025 directly. An inverted range or an impossible start leaves the end
// day alone, and an impossible end leaves no row.
TEST(WebTrafficLabels, DateRowsRunFromTheStartToTheEndDay) {
  struct Case {
    const char* what;
    const char* date1;
    const char* date2;
    std::vector<std::string> first;  // the first labels
    std::vector<std::string> last;   // the last labels
    size_t rows;
  } cases[] = {
      {"typed loosely", "8-1-2024", "31/1/2024", {"08/01/2024", "09/01/2024"}, {"30/01/2024", "31/01/2024"}, 24},
      {"no 29 February", "27/02/2023", "02/03/2023", {"27/02/2023", "28/02/2023", "01/03/2023", "02/03/2023"}, {}, 4},
      {"29 February", "27/02/2024", "02/03/2024",
       {"27/02/2024", "28/02/2024", "29/02/2024", "01/03/2024", "02/03/2024"}, {}, 5},
      {"year end", "30/12/2023", "02/01/2024", {"30/12/2023", "31/12/2023", "01/01/2024", "02/01/2024"}, {}, 4},
      {"30-day month end", "29/04/2024", "02/05/2024", {"29/04/2024", "30/04/2024", "01/05/2024"}, {}, 4},
      {"one day", "15/01/2024", "15/01/2024", {"15/01/2024"}, {}, 1},
      {"inverted", "10/05/2024", "09/05/2024", {"09/05/2024"}, {}, 1},
      {"2,001 days exactly", "01/01/2020", "23/06/2025", {"01/01/2020"}, {"22/06/2025", "23/06/2025"}, 2001},
      {"start is no day", "31/02/2024", "02/03/2024", {"02/03/2024"}, {}, 1},
      {"end is no day", "01/03/2024", "32/03/2024", {}, {}, 0},
      {"capped", "01/01/2020", "01/01/2030", {"01/01/2020"}, {"22/06/2025", "01/01/2030"}, 2001},
  };
  for (const Case& c : cases) {
    const WebTrafficRun run = Run_Started({{std::string("DATE1=") + c.date1, std::string("DATE2=") + c.date2}});
    const std::vector<std::string> labels = Run_Labels(run.grids.str_Web_Traffic_Date_Grid);
    // The row count has to be asserted first, because the two comparisons below step into the list
    // by the number of expected labels and would run past a shorter one.
    ASSERT_EQ(labels.size(), c.rows) << c.what;
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + c.first.size()), c.first) << c.what;
    // A case without last labels compares two empty lists here, so it is checked by its first
    // labels and row count alone.
    EXPECT_EQ(std::vector<std::string>(labels.end() - c.last.size(), labels.end()), c.last) << c.what;
  }
}

TEST(WebTrafficLabels, HourBandsAndWeekdaysInBothLanguages) {
  for (const char* language : {"Eng", "Tha"}) {
    // The hour labels are the same in both languages, and only the weekday names change. The week
    // starts on Sunday at row 0, an order the weekday checks further down rely on.
    const WebTrafficRun run = Run_Started({{}, "[ PABX ]", language});
    const auto hours = Run_Labels(run.grids.str_Web_Traffic_Hour_Grid);
    ASSERT_EQ(hours.size(), 24u);
    EXPECT_EQ(hours[0], "00:00 - 00:59");
    EXPECT_EQ(hours[9], "09:00 - 09:59");
    EXPECT_EQ(hours[23], "23:00 - 23:59");
    const std::vector<std::string> week = Run_Labels(run.grids.str_Web_Traffic_Week_Grid);
    if (std::string(language) == "Tha")
      EXPECT_EQ(week, (std::vector<std::string>{"วันอาทิตย์", "วันจันทร์", "วันอังคาร", "วันพุธ", "วันพฤหัสบดี",
                                                "วันศุกร์", "วันเสาร์"}));
    else
      EXPECT_EQ(week, (std::vector<std::string>{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                                "Saturday"}));
  }
}

// A department label from the form is completed to its full path below the root, so "[ Sales ]"
// becomes "[ PABX ]\[ Sales ]". An extension keeps only its number part, and the name after the
// colon is dropped from the target.
TEST(WebTrafficTarget, TheChoiceGivesTheGroupAndTheCountedTarget) {
  struct Case {
    const char* what;
    Form form;
    const char* group;
    const char* target;
  } cases[] = {
      {"no choice", {{}}, "ALL", "[ All Department ]"},
      {"a department label", {{"MENU=%5B+Sales+%5D"}}, "DEP", "[ PABX ]\\[ Sales ]"},
      {"the department page's choice", {{}, "[ PABX ]", "Eng", {}, "[ PABX ]\\[ Sales ]\\<"}, "DEP",
       "[ PABX ]\\[ Sales ]"},
      {"the root", {{"MENU=%5B+PABX+%5D"}}, "DEP", "[ PABX ]"},
      {"an extension", {{"MENU=%3C+1234+%3E+%3A+Reception"}, "[ PABX ]", "Eng", {"< 1234 > : Reception"}}, "EXT",
       "< 1234 >"},
  };
  for (const Case& c : cases) {
    const WebTrafficRun run = Run_Started(c.form);
    EXPECT_EQ(run.criteria.str_Web_Report_Group, c.group) << c.what;
    EXPECT_EQ(run.str_Web_Report_Department, c.target) << c.what;
  }
  // The heading keeps the whole choice.
  const WebTrafficRun ext = Run_Started(cases[4].form);
  // Index 4 is the extension case, so new cases have to go after it. Its target was cut to the
  // number alone, which is why the heading is checked for the name as well.
  EXPECT_NE(ext.criteria.str_Web_Heading_Item.find("< 1234 > : Reception"), std::string::npos);
}

// A call's path must continue below the scope. A path equal to the scope is out, and so is Sales2
// for the scope Sales, although the names begin alike. The root "[ PABX ]" is the exception that
// takes in even a call with an empty path.
TEST(WebTrafficScope, ACallCountsOnlyBelowTheAccountsDepartment) {
  struct Case {
    const char* dep_thai;
    const char* scope;
    bool in;
  } cases[] = {
      {"[ PABX ]\\[ Sales ]\\< 101 >", "[ PABX ]\\[ Sales ]", true},
      {"[ PABX ]\\[ Sales ]\\[ East ]\\< 201 >", "[ PABX ]\\[ Sales ]", true},
      {"[ PABX ]\\[ Sales2 ]\\< 301 >", "[ PABX ]\\[ Sales ]", false},
      {"[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]", false},  // the path itself holds no call of it
      {"", "[ PABX ]\\[ Sales ]", false},
      {"[ PABX ]\\[ Sales2 ]\\< 301 >", "[ PABX ]", true},
      {"", "[ PABX ]", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Web_Traffic_In_Scope(c.dep_thai, c.scope), c.in) << c.dep_thai << " / " << c.scope;
}

// A connected class-3 call of Sales' extension 101, typed as the row rules
// hand it on.
CallRow Run_Call(std::int64_t date, std::int64_t time, std::string dep_thai = "[ PABX ]\\[ Sales ]\\< 101 >") {
  // Both path fields get the same text, so one argument steers the scope and the target checks
  // together. A test that needs them to differ changes one field afterwards.
  CallRow c;
  c.Show = "1";
  c.User = "101";
  c.Date = date;
  c.LongTime = time;
  c.Destype = 3;
  c.Total = Money_Of("12.50");
  // The length is in seconds: 125 is 2:05.
  c.LongMin = 125;
  c.DepThai = dep_thai;
  c.Department = dep_thai;
  return c;
}

TEST(WebTrafficBucketing, EachFilterAtItsEdges) {
  using O = WebTrafficCall;
  // An empty form covers January 2024, so the calls of 15 January below lie inside its period and
  // can only be dropped by another filter.
  const Form all{{}};
  const Form one_day{{"DATE1=15/01/2024", "TIME1=08:00:00", "DATE2=15/01/2024", "TIME2=17:00:00"}};
  // The start time binds the first day and the end time the last day only. It is one span and not
  // a daily window, so the middle day counts from midnight to 23:59:59 even though the form says
  // 08:00 to 12:00.
  const Form three_days{{"DATE1=01/01/2024", "TIME1=08:00:00", "DATE2=03/01/2024", "TIME2=12:00:00"}};
  // The scope and the chosen department treat sub-departments differently: a call of East below
  // Sales counts for an account scoped to Sales, but it is outside the target when Sales is the
  // department chosen on the form.
  const Form scoped{{}, "[ PABX ]\\[ Sales ]"};
  const Form department{{"MENU=%5B+Sales+%5D"}};
  const Form extension{{"MENU=%3C+101+%3E+%3A+Ann"}, "[ PABX ]", "Eng", {"< 101 > : Ann"}};
  const std::string sub = "[ PABX ]\\[ Sales ]\\[ East ]\\< 201 >";
  const std::string other = "[ PABX ]\\[ Sales2 ]\\< 301 >";
  CallRow no_mark = Run_Call(20240115, 100000);
  // Only Department loses its extension part. DepThai keeps it, so the call is refused for the
  // missing mark and not for its scope.
  no_mark.Department = "[ PABX ]\\[ Sales ]";
  // The three copies differ from a good call in the class alone. Classes 1 to 9 are in range, so 0
  // and 10 are the nearest values on either side that must be refused.
  CallRow class0 = Run_Call(20240115, 100000), class9 = class0, class10 = class0;
  class0.Destype = 0;
  class9.Destype = 9;
  class10.Destype = 10;
  struct Case {
    const char* what;
    // The forms are held by reference, so they must stay declared above the table and live as long
    // as it does.
    const Form& form;
    CallRow call;
    O outcome;
  } cases[] = {
      {"one day: at the start", one_day, Run_Call(20240115, 80000), O::Counted},
      {"one day: a second early", one_day, Run_Call(20240115, 75959), O::Outside_Period},
      {"one day: at the end", one_day, Run_Call(20240115, 170000), O::Counted},
      {"one day: a second late", one_day, Run_Call(20240115, 170001), O::Outside_Period},
      {"one day: the day before", one_day, Run_Call(20240114, 120000), O::Outside_Period},
      {"first day, a second early", three_days, Run_Call(20240101, 75959), O::Outside_Period},
      {"first day at the start", three_days, Run_Call(20240101, 80000), O::Counted},
      {"middle day, midnight", three_days, Run_Call(20240102, 0), O::Counted},
      {"middle day, last second", three_days, Run_Call(20240102, 235959), O::Counted},
      {"last day at the end", three_days, Run_Call(20240103, 120000), O::Counted},
      {"last day, a second late", three_days, Run_Call(20240103, 120001), O::Outside_Period},
      {"the day after", three_days, Run_Call(20240104, 0), O::Outside_Period},
      {"the year before", three_days, Run_Call(20231231, 235959), O::Outside_Period},
      {"scope: own department", scoped, Run_Call(20240115, 100000), O::Counted},
      {"scope: below it", scoped, Run_Call(20240115, 100000, sub), O::Counted},
      {"scope: a longer name", scoped, Run_Call(20240115, 100000, other), O::Outside_Scope},
      {"department: its own extension", department, Run_Call(20240115, 100000), O::Counted},
      {"department: a sub-department's", department, Run_Call(20240115, 100000, sub), O::Outside_Target},
      {"department: a longer name", department, Run_Call(20240115, 100000, other), O::Outside_Target},
      {"extension: its calls", extension, Run_Call(20240115, 100000), O::Counted},
      {"extension: a longer number", extension, Run_Call(20240115, 100000, "[ PABX ]\\[ Sales ]\\< 1012 >"),
       O::Outside_Target},
      {"no \"<\" in the department", all, no_mark, O::No_Extension_Mark},
      {"class 0", all, class0, O::Class_Out_Of_Range},
      {"class 10", all, class10, O::Class_Out_Of_Range},
      {"class 9", all, class9, O::Counted},
  };
  for (const Case& c : cases) {
    // A new run for each case keeps the figures at 0 or 1, so one call that lands twice or not at
    // all shows up.
    WebTrafficRun run = Run_Started(c.form);
    EXPECT_EQ(Add_Web_Traffic_Call(run, c.call), c.outcome) << c.what;
    std::int64_t counted = 0;
    // A counted call goes into exactly one hour row, so adding up that grid gives the number of
    // calls, whichever class or kind they are.
    for (const TrafficRow& r : run.grids.str_Web_Traffic_Hour_Grid)
      for (const TrafficCell& cell : r.classes) counted += cell.connected + cell.missed;
    EXPECT_EQ(counted, c.outcome == O::Counted ? 1 : 0) << c.what;
    // Only a missing extension mark and a class out of range raise the skip counters. Calls
    // outside the period, the scope or the target are filtered as the form asks and are not
    // reported as skipped.
    EXPECT_EQ(run.skipped_no_mark + run.skipped_class, c.outcome == O::No_Extension_Mark ||
                                                               c.outcome == O::Class_Out_Of_Range
                                                           ? 1u
                                                           : 0u)
        << c.what;
  }
}

TEST(WebTrafficBucketing, MeasuresGoToTheHourDateAndWeekdayRows) {
  WebTrafficRun run = Run_Started({{}});
  // Gives a copy of the cell, so a figure has to be fetched again after each added call. A row
  // that does not exist throws instead of reading past the grid.
  const auto cell = [&run](const std::vector<TrafficRow>& grid, size_t row, int k) {
    return grid.at(row).Class(k);
  };
  const WebTrafficGrids& g = run.grids;
  // 01/01/2024 was a Monday.
  CallRow first = Run_Call(20240101, 91530);
  Add_Web_Traffic_Call(run, first);
  CallRow second = first;
  second.LongMin = 239;  // 3:59
  Add_Web_Traffic_Call(run, second);
  // Two calls of 12.50 make 25.00, and 125 + 239 seconds make 364, which is 6:04. The seconds are
  // added exactly and not rounded to minutes for each call. The three grids must agree.
  for (const TrafficCell& c : {cell(g.str_Web_Traffic_Hour_Grid, 9, 3), cell(g.str_Web_Traffic_Date_Grid, 0, 3),
                               cell(g.str_Web_Traffic_Week_Grid, 1, 3)}) {
    EXPECT_EQ(c.connected, 2);
    EXPECT_EQ(c.cost, Money_Of("25.00"));
    EXPECT_EQ(c.seconds, 6 * 60 + 4);
    EXPECT_EQ(c.missed, 0);
  }
  // Missed against connected: a missed call adds its count alone.
  CallRow missed = first;
  // The copy still carries an amount of 12.50 and 125 seconds, so the unchanged cost below shows
  // that they are left out for a missed call.
  missed.Show = "0";
  Add_Web_Traffic_Call(run, missed);
  EXPECT_EQ(cell(g.str_Web_Traffic_Hour_Grid, 9, 3).missed, 1);
  EXPECT_EQ(cell(g.str_Web_Traffic_Hour_Grid, 9, 3).cost, Money_Of("25.00"));
  // Class 9 keeps its own figures; a separator or "-" in the amount reads as the store wrote it.
  CallRow nine = first;
  nine.Destype = 9;
  nine.Total = Money_Of("1,234.50");
  Add_Web_Traffic_Call(run, nine);
  CallRow free = nine;
  // A "-" amounts to nothing: the class 9 cost stays at 1,234.50 while its count of connected
  // calls goes up to 2.
  free.Total = Money_Of("-");
  Add_Web_Traffic_Call(run, free);
  EXPECT_EQ(cell(g.str_Web_Traffic_Hour_Grid, 9, 9).cost, Money_Of("1234.50"));
  EXPECT_EQ(cell(g.str_Web_Traffic_Hour_Grid, 9, 9).connected, 2);
  EXPECT_EQ(cell(g.str_Web_Traffic_Hour_Grid, 9, 3).connected, 2);
  // A call just before midnight counts whole in its start hour and day.
  CallRow late = first;
  late.Date = 20240131;
  late.LongTime = 235800;
  // The call starts at 23:58:00 and lasts five minutes, so it ends at 00:03 on the next day. No
  // part of it may move to hour row 0, and date row 30 is 31 January.
  late.LongMin = 300;
  Add_Web_Traffic_Call(run, late);
  EXPECT_EQ(cell(g.str_Web_Traffic_Hour_Grid, 23, 3).seconds, 300);
  EXPECT_EQ(cell(g.str_Web_Traffic_Date_Grid, 30, 3).seconds, 300);
  EXPECT_EQ(cell(g.str_Web_Traffic_Hour_Grid, 0, 3).connected, 0);
}

TEST(WebTrafficBucketing, ADayWithoutARowCountsInTheHourGridAlone) {
  // The range is longer than the date grid can hold, so its rows jump from 22/06/2025 to
  // 01/01/2030. A call on 1 March 2027 is inside the period but has no row of its own.
  WebTrafficRun run = Run_Started({{"DATE1=01/01/2020", "DATE2=01/01/2030"}});
  ASSERT_EQ(Add_Web_Traffic_Call(run, Run_Call(20270301, 100000)), WebTrafficCall::Counted);
  EXPECT_EQ(run.grids.str_Web_Traffic_Hour_Grid[10].Class(3).connected, 1);
  // The weekday grid goes with the date grid: a day without a date row is left out of both, though
  // the call is reported as counted.
  for (const auto* grid : {&run.grids.str_Web_Traffic_Date_Grid, &run.grids.str_Web_Traffic_Week_Grid})
    for (const TrafficRow& r : *grid) EXPECT_EQ(r.Class(3).connected, 0) << r.label;
}

// Whole fixture months through the store and the walk.
class WebTrafficWalkTest : public ::testing::Test {
 protected:
  test::TempApp app;
  SummaryBuildSwitches switches;

  void SetUp() override {
    // The month files are stored and read under Record, so the folder has to exist before the
    // first entry is stored.
    app.Make_Folder("Record");
    app.Make_Folder("Temp");
    switches.bMaster = false;  // the month files alone
  }
  void Store(const std::vector<std::string>& entries) {
    // ASSERT ends this helper only, so after a failed store the test itself still runs on and may
    // report further failures.
    ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);
  }

  // The figures per (key, class) of the file's calls that meet `where`,
  // with `key` an SQL expression over the row.
  using Figures = std::map<std::pair<std::int64_t, int>, TrafficCell>;
  // Recounts the file with a query of its own, apart from the walk under test, so an error in the
  // walk's filters or sums cannot appear on both sides. The key and the condition are joined into
  // the SQL as text, and the values are bound in order to the question marks in the condition.
  static Figures Sql(const std::string& file, const std::string& key, const std::string& where,
                     const std::vector<std::string>& values) {
    SQLite::Database db(Record_File(file).string(), SQLite::OPEN_READONLY);
    // The stored length is text in minutes and seconds, split at the colon: "6:39" gives 6 * 60 +
    // 39 = 399.
    const std::string seconds =
        "(CAST(substr(LongMin, 1, instr(LongMin, ':') - 1) AS INTEGER) * 60 + "
        "CAST(substr(LongMin, instr(LongMin, ':') + 1) AS INTEGER))";
    // A call with any Show other than '1' counts as missed and adds no cost or time. The thousands
    // separator is removed before the cast, and "-" casts to 0. Using total instead of sum gives 0
    // rather than NULL for a group of missed calls alone, and the cost comes out as text with two
    // decimals so that it compares exactly. Rows without a user are left out.
    SQLite::Statement q(db, "SELECT " + key +
                                ", CAST(Destype AS INTEGER), sum(Show = '1'), sum(Show <> '1'), "
                                "printf('%.2f', total(CASE WHEN Show = '1' THEN CAST(replace(Total, ',', '') AS REAL) "
                                "END)), total(CASE WHEN Show = '1' THEN " +
                                seconds + " END) FROM Data WHERE trim(User) <> '' AND " + where +
                                " GROUP BY 1, 2");
    // SQLite numbers its parameters from 1, the vector from 0.
    for (size_t i = 0; i < values.size(); ++i) q.bind(static_cast<int>(i + 1), values[i]);
    Figures out;
    while (q.executeStep()) {
      TrafficCell& c = out[{q.getColumn(0).getInt64(), q.getColumn(1).getInt()}];
      c.connected = q.getColumn(2).getInt64();
      c.missed = q.getColumn(3).getInt64();
      c.cost = Decimal::From_Text(q.getColumn(4).getString());
      c.seconds = static_cast<std::int64_t>(q.getColumn(5).getDouble());
    }
    return out;
  }
  // Compares each cell of the grid and not just those the query returned. A row and class missing
  // from the query must hold an empty cell, so a call put in the wrong place fails the test too.
  static void Expect_Grid(const std::vector<TrafficRow>& grid, const std::function<std::int64_t(size_t)>& key_of_row,
                          const Figures& sql, const std::string& what) {
    for (size_t r = 0; r < grid.size(); ++r)
      for (int k = 1; k <= kWebTrafficClasses; ++k) {
        const auto found = sql.find({key_of_row(r), k});
        EXPECT_EQ(grid[r].Class(k), found == sql.end() ? TrafficCell{} : found->second)
            << what << ", row " << grid[r].label << ", class " << k;
      }
  }
};

// The Thai path of a fixture path: other names than the English ones.
std::string Run_Thai(std::string path) {
  // The search starts over after each replacement. It ends because the Thai words do not contain
  // the English ones. Names without a pair here, such as East, stay as they are.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"Sales", "ขาย"}, {"Stock", "คลัง"}})
    for (size_t at; (at = path.find(from)) != std::string::npos;) path.replace(at, from.size(), to);
  return path;
}

// A month of mixed calls: three departments, sites 1 and 2, every class,
// connected, missed and Show 2 calls, at every hour, over the whole month.
std::vector<std::string> Run_Mixed_Month() {
  const std::pair<std::string, const char*> extensions[] = {{"[ PABX ]\\[ Sales ]", "101"},
                                                            {"[ PABX ]\\[ Sales ]", "102"},
                                                            {"[ PABX ]\\[ Sales ]\\[ East ]", "201"},
                                                            {"[ PABX ]\\[ Stock ]", "301"},
                                                            {"[ PABX ]\\[ Stock ]", "302"}};
  std::vector<std::string> out;
  // The figures come from i by fixed multipliers, so the month is the same on each run and needs
  // no random seed. Multipliers that share no factor with their modulus reach each value: 13
  // against 31 gives all the days, 5 against 24 all the hours and 7 against 9 all the classes.
  for (int i = 0; i < 150; ++i) {
    const auto& [department, user] = extensions[static_cast<size_t>(i) % std::size(extensions)];
    const std::string english = department + "\\< " + user + " >";
    Fields f = {
        {test::fUser, user}, {test::fDepartment, english}, {fDepEnglish, english}, {fDepThai, Run_Thai(english)}};
    // Talk times run from 0 to 399 seconds, so calls without any length and calls of several
    // minutes both occur.
    const int talk = (i * 37) % 400;
    const int cents = (i * 1733) % 250000;
    const int day = 1 + (i * 13) % 31;
    char date[16], time[16], length[16], money[24];
    std::snprintf(date, sizeof date, "%02d/01/2024", day);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", (i * 5) % 24, (i * 7) % 60, (i * 11) % 60);
    std::snprintf(length, sizeof length, "%d:%02d", talk / 60, talk % 60);
    // Larger amounts carry a separator: i = 100 gives 173,300 cents and the text "1,733.00".
    std::snprintf(money, sizeof money, "%s%d.%02d", cents > 100000 ? "1," : "", (cents / 100) % 1000, cents % 100);
    // The test for 11 comes first, so i = 44, which 4 divides as well, gets "2" and not "0". Both
    // values count as missed.
    f.push_back({test::fShow, i % 11 == 0 ? "2" : i % 4 == 0 ? "0" : "1"});
    // Site 2 is stored as "2" and site 1 as an empty text, which is what the site cases below
    // select on.
    f.push_back({test::fSpace, i % 3 == 0 ? "2" : ""});
    f.push_back({test::fDate, date});
    f.push_back({test::fLongTime, time});
    f.push_back({test::fDestype, std::to_string(1 + (i * 7) % 9)});
    f.push_back({test::fLongMin, length});
    f.push_back({test::fTotal, i % 10 == 5 ? "-" : money});
    f.push_back({test::fDialCode, i % 2 == 0 ? "02" : "053"});
    out.push_back(Entry_Of(f));
  }
  return out;
}

TEST_F(WebTrafficWalkTest, AFixtureMonthsGridsEqualTheCountsOfTheFile) {
  Store(Run_Mixed_Month());
  const std::string file = "Report-012024.db";
  // SQLite numbers the weekdays from 0 for Sunday, the same order as the weekday grid. The stored
  // digits are first put into the form its date functions read, so 20240101 becomes 2024-01-01 and
  // gives 1 for Monday.
  const std::string weekday =
      "CAST(strftime('%w', substr(Date, 1, 4) || '-' || substr(Date, 5, 2) || '-' || substr(Date, 7, 2)) AS INTEGER)";
  struct Case {
    const char* what;
    Form form;
    std::string where;
    std::vector<std::string> values;
  } cases[] = {
      {"all departments", {{}}, "1", {}},
      {"a department's own extensions, site 2",
       {{"MENU=%5B+%E0%B8%82%E0%B8%B2%E0%B8%A2+%5D", "PABXCODE=PABX-2"}},
       "DepThai LIKE ? AND Space = '2'",
       {Run_Thai("[ PABX ]\\[ Sales ]\\<%")}},
      {"one extension, Thai page",
       {{"MENU=%3C+301+%3E"}, "[ PABX ]", "Tha", {"< 301 > : Ann"}},
       "User = '301'",
       {}},
      {"a scoped session",
       {{}, Run_Thai("[ PABX ]\\[ Sales ]")},
       "DepThai LIKE ?",
       {Run_Thai("[ PABX ]\\[ Sales ]\\%")}},
      {"site 1", {{"PABXCODE=PABX-1"}}, "Space = ''", {}},
      {"one dial code", {{"CODE=053"}}, "DialCode = '053'", {}},
  };
  // Each case states one filter twice, as form fields for the walk and as an SQL condition for the
  // recount. The department case matches paths that go on with an extension, while the scoped
  // session matches anything below Sales, so East's calls belong to the second alone.
  for (const Case& c : cases) {
    const WebTrafficRun run = Run_Web_Traffic(Run_Criteria_Of(c.form), Web_Traffic_Options_Of(Request_Of(c.form)));
    EXPECT_TRUE(run.read.failed.empty()) << c.what;
    const WebTrafficGrids& g = run.grids;
    std::int64_t calls = 0;  // the case selects calls at all
    for (const TrafficRow& r : g.str_Web_Traffic_Hour_Grid)
      for (const TrafficCell& cell : r.classes) calls += cell.connected + cell.missed;
    // An empty grid would equal an empty query result, so a filter that lets nothing through has
    // to be caught here.
    EXPECT_GT(calls, 0) << c.what;
    // A stored time is a number of hours, minutes and seconds, so dividing by 10000 as integers
    // leaves the hour: 91500 gives 9, which is also the row.
    Expect_Grid(g.str_Web_Traffic_Hour_Grid, [](size_t r) { return static_cast<std::int64_t>(r); },
                Sql(file, "CAST(LongTime AS INTEGER) / 10000", c.where, c.values), std::string(c.what) + ", hours");
    // The key of a date row is 20240101 plus its index, which gives real dates up to 20240131. The
    // sum holds within one month only, so the count of 31 is asserted first.
    ASSERT_EQ(g.str_Web_Traffic_Date_Grid.size(), 31u);
    Expect_Grid(g.str_Web_Traffic_Date_Grid, [](size_t r) { return 20240101 + static_cast<std::int64_t>(r); },
                Sql(file, "CAST(Date AS INTEGER)", c.where, c.values), std::string(c.what) + ", dates");
    Expect_Grid(g.str_Web_Traffic_Week_Grid, [](size_t r) { return static_cast<std::int64_t>(r); },
                Sql(file, weekday, c.where, c.values), std::string(c.what) + ", weekdays");
  }
}

TEST_F(WebTrafficWalkTest, EachCallOfARangeOverSeveralMonthsCountsOnce) {
  const std::string path = "[ PABX ]\\[ Sales ]\\< 101 >";
  // Inside this test the type hides the Run_Call function above. The calls sit on both sides of
  // the two ends of the range, one second apart, and on the edges of the months between.
  struct Run_Call {
    const char* date;
    const char* time;
    bool in;
  } calls[] = {{"31/12/2023", "11:59:59", false}, {"31/12/2023", "12:00:00", true},
               {"31/01/2024", "23:59:59", true},  {"01/02/2024", "00:00:00", true},
               {"29/02/2024", "10:00:00", true},  {"01/03/2024", "08:00:00", true},
               {"01/03/2024", "08:00:01", false}};
  for (const Run_Call& c : calls) {
    const std::string date = c.date;
    // The file name is cut from the date, so 31/12/2023 goes to Report-122023.db and the calls
    // spread over four month files. No class is set here, so the class 3 checks below rest on the
    // default of Entry_Of.
    Store({Entry_Of({{test::fUser, "101"}, {fDepThai, path}, {fDepEnglish, path}, {test::fDate, date},
                     {test::fLongTime, c.time}},
                    "Report-" + date.substr(3, 2) + date.substr(6, 4) + ".db")});
  }
  const Form form{{"DATE1=31/12/2023", "TIME1=12:00:00", "DATE2=01/03/2024", "TIME2=08:00:00"}};
  const WebTrafficRun run = Run_Web_Traffic(Run_Criteria_Of(form), Web_Traffic_Options_Of(Request_Of(form)));
  const WebTrafficGrids& g = run.grids;
  // One day of December, 31 of January, 29 of February in a leap year and one of March make 62.
  ASSERT_EQ(g.str_Web_Traffic_Date_Grid.size(), 62u);
  std::map<std::string, std::int64_t> in_per_day;
  for (const Run_Call& c : calls) in_per_day[c.date] += c.in ? 1 : 0;
  for (const auto& [date, count] : in_per_day) {
    const auto row = std::find_if(g.str_Web_Traffic_Date_Grid.begin(), g.str_Web_Traffic_Date_Grid.end(),
                                  [&date](const TrafficRow& r) { return r.label == date; });
    ASSERT_NE(row, g.str_Web_Traffic_Date_Grid.end()) << date;
    EXPECT_EQ(row->Class(3).connected, count) << date;
  }
  std::int64_t hours = 0, weekdays = 0;
  for (const TrafficRow& r : g.str_Web_Traffic_Hour_Grid) hours += r.Class(3).connected;
  for (const TrafficRow& r : g.str_Web_Traffic_Week_Grid) weekdays += r.Class(3).connected;
  // Five of the seven calls lie in the range. A month read twice would raise this sum, and a month
  // passed over would lower it.
  EXPECT_EQ(hours, 5);
  EXPECT_EQ(weekdays, 5);
  EXPECT_TRUE(run.read.failed.empty());

  // The same range backwards reads no month.
  const Form backwards{{"DATE1=01/03/2024", "TIME1=08:00:00", "DATE2=31/12/2023", "TIME2=12:00:00"}};
  const WebTrafficRun none = Run_Web_Traffic(Run_Criteria_Of(backwards), {});
  // No stored row is read, yet the date grid still holds the end day, as it does for any inverted
  // range.
  EXPECT_EQ(none.read.rows_read, 0u);
  EXPECT_EQ(Run_Labels(none.grids.str_Web_Traffic_Date_Grid), std::vector<std::string>{"31/12/2023"});
}

TEST_F(WebTrafficWalkTest, ADamagedMonthIsNamedOnceAndTheOthersRead) {
  const std::string path = "[ PABX ]\\[ Sales ]\\< 101 >";
  Fields call = {{test::fUser, "101"}, {fDepThai, path}, {fDepEnglish, path}};
  for (const char* date : {"10/01/2024", "10/03/2024"}) {
    Fields f = call;
    f.push_back({test::fDate, date});
    // The fifth character of the date is the second digit of its month, so it tells the January
    // call from the March one and picks the matching file.
    Store({Entry_Of(f, std::string("Report-") + (date[4] == '1' ? "01" : "03") + "2024.db")});
  }
  app.Write("Record/Report-022024.db", std::string(4096, 'x'));  // damaged; April has no file at all
  const Form form{{"DATE1=01/01/2024", "DATE2=30/04/2024"}};
  const WebTrafficRun run = Run_Web_Traffic(Run_Criteria_Of(form), Web_Traffic_Options_Of(Request_Of(form)));
  // The calls of January and March both counted, so the walk went on past the damaged month
  // between them.
  EXPECT_EQ(run.grids.str_Web_Traffic_Hour_Grid[9].Class(3).connected, 2);
  // April, which has no file, is not listed: a missing month is no failure, and only one that
  // cannot be read is named. The size is asserted before the first entry is used.
  ASSERT_EQ(run.read.failed.size(), 1u);
  EXPECT_EQ(run.read.failed[0].month_file, "Report-022024.db");
  // The head and the content are empty, so the notice can only come from the failed months that
  // the read result carries.
  const std::string page = Close_Web_Report_Page(WebReportKind::Summary, HtmlPage{}, run.criteria, run.read, HtmlPage{});
  EXPECT_NE(page.find("The month file Report-022024.db could not be read; this report is incomplete."),
            std::string::npos);
}

TEST_F(WebTrafficWalkTest, ARequestOutsideItsScopeIsRefusedAndAScopedOneCountsItsOwnCalls) {
  const std::string sales = "[ PABX ]\\[ Sales ]\\< 101 >", stock = "[ PABX ]\\[ Stock ]\\< 301 >";
  Store({Entry_Of({{test::fUser, "101"}, {fDepThai, sales}, {fDepEnglish, sales}}),
         Entry_Of({{test::fUser, "301"}, {fDepThai, stock}, {fDepEnglish, stock}})});
  // A department outside the scope, or one no form offered.
  for (const char* menu : {"MENU=%5B+Stock+%5D", "MENU=ALL"})
    EXPECT_FALSE(Web_Traffic_Request_Run(Request_Of({{menu}, "[ PABX ]\\[ Sales ]"}))) << menu;
  // Without a MENU field the request is accepted, unlike the explicit ALL above. The target then
  // reads as all departments, and it is the account's scope that keeps the Stock call out.
  const std::optional<WebTrafficRun> run =
      Web_Traffic_Request_Run(Request_Of({{"SHOW=WEEK", "REPORT=CALL"}, "[ PABX ]\\[ Sales ]"}));
  ASSERT_TRUE(run);
  EXPECT_EQ(run->options.str_Web_Report_View, "WEEK");
  EXPECT_EQ(run->str_Web_Report_Department, "[ All Department ]");
  EXPECT_EQ(run->grids.str_Web_Traffic_Hour_Grid[9].Class(3).connected, 1);  // Sales' call alone
}

TEST_F(WebTrafficWalkTest, SkippedCallsAreLoggedInOneLine) {
  // The Thai path has an extension part and the English one has none, so the calls pass the scope
  // check but lack the mark on an English page.
  Fields f = {{test::fUser, "101"}, {fDepThai, "[ PABX ]\\[ Sales ]\\< 101 >"}, {fDepEnglish, "[ PABX ]\\[ Sales ]"}};
  Fields zero = f;
  zero.push_back({test::fDestype, "0"});
  // The second call also has class 0, yet both are expected under the missing mark: that check
  // comes before the class check, and a call is counted as skipped once.
  Store({Entry_Of(f), Entry_Of(zero)});
  const WebTrafficRun run = Run_Web_Traffic(Run_Criteria_Of({{}}), {});
  EXPECT_EQ(run.skipped_no_mark, 2u);  // the English page reads the English path, which has no extension part
  // The log gives one line with the sum of the skipped calls, not a line for each of them.
  EXPECT_TRUE(app.Diag_Has("report", "web traffic report skipped 2 stored calls"));
}

}  // namespace
}  // namespace ovira
