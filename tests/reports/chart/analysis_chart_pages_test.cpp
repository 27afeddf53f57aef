// The Analysis chart on paper over lists built by the list writer: rows per
// page by paper and orientation with the single-precision step, where a
// line's texts and bar stand and where each text is cut, bar lengths from
// the class scales (durations in seconds), the rows that get no bar, and
// the short lists that print one page or none.
#include "main/reports/chart/analysis_chart_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovira {
namespace {

AnalyzeKeySums Pages_Key(std::string number, std::int64_t calls, std::int64_t connected, std::int64_t seconds) {
  AnalyzeKeySums k;
  k.number = std::move(number);
  k.figures.calls = calls;
  k.figures.connected = connected;
  k.figures.cost = Decimal::From_Text("1.00");
  k.figures.seconds = seconds;
  return k;
}

AnalyzeClassSums Pages_Class_Of(int cls, std::vector<AnalyzeKeySums> rows) {
  AnalyzeClassSums s;
  s.call_class = cls;
  s.rows = std::move(rows);
  return s;
}

// The chart of a list as the window prints it: the rows for the measure,
// the classes scaled for a portrait or landscape chart at default widths.
ChartPrint Chart_Of(const std::vector<AnalyzeClassSums>& sections, AnalyzeMeasure m, bool portrait = true) {
  ReportTable list;
  AnalyzeListOptions o;
  o.measure = m;
  Fill_Analyze_List(list, sections, o);
  ChartPrint chart;
  chart.company = "Company";
  chart.title = {"Analyze Report - [ ALL PABX ]", "Report :  [ ALL ]", "From.  01/03/2024 ..."};
  chart.rows = Chart_Rows_Of(list, m);
  std::array<bool, kAnalyzeClasses> ticked{};
  for (const auto& s : sections) ticked[static_cast<std::size_t>(s.call_class - 1)] = true;
  chart.scale = Scale_Chart(chart.rows, Chart_Row_Count(list.rows.size()), ticked, Chart_Full_Bar(portrait, 14));
  return chart;
}

// One class of n destinations, calls n down to 1.
ChartPrint Long_Chart(int n) {
  std::vector<AnalyzeKeySums> keys;
  for (int i = 0; i < n; ++i) keys.push_back(Pages_Key("0" + std::to_string(2000000 + i), n - i, n - i, 60));
  return Chart_Of({Pages_Class_Of(3, keys)}, AnalyzeMeasure::Calls);
}

const PageText* Text_At(const ListPage& page, const std::string& text) {
  for (const PageText& t : page.texts)
    if (t.text == text) return &t;
  return nullptr;
}

struct PaperCase {
  const char* name;
  int orientation;
  int paper;
  double right, bottom;
  int first_page_rows;
  int later_page_rows;
};

class ChartRowsPerPage : public ::testing::TestWithParam<PaperCase> {};

// At size 10 the step is 0.300000012: page 1's rows begin three steps below
// 1.3 (under the title block), later pages' one step below; a page takes
// rows until one lies past its bottom limit.
TEST_P(ChartRowsPerPage, FirstAndLaterPagesHoldTheFramesRows) {
  const PaperCase c = GetParam();
  const PageFrame frame = Chart_Page_Frame(c.orientation, c.paper);
  EXPECT_DOUBLE_EQ(frame.right, c.right);
  EXPECT_DOUBLE_EQ(frame.bottom, c.bottom);
  // Printed rows are the list's rows less its last: a section is its n
  // destination rows and 7 more, and 2 blank rows close the list.
  const int printed = c.first_page_rows + 2 * c.later_page_rows + 1;
  const ChartPrint chart = Long_Chart(printed - 8);
  ASSERT_EQ(chart.rows.size(), static_cast<std::size_t>(printed + 1));
  const auto pages = Lay_Out_Chart_Pages(chart, frame, PrintFont{}, PrintExtras{});
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0].row_count, c.first_page_rows);
  EXPECT_EQ(pages[1].row_count, c.later_page_rows);
  EXPECT_EQ(pages[2].row_count, c.later_page_rows);
  EXPECT_EQ(pages[3].row_count, 1);
  EXPECT_EQ(pages[1].first_row, c.first_page_rows);
  EXPECT_EQ(pages[3].texts.front().text, "Page 4");
  // Every row of page 2 is a ranked row with a bar; the last one lies just
  // past the bottom limit, the one before it not.
  ASSERT_EQ(pages[1].bars.size(), static_cast<std::size_t>(c.later_page_rows));
  EXPECT_NEAR(pages[1].bars.front().y, 1.6, 1e-6);
  EXPECT_GT(pages[1].bars.back().y, c.bottom);
  EXPECT_LE(pages[1].bars[pages[1].bars.size() - 2].y, c.bottom);
}

