// The Traffic views: the heading rows in both editions, golden row tables of
// each view and measure with classes unticked, the list layout and column
// widths, and the four views agreeing on the totals of the same stored calls.
#include "main/reports/engine/traffic_views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/reports/engine/traffic_bucketing.h"
#include "main/reports/engine/traffic_raw_queries.h"
#include "main/store/call_store.h"
#include "shared/text.h"
#include "store/store_entries.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using ViewsLines = std::vector<std::string>;

// Cells 2 to 11 of a row (label, eight classes, total), joined by "|".
std::string Line(const ReportRow& row) {
  // The loop starts at the label cell, so cells 0 and 1 never show in a joined line. A test that
  // cares about them has to look at the row itself.
  std::vector<std::string> cells;
  for (std::size_t c = kTrafficLabelCell; c <= kTrafficTotalCell; ++c) cells.push_back(row.Cell(c));
  return Join_Text(cells, "|");
}

// Rows before first are skipped, which lets a caller step over heading rows or rows that were
// already in the table. When first is at or past the end, the result is empty.
ViewsLines Lines_From(const ReportTable& table, std::size_t first) {
  ViewsLines out;
  for (std::size_t r = first; r < table.rows.size(); ++r) out.push_back(Line(table.rows[r]));
  return out;
}

// Nine dashes stand for the eight classes and the total, which is how a row without any figure for
// the chosen measure reads.
std::string Dashes(const std::string& label) { return label + "|-|-|-|-|-|-|-|-|-"; }
// Nine bars separate ten empty cells, so this equals Line of a row whose cells 2 to 11 are all
// empty.
const std::string kBlank = "|||||||||";

// Six calls over a year end, 31/12/2023 (a Sunday) to 02/01/2024 (a Tuesday),
// added into all four grids as a build would.
struct ViewsCall {
  // Written as yyyymmdd. The day grid is looked up by this number and the month grid by the number
  // divided by 100, so 20231231 belongs to month 202312.
  std::int64_t date;
  // Used directly as the row index of the hour grid, so it must lie between 0 and 23.
  int hour;
  // The traffic class, counted from 1 as TrafficRow::Class takes it, while the ticked list of a
  // view choice counts from 0.
  int cls;
  // In order: connected calls, missed calls, cost and seconds. One entry may stand for many calls,
  // as the 1,234 connected ones of 2 January do to bring in a thousands separator.
  TrafficCell cell;
};

// The expected tables below are worked out from these entries. Class 6 is unticked in
// Views_Choice, so its 1 connected call and 1,234.50 must show in their own column but stay out of
// the totals: 1 + 1 + 1,234 gives 1,236 connected, not 1,237.
const std::vector<ViewsCall>& Sample_Calls() {
  static const std::vector<ViewsCall> calls = {
      {20231231, 9, 1, {1, 0, Decimal::From_Text("2.00"), 65}},
      {20240101, 10, 6, {1, 0, Decimal::From_Text("1234.50"), 7507}},  // 125:07
      {20240101, 10, 3, {0, 1, Decimal{}, 0}},
      {20240102, 23, 3, {1, 0, Decimal::From_Text("0.25"), 45}},
      {20240102, 10, 4, {1234, 0, Decimal::From_Text("3000.00"), 3585}},  // 59:45
  };
  return calls;
}

// Adds to the cell instead of replacing it, because entries can share one. In January, class 3
// gets its missed call from the 1st and its connected call with 0.25 from the 2nd.
void Add(TrafficRow& row, int cls, const TrafficCell& c) {
  TrafficCell& t = row.Class(cls);
  t.connected += c.connected;
  t.missed += c.missed;
  t.cost += c.cost;
  t.seconds += c.seconds;
}

TrafficGrids Views_Sample_Grids(bool thai) {
  TrafficGrids g;
  // This must come first, since it makes the rows and the date lookups for the range. The at()
  // calls below throw for a date or month that has no row, so a new sample call outside 31/12/2023
  // to 02/01/2024 needs a wider range here.
  Reset_Traffic_Grids(g, 20231231, 20240102, thai);
  for (const ViewsCall& c : Sample_Calls()) {
    Add(g.str_Traffic_Hour_Grid.at(static_cast<std::size_t>(c.hour)), c.cls, c.cell);
    Add(g.str_Traffic_Day_Grid.at(g.day_rows.at(c.date)), c.cls, c.cell);
    // Weekday_Number counts Sunday as 1 and the grid starts with Sunday at row 0, hence the minus
    // one. The call of 31/12/2023 therefore lands in row 0.
    Add(g.str_Traffic_Weekday_Grid.at(static_cast<std::size_t>(Weekday_Number(c.date) - 1)), c.cls, c.cell);
    Add(g.str_Traffic_Month_Grid.at(g.month_rows.at(c.date / 100)), c.cls, c.cell);
  }
  return g;
}

