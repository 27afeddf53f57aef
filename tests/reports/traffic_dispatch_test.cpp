// The Traffic redraw: the date line in both editions, which views the
// style keys switch on and in what order, and a new measure or class
// choice drawn again from the same grids.
#include "main/reports/engine/traffic_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovira {
namespace {

// Two days over a month end: a connected Local call at 09:00 on
// 31/01/2024 (a Wednesday) and a connected Over Sea call at 10:00 on
// 01/02/2024.
TrafficGrids Sample_Grids(bool thai) {
  TrafficGrids g;
  Reset_Traffic_Grids(g, 20240131, 20240201, thai);
  const auto add = [](TrafficRow& row, int cls, const char* cost, std::int64_t seconds) {
    TrafficCell& c = row.Class(cls);
    ++c.connected;
    c.cost += Decimal::From_Text(cost);
    c.seconds += seconds;
  };
  for (auto* rows : {&g.str_Traffic_Hour_Grid, &g.str_Traffic_Day_Grid, &g.str_Traffic_Weekday_Grid,
                     &g.str_Traffic_Month_Grid}) {
    const bool hours = rows == &g.str_Traffic_Hour_Grid;
    const bool weekdays = rows == &g.str_Traffic_Weekday_Grid;
    add((*rows)[hours ? 9 : weekdays ? 3 : 0], 3, "2.50", 90);
    add((*rows)[hours ? 10 : weekdays ? 4 : 1], 6, "100.00", 600);
  }
  return g;
}

ReportViewWidths Styles(std::array<std::string, 4> styles) {
  ReportViewWidths s;
  s.Traffic_View = {"", "1", "10", "3"};
  for (std::size_t i = 0; i < 4; ++i) s.Traffic_Style[i + 1] = styles[i];
  return s;
}

TrafficViewChoice Choice(int measure, bool thai = false) {
  TrafficViewChoice c;
  c.measure = measure;
  c.thai_edition = thai;
  c.thai_language = thai;
  return c;
}

// The label of the first data row of each view block, in list order: the
// row after the blank that follows a column-heading row.
std::vector<std::string> Block_Starts(const ReportTable& table, const std::string& item_heading) {
  std::vector<std::string> out;
  for (std::size_t r = 0; r + 2 < table.rows.size(); ++r)
    if (table.rows[r].kind == RowKind::Heading && table.rows[r].Cell(kTrafficLabelCell) == item_heading)
      out.push_back(table.rows[r + 2].Cell(kTrafficLabelCell));
  return out;
}

TEST(TrafficDateLabel, NamesTheMeasureInTheEditionsWords) {
  struct Case {
    bool thai_edition;
    bool thai_language;
    int measure;
    const char* want;
  };
  const Case cases[] = {
      {false, false, 0, "31/01/2024 - 01/02/2024  ( Report : Connect )"},
      {false, false, 1, "31/01/2024 - 01/02/2024  ( Report : MisCall )"},
      {false, false, 2, "31/01/2024 - 01/02/2024  ( Report : Cost )"},
      {false, false, 3, "31/01/2024 - 01/02/2024  ( Report : Time )"},
      {false, true, 2, "31/01/2024 - 01/02/2024  ( Report : Cost )"},  // the English window in a Thai program
      {true, true, 0, "31/01/2024 - 01/02/2024  ( รายงาน : โทรติด )"},
      {true, true, 3, "31/01/2024 - 01/02/2024  ( รายงาน : รวมเวลา )"},
      {false, false, -1, "31/01/2024 - 01/02/2024  ( Report :  )"},  // the measure box shows nothing
  };
  for (const Case& c : cases) {
    TrafficViewChoice choice = Choice(c.measure, c.thai_edition);
    choice.thai_language = c.thai_language;
    EXPECT_EQ(Traffic_Date_Label("31/01/2024 - 01/02/2024", choice), c.want) << c.measure;
  }
}

TEST(TrafficShowView, EveryViewWhoseStyleIsExactlyOneInViewOrder) {
  using Starts = std::vector<std::string>;
  struct Case {
    std::array<std::string, 4> styles;
    Starts english;
    Starts thai;
  };
  const Case cases[] = {
      {{"1", "0", "0", "0"}, {"00:00 - 00:59"}, {"00:00 - 00:59"}},
      {{"0", "1", "0", "1"}, {"31/01/2024", "2024 - January"}, {"31/01/2024", "01-2024"}},
      {{"0", "0", "1", "0"}, {"Sunday"}, {"วันอาทิตย์"}},
      {{"1", "1", "1", "1"},
       {"00:00 - 00:59", "31/01/2024", "Sunday", "2024 - January"},
       {"00:00 - 00:59", "31/01/2024", "วันอาทิตย์", "01-2024"}},
      {{"0", "0", "0", "0"}, {}, {}},
      {{" 1", "1 ", "11", "yes"}, {}, {}},
      {{"", "", "", ""}, {}, {}},
  };
  for (const Case& c : cases) {
    for (bool thai : {false, true}) {
      SCOPED_TRACE(c.styles[0] + "," + c.styles[1] + "," + c.styles[2] + "," + c.styles[3] + (thai ? " thai" : ""));
      ReportTable table;
      table.Add_Row(RowKind::Item, {"", "", "the list before"});
      const std::string label =
          Do_Traffic_Show_View(table, Sample_Grids(thai), Styles(c.styles), Choice(2, thai), "caption");
      EXPECT_EQ(label, thai ? "caption  ( รายงาน : รวมเงิน )" : "caption  ( Report : Cost )");
      EXPECT_EQ(Block_Starts(table, Traffic_View_Texts(thai).item_heading), thai ? c.thai : c.english);
      ASSERT_GE(table.rows.size(), 2u);
      EXPECT_EQ(table.rows[table.rows.size() - 2].kind, RowKind::Blank);
      EXPECT_EQ(table.rows.back().kind, RowKind::Blank);
      if (c.english.empty()) {
        EXPECT_EQ(table.rows.size(), 2u);
      }
      EXPECT_NE(table.rows.front().Cell(kTrafficLabelCell), "the list before");
    }
  }
}

// A click on a class box or the measure box draws again from the grids of
// the last build; what the build noted stays.
TEST(TrafficShowView, AnotherMeasureOrClassRedrawsFromTheSameGrids) {
  const TrafficGrids grids = Sample_Grids(false);
  ReportTable table;
  table.Leave_Out("Report-022024.db", "cannot be opened", "Report-022024.db is missing from the report.");
  const ReportViewWidths hours_only = Styles({"1", "0", "0", "0"});

  struct Case {
    int measure;
    bool over_sea_ticked;
    const char* label;
    const char* nine;   // the 09:00 row: Local, then the row total
    const char* ten;    // the 10:00 row: Over Sea, then the row total
    const char* total;  // the total row's total
  };
  const Case cases[] = {
      {2, true, "d  ( Report : Cost )", "2.50|2.50", "100.00|100.00", "102.50"},
      {2, false, "d  ( Report : Cost )", "2.50|2.50", "100.00|-", "2.50"},
      {3, true, "d  ( Report : Time )", "1:30|1:30", "10:00|10:00", "11:30"},
      {0, false, "d  ( Report : Connect )", "1|1", "1|-", "1"},
      {1, true, "d  ( Report : MisCall )", "-|-", "-|-", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TrafficViewChoice choice = Choice(c.measure);
    choice.ticked[5] = c.over_sea_ticked;
    EXPECT_EQ(Do_Traffic_Show_View(table, grids, hours_only, choice, "d"), c.label);
    const ReportRow& nine = table.rows[6 + 9];
    const ReportRow& ten = table.rows[6 + 10];
    EXPECT_EQ(nine.Cell(kTrafficLabelCell), "09:00 - 09:59");
    EXPECT_EQ(nine.Cell(5) + "|" + nine.Cell(kTrafficTotalCell), c.nine);
    EXPECT_EQ(ten.Cell(8) + "|" + ten.Cell(kTrafficTotalCell), c.ten);
    const ReportRow& total = table.rows[table.rows.size() - 3];
    EXPECT_EQ(total.kind, RowKind::Total);
    EXPECT_EQ(total.Cell(kTrafficTotalCell), c.total);
    // The unticked class's column is hidden; its figures stay in their cells.
    EXPECT_EQ(table.columns[8].visible, c.over_sea_ticked);
    EXPECT_TRUE(table.Incomplete());
    EXPECT_EQ(table.left_out.size(), 1u);
  }
}

}  // namespace
}  // namespace ovira
