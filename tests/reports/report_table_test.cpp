/*
 * Builds small report tables by hand and checks what they give back: visible columns, cells,
 * colours, figures and the mark of an incomplete report. Figures go in with their row, and those
 * of the Total row come back as the grand total. The format tests fix how counts, money and
 * durations become text.
 */
#include "main/reports/engine/report_table.h"

#include <gtest/gtest.h>

namespace ovira {
namespace {

// One width unit is 180 twips, so 4 gives 720 and 6 gives 1080. A zero or negative width becomes
// 0; such a column keeps its place in columns but is missing from Visible_Columns, hence the
// indexes 0 and 2.
TEST(ReportTable, ColumnsFromSettingWidthsHideAtZero) {
  ReportTable t;
  t.columns.push_back(Column_Of_Width_Units("No.", CellAlign::Right, 4));
  t.columns.push_back(Column_Of_Width_Units("Account", CellAlign::Left, 0));
  t.columns.push_back(Column_Of_Width_Units("Cost", CellAlign::Right, 6));
  t.columns.push_back(Column_Of_Width_Units("Broken", CellAlign::Left, -3));
  EXPECT_EQ(t.columns[0].width_twips, 720);
  EXPECT_EQ(t.columns[2].width_twips, 1080);
  EXPECT_EQ(t.columns[3].width_twips, 0);
  EXPECT_EQ(t.Visible_Columns(), (std::vector<std::size_t>{0, 2}));
}

TEST(ReportTable, RowsKeepTheirKindCellsColoursAndFigures) {
  ReportTable t;
  t.Add_Row(RowKind::Heading, {"[ Internal ]"});
  ReportRow& missed = t.Add_Row(RowKind::Item, {"1", "201"});
  // Both colours are set through the reference before another row is added, so nothing here relies
  // on the row staying in place.
  missed.fore = kColourRed;
  missed.cell_fore = {kColourBlue};
  t.Add_Blank_Row();
  ReportFigures section{2, 1, 1, Decimal::From_Text("12.50"), 125};
  t.Add_Figures_Row(RowKind::Subtotal, {"", "Total", "12.50"}, section);
  ReportFigures all = section;
  // Adds field by field: 2+1, 1+1, 1+0, 12.50+0.75 and 125+5 give the grand total of 3, 2, 1,
  // 13.25 and 130.
  all += ReportFigures{1, 1, 0, Decimal::From_Text("0.75"), 5};
  t.Add_Figures_Row(RowKind::Total, {"", "Total All Cost", "13.25"}, all);

  EXPECT_EQ(t.Count_Rows(RowKind::Item), 1u);
  EXPECT_EQ(t.Count_Rows(RowKind::Blank), 1u);
  EXPECT_EQ(t.rows[1].Cell_Fore(0), kColourBlue);
  EXPECT_EQ(t.rows[1].Cell_Fore(1), kColourRed);  // the row's colour
  EXPECT_EQ(t.rows[1].Cell(7), "");               // a short row reads empty cells
  EXPECT_EQ(t.rows[3].figures, section);
  EXPECT_EQ(t.grand_total, (ReportFigures{3, 2, 1, Decimal::From_Text("13.25"), 130}));
  EXPECT_FALSE(t.Incomplete());
  EXPECT_EQ(Title_With_Mark("[ All Department ]", t), "[ All Department ]");
}

TEST(ReportTable, WhatWasLeftOutMarksTheReportIncompleteWithOneNoticeEach) {
  ReportTable t;
  // A repeat is still kept in left_out but gives no second notice, and an empty notice is ignored.
  t.Leave_Out("Report-022024.db", "database is locked", "The month file Report-022024.db could not be read.");
  t.Leave_Out("Report-022024.db", "database is locked", "The month file Report-022024.db could not be read.");
  t.Add_Notice("");
  EXPECT_TRUE(t.Incomplete());
  EXPECT_EQ(t.left_out.size(), 2u);
  EXPECT_EQ(t.notices.size(), 1u);
  EXPECT_EQ(Title_With_Mark("[ All Department ]", t), "[ All Department ] (incomplete)");
  EXPECT_EQ(Title_With_Mark("", t), "(incomplete)");
}

TEST(ReportFormats, CountsMoneyAndDurations) {
  EXPECT_EQ(Format_Count(0), "0");
  EXPECT_EQ(Format_Count(350000), "350000");
  struct Money {
    const char* amount;
    const char* plain;
    const char* grouped;
  };
  const Money money[] = {
      {"0", "0.00", "0.00"},           {"0.005", "0.01", "0.01"},  // a half away from zero
      {"1234567.125", "1234567.13", "1,234,567.13"},
      {"-0.005", "-0.01", "-0.01"},    {"999.994", "999.99", "999.99"},
  };
  for (const auto& m : money) {
    EXPECT_EQ(Format_Money(Decimal::From_Text(m.amount)), m.plain) << m.amount;
    EXPECT_EQ(Format_Money(Decimal::From_Text(m.amount), true), m.grouped) << m.amount;
  }
  // Minutes run past 59 with no hours part: 7265 seconds are 121 minutes and 5 seconds. A negative
  // length reads as 0:00.
  const std::pair<std::int64_t, const char*> durations[] = {
      {0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {3600, "60:00"}, {7265, "121:05"}, {-5, "0:00"}};
  for (const auto& [s, text] : durations) EXPECT_EQ(Format_Duration(s), text) << s;
}

TEST(ReportFormats, ACostSumIsRoundedAfterEveryCall) {
  Decimal running;
  // The first pass turns 0.005 into 0.01, the second turns 0.015 into 0.02. Rounding once at the
  // end gives 0.01, so the two ways are not interchangeable.
  for (int i = 0; i < 2; ++i) running = Add_Cost_Rounded(running, Decimal::From_Text("0.005"));
  EXPECT_EQ(Format_Money(running), "0.02");  // 0.01 + 0.005, rounded again
  EXPECT_EQ(Format_Money(Decimal::From_Text("0.005") + Decimal::From_Text("0.005")), "0.01");
}

}  // namespace
}  // namespace ovira
