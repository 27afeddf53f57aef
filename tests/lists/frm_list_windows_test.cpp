/*
 * Drives the list windows with real mouse and key events, from the maintenance word that opens
 * each one to the settings file it leaves behind. A test logs on with a word, which runs the role
 * hook that creates the window; it then edits rows through the widgets and checks the rows model,
 * the file text and the lookups that read the running lists. The windows work on the fixture's own
 * settings object, so lists preset there must be in place before the word is typed, and the
 * results can still be read there after the window has closed.
 */
#include "main/lists/frm_list_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "shared/text_rows_model.h"
#include "support/event_pump.h"
#include "support/widget_app.h"
#include "support/window_fixture.h"
#include "users/users_fixture.h"

namespace ovira {
namespace {

class ListWindows : public test::UsersTest {
 protected:
  MainSettings settings;
  DepartmentList departments;

  void SetUp() override {
    UsersTest::SetUp();
    // Qt needs its application object before the first widget is created, so this comes ahead of
    // any log-on that could open a window.
    test::Widget_App();
    settings.appearance.int_Back_Color = "16761024";
    Log_On_Admin();
  }
  void TearDown() override {
    // The windows refer to the fixture's settings, so they are closed here, while those members
    // and the base fixture are still intact.
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    // Deferred deletions wait for an event loop, and none is running at this point, so they are
    // carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UsersTest::TearDown();
  }

  // Types the maintenance word into the log-on box's logic with the list
  // windows registered, as the main window registers them.
  template <class W>
  W* Open_By_Word(const std::string& word) {
    LogOnContext ctx = Context();
    // Registered on top of the hooks that Context() already set: list roles open a window, and
    // other roles still fall through to the earlier hook, which records them in opened.
    Register_List_Windows(ctx.hooks, {settings, departments, nullptr});
    const LogOnOutcome out = Log_On_Ok(ctx, word);
    EXPECT_TRUE(out.close);
    EXPECT_TRUE(opened.empty());  // no other role was asked for
    W* found = nullptr;
    // The window may need a few turns of the event loop to appear. If it never does, found stays
    // null and the caller's ASSERT_TRUE stops the test; ASSERT macros cannot be used here because
    // the function returns a value.
    EXPECT_TRUE(test::Pump_Until([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<W*>(w); f && f->isVisible()) found = f;
      return found != nullptr;
    }));
    return found;
  }
  // Returns null while no warning is showing, so it can be polled from Pump_Until. The object name
  // tells this box from other message boxes.
  static QMessageBox* Warning_Box() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = dynamic_cast<QMessageBox*>(w); box && box->isVisible() && box->objectName() == "ListWarning")
        return box;
    return nullptr;
  }
  static void Click_Row(QTableView* view, int row, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    // visualRect answers in viewport coordinates, which is why the click goes to the viewport and
    // not to the view itself. The row must be scrolled into sight, or the point falls outside.
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, keys, r.center());
  }
  // Treat the window as gone after this call: a deletion requested by close() is carried out
  // before it returns.
  static void Close(QWidget* w) {
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(ListWindows, FreecallAddsARangeDeletesSelectedLinesAndWritesAtClose) {
  settings.number_lists.str_Free_Call_List.Assign({"1800"});
  auto* w = Open_By_Word<FrmFreecall>("free call");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "Free Call - Dial Number (10000)");
  EXPECT_FALSE(w->Text1()->isVisible());
  EXPECT_FALSE(w->Command2()->isEnabled());

  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  EXPECT_EQ(w->Command1()->text(), "Save");
  EXPECT_TRUE(w->Text1()->isVisible());
  EXPECT_FALSE(w->Command2()->isVisible());
  // Brackets and blanks are dropped, and the digits after the dash replace the last digits of the
  // start: 02120-25 becomes the six numbers 02120 to 02125. With 1800 that makes seven rows,
  // sorted as text, so 1800 comes last.
  QTest::keyClicks(w->Text1(), "(02) 120-25");
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  EXPECT_EQ(w->Command1()->text(), "New");
  EXPECT_EQ(test::Model_Column(w->Rows(), 0),
            (std::vector<std::string>{"02120", "02121", "02122", "02123", "02124", "02125", "1800"}));
  EXPECT_EQ(w->Label1()->text(), "7");

  // Rows 1, 2 and 6 are 02121, 02122 and 1800. The Control key adds to the selection, where a
  // plain click would replace it.
  Click_Row(w->List1(), 1);
  Click_Row(w->List1(), 2, Qt::ControlModifier);
  Click_Row(w->List1(), 6, Qt::ControlModifier);
  ASSERT_TRUE(w->Command2()->isEnabled());
  test::Save_Screenshot(w, "frm_freecall");
  QTest::mouseClick(w->Command2(), Qt::LeftButton);
  EXPECT_EQ(test::Model_Column(w->Rows(), 0), (std::vector<std::string>{"02120", "02123", "02124", "02125"}));
  EXPECT_FALSE(w->Command2()->isEnabled());
  EXPECT_EQ(w->Label1()->text(), "4");

  Close(w);
  EXPECT_EQ(app.Read("Setting/Freecall.ini"), "02120\r\n02123\r\n02124\r\n02125\r\n");
  // Entries match as prefixes: 021245 starts with the stored 02124. 1800 was deleted, so it no
  // longer counts as free.
  EXPECT_TRUE(Free_Or_Operator_Marks(settings.number_lists, "021245", "3", "", "").free_call);
  EXPECT_FALSE(Free_Or_Operator_Marks(settings.number_lists, "1800", "3", "", "").free_call);
}

