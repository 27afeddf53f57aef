// The Summary graph's layout on screen and on paper, from lists shaped as
// the list builder writes them: lines per page, the last position, the bar
// area by orientation and item width, the flat scale and the block scale of
// the display by sub-department, time bars from seconds, and the paper
// pages with their section pages, "1 page" and the preview's one page.
#include "main/reports/chart/summary_chart.h"
#include "main/reports/chart/summary_chart_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/reports/engine/summary_list.h"

namespace ovira {
namespace {

ReportRow Row(const std::string& item, const std::string& total, const std::string& with_vat = "") {
  ReportRow r;
  r.cells.assign(kSummaryListColumns, "");
  r.cells[kSummaryNameCell] = item;
  r.cells[kSummaryTotalCell] = total;
  r.cells[kSummaryWithVatCell] = with_vat;
  return r;
}

// A flat list: two blank rows, the heading, a blank row, the items, then a
// blank row, the total row and two closing blank rows.
ReportTable Flat(const std::vector<std::pair<std::string, std::string>>& items) {
  ReportTable t;
  t.rows = {Row("", ""), Row("", ""), Row(" Item", "Total", "VAT Total"), Row("", "")};
  for (const auto& [item, total] : items) t.rows.push_back(Row(item, total));
  t.rows.push_back(Row("", ""));
  t.rows.push_back(Row("Record Total : " + std::to_string(items.size()), "999.00"));
  t.rows.push_back(Row("", ""));
  t.rows.push_back(Row("", ""));
  return t;
}

std::vector<std::pair<std::string, std::string>> Numbered(int n, const std::string& value = "1.00") {
  std::vector<std::pair<std::string, std::string>> items;
  for (int i = 1; i <= n; ++i) items.emplace_back("< " + std::to_string(100 + i) + " >", value);
  return items;
}

struct Shown {
  std::vector<ChartRowText> rows;
  int last = 0;
  SummaryGraphScale scale;
};

Shown Show(const ReportTable& list, bool by_department, double area = 5400, bool vat = false) {
  Shown s;
  s.rows = Summary_Graph_Rows(list, vat);
  s.last = Summary_Graph_Last_Position(list.rows.size());
  s.scale = Scale_Summary_Graph(s.rows, s.last, area, by_department);
  return s;
}

std::vector<ChartLine> Page(const Shown& s, int position, int lines = 38) {
  return Summary_Graph_Page(s.rows, s.scale, s.last, position, lines);
}

TEST(SummaryGraph, LinesPerPageAndThePlacesOfALine) {
  struct Case {
    int height;
    int lines;
  };
  for (const Case& c : std::vector<Case>{{2000, 3}, {999, 0}, {1000, 1}, {600 + 38 * 400, 38}, {100000, 38}})
    EXPECT_EQ(Chart_Lines_Per_Page(c.height), c.lines) << c.height;
  const ChartLinePlace p = Place_Summary_Graph_Line(2, {3, 20, 6});
  EXPECT_EQ(p.top, 800);
  EXPECT_EQ(p.item_left, 3 * 288);
  EXPECT_EQ(p.item_width, 20 * 288);
  EXPECT_EQ(p.destination_left, 3 * 288 + 20 * 288 + 100);
  EXPECT_EQ(p.destination_width, 6 * 288);
  EXPECT_EQ(p.value_width, 0);
  EXPECT_EQ(p.bar_left, 3 * 288 + 20 * 288 + 100 + 6 * 288 + 100);
}

TEST(SummaryGraph, ThirtyRowsAtTwentyLinesEndOnRow28WithoutABar) {
  const ReportTable list = Flat(Numbered(22));
  ASSERT_EQ(list.rows.size(), 30u);
  const Shown s = Show(list, false);
  EXPECT_EQ(s.last, 26);
  EXPECT_EQ(Chart_Scroll_Max(static_cast<std::size_t>(s.last), 20), 6);
  const std::vector<ChartLine> first = Page(s, 0, 20);
  ASSERT_EQ(first.size(), 20u);
  EXPECT_EQ(first[0].text.item, "Item") << "position 1 is row 3, the heading";
  EXPECT_EQ(first[0].text.destination, "Total");
  EXPECT_FALSE(first[0].bar);
  EXPECT_EQ(first[2].text.item, "< 101 >");
  EXPECT_TRUE(first[2].bar);
  const std::vector<ChartLine> last = Page(s, 6, 20);
  ASSERT_EQ(last.size(), 20u);
  EXPECT_EQ(last.back().text.item, "Record Total : 22") << "row 28";
  EXPECT_FALSE(last.back().bar);
  // Rows 29 and 30 never appear, whatever the position.
  EXPECT_EQ(Page(s, 7, 20).size(), 19u);
  // A list shorter than 5 rows draws nothing.
  ReportTable tiny;
  tiny.rows.assign(4, Row("", ""));
  const Shown none = Show(tiny, false);
  EXPECT_EQ(none.last, 0);
  EXPECT_TRUE(Page(none, 0).empty());
}

TEST(SummaryGraph, FlatScaleAndValuesByMeasure) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> items;
    bool vat;
    std::vector<int> widths;  // of the item lines, in order
  };
  const std::vector<Case> cases = {
      {"whole and half", {{"< 201 >", "1,200.00"}, {"< 202 >", "600.00"}}, false, {5400, 2700}},
      {"a department row scales too", {{"[ Sales ]", "50.00"}, {"< 202 >", "100.00"}}, false, {2700, 5400}},
      {"below 1 scales as 1", {{"< 201 >", "0.50"}, {"< 202 >", "-"}}, false, {2700, 0}},
      // Durations from seconds: 1:05 is 65 seconds, 0:59 is 59.
      {"time", {{"< 201 >", "1:05"}, {"< 202 >", "0:59"}}, false, {5400, 4902}},
      // Cost with VAT reads the total with VAT.
      {"vat", {{"< 201 >", "1.00"}, {"< 202 >", "2.00"}}, true, {5400, 2700}},
  };
  for (const Case& c : cases) {
    ReportTable list = Flat(c.items);
    if (c.vat) {
      list.rows[4].cells[kSummaryWithVatCell] = "10.00";
      list.rows[5].cells[kSummaryWithVatCell] = "5.00";
    }
    const Shown s = Show(list, false, 5400, c.vat);
    const std::vector<ChartLine> page = Page(s, 0);
    ASSERT_EQ(page.size(), static_cast<std::size_t>(s.last)) << c.name;
    EXPECT_FALSE(page[0].bar) << c.name << ": the heading";
    EXPECT_EQ(page[0].text.destination, c.vat ? "VAT Total" : "Total") << c.name;
    for (std::size_t i = 0; i < c.widths.size(); ++i) {
      EXPECT_TRUE(page[2 + i].bar) << c.name;
      EXPECT_EQ(page[2 + i].bar_width, c.widths[i]) << c.name << " line " << i;
    }
  }
}

