// The property list on screen: rows from a small directory, the width
// window by a double click, and the department-list export through its
// choice dialog.
#include "main/window/ui/property_list_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "main/startup/main_commands.h"
#include "main/startup/main_program.h"
#include "main/window/frm_department_to_text.h"
#include "main/window/frm_property_form.h"
#include "shared/text_rows_model.h"
#include "shared/ui/screen_units.h"
#include "startup/property_fixture.h"
#include "support/event_pump.h"
#include "support/window_fit.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

// Scans every live widget, not just top-level ones, and returns the first visible one whose
// dynamic type is W. The pointer is borrowed. Null means no such window is showing yet, which is
// why callers poll it inside Pump_Until rather than call it once.
template <class W>
W* Open_Top_Level() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* found = dynamic_cast<W*>(w); found && found->isVisible()) return found;
  return nullptr;
}

// Members are destroyed in reverse order, so program, declared last, goes before the state, host,
// clock and timings it was built with. Keep it last.
class PropertyListViewTest : public test::WindowTest {
 protected:
  MainState state;
  HeadlessAnnounceHost host;
  // The fixed date, 5 March 2024, gives the export its expected file name, "Department-List
  // 2024-03-05.txt".
  FixedClock clock{LocalDateTime{2024, 3, 5, 9, 0, 0, 3}};
  MainTimings timings;
  std::unique_ptr<MainProgram> program;

  void SetUp() override {
    test::WindowTest::SetUp();
    timings.TimerPoolingSource = 0;
    // Hands out a pointer to a fixture member, so TearDown has to take it back.
    Set_Program_Clock(&clock);
    program = std::make_unique<MainProgram>(state, host, clock, timings, MainWindowHooks{});
    state.run.str_Work_State = "Make_Ready";
    state.run.str_Admin_Log_On = "YES";
    // The export test looks for this company name in the written text.
    Write_Ini_String("Systems", "OviraWSEnglish", "ACME Co.", Configuration_Ini());
    auto db = test::Make_DataPhone(app);
    test::Add_Department(*db, "[ PABX ]\\Sales");
    test::Add_Extension(*db, {"Ext", "[ PABX ]\\Sales\\< 201 >", "201", "Ann", "55", "Ext", "",
                              {"2", "0", "1", "1", "1", "1", "0", "0"}});
    // The seeding connection is given up before the program's own connection to the directory is
    // opened.
    db.reset();
    ASSERT_TRUE(Open_DataPhone_Connection(state.directory_database));
  }
  // Runs before the fixture's members are destroyed, so the program clock is not left pointing at
  // a dead object.
  void TearDown() override { Set_Program_Clock(nullptr); }
};

