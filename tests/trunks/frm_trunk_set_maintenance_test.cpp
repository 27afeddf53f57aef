/*
 * Tests the commands of the trunk window that change the directory: clone, add, move, delete and
 * the add codes. The fixture opens the window over a small database and routes its questions to a
 * headless host, where a test reads and answers them. A test usually ticks or clicks tree nodes,
 * gives a command, answers the question, waits for the tree to be rebuilt and then reads the
 * database rows and INI files. That wait matters, because commands finish their work later, from
 * the event loop.
 */
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <SQLiteCpp/Transaction.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "main/intake/directory_tables.h"
#include "main/intake/trunk_lookup.h"
#include "main/trunks/frm_trunk_set.h"
#include "main/trunks/frm_trunk_set_add.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "support/announce_notices.h"
#include "support/event_pump.h"
#include "support/widget_app.h"
#include "support/window_fixture.h"
#include "trunks/trunk_fixture.h"

namespace ovira {
namespace {

using Strings = std::vector<std::string>;

// The trunk window over the directory of TrunkDirectoryTest and the group
// Hotel with trunks 10 and 2; questions and notices go to a headless host.
class FrmTrunkMaintenanceTest : public test::TrunkDirectoryTest {
 protected:
  SpecialRateLists special_rates;
  // Text of the current question; Answer reads its second line from here.
  AnnounceState announce;
  HeadlessAnnounceHost host;
  // The range offered by the add box. The window writes the text last entered back into it, so it
  // changes during a test.
  std::string range = "A100200-A100209";
  // Turns null by itself if the window is deleted, which TearDown relies on.
  QPointer<FrmTrunkSet> window;
  bool closed = false;
  int uses = 0;  // the activity marks the window gave the idle close

  void SetUp() override {
    TrunkDirectoryTest::SetUp();
    test::Widget_App();
    // The group has to be in the database before the window is built, or its first tree would lack
    // it.
    Add_Hotel_Group();
    // The window gets pointers to members of this fixture, so it must be closed before they go.
    // "3003" is the zone code that newly added trunks receive.
    window = new FrmTrunkSet(
        {db.get(), maps, special_rates, "English", &announce, &host, &range, "3003", [this] { ++uses; }});
    Open_Modal(window, [this](const std::string&) { closed = true; });
    ASSERT_TRUE(test::Pump_Until([&] { return window->isVisible(); }));
  }

  void TearDown() override {
    // A test may have closed the window itself; then closed is already set and the wait ends at
    // once.
    if (window) window->reject();
    test::Pump_Until([&] { return closed; });
  }

  // The second line of the oldest open message; answers it.
  std::string Answer(bool ok) {
    // A text no real message has, so a missing question shows up as a failed comparison instead of
    // a crash.
    if (host.open().empty()) return "<none>";
    const auto model = host.open().front().model;
    // Taken before answering, since a command that asks about several trunks may put its next
    // question into the same state.
    const std::string line = announce.str_Announce_Line2;
    ok ? model->Ok() : model->Cancel();
    host.Settle();
    return line;
  }

  // The texts of every open message, each closed with OK.
  Strings Notices() { return test::Close_Notices(host); }

  // Waits until neither a tree rebuild nor a bulk delete is outstanding. Needed before reading
  // nodes or rows that a command has changed.
  void Rebuilt() {
    ASSERT_TRUE(test::Pump_Until([&] { return !window->rebuild_pending() && !window->bulk_delete_pending(); }));
  }

  // A real mouse click, which also shows the node in the panel; Tick below sets the check mark
  // without changing what the panel shows.
  void Click_Node(const std::string& path) {
    QTreeWidgetItem* item = window->Node_At(path);
    ASSERT_NE(item, nullptr) << path;
    QTest::mouseClick(window->TreeView1()->viewport(), Qt::LeftButton, {},
                      window->TreeView1()->visualItemRect(item).center());
  }

  // The path must exist, as the node is used unchecked.
  void Tick(const std::string& path) { window->Node_At(path)->setCheckState(0, Qt::Checked); }