TEST(SummaryGraph, BarAreaByOrientationAndItemWidthNeverNegative) {
  struct Case {
    bool portrait;
    std::string item;
    double area;
  };
  for (const Case& c : std::vector<Case>{{true, "20", 5400},
                                         {false, "20", 9000},
                                         {true, "30", 2700},
                                         {false, "30", 4500},
                                         {true, "40", 0},
                                         {false, "40", 0},
                                         {true, "55", 0},   // held at 40
                                         {false, "x", 18000},  // no number: 0 units
                                         {true, "-5", 10800}})
    EXPECT_DOUBLE_EQ(Summary_Graph_Area(c.portrait, Summary_Graph_Units(c.item)), c.area)
        << c.portrait << " " << c.item;
  // No area: every bar has width 0.
  const Shown s = Show(Flat({{"< 201 >", "5.00"}, {"< 202 >", "10.00"}}), false, 0);
  for (const ChartLine& line : Page(s, 0)) EXPECT_EQ(line.bar_width, 0);
}

// The display by sub-department: group rows and extensions before the first
// block head share one scale; inside a block, extensions scale against the
// block's largest extension.
ReportTable By_Department() {
  ReportTable t;
  t.rows = {Row("", ""), Row("", ""), Row(" Item", "Total"), Row("", ""),
            Row("< 100 >", "20.00"),                       // row 5: before any head
            Row("", ""), Row(" Item  :  [ Sales ]", "Total"),  // row 7: head of block 1
            Row("< 201 >", "40.00"), Row("< 202 >", "10.00"),
            Row("", ""), Row(" Item  :  [ Stock ]", "Total"),  // row 11: head of block 2
            Row("< 301 >", "0.00"), Row("< 302 >", "-"),
            Row("", ""), Row("[ Sales ]", "50.00"), Row("[ Stock ]", "100.00"),
            Row("", ""), Row("All Item Total : 2 Dep.", "150.00"), Row("", ""), Row("", "")};
  return t;
}

