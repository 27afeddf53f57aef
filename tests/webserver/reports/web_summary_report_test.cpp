// The web Summary report: the month list of a range, the item rows on the
// Thai paths, the sort by measure, the three result pages in both
// languages, and whole requests over month files written through the store
// with a directory whose Thai and English names differ.
#include "webserver/reports/web_summary_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "main/reports/engine/summary_list.h"
#include "main/store/call_store.h"
#include "shared/text.h"
#include "store/store_entries.h"
#include "webserver/reports/web_month_files.h"
#include "webserver/web_directory_fixture.h"
#include "webserver/web_golden.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::pair<int, std::string>>;

using test::fDepThai;
using test::fDepEnglish;

// Dates are day/month/year and times are hh:mm:ss, kept as plain text in the criteria. Nothing is
// checked here, so a test can pass an end that lies before the start.
WebReportCriteria Summary_Range(const char* d1, const char* t1, const char* d2, const char* t2) {
  WebReportCriteria c;
  c.str_Web_Start_Date = d1;
  c.str_Web_Start_Time = t1;
  c.str_Web_End_Date = d2;
  c.str_Web_End_Time = t2;
  return c;
}

// The day and time matter only for deciding whether the range is inverted; otherwise each calendar
// month touched gives one file. So 31/01 to 01/02 gives two files although day 31 is greater than
// day 1, while 10/03 to 05/03 gives none. An end equal to the start still counts as a range and
// gives its month.
TEST(WebMonthFiles, TheMonthsOfARangeInOrder) {
  struct Case {
    const char* what;
    WebReportCriteria range;
    std::vector<std::string> files;
  } cases[] = {
      {"three months",
       Summary_Range("15/01/2025", "00:00:00", "14/03/2025", "23:59:59"),
       {"Report-012025.db", "Report-022025.db", "Report-032025.db"}},
      {"year end",
       Summary_Range("20/12/2024", "00:00:00", "05/01/2025", "23:59:59"),
       {"Report-122024.db", "Report-012025.db"}},
      {"month end, start day after end day",
       Summary_Range("31/01/2025", "00:00:00", "01/02/2025", "00:00:00"),
       {"Report-012025.db", "Report-022025.db"}},
      {"one month, start day after end day", Summary_Range("10/03/2025", "00:00:00", "05/03/2025", "23:59:59"), {}},
      {"one day, inverted times", Summary_Range("10/03/2025", "14:00:00", "10/03/2025", "09:00:00"), {}},
      {"one day, equal times", Summary_Range("10/03/2025", "14:00:00", "10/03/2025", "14:00:00"), {"Report-032025.db"}},
      {"end month before start month", Summary_Range("01/04/2025", "00:00:00", "31/03/2025", "23:59:59"), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Build_Web_Month_Files(c.range), c.files) << c.what;

  // 132 months: the first 120 are read.
  const std::vector<std::string> capped =
      Build_Web_Month_Files(Summary_Range("01/01/2015", "00:00:00", "31/12/2025", "23:59:59"));
  // Fatal on purpose: front() and back() below are undefined on an empty vector. The range covers
  // 11 years of 12 months, and 120 months counted from January 2015 end with December 2024, so the
  // newest months are the ones dropped.
  ASSERT_EQ(capped.size(), 120u);
  EXPECT_EQ(capped.front(), "Report-012015.db");
  EXPECT_EQ(capped.back(), "Report-122024.db");
}

// The two empty fields are the Thai and English names. The rows are picked by type, number and
// path, so the names can stay blank here.
WebDirectoryRow Ext(const char* number, const char* path) { return {"EXT", number, "", "", path}; }

// A department item matches only extensions directly below it: 2201 sits in a sub-department of
// the chosen one and stays out. An extension item matches by its whole number anywhere below the
// scope, so 210 does not pick up 2101, and the text after the number is ignored. The first case
// also shows that rows come out ordered and not as they stand in the table, since 2101 is listed
// there before 2100.
TEST(SummaryItems, ExtensionRowsOfADepartmentOrAnExtensionOnTheThaiPaths) {
  const std::vector<WebDirectoryRow> directory = {
      {"DEP", "", "ขาย", "Sales", "[ PABX ]\\[ ขาย ]"},
      Ext("< 2101 >", "[ PABX ]\\[ ขาย ]\\< 2101 >"),
      Ext("< 2100 >", "[ PABX ]\\[ ขาย ]\\< 2100 >"),
      Ext("< 2100 >", "[ PABX ]\\[ ขาย ]\\< 2100 >"),  // twice in the table, once in the rows
      Ext("< 2201 >", "[ PABX ]\\[ ขาย ]\\[ เหนือ ]\\< 2201 >"),
      Ext("< 3001 >", "[ PABX ]\\< 3001 >"),
      Ext("< 2101 >", "[ PABX ]\\[ คลัง ]\\< 2101 >"),
      Ext("< 210 >", "[ PABX ]\\[ คลัง ]\\< 210 >"),
  };
  struct Case {
    const char* item;
    const char* scope;
    std::vector<std::string> rows;
  } cases[] = {
      {"[ ขาย ]", "[ PABX ]", {"[ PABX ]\\[ ขาย ]\\< 2100 >", "[ PABX ]\\[ ขาย ]\\< 2101 >"}},
      {"[ PABX ]", "[ PABX ]", {"[ PABX ]\\< 3001 >"}},
      {"< 2101 > : Reception", "[ PABX ]", {"[ PABX ]\\[ ขาย ]\\< 2101 >", "[ PABX ]\\[ คลัง ]\\< 2101 >"}},
      {"< 2101 > : Reception", "[ PABX ]\\[ ขาย ]", {"[ PABX ]\\[ ขาย ]\\< 2101 >"}},
      {"< 210 >", "[ PABX ]", {"[ PABX ]\\[ คลัง ]\\< 210 >"}},
      {"[ Sales ]", "[ PABX ]", {}},  // an English path names nothing
      {"< 9999 >", "[ PABX ]", {}},
  };
  // The item and its scope are printed on a failure because the same item appears twice with
  // different scopes.
  for (const Case& c : cases)
    EXPECT_EQ(Summary_Extension_Rows(directory, c.item, c.scope), c.rows) << c.item << " in " << c.scope;
}

// Rows and classes both count from 1. The assignment replaces the figures of that one class and
// leaves the row's other classes alone, so a case that needs a second class sets it on the grid
// afterwards.
void Set_Row(WebSummaryRun& w, std::size_t r, const std::string& label, int c, SummaryFigures f) {
  w.run.grid.Row(r).label = label;
  w.run.grid.Row(r).Class(c) = f;
}

// The amount comes with one connected call, so the figures look like a real call and are not empty
// under the count measure either.
SummaryFigures Cost(const char* amount) {
  SummaryFigures f;
  f.cost = Decimal::From_Text(amount);
  f.connected = 1;
  return f;
}

// The measures used below are 0 for cost, 1 for connected calls, 2 for time and 3 for missed
// calls. The key of a row is the sum over the ticked classes, and equal keys fall back to the
// label. With nothing ticked each key is zero, so the rows simply come out by label.
TEST(SummarySort, RowsComeOutByTheTotalOfTheMeasureLargestFirst) {
  struct Case {
    const char* what;
    int measure;
    std::vector<int> shown;
    // Fills the grid of a new run. It is called after the measure and the ticked classes are set
    // and before the sort.
    std::function<void(WebSummaryRun&)> fill;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {"cost, equal totals by item", 0, {1, 3},
       [](WebSummaryRun& w) {
         Set_Row(w, 1, "A", 1, Cost("12.50"));
         Set_Row(w, 2, "B", 3, Cost("7.00"));
         Set_Row(w, 3, "C", 3, Cost("12.50"));
       },
       {"A", "C", "B"}},
      {"time", 2, {3},
       [](WebSummaryRun& w) {
         Set_Row(w, 1, "X", 3, SummaryFigures{{}, 1, 65, 0});
         Set_Row(w, 2, "Y", 3, SummaryFigures{{}, 1, 720, 0});
       },
       {"Y", "X"}},
      {"no class ticked", 1, {},
       [](WebSummaryRun& w) {
         Set_Row(w, 1, "b", 3, Cost("1.00"));
         Set_Row(w, 2, "a", 3, Cost("9.00"));
         Set_Row(w, 3, "c", 3, Cost("5.00"));
       },
       {"a", "b", "c"}},
      {"count of the ticked classes only", 1, {3, 4},
       [](WebSummaryRun& w) {
         // few has 6 calls and many has 5 + 2 = 7 in classes 3 and 4. If class 4 were left out,
         // many would have 5 and the order would turn round.
         Set_Row(w, 1, "few", 3, SummaryFigures{{}, 6, 0, 0});
         Set_Row(w, 2, "many", 3, SummaryFigures{{}, 5, 0, 0});
         w.run.grid.Row(2).Class(4).connected = 2;
         w.run.grid.Row(2).Class(1).connected = 9;
       },
       {"many", "few"}},
      {"missed", 3, {2},
       [](WebSummaryRun& w) {
         Set_Row(w, 1, "m1", 2, SummaryFigures{{}, 0, 0, 1});
         Set_Row(w, 2, "m3", 2, SummaryFigures{{}, 0, 0, 3});
       },
       {"m3", "m1"}},
  };
  for (const Case& c : cases) {
    // Each case gets a new run, so no rows, ticks or kept grid carry over from the case before.
    auto w = std::make_unique<WebSummaryRun>();
    w->options.measure = c.measure;
    // Classes are numbered from 1 but the array starts at 0, so class 3 is ticked in shown[2].
    for (const int k : c.shown) w->options.shown[static_cast<std::size_t>(k - 1)] = true;
    c.fill(*w);
    // The labels are noted before the sort because it rewrites run.grid in place.
    std::vector<std::string> before;
    for (std::size_t r = 1; r <= w->run.grid.Named_Rows(); ++r) before.push_back(w->run.grid.Row(r).label);
    Sort_Summary_Grid(*w);
    std::vector<std::string> after, kept;
    for (std::size_t r = 1; r <= w->run.grid.Named_Rows(); ++r) after.push_back(w->run.grid.Row(r).label);
    for (std::size_t r = 1; r <= w->str_Web_Summary_Sort_Grid.Named_Rows(); ++r)
      kept.push_back(w->str_Web_Summary_Sort_Grid.Row(r).label);
    EXPECT_EQ(after, c.order) << c.what;
    EXPECT_EQ(kept, before) << c.what;  // the second grid holds the rows as they stood
  }
  // Classes 3 and 4 ticked: 5 local and 2 mobile calls count, 9 internal not.
  auto w = std::make_unique<WebSummaryRun>();
  w->options.measure = 1;
  w->options.shown[2] = w->options.shown[3] = true;
  Set_Row(*w, 1, "row", 3, SummaryFigures{{}, 5, 0, 0});
  w->run.grid.Row(1).Class(4).connected = 2;
  w->run.grid.Row(1).Class(1).connected = 9;
  // The order in the table case would be the same if internal calls were counted, since 16 beats 6
  // as well as 7 does. Only the key itself shows that they are left out.
  EXPECT_EQ(Summary_Measure_Key(w->run.grid.Row(1), w->options), 7);
}

using test::Expect_Golden;

// A finished run by hand: three extensions of Sales (one without calls,
// one of twelve thousand) or three departments, and the criteria of a form.
struct PageCase {
  // Name of the stored page to compare with. It also decides whether the grid is filled: the case
  // named for no rows keeps an empty one.
  const char* golden;
  SummaryPageKind kind;
  const char* language;
  int measure;
  // Class numbers from 1 to 8, turned into array positions by the test.
  std::vector<int> shown;
  bool vat, data_only;
};

// The request of a page test: a form for Sales or for all departments.
WebReportRequest Summary_Page_Request(bool all, const char* language) {
  // The request keeps a pointer to the clock, so the clock must outlive this function; a local one
  // would leave the pointer dangling. The fixed time keeps any time on the page the same in each
  // run, which a comparison with a stored page needs.
  static const FixedClock clock{LocalDateTime{2025, 3, 10, 9, 5, 7}};
  WebReportRequest request;
  request.items = {"CMD_SUMMARY_SUB", "PABXCODE=ALL", "CODE=ALL", "DATE1=01/03/2025", "TIME1=00:00:00",
                   "DATE2=10/03/2025", "TIME2=23:59:59"};
  // An empty MENU asks for all departments. The other value is the Thai department name in URL
  // form: UTF-8 bytes as percent codes, brackets as %5B and %5D, and spaces as plus signs.
  request.items.push_back(all ? "MENU=" : "MENU=%5B+%E0%B8%82%E0%B8%B2%E0%B8%A2+%5D");
  // The ampersand here and the one in the English title put a character that is special in HTML
  // into both data and heading.
  request.List1 = {"[ PABX ]\\[ ขาย ]", "[ PABX ]\\[ คลัง & Co ]", "[ PABX ]"};
  request.language = language;
  request.title_english = "Ovira & Sons";
  request.title_thai = "โอวีรา";
  request.str_Web_Foot.Line("<BR><BR><BR>").Line("</BODY>").Line("</HTML>");
  request.clock = &clock;
  return request;
}

// A run with the criteria of the request and an empty grid.
std::unique_ptr<WebSummaryRun> Page_Run(const WebReportRequest& request) {
  // Criteria that cannot be read give a null run, which is why each caller asserts the pointer
  // before using it.
  std::optional<WebReportCriteria> criteria = Read_Web_Report_Criteria(request);
  if (!criteria) return nullptr;
  // The headings must be set before the criteria are copied into the run, or the run would keep a
  // copy without them.
  Set_Web_Report_Headings(*criteria);
  auto w = std::make_unique<WebSummaryRun>();
  w->criteria = *criteria;
  return w;
}

// The grid is filled by hand, so these cases test only how a page is written and not how calls are
// summed. A change to the markup shows up as a difference from the stored pages.
TEST(SummaryPages, TheThreePagesInBothLanguages) {
  // The names are chosen to be awkward in HTML: quotes, a tag, a tab, and one extension with no
  // name in either language.
  const std::vector<WebDirectoryRow> directory = {
      {"EXT", "< 1001 >", "สมชาย \"ใจดี\"", "Somchai <b>\"Jaidee\"</b>", "[ PABX ]\\[ ขาย ]\\< 1001 >"},
      {"EXT", "< 1002 >", "", "", "[ PABX ]\\[ ขาย ]\\< 1002 >"},
      {"EXT", "< 1003 >", "ใหญ่", "Big\tOne", "[ PABX ]\\[ ขาย ]\\< 1003 >"},
  };
  const PageCase cases[] = {
      {"summary_ext_eng_time.html", SummaryPageKind::Extension, "Eng", 2, {1, 3}, true, false},
      {"summary_ext_tha_time.html", SummaryPageKind::Extension, "Tha", 2, {1, 3}, true, false},
      {"summary_dep_eng_cost_vat.html", SummaryPageKind::Department, "Eng", 0, {1, 3, 4}, true, false},
      {"summary_dep_tha_cost_vat.html", SummaryPageKind::Department, "Tha", 0, {1, 3, 4}, true, false},
      {"summary_all_eng_count_data_only.html", SummaryPageKind::AllDepartments, "Eng", 1, {3}, true, true},
      {"summary_all_tha_missed_data_only.html", SummaryPageKind::AllDepartments, "Tha", 3, {2, 3}, false, true},
      {"summary_all_eng_no_rows.html", SummaryPageKind::AllDepartments, "Eng", 0, {1}, true, false},
  };
  for (const PageCase& c : cases) {
    // The kind decides both the MENU of the request and which labels the rows get, so the two
    // cannot disagree.
    const bool all = c.kind == SummaryPageKind::AllDepartments;
    const WebReportRequest request = Summary_Page_Request(all, c.language);
    std::unique_ptr<WebSummaryRun> w = Page_Run(request);
    ASSERT_TRUE(w);
    w->options.measure = c.measure;
    for (const int k : c.shown) w->options.shown[static_cast<std::size_t>(k - 1)] = true;
    w->options.vat = c.vat;
    w->options.data_only = c.data_only;
    // A new case without rows must either use this name or extend the condition, because the
    // golden name is the only thing that selects it.
    if (std::string(c.golden) != "summary_all_eng_no_rows.html") {
      SummaryGrid& g = w->run.grid;
      // The first column holds the extension paths for the extension and department pages, the
      // second the department paths for the page of all departments.
      const char* labels[3][2] = {{"[ PABX ]\\[ ขาย ]\\< 1001 >", "[ PABX ]\\[ ขาย ]"},
                                  {"[ PABX ]\\[ ขาย ]\\< 1002 >", "[ PABX ]\\[ คลัง & Co ]"},
                                  {"[ PABX ]\\[ ขาย ]\\< 1003 >", "[ PABX ]"}};
      for (std::size_t r = 1; r <= 3; ++r) g.Row(r).label = labels[r - 1][all ? 1 : 0];
      // Figures are cost, connected calls, time and missed calls. In the time cases classes 1 and
      // 3 are shown, so row 1 has 105 + 150 = 255, and row 3 has only 45 because its 3570 lies in
      // class 4.
      g.Row(1).Class(1) = SummaryFigures{Decimal::From_Text("10.00"), 2, 105, 1};
      g.Row(1).Class(3) = SummaryFigures{Decimal::From_Text("5.00"), 1, 150, 0};
      g.Row(1).Class(2) = SummaryFigures{{}, 0, 0, 4};
      // Row 2: calls only in class 5, which no case shows.
      g.Row(2).Class(5) = SummaryFigures{Decimal::From_Text("3.00"), 1, 60, 1};
      // Large enough to need a thousands separator in the cost cases, where class 4 is shown.
      g.Row(3).Class(4) = SummaryFigures{Decimal::From_Text("12000.00"), 3, 3570, 0};
      // Time and missed calls without a connected call or a cost, so the cell has something to
      // show under some measures and nothing under others.
      g.Row(3).Class(3) = SummaryFigures{{}, 0, 45, 2};
    }
    Expect_Golden(Summary_Page(c.kind, *w, request, "7.00", directory), c.golden);
  }
}

// The page writes at most 9992 rows. The grid holds three more, so both the last row written and
// the first one dropped can be looked for by name.
TEST(SummaryPages, TheRowCapAndAPageWithoutShownClasses) {
  const WebReportRequest request = Summary_Page_Request(true, "Eng");
  std::unique_ptr<WebSummaryRun> w = Page_Run(request);
  ASSERT_TRUE(w);
  for (std::size_t r = 1; r <= 9995; ++r) {
    w->run.grid.Row(r).label = "[ PABX ]\\[ D" + std::to_string(r) + " ]";
    // With 1.00 in each row the class total equals the number of rows added up: 9,992.00 for the
    // written rows, where the whole grid would give 9,995.00.
    w->run.grid.Row(r).Class(3) = Cost("1.00");
  }
  // No class shown: the Total column alone, "-" in every row.
  std::string page = Summary_Page(SummaryPageKind::AllDepartments, *w, request, "7.00", {});
  EXPECT_NE(page.find("<H5>[ D9992 ]</H5></TD><TD></TD><TD><H5>-</H5></TD><TD></TD></TR>"), std::string::npos);
  EXPECT_EQ(page.find("[ D9993 ]"), std::string::npos);
  EXPECT_NE(page.find("<H5>Record Total 9992 </H5></TD><TD></TD><TD><H5>-</H5></TD><TD></TD></TR>"),
            std::string::npos);
  // Local is the heading of class 3, which holds all the money here; it must not appear while the
  // class is not shown.
  EXPECT_EQ(page.find("Local"), std::string::npos);
  // Shown, the class adds up the written rows only.
  w->options.shown[2] = true;
  // The page is written again from the same run with only the tick changed. The measure was never
  // set, and its default shows cost.
  page = Summary_Page(SummaryPageKind::AllDepartments, *w, request, "7.00", {});
  EXPECT_NE(page.find("<H5>Record Total 9992 </H5></TD><TD></TD><TD><H5>9,992.00</H5>"), std::string::npos);
}

// Each heading is followed by an empty spacer cell, and the classes stand in the order of their
// numbers between the label column and the total. The expected text is one unbroken string, so a
// swapped or missing column fails it.
TEST(SummaryPages, TheHeadsOfAllEightClassesInBothLanguages) {
  const std::pair<const char*, std::string> cases[] = {
      {"Eng",
       "<TD Align=Left><H5>Report</H5></TD><TD></TD><TD><H5>Internal</H5></TD><TD></TD>"
       "<TD><H5>Incoming</H5></TD><TD></TD><TD><H5>Local</H5></TD><TD></TD><TD><H5>Mobile</H5></TD><TD></TD>"
       "<TD><H5>Long Dx.</H5></TD><TD></TD><TD><H5>Over Sea</H5></TD><TD></TD><TD><H5>Tieline</H5></TD><TD></TD>"
       "<TD><H5>Telnet</H5></TD><TD></TD><TD><H5>Total</H5></TD><TD></TD>"},
      {"Tha",
       "<TD Align=Left><H5>รายการ</H5></TD><TD></TD><TD><H5>โทรภายใน</H5></TD><TD></TD>"
       "<TD><H5>โทรเข้า</H5></TD><TD></TD><TD><H5>ในจังหวัด</H5></TD><TD></TD><TD><H5>โทรมือถือ</H5></TD><TD></TD>"
       "<TD><H5>ต่างจังหวัด</H5></TD><TD></TD><TD><H5>ต่างประเทศ</H5></TD><TD></TD><TD><H5>Tieline</H5></TD>"
       "<TD></TD><TD><H5>Telnet</H5></TD><TD></TD><TD><H5>รวม</H5></TD><TD></TD>"},
  };
  for (const auto& [language, heads] : cases) {
    const WebReportRequest request = Summary_Page_Request(true, language);
    std::unique_ptr<WebSummaryRun> w = Page_Run(request);
    ASSERT_TRUE(w);
    // The grid stays empty: the headings depend on the ticked classes and the language, not on
    // rows.
    w->options.shown.fill(true);
    EXPECT_NE(Summary_Page(SummaryPageKind::AllDepartments, *w, request, "7.00", {}).find(heads), std::string::npos)
        << language;
  }
}

// Whole requests over month files written through the store, with the
// directory of the web tests (Thai and English names and paths differ).
class WebSummaryRequestTest : public test::WebDirectoryTest {
 protected:
  // The Record folder is made here, before a test stores its first call.
  void SetUp() override {
    WebDirectoryTest::SetUp();
    app.Make_Folder("Record");
    switches.bMaster = false;  // the month files alone
  }
  void Store(const std::vector<std::string>& entries) {
    // A fatal assertion needs a function returning void and leaves only this helper. If storing
    // fails, the test itself carries on to its own checks.
    ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);
  }
  // A call of an extension placed in a department given by its Thai and
  // English paths; the stored department text is the English one.
  static std::string Call(const std::string& thai_dep, const std::string& english_dep, const std::string& user,
                          int destype, const char* total, const char* show = "1") {
    // The path of an extension is its department's path, a backslash and the number in angle
    // brackets. Both languages share the number and differ only in the department part.
    const std::string thai = thai_dep + "\\< " + user + " >";
    const std::string english = english_dep + "\\< " + user + " >";
    // No date is given, so the entry keeps the one from Entry_Of. It has to fall in January 2024,
    // the period Request asks for, or the reports would find nothing.
    return test::Entry_Of(Fields{{test::fUser, user},
                                 {test::fDepartment, english},
                                 {fDepEnglish, english},
                                 {fDepThai, thai},
                                 {test::fDestype, std::to_string(destype)},
                                 {test::fTotal, total},
                                 {test::fShow, show}});
  }
  // The fields of the test come straight after the command, followed by the common ones: all
  // sites, January 2024 and all eight classes ticked. List1 is left empty for the test to fill.
  WebReportRequest Request(const std::string& language, std::vector<std::string> fields) {
    WebReportRequest r;
    r.items = {"CMD_SUMMARY_SUB"};
    for (std::string& f : fields) r.items.push_back(std::move(f));
    for (const char* f : {"PABXCODE=ALL", "CODE=ALL", "DATE1=01/01/2024", "TIME1=00:00:00", "DATE2=31/01/2024",
                          "TIME2=23:59:59", "SUM1=OK", "SUM2=OK", "SUM3=OK", "SUM4=OK", "SUM5=OK", "SUM6=OK",
                          "SUM7=OK", "SUM8=OK"})
      r.items.push_back(f);
    r.language = language;
    return r;
  }
  // The page of a request, with its grids kept.
  std::string Report(const WebReportRequest& r) {
    // A test may ask for several reports in turn and the callback only appends, so old labels have
    // to go first.
    labels.clear();
    kept_labels.clear();
    // Copies what it needs during the request, so the tests can read the grid and labels after the
    // run is gone. The second grid has no named rows when the report was not sorted, which leaves
    // kept_labels empty.
    const auto keep = [this](const SummaryGrid& g, const SummaryGrid& kept) {
      grid = std::make_unique<SummaryGrid>(g);
      for (std::size_t i = 1; i <= g.Named_Rows(); ++i) labels.push_back(g.Row(i).label);
      for (std::size_t i = 1; i <= kept.Named_Rows(); ++i) kept_labels.push_back(kept.Row(i).label);
    };
    std::optional<std::string> page = Web_Summary_Report(r, "7.00", keep);
    // Not fatal, since this function returns a value. A missing page becomes an empty text and
    // fails the caller's own searches.
    EXPECT_TRUE(page);
    return page.value_or("");
  }

  // Twelve departments (Thai and English paths differ) with calls of every
  // class, connected and missed, a sub-department's call for each and one
  // call at the root; their Thai paths.
  std::vector<std::string> Store_Twelve_Departments() {
    std::vector<std::string> entries, departments;
    for (int n = 1; n <= 12; ++n) {
      const std::string thai = "[ PABX ]\\[ ฝ่าย " + std::to_string(n) + " ]";
      const std::string english = "[ PABX ]\\[ Unit " + std::to_string(n) + " ]";
      departments.push_back(thai);
      english_of[thai] = english;
      // Five calls for each department, spread over two extensions: department 1 has 100 and 101.
      // The class moves on with both counters, so department 1 gets classes 2 to 6 and department
      // 5 gets 6, 7, 8, 1 and 2; together the twelve cover all eight.
      for (int i = 0; i < 5; ++i) {
        // The amount in hundredths, different for each call of a department. For n = 1 and i = 2
        // it is 114, cut into "1.14" below. It is never under 100, so there is always a digit
        // before the point.
        const std::string cents = std::to_string(100 * n + 7 * i);
        entries.push_back(Call(thai, english, std::to_string(100 * n + i % 2), 1 + (n + i) % 8,
                               (cents.substr(0, cents.size() - 2) + "." + cents.substr(cents.size() - 2)).c_str(),
                               i == 3 ? "0" : "1"));
      }
      // A call of a sub-department counts for neither.
      entries.push_back(Call(thai + "\\[ Sub ]", english + "\\[ Sub ]", "9" + std::to_string(n), 3, "50.00"));
    }
    // The root counts as a department of its own with this single call. It is not in the returned
    // list; a test that wants it adds it.
    entries.push_back(Call("[ PABX ]", "[ PABX ]", "900", 3, "2.00"));
    english_of["[ PABX ]"] = "[ PABX ]";
    Store(entries);
    // The directory holds them all, listed or not.
    auto db = Open_Database(app.path() / "Data" / "DataPhone.db", DbAccess::ReadWrite);
    SQLite::Statement ins(*db, "INSERT INTO DataExtension (Type, InnerFullPathThai, InnerFullPathEng) VALUES ('Dep', ?, ?)");
    for (const std::string& thai : departments)
      for (const std::string& below : {std::string(), std::string("\\[ Sub ]")}) {
        // A statement that has been run must be reset before new values can be bound to it. Before
        // the first round this does nothing.
        ins.reset();
        ins.bind(1, thai + below);
        ins.bind(2, english_of[thai] + below);
        ins.exec();
      }
    return departments;
  }

  SummaryBuildSwitches switches;
  std::map<std::string, std::string> english_of;  // Thai path to English path
  // Null until Report has run, and replaced by each further report.
  std::unique_ptr<SummaryGrid> grid;
  std::vector<std::string> labels;       // the grid handed on at the end of the request
  std::vector<std::string> kept_labels;  // the rows as they stood before the sort
};