// Over Sea and Tel Net unticked.
TrafficViewChoice Views_Choice(TrafficMeasure m, bool thai = false) {
  TrafficViewChoice c;
  c.measure = static_cast<int>(m);
  // Position 0 is class 1, so the two false entries at positions 5 and 7 are classes 6 and 8.
  c.ticked = {true, true, true, true, true, false, true, false};
  c.thai_edition = thai;
  return c;
}

ViewsLines View_Lines(TrafficView view, const TrafficViewChoice& choice) {
  ReportTable table;
  Add_Traffic_View(table, Views_Sample_Grids(choice.thai_edition), view, choice);
  // A view opens with six heading rows, which have their own test. If that number changes, this
  // skip and the row indexes in the tests below must change with it.
  return Lines_From(table, 6);  // past the heading rows
}

TEST(TrafficHeadingRows, BothEditionsAndTheProgramLanguage) {
  struct Case {
    const char* name;
    TrafficViewChoice choice;
    std::string measure_line;
    std::string headings;
  };
  TrafficViewChoice thai_language = Views_Choice(TrafficMeasure::Connect);
  // Only the language is switched here, not the edition. The item and total captions turn Thai,
  // while the class captions and the measure name stay English.
  thai_language.thai_language = true;
  TrafficViewChoice none = Views_Choice(TrafficMeasure::Cost);
  // A measure outside 0 to 3 leaves the measure line with nothing but its indent.
  none.measure = -1;
  const std::string english_captions = "Internal.|Incoming.|Local.|Mobile.|Long Dx.|Over Sea.|Tie Line|Tel Net";
  const Case cases[] = {
      {"english", Views_Choice(TrafficMeasure::Cost), "    Cost", "    Item|" + english_captions + "|Total"},
      {"english time", Views_Choice(TrafficMeasure::Time), "    Time", "    Item|" + english_captions + "|Total"},
      {"thai edition", Views_Choice(TrafficMeasure::MisCall, true), "    โทรไม่ติด",
       "    รายการ|โทรภายใน|โทรเข้า|ในจังหวัด|โทรมือถือ|ต่างจังหวัด|ต่างประเทศ|Tie Line|TelNet|รวมทั้งหมด"},
      {"english edition, thai language", thai_language, "    Connect",
       "    รายการ|" + english_captions + "|รวมทั้งหมด"},
      {"no measure chosen", none, "    ", "    Item|" + english_captions + "|Total"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportTable table;
    table.Add_Row(RowKind::Item, {"", "", "kept"});  // headings are appended behind what is there
    Add_Traffic_Heading_Rows(table, c.choice);
    // One row that was there before plus the six heading rows.
    ASSERT_EQ(table.rows.size(), 7u);
    EXPECT_EQ(Lines_From(table, 1),
              (ViewsLines{kBlank, kBlank, c.measure_line + "|||||||||", kBlank, c.headings, kBlank}));
    EXPECT_EQ(table.rows[3].kind, RowKind::Heading);
    EXPECT_EQ(table.rows[5].kind, RowKind::Heading);
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
      // Line leaves these two cells out, so they are checked separately.
      EXPECT_EQ(table.rows[r].Cell(0), "");
      EXPECT_EQ(table.rows[r].Cell(1), "");
    }
  }
}

