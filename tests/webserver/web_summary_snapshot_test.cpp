// The viewer's copy of the last Summary request and the row logic of the
// record array window, apart from its widgets.
#include "webserver/web_summary_snapshot.h"

#include <gtest/gtest.h>

#include <chrono>

#include "summary_snapshot_fixture.h"

namespace ovira {
namespace {

TEST(WebSummarySnapshot, KeepsItsOwnCopyAndALaterRequestReplacesIt) {
  FixedClock clock{LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2024} / 2 / 3}, 9, 5, 7)};
  Set_Program_Clock(&clock);
  WebSummarySnapshot holder;
  EXPECT_EQ(holder.Latest(), nullptr);

  test::SummaryGridPair grids = test::Summary_Grid_Pair();
  holder.Keep(grids.data, grids.sort_copy);
  const std::shared_ptr<const SummarySnapshot> first = holder.Latest();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->taken.General(), "03/02/2024 09:05:07");
  // The report goes on with its own grids; the copy does not follow them.
  grids.data.Clear();
  grids.sort_copy.Row(1).label = "changed";
  EXPECT_EQ(first->data.Row(1).label, "[ PABX ]\\[ Sales ]");
  EXPECT_EQ(first->sort_copy.Row(1).label, "[ PABX ]\\[ ฝ่ายบัญชี ]");

  // A later request replaces the copy; one already handed out stays whole.
  clock.Advance_Seconds(60);
  holder.Keep(grids.data, grids.sort_copy);
  EXPECT_EQ(holder.Latest()->taken.General(), "03/02/2024 09:06:07");
  EXPECT_EQ(holder.Latest()->sort_copy.Row(1).label, "changed");
  EXPECT_EQ(first->data.Row(kSummaryGridRows).label, "last row of the grid");
  Set_Program_Clock(nullptr);
}

TEST(WebSummarySnapshot, TheRowBoxNamesARowOfTheChosenTable) {
  const test::SummaryGridPair grids = test::Summary_Grid_Pair();
  const SummarySnapshot copy{grids.data, grids.sort_copy, {}};
  struct Case {
    const SummarySnapshot* snapshot;
    RamTable table;
    const char* row_text;
    const char* label;  // column 0; nullptr: every column empty
  } cases[] = {
      {&copy, RamTable::Data, "1", "[ PABX ]\\[ Sales ]"},
      {&copy, RamTable::Sort, "1", "[ PABX ]\\[ ฝ่ายบัญชี ]"},
      {&copy, RamTable::Data, " 1.4", "[ PABX ]\\[ Sales ]"},
      {&copy, RamTable::Data, "1.6", "[ PABX ]\\[ ฝ่ายบัญชี ]"},
      {&copy, RamTable::Data, "2abc", "[ PABX ]\\[ ฝ่ายบัญชี ]"},
      // Past the items the rows are there, empty, as the grid holds them.
      {&copy, RamTable::Data, "3", ""},
      {&copy, RamTable::Data, "10000", "last row of the grid"},
      {&copy, RamTable::Sort, "10000", "last row of the copy"},
      {&copy, RamTable::Data, "10001", nullptr},
      {&copy, RamTable::Data, "0", nullptr},
      {&copy, RamTable::Data, "-2", nullptr},
      {&copy, RamTable::Data, "abc", nullptr},
      {&copy, RamTable::Data, "", nullptr},
      {&copy, RamTable::Data, "99999999999999999999999", nullptr},
      // No Summary ran yet.
      {nullptr, RamTable::Data, "1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row_text);
    const RamRowTexts texts = Ram_Row(c.snapshot, c.table, c.row_text);
    if (!c.label) {
      for (const std::string& t : texts) EXPECT_EQ(t, "");
      continue;
    }
    EXPECT_EQ(texts[0], c.label);
  }

  // Every column of a row in the grid's own text layout: box k is column k.
  const RamRowTexts sales = Ram_Row(&copy, RamTable::Data, "1");
  const RamRowTexts empty = Ram_Row(&copy, RamTable::Data, "3");
  for (int k = 1; k < kSummaryGridColumns; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(sales[static_cast<std::size_t>(k)], grids.data.Column_Text(1, k));
    EXPECT_EQ(empty[static_cast<std::size_t>(k)], "0");
  }
  EXPECT_EQ(sales[4], "1234.25");
  EXPECT_EQ(sales[24], "62:05");
  EXPECT_EQ(sales[38], "2");
}

TEST(WebSummarySnapshot, TheButtonsStepFromRowOneToRow9999) {
  struct Case {
    const char* text;
    const char* previous;  // nullptr: "<<" does nothing
    const char* next;      // nullptr: ">>" does nothing
  } cases[] = {
      {"1", nullptr, "2"},
      {"2", "1", "3"},
      {"9998", "9997", "9999"},
      {"9999", "9998", nullptr},
      {"10000", "9999", nullptr},
      {"2.5", "1.5", "3.5"},
      {"0", nullptr, "1"},
      {"", nullptr, "1"},
      {"abc", nullptr, "1"},
      {"-4", nullptr, "-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<std::string> previous = Ram_Previous_Row(c.text), next = Ram_Next_Row(c.text);
    EXPECT_EQ(previous.has_value(), c.previous != nullptr);
    if (previous && c.previous) {
      EXPECT_EQ(*previous, c.previous);
    }
    EXPECT_EQ(next.has_value(), c.next != nullptr);
    if (next && c.next) {
      EXPECT_EQ(*next, c.next);
    }
  }
}

}  // namespace
}  // namespace ovira