// Four departments fall under the limit of ten and thirteen lie above it. Both requests read the
// same stored calls, so any difference comes from the way the sums are made.
TEST_F(WebSummaryRequestTest, AllDepartmentsSumTheSameWithUpToTenAndWithMoreThanTenDepartments) {
  const std::vector<std::string> departments = Store_Twelve_Departments();
  const std::vector<std::string> few = {departments[0], departments[4], departments[11], "[ PABX ]"};
  std::vector<std::string> many = departments;
  many.push_back("[ PABX ]");
  WebReportRequest r = Request("Eng", {});
  r.List1 = few;
  Report(r);
  ASSERT_EQ(labels.size(), 4u);
  // Copied by value because the next Report replaces the grid.
  const SummaryGrid by_department = *grid;
  r.List1 = many;
  Report(r);
  ASSERT_EQ(labels.size(), 13u);
  // The small grid has its rows in the order of List1, so row i belongs to few[i - 1]. In the
  // large grid the row is looked up by label, where 0 means not found.
  for (std::size_t i = 1; i <= few.size(); ++i) {
    const std::size_t row = grid->Find_Label(few[i - 1]);
    ASSERT_NE(row, 0u) << few[i - 1];
    // Guards against a hollow success: two grids without figures would also be equal.
    EXPECT_FALSE(Summary_Row_Total(by_department.Row(i)).Is_Zero()) << few[i - 1];
    for (int c = 1; c <= 9; ++c)
      EXPECT_EQ(grid->Row(row).Class(c), by_department.Row(i).Class(c)) << few[i - 1] << ", class " << c;
  }
}

