// The web Analysis report: the ranking key, the item kind, the sums per
// dialled number and their order, the page in both languages, and whole
// requests over month files written through the store (items, sites, dial
// codes, the session's scope, a damaged month, a walk asked to stop, the
// engine's own sums).
#include "webserver/reports/web_analysis_report.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "main/reports/engine/analysis_build.h"
#include "main/store/call_store.h"
#include "platform/work_stop.h"
#include "shared/text.h"
#include "store/store_entries.h"
#include "webserver/web_directory_fixture.h"
#include "webserver/web_golden.h"

namespace ovira {
namespace {

using Fields = std::vector<std::pair<int, std::string>>;
using test::fDepThai;

// A field that isn't exactly one of the keys falls back to Count instead of being refused. Case
// and blanks both matter, so "cost" and "COST " rank by call count.
TEST(WebAnalysisSort, OnlyTheFiveExactKeysChooseTheirColumn) {
  const std::pair<const char*, WebAnalysisSort> cases[] = {
      {"COUNT", WebAnalysisSort::Count}, {"CALL", WebAnalysisSort::Call}, {"MIS", WebAnalysisSort::Missed},
      {"COST", WebAnalysisSort::Cost},   {"TIME", WebAnalysisSort::Time}, {"", WebAnalysisSort::Count},
      {"count", WebAnalysisSort::Count}, {"cost", WebAnalysisSort::Count}, {"COST ", WebAnalysisSort::Count},
  };
  for (const auto& [field, sort] : cases) EXPECT_EQ(Web_Analysis_Sort_Of(field), sort) << "'" << field << "'";
}

// Set_Analysis_Item sorts entry 1 into a kind and rewrites it. An extension label is cut down to
// "< 2001 >", and a department path without the root gets "[ PABX ]\" put in front, while a path
// that already is the root stays as it is.
TEST(WebAnalysisItem, TheSelectionGivesTheKindTheTitleAndEntryOne) {
  struct Case {
    const char* entry;
    const char* group;
    const char* title;  // also entry 1 afterwards
  } cases[] = {
      {"[ All Department ]", "ALL", "[ All Department ]"},
      {" < 2001 > : Reception ", "EXT", "< 2001 >"},
      {"< 2001 : no close", "EXT", ""},
      {"[Sales]\\[North]", "DEP", "[ PABX ]\\[Sales]\\[North]"},
      {"[ PABX ]", "DEP", "[ PABX ]"},
  };
  for (const Case& c : cases) {
    WebReportCriteria criteria;
    criteria.str_Web_Select_List.Set(1, c.entry);
    Set_Analysis_Item(criteria);
    EXPECT_EQ(criteria.str_Web_Report_Group, c.group) << c.entry;
    EXPECT_EQ(criteria.str_Web_Report_Title, c.title) << c.entry;
    // The title is written back to entry 1, so later steps read the cleaned form. Wrapping "ALL"
    // in std::string makes this a comparison of text; two char pointers would be compared by
    // address.
    EXPECT_EQ(criteria.str_Web_Select_List.Entry(1), c.group == std::string("ALL") ? c.entry : c.title) << c.entry;
  }
  // An extension label without "< ... >" reads nothing at all.
  WebReportCriteria no_number;
  no_number.str_Web_Select_List.Set(1, "< 2001 : no close");
  Set_Analysis_Item(no_number);
  // The missing ">" leaves an empty title, and that has to end in no query, so that a broken label
  // can't widen into a report over other extensions.
  EXPECT_FALSE(Analyze_Item_Query(no_number));
}

// The cost is given as text and read into a Decimal, so sums such as 0.10 + 0.20 can be compared
// exactly with 0.30.
WebAnalysisCall Call(const char* number, bool connected, const char* cost, std::int64_t seconds) {
  return {number, connected, Decimal::From_Text(cost), seconds};
}

// Order and repeats are kept, so comparing the result with an expected list checks the grouping
// and the row order at once.
std::vector<std::string> Numbers(const std::vector<AnalyzeKeySums>& rows) {
  std::vector<std::string> out;
  for (const AnalyzeKeySums& r : rows) out.push_back(r.number);
  return out;
}

// Eight calls make six rows: 5551234 comes twice, and "abc" and "ABC" fall together under the
// spelling seen first. "12%'" and "12_'" stay apart, which shows that numbers are compared as
// plain text and not as patterns.
TEST(WebAnalysisSums, OneRowPerNumberInFirstAppearanceOrder) {
  auto w = std::make_unique<WebAnalysisRun>();
  w->str_Web_Call_Type_Lines[3] = {Call("5551234", true, "3.00", 70), Call("1201", false, "0", 0),
                                   Call("5551234", false, "0", 0),     Call("201", true, "1234.50", 59),
                                   Call("abc", true, "0.10", 1),       Call("ABC", true, "0.20", 1),
                                   Call("12%'", true, "1.00", 5),      Call("12_'", true, "2.00", 5)};
  // Classes count from 1 and the lists from 0, so the calls put into list 3 are summed as class 4.
  const AnalyzeClassSums sums = Sum_Web_Analysis_Class(*w, 4);
  EXPECT_EQ(Numbers(sums.rows), (std::vector<std::string>{"5551234", "1201", "201", "abc", "12%'", "12_'"}));
  const ReportFigures& first = sums.rows[0].figures;
  // The figures stand in the order calls, connected, missed, cost, seconds. The missed call adds
  // to the calls but brings no cost or time, hence 2, 1, 1, 3.00 and 70.
  EXPECT_EQ(first, (ReportFigures{2, 1, 1, Decimal::From_Text("3.00"), 70}));
  EXPECT_EQ(sums.rows[2].figures.cost, Decimal::From_Text("1234.50"));
  EXPECT_EQ(sums.rows[3].figures, (ReportFigures{2, 2, 0, Decimal::From_Text("0.30"), 2}));  // letter case ignored
  EXPECT_EQ(sums.rows[3].call_class, 4);
  EXPECT_EQ(sums.calls_past_cap, 0u);

  // A class without calls, and a class number outside 1 to 8.
  EXPECT_TRUE(Sum_Web_Analysis_Class(*w, 1).rows.empty());
  // Class 9 would mean list index 8, so the number has to be checked before it is used as an
  // index.
  EXPECT_TRUE(Sum_Web_Analysis_Class(*w, 9).rows.empty());

  // Past the row cap the numbers that have a row go on counting.
  w->limits.keys_per_class = 2;
  const AnalyzeClassSums capped = Sum_Web_Analysis_Class(*w, 4);
  EXPECT_EQ(Numbers(capped.rows), (std::vector<std::string>{"5551234", "1201"}));
  EXPECT_EQ(capped.rows[0].figures.calls, 2);
  // The count is of calls, not of numbers: 201, abc, ABC, 12%' and 12_' make five, although abc
  // and ABC would have shared one row.
  EXPECT_EQ(capped.calls_past_cap, 5u);
}

// Each row gets the same class 3, so a difference in order can come from nothing but the figures.
AnalyzeKeySums Row(const char* number, std::int64_t calls, std::int64_t connected, std::int64_t missed,
                   const char* cost, std::int64_t seconds) {
  return {number, 3, ReportFigures{calls, connected, missed, Decimal::From_Text(cost), seconds}};
}

// The values are chosen so that sorting them as text would fail: "9.50" would stand above "10.00",
// "9:59" above "10:00" and 9 above 10. A and C tie on calls and cost, A and D on missed calls, and
// the earlier row has to stay first.
TEST(WebAnalysisRanking, EachKeyLargestFirstAndTiesInRowOrder) {
  const std::vector<AnalyzeKeySums> rows = {
      Row("A", 9, 9, 0, "9.50", 599),    // 9:59
      Row("B", 10, 4, 6, "10.00", 600),  // 10:00
      Row("C", 9, 2, 7, "9.50", 65),
      Row("D", 0, 0, 0, "0.00", 0),
  };
  const struct Case {
    WebAnalysisSort sort;
    std::vector<std::string> order;
  } cases[] = {
      {WebAnalysisSort::Count, {"B", "A", "C", "D"}},  {WebAnalysisSort::Call, {"A", "B", "C", "D"}},
      {WebAnalysisSort::Missed, {"C", "B", "A", "D"}}, {WebAnalysisSort::Cost, {"B", "A", "C", "D"}},
      {WebAnalysisSort::Time, {"B", "A", "C", "D"}},
  };
  for (const Case& c : cases) {
    // Ranking works in place, so each case starts from a fresh copy. Reusing the ranked list would
    // let the order of the previous key decide the ties of the next.
    std::vector<AnalyzeKeySums> ranked = rows;
    Rank_Analysis_Rows(ranked, c.sort);
    EXPECT_EQ(Numbers(ranked), c.order) << static_cast<int>(c.sort);
  }
  std::vector<AnalyzeKeySums> none;
  Rank_Analysis_Rows(none, WebAnalysisSort::Cost);
  EXPECT_TRUE(none.empty());
}

// A page request for the Sales department of the directory fixture.
WebReportRequest Page_Request(const char* language, const char* sort) {
  // The request keeps a pointer to this clock, so it is static to outlive the function. Its fixed
  // time keeps the pages the same from run to run, as a comparison with stored pages needs.
  static const FixedClock clock{LocalDateTime{2025, 3, 10, 9, 5, 7}};
  WebReportRequest r;
  // MENU is form encoded, with "+" for a blank and %5B and %5D for the brackets; decoded, it is
  // the last step of the first List1 entry. SUM1, SUM3 and SUM6 tick their classes, and SUM5 has
  // the wrong case on purpose.
  r.items = {"CMD_SUMMARY_SUB", "PABXCODE=ALL", "CODE=ALL",  "DATE1=01/03/2025", "TIME1=00:00:00",
             "DATE2=10/03/2025", "TIME2=23:59:59", "SUM1=OK", "SUM3=OK", "SUM6=OK", "SUM5=ok",
             "MENU=%5B+%E0%B8%82%E0%B8%B2%E0%B8%A2+%5D"};
  r.items.push_back(std::string("SORT=") + sort);
  r.List1 = {"[ PABX ]\\[ ขาย ]", "[ PABX ]"};
  r.language = language;
  r.title_english = "Ovira & Sons";
  r.title_thai = "โอวีรา";
  r.str_Web_Foot.Line("<BR><BR><BR>").Line("</BODY>").Line("</HTML>");
  r.clock = &clock;
  return r;
}

// The lists are filled by hand, so the page is built without any month file. List 2 belongs to
// SUM3, list 5 to SUM6 and list 4 to SUM5, each box number being one above the list index.
TEST(WebAnalysisPages, TheSectionsInBothLanguages) {
  const struct Case {
    const char* language;
    const char* sort;
    const char* golden;
  } cases[] = {{"Eng", "COST", "analysis_dep_eng_cost.html"}, {"Tha", "TIME", "analysis_dep_tha_time.html"}};
  for (const Case& c : cases) {
    const WebReportRequest request = Page_Request(c.language, c.sort);
    std::optional<WebReportCriteria> criteria = Read_Web_Report_Criteria(request, Web_Criteria_Options_Of("ANA"));
    ASSERT_TRUE(criteria);
    Set_Web_Report_Headings(*criteria);
    Set_Analysis_Item(*criteria);
    auto w = std::make_unique<WebAnalysisRun>();
    w->criteria = *criteria;
    w->sort = Web_Analysis_Sort_Of(c.sort);
    // Local: three numbers, one of them markup; Over Sea: one number with
    // thousands; Long Dx has calls but its box holds "ok", not "OK".
    w->str_Web_Call_Type_Lines[2] = {Call("021234567", true, "3.00", 65), Call("<b>0'2&\"</b>", true, "9.50", 600),
                                     Call("021234567", false, "0", 0), Call("0299%", true, "1.25", 30)};
    w->str_Web_Call_Type_Lines[5] = {Call("001441234", true, "1234.50", 7322)};
    // With the connected call above, these 1233 missed ones make 1234 calls, so the call count
    // reaches the thousands as the cost of 1234.50 does.
    for (int i = 0; i < 1233; ++i) w->str_Web_Call_Type_Lines[5].push_back(Call("001441234", false, "0", 0));
    w->str_Web_Call_Type_Lines[4] = {Call("053111111", true, "7.00", 60)};
    test::Expect_Golden(Analysis_Page(*w, request), c.golden);
  }
}

// The 250 calls go to 250 different numbers, 1000 to 1249, with equal figures. They tie under any
// key and keep their order, so what the cap cuts off is known beforehand.
TEST(WebAnalysisPages, LongSectionsComeOutWholeAndFullClassesSayWhatTheyLeftOut) {
  const WebReportRequest request = Page_Request("Eng", "COUNT");
  std::optional<WebReportCriteria> criteria = Read_Web_Report_Criteria(request, Web_Criteria_Options_Of("ANA"));
  ASSERT_TRUE(criteria);
  auto w = std::make_unique<WebAnalysisRun>();
  w->criteria = *criteria;
  for (int i = 0; i < 250; ++i) w->str_Web_Call_Type_Lines[2].push_back(Call(std::to_string(1000 + i).c_str(), true, "1.00", 60));
  // The first 240 numbers, 1000 to 1239, get rows. The last ten have one call each, which gives
  // the "10 calls to further numbers" in the note.
  w->limits.keys_per_class = 240;
  // Set by hand, because storing enough calls to pass the real limit would take far too long; the
  // page just has to report the 7.
  w->lines_past_cap[2] = 7;
  const std::string page = Analysis_Page(*w, request);
  // Row 240 must be number 1239, and 1240 must not show up.
  EXPECT_NE(page.find("<H5>240</H5></TD><TD></TD><TD Align=Left><H5>1239</H5>"), std::string::npos);
  EXPECT_EQ(page.find("<H5>1240</H5>"), std::string::npos);
  // The totals cover just the rows shown: 240 calls, all connected, at 1.00 each, and 240 times 60
  // seconds, written as 240:00 in minutes and seconds without turning into hours.
  EXPECT_NE(page.find("<H5> Total </H5></TD><TD></TD><TD Align=Center><H5>240</H5></TD><TD></TD>"
                      "<TD Align=Center><H5>240</H5></TD><TD></TD><TD Align=Center><H5>0</H5></TD><TD></TD>"
                      "<TD><H5>240.00</H5></TD><TD></TD><TD><H5>240:00</H5>"),
            std::string::npos);
  EXPECT_NE(page.find("more than 1999999 calls; 7 further calls are not counted"), std::string::npos);
  EXPECT_NE(page.find("more than 240 dialled numbers; 10 calls to further numbers are not counted"),
            std::string::npos);
  // The closing lines of the footer have to come last, which shows that the long page was not cut
  // short.
  EXPECT_TRUE(page.ends_with("</HTML>\r\n"));
}

// Whole requests over a month written through the store, with the
// directory of the web tests (Sales, its sub-department East, Stock, the
// root's operator).
class WebAnalysisRequestTest : public test::WebDirectoryTest {
 protected:
  void SetUp() override {
    WebDirectoryTest::SetUp();
    app.Make_Folder("Record");
    switches.bMaster = false;
  }
  // The function returns void because ASSERT_TRUE needs that. A failed assertion leaves this
  // helper but not the test that called it.
  void Store(const std::vector<std::string>& entries) {
    ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);
  }
  // A call of an extension under a Thai department path; the dialled
  // number names the call in the tests.
  static std::string Stored(const std::string& number, const std::string& dep, const std::string& user,
                            Fields more = {}) {
    // The extension becomes the last step of both department paths, for example "[ PABX ]\[ Sales
    // ]\< 1001 >". Fields given by the caller are added after these four.
    Fields f{{test::fDialNumber, number},
             {test::fUser, user},
             {fDepThai, dep + "\\< " + user + " >"},
             {test::fDepartment, dep + "\\< " + user + " >"}};
    f.insert(f.end(), more.begin(), more.end());
    return test::Entry_Of(f);
  }
  // Most calls differ from the others in one trait: department, site, dial code, time or class.
  // "late" and "class9" are there to be left out, and neither is in the sets the tests expect.
  // "s1" is stored twice, the second time exactly at the start of the range.
  void Store_Month() {
    Store({Stored("s1", "[ PABX ]\\[ Sales ]", "1001"),
           Stored("s2%'", "[ PABX ]\\[ Sales ]", "1002", {{test::fDestype, "4"}}),
           Stored("east", "[ PABX ]\\[ Sales ]\\[ East ]", "1101"),
           Stored("stock", "[ PABX ]\\[ Stock ]", "2001"),
           Stored("root", "[ PABX ]", "3001"),
           Stored("site3", "[ PABX ]\\[ Stock ]", "2001", {{test::fSpace, "3"}}),
           Stored("code9", "[ PABX ]\\[ Stock ]", "2001", {{test::fDialCode, "009"}}),
           Stored("s1", "[ PABX ]\\[ Sales ]", "1001", {{test::fLongTime, "23:59:59"}, {test::fDate, "30/01/2024"}}),
           Stored("late", "[ PABX ]\\[ Sales ]", "1001", {{test::fLongTime, "23:59:59"}}),
           Stored("class9", "[ PABX ]\\[ Sales ]", "1001", {{test::fDestype, "9"}})});
  }
  // The order of the first items matters, since tests replace them by index: 1 is DATE1, 2 is
  // TIME1, 3 is DATE2 and 4 is TIME2. Further fields are added behind them so that these places
  // don't move.
  WebReportRequest Request(const char* menu, std::vector<std::string> more = {}) {
    WebReportRequest r;
    r.items = {"CMD_SUMMARY_SUB", "DATE1=30/01/2024", "TIME1=23:59:59", "DATE2=31/01/2024", "TIME2=23:00:00",
               std::string("MENU=") + menu};
    for (std::string& f : more) r.items.push_back(std::move(f));
    for (int n = 1; n <= 8; ++n) r.items.push_back("SUM" + std::to_string(n) + "=OK");
    r.language = "Eng";
    r.List1 = {"[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Stock ]", "[ PABX ]"};
    return r;
  }
  // The dialled numbers the walk of a request read, whatever their class.
  static std::set<std::string> Read_Numbers(const WebReportRequest& r) {
    std::optional<WebReportCriteria> criteria = Read_Web_Report_Criteria(r, Web_Criteria_Options_Of("ANA"));
    if (!criteria) return {"refused"};
    Set_Web_Report_Headings(*criteria);
    Set_Analysis_Item(*criteria);
    auto w = std::make_unique<WebAnalysisRun>();
    w->criteria = *criteria;
    Walk_Analyze_Month_Files(*w);
    std::set<std::string> numbers;
    for (const auto& list : w->str_Web_Call_Type_Lines)
      for (const WebAnalysisCall& c : list) numbers.insert(c.number);
    return numbers;
  }