TEST(SummaryGraph, BlocksScaleTheirExtensionsAgainstTheirOwnLargest) {
  const Shown s = Show(By_Department(), true);
  ASSERT_EQ(s.scale.blocks.size(), 2u);
  EXPECT_EQ(s.scale.blocks[0].head, "Item  :  [ Sales ]");
  EXPECT_EQ(s.scale.blocks[0].head_row, 7);
  EXPECT_DOUBLE_EQ(s.scale.blocks[0].largest, 40);
  EXPECT_DOUBLE_EQ(s.scale.blocks[1].largest, 0);
  EXPECT_FLOAT_EQ(s.scale.per_unit, 5400.0f / 100);  // the largest group row
  EXPECT_EQ(Summary_Graph_Block_Of(s.scale, 5), 0u);
  EXPECT_EQ(Summary_Graph_Block_Of(s.scale, 7), 1u);
  EXPECT_EQ(Summary_Graph_Block_Of(s.scale, 13), 2u);

  const std::vector<ChartLine> page = Page(s, 0);
  auto line = [&](int row) { return page.at(static_cast<std::size_t>(row - 3)); };
  EXPECT_EQ(line(5).bar_width, 20 * 54) << "before the first head: the group scale";
  EXPECT_FALSE(line(7).bar) << "a block head";
  EXPECT_EQ(line(8).bar_width, 5400);
  EXPECT_EQ(line(9).bar_width, 1350);
  // A block whose values are all 0 shows its bars with width 0.
  EXPECT_TRUE(line(12).bar);
  EXPECT_EQ(line(12).bar_width, 0);
  EXPECT_TRUE(line(13).bar);
  EXPECT_EQ(line(13).bar_width, 0);
  EXPECT_EQ(line(15).bar_width, 2700);
  EXPECT_EQ(line(16).bar_width, 5400);
  EXPECT_FALSE(line(18).bar) << "the last position";
}

// --- On paper ------------------------------------------------------------

SummaryGraphPrint Paper_Of(const ReportTable& list, bool by_department = false) {
  const Shown s = Show(list, by_department);
  SummaryGraphPrint g;
  g.company = "Company";
  g.title = {"Summary Report", "Report :  [ All Department ]", "From ..."};
  g.measure_line = Summary_Graph_Measure_Line(SummaryMeasure::Cost, false, {"Internal.", "Local"});
  g.rows = s.rows;
  g.scale = s.scale;
  return g;
}

int Rows_Of(const std::vector<ListPage>& pages) {
  int n = 0;
  for (const ListPage& p : pages) n += p.row_count;
  return n;
}

bool Has_Text(const ListPage& page, const std::string& text) {
  for (const PageText& t : page.texts)
    if (t.text == text) return true;
  return false;
}

TEST(SummaryGraphPages, LinesPerPageByPaper) {
  struct Case {
    int paper;
    int first, later;
  };
  for (const Case& c : std::vector<Case>{{kPaperA4, 25, 29}, {kPaperLetter, 24, 28}}) {
    const ReportTable list = Flat(Numbered(100));
    const std::vector<ListPage> pages =
        Lay_Out_Summary_Graph_Pages(Paper_Of(list), Chart_Page_Frame(kPortrait, c.paper), PrintFont{}, {});
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(pages[0].row_count, c.first) << c.paper;
    EXPECT_EQ(pages[1].row_count, c.later) << c.paper;
    EXPECT_EQ(Rows_Of(pages), static_cast<int>(list.rows.size()) - 3) << "rows 3 to N - 1";
    EXPECT_EQ(pages[2].texts.front().text, "Page 3");
    EXPECT_TRUE(Has_Text(pages[0], " Total Cost :  Internal. + Local"));
    EXPECT_FALSE(Has_Text(pages[1], " Total Cost :  Internal. + Local"));
  }
}