TEST(TrafficViews, DailyViewEachMeasure) {
  struct Case {
    TrafficMeasure measure;
    ViewsLines rows;
  };
  // The row of 1 January shows how unticked classes behave: Over Sea prints its 1, 1,234.50 or
  // 125:07, yet the row total is a dash. In the time table, 2 January adds 45 and 3,585 seconds to
  // 3,630, printed as 60:30, and the 65 seconds of 31 December bring the grand total to 61:35.
  const Case cases[] = {
      {TrafficMeasure::Connect,
       {"31/12/2023|1|-|-|-|-|-|-|-|1", "01/01/2024|-|-|-|-|-|1|-|-|-", "02/01/2024|-|-|1|1,234|-|-|-|-|1,235", kBlank,
        "    Total|1|-|1|1,234|-|1|-|-|1,236"}},
      {TrafficMeasure::MisCall,
       {Dashes("31/12/2023"), "01/01/2024|-|-|1|-|-|-|-|-|1", Dashes("02/01/2024"), kBlank,
        "    Total|-|-|1|-|-|-|-|-|1"}},
      {TrafficMeasure::Cost,
       {"31/12/2023|2.00|-|-|-|-|-|-|-|2.00", "01/01/2024|-|-|-|-|-|1,234.50|-|-|-",
        "02/01/2024|-|-|0.25|3,000.00|-|-|-|-|3,000.25", kBlank,
        "    Total|2.00|-|0.25|3,000.00|-|1,234.50|-|-|3,002.25"}},
      {TrafficMeasure::Time,
       {"31/12/2023|1:05|-|-|-|-|-|-|-|1:05", "01/01/2024|-|-|-|-|-|125:07|-|-|-",
        "02/01/2024|-|-|0:45|59:45|-|-|-|-|60:30", kBlank, "    Total|1:05|-|0:45|59:45|-|125:07|-|-|61:35"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.measure));
    EXPECT_EQ(View_Lines(TrafficView::Daily, Views_Choice(c.measure)), c.rows);
  }
}

TEST(TrafficViews, WeeklyViewEveryWeekdayListed) {
  // All seven weekdays are listed even though the range covers three days. The days without calls
  // are rows of dashes, and Sunday comes first whatever weekday the range starts on.
  ViewsLines connect = {"Sunday|1|-|-|-|-|-|-|-|1",         "Monday|-|-|-|-|-|1|-|-|-",
                        "Tuesday|-|-|1|1,234|-|-|-|-|1,235", Dashes("Wednesday"),
                        Dashes("Thursday"),                  Dashes("Friday"),
                        Dashes("Saturday"),                  kBlank,
                        "    Total|1|-|1|1,234|-|1|-|-|1,236"};
  EXPECT_EQ(View_Lines(TrafficView::Weekly, Views_Choice(TrafficMeasure::Connect)), connect);

  // The Thai edition: the grid's Thai day names and its own total caption.
  ViewsLines cost = {"วันอาทิตย์|2.00|-|-|-|-|-|-|-|2.00",
                     "วันจันทร์|-|-|-|-|-|1,234.50|-|-|-",
                     "วันอังคาร|-|-|0.25|3,000.00|-|-|-|-|3,000.25",
                     Dashes("วันพุธ"),
                     Dashes("วันพฤหัสบดี"),
                     Dashes("วันศุกร์"),
                     Dashes("วันเสาร์"),
                     kBlank,
                     "    รวม|2.00|-|0.25|3,000.00|-|1,234.50|-|-|3,002.25"};
  EXPECT_EQ(View_Lines(TrafficView::Weekly, Views_Choice(TrafficMeasure::Cost, true)), cost);
}

TEST(TrafficViews, MonthlyViewRelabelsTheMonthsInEnglishOnly) {
  // The two calls of 2 January and the one of 1 January share a row here, so the January time is
  // 0:45 plus 59:45, with the 125:07 of Over Sea left out of the 60:30.
  EXPECT_EQ(View_Lines(TrafficView::Monthly, Views_Choice(TrafficMeasure::Time)),
            (ViewsLines{"2023 - December|1:05|-|-|-|-|-|-|-|1:05", "2024 - January|-|-|0:45|59:45|-|125:07|-|-|60:30",
                        kBlank, "    Total|1:05|-|0:45|59:45|-|125:07|-|-|61:35"}));
  EXPECT_EQ(View_Lines(TrafficView::Monthly, Views_Choice(TrafficMeasure::MisCall, true)),
            (ViewsLines{Dashes("12-2023"), "01-2024|-|-|1|-|-|-|-|-|1", kBlank, "    รวม|-|-|1|-|-|-|-|-|1"}));
}

