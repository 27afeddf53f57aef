/*
 * Drives a real trunk window over a prepared trunk directory and checks what the user sees against
 * what ends up stored. A test opens the window through the fixture, reaches nodes by their path
 * text, then clicks, types or ticks and reads the widgets back. Saving changes the trunk's stored
 * row while the window is open; the two add-code files are compared after it has closed. Opening,
 * the saving notice and closing are followed by pumping events until the expected state shows. The
 * tests end by closing the window and waiting for its callback, which writes to a local variable
 * of the test.
 */
#include "main/trunks/frm_trunk_set.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/intake/directory_tables.h"
#include "main/intake/trunk_lookup.h"
#include "shared/ui/modal_window.h"
#include "support/event_pump.h"
#include "support/widget_app.h"
#include "support/window_fixture.h"
#include "trunks/trunk_fixture.h"

namespace ovira {
namespace {

using Strings = std::vector<std::string>;

// Adds a hotel group to the base directory, so the tree has two groups with trunks, Hotel and
// Sales, beside trunk 701 directly under the root.
class FrmTrunkSetTest : public test::TrunkDirectoryTest {
 protected:
  SpecialRateLists special_rates;

  void SetUp() override {
    TrunkDirectoryTest::SetUp();
    // Qt needs its application object before the first widget is constructed, so this comes before
    // a test can open a window.
    test::Widget_App();
    Add_Hotel_Group();
  }

  // The callback keeps the bare pointer, so the variable behind closed must live until the window
  // has reported its closing. Callers hold the result in a QPointer, which turns null by itself if
  // the window is deleted.
  FrmTrunkSet* Open(std::string language, bool* closed) {
    auto* window = new FrmTrunkSet({db.get(), maps, special_rates, std::move(language), nullptr, nullptr, nullptr, "", {}});
    Open_Modal(window, [closed](const std::string&) { *closed = true; });
    return window;
  }

  // The iterator visits a parent before its children and siblings from top to bottom, so comparing
  // this list checks nesting and order at once.
  static Strings Node_Paths(const FrmTrunkSet& window) {
    Strings out;
    for (QTreeWidgetItemIterator it(window.TreeView1()); *it; ++it) out.push_back(window.Node_Path(*it));
    return out;
  }

  // visualItemRect answers in viewport coordinates, hence the click goes to the viewport and not
  // to the tree itself. A node inside a collapsed branch has no rectangle there and could not be
  // hit. A failed ASSERT leaves this helper but not the test that called it.
  static void Click_Node(FrmTrunkSet& window, const std::string& path) {
    QTreeWidgetItem* item = window.Node_At(path);
    ASSERT_NE(item, nullptr) << path;
    const QRect rect = window.TreeView1()->visualItemRect(item);
    QTest::mouseClick(window.TreeView1()->viewport(), Qt::LeftButton, {}, rect.center());
  }
};

TEST_F(FrmTrunkSetTest, ShowsTheTreeEditsAndSavesATrunkAndWritesTheFilesOnClose) {
  bool closed = false;
  QPointer<FrmTrunkSet> window = Open("English", &closed);
  ASSERT_TRUE(test::Pump_Until([&] { return window->isVisible(); }));

  // Groups stand before the trunks beside them, and 10 stands before 2, as text sorts and not as
  // numbers do.
  EXPECT_EQ(Node_Paths(*window), (Strings{"[ PABX ]", "[ PABX ]\\[ Hotel ]", "[ PABX ]\\[ Hotel ]\\< 10 >",
                                          "[ PABX ]\\[ Hotel ]\\< 2 >", "[ PABX ]\\[ Sales ]",
                                          "[ PABX ]\\[ Sales ]\\< 702 >", "[ PABX ]\\< 701 >"}));
  EXPECT_EQ(window->TreeView1()->topLevelItem(0)->child(0)->text(0).toStdString(), "[ Hotel ]");
  // Trunks are counted, not nodes: 10, 2, 702 and 701 make 4 of the 7 nodes.
  EXPECT_EQ(window->LabelAmount()->text().toStdString(), "4");
  // The root is shown at the opening: an empty panel, only Add.
  EXPECT_EQ(window->shown_kind(), TrunkNodeKind::Root);
  EXPECT_TRUE(window->CmdAdd()->isEnabled());
  EXPECT_FALSE(window->CmdSave()->isEnabled());

  // The buttons follow the node clicked.
  struct Case {
    const char* path;
    bool add, remove, move, save;
    const char* port;
  } cases[] = {{"[ PABX ]\\[ Sales ]", true, true, false, false, ""},
               {"[ PABX ]\\< 701 >", false, true, true, true, "701"},
               {"[ PABX ]", true, false, false, false, ""}};
  // The root comes last, straight after a trunk, so its empty port also proves that the panel is
  // cleared and does not keep 701.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Click_Node(*window, c.path);
    EXPECT_EQ(window->CmdAdd()->isEnabled(), c.add);
    EXPECT_EQ(window->CmdDel()->isEnabled(), c.remove);
    EXPECT_EQ(window->CmdMove()->isEnabled(), c.move);
    EXPECT_EQ(window->CmdSave()->isEnabled(), c.save);
    EXPECT_EQ(window->TxtPort()->text().toStdString(), c.port);
  }