TEST_F(ListWindows, CutoutTakesAPrefixOnEnterAndRefusesItsDuplicate) {
  auto* w = Open_By_Word<FrmCutout>("CUTOUT");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "Cut out - Extension Number (1000)");
  // 12xx is stored as 12X and 12+ cleans to the same text, so the second is refused as a
  // duplicate; 3 0 5 loses its blanks. Four entries therefore leave three rows.
  for (const char* typed : {"12xx", "12+", "201", "3 0 5"}) {
    QTest::mouseClick(w->Command1(), Qt::LeftButton);
    QTest::keyClicks(w->Text1(), typed);
    QTest::keyClick(w->Text1(), Qt::Key_Return);
  }
  EXPECT_EQ(test::Model_Column(w->Rows(), 0), (std::vector<std::string>{"12X", "201", "305"}));
  // Row 1 is 201, so 12X and 305 remain for the file.
  Click_Row(w->List1(), 1);
  QTest::mouseClick(w->Command2(), Qt::LeftButton);
  test::Save_Screenshot(w, "frm_cutout");
  Close(w);
  EXPECT_EQ(app.Read("Setting/Cutout.ini"), "12X\r\n305\r\n");
  EXPECT_EQ(Is_Cut_Out_Number(settings.number_lists, "125"), "YES");
}

TEST_F(ListWindows, AFileOverTheLimitWarnsWhenTheWindowOpens) {
  std::string text;
  // Writes the 1001 numbers 5000 to 6000. The list keeps 999: 5000 to 5997 and then 6000, because
  // the last line takes the last slot. That leaves out 5998 and 5999, the two named in the log.
  for (int i = 0; i < 1001; ++i) text += std::to_string(5000 + i) + "\r\n";
  app.Write("Setting/Cutout.ini", text);
  // The window shows the running list, not the file, so the file has to be loaded before the
  // window opens.
  Load_Cut_Out_File(settings.number_lists);
  auto* w = Open_By_Word<FrmCutout>("CUTOUT");
  ASSERT_TRUE(w);
  QMessageBox* box = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (box = Warning_Box()) != nullptr; }));
  EXPECT_TRUE(box->text().contains("Cutout.ini holds 1001 entries"));
  test::Save_Screenshot(box, "frm_cutout_warning");
  Close(box);
  Close(w);
  // The dropped lines are logged when the close rewrites the file, since after that they exist
  // nowhere else.
  EXPECT_TRUE(app.Diag_Has("settings", "Cutout.ini rewritten without the 2 lines beyond its 999 entries: 5998, 5999"));
}

TEST_F(ListWindows, AutoMapAddsAPairWithADepartmentAndWritesOnSave) {
  departments.paths = {"[ PABX ]\\[ Support ]", "[ PABX ]\\[ Sales ]"};
  settings.number_lists.AutoMapTable = {{"2", "[ PABX ]\\[ Sales ]"}};
  auto* w = Open_By_Word<FrmAutoMapDept>("AUTOMAP");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "Auto New Extension ..");
  // Two departments plus a leading blank choice. They are sorted, so Sales comes first although
  // the department list names Support first.
  ASSERT_EQ(w->Combo1()->count(), 3);
  EXPECT_EQ(w->Combo1()->itemText(0), "");
  EXPECT_EQ(w->Combo1()->itemText(1), "[ PABX ]\\[ Sales ]");
  EXPECT_FALSE(w->Combo1()->isVisible());

  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  EXPECT_EQ(w->Command1()->text(), "OK");
  ASSERT_TRUE(w->Combo1()->isVisible());
  QTest::keyClicks(w->Text1(), "30");
  // Index 2 is Support, after the blank and Sales.
  w->Combo1()->setCurrentIndex(2);
  test::Save_Screenshot(w, "frm_auto_map_dept_entry");
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  EXPECT_EQ(w->Command1()->text(), "Add");
  EXPECT_EQ(w->Combo1()->currentIndex(), 0);
  EXPECT_EQ(test::Model_Column(w->Rows(), 0), (std::vector<std::string>{"2", "30"}));
  EXPECT_EQ(test::Model_Column(w->Rows(), 1), (std::vector<std::string>{"[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Support ]"}));
  EXPECT_FALSE(app.Read("Setting/Automap.ini").size() > 0);  // nothing written before Save

  // Row 0 is the pair for prefix 2, so only the pair for 30 is left to save.
  Click_Row(w->List1(), 0);
  ASSERT_TRUE(w->Command2()->isEnabled());
  QTest::mouseClick(w->Command2(), Qt::LeftButton);
  QTest::mouseClick(w->CmdSave(), Qt::LeftButton);
  EXPECT_EQ(app.Read("Setting/Automap.ini"), "[DATA]\r\n30=[ PABX ]\\[ Support ]\r\n");
  EXPECT_EQ(Find_Auto_Map_Department(settings.number_lists, "301"), "[ PABX ]\\[ Support ]");
  // The saved notice shows for a while and then goes out by itself, so both changes are waited
  // for.
  ASSERT_TRUE(test::Pump_Until([&] { return w->LabelSave()->property("shown").toBool(); }));
  test::Save_Screenshot(w, "frm_auto_map_dept");
  ASSERT_TRUE(test::Pump_Until([&] { return !w->LabelSave()->property("shown").toBool(); }));

  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  QTest::keyClicks(w->Text1(), "4");
  w->Combo1()->setCurrentIndex(1);
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  Close(w);  // closing does not save
  EXPECT_EQ(app.Read("Setting/Automap.ini"), "[DATA]\r\n30=[ PABX ]\\[ Support ]\r\n");
}

