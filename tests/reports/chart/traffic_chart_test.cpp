// The Traffic chart's layout, on screen and on paper, from a list shaped as
// the views write it: six heading rows, the item rows, a blank row, the
// total row and two closing blank rows.
#include "main/reports/chart/traffic_chart.h"
#include "main/reports/chart/traffic_chart_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/reports/engine/traffic_views.h"

namespace ovira {
namespace {

ReportRow Traffic_Row(const std::string& label, const std::string& total) {
  ReportRow r;
  r.cells.assign(kTrafficViewCells, "");
  r.cells[kTrafficLabelCell] = label;
  r.cells[kTrafficTotalCell] = total;
  return r;
}

ReportTable Traffic_List_Of(const std::vector<std::pair<std::string, std::string>>& items, const std::string& total) {
  ReportTable t;
  for (int i = 0; i < 6; ++i) t.rows.push_back(Traffic_Row("", ""));
  t.rows[4] = Traffic_Row("    Item", "Total");
  for (const auto& [label, value] : items) t.rows.push_back(Traffic_Row(label, value));
  t.rows.push_back(Traffic_Row("", ""));
  t.rows.push_back(Traffic_Row("    Total", total));
  t.rows.push_back(Traffic_Row("", ""));
  t.rows.push_back(Traffic_Row("", ""));
  return t;
}

TEST(TrafficChart, TimesDrawInProportionToTheirSeconds) {
  const ReportTable list =
      Traffic_List_Of({{"09:00 - 09:59", "1:59"}, {"10:00 - 10:59", "1:50"}, {"11:00 - 11:59", "2:00"}}, "5:49");
  const std::vector<ChartRowText> rows = Traffic_Chart_Rows(list);
  ASSERT_EQ(rows.size(), 5u) << "three items, the blank row, the total row";
  EXPECT_EQ(Traffic_Chart_Last_Position(list.rows.size()), 5);
  const double per_unit = Traffic_Chart_Per_Unit(rows, Traffic_Chart_Room(true, 12));
  const std::vector<ChartLine> page = Traffic_Chart_Page(rows, per_unit, 0, 38);
  ASSERT_EQ(page.size(), 5u);
  EXPECT_EQ(page[2].bar_width, 6400);
  EXPECT_EQ(page[0].bar_width, 6347);  // 119 of 120 seconds
  EXPECT_EQ(page[1].bar_width, 5867);  // 110 of 120 seconds
  EXPECT_FALSE(page[3].bar) << "the blank row";
  EXPECT_EQ(page[3].text.item, "");
  EXPECT_FALSE(page[4].bar) << "the total row";
  EXPECT_EQ(page[4].text.item, "Total");
  EXPECT_EQ(page[4].text.value, "5:49");
}

TEST(TrafficChart, ZeroRowsSmallTotalsAndScrolling) {
  const ReportTable list = Traffic_List_Of({{"Sun", "-"}, {"Mon", "0.50"}, {"Tue", "1.00"}}, "1.50");
  const std::vector<ChartRowText> rows = Traffic_Chart_Rows(list);
  // Every total at most 1: the largest stays 1, a total of 1 takes the room.
  const double per_unit = Traffic_Chart_Per_Unit(rows, Traffic_Chart_Room(false, 12));
  EXPECT_DOUBLE_EQ(per_unit, 10000);
  const std::vector<ChartLine> page = Traffic_Chart_Page(rows, per_unit, 0, 38);
  ASSERT_EQ(page.size(), 5u);
  EXPECT_TRUE(page[0].bar) << "a zero total shows a bar of no length";
  EXPECT_EQ(page[0].bar_width, 0);
  EXPECT_EQ(page[1].bar_width, 5000);
  EXPECT_EQ(page[2].bar_width, 10000);
  // A scroll value s shows positions s + 1 on.
  const std::vector<ChartLine> later = Traffic_Chart_Page(rows, per_unit, 2, 2);
  ASSERT_EQ(later.size(), 2u);
  EXPECT_EQ(later[0].text.item, "Tue");
}

TEST(TrafficChart, AListWithoutViewRowsDrawsNoBar) {
  ReportTable list;
  list.rows.push_back(Traffic_Row("", ""));
  list.rows.push_back(Traffic_Row("", ""));
  EXPECT_LT(Traffic_Chart_Last_Position(list.rows.size()), 1);
  const std::vector<ChartRowText> rows = Traffic_Chart_Rows(list);
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(Traffic_Chart_Page(rows, Traffic_Chart_Per_Unit(rows, 6400), 0, 38).empty());
}

TEST(TrafficChart, TheRoomShrinksWithTheLabelWidthAndNeverGoesNegative) {
  struct Case {
    bool portrait;
    double label;
    double room;
  };
  for (const Case& k : std::vector<Case>{{true, 12, 6400},
                                         {false, 12, 10000},
                                         {true, 13, 6120},
                                         {false, 13, 9660},
                                         {true, 34, 240},
                                         {true, 35, 0},
                                         {false, 41, 480},  // held at 40
                                         {true, 100, 0}})
    EXPECT_DOUBLE_EQ(Traffic_Chart_Room(k.portrait, k.label), k.room) << k.portrait << " " << k.label;
  // No room: every bar is drawn with width 0.
  const ReportTable list = Traffic_List_Of({{"a", "5.00"}, {"b", "10.00"}}, "15.00");
  const std::vector<ChartRowText> rows = Traffic_Chart_Rows(list);
  for (const ChartLine& line : Traffic_Chart_Page(rows, Traffic_Chart_Per_Unit(rows, Traffic_Chart_Room(true, 40)), 0, 38))
    EXPECT_EQ(line.bar_width, 0);
}

// One view of `items` rows as the list holds it.
ReportTable View_Of(int items, const std::string& value) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int i = 0; i < items; ++i) rows.emplace_back("Row " + std::to_string(i + 1), value);
  return Traffic_List_Of(rows, "999.00");
}