// The menu names the department by its Thai side, "Sales", while the calls are stored under the
// English "Sales Dept". Extension 1001 has 1.25 + 2.50 = 3.75 and 1002 has 4.00, so the page
// totals 7.75 and a sort by cost puts 1002 first. The names shown come from the directory, and
// 1002 has none in Thai, so that page shows its number alone.
TEST_F(WebSummaryRequestTest, DepartmentAndExtensionReportsWhereThaiAndEnglishNamesDiffer) {
  const std::string sales = "[ PABX ]\\[ Sales ]", sales_english = "[ PABX ]\\[ Sales Dept ]";
  Store({Call(sales, sales_english, "1001", 3, "1.25"), Call(sales, sales_english, "1001", 3, "2.50"),
         Call(sales, sales_english, "1002", 4, "4.00"),
         Call(sales + "\\[ East ]", sales_english + "\\[ Eastern ]", "1101", 3, "10.00")});
  struct Case {
    const char* what;
    const char* language;
    std::vector<std::string> fields;
    std::vector<std::string> rows;       // the grid after the request
    std::vector<std::string> kept;       // the rows before the sort; none when not sorted
    std::vector<std::string> on_page;    // texts the page shows
  } cases[] = {
      {"department, English", "Eng", {"MENU=%5B+Sales+%5D"},
       {sales + "\\< 1001 >", sales + "\\< 1002 >"},
       {},
       {"<H5>&lt; 1001 &gt; : Somchai &quot;Jaidee&quot; 100%</H5></TD><TD></TD>", "<H5>3.75</H5>",
        "<H5>&lt; 1002 &gt; : No Thai Name</H5></TD><TD></TD>", "<H5>Record Total 2 </H5>", "<H5>7.75</H5>"}},
      {"department, Thai", "Tha", {"MENU=%5B+Sales+%5D"},
       {sales + "\\< 1001 >", sales + "\\< 1002 >"},
       {},
       {"<H5>&lt; 1001 &gt; : สมชาย &quot;ใจดี&quot; 100%</H5>", "<H5>&lt; 1002 &gt;</H5>", "<H5>รายการทั้งหมด 2 </H5>"}},
      {"department sorted by cost", "Eng", {"MENU=%5B+Sales+%5D", "OPT3=OK"},
       {sales + "\\< 1002 >", sales + "\\< 1001 >"},
       {sales + "\\< 1001 >", sales + "\\< 1002 >"},
       {"<H5>4.00</H5>"}},
      {"extension", "Eng", {"MENU=%3C+1001+%3E+%3A+x", "OPT3=OK"},
       {sales + "\\< 1001 >"},
       {},  // one extension is never sorted
       {"<H5>&lt; 1001 &gt; : Somchai &quot;Jaidee&quot; 100%</H5>", "<H5>3.75</H5>", "<H5>Record Total 1 </H5>"}},
  };
  for (const Case& c : cases) {
    WebReportRequest r = Request(c.language, c.fields);
    // The extension case picks the first entry, whose text after the colon must not reach the page
    // in place of the directory name.
    r.List1 = {"< 1001 > : x", "< 1002 >"};
    const std::string page = Report(r);
    EXPECT_EQ(labels, c.rows) << c.what;
    EXPECT_EQ(kept_labels, c.kept) << c.what;
    for (const std::string& text : c.on_page) EXPECT_NE(page.find(text), std::string::npos) << c.what << ": " << text;
    EXPECT_EQ(page.find("10.00"), std::string::npos) << c.what;  // East is another department
  }
}