TEST_F(ListWindows, DialRateSwitchesAtOnceAndRefusesNewRulesOnAMalformedRateCode) {
  settings.special_rates.SpecialRate_Rate_Enable_TGI = true;
  auto* w = Open_By_Word<FrmDialRate>("DIALRATE");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "Special Dial Number  Rate - Dial Call  <30000>");
  EXPECT_TRUE(w->Check1()->isChecked());
  EXPECT_EQ(w->Text2()->text(), "00150,10070,10070");
  // This box starts ticked, so the click switches the rates off, and the running flag follows
  // without waiting for the close.
  QTest::mouseClick(w->Check1(), Qt::LeftButton);
  EXPECT_FALSE(settings.special_rates.SpecialRate_Rate_Enable_TGI);

  w->Text2()->selectAll();
  // Blanks are dropped while typing. The groups have four digits where an accepted code such as
  // 00300,10300,10500 has five, so the box turns yellow and no new rule can be started.
  QTest::keyClicks(w->Text2(), "0300, 0500,0500");
  EXPECT_EQ(w->Text2()->text(), "0300,0500,0500");
  EXPECT_EQ(w->Text2()->palette().color(QPalette::Base), QColor(Qt::yellow));
  EXPECT_FALSE(w->Command1()->isEnabled());
  test::Save_Screenshot(w, "frm_dial_rate_refused");

  w->Text2()->selectAll();
  QTest::keyClicks(w->Text2(), "00300, 10300, 10500");
  EXPECT_EQ(w->Text2()->text(), "00300,10300,10500");
  EXPECT_EQ(w->Text2()->palette().color(QPalette::Base), QColor(Qt::white));
  ASSERT_TRUE(w->Command1()->isEnabled());
  // Unlike the cut-out list, this one keeps duplicates: 1 2 3 typed twice gives two equal rows.
  for (const char* typed : {"1 2 3", "(02)123", "1 2 3"}) {
    QTest::mouseClick(w->Command1(), Qt::LeftButton);
    QTest::keyClicks(w->Text1(), typed);
    QTest::keyClick(w->Text1(), Qt::Key_Return);
  }
  EXPECT_EQ(test::Model_Column(w->Rows(), 0),
            (std::vector<std::string>{"02123>-|4|00300,10300,10500", "123>-|4|00300,10300,10500",
                                      "123>-|4|00300,10300,10500"}));
  Click_Row(w->List1(), 2);
  QTest::mouseClick(w->Command2(), Qt::LeftButton);
  EXPECT_EQ(w->Label1()->text(), "2");
  test::Save_Screenshot(w, "frm_dial_rate");
  Close(w);
  // The close writes the switch and the last rate code under [Enable] and the rules under [DATA],
  // then the running list holds the same rules.
  EXPECT_EQ(app.Read("Setting/DialRate.ini"),
            "[Enable]\r\nSpecialRate_Rate_Enable_TGI=0\r\nstrSpecialRate_Rate_Last_TGI_Setting=00300,10300,10500\r\n"
            "[DATA]\r\n02123>-|4|00300,10300,10500\r\n123>-|4|00300,10300,10500\r\n");
  EXPECT_EQ(settings.special_rates.str_Dial_Rate_List(),
            (std::vector<std::string>{"02123>-|4|00300,10300,10500", "123>-|4|00300,10300,10500"}));
}

TEST_F(ListWindows, OtherRolesReachTheHookRegisteredBefore) {
  LogOnContext ctx = Context();
  Register_List_Windows(ctx.hooks, {settings, departments, nullptr});
  // CONFIG leads to a role without a list window, so it must arrive at the hook that Context()
  // installed.
  Log_On_Ok(ctx, "CONFIG");
  EXPECT_EQ(opened, (std::vector<MaintenanceRole>{MaintenanceRole::OpenSpeedReload}));
  EXPECT_EQ(Open_List_Window(MaintenanceRole::Backup, {settings, departments, nullptr}), nullptr);
}

}  // namespace
}  // namespace ovira
