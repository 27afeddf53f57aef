// The report table as a list's model: the shown columns, cells, colours,
// alignment and widths, read in place from the table; and a list over the
// largest table a Billing window shows, scrolled to its last row.
#include "main/report_windows/ui/report_table_model.h"

#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <gtest/gtest.h>

#include "support/widget_app.h"

namespace ovira {
namespace {

// The second column is hidden, so model columns and table cells part ways from column 1 on: model
// column 1 reads cell 2 and model column 2 reads cell 3. The expected values below depend on this
// shift.
ReportTable Small_Table() {
  ReportTable t;
  t.columns = {{"No", CellAlign::Right, 900, true},
               {"Hidden", CellAlign::Left, 0, false},
               {"Number", CellAlign::Left, 1800, true},
               {"Total", CellAlign::Center, 1080, true}};
  t.Add_Row(RowKind::Heading, {"No", "x", "Number", "Total"});
  ReportRow& call = t.Add_Row(RowKind::Item, {"1", "x", "021234567", "3.00"});
  // Colour the row before the next Add_Row: the reference points into the table's rows, which may
  // move when they grow.
  call.fore = kColourBlue;
  ReportRow& missed = t.Add_Row(RowKind::Item, {"2", "x", "029999999"});  // a short row reads empty cells
  // One colour for each of the four table columns, hidden one included, although the row holds
  // only three cells.
  missed.cell_fore.assign(4, kColourRed);
  missed.back = 0x00FFFF;  // yellow
  return t;
}

TEST(ReportTableModelTest, ShowsTheVisibleColumnsWithTheirCellsColoursAndAlignment) {
  test::Widget_App();
  ReportTable t = Small_Table();
  ReportTableModel m;
  EXPECT_EQ(m.rowCount(), 0);
  m.Set_Table(&t);
  ASSERT_EQ(m.columnCount(), 3);
  ASSERT_EQ(m.rowCount(), 3);
  EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Number");
  EXPECT_EQ(m.Column_Twips(0), 900);
  EXPECT_EQ(m.Column_Twips(1), 1800);
  // A column past the three shown ones answers width 0.
  EXPECT_EQ(m.Column_Twips(5), 0);
  EXPECT_EQ(m.index(1, 1).data().toString(), "021234567");
  // Model column 2 is cell 3, which the short row lacks, yet the next checks still find its red
  // colour.
  EXPECT_EQ(m.index(2, 2).data().toString(), "");
  EXPECT_EQ(m.index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 255));
  EXPECT_EQ(m.index(2, 2).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
  // The low byte is red: 0x00FFFF gives red 255, green 255, blue 0.
  EXPECT_EQ(m.index(2, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 0));
  EXPECT_FALSE(m.index(1, 0).data(Qt::BackgroundRole).isValid()) << "white rows keep the list's own background";
  // The role's number may also carry vertical flags, so the mask keeps only the horizontal part.
  const auto align = [&](int column) {
    return Qt::Alignment(m.index(1, column).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
  };
  EXPECT_EQ(align(0), Qt::AlignRight);
  EXPECT_EQ(align(1), Qt::AlignLeft);
  EXPECT_EQ(align(2), Qt::AlignHCenter);

  // The rows are read in place: a change of the table shows at once.
  t.rows[1].cells[2] = "020000000";
  EXPECT_EQ(m.index(1, 1).data().toString(), "020000000");
  m.Clear();
  EXPECT_EQ(m.rowCount(), 0);
  EXPECT_EQ(m.columnCount(), 0);
}

TEST(ReportTableModelTest, ALargestTableScrollsToItsLastRow) {
  test::Widget_App();
  // At 18 pixels a row this makes 6,300,000 pixels of list.
  constexpr int kRows = 350000;
  ReportTable t;
  for (int c = 0; c < 20; ++c) t.columns.push_back({"C" + std::to_string(c), CellAlign::Left, 720, true});
  t.rows.reserve(kRows);
  for (int r = 0; r < kRows; ++r) t.Add_Row(RowKind::Item, {std::to_string(r + 1)});
  ReportTableModel m;
  m.Set_Table(&t);
  // Declared after the model and the table, so the view is destroyed before what it reads.
  QTableView view;
  view.setModel(&m);
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.verticalHeader()->setDefaultSectionSize(18);
  view.resize(800, 600);
  view.show();
  // Lets the view lay itself out, so that the scroll works on its real size.
  QApplication::processEvents();
  view.scrollToBottom();
  QApplication::processEvents();
  EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
  // A point just above the lower edge; rowAt would answer -1 if it lay below the last row.
  const int bottom = view.rowAt(view.viewport()->height() - 2);
  EXPECT_EQ(bottom, kRows - 1);
  EXPECT_EQ(m.index(bottom, 0).data().toString(), QString::number(kRows));
}

}  // namespace
}  // namespace ovira