  // Trunk 701 in the panel: its fields and add codes.
  Click_Node(*window, "[ PABX ]\\< 701 >");
  EXPECT_EQ(window->TxtName()->text().toStdString(), "City 1");
  EXPECT_EQ(window->TxtZoneCode()->text().toStdString(), "3001");
  EXPECT_EQ(window->TxtAddress()->text().toStdString(), "[ PABX ]\\< 701 >");
  EXPECT_TRUE(window->Status_Option(kTrunkColLineReverse)->isChecked());
  EXPECT_EQ(window->TxtExtAdd()->text().toStdString(), "9");
  EXPECT_EQ(window->TxtDialAdd()->text().toStdString(), "02");
  EXPECT_FALSE(window->TxtPort()->isEnabled());

  // Edit it as a user would and save.
  window->TxtName()->clear();
  QTest::keyClicks(window->TxtName(), "  City 9 ");
  window->TxtZoneCode()->clear();
  QTest::keyClicks(window->TxtZoneCode(), "3005");
  QTest::mouseClick(window->Status_Option(kTrunkColTieLine), Qt::LeftButton);
  QTest::mouseClick(window->ShowAddCodes(), Qt::LeftButton);
  QTest::mouseDClick(window->LblExtAdd(), Qt::LeftButton);  // the box opens for typing
  window->TxtExtAdd()->clear();
  QTest::keyClicks(window->TxtExtAdd(), "5 5");
  // An emptied add code must take the trunk's key out of AddDial.ini, which is checked after
  // closing.
  window->TxtDialAdd()->clear();
  QTest::keyClicks(window->Rule(1).pre_number, "0");
  QTest::keyClicks(window->Rule(1).zone, "3002");
  QTest::mouseClick(window->Rule(1).cut, Qt::LeftButton);
  QTest::mouseClick(window->Rule(1).outgoing, Qt::LeftButton);
  test::Save_Screenshot(window, "frm_trunk_set");
  QTest::mouseClick(window->CmdSave(), Qt::LeftButton);
  // The notice is still up when the click returns and goes away while events are handled, so the
  // wait below is needed.
  EXPECT_FALSE(window->LabelSaving()->isHidden());
  EXPECT_EQ(window->TxtExtAdd()->text().toStdString(), "55");
  ASSERT_TRUE(test::Pump_Until([&] { return window->LabelSaving()->isHidden(); }));

  // The column constants count from 1 and the row's cells from 0, hence the - 1 at each use.
  const auto row = Find_Trunk_By_Number(*db, "701");
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ((*row)[kTrunkColPortName - 1], "City 9");
  EXPECT_EQ((*row)[kTrunkColZoneCode - 1], "3005");
  EXPECT_EQ((*row)[kTrunkColInner - 1], "[ PABX ]");
  // Choosing the tie line must leave a single 1 among these four cells, so the line reverse state
  // the trunk opened with is given up.
  EXPECT_EQ((Strings{(*row)[6], (*row)[7], (*row)[8], (*row)[9]}), (Strings{"0", "0", "1", "0"}));
  // Rule b: bPreNumber .. bTelNet.
  EXPECT_EQ((Strings(row->begin() + 17, row->begin() + 24)), (Strings{"0", "3002", "1", "0", "1", "0", "0"}));
  EXPECT_EQ((*row)[10], "");  // rule a stays empty
  EXPECT_EQ((*row)[12], "0");

