// The record array window driven offscreen over the server's copy of the
// last Summary request's grids.
#include "webserver/frm_ram.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

#include "support/window_fixture.h"
#include "summary_snapshot_fixture.h"

namespace ovira {
namespace {

// The window keeps reading holder after it is built, so holder is declared first and outlives it.
// A test fills holder with Keep before Open, or leaves it empty to see blank boxes.
class FrmRamTest : public test::WindowTest {
 protected:
  void Open() {
    window = std::make_unique<FrmRam>(holder);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  template <class W>
  W* Find(const char* name) const {
    return test::Find_Named<W>(window.get(), name);
  }
  void Click(const char* name) const { test::Click_Named(window.get(), name); }
  // The old number is deleted first, so the keys replace it instead of adding to it. No Enter
  // follows: the boxes must react to the text itself, and typing 10001 passes through 1000, a row
  // that exists, before it ends on one that does not.
  void Type_Row(const char* text) const {
    QLineEdit* box = Find<QLineEdit>("Text1");
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
  }
  std::string Row_Box() const { return Find<QLineEdit>("Text1")->text().toStdString(); }
  // Column 0 has a box with a name of its own, Text2; column 7, for example, is read from
  // TextRam7.
  std::string Box(int k) const {
    const QString name = k == 0 ? QString("Text2") : QString("TextRam%1").arg(k);
    return Find<QLineEdit>(name.toUtf8().constData())->text().toStdString();
  }
  // Column 0 and the columns 1 to 40 of a row, as the boxes show them.
  void Expect_Row(const SummaryGrid& grid, std::size_t r) const {
    EXPECT_EQ(Box(0), grid.Row(r).label);
    for (int k = 1; k < kSummaryGridColumns; ++k) EXPECT_EQ(Box(k), grid.Column_Text(r, k)) << "box " << k;
  }
  void Expect_Empty() const {
    for (int k = 0; k < kSummaryGridColumns; ++k) EXPECT_EQ(Box(k), "") << "box " << k;
  }

  WebSummarySnapshot holder;
  std::unique_ptr<FrmRam> window;
};

TEST_F(FrmRamTest, BeforeAnySummaryRequestTheWindowOpensEmpty) {
  Open();
  EXPECT_EQ(window->windowTitle(), "Ram");
  EXPECT_EQ(Row_Box(), "1");
  Expect_Empty();
  // The row number still moves on when there are no grids to show.
  Click("Command2");
  EXPECT_EQ(Row_Box(), "2");
  Expect_Empty();
}

TEST_F(FrmRamTest, TheOperatorPagesThroughBothGridsRowByRow) {
  const test::SummaryGridPair grids = test::Summary_Grid_Pair();
  holder.Keep(grids.data, grids.sort_copy);
  Open();
  EXPECT_EQ(Row_Box(), "1");
  EXPECT_TRUE(Find<QRadioButton>("Option1")->isChecked());
  Expect_Row(grids.data, 1);

  // Row 1 is the lowest row Command1 goes to, so the number stays as it is.
  Click("Command1");
  EXPECT_EQ(Row_Box(), "1");

  // The choice shows from the next row change on.
  Click("Option2");
  Expect_Row(grids.data, 1);
  Click("Command2");
  EXPECT_EQ(Row_Box(), "2");
  Expect_Row(grids.sort_copy, 2);
  Click("Command1");
  Expect_Row(grids.sort_copy, 1);

  Type_Row("9999");
  // The button stops at 9999, one short of the last row; 10000 is reached by typing it.
  Click("Command2");
  EXPECT_EQ(Row_Box(), "9999");
  Type_Row("10000");
  Expect_Row(grids.sort_copy, kSummaryGridRows);
  Click("Option1");
  // One step down from 10000 gives 9999, and that same row change brings the Option1 grid back.
  Click("Command1");
  Expect_Row(grids.data, 9999);

  // A row the grids do not have leaves the boxes empty and the window open.
  for (const char* typed : {"10001", "abc", "0"}) {
    SCOPED_TRACE(typed);
    Type_Row(typed);
    Expect_Empty();
  }
  EXPECT_TRUE(window->isVisible());
}

TEST_F(FrmRamTest, ARequestAnsweredWhileTheWindowIsOpenShowsAtTheNextRowChange) {
  const test::SummaryGridPair grids = test::Summary_Grid_Pair();
  holder.Keep(grids.data, grids.sort_copy);
  Open();
  const std::string taken = Find<QLabel>("LblTaken")->text().toStdString();
  EXPECT_FALSE(taken.empty());

  // The two grids change places here, so a row's text tells which Keep it came from: row 1 is
  // still from the first, row 2 is from the second.
  holder.Keep(grids.sort_copy, grids.data);
  Expect_Row(grids.data, 1);
  Click("Command2");
  Expect_Row(grids.sort_copy, 2);
}

TEST_F(FrmRamTest, PicturesWithThaiAndEnglishItems) {
  const test::SummaryGridPair grids = test::Summary_Grid_Pair();
  holder.Keep(grids.data, grids.sort_copy);
  Open();
  const std::filesystem::path english = test::Save_Screenshot(window.get(), "frm_ram_english");
  Click("Command2");
  // An assertion, so that no picture is saved under the Thai name unless row 2 really shows Thai
  // text.
  ASSERT_EQ(Box(0), "[ PABX ]\\[ ฝ่ายบัญชี ]");
  const std::filesystem::path thai = test::Save_Screenshot(window.get(), "frm_ram_thai");
  EXPECT_FALSE(english.empty());
  EXPECT_FALSE(thai.empty());
}

}  // namespace
}  // namespace ovira