TEST(SummaryGraphPages, WhereTheTextsAndBarsStand) {
  const ReportTable list = Flat({{"< 201 > : A very long name", "1,200.00"}, {"< 202 >", "600.00"}});
  SummaryGraphPrint g = Paper_Of(list);
  g.item_twips = 18 * 100;  // one inch
  PrintExtras extras;
  extras.remove_cover_marks = true;
  const std::vector<ListPage> pages =
      Lay_Out_Summary_Graph_Pages(g, Chart_Page_Frame(kPortrait, kPaperA4), PrintFont{}, extras);
  ASSERT_EQ(pages.size(), 1u);
  const ListPage& p = pages[0];
  const PageText* item = nullptr;
  for (const PageText& t : p.texts)
    if (t.text == "201 : A very long name") item = &t;
  ASSERT_NE(item, nullptr) << "the cover marks removed";
  EXPECT_DOUBLE_EQ(item->x, 0.8);
  EXPECT_DOUBLE_EQ(item->clip, 1.8 - 0.1);
  EXPECT_DOUBLE_EQ(item->y, 3.4) << "heading 2.8, blank 3.1";
  ASSERT_EQ(p.bars.size(), 2u);
  EXPECT_DOUBLE_EQ(p.bars[0].x, 2.5);
  EXPECT_NEAR(p.bars[0].length, 5400 / 1800.0, 1e-9);
  EXPECT_NEAR(p.bars[1].length, 2700 / 1800.0, 1e-9);
  // The heading row prints its texts without a bar; the last list row is
  // never printed.
  EXPECT_TRUE(Has_Text(p, "Item"));
  EXPECT_EQ(p.row_count, static_cast<int>(list.rows.size()) - 3);
}

TEST(SummaryGraphPages, TheLastTwoLinesHaveNoBar) {
  // Two blank rows, the heading, one item row, one more row.
  ReportTable list;
  list.rows = {Row("", ""), Row("", ""), Row(" Item", "Total"), Row("< 201 >", "5.00"), Row("", "")};
  const std::vector<ListPage> pages =
      Lay_Out_Summary_Graph_Pages(Paper_Of(list), Chart_Page_Frame(kPortrait, kPaperA4), PrintFont{}, {});
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].row_count, 2);
  EXPECT_TRUE(pages[0].bars.empty());
  list.rows.pop_back();
  list.rows.pop_back();
  EXPECT_TRUE(
      Lay_Out_Summary_Graph_Pages(Paper_Of(list), Chart_Page_Frame(kPortrait, kPaperA4), PrintFont{}, {}).empty());
}

// Blank item rows between two blocks: three run on, four begin a section
// page, five begin two (the first holding only the head and title block).
TEST(SummaryGraphPages, SectionPagesAtFourBlankRows) {
  struct Case {
    int blanks;
    std::size_t pages;
  };
  for (const Case& c : std::vector<Case>{{3, 1}, {4, 2}, {5, 3}}) {
    ReportTable list = Flat(Numbered(3));
    std::vector<ReportRow> gap(static_cast<std::size_t>(c.blanks), Row("", ""));
    list.rows.insert(list.rows.begin() + 6, gap.begin(), gap.end());
    const std::vector<ListPage> pages =
        Lay_Out_Summary_Graph_Pages(Paper_Of(list), Chart_Page_Frame(kPortrait, kPaperA4), PrintFont{}, {});
    ASSERT_EQ(pages.size(), c.pages) << c.blanks;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(pages[i].texts.front().text, "Page " + std::to_string(i + 1)) << c.blanks;
      EXPECT_TRUE(Has_Text(pages[i], "Report :  [ All Department ]")) << c.blanks << " page " << i;
      EXPECT_TRUE(Has_Text(pages[i], " Total Cost :  Internal. + Local")) << c.blanks << " page " << i;
    }
    if (c.blanks >= 4) {
      // The next line prints five steps below 1.3.
      const PageText* next = nullptr;
      for (const PageText& t : pages.back().texts)
        if (t.text == "< 103 >") next = &t;
      ASSERT_NE(next, nullptr) << c.blanks;
      EXPECT_DOUBLE_EQ(next->y, 2.8);
    }
    if (c.blanks == 5) {
      EXPECT_EQ(pages[1].row_count, 1) << "one blank line";
      EXPECT_TRUE(pages[1].bars.empty());
    }
  }
}

