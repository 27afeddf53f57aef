// The Summary grid: typed figures per class and measure, its text layout,
// the class names of the summary files, item rows and totals.
#include "main/reports/engine/summary_grid.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/money.h"

namespace ovira {
namespace {

using test::Money;

TEST(SummaryGrid, AClearedGridHasNoItemsAndZeroInEveryMeasureColumn) {
  SummaryGrid g;
  g.Row(3).label = "old";
  // Row 3 gets figures while rows 1 and 2 have no label, so Clear has to wipe figures in rows that
  // lie beyond the named items too.
  g.Add_Connected(3, 2, Money("5.00"), 60);
  g.Clear();
  EXPECT_EQ(g.Named_Rows(), 0u);
  EXPECT_EQ(g.First_Empty_Row(), 1u);
  for (std::size_t r : {std::size_t{1}, std::size_t{3}, kSummaryGridRows}) {
    EXPECT_EQ(g.Column_Text(r, 0), "") << r;
    // Column 0 is the label and clears to empty text; the measure columns after it show a zero as
    // "0".
    for (int col = 1; col < kSummaryGridColumns; ++col) EXPECT_EQ(g.Column_Text(r, col), "0") << r << " " << col;
  }
}

TEST(SummaryGrid, EveryClassSumsItsFourMeasuresInItsOwnColumns) {
  for (int c = 1; c <= kSummaryClasses; ++c) {
    SummaryGrid g;
    g.Row(1).label = "< 201 >";
    g.Add_Connected(1, c, Money("1234.50"), 2 * 60 + 30);
    // The seconds add up to 150 + 45 = 195, shown as 3:15. A call without charge still raises the
    // connected count to 2, while the missed call counts only in its own measure.
    g.Add_Connected(1, c, Decimal(), 45);  // a call without charge
    g.Add_Missed(1, c);
    EXPECT_EQ(g.Column_Text(1, c), "1234.50") << c;
    EXPECT_EQ(g.Column_Text(1, c + 10), "2") << c;
    EXPECT_EQ(g.Column_Text(1, c + 20), "3:15") << c;
    EXPECT_EQ(g.Column_Text(1, c + 30), "1") << c;
    const SummaryFigures want{Money("1234.50"), 2, 195, 1};
    EXPECT_EQ(g.Row(1).Class(c), want) << c;
    for (int col = 1; col < kSummaryGridColumns; ++col) {
      // A class owns the columns c, c + 10, c + 20 and c + 30, which share the remainder c; class
      // 4 owns 4, 14, 24 and 34. Columns 10, 20 and 30 leave remainder 0, belong to no class and
      // are checked on every pass.
      if (col % 10 == c) continue;
      EXPECT_EQ(g.Column_Text(1, col), "0") << "class " << c << " touched column " << col;
    }
    EXPECT_TRUE(g.Row(2).Class(c).Is_Zero());
  }
}

TEST(SummaryGrid, CostsSumToTheSatangAndTimesCarryIntoMinutes) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::int64_t>> calls;  // amount, seconds
    const char* cost;
    const char* time;
  };
  // In the third case each 0.004 rounds to nothing before it is added; summing first would give
  // 0.008 and show 0.01. In the last, 7507 seconds are 125 minutes and 7 seconds: minutes do not
  // roll over into hours, and seconds keep two digits.
  const Case cases[] = {
      {"a half becomes two decimals", {{"12.5", 90}}, "12.50", "1:30"},
      {"sums with decimals", {{"1234.50", 105}, {"0.75", 30}}, "1235.25", "2:15"},
      {"each call rounded as the cell is written", {{"0.004", 0}, {"0.004", 0}}, "0", "0"},
      {"minutes without limit", {{"1", 7500}, {"1", 7}}, "2.00", "125:07"},
  };
  for (const auto& c : cases) {
    SummaryGrid g;
    for (const auto& [amount, seconds] : c.calls) g.Add_Connected(1, 5, Money(amount), seconds);
    EXPECT_EQ(g.Column_Text(1, 5), c.cost) << c.name;
    EXPECT_EQ(g.Column_Text(1, 25), c.time) << c.name;
  }
}

TEST(SummaryGrid, ClassesOneToEightCarryTheSummaryFileNames) {
  EXPECT_EQ(Summary_Class_Stem(1), "Intenal");
  EXPECT_EQ(Summary_Class_Stem(6), "Over");
  EXPECT_EQ(Summary_Class_Stem(8), "Net");
  // A class number outside the named eight gives an empty stem, whereas asking for its column
  // throws.
  EXPECT_EQ(Summary_Class_Stem(9), "");
  EXPECT_EQ(Summary_Class_Stem(0), "");
  // The cost column is the bare stem; count, time and missed put C, T or M in front of it.
  EXPECT_EQ(Summary_Class_Column(1, SummaryMeasure::Cost), "Intenal");
  EXPECT_EQ(Summary_Class_Column(1, SummaryMeasure::Count), "CIntenal");
  EXPECT_EQ(Summary_Class_Column(4, SummaryMeasure::Time), "TMobile");
  EXPECT_EQ(Summary_Class_Column(8, SummaryMeasure::Missed), "MNet");
  EXPECT_THROW(Summary_Class_Column(9, SummaryMeasure::Cost), std::out_of_range);
}

