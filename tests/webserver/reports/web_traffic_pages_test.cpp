// The web Traffic page: golden pages of the three views in each measure and
// both languages, the frame's rows and captions, and the totals the three
// views must share for the same calls.
#include "webserver/reports/web_traffic_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "main/reports/engine/call_row.h"
#include "main/reports/engine/traffic_views.h"
#include "platform/clock.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// A form over the turn of the year for a department whose name holds
// markup characters.
WebReportRequest Pages_Page_Request(const char* language, std::vector<std::string> fields) {
  // The request keeps a pointer to this clock, so it is static and outlives the call. Its fixed
  // time, 5 January 2025 at 09:07:03, keeps a printed date from changing between runs and breaking
  // the golden pages.
  static const FixedClock clock{LocalDateTime{2025, 1, 5, 9, 7, 3}};
  WebReportRequest request;
  request.items = {"CMD_SUMMARY_SUB"};
  // The caller's fields go in ahead of the defaults, and the tests count on the first item of a
  // name winning: PABXCODE=PABX-3 must beat the PABXCODE=ALL added below, and an empty SUM1 must
  // untick class 1.
  for (std::string& f : fields) request.items.push_back(std::move(f));
  // The defaults cover 30 December 2024 to 2 January 2025, whole days, with classes 1, 2, 3, 4 and
  // 8 ticked. SUM5 to SUM7 are left out, so a test that wants those classes adds them itself.
  for (const char* d : {"PABXCODE=ALL", "CODE=ALL", "MENU=%5B+R%26D+%3C2%3E+%5D", "DATE1=30/12/2024",
                        "TIME1=00:00:00", "DATE2=02/01/2025", "TIME2=23:59:59", "SUM1=OK", "SUM2=OK", "SUM3=OK",
                        "SUM4=OK", "SUM8=OK"})
    request.items.push_back(d);
  request.language = language;
  request.title_english = "Ovira & Sons";
  request.title_thai = "โอวีรา";
  request.str_Web_Foot.Line("<BR><BR><BR>").Line("</BODY>").Line("</HTML>");
  request.clock = &clock;
  return request;
}

// Takes a request through the steps that come before counting: read the criteria, set the
// headings, then start the run with the view and measure of the same request. The run comes back
// without calls. A refused request fails the test through EXPECT, since a function that returns a
// value cannot use ASSERT, and gives an empty run.
WebTrafficRun Started(const WebReportRequest& request) {
  std::optional<WebReportCriteria> c = Read_Web_Report_Criteria(request, Web_Criteria_Options_Of("TRA"));
  EXPECT_TRUE(c);
  WebTrafficRun run;
  if (!c) return run;
  Set_Web_Report_Headings(*c);
  Start_Web_Traffic_Run(run, *c, Web_Traffic_Options_Of(request));
  return run;
}

// Builds a connected call in the department that the request's MENU field names. The date and time
// are plain numbers in digit order, so 20241230 and 91500 stand for 30 December 2024 at 09:15:00,
// and the length is in seconds.
CallRow Pages_Call(std::int64_t date, std::int64_t time, int klass, const char* total, std::int64_t seconds) {
  CallRow c;
  c.Show = "1";
  c.User = "101";
  c.Date = date;
  c.LongTime = time;
  c.Destype = klass;
  c.Total = Money_Of(total);
  c.LongMin = seconds;
  c.DepThai = "[ PABX ]\\[ R&D <2> ]\\< 101 >";
  c.Department = c.DepThai;
  return c;
}

// The calls of the fixture: a large cost and a long call, a free call, a
// missed call just before midnight, 1,500 calls of one hour, a call of an
// unticked class and one of class 9, which no view shows. Returns how many
// of them the run counted.
int Add_Fixture_Calls(WebTrafficRun& run) {
  CallRow missed = Pages_Call(20241231, 235930, 3, "0", 0);
  missed.Show = "0";
  // The first call lasts 75 * 60 + 30 = 4,530 seconds, which is more than an hour, and its amount
  // needs a thousands separator once it is shown.
  std::vector<CallRow> calls = {Pages_Call(20241230, 91500, 1, "1234.5", 75 * 60 + 30),
                                Pages_Call(20241230, 94000, 2, "0", 105),
                                missed,
                                Pages_Call(20250101, 0, 8, "2.25", 45),
                                Pages_Call(20250102, 120000, 5, "9.00", 60),
                                Pages_Call(20250102, 120000, 9, "7.00", 60)};
  // The remainder keeps the last two digits within 00 to 59, so the times run from 10:00:00 to
  // 10:00:59 and stay valid. Each second gets 25 calls, and the class 4 cost comes to 1,500.00.
  for (int i = 0; i < 1500; ++i) calls.push_back(Pages_Call(20250101, 100000 + i % 60, 4, "1.00", 60));
  int counted = 0;
  // The comparison gives 1 for a counted call and 0 for another outcome, so the sum is the number
  // of counted calls.
  for (const CallRow& c : calls) counted += Add_Web_Traffic_Call(run, c) == WebTrafficCall::Counted;
  return counted;
}