TEST(TrafficViews, HoursViewListsAllTwentyFourBands) {
  ViewsLines want;
  // Every band starts as dashes under the grid's own label, and the three hours with connected
  // calls are then overwritten. The missed call at 10 o'clock must not show, because this view
  // lists connected calls.
  for (const TrafficRow& r : Views_Sample_Grids(false).str_Traffic_Hour_Grid) want.push_back(Dashes(r.label));
  want[9] = "09:00 - 09:59|1|-|-|-|-|-|-|-|1";
  want[10] = "10:00 - 10:59|-|-|-|1,234|-|1|-|-|1,234";
  want[23] = "23:00 - 23:59|-|-|1|-|-|-|-|-|1";
  want.push_back(kBlank);
  want.push_back("    Total|1|-|1|1,234|-|1|-|-|1,236");
  EXPECT_EQ(View_Lines(TrafficView::Hours, Views_Choice(TrafficMeasure::Connect)), want);

  ViewsLines thai = View_Lines(TrafficView::Hours, Views_Choice(TrafficMeasure::Time, true));
  // Twenty-four bands, the blank row and the total row, which puts the total at index 25.
  ASSERT_EQ(thai.size(), 26u);
  // Hour 10 gathers calls of two different days: 125:07 from 1 January and 59:45 from 2 January.
  // The row total has only the second, since Over Sea is unticked.
  EXPECT_EQ(thai[10], "10:00 - 10:59|-|-|-|59:45|-|125:07|-|-|59:45");
  EXPECT_EQ(thai[25], "    รวม|1:05|-|0:45|59:45|-|125:07|-|-|61:35");
}

TEST(TrafficViews, NoClassTickedLeavesEveryTotalADash) {
  TrafficViewChoice none = Views_Choice(TrafficMeasure::Cost);
  // Ticks govern the total column alone. With none set, the class cells and the class sums in the
  // total row still print.
  none.ticked = {};
  EXPECT_EQ(View_Lines(TrafficView::Monthly, none),
            (ViewsLines{"2023 - December|2.00|-|-|-|-|-|-|-|-", "2024 - January|-|-|0.25|3,000.00|-|1,234.50|-|-|-",
                        kBlank, "    Total|2.00|-|0.25|3,000.00|-|1,234.50|-|-|-"}));
}

TEST(TrafficViews, NoMeasureChosenLeavesTheLabelsAlone) {
  TrafficViewChoice c = Views_Choice(TrafficMeasure::Cost);
  // The measures run from 0 to 3, so 4 is the first value past them. The figure cells are then
  // empty, not dashes, which tells no measure apart from no calls.
  c.measure = 4;
  EXPECT_EQ(View_Lines(TrafficView::Daily, c), (ViewsLines{"31/12/2023|||||||||", "01/01/2024|||||||||",
            "02/01/2024|||||||||", kBlank, "    Total|||||||||"}));
}

TEST(TrafficViews, AGridWithoutRowsGivesHeadingsAndADashedTotal) {
  TrafficGrids empty;
  // Goes through the four measures by number, relying on TrafficMeasure having the values 0 to 3.
  // An empty grid still gets its blank row and its total row.
  for (int m = 0; m < 4; ++m) {
    TrafficViewChoice c = Views_Choice(static_cast<TrafficMeasure>(m));
    ReportTable table;
    Add_Traffic_View(table, empty, TrafficView::Daily, c);
    EXPECT_EQ(Lines_From(table, 6), (ViewsLines{kBlank, Dashes("    Total")}));
  }
}

TEST(TrafficViews, LabelsAreTrimmedAndLargeFiguresGrouped) {
  TrafficGrids g;
  // The second label is only spaces and must trim to an empty cell, while its row is still listed
  // with its figures.
  g.str_Traffic_Day_Grid = {TrafficRow{"  01/02/2024 ", {}}, TrafficRow{"   ", {}}};
  g.str_Traffic_Day_Grid[0].Class(2).connected = 12345;
  g.str_Traffic_Day_Grid[0].Class(2).cost = Decimal::From_Text("1234567.5");
  // 3,570 seconds, or 59:30. With the 105 seconds of class 1 the row has 3,675 seconds, which
  // prints as 61:15.
  g.str_Traffic_Day_Grid[1].Class(7).seconds = 59 * 60 + 30;
  g.str_Traffic_Day_Grid[1].Class(1).seconds = 105;
  auto lines = [&](TrafficMeasure m) {
    ReportTable table;
    Add_Traffic_View(table, g, TrafficView::Daily, Views_Choice(m));
    return Lines_From(table, 6);
  };
  EXPECT_EQ(lines(TrafficMeasure::Connect)[0], "01/02/2024|-|12,345|-|-|-|-|-|-|12,345");
  EXPECT_EQ(lines(TrafficMeasure::Cost)[0], "01/02/2024|-|1,234,567.50|-|-|-|-|-|-|1,234,567.50");
  EXPECT_EQ(lines(TrafficMeasure::Time)[1], "|1:45|-|-|-|-|-|59:30|-|61:15");  // minutes never carry into hours
}