TEST(SummaryGraphPages, OnePageAndThePreviewStopEarly) {
  ReportTable list = Flat(Numbered(60));
  std::vector<ReportRow> gap(4, Row("", ""));
  list.rows.insert(list.rows.begin() + 8, gap.begin(), gap.end());
  const PageFrame frame = Chart_Page_Frame(kPortrait, kPaperA4);
  const SummaryGraphPrint g = Paper_Of(list);
  EXPECT_EQ(Lay_Out_Summary_Graph_Pages(g, frame, PrintFont{}, {}).size(), 4u);
  // "1 page": the section page still begins; the print ends when a page
  // fills.
  const std::vector<ListPage> one = Lay_Out_Summary_Graph_Pages(g, frame, PrintFont{}, {}, SummaryGraphRun::FirstFullPage);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[1].row_count, 25);
  // The preview: the first page up to the section break, numbered 1.
  const std::vector<ListPage> preview = Lay_Out_Summary_Graph_Pages(g, frame, PrintFont{}, {}, SummaryGraphRun::Preview);
  ASSERT_EQ(preview.size(), 1u);
  EXPECT_EQ(preview[0].texts.front().text, "Page 1");
  EXPECT_EQ(preview[0].row_count, 10);
}

TEST(SummaryGraphPages, BlockScaleOnPaper) {
  const std::vector<ListPage> pages = Lay_Out_Summary_Graph_Pages(
      Paper_Of(By_Department(), true), Chart_Page_Frame(kPortrait, kPaperA4), PrintFont{}, {});
  ASSERT_EQ(pages.size(), 1u);
  std::vector<double> lengths;
  for (const PageBar& b : pages[0].bars) lengths.push_back(b.length * 1800);
  // < 100 > on the group scale, < 201 > and < 202 > on their block's, the
  // zero rows without a bar, then the two department rows.
  ASSERT_EQ(lengths.size(), 5u);
  EXPECT_NEAR(lengths[0], 1080, 1e-3);
  EXPECT_NEAR(lengths[1], 5400, 1e-3);
  EXPECT_NEAR(lengths[2], 1350, 1e-3);
  EXPECT_NEAR(lengths[3], 2700, 1e-3);
  EXPECT_NEAR(lengths[4], 5400, 1e-3);
}

TEST(SummaryGraphPages, MeasureLinesInEachLanguage) {
  struct Case {
    SummaryMeasure m;
    bool thai;
    std::vector<std::string> ticked;
    std::string line;
  };
  for (const Case& c : std::vector<Case>{
           {SummaryMeasure::Cost, false, {"Internal.", "Local"}, " Total Cost :  Internal. + Local"},
           {SummaryMeasure::Count, false, {"Mobile"}, " Total Calls :  Mobile"},
           {SummaryMeasure::Time, false, {}, " Total Time : "},
           {SummaryMeasure::Missed, false, {"Local"}, " Total MisCalls :  Local"},
           {SummaryMeasure::Cost, true, {"โทรภายใน"}, " รวมจำนวนเงิน :  โทรภายใน"},
           {SummaryMeasure::Missed, true, {}, " รวมโทรไม่ติด : "}})
    EXPECT_EQ(Summary_Graph_Measure_Line(c.m, c.thai, c.ticked), c.line);
}

}  // namespace
}  // namespace ovira