// Binary mode keeps the page's CR LF line ends as they are, so the comparison with the golden file
// is byte for byte.
std::string Read_Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A missing golden file is written and the test fails, so a person checks
// the page once.
void Expect_Traffic_Golden(const std::string& actual, const std::string& name) {
  const fs::path golden = fs::path(OVIRA_TEST_DATA_DIR) / "webserver" / "golden" / name;
  if (!fs::exists(golden)) {
    std::ofstream(golden, std::ios::binary) << actual;
    // FAIL leaves this helper but not the test that called it, so one run of the golden test
    // writes each missing file and still goes on to the remaining cases.
    FAIL() << "golden file written, check it: " << golden;
  }
  EXPECT_EQ(actual, Read_Text(golden)) << "the page differs from " << golden;
}

TEST(WebTrafficPages, GoldenPagesOfEachViewAndMeasureInBothLanguages) {
  struct Case {
    const char* golden;
    const char* language;
    std::vector<std::string> fields;
  } cases[] = {
      {"traffic_date_cost_eng.html", "Eng", {"SHOW=DATE", "REPORT=COST"}},
      {"traffic_date_time_tha.html", "Tha", {"SHOW=DATE", "REPORT=TIME"}},
      {"traffic_week_call_eng.html", "Eng", {"SHOW=WEEK", "REPORT=CALL", "PABXCODE=PABX-3"}},
      {"traffic_week_mis_tha.html", "Tha", {"SHOW=WEEK", "REPORT=MIS"}},
      {"traffic_hour_time_eng.html", "Eng", {"SHOW=HOUR", "REPORT=TIME"}},
      {"traffic_hour_cost_tha.html", "Tha", {"SHOW=HOUR", "REPORT=COST"}},
      {"traffic_hour_call_tha_one_day.html",
       "Tha",
       {"SHOW=HOUR", "REPORT=CALL", "DATE1=01/01/2025", "DATE2=01/01/2025"}},
      // No class ticked: labels and empty totals alone.
      {"traffic_date_call_eng_no_class.html",
       "Eng",
       {"SHOW=DATE", "REPORT=CALL", "SUM1=", "SUM2=", "SUM3=", "SUM4=", "SUM8="}},
  };
  // Each case gets its own request and run, so no counts carry over. In the one-day case the
  // fixture calls of 1 January 2025 are the ones inside the period: the 1,500 of class 4 and the
  // one of class 8.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const WebReportRequest request = Pages_Page_Request(c.language, c.fields);
    WebTrafficRun run = Started(request);
    Add_Fixture_Calls(run);
    Expect_Traffic_Golden(Web_Traffic_Page(run, request), c.golden);
  }
}

// The totals row of a page: from its label to the table's end.
std::string Totals_Row(const std::string& page) {
  // Searching from the end takes the last row that opens this way, which is the totals row. If the
  // row or the table's end is missing the result is an empty string, so callers must check that
  // they got something.
  const std::size_t from = page.rfind("<TR Align=Right><TD Align=Center><H5> ");
  const std::size_t to = page.find("</Table>", from);
  return from == std::string::npos || to == std::string::npos ? std::string() : page.substr(from, to - from);
}

TEST(WebTrafficPages, TheThreeViewsGiveTheSameTotalsForTheSameCalls) {
  for (const char* measure : {"COST", "TIME", "CALL", "MIS"}) {
    SCOPED_TRACE(measure);
    const WebReportRequest request = Pages_Page_Request("Eng", {std::string("REPORT=") + measure});
    WebTrafficRun run = Started(request);
    // The six single calls and the 1,500 of the loop make 1,506. The class 5 and class 9 calls are
    // among them: ticks decide what a page shows, not what the run counts.
    EXPECT_EQ(Add_Fixture_Calls(run), 1506);
    std::vector<std::string> totals;
    for (const char* view : {"DATE", "WEEK", "HOUR"}) {
      // Counting fills the hour, date and weekday grids together, so the view can be switched
      // afterwards and the same run printed three times without adding the calls again.
      run.options.str_Web_Report_View = view;
      totals.push_back(Totals_Row(Web_Traffic_Page(run, request)));
    }
    // Without this check three missing rows would pass, because Totals_Row gives an empty string
    // for each and the comparisons below would find them equal.
    EXPECT_NE(totals[0].find("<TD><H5>"), std::string::npos);
    EXPECT_EQ(totals[1], totals[0]);
    EXPECT_EQ(totals[2], totals[0]);
  }
  // The figures behind them: 1,234.50 + 1,500.00 + 2.25 of the ticked
  // classes 1, 4 and 8; the 9.00 of unticked class 5 and class 9's 7.00 in
  // no total.
  const WebReportRequest request = Pages_Page_Request("Eng", {"REPORT=COST"});
  WebTrafficRun run = Started(request);
  Add_Fixture_Calls(run);
  EXPECT_NE(Totals_Row(Web_Traffic_Page(run, request)).find("<TD><H5>2,736.75</H5></TD><TD></TD>"), std::string::npos);
}