TEST(TrafficViews, MonthLabels) {
  // The last two cases fix the fallback: a month number other than 01 to 11 reads as December, and
  // an empty key gives the same name with no year before it.
  const std::pair<const char*, const char*> cases[] = {
      {"01-2024", "2024 - January"},  {"02-2024", "2024 - February"},   {"03-2024", "2024 - March"},
      {"04-2024", "2024 - April"},    {"05-2024", "2024 - May"},        {"06-2024", "2024 - Jun"},
      {"07-2024", "2024 - July"},     {"08-2024", "2024 - August"},     {"09-2024", "2024 - September"},
      {"10-2024", "2024 - October"},  {"11-2024", "2024 - November"},   {"12-2023", "2023 - December"},
      {"13-2024", "2024 - December"}, {"", " - December"},
  };
  for (const auto& [key, label] : cases) EXPECT_EQ(Traffic_Month_Label(key), label) << key;
}

TEST(TrafficViews, ItemAndTotalRowsCarryTheirFiguresOverTheTickedClasses) {
  ReportTable table;
  Add_Traffic_View(table, Views_Sample_Grids(false), TrafficView::Monthly, Views_Choice(TrafficMeasure::Connect));
  // Six heading rows and December come before it, so January is row 7.
  const ReportRow& january = table.rows[7];
  EXPECT_EQ(january.kind, RowKind::Item);
  // The figures hold all four measures although only connected calls are displayed. For January,
  // the ticked classes give 1 + 1,234 connected calls, 0.25 + 3,000.00 in cost and 45 + 3,585
  // seconds.
  EXPECT_EQ(january.figures.connected, 1235);  // Over Sea unticked
  EXPECT_EQ(january.figures.missed, 1);
  EXPECT_EQ(january.figures.cost, Decimal::From_Text("3000.25"));
  EXPECT_EQ(january.figures.seconds, 3630);
  const ReportRow& total = table.rows.back();
  EXPECT_EQ(total.kind, RowKind::Total);
  EXPECT_EQ(total.figures.connected, 1236);
  EXPECT_EQ(total.figures.cost, Decimal::From_Text("3002.25"));
  // The table's grand total must match the figures of the printed total row.
  EXPECT_EQ(table.grand_total, total.figures);
}

// ---- The whole list: layout, styles and column widths.

ReportViewWidths Settings(std::string styles) {
  // Takes one character for each view, in the order hours, daily, weekly, monthly. The string
  // needs at least four characters, as the loop reads that many.
  ReportViewWidths s;
  // Entry 1 sizes column 1, entry 2 the label column and entry 3 the class and total columns. One
  // unit is 288 twips, so these give 288, 2,880 and 864.
  s.Traffic_View = {"", "1", "10", "3"};
  // The style settings count from 1, so the first character goes to entry 1.
  for (std::size_t i = 0; i < 4; ++i) s.Traffic_Style[i + 1] = std::string(1, styles[i]);
  return s;
}

TEST(TrafficShowViews, OneViewGivesItsRowsPlusTen) {
  struct Case {
    const char* styles;
    std::size_t grid_rows;
    std::string first_label;
  };
  const Case cases[] = {
      {"1000", 24, "00:00 - 00:59"}, {"0100", 3, "31/12/2023"}, {"0010", 7, "Sunday"}, {"0001", 2, "2023 - December"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.styles);
    ReportTable table;
    // A row and a notice from before the redraw: the row must be gone afterwards, the notice must
    // stay.
    table.Add_Row(RowKind::Item, {"", "", "last redraw"});
    table.Add_Notice("kept notice");
    Show_Traffic_Views(table, Views_Sample_Grids(false), Settings(c.styles), Views_Choice(TrafficMeasure::Connect));
    // The ten extra rows are six headings, the blank row and the total after the grid, and two
    // closing blank rows. The total is therefore third from the end.
    ASSERT_EQ(table.rows.size(), c.grid_rows + 10);
    EXPECT_EQ(table.rows[6].Cell(2), c.first_label);
    EXPECT_EQ(table.rows[table.rows.size() - 3].Cell(2), "    Total");
    EXPECT_EQ(table.rows[table.rows.size() - 3].Cell(11), "1,236");
    EXPECT_EQ(table.rows[table.rows.size() - 2].kind, RowKind::Blank);
    EXPECT_EQ(table.rows.back().kind, RowKind::Blank);
    EXPECT_EQ(table.notices, (std::vector<std::string>{"kept notice"}));
  }
}