TEST(SummaryGrid, ATotalSumsTheTickedClassesAndNeverClassNine) {
  SummaryGrid g;
  g.Add_Connected(1, 1, Money("1.00"), 60);
  g.Add_Connected(1, 4, Money("2.00"), 30);
  g.Add_Missed(1, 8);
  g.Add_Connected(1, 9, Money("100.00"), 600);
  g.Add_Missed(1, 9);
  // Classes 1 and 4 give 3.00, two calls and 90 seconds, and class 8 gives the missed call. The
  // 100.00, 600 seconds and missed call of class 9 stay out.
  EXPECT_EQ(Summary_Row_Total(g.Row(1)), (SummaryFigures{Money("3.00"), 2, 90, 1}));
  SummaryClassTicks no_mobile = kAllSummaryClasses;
  // Ticks are indexed from 0, so index 3 is class 4; clearing it takes off 2.00, one call and 30
  // seconds.
  no_mobile[3] = false;
  EXPECT_EQ(Summary_Row_Total(g.Row(1), no_mobile), (SummaryFigures{Money("1.00"), 1, 60, 1}));
}

TEST(SummaryGrid, ItemsEndAtTheFirstEmptyLabelAndAreFoundExactly) {
  SummaryGrid g;
  g.Row(1).label = "[ PABX ]\\[ Sales ]";
  g.Row(2).label = "[ PABX ]\\[ Sales ]";  // a repeated label: the first one is found
  g.Row(3).label = "[ PABX ]\\[ Stock ] ";
  g.Row(4).label = "  ";                     // blank: ends the items
  g.Row(5).label = "[ PABX ]\\[ Late ]";     // after the end: never an item
  EXPECT_EQ(g.Named_Rows(), 3u);
  EXPECT_EQ(g.First_Empty_Row(), 4u);
  EXPECT_EQ(g.Find_Label("[ PABX ]\\[ Sales ]"), 1u);
  // Labels are compared case by case, and 0 means not found, which is free for that use because
  // rows start at 1.
  EXPECT_EQ(g.Find_Label("[ pabx ]\\[ sales ]"), 0u);
  EXPECT_EQ(g.Find_Label("[ PABX ]\\[ Stock ]"), 0u);  // the stored blank counts
  EXPECT_EQ(g.Find_Label("[ PABX ]\\[ Late ]"), 0u);
}

TEST(SummaryGrid, TenThousandRowsAndNoMore) {
  SummaryGrid g;
  for (std::size_t r = 1; r <= kSummaryGridRows; ++r) g.Row(r).label = "< " + std::to_string(r) + " >";
  EXPECT_EQ(g.Named_Rows(), kSummaryGridRows);
  // With every row named there is no empty row to return, so the answer is 0 and a caller must
  // test for it before using it as a row.
  EXPECT_EQ(g.First_Empty_Row(), 0u);
  EXPECT_EQ(g.Find_Label("< 10000 >"), kSummaryGridRows);
  EXPECT_THROW(g.Row(0), std::out_of_range);
  EXPECT_THROW(g.Row(kSummaryGridRows + 1), std::out_of_range);
  EXPECT_THROW(g.Add_Missed(1, 0), std::out_of_range);
  EXPECT_THROW(g.Add_Missed(1, 10), std::out_of_range);
  // Valid columns end one below the column count, since column 0 is the label.
  EXPECT_THROW(g.Column_Text(1, kSummaryGridColumns), std::out_of_range);
}

TEST(SummaryRowIndex, AKeyFindsTheFirstItemRowThatCarriesItWhole) {
  SummaryGrid g;
  g.Row(1).label = " [ PABX ]\\[ Sales ] ";
  g.Row(2).label = "< 101 > : Reception";
  g.Row(3).label = "< 1010 >";
  g.Row(4).label = "< 101 > : again";
  g.Row(6).label = "< 202 >";  // after the first empty row
  // The department form keys a row by its whole label with outer blanks trimmed, unlike
  // Find_Label, which counts them.
  const auto dep = SummaryRowIndex::Build(g, SummaryRowIndex::Form::Department);
  EXPECT_EQ(dep.Find("[ PABX ]\\[ Sales ]"), 1u);
  EXPECT_EQ(dep.Find("< 101 > : Reception"), 2u);
  EXPECT_EQ(dep.Find("< 101 >"), 0u);
  // The extension form keys a row by the part before " : ", so rows 2 and 4 share "< 101 >" and
  // the first one wins.
  const auto ext = SummaryRowIndex::Build(g, SummaryRowIndex::Form::Extension);
  EXPECT_EQ(ext.Find("< 101 >"), 2u);
  EXPECT_EQ(ext.Find("< 1010 >"), 3u);
  EXPECT_EQ(ext.Find("< 10 >"), 0u);
  EXPECT_EQ(ext.Find("< 202 >"), 0u);
  // The keys come from rows 1, 2 and 3; row 4 repeats one, and row 6 lies past the empty row 5.
  EXPECT_EQ(ext.Size(), 3u);  // the repeated key once
}

}  // namespace
}  // namespace ovira