TEST(WebTrafficPages, FrameRowsAndCaptions) {
  // Spacer rows: the label pair, one pair per ticked class and the total's.
  const std::string none = Web_Traffic_Page_Head(
      Started(Pages_Page_Request("Eng", {"SUM1=", "SUM2=", "SUM3=", "SUM4=", "SUM8="})).criteria,
      Pages_Page_Request("Eng", {}), LocalDateTime{2025, 1, 5, 9, 7, 3}).str();
  // The criteria come from a request with no class ticked, while the request passed beside them
  // still ticks five. Finding a single pair after the label's cells shows that the head takes the
  // ticks from the criteria.
  EXPECT_NE(none.find("        <TR><TD></TD><TD><TD></TD><TD></TD></TR>\r\n"
                      "        <TR><TD></TD><TD><TD></TD><TD></TD></TR>\r\n"
                      "        <TR><TD></TD><TD><TD></TD><TD></TD></TR>\r\n"
                      "        <TR><TD></TD><TD><TD></TD><TD></TD></TR>\r\n"),
            std::string::npos);
  // After the label's cells come one pair per ticked class and one for the total, so eight ticked
  // classes give 8 + 1 = 9 pairs.
  std::string nine = "        <TR><TD></TD><TD>";
  for (int i = 0; i < 9; ++i) nine += "<TD></TD><TD></TD>";
  const WebReportRequest all =
      Pages_Page_Request("Eng", {"SUM5=OK", "SUM6=OK", "SUM7=OK"});
  EXPECT_NE(Web_Traffic_Page_Head(Started(all).criteria, all, LocalDateTime{}).str().find(nine + "</TR>\r\n"),
            std::string::npos);

  // The site in the title: "ALL" exactly gets " PABX".
  struct Site {
    const char* field;
    const char* ending;
  } sites[] = {{"PABXCODE=ALL", "Traffic Report  -  ALL PABX</H5></TD></TR>\r\n"},
               {"PABXCODE=PABX-3", "Traffic Report  -  PABX-3</H5></TD></TR>\r\n"},
               {"PABXCODE=all", "Traffic Report  -  all</H5></TD></TR>\r\n"}};
  for (const Site& s : sites) {
    const WebReportRequest r = Pages_Page_Request("Eng", {s.field});
    EXPECT_NE(Web_Traffic_Page_Head(Started(r).criteria, r, LocalDateTime{}).str().find(s.ending), std::string::npos)
        << s.field;
  }

  // The measure is handed straight to the caption row here, past the fallback to COST that the
  // options apply. Case does not matter to the caption, and a text that is no known measure, even
  // an empty one or markup, gets the missed-call caption and is never printed itself.
  struct Caption {
    const char* measure;
    const char* english;
    const char* thai;
  } captions[] = {{"COST", "Cost", "รวมเงิน"},   {"time", "Time", "รวมเวลา"}, {"Call", "Connect", "โทรติด"},
                  {"MIS", "Mis call", "โทรไม่ติด"}, {"", "Mis call", "โทรไม่ติด"}, {"<b>", "Mis call", "โทรไม่ติด"}};
  for (const Caption& c : captions) {
    EXPECT_EQ(Web_Traffic_Measure_Row(c.measure, false).str(),
              std::string("        <TR Align=Center><TD Colspan=\"1\"><H5>") + c.english + "</H5></TD></TR>\r\n");
    EXPECT_EQ(Web_Traffic_Measure_Row(c.measure, true).str(),
              std::string("        <TR Align=Center><TD Colspan=\"1\"><H5>") + c.thai + "</H5></TD></TR>\r\n");
  }
  EXPECT_EQ(Web_Traffic_Blank_Row().str(), "        <TR><TD Colspan=\"1\" Align=Left><H5></H5></TD></TR>\r\n");
}