TEST(TrafficShowViews, SeveralStylesAppendTheirBlocksInViewOrder) {
  ReportTable table;
  Show_Traffic_Views(table, Views_Sample_Grids(false), Settings("1111"), Views_Choice(TrafficMeasure::Cost));
  // Each block is its grid rows plus eight: six headings, a blank row and a total. The two closing
  // blank rows come once for the whole list, not after each block.
  ASSERT_EQ(table.rows.size(), (24u + 8) + (3 + 8) + (7 + 8) + (2 + 8) + 2);
  std::vector<std::string> measure_lines;
  for (const ReportRow& r : table.rows)
    if (r.kind == RowKind::Heading && r.Cell(2) == "    Cost") measure_lines.push_back(r.Cell(2));
  EXPECT_EQ(measure_lines.size(), 4u);
  EXPECT_EQ(table.rows[6].Cell(2), "00:00 - 00:59");
  // Offsets add up the blocks before: 24 + 8 = 32 for hours, 3 + 8 = 11 for daily and 7 + 8 = 15
  // for weekly. The 6 steps over the block's own headings.
  EXPECT_EQ(table.rows[32 + 6].Cell(2), "31/12/2023");
  EXPECT_EQ(table.rows[32 + 11 + 6].Cell(2), "Sunday");
  EXPECT_EQ(table.rows[32 + 11 + 15 + 6].Cell(2), "2023 - December");

  ReportTable none;
  // A style of 2 does not switch a view on, so no block is added and only the closing blank rows
  // remain.
  Show_Traffic_Views(none, Views_Sample_Grids(false), Settings("0020"), Views_Choice(TrafficMeasure::Cost));
  EXPECT_EQ(Lines_From(none, 0), (ViewsLines{kBlank, kBlank}));
}

TEST(TrafficShowViews, ColumnWidthsFollowTheTicks) {
  ReportTable table;
  ReportViewWidths s = Settings("0001");
  TrafficViewChoice c = Views_Choice(TrafficMeasure::Cost);  // Over Sea and Tel Net unticked
  Show_Traffic_Views(table, Views_Sample_Grids(false), s, c);
  ASSERT_EQ(table.columns.size(), kTrafficViewCells);
  std::vector<int> widths;
  for (const ReportColumn& col : table.columns) widths.push_back(col.width_twips);
  // The class columns are cells 3 to 10, so the unticked classes 6 and 8 get width 0 at positions
  // 8 and 10. The total at position 11 keeps its width whatever is ticked.
  EXPECT_EQ(widths, (std::vector<int>{0, 288, 2880, 864, 864, 864, 864, 864, 0, 864, 0, 864}));
  EXPECT_FALSE(table.columns[8].visible);
  EXPECT_TRUE(table.columns[9].visible);
  // Twelve columns less the three of width 0: position 0 and the two unticked classes.
  EXPECT_EQ(table.Visible_Columns().size(), 9u);

  // Widths out of reason are held to 0..40 units; a text without a number is 0.
  s.Traffic_View = {"", "-3", "99", "x"};
  std::vector<ReportColumn> cols = Traffic_View_Columns(s, c.ticked);
  EXPECT_EQ(cols[1].width_twips, 0);
  EXPECT_EQ(cols[2].width_twips, 40 * 288);
  EXPECT_EQ(cols[3].width_twips, 0);
  EXPECT_EQ(cols[11].width_twips, 0);
}

// ---- The same stored calls through the loaders: the four views agree.

class TrafficViewsFromStore : public ::testing::Test {
 protected:
  test::TempApp app;
  TrafficRun run;
  ReportInputs in;