INSTANTIATE_TEST_SUITE_P(Paper, ChartRowsPerPage,
                         ::testing::Values(PaperCase{"A4Portrait", kPortrait, kPaperA4, 7.6, 10, 27, 29},
                                           PaperCase{"LetterPortrait", kPortrait, kPaperLetter, 7.6, 9.6, 26, 28},
                                           PaperCase{"A4Landscape", kLandscape, kPaperA4, 10, 7.6, 19, 21},
                                           PaperCase{"LetterLandscape", kLandscape, kPaperLetter, 9.6, 7.6, 19,
                                                     21}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 29th row of a later A4 portrait page: with an exact 0.3 it would fall
// on 10 and a 30th row would follow.
TEST(ChartPageBreaks, TheStepIsSinglePrecision) {
  EXPECT_FLOAT_EQ(Chart_Line_Step(10), 0.3f);
  EXPECT_NE(static_cast<double>(Chart_Line_Step(10)), 0.3);
  const auto pages = Lay_Out_Chart_Pages(Long_Chart(80), Chart_Page_Frame(kPortrait, kPaperA4), PrintFont{},
                                         PrintExtras{});
  ASSERT_GE(pages.size(), 2u);
  ASSERT_EQ(pages[1].bars.size(), 29u);
  EXPECT_NEAR(pages[1].bars.back().y, 10.0000003, 1e-7);
  EXPECT_GT(pages[1].bars.back().y, 10.0);
}

TEST(ChartPageLines, TextsBarsAndCutsAtTheDefaultWidths) {
  const ChartPrint chart =
      Chart_Of({Pages_Class_Of(4, {Pages_Key("0811111111", 10, 10, 60), Pages_Key("0822222222", 5, 0, 0)})},
               AnalyzeMeasure::Calls);
  const auto pages = Lay_Out_Chart_Pages(chart, Chart_Page_Frame(kPortrait, kPaperA4), PrintFont{}, PrintExtras{});
  ASSERT_EQ(pages.size(), 1u);
  const ListPage& page = pages[0];
  // The head and the title block: caption, title and date one step apart.
  const PageText* caption = Text_At(page, "Analyze Report - [ ALL PABX ]");
  const PageText* date = Text_At(page, "From.  01/03/2024 ...");
  ASSERT_TRUE(caption && date);
  EXPECT_DOUBLE_EQ(caption->x, 0.8);
  EXPECT_DOUBLE_EQ(caption->y, 1.3);
  EXPECT_DOUBLE_EQ(date->y, 1.9);
  EXPECT_EQ(page.texts.front().text, "Page 1");

  // Rank, destination and measure at 0.8, 1.92 and 4.16, each cut where the
  // next item begins; the bar from 4.86.
  const PageText* rank = Text_At(page, "1");
  const PageText* number = Text_At(page, "0811111111");
  const PageText* calls = Text_At(page, "10");
  ASSERT_TRUE(rank && number && calls);
  EXPECT_DOUBLE_EQ(rank->x, 0.8);
  EXPECT_DOUBLE_EQ(rank->clip, 1.92);
  EXPECT_DOUBLE_EQ(number->x, 1.92);
  EXPECT_NEAR(number->clip, 4.06, 1e-9);
  EXPECT_NEAR(calls->x, 4.16, 1e-9);
  EXPECT_NEAR(calls->clip, 4.86, 1e-9);
  // Rows: two blank, the class title, the heading, a blank, then the ranked
  // rows; the first row stands at 1.3 + 3 steps.
  EXPECT_NEAR(rank->y, 3.7, 1e-9);
  ASSERT_EQ(page.bars.size(), 2u);
  EXPECT_NEAR(page.bars[0].x, 4.86, 1e-9);
  EXPECT_NEAR(page.bars[0].length, 2.8, 1e-6) << "the class's largest value fills the bar room";
  EXPECT_NEAR(page.bars[1].length, 1.4, 1e-6);
  EXPECT_NEAR(page.bars[0].height, 15.0 / 96, 1e-12);
  // Texts stand on the line rounded to two decimals, bars on the line itself.
  EXPECT_NEAR(page.bars[0].y, 1.3 + 8 * static_cast<double>(Chart_Line_Step(10)), 1e-6);
  // The title, heading and total rows carry no bar: their texts are there.
  EXPECT_NE(Text_At(page, "Mobile."), nullptr);
  EXPECT_NE(Text_At(page, "Item"), nullptr);
  EXPECT_NE(Text_At(page, "Total"), nullptr);
  EXPECT_NE(Text_At(page, "15"), nullptr);

  // Landscape scales give the longest bar 8960 twips of the screen, about
  // 4.98 inches.
  const ChartPrint wide =
      Chart_Of({Pages_Class_Of(4, {Pages_Key("0811111111", 10, 10, 60)})}, AnalyzeMeasure::Calls, false);
  const auto wide_pages = Lay_Out_Chart_Pages(wide, Chart_Page_Frame(kLandscape, kPaperA4), PrintFont{}, PrintExtras{});
  ASSERT_EQ(wide_pages.size(), 1u);
  ASSERT_EQ(wide_pages[0].bars.size(), 1u);
  EXPECT_NEAR(wide_pages[0].bars[0].length, 8960.0 / 1800, 1e-6);
}

TEST(ChartPageLines, MeasuresGiveBarsFromTheirValues) {
  struct Case {
    AnalyzeMeasure measure;
    std::vector<double> lengths;  // of the ranked rows, in rank order
  };
  // 2:00 and 1:30 are 120 and 90 seconds: three quarters of the room, not
  // 1.3 / 2.0 of it. A connected count of 0 shows "-" and gets no bar.
  const Case cases[] = {
      {AnalyzeMeasure::Time, {2.8, 2.1}},
      {AnalyzeMeasure::Connect, {2.8}},
      {AnalyzeMeasure::Calls, {2.8, 1.4}},
  };
  for (const Case& c : cases) {
    const ChartPrint chart =
        Chart_Of({Pages_Class_Of(5, {Pages_Key("021", 4, 3, 120), Pages_Key("022", 2, 0, 90)})}, c.measure);
    const auto pages = Lay_Out_Chart_Pages(chart, Chart_Page_Frame(kPortrait, kPaperA4), PrintFont{}, PrintExtras{});
    ASSERT_EQ(pages.size(), 1u);
    std::vector<double> lengths;
    for (const PageBar& b : pages[0].bars) lengths.push_back(b.length);
    ASSERT_EQ(lengths.size(), c.lengths.size()) << static_cast<int>(c.measure);
    for (std::size_t i = 0; i < lengths.size(); ++i) EXPECT_NEAR(lengths[i], c.lengths[i], 1e-6);
  }
}

TEST(ChartPageLines, ARowInNoClassRangeGetsNoBar) {
  ChartPrint chart = Chart_Of({Pages_Class_Of(3, {Pages_Key("021", 4, 4, 60)})}, AnalyzeMeasure::Calls);
  chart.scale = ChartScale{};  // the class box was cleared after the build
  const auto pages = Lay_Out_Chart_Pages(chart, Chart_Page_Frame(kPortrait, kPaperA4), PrintFont{}, PrintExtras{});
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].bars.empty());
  EXPECT_NE(Text_At(pages[0], "021"), nullptr);
}

TEST(ChartPageLines, ShortListsAndThePreviewPage) {
  ChartPrint chart = Long_Chart(0);
  // No list, or one row: nothing is printed, not even a head.
  for (std::size_t rows : {0u, 1u}) {
    ChartPrint c = chart;
    c.rows.resize(rows);
    EXPECT_TRUE(Lay_Out_Chart_Pages(c, Chart_Page_Frame(kPortrait, kPaperA4), PrintFont{}, PrintExtras{}).empty());
  }
  // The two closing blank rows of an empty selection: one page, its head,
  // the title block and blank row 1.
  chart.rows.resize(2);
  auto pages = Lay_Out_Chart_Pages(chart, Chart_Page_Frame(kPortrait, kPaperA4), PrintFont{}, PrintExtras{});
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].row_count, 1);
  EXPECT_NE(Text_At(pages[0], "Report :  [ ALL ]"), nullptr);

  // The preview shows page 1 only, numbered 1, however long the list.
  pages = Lay_Out_Chart_Pages(Long_Chart(200), Chart_Page_Frame(kPortrait, kPaperA4), PrintFont{}, PrintExtras{}, 1);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].number, 1);
  EXPECT_EQ(pages[0].row_count, 27);
}

}  // namespace
}  // namespace ovira