TEST(WebTrafficPages, TheHeadsOfAllEightClassesInBothLanguages) {
  const std::pair<const char*, std::string> cases[] = {
      {"Eng",
       "<TD Align=Center><H5>Item</H5></TD><TD></TD><TD><H5>Internal</H5></TD><TD></TD><TD><H5>Incoming</H5></TD>"
       "<TD></TD>"
       "<TD><H5>Local</H5></TD><TD></TD><TD><H5>Mobile</H5></TD><TD></TD><TD><H5>Long Dx.</H5></TD><TD></TD>"
       "<TD><H5>Over Sea</H5></TD><TD></TD><TD><H5>Tie line</H5></TD><TD></TD><TD><H5>Telnet</H5></TD><TD></TD>"
       "<TD><H5>Total</H5></TD><TD></TD>"},
      {"Tha",
       "<TD Align=Center><H5>รายการ</H5></TD><TD></TD><TD><H5>โทรภายใน</H5></TD><TD></TD><TD><H5>โทรเข้า</H5></TD>"
       "<TD></TD>"
       "<TD><H5>ในจังหวัด</H5></TD><TD></TD><TD><H5>โทรมือถือ</H5></TD><TD></TD><TD><H5>ต่างจังหวัด</H5></TD>"
       "<TD></TD><TD><H5>ต่างประเทศ</H5></TD><TD></TD><TD><H5>Tie line</H5></TD><TD></TD>"
       "<TD><H5>Telnet</H5></TD><TD></TD><TD><H5>รวมทั้งหมด</H5></TD><TD></TD>"},
  };
  for (const auto& [language, heads] : cases) {
    // SUM5 to SUM7 join the five default ticks, so all eight classes have a head. No call is
    // added, as the heads do not depend on the counts.
    const WebReportRequest request = Pages_Page_Request(language, {"SUM5=OK", "SUM6=OK", "SUM7=OK"});
    EXPECT_NE(Web_Traffic_Page(Started(request), request).find(heads), std::string::npos) << language;
  }
}

// The cells of a page's totals row, after its label.
std::vector<std::string> Total_Cells(const std::string& page) {
  std::vector<std::string> cells;
  const std::string row = Totals_Row(page), open = "<TD><H5>", close = "</H5></TD>";
  // The search starts after the first closing pair, which ends the label, so the label is not
  // taken for a figure. For an empty row both searches find nothing and the list stays empty.
  for (std::size_t at = row.find(open, row.find(close)); at != std::string::npos; at = row.find(open, at)) {
    at += open.size();
    cells.push_back(row.substr(at, row.find(close, at) - at));
  }
  return cells;
}

// The windows' Traffic list over the same grids: its totals row shows the
// same class totals and grand total for every view and measure.
TEST(WebTrafficPages, TotalsEqualThoseOfTheWindowsTrafficViews) {
  const struct {
    const char* report;
    TrafficMeasure measure;
  } measures[] = {{"COST", TrafficMeasure::Cost},
                  {"TIME", TrafficMeasure::Time},
                  {"CALL", TrafficMeasure::Connect},
                  {"MIS", TrafficMeasure::MisCall}};
  const struct {
    const char* show;
    TrafficView view;
  } views[] = {{"DATE", TrafficView::Daily}, {"WEEK", TrafficView::Weekly}, {"HOUR", TrafficView::Hours}};
  // These are the classes that the default SUM fields tick. The list, the form and the ticks in
  // the choice below have to agree, or the two rows would compare different classes.
  const std::array<int, 5> ticked = {1, 2, 3, 4, 8};
  for (const auto& m : measures) {
    const WebReportRequest request = Pages_Page_Request("Eng", {std::string("REPORT=") + m.report});
    WebTrafficRun run = Started(request);
    Add_Fixture_Calls(run);
    TrafficGrids grids;
    // Both sides read the same counted grids, so a difference can only come from how each one adds
    // up, formats or places its totals.
    grids.str_Traffic_Hour_Grid = run.grids.str_Web_Traffic_Hour_Grid;
    grids.str_Traffic_Day_Grid = run.grids.str_Web_Traffic_Date_Grid;
    grids.str_Traffic_Weekday_Grid = run.grids.str_Web_Traffic_Week_Grid;
    TrafficViewChoice choice;
    choice.measure = static_cast<int>(m.measure);
    // The position is the class less one: the first entry is class 1 and the last is class 8.
    choice.ticked = {true, true, true, true, false, false, false, true};
    for (const auto& v : views) {
      SCOPED_TRACE(std::string(m.report) + " " + v.show);
      run.options.str_Web_Report_View = v.show;
      ReportTable table;
      Add_Traffic_View(table, grids, v.view, choice);
      // The table is new for each view, so its last row is the totals row of the view just added.
      // The reference points into that table and must not outlive it.
      const std::vector<std::string>& engine = table.rows.back().cells;
      std::vector<std::string> expected;
      // Class k stands k cells after the label, so class 8 is read eight cells along. The lookup
      // throws if the row is shorter than that, rather than reading past its end.
      for (int k : ticked) expected.push_back(engine.at(kTrafficLabelCell + static_cast<std::size_t>(k)));
      expected.push_back(engine.at(kTrafficTotalCell));
      EXPECT_EQ(Total_Cells(Web_Traffic_Page(run, request)), expected);
    }
  }
}

}  // namespace
}  // namespace ovira