TEST(TrafficChartPages, FirstBarRowAndRowsPerPageAtSize10) {
  const ReportTable list = View_Of(100, "2:00");
  TrafficChartPrint chart;
  chart.list = &list;
  chart.per_unit = 10;  // twips per second
  chart.measure_line = Traffic_Measure_Line("Time", {"Local.", "Mobile."});
  PrintFont font;
  font.size = 10;
  const PageFrame frame = Chart_Page_Frame(kPortrait, kPaperA4);
  const std::vector<ListPage> pages = Lay_Out_Traffic_Chart_Pages(chart, frame, font, PrintExtras{});
  // Rows 7 to N - 1: 100 items, the blank, the total and one closing blank.
  int rows = 0;
  for (const ListPage& p : pages) rows += p.row_count;
  EXPECT_EQ(rows, 103);
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0].row_count, 25);
  EXPECT_EQ(pages[1].row_count, 29);
  ASSERT_FALSE(pages[0].bars.empty());
  const float step = Chart_Line_Step(10);
  EXPECT_NEAR(pages[0].bars[0].y, 1.3 + 5 * static_cast<double>(step), 1e-6);
  EXPECT_NEAR(pages[1].bars[0].y, 1.3 + static_cast<double>(step), 1e-6);
  // Bars as long as on screen at 1800 twips to the inch, from seconds.
  EXPECT_NEAR(pages[0].bars[0].length, 120 * 10 / 1800.0, 1e-6);
  // The measure line on the first page only.
  bool measure = false;
  for (const PageText& t : pages[0].texts) measure = measure || t.text == "Time :  Local. + Mobile.";
  EXPECT_TRUE(measure);
  // Every item row has a bar; the total row does not.
  std::size_t bars = 0;
  for (const ListPage& p : pages) bars += p.bars.size();
  EXPECT_EQ(bars, 100u);
  bool total_text = false;
  for (const PageText& t : pages.back().texts) total_text = total_text || t.text == "Total";
  EXPECT_TRUE(total_text);
}

TEST(TrafficChartPages, ShortListsOnePageAndTheMeasureLine) {
  ReportTable short_list;
  short_list.rows.resize(7);
  TrafficChartPrint chart;
  chart.list = &short_list;
  EXPECT_TRUE(Lay_Out_Traffic_Chart_Pages(chart, Chart_Page_Frame(kPortrait, kPaperA4), PrintFont{}, {}).empty());
  const ReportTable list = View_Of(100, "1.00");
  chart.list = &list;
  EXPECT_EQ(Lay_Out_Traffic_Chart_Pages(chart, Chart_Page_Frame(kPortrait, kPaperA4), PrintFont{}, {}, 1).size(), 1u);
  EXPECT_EQ(Traffic_Measure_Line("Cost", {"Internal.", "Local."}), "Cost :  Internal. + Local.");
  EXPECT_EQ(Traffic_Measure_Line("Cost", {}), "Cost : ");
}

}  // namespace
}  // namespace ovira