  SummaryBuildSwitches switches;
};

// Naming a department gives its own extensions without its sub-departments, so Sales leaves out
// "east", while a session scoped to Sales that asks for everything gets "east" too. A missing CODE
// means calls without a dial code, unlike CODE=ALL, and %25 decodes to "%", which is matched
// literally and finds nothing.
TEST_F(WebAnalysisRequestTest, TheItemSiteDialCodeAndScopeChooseTheCalls) {
  Store_Month();
  const std::set<std::string> every = {"s1", "s2%'", "east", "stock", "root", "site3", "code9"};
  struct Case {
    const char* what;
    const char* menu;
    std::vector<std::string> more;
    const char* scope;
    std::set<std::string> numbers;
  } cases[] = {
      {"all departments, all sites and codes", "", {"PABXCODE=ALL", "CODE=ALL"}, "[ PABX ]",
       every},
      {"a department's own extensions", "%5B+Sales+%5D", {"PABXCODE=ALL", "CODE=ALL"}, "[ PABX ]", {"s1", "s2%'"}},
      {"the root's own extensions", "%5B+PABX+%5D", {"PABXCODE=ALL", "CODE=ALL"}, "[ PABX ]", {"root"}},
      {"one extension", "%3C+2001+%3E", {"PABXCODE=ALL", "CODE=ALL"}, "[ PABX ]", {"stock", "site3", "code9"}},
      {"site 1 only", "", {"PABXCODE=PABX-1", "CODE=ALL"}, "[ PABX ]",
       {"s1", "s2%'", "east", "stock", "root", "code9"}},
      {"site 3 only", "", {"PABXCODE=PABX-3", "CODE=ALL"}, "[ PABX ]", {"site3"}},
      {"one dial code", "", {"PABXCODE=ALL", "CODE=009"}, "[ PABX ]", {"code9"}},
      {"calls without a dial code", "", {"PABXCODE=ALL"}, "[ PABX ]",
       {"s1", "s2%'", "east", "stock", "root", "site3"}},
      {"a dial code that looks like a pattern", "", {"PABXCODE=ALL", "CODE=%25"}, "[ PABX ]",
       {}},
      {"a scoped session's all departments", "", {"PABXCODE=ALL", "CODE=ALL"},
       "[ PABX ]\\[ Sales ]", {"s1", "s2%'", "east"}},
      {"a scoped session asking for another department", "%5B+Stock+%5D", {"PABXCODE=ALL", "CODE=ALL"},
       "[ PABX ]\\[ Sales ]", {"refused"}},
  };
  for (Case& c : cases) {
    WebReportRequest r = Request(c.menu, c.more);
    r.own_scope = c.scope;
    // A scoped session is offered just the departments within its scope, so the list is narrowed
    // along with own_scope.
    if (std::string(c.scope) != "[ PABX ]") r.List1 = {"[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]\\[ East ]"};
    // The menu sends the bare "< 2001 >", and the list has to hold the extension's label for it.
    if (std::string(c.menu).starts_with("%3C")) r.List1 = {"< 2001 > : Store"};
    EXPECT_EQ(Read_Numbers(r), c.numbers) << c.what;
  }
}

TEST_F(WebAnalysisRequestTest, APageOverTwoMonthsNamesTheDamagedOne) {
  Store_Month();
  // The second argument puts this call into the March file, so there is a readable month on each
  // side of the damaged one.
  Store({test::Entry_Of({{test::fDialNumber, "march"}, {test::fDate, "01/03/2024"}}, "Report-032024.db")});
  app.Write("Record/Report-022024.db", std::string(4096, 'x'));
  WebReportRequest r = Request("", {"PABXCODE=ALL", "CODE=ALL"});
  // Item 3 is DATE2. The range now runs from January through the damaged February to the end of
  // March.
  r.items[3] = "DATE2=31/03/2024";
  std::optional<std::string> page = Web_Analysis_Report(r);
  ASSERT_TRUE(page);
  EXPECT_NE(page->find("The month file Report-022024.db could not be read; this report is incomplete."),
            std::string::npos);
  // A row from March and one from January show that the walk goes on past the damaged file and
  // keeps what it had read before.
  EXPECT_NE(page->find("<H5>march</H5>"), std::string::npos);
  EXPECT_NE(page->find("<H5>s2%&#39;</H5>"), std::string::npos);
  // The apostrophe must appear in its escaped form alone, so the raw number may not occur anywhere
  // in the page.
  EXPECT_EQ(page->find("s2%'"), std::string::npos);
}

TEST_F(WebAnalysisRequestTest, AMonthThatCannotBeReadIsNamedOnceWhateverPiecesOfItTheRangeCovers) {
  // February whole (every day piece of the file), its first days, its last days.
  const std::pair<const char*, const char*> ranges[] = {
      {"DATE1=01/02/2024", "DATE2=29/02/2024"}, {"DATE1=01/02/2024", "DATE2=05/02/2024"},
      {"DATE1=25/02/2024", "DATE2=29/02/2024"}, {"DATE1=30/01/2024", "DATE2=31/03/2024"}};
  app.Write("Record/Report-022024.db", std::string(4096, 'x'));
  const std::string line = "The month file Report-022024.db could not be read; this report is incomplete.";
  // Each range touches February in a different way, and the last one also crosses both its ends.
  // The start time is moved to midnight so that the first day counts in full.
  for (const auto& [from, to] : ranges) {
    WebReportRequest r = Request("", {"PABXCODE=ALL", "CODE=ALL"});
    r.items[1] = from;
    r.items[2] = "TIME1=00:00:00";
    r.items[3] = to;
    const std::optional<std::string> page = Web_Analysis_Report(r);
    ASSERT_TRUE(page) << from;
    const std::size_t first = page->find(line);
    EXPECT_NE(first, std::string::npos) << from << " " << to;
    // The second search starts one character past the first hit. If there was no first hit, npos +
    // 1 wraps round to 0 and this check passes, leaving the check above to report the failure.
    EXPECT_EQ(page->find(line, first + 1), std::string::npos) << from << " " << to;
  }
}

TEST_F(WebAnalysisRequestTest, AWalkNobodyWaitsForAnyMoreEndsBeforeItsMonthFiles) {
  Store_Month();
  std::optional<WebReportCriteria> criteria =
      Read_Web_Report_Criteria(Request("", {"PABXCODE=ALL", "CODE=ALL"}), Web_Criteria_Options_Of("ANA"));
  ASSERT_TRUE(criteria);
  Set_Web_Report_Headings(*criteria);
  Set_Analysis_Item(*criteria);
  // The run with the flag unset is the control: it shows that these criteria do read files and
  // rows, so the zeros of the second run come from the stop.
  for (const bool asked : {false, true}) {
    const std::atomic<bool> stop{asked};
    // The walk takes no stop argument and finds the flag through this scope. The flag is declared
    // first, so it is destroyed after the scope that points to it.
    const WorkStopScope scope(&stop);
    auto w = std::make_unique<WebAnalysisRun>();
    w->criteria = *criteria;
    Walk_Analyze_Month_Files(*w);
    EXPECT_EQ(w->read.stopped, asked);
    EXPECT_EQ(w->read.rows_read == 0, asked);
    EXPECT_EQ(w->read.files_read == 0, asked);
  }
}

TEST_F(WebAnalysisRequestTest, AMalformedDurationCountsTheCallButNoTime) {
  // The first call's "5" has no colon and counts as 0 seconds, while its cost is read with the
  // thousands comma. The sums are then 1234.50 + 3.00 + 0 = 1237.50 and 0 + 59 + 1 = 60 seconds.
  Store({Stored("0811", "[ PABX ]\\[ Sales ]", "1001", {{test::fLongMin, "5"}, {test::fTotal, "1,234.50"}}),
         Stored("0811", "[ PABX ]\\[ Sales ]", "1001", {{test::fLongMin, "0:59"}, {test::fShow, "2"}}),
         Stored("0811", "[ PABX ]\\[ Sales ]", "1001", {{test::fLongMin, "0:01"}, {test::fTotal, "-"}})});
  WebReportRequest r = Request("%5B+Sales+%5D", {"PABXCODE=ALL", "CODE=ALL"});
  std::optional<WebReportCriteria> criteria = Read_Web_Report_Criteria(r, Web_Criteria_Options_Of("ANA"));
  ASSERT_TRUE(criteria);
  Set_Web_Report_Headings(*criteria);
  Set_Analysis_Item(*criteria);
  auto w = std::make_unique<WebAnalysisRun>();
  w->criteria = *criteria;
  Walk_Analyze_Month_Files(*w);
  const AnalyzeClassSums sums = Sum_Web_Analysis_Class(*w, 3);
  // Asserted, not just expected, because the next check reads row 0.
  ASSERT_EQ(sums.rows.size(), 1u);
  // Show 2 is a missed call whose stored 3.00 still counts; "-" costs nothing;
  // 0:59 and 0:01 make 1:00.
  EXPECT_EQ(sums.rows[0].figures, (ReportFigures{3, 2, 1, Decimal::From_Text("1237.50"), 60}));
}

// The same stored month is summed along two routes, the web walk and the engine's
// Refresh_Analysis, and each class must agree in its numbers, their order and their figures.
TEST_F(WebAnalysisRequestTest, AMonthOverAllSitesSumsAsTheEnginesAnalysis) {
  std::vector<std::string> entries;
  for (int i = 0; i < 60; ++i) {
    // Days run from 01 to 28 and start over, with a zero in front below 10: i = 8 gives "09" and i
    // = 9 gives "10".
    const std::string day = (i % 28 + 1 < 10 ? "0" : "") + std::to_string(i % 28 + 1);
    // Starting at 100 leaves at least one digit before the point once the last two are split off:
    // i = 0 gives 1.00, i = 1 gives 1.37 and i = 59 gives 22.83.
    const std::string cents = std::to_string(100 + 37 * i);
    // Seven numbers against eight classes give 56 different pairs, so the last four calls repeat
    // the pairs of the first four and some rows have to add up two calls. Seconds run from 10 to
    // 59, which keeps each duration well formed. Show is 0 for multiples of 5 and 2 for 11, 22, 33
    // and 44.
    entries.push_back(Stored("0" + std::to_string(2000 + i % 7), "[ PABX ]\\[ Sales ]", std::to_string(1001 + i % 2),
                             {{test::fDestype, std::to_string(1 + i % 8)},
                              {test::fDate, day + "/01/2024"},
                              {test::fShow, i % 5 == 0 ? "0" : i % 11 == 0 ? "2" : "1"},
                              {test::fSpace, i % 3 == 0 ? "2" : ""},
                              {test::fLongMin, std::to_string(i % 4) + ":" + std::to_string(10 + i % 50)},
                              {test::fTotal, cents.substr(0, cents.size() - 2) + "." + cents.substr(cents.size() - 2)}}));
  }
  Store(entries);
  WebReportRequest r = Request("", {"PABXCODE=ALL", "CODE=ALL"});
  // The web range is widened to the whole of January, the same range the engine's criteria get
  // below; otherwise the two sides would sum different calls.
  r.items[1] = "DATE1=01/01/2024";
  r.items[2] = "TIME1=00:00:00";
  r.items[4] = "TIME2=23:59:59";
  std::optional<WebReportCriteria> criteria = Read_Web_Report_Criteria(r, Web_Criteria_Options_Of("ANA"));
  ASSERT_TRUE(criteria);
  Set_Web_Report_Headings(*criteria);
  Set_Analysis_Item(*criteria);
  auto web = std::make_unique<WebAnalysisRun>();
  web->criteria = *criteria;
  Walk_Analyze_Month_Files(*web);

  // The engine's Analysis of every destination over every site.
  auto engine = std::make_unique<AnalysisRun>();
  ReportCriteria& c = engine->criteria;
  c.str_Report_Kind = "Anarize";
  c.str_Report_Group = "DES";
  c.str_Report_Title = "[ ALL ]";
  c.str_Report_Start_Date = "01/01/2024";
  c.str_Report_End_Date = "31/01/2024";
  c.str_Report_Start_Time = "00:00:00";
  c.str_Report_End_Time = "23:59:59";
  c.str_Report_PABX = "0";
  c.str_Report_Select_List.Set(1, "[ ALL ]");
  c.str_Report_Select_List.Set(2, "[ Internal ]");
  c.str_Report_Select_List.Set(3, "[ Incoming ]");
  AnalysisInputs in;
  // Each class is ticked, so the engine gives eight sections and section cls - 1 can be set
  // against class cls.
  in.ticked.fill(true);
  Clear_Find_Criteria(in.report.find);
  Refresh_Analysis(*engine, {"ALL", {}}, in);
  ASSERT_EQ(engine->sections.size(), 8u);
  std::int64_t calls = 0;
  for (int cls = 1; cls <= kAnalyzeClasses; ++cls) {
    const AnalyzeClassSums ours = Sum_Web_Analysis_Class(*web, cls);
    const AnalyzeClassSums& theirs = engine->sections[static_cast<std::size_t>(cls - 1)];
    // The lists must match before the loop below, which uses the web side's row count to index the
    // engine's rows as well.
    ASSERT_EQ(Numbers(ours.rows), Numbers(theirs.rows)) << "class " << cls;
    for (std::size_t i = 0; i < ours.rows.size(); ++i) {
      EXPECT_EQ(ours.rows[i].figures, theirs.rows[i].figures) << "class " << cls << " " << ours.rows[i].number;
      calls += ours.rows[i].figures.calls;
    }
  }
  // Equal sums alone would also pass if both sides lost the same calls, so the total is checked
  // against the 60 stored.
  EXPECT_EQ(calls, 60);
}

}  // namespace
}  // namespace ovira