// The windows' Summary over the same month: its grid from its own
// per-department query on the stored department texts, and its list; the
// web page shows the same figures.
TEST_F(WebSummaryRequestTest, AWholeMonthOverAllSitesShowsTheFiguresOfTheWindowsSummary) {
  std::vector<std::string> departments = Store_Twelve_Departments();
  departments.push_back("[ PABX ]");
  WebReportRequest r = Request("Eng", {"REPORT=REP1", "OPT1=OK"});
  r.List1 = departments;
  const std::string page = Report(r);
  ASSERT_EQ(labels.size(), departments.size());

  // A second run, filled below through the windows' query and independent of the web grid apart
  // from the row labels and their order.
  auto engine = std::make_unique<WebSummaryRun>();
  std::optional<WebReportCriteria> criteria = Read_Web_Report_Criteria(r);
  ASSERT_TRUE(criteria);
  Set_Web_Report_Headings(*criteria);
  Start_Web_Summary_Run(*engine, *criteria);
  // The stored department text is the English path, so this run works in English and is given
  // English paths.
  engine->inputs.str_Language = "English";
  for (std::size_t row = 1; row <= labels.size(); ++row) {
    // Rows are taken over in the order of the web grid, so the two lists can be compared row by
    // row.
    engine->run.grid.Row(row).label = labels[row - 1];
    // at() throws on a label without an English path, where operator[] would quietly query an
    // empty department.
    const std::string english = english_of.at(labels[row - 1]);
    // The walk calls back with a slice and a file for the period, and each call adds to the same
    // row of the engine's grid.
    Walk_Web_Summary_Months(*engine, [&](SummarySlice s, const std::string& f) {
      Do_Sum_Raw_Department_Row(engine->run, engine->inputs, row, english, s, f);
    });
  }
  SummaryListOptions o;
  o.show_vat = true;
  o.vat_add_in_report = "7.00";
  // Each list gets its own state and table, so nothing from the first filling can leak into the
  // second. The options are shared, so only the grids can make a difference.
  SummaryListState web_state, engine_state;
  ReportTable web_list, engine_list;
  Fill_Summary_List(*grid, o, web_state, web_list);
  Fill_Summary_List(engine->run.grid, o, engine_state, engine_list);
  // Fatal because the loop indexes both tables by the same row number.
  ASSERT_EQ(web_list.rows.size(), engine_list.rows.size());
  for (std::size_t i = 0; i < web_list.rows.size(); ++i)
    for (int cell = Summary_Class_Cell(1); cell <= kSummaryWithVatCell; ++cell)
      EXPECT_EQ(web_list.rows[i].Cell(cell), engine_list.rows[i].Cell(cell)) << "row " << i << ", cell " << cell;
  // Without this, two empty months would pass as equal.
  EXPECT_FALSE(engine_list.grand_total.cost.Is_Zero());
  EXPECT_EQ(web_list.grand_total, engine_list.grand_total);

  // The page's totals row: the money of the list's Total row per class and
  // in all; its VAT columns add up the rows' rounded amounts, where the
  // list works them out from its total.
  const auto total_row = std::find_if(engine_list.rows.begin(), engine_list.rows.end(),
                                      [](const ReportRow& row) { return row.kind == RowKind::Total; });
  // Must hold before the iterator is dereferenced on the next line.
  ASSERT_NE(total_row, engine_list.rows.end());
  const ReportRow& total = *total_row;
  std::string expected = "<H5>Record Total " + std::to_string(labels.size()) + " </H5></TD><TD></TD>";
  // The list leaves a cell without a figure empty where the page writes a dash, so the empty ones
  // are translated.
  for (int cell = Summary_Class_Cell(1); cell <= kSummaryTotalCell; ++cell)
    expected += "<TD><H5>" + (total.Cell(cell).empty() ? std::string("-") : total.Cell(cell)) + "</H5></TD><TD></TD>";
  // Rounding each row and rounding the total can differ. Two rows of 0.10 at 7 percent give 0.007
  // each, rounded to 0.01 and adding up to 0.02, while the total of 0.20 gives 0.014, rounded to
  // 0.01.
  Decimal vat, with_vat;
  for (const ReportRow& row : engine_list.rows) {
    // Only item rows are added; the list's own Total row would count the same money a second time.
    if (row.kind != RowKind::Item) continue;
    // The cells are formatted text, so the thousands separators are taken out before the amount is
    // read back.
    vat += Decimal::From_Text(Remove_Every(row.Cell(kSummaryVatCell), ","));
    with_vat += Decimal::From_Text(Remove_Every(row.Cell(kSummaryWithVatCell), ","));
  }
  expected += "<TD><H5>" + vat.Format_Grouped() + "</H5></TD><TD></TD><TD><H5>" + with_vat.Format_Grouped() + "</H5>";
  EXPECT_NE(Decimal::From_Text(total.Cell(kSummaryVatCell)), vat);  // the fixture shows the two rules apart
  // The whole totals row is searched as one text, which checks the order of the columns as well as
  // the figures.
  EXPECT_NE(page.find(expected), std::string::npos) << expected << "\n" << page;
}

}  // namespace
}  // namespace ovira