  window->reject();
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
  // 701 now has 55 in place of 9 and 702 keeps its 8. The next file has no line for 701, because
  // its dial code was cleared.
  EXPECT_EQ(app.Read("Setting/NECTRK.ini"), "[DATA]\n701=55\n702=8\n");
  EXPECT_EQ(app.Read("Setting/AddDial.ini"), "[DATA]\n702=03\n");
  // The trunk table the main window reloads after the window has closed.
  TrunkTable table;
  ASSERT_TRUE(Load_Trunk_Table(*db, table).ok);
  const int r = Find_Trunk_Row_Number(table, "701");
  // Row numbers count from 1. The test must stop on 0, since r - 1 would then turn into a huge
  // index.
  ASSERT_GT(r, 0);
  EXPECT_EQ(table.rows[static_cast<size_t>(r - 1)][kTrunkColPortName - 1], "City 9");
  EXPECT_EQ(table.rows[static_cast<size_t>(r - 1)][kTrunkColTieLine - 1], "1");
}

TEST_F(FrmTrunkSetTest, TicksOfTrunksAndGroups) {
  struct Case {
    const char* language;
    // The ticking order is 702, 10, 2. English expects that order back, while Thai expects 10, 2,
    // 702, the order in which the tree lists them.
    Strings ticked_trunks;
  } cases[] = {{"English", {"702", "10", "2"}}, {"Thai", {"10", "2", "702"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    bool closed = false;
    QPointer<FrmTrunkSet> window = Open(c.language, &closed);
    // setCheckState makes the tree emit itemChanged, so the window learns of the tick without a
    // mouse click at a position.
    for (const char* path : {"[ PABX ]\\[ Sales ]\\< 702 >", "[ PABX ]\\[ Hotel ]\\< 10 >", "[ PABX ]\\[ Hotel ]\\< 2 >",
                             "[ PABX ]\\< 701 >"})
      window->Node_At(path)->setCheckState(0, Qt::Checked);
    // 701 drops out of the ticked list, yet it is the last node touched, so the panel below shows
    // it.
    window->Node_At("[ PABX ]\\< 701 >")->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(window->checks().ports(), c.ticked_trunks);
    EXPECT_TRUE(window->CmdMove()->isEnabled());
    // The clicked node is shown in the panel.
    EXPECT_EQ(window->TxtPort()->text().toStdString(), "701");

    // A ticked group cancels every trunk tick.
    window->Node_At("[ PABX ]\\[ Hotel ]")->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(window->checks().ports().empty());
    // The boxes in the tree must follow the list: the trunk's tick disappears while the group's
    // own tick stays.
    EXPECT_EQ(window->Node_At("[ PABX ]\\[ Hotel ]\\< 10 >")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(window->Node_At("[ PABX ]\\[ Hotel ]")->checkState(0), Qt::Checked);
    EXPECT_TRUE(window->CmdDel()->isEnabled());
    EXPECT_FALSE(window->CmdMove()->isEnabled());
    window->reject();
    ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
  }
}

TEST_F(FrmTrunkSetTest, SavingARowThatIsGoneSaysSoAndWritesNothing) {
  bool closed = false;
  QPointer<FrmTrunkSet> window = Open("English", &closed);
  Click_Node(*window, "[ PABX ]\\[ Sales ]\\< 702 >");
  // The row goes after the click has filled the panel, so Save is still enabled and works on a
  // trunk that no longer exists.
  db->exec("DELETE FROM DataTrunk WHERE PortNumber = '702'");
  QTest::mouseClick(window->CmdSave(), Qt::LeftButton);
  EXPECT_FALSE(window->Message()->isHidden());
  EXPECT_EQ(window->Message()->text().toStdString(), "Sorry, Can not save ... Invalide data   !!!");
  // A refused save must not put the deleted row back.
  EXPECT_FALSE(Find_Trunk_By_Number(*db, "702").has_value());
  // A click elsewhere shows the gone trunk's node with an empty panel.
  Click_Node(*window, "[ PABX ]\\[ Sales ]\\< 702 >");
  EXPECT_EQ(window->TxtPort()->text().toStdString(), "");
  window->reject();
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
}

}  // namespace
}  // namespace ovira
