// The Analysis chart on the report chart widget, offscreen: a list of two
// classes paged by the scroll bar and by wheel events, the labels of each
// page read back, bar lengths from each class's rank-1 row, and a list too
// short for a chart.
#include "main/report_windows/ui/analysis_chart_widget.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "main/options/list_options.h"
#include "main/reports/engine/analysis_list.h"
#include "shared/ui/screen_units.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

AnalyzeKeySums Key(std::string number, std::int64_t calls, std::int64_t seconds) {
  AnalyzeKeySums k;
  k.number = std::move(number);
  k.figures.calls = calls;
  k.figures.connected = calls;
  k.figures.cost = Decimal::From_Text("1.00");
  k.figures.seconds = seconds;
  return k;
}

AnalyzeClassSums Class_Of(int cls, std::vector<AnalyzeKeySums> rows) {
  AnalyzeClassSums s;
  s.call_class = cls;
  s.rows = std::move(rows);
  return s;
}

// Local (class 3) with 40 numbers, 80 calls down to 41; Mobile (class 4)
// with two, 10 and 5 calls. Local's section is rows 1..47, Mobile's 48..56,
// then the two closing blank rows.
ReportTable Two_Classes(AnalyzeMeasure m) {
  std::vector<AnalyzeKeySums> local;
  for (int i = 0; i < 40; ++i) local.push_back(Key("02000" + std::to_string(100 + i), 80 - i, 60));
  ReportTable t;
  AnalyzeListOptions o;
  o.measure = m;
  Fill_Analyze_List(t, {Class_Of(3, local), Class_Of(4, {Key("0811", 10, 60), Key("0822", 5, 60)})}, o);
  return t;
}

std::string Text(const QLabel* l) { return l->text().toStdString(); }

void Wheel(QWidget* target, int angle) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &e);
}

class AnalysisChartWidget : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    views.Sum_View[2] = "3";
    views.Anarize_View = {"", "0", "2", "7", "1", "14", "4", "4", "4", "6", "6"};
    settings.ticked[2] = settings.ticked[3] = true;
    chart = std::make_unique<ReportChartWidget>();
    // Ten lines: 600 twips kept free and 400 per line, with room to spare.
    chart->resize(1000, Twips_To_Px(chart.get(), 600 + 10 * 400 + 200));
    chart->show();
  }
  int Px(double twips) const { return Twips_To_Px(chart.get(), twips); }
  int Bar(int k) const { return chart->PicGraphic(k)->isVisible() ? chart->PicGraphic(k)->width() : 0; }

  ReportViewWidths views;
  AnalysisChartSettings settings;
  std::unique_ptr<ReportChartWidget> chart;
};

TEST_F(AnalysisChartWidget, ScrollBarPagesThroughBothClasses) {
  const ReportTable list = Two_Classes(AnalyzeMeasure::Calls);
  settings.str_Graphic_Colour = "Red";
  const auto pages = Show_Analysis_Chart(*chart, list, views, settings);
  ASSERT_EQ(chart->Lines_Per_Page(), 10);
  QScrollBar* bar = chart->GraphicScrollBar();
  EXPECT_EQ(pages->row_count, 56u);
  EXPECT_EQ(bar->maximum(), 56 - 10);
  EXPECT_EQ(bar->value(), 0);

  // The first page: two blank lines, the title, the heading, a blank line,
  // then ranks 1 to 5 of Local, the first bar the full width.
  EXPECT_EQ(Text(chart->LblItem(1)), "");
  EXPECT_EQ(Text(chart->LblItem(3)), "Local.");
  EXPECT_EQ(Text(chart->LblItem(4)), "Item");
  EXPECT_EQ(Text(chart->LblTotal(4)), "Destination");
  EXPECT_EQ(Text(chart->LblSum(4)), "Calls");
  EXPECT_EQ(Bar(4), 0);
  EXPECT_EQ(Text(chart->LblItem(6)), "1");
  EXPECT_EQ(Text(chart->LblTotal(6)), "02000100");
  EXPECT_EQ(Text(chart->LblSum(6)), "80");
  EXPECT_EQ(Bar(6), Px(5040));
  EXPECT_EQ(Text(chart->LblItem(10)), "5");
  EXPECT_EQ(Bar(10), Px(std::lround(76 * 5040 / 80.0)));
  const QColor red = chart->PicGraphic(6)->palette().color(QPalette::Window);
  EXPECT_EQ(red.rgb() & 0xFFFFFF, Chart_Bar_Rgb("Red"));
  // The lines sit where the widths put them: item, destination, value, bar.
  EXPECT_EQ(chart->LblItem(1)->x(), Px(3 * 288));
  EXPECT_EQ(chart->LblTotal(1)->x(), Px(3 * 288 + 7 * 288 + 100));
  EXPECT_EQ(chart->PicGraphic(6)->x(), Px(3 * 288 + 7 * 288 + 100 + 14 * 288 + 100 + 6 * 288 + 100));
  test::Save_Screenshot(chart.get(), "analysis_chart");

  // Page down: ranks 6 to 15.
  QTest::keyClick(bar, Qt::Key_PageDown);
  EXPECT_EQ(bar->value(), 10);
  EXPECT_EQ(Text(chart->LblItem(1)), "6");
  EXPECT_EQ(Text(chart->LblSum(1)), "75");
  EXPECT_EQ(Text(chart->LblItem(10)), "15");

  // The last page ends with Mobile's total; the closing blank rows never show.
  QTest::keyClick(bar, Qt::Key_End);
  EXPECT_EQ(bar->value(), 46);
  EXPECT_EQ(Text(chart->LblTotal(1)), "Total");
  EXPECT_EQ(Text(chart->LblSum(1)), "2,420");  // Local's total
  EXPECT_EQ(Bar(1), 0);
  EXPECT_EQ(Text(chart->LblItem(4)), "Mobile.");
  EXPECT_EQ(Text(chart->LblItem(7)), "1");
  EXPECT_EQ(Text(chart->LblTotal(7)), "0811");
  EXPECT_EQ(Bar(7), Px(5040));  // scaled by Mobile's own rank 1
  EXPECT_EQ(Bar(8), Px(2520));
  EXPECT_EQ(Text(chart->LblTotal(10)), "Total");
  EXPECT_EQ(Text(chart->LblSum(10)), "15");
  EXPECT_EQ(Bar(10), 0);
  test::Save_Screenshot(chart.get(), "analysis_chart_last_page");

  // Back to the top, the page as first drawn.
  QTest::keyClick(bar, Qt::Key_Home);
  EXPECT_EQ(Text(chart->LblItem(3)), "Local.");
  EXPECT_EQ(Bar(8), Px(std::lround(78 * 5040 / 80.0)));
}