  // Answers the add box with a text (pasted when it holds a line break,
  // which cannot be typed into one line).
  void Answer_Add_Box(const std::string& expected_offer, const std::string& text) {
    // The box runs modally over the trunk window, so it is recognised as the active modal widget
    // of its type.
    FrmTrunkSetAdd* box = nullptr;
    ASSERT_TRUE(test::Pump_Until([&] {
      box = dynamic_cast<FrmTrunkSetAdd*>(QApplication::activeModalWidget());
      return box != nullptr && box->isVisible();
    }));
    EXPECT_EQ(box->Text1()->text().toStdString(), expected_offer);
    box->Text1()->clear();
    if (text.find_first_of("\r\n") != std::string::npos)
      box->Text1()->insert(QString::fromStdString(text));
    else
      QTest::keyClicks(box->Text1(), QString::fromStdString(text));
    QTest::mouseClick(box->CmdOk(), Qt::LeftButton);
    // Once the trunk window is the active modal one again, the add box is closed and later clicks
    // reach their target.
    ASSERT_TRUE(test::Pump_Until([&] { return QApplication::activeModalWidget() == window; }));
  }

  // Reads the stored row, not the panel. Columns count from 1 and the row from 0, hence the
  // subtraction. "<gone>" tells a deleted trunk from an empty field.
  std::string Field(const std::string& port, int column) {
    const auto row = Find_Trunk_By_Number(*db, port);
    return row ? (*row)[static_cast<size_t>(column - 1)] : "<gone>";
  }
};

TEST_F(FrmTrunkMaintenanceTest, CloneCopiesThePanelOntoTheTickedTrunksOnTheCKeyAlone) {
  // Section 702 starts with a rule of its own, which the clone must replace, and trunk 10 starts
  // with no section at all.
  app.Write("Setting/TrunkSetting.ini", "[701]\n1=09|1|00300\n[702]\n1=old\n");
  // The ticked trunks are the targets; the one shown in the panel is the source.
  Tick("[ PABX ]\\[ Sales ]\\< 702 >");
  Tick("[ PABX ]\\[ Hotel ]\\< 10 >");
  Click_Node("[ PABX ]\\< 701 >");
  window->TxtName()->clear();
  // Typed but never saved, to show that the clone takes the panel's contents rather than the
  // stored row.
  QTest::keyClicks(window->TxtName(), "CO 701");

  // With Ctrl or Alt the key belongs to other commands.
  QTest::keyClick(window->TreeView1(), Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(window->TreeView1(), Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(host.open().empty());

  QTest::keyClick(window->TreeView1(), Qt::Key_C, Qt::ShiftModifier);
  EXPECT_EQ(Answer(true), "Sure to make Cloning Trunk/Route same as : 701 ?");
  EXPECT_EQ(Notices(), (Strings{"Already to clone data Trunk / Route  ....  OK"}));
  for (const char* port : {"702", "10"}) {
    SCOPED_TRACE(port);
    // The source's number inside the name is exchanged for the target's: "CO 701" becomes "CO 702"
    // and "CO 10".
    EXPECT_EQ(Field(port, kTrunkColPortName), std::string("CO ") + port);
    EXPECT_EQ(Field(port, kTrunkColZoneCode), "3001");
    EXPECT_EQ(Field(port, kTrunkColLineReverse), "1");
    EXPECT_EQ(TrunkSetting_Section_Exists(port), "OK");
  }
  // The place in the tree is not cloned; trunk 10 stays in its group.
  EXPECT_EQ(Field("10", kTrunkColAddress), "[ PABX ]\\[ Hotel ]\\< 10 >");
  EXPECT_EQ(Field("701", kTrunkColPortName), "City 1");  // the panel itself was not saved
  EXPECT_EQ(app.Read("Setting/TrunkSetting.ini").find("old"), std::string::npos);
  Rebuilt();
  // After a clone the ticks are cleared and the panel is back at the root.
  EXPECT_TRUE(window->checks().ports().empty());
  EXPECT_EQ(window->shown_kind(), TrunkNodeKind::Root);
}

// The clone's key as a keyboard sends it, one event at a time: C with Ctrl
// or Alt held is another command's key, also when Ctrl is let go before C,
// as tools that type key combinations send it, and when Ctrl comes while C
// is down. C alone or with Shift asks.
TEST_F(FrmTrunkMaintenanceTest, CWithCtrlOrAltHeldNeverAsksToClone) {
  Tick("[ PABX ]\\[ Sales ]\\< 702 >");
  Click_Node("[ PABX ]\\< 701 >");
  const auto press = QEvent::KeyPress;
  const auto release = QEvent::KeyRelease;
  const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier,
                              shift = Qt::ShiftModifier;
  struct Key {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers held;  // as the event carries them
  };
  // When Ctrl or Alt is let go first, the release of C carries no modifier. The release alone
  // cannot tell these cases from a plain C, so what happened since the press has to count too.
  struct Case {
    const char* what;
    std::vector<Key> keys;
    bool asks;
  } cases[] = {
      {"Ctrl+C, C let go first",
       {{press, Qt::Key_Control, ctrl}, {press, Qt::Key_C, ctrl}, {release, Qt::Key_C, ctrl},
        {release, Qt::Key_Control, none}},
       false},
      {"Ctrl+C, Ctrl let go first",
       {{press, Qt::Key_Control, ctrl}, {press, Qt::Key_C, ctrl}, {release, Qt::Key_Control, none},
        {release, Qt::Key_C, none}},
       false},
      {"Alt+C, Alt let go first",
       {{press, Qt::Key_Alt, alt}, {press, Qt::Key_C, alt}, {release, Qt::Key_Alt, none}, {release, Qt::Key_C, none}},
       false},
      {"C down, then Ctrl, then C let go",
       {{press, Qt::Key_C, none}, {press, Qt::Key_Control, ctrl}, {release, Qt::Key_C, ctrl},
        {release, Qt::Key_Control, none}},
       false},
      {"C down, Ctrl pressed and let go, then C let go",
       {{press, Qt::Key_C, none}, {press, Qt::Key_Control, ctrl}, {release, Qt::Key_Control, none},
        {release, Qt::Key_C, none}},
       false},
      {"a release of C without its press", {{release, Qt::Key_C, none}}, false},
      {"C alone", {{press, Qt::Key_C, none}, {release, Qt::Key_C, none}}, true},
      {"Shift+C, Shift let go first",
       {{press, Qt::Key_Shift, shift}, {press, Qt::Key_C, shift}, {release, Qt::Key_Shift, none},
        {release, Qt::Key_C, none}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Key& k : c.keys) {
      const QString text = k.key == Qt::Key_C ? QStringLiteral("c") : QString();
      // The events are built by hand because the order of the single presses and releases, and the
      // modifiers each one carries, are what is tested.
      QKeyEvent event(k.type, k.key, k.held, text);
      QApplication::sendEvent(window->TreeView1(), &event);
    }
    if (c.asks) {
      // Answered with Cancel, so nothing is cloned and the tick on 702 is still there for the next
      // case.
      EXPECT_EQ(Answer(false), "Sure to make Cloning Trunk/Route same as : 701 ?");
    } else {
      EXPECT_TRUE(host.open().empty());
    }
    EXPECT_EQ(Field("702", kTrunkColZoneCode), "");
    EXPECT_EQ(window->checks().ports(), (Strings{"702"}));
  }
}

TEST_F(FrmTrunkMaintenanceTest, CloneIsRefusedWhileThePanelShowsNoTrunk) {
  Tick("[ PABX ]\\[ Sales ]\\< 702 >");
  Click_Node("[ PABX ]\\[ Sales ]");  // a group: the panel is empty, the tick stays
  ASSERT_EQ(window->checks().ports(), (Strings{"702"}));
  QTest::keyClick(window->TreeView1(), Qt::Key_C);
  EXPECT_EQ(Notices(), (Strings{"Show a trunk in the panel before cloning it."}));
  EXPECT_EQ(Field("702", kTrunkColZoneCode), "");
  // The refusal comes before anything is touched: the target keeps its add code and its
  // special-rate section.
  EXPECT_EQ(Get_Add_Dial_Code(maps, "702"), "03");
  EXPECT_EQ(TrunkSetting_Section_Exists("702"), "OK");

  // Cancel changes nothing; an empty tick list only says so.
  Click_Node("[ PABX ]\\< 701 >");
  QTest::keyClick(window->TreeView1(), Qt::Key_C);
  EXPECT_EQ(Answer(false), "Sure to make Cloning Trunk/Route same as : 701 ?");
  EXPECT_EQ(Field("702", kTrunkColZoneCode), "");
  // Emits the tree's signal directly, without a mouse.
  window->TreeView1()->itemDoubleClicked(window->Node_At("[ PABX ]\\< 701 >"), 0);  // clears every tick
  EXPECT_TRUE(window->checks().ports().empty());
  QTest::keyClick(window->TreeView1(), Qt::Key_C);
  // The question comes first even with nothing ticked; the empty list is reported after OK.
  EXPECT_EQ(Answer(true), "Sure to make Cloning Trunk/Route same as : 701 ?");
  EXPECT_EQ(Notices(), (Strings{"There is no Trunk/Route port to make Cloning !!!"}));
}

TEST_F(FrmTrunkMaintenanceTest, AddsAGroupAndARangeOfTrunksThroughTheInputBox) {
  // What Add creates depends on the node shown: a group at the root, trunks when a group is shown.
  QTest::mouseClick(window->CmdAdd(), Qt::LeftButton);  // the root is shown: a new group
  // The spaces around the name are dropped, giving the node "[ Bar ]".
  Answer_Add_Box("Name Group", " Bar ");
  Rebuilt();
  EXPECT_NE(window->Node_At("[ PABX ]\\[ Bar ]"), nullptr);

  Click_Node("[ PABX ]\\[ Sales ]");
  QTest::mouseClick(window->CmdAdd(), Qt::LeftButton);
  // The short end borrows the leading digits of the start: "100200-09" means 100200 to 100209, ten
  // trunks.
  Answer_Add_Box("A100200-A100209", "100200-09");
  Rebuilt();
  // Kept as typed, not in its expanded form, and offered like that the next time.
  EXPECT_EQ(range, "100200-09");
  for (int n = 100200; n <= 100209; ++n) {
    const std::string port = std::to_string(n);
    SCOPED_TRACE(port);
    ASSERT_NE(window->Node_At("[ PABX ]\\[ Sales ]\\< " + port + " >"), nullptr);
    EXPECT_EQ(Field(port, kTrunkColInner), "[ Sales ]");
    EXPECT_EQ(Field(port, kTrunkColZoneCode), "3003");
  }
  // Ten new trunks and the four there before: 701, 702, 10 and 2.
  EXPECT_EQ(window->LabelAmount()->text().toStdString(), "14");
  test::Save_Screenshot(window, "frm_trunk_set_range_added");

  // A number held anywhere is not added again.
  Click_Node("[ PABX ]\\[ Hotel ]");
  QTest::mouseClick(window->CmdAdd(), Qt::LeftButton);
  Answer_Add_Box("100200-09", "701-702");
  // Each number already held gets its own notice, and 702 is not pulled over into the group shown.
  EXPECT_EQ(Notices(), (Strings{"Please, Check data again ... Trunk / Route : 701 ?",
                                "Please, Check data again ... Trunk / Route : 702 ?"}));
  EXPECT_EQ(Field("702", kTrunkColInner), "[ Sales ]");
}

// A trunk's special rates live in the INI section named by its number, and
// section names match without regard to case: "a100" beside "A100" would
// share (and wipe) them, so it is refused as a number already held. A name
// or number pasted over two lines is refused as well.
TEST_F(FrmTrunkMaintenanceTest, NumbersDifferingOnlyInCaseAndTextsOnTwoLinesAreRefused) {
  Click_Node("[ PABX ]\\[ Hotel ]");
  QTest::mouseClick(window->CmdAdd(), Qt::LeftButton);
  Answer_Add_Box("A100200-A100209", "A100");
  Rebuilt();
  ASSERT_NE(window->Node_At("[ PABX ]\\[ Hotel ]\\< A100 >"), nullptr);
  // Gives the held trunk a section, so that a loss caused by adding "a100" would be noticed below.
  app.Write("Setting/TrunkSetting.ini", "[A100]\n1=09|1|00300\n");

  Click_Node("[ PABX ]\\[ Sales ]");
  QTest::mouseClick(window->CmdAdd(), Qt::LeftButton);
  Answer_Add_Box("A100", "a100");
  EXPECT_EQ(Notices(), (Strings{"Please, Check data again ... Trunk / Route : a100 ?"}));
  Rebuilt();
  EXPECT_EQ(window->Node_At("[ PABX ]\\[ Sales ]\\< a100 >"), nullptr);
  EXPECT_EQ(Field("A100", kTrunkColInner), "[ Hotel ]") << "the held trunk stays where it was";
  EXPECT_EQ(TrunkSetting_Section_Exists("A100"), "OK");

  Click_Node("[ PABX ]\\[ Sales ]");
  QTest::mouseClick(window->CmdAdd(), Qt::LeftButton);
  // The offer is now "a100": a range is remembered even when its number was refused.
  Answer_Add_Box("a100", "0212\n66");
  EXPECT_EQ(Notices(), (Strings{"Please, type the name on one line ..."}));
  // Neither half of the pasted text may become a trunk.
  EXPECT_EQ(Field("0212", kTrunkColPortNumber), "<gone>");
  EXPECT_EQ(Field("66", kTrunkColPortNumber), "<gone>");

  Click_Node("[ PABX ]");
  QTest::mouseClick(window->CmdAdd(), Qt::LeftButton);
  Answer_Add_Box("Name Group", "Ba\r\nr");
  EXPECT_EQ(Notices(), (Strings{"Please, type the name on one line ..."}));
  Rebuilt();
  EXPECT_EQ(window->Node_At("[ PABX ]\\[ Ba ]"), nullptr);
}

// The add codes reach intake through their files: a close that cannot write
// them says so.
TEST_F(FrmTrunkMaintenanceTest, AClosingThatCannotWriteTheAddCodesSaysSo) {
  // With their folder gone, the files cannot be written. The window still closes, and the notice
  // appears all the same.
  std::filesystem::remove_all(app / "Setting");
  window->reject();
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
  EXPECT_EQ(Notices(), (Strings{"The add codes could not be written to AddDial.ini and NECTRK.ini. They are in use "
                                "now, but are not kept for the next start."}));
}

// The idle close counts the window's commands as use, and only them: the
// opening, save, add, delete, move with the chooser's answers, the status
// choice, typing an add code and the double click that clears the ticks.
TEST_F(FrmTrunkMaintenanceTest, CommandsCountAsUseForTheIdleClose) {
  EXPECT_EQ(uses, 1) << "the opening";
  Click_Node("[ PABX ]\\< 701 >");
  Tick("[ PABX ]\\[ Hotel ]\\< 2 >");
  EXPECT_EQ(uses, 1) << "clicking and ticking nodes are no use";
  struct Step {
    // The steps run in this order on one window, and each must add exactly one use. The chooser's
    // cancel needs the move before it, which opens the chooser.
    const char* name;
    std::function<void()> act;
  } steps[] = {
      {"a status choice", [&] { QTest::mouseClick(window->findChild<QRadioButton*>("OpStatus1"), Qt::LeftButton); }},
      {"save", [&] { QTest::mouseClick(window->findChild<QPushButton*>("CmdSave"), Qt::LeftButton); }},
      {"an add code typed",
       [&] {
         auto* box = window->findChild<QLineEdit*>("TxtExtAdd");
         // Enabled directly here; a user opens this box by a double click on its label.
         box->setEnabled(true);
         QTest::keyClicks(box, "8");
       }},
      {"move", [&] { QTest::mouseClick(window->CmdMove(), Qt::LeftButton); }},
      {"the chooser's cancel", [&] { QTest::mouseClick(window->findChild<QPushButton*>("CmdCancel"), Qt::LeftButton); }},
      {"a double click on the tree",
       [&] { window->TreeView1()->itemDoubleClicked(window->Node_At("[ PABX ]\\< 701 >"), 0); }},
  };
  int expected = 1;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    EXPECT_EQ(uses, ++expected);
  }
}

TEST_F(FrmTrunkMaintenanceTest, MovesThroughTheGroupChooser) {
  // One trunk directly below the root and one from a group, so the move is tested from both
  // places.
  Tick("[ PABX ]\\< 701 >");
  Tick("[ PABX ]\\[ Hotel ]\\< 2 >");
  QTest::mouseClick(window->CmdMove(), Qt::LeftButton);
  ASSERT_TRUE(window->ListDep()->isVisible());
  // The panel is locked while the chooser is open and released again once a group is taken.
  EXPECT_FALSE(window->Frame1()->isEnabled());
  Strings items;
  for (int i = 0; i < window->ListDep()->count(); ++i)
    items.push_back(window->ListDep()->item(i)->text().toStdString());
  // The root comes first and is preselected; the groups follow in order of name.
  EXPECT_EQ(items, (Strings{"PABX", "Hotel", "Sales"}));
  EXPECT_EQ(window->chosen_group(), "PABX");
  test::Save_Screenshot(window, "frm_trunk_set_group_chooser");
  QTest::mouseClick(window->ListDep()->viewport(), Qt::LeftButton, {},
                    window->ListDep()->visualItemRect(window->ListDep()->item(2)).center());
  // Item 2 is Sales, the third entry. Clicking it changes the choice, but nothing moves before OK.
  EXPECT_EQ(window->chosen_group(), "Sales");
  QTest::mouseClick(window->CmdOk(), Qt::LeftButton);
  EXPECT_FALSE(window->ListDep()->isVisible());
  EXPECT_TRUE(window->Frame1()->isEnabled());
  Rebuilt();
  EXPECT_EQ(Field("701", kTrunkColAddress), "[ PABX ]\\[ Sales ]\\< 701 >");
  EXPECT_EQ(Field("2", kTrunkColInner), "[ Sales ]");
  EXPECT_NE(window->Node_At("[ PABX ]\\[ Sales ]\\< 2 >"), nullptr);

  // Escape cancels; Enter at once moves the shown trunk below the root.
  Click_Node("[ PABX ]\\[ Hotel ]\\< 10 >");
  QTest::mouseClick(window->CmdMove(), Qt::LeftButton);
  QTest::keyClick(window->ListDep(), Qt::Key_Escape);
  EXPECT_FALSE(window->ListDep()->isVisible());
  // Escape must be used up by the chooser; reaching the dialog, it would close the whole window.
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Field("10", kTrunkColInner), "[ Hotel ]");
  QTest::mouseClick(window->CmdMove(), Qt::LeftButton);
  // Enter takes the preselected root. No trunk is ticked any more, so the one shown in the panel
  // is moved.
  QTest::keyClick(window->ListDep(), Qt::Key_Return);
  Rebuilt();
  EXPECT_EQ(Field("10", kTrunkColAddress), "[ PABX ]\\< 10 >");
  EXPECT_EQ(Field("10", kTrunkColInner), "[ PABX ]");
}

TEST_F(FrmTrunkMaintenanceTest, DeletesTickedTrunksAndGroupsWithTheirAddCodes) {
  Tick("[ PABX ]\\[ Sales ]\\< 702 >");
  Tick("[ PABX ]\\< 701 >");
  QTest::mouseClick(window->CmdDel(), Qt::LeftButton);
  // With few ticks each trunk gets its own question, and refusing one does not undo the deletion
  // of another.
  EXPECT_EQ(Answer(true), "Sure to delete Trunk.Route - 702 ?");
  EXPECT_EQ(Answer(false), "Sure to delete Trunk.Route - 701 ?");
  Rebuilt();
  EXPECT_EQ(Field("702", kTrunkColInner), "<gone>");
  EXPECT_EQ(Field("701", kTrunkColInner), "[ PABX ]");
  // The deleted trunk's line is gone from the add codes, while the line of the trunk kept is
  // unchanged.
  EXPECT_EQ(app.Read("Setting/AddDial.ini"), "[DATA]\n701=02\n");
  EXPECT_EQ(TrunkSetting_Section_Exists("702"), "NO");

  Click_Node("[ PABX ]\\[ Hotel ]");
  QTest::mouseClick(window->CmdDel(), Qt::LeftButton);
  EXPECT_EQ(Answer(true), "Delete - Group of Trunk : [ Hotel ] ?");
  Rebuilt();
  EXPECT_EQ(window->Node_At("[ PABX ]\\[ Hotel ]"), nullptr);
  // Deleting a group deletes the trunks in it as well.
  EXPECT_EQ(Field("10", kTrunkColInner), "<gone>");
  // Four trunks less 702 and the two of Hotel leaves 701.
  EXPECT_EQ(window->LabelAmount()->text().toStdString(), "1");
}

TEST_F(FrmTrunkMaintenanceTest, TenTickedTrunksAreDeletedAfterOneQuestion) {
  // Six more rows bring the four trunks there already to the ten this test needs.
  for (int n = 30; n < 36; ++n)
    Row({{"Type", "Trk"}, {"Inner", "[ Hotel ]"}, {"PortNumber", std::to_string(n)},
         {"Address", "[ PABX ]\\[ Hotel ]\\< " + std::to_string(n) + " >"}});
  // The rows were put into the database behind the window's back, so the tree has to be read
  // again.
  window->Rebuild();
  // Trunk nodes begin with "<" and group nodes with "[", so this ticks the trunks and leaves the
  // groups.
  for (QTreeWidgetItemIterator it(window->TreeView1()); *it; ++it)
    if ((*it)->text(0).startsWith(QLatin1Char('<'))) (*it)->setCheckState(0, Qt::Checked);
  ASSERT_EQ(window->checks().ports().size(), 10u);
  QTest::mouseClick(window->CmdDel(), Qt::LeftButton);
  EXPECT_EQ(Answer(false), "Sure to delete many Trunk_Routes ?");
  EXPECT_TRUE(host.open().empty());
  // Cancel keeps the ticks, so the same command can be given again without choosing anew.
  EXPECT_EQ(window->checks().ports().size(), 10u);
  QTest::mouseClick(window->CmdDel(), Qt::LeftButton);
  EXPECT_EQ(Answer(true), "Sure to delete many Trunk_Routes ?");
  EXPECT_TRUE(host.open().empty());  // no question per trunk
  Rebuilt();
  EXPECT_EQ(window->LabelAmount()->text().toStdString(), "0");
  // The section header stays when the last add code goes.
  EXPECT_EQ(app.Read("Setting/AddDial.ini"), "[DATA]\n");
}

TEST_F(FrmTrunkMaintenanceTest, CutCodeIsTickedWhenItsFieldReadsTheNumberOne) {
  // The field is read as a number, not compared as text: "01", " 1 " and "1.0" are all one, while
  // an empty field is not.
  struct Case {
    const char* stored;
    bool ticked;
  } cases[] = {{"1", true}, {"01", true}, {" 1 ", true}, {"1.0", true}, {"0", false}, {"", false}, {"2", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    SQLite::Statement upd(*db, "UPDATE DataTrunk SET aPreCutNumber = ? WHERE PortNumber = '701'");
    upd.bind(1, c.stored);
    upd.exec();
    // Shows the node again after the direct update, so the panel loads the new value from the
    // database.
    window->Show_Node(window->Node_At("[ PABX ]\\< 701 >"));
    EXPECT_EQ(window->Rule(0).cut->isChecked(), c.ticked);
  }
}

TEST_F(FrmTrunkMaintenanceTest, ARepeatedRangeDeleteGoesOnAfterTheRowsTheLastStepVisited) {
  {
    // One transaction for the thousands of inserts; without it SQLite would commit each row by
    // itself, which is far slower.
    SQLite::Transaction t(*db);
    // These numbers lie outside 40 to 50, so they are visited but not deleted and use up one whole
    // step of 7000 rows. Trunk 42, inserted after them, is out of reach of the first step.
    for (int n = 0; n < kTrunkDeleteStepRows; ++n)
      Row({{"Type", "Trk"}, {"PortNumber", std::to_string(200000 + n)}});
    Row({{"Type", "Trk"}, {"PortNumber", "42"}, {"Address", "[ PABX ]\\< 42 >"}});
    t.commit();
  }
  window->Text1()->setText(QStringLiteral("40"));
  window->Text2()->setText(QStringLiteral("50"));
  for (const bool rows_remain : {true, false}) {
    SCOPED_TRACE(rows_remain);
    // click() presses the button without a mouse, so it works whether or not the button is
    // visible.
    window->CmdDelTrkRang()->click();
    EXPECT_EQ(Answer(true), "Sure to delete trunk : 40 to 50 ?");
    Rebuilt();
    EXPECT_EQ(Notices(), rows_remain ? Strings{"Delete completely limited per one Step : 7000"} : Strings{});
    // After the first step the row still exists with its group field empty; the second step goes
    // on from where the first stopped, reaches it and deletes it.
    EXPECT_EQ(Field("42", kTrunkColInner), rows_remain ? "" : "<gone>");
  }
}

TEST_F(FrmTrunkMaintenanceTest, AddCodeBoxesOpenOnADoubleClickOnTheirLabel) {
  // The add code boxes and their labels are brought into view first.
  QTest::mouseClick(window->ShowAddCodes(), Qt::LeftButton);
  for (auto [label, box] : {std::pair{window->LblDialAdd(), window->TxtDialAdd()},
                            std::pair{window->LblExtAdd(), window->TxtExtAdd()}}) {
    SCOPED_TRACE(label->objectName().toStdString());
    EXPECT_FALSE(box->isEnabled());
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_TRUE(box->isEnabled());
    // The label turns blue while its box is open; a second double click shuts the box again.
    EXPECT_EQ(label->palette().color(label->foregroundRole()), QColor(0, 0, 255));
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_FALSE(box->isEnabled());
  }
}

TEST_F(FrmTrunkMaintenanceTest, BulkDeletesInARangeAndAll) {
  QTest::mouseDClick(window->Label12(), Qt::LeftButton);
  ASSERT_TRUE(window->CmdDelTrkRang()->isVisible());
  test::Save_Screenshot(window, "frm_trunk_set_delete_range");
  // The spaces are deliberate: the question quotes the texts as typed, but the range is read
  // without them, as 0 to 99. That covers trunks 10 and 2 and leaves 701 and 702.
  window->Text1()->setText(QStringLiteral(" 0"));
  window->Text2()->setText(QStringLiteral("9 9"));
  QTest::mouseClick(window->CmdDelTrkRang(), Qt::LeftButton);
  EXPECT_EQ(Answer(true), "Sure to delete trunk :  0 to 9 9 ?");
  EXPECT_FALSE(window->CmdDelTrkRang()->isVisible());
  Rebuilt();
  EXPECT_TRUE(host.open().empty());  // every row was visited: no step notice
  EXPECT_EQ(window->Text2()->text().toStdString(), "99");
  EXPECT_EQ(Field("10", kTrunkColInner), "<gone>");
  EXPECT_EQ(Field("2", kTrunkColInner), "<gone>");
  EXPECT_EQ(window->LabelAmount()->text().toStdString(), "2");

  // Deleting everything takes three double clicks on the amount; the first two must not ask
  // anything.
  for (int i = 0; i < 2; ++i) QTest::mouseDClick(window->LabelAmount(), Qt::LeftButton);
  EXPECT_TRUE(host.open().empty());
  QTest::mouseDClick(window->LabelAmount(), Qt::LeftButton);
  EXPECT_EQ(Answer(true), "Are you sure to delete All Trunks ?");
  Rebuilt();
  EXPECT_EQ(window->LabelAmount()->text().toStdString(), "0");
  // Only the trunks go; the groups stay in the tree, and the add code file keeps its bare header.
  EXPECT_NE(window->Node_At("[ PABX ]\\[ Sales ]"), nullptr);
  EXPECT_EQ(app.Read("Setting/NECTRK.ini"), "[DATA]\n");
}

}  // namespace
}  // namespace ovira