  void SetUp() override {
    app.Make_Folder("Record");
    in.administrator = true;
  }
};

TEST_F(TrafficViewsFromStore, TheFourViewsGiveTheSameTotals) {
  using test::Entry;
  SummaryBuildSwitches switches;
  // No summary files are written, so the month files are the one source of these figures.
  switches.bMaster = false;
  // The calls sit on both sides of a month end, one at 23:59:00 on 31 January and one ten seconds
  // into 1 February. The one with show 0 counts as missed. Entries that set no length have the
  // entry helper's 1:05, which is where the times of classes 1 and 3 in the expected totals come
  // from.
  const std::vector<std::string> entries = {
      Entry({{test::fDate, "30/01/2024"}, {test::fLongTime, "08:10:00"}, {test::fDestype, "1"}, {test::fTotal, "0.00"}}),
      Entry({{test::fDate, "31/01/2024"}, {test::fLongTime, "23:59:00"}, {test::fDestype, "6"}, {test::fTotal, "812.40"},
             {test::fLongMin, "45:50"}}),
      Entry({{test::fDate, "31/01/2024"}, {test::fLongTime, "12:00:00"}, {test::fShow, "0"}, {test::fDestype, "4"}}),
      Entry({{test::fDate, "01/02/2024"}, {test::fLongTime, "00:00:10"}, {test::fDestype, "4"}, {test::fTotal, "3.50"},
             {test::fLongMin, "14:20"}},
            "Report-022024.db"),
      Entry({{test::fDate, "03/02/2024"}, {test::fLongTime, "17:30:00"}, {test::fDestype, "3"}, {test::fTotal, "1.25"}},
            "Report-022024.db"),
  };
  ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);

  run.criteria.str_Report_Start_Date = "30/01/2024";
  run.criteria.str_Report_Start_Time = "00:00:00";
  run.criteria.str_Report_End_Date = "03/02/2024";
  run.criteria.str_Report_End_Time = "23:59:59";
  run.criteria.str_Report_Group = "DES";
  run.criteria.str_Report_Title = "[ ALL ]";
  run.criteria.str_Report_Select_List.Set(1, "[ ALL ]");
  run.criteria.str_Report_PABX = "0";
  // Must run before the sums, which add into the grids prepared here, and Finish_Traffic_Build
  // must follow them.
  ASSERT_EQ(Start_Traffic_Build(run, false).step, TrafficBuildStep::Read);
  // Each month file is read for all three slices of the range, though the first day lies in
  // January and the last in February. The totals come out right only if every call is counted in
  // one slice and a slice outside the month adds nothing.
  for (const char* month : {"Report-012024.db", "Report-022024.db"})
    for (TrafficSlice s : {TrafficSlice::First_Day, TrafficSlice::Days_Between, TrafficSlice::Last_Day})
      Traffic_Sum_Raw_All(run, in, "", s, month);
  Finish_Traffic_Build(run);
  ASSERT_FALSE(run.table.Incomplete());

  // Indexed by measure in the order connected, missed, cost, time. The time total is 1:05 + 1:05 +
  // 14:20 = 16:30, and the internal call's cost of 0.00 prints as a dash.
  const std::string want[] = {
      "    Total|1|-|1|1|-|1|-|-|3",                   // Over Sea unticked
      "    Total|-|-|-|1|-|-|-|-|1",
      "    Total|-|-|1.25|3.50|-|812.40|-|-|4.75",
      "    Total|1:05|-|1:05|14:20|-|45:50|-|-|16:30",
  };
  for (int m = 0; m < 4; ++m) {
    SCOPED_TRACE(m);
    const TrafficViewChoice choice = Views_Choice(static_cast<TrafficMeasure>(m));
    for (TrafficView v : {TrafficView::Hours, TrafficView::Daily, TrafficView::Weekly, TrafficView::Monthly}) {
      ReportTable table;
      Add_Traffic_View(table, run.grids, v, choice);
      EXPECT_EQ(Line(table.rows.back()), want[m]) << static_cast<int>(v);
      // The grand total does not depend on the measure shown: four connected calls less the one of
      // Over Sea, and one missed.
      EXPECT_EQ(table.grand_total.connected, 3);
      EXPECT_EQ(table.grand_total.missed, 1);
    }
  }
}

}  // namespace
}  // namespace ovira