TEST_F(AnalysisChartWidget, WheelMovesOneRowPerNotch) {
  const ReportTable list = Two_Classes(AnalyzeMeasure::Calls);
  Show_Analysis_Chart(*chart, list, views, settings);
  int uses = 0;
  chart->on_use = [&uses] { ++uses; };
  QScrollBar* bar = chart->GraphicScrollBar();

  // Towards the user: down the rows, one per notch.
  for (int i = 0; i < 3; ++i) Wheel(chart.get(), -120);
  EXPECT_EQ(bar->value(), 3);
  EXPECT_EQ(Text(chart->LblItem(1)), "Item");  // row 4
  EXPECT_EQ(Text(chart->LblItem(3)), "1");
  EXPECT_EQ(uses, 3);
  Wheel(chart.get(), 120);
  EXPECT_EQ(bar->value(), 2);
  // A fine-grained wheel moves one row once its parts make a notch.
  for (int i = 0; i < 3; ++i) Wheel(chart.get(), -40);
  EXPECT_EQ(bar->value(), 3);
  // Over the scroll bar too, one row per notch.
  Wheel(bar, -120);
  EXPECT_EQ(bar->value(), 4);
  // Never past the first row nor the last page.
  for (int i = 0; i < 10; ++i) Wheel(chart.get(), 120);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(Text(chart->LblItem(3)), "Local.");
  for (int i = 0; i < 60; ++i) Wheel(chart.get(), -120);
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(Text(chart->LblSum(10)), "15");

  int double_clicks = 0;
  chart->on_double_click = [&double_clicks] { ++double_clicks; };
  QTest::mouseDClick(chart.get(), Qt::LeftButton, {}, QPoint(100, 50));
  EXPECT_EQ(double_clicks, 1);
}

TEST_F(AnalysisChartWidget, TimeBarsComeFromSeconds) {
  ReportTable list;
  AnalyzeListOptions o;
  o.measure = AnalyzeMeasure::Time;
  Fill_Analyze_List(list, {Class_Of(3, {Key("021", 1, 90), Key("022", 1, 120)})}, o);
  settings.measure = AnalyzeMeasure::Time;
  settings.ticked = {};
  settings.ticked[2] = true;
  Show_Analysis_Chart(*chart, list, views, settings);
  EXPECT_EQ(Text(chart->LblSum(6)), "2:00");
  EXPECT_EQ(Bar(6), Px(5040));
  EXPECT_EQ(Text(chart->LblSum(7)), "1:30");
  EXPECT_EQ(Bar(7), Px(3780));  // three quarters, not 1.3 / 2.0
  EXPECT_EQ(chart->GraphicScrollBar()->maximum(), 0);
}

TEST_F(AnalysisChartWidget, ShortListShowsBlankLinesAndDoesNotScroll) {
  ReportTable list;
  Fill_Analyze_List(list, {}, AnalyzeListOptions{});  // an empty selection: the two closing rows
  Show_Analysis_Chart(*chart, list, views, settings);
  QScrollBar* bar = chart->GraphicScrollBar();
  EXPECT_EQ(bar->maximum(), 0);
  for (int k = 1; k <= chart->Lines_Per_Page(); ++k) {
    EXPECT_TRUE(chart->LblItem(k)->isVisible());
    EXPECT_EQ(Text(chart->LblItem(k)), "");
    EXPECT_EQ(Text(chart->LblSum(k)), "");
    EXPECT_EQ(Bar(k), 0);
  }
  Wheel(chart.get(), -120);
  EXPECT_EQ(bar->value(), 0);

  // A lower background gives fewer lines; the lines past it are hidden.
  chart->Hide_Chart();
  chart->resize(1000, Px(600 + 3 * 400));
  Show_Analysis_Chart(*chart, Two_Classes(AnalyzeMeasure::Calls), views, settings);
  EXPECT_EQ(chart->Lines_Per_Page(), 3);
  EXPECT_EQ(Text(chart->LblItem(3)), "Local.");
  EXPECT_FALSE(chart->LblItem(4)->isVisible());
  EXPECT_EQ(chart->GraphicScrollBar()->maximum(), 56 - 3);
}

}  // namespace
}  // namespace ovira