TEST_F(PropertyListViewTest, ShowsTheListChangesAWidthAndExportsIt) {
  MainCommands commands(*program);
  ASSERT_TRUE(commands.Show_Property_List());
  PropertyListView view(commands, state, "English");
  view.resize(900, 400);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
  test::Save_Screenshot(&view, "property_list");

  // Model column c is sub-item c + 1.
  const auto names = test::Model_Column(*view.rows_model(), 1);
  // Ann, the one extension, lands on row 6; the double clicks in these tests aim at that row.
  EXPECT_EQ(names, (std::vector<std::string>{"", "", "[ PABX ]", "", "Sales", "Name", "Ann", "", "", ""}));
  EXPECT_EQ(test::Model_Column(*view.rows_model(), 3)[6], "55");
  EXPECT_TRUE(view.isColumnHidden(6));  // Internal: width 0 by default
  EXPECT_FALSE(view.isColumnHidden(1));
  // A width of 28 becomes 28 * 180 = 5040 twips, then pixels for this view's screen.
  EXPECT_EQ(view.columnWidth(1), Twips_To_Px(&view, 28 * 180));

  // A double click on a row opens the width window; OK stores and applies.
  const QRect cell = view.visualRect(view.rows_model()->index(6, 1));
  // visualRect gives viewport coordinates, so the clicks go to the viewport and not to the view
  // itself.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  FrmPropertyForm* form = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (form = Open_Top_Level<FrmPropertyForm>()) != nullptr; }));
  // Field 7 belongs to sub-item 7, which is model column 6, the hidden one checked above.
  EXPECT_EQ(form->TextSize(7)->text().toStdString(), "0");
  test::Save_Screenshot(form, "property_widths");
  // Emptied first, because typing into the existing "0" would leave two digits instead of "5".
  form->TextSize(7)->clear();
  QTest::keyClicks(form->TextSize(7), "5");
  QTest::mouseClick(form->Command1(), Qt::LeftButton);
  // The column becoming visible marks the new width as applied; 5 * 180 = 900 twips is checked
  // below.
  ASSERT_TRUE(test::Pump_Until([&] { return !view.isColumnHidden(6); }));
  EXPECT_EQ(Get("FormProperty", "Para-7"), "5");
  EXPECT_EQ(view.columnWidth(6), Twips_To_Px(&view, 5 * 180));

  // The export: the choice dialog, "Text" by default.
  bool done = false;
  // The call returns while the dialog is still to be answered, and completion comes through the
  // callback. It captures done by reference, so the test waits for it before leaving.
  Open_Department_Export(commands, &view, [&] { done = true; });
  FrmDepartmentToText* choice = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (choice = Open_Top_Level<FrmDepartmentToText>()) != nullptr; }));
  EXPECT_TRUE(choice->Option1()->isChecked());
  test::Save_Screenshot(choice, "department_to_text");
  QTest::mouseClick(choice->Command1(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return done; }));
  const std::string text = app.Read("Department-List 2024-03-05.txt");
  EXPECT_NE(text.find("\tACME Co.\n"), std::string::npos);
  EXPECT_NE(text.find("\tAnn\t201\t55\tExt\t-\t2\t1\t1\t1\t1\n"), std::string::npos) << text;
  // An ASSERT, because the next line indexes the first announcement.
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_NE(host.open()[0].model->message().find("Department-List 2024-03-05.txt"), std::string::npos);
}

// Each shown column of the list is as wide as its title or its longest
// entry, in both languages, whatever narrower width is stored.
TEST_F(PropertyListViewTest, EveryShownColumnShowsItsTitleAndEntriesWhole) {
  // Adds a long Thai department name and a long extension name to the fixture's rows before any
  // view is built, so that both titles and entries press on the column widths.
  auto db = Open_Database(app.path() / "Data" / "DataPhone.db", DbAccess::ReadWrite);
  test::Add_Department(*db, "[ PABX ]\\ฝ่ายขายต่างจังหวัดภาคตะวันออกเฉียงเหนือ");
  test::Add_Extension(*db, {"Ext", "[ PABX ]\\ฝ่ายขายต่างจังหวัดภาคตะวันออกเฉียงเหนือ\\< 202 >", "202",
                            "Somchai Jaideemak of the North-East", "56", "Opr", "",
                            {"9", "9", "9", "9", "9", "9", "9", "9"}});
  db.reset();
  for (const char* language : {"English", "Thai"}) {
    // The language is set in the state as well as passed to the view, and each pass builds fresh
    // commands and a fresh view.
    state.system_keys.str_Language = language;
    MainCommands commands(*program);
    ASSERT_TRUE(commands.Show_Property_List());
    PropertyListView view(commands, state, language);
    view.resize(1200, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
    EXPECT_EQ(test::Column_Problems(&view), std::vector<std::string>{}) << language;
    test::Save_Screenshot(&view, std::string("property_list_") + language);
  }
}

TEST_F(PropertyListViewTest, ClosingTheWidthWindowWithoutOkChangesNothing) {
  MainCommands commands(*program);
  ASSERT_TRUE(commands.Show_Property_List());
  PropertyListView view(commands, state, "English");
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
  const QPoint at = view.visualRect(view.rows_model()->index(6, 1)).center();
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
  // A QPointer turns null when the form is deleted, so the wait after close() proves the window is
  // gone, not merely hidden.
  QPointer<FrmPropertyForm> form;
  ASSERT_TRUE(test::Pump_Until([&] { return (form = Open_Top_Level<FrmPropertyForm>()) != nullptr; }));
  // Leaves an unsaved edit in the field; the stored "0" and the hidden column must both survive
  // it.
  form->TextSize(7)->setText("9");
  form->close();
  ASSERT_TRUE(test::Pump_Until([&] { return form.isNull(); }));
  EXPECT_EQ(Get("FormProperty", "Para-7"), "0");
  EXPECT_TRUE(view.isColumnHidden(6));
}

}  // namespace
}  // namespace ovira
