// The live list's option windows opened from the main window: the find
// criteria, the call kinds, the column layout and the colours, each redrawing
// the live list through the same path as the program does.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "main/options/frm_option_windows.h"
#include "main/startup/display_ring.h"
#include "main/window/frm_main.h"
#include "shared/list_column_layout.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"
#include "window/ring_lines.h"

namespace ovira {
namespace {

// A click on a check box's indicator (the box may be wider than its
// caption, so its middle may be no part of the button).
void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

// The open dialog of a kind, none when there is none.
template <class D>
D* Open_Dialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = dynamic_cast<D*>(w); d && d->isVisible()) return d;
  return nullptr;
}

class ListOptionsTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    // Column 1 shows the dialled number, column 2 the date.
    std::string form = Default_Form_Ini();
    form.replace(form.find("[Serial]\n") + 9, 4, "3\n4\n");
    app.Write("Setting/Form.ini", form);
    Load_Form_Layout(state.list_layout);
    CallingShowFlags& f = state.calling_show;
    for (std::string* t : {&f.str_Calling_Show_Type_1, &f.str_Calling_Show_Type_2, &f.str_Calling_Show_Type_3,
                           &f.str_Calling_Show_Type_4, &f.str_Calling_Show_Type_5, &f.str_Calling_Show_Type_6,
                           &f.str_Calling_Show_Type_7, &f.str_Calling_Show_Type_8, &f.str_Calling_Show_Mistake})
      *t = "1";
    f.str_Calling_Show_AllMistake = f.str_Calling_Show_DialCode = "0";
    Clear_Find_Criteria(state.find);
    state.system_keys.str_Language = "English";
    state.appearance.int_Back_Color = "16761024";
    state.sites.str_Site_MultiAction[1] = "1";
    state.run.str_Show_Site = "0";
    Store_Display_Line(state.display_ring, test::Call_Line("021111111", 3));
    Store_Display_Line(state.display_ring, test::Call_Line("0812345678", 4));
    Store_Display_Line(state.display_ring, test::Call_Line("053333333", 5));
    timings.TimerReload = 5;
  }
  // The dialled numbers of the call rows, newest first.
  std::vector<std::string> Numbers(FrmMain& window) {
    const auto column = test::Model_Column(*window.Listview_PABX()->model(), 0);
    return {column.begin() + kListHeadRows, column.begin() + kListHeadRows + window.live_list().call_rows()};
  }
  FixedClock clock{LocalDateTime{2026, 12, 15, 10, 20, 0}};
  MainState state;
  MainTimings timings;
};

TEST_F(ListOptionsTest, FindFilterAndNewColourRedrawTheList) {
  MainProgram program(state, clock, timings);
  FrmMain window(program);
  window.resize(1000, 500);
  window.show();
  window.Show_List_From_Ring();
  ASSERT_EQ(Numbers(window), (std::vector<std::string>{"053333333", "0812345678", "021111111"}));
  state.run.str_Work_State = "Make_Ready";

  window.commands().CmdSearch_Click();
  auto* find = Open_Dialog<FrmSearchSet>();
  ASSERT_NE(find, nullptr);
  Tick(find->Check(1));
  QTest::keyClicks(find->Text(1), "02-");
  QTest::keyClicks(find->Text(2), "x333");  // ends with 333
  QTest::mouseClick(find->CmdOK(), Qt::LeftButton);
  EXPECT_EQ(state.day_counters.LblFind, "Find");
  ASSERT_TRUE(test::Pump_Until([&] { return Numbers(window) == std::vector<std::string>{"053333333", "021111111"}; }));
  EXPECT_EQ(window.LblFind()->text(), "Find");
  ASSERT_TRUE(test::Pump_Until([&] { return state.run.str_Rec_Set_Mode == "REC"; }));

  // The administrator's colour: stored at once, the main window repainted
  // once the window has closed.
  state.run.str_Admin_Log_On = "YES";
  QTest::mouseDClick(window.LblLogOn(), Qt::LeftButton);
  auto* colours = Open_Dialog<FrmColorBackground>();
  ASSERT_NE(colours, nullptr);
  QTest::mouseClick(colours->ColourField(13), Qt::LeftButton);  // pale green
  EXPECT_EQ(Get("ShowColor", "Status"), "12648384");
  colours->close();
  ASSERT_TRUE(test::Pump_Until([&] {
    return window.centralWidget()->palette().color(QPalette::Window) == QColor(0xC0, 0xFF, 0xC0);
  }));
  EXPECT_EQ(window.Listview_PABX()->palette().color(QPalette::Base), QColor(0xC0, 0xFF, 0xC0));
  EXPECT_FALSE(test::Save_Screenshot(&window, "frm_main_find_filter_and_colour").empty());

  // A click on the find label clears the filter and refills the list whole.
  QTest::mouseClick(window.LblFind(), Qt::LeftButton);
  EXPECT_EQ(state.day_counters.LblFind, "");
  ASSERT_TRUE(test::Pump_Until([&] { return Numbers(window).size() == 3; }));
}

TEST_F(ListOptionsTest, ColourWindowOpensForTheAdministratorOnly) {
  MainProgram program(state, clock, timings);
  FrmMain window(program);
  window.show();
  state.run.str_Work_State = "Make_Ready";
  state.run.str_Admin_Log_On = "NO";
  window.commands().LblLogOn_DblClick();
  EXPECT_EQ(Open_Dialog<FrmColorBackground>(), nullptr);
}

TEST_F(ListOptionsTest, CallKindChoiceIsStoredAndRedrawsTheList) {
  MainProgram program(state, clock, timings);
  FrmMain window(program);
  window.show();
  window.Show_List_From_Ring();
  state.run.str_Work_State = "Make_Ready";
  window.commands().MnuCallShowAll_Click();
  auto* kinds = Open_Dialog<FrmShowAllCall>();
  ASSERT_NE(kinds, nullptr);
  Tick(kinds->Check(4));  // no mobile calls
  QTest::mouseClick(kinds->CmdShow(), Qt::LeftButton);
  EXPECT_EQ(Get("CallingShow", "Type-4"), "0");
  EXPECT_EQ(Get("CallingShow", "Type-3"), "1");
  ASSERT_TRUE(test::Pump_Until([&] { return Numbers(window) == std::vector<std::string>{"053333333", "021111111"}; }));
}

TEST_F(ListOptionsTest, LayoutSavedFromTheListChangesItsColumns) {
  MainProgram program(state, clock, timings);
  FrmMain window(program);
  window.show();
  window.Show_List_From_Ring();
  state.run.str_Work_State = "Make_Ready";
  state.run.str_Admin_Log_On = "YES";
  EXPECT_FALSE(window.Listview_PABX()->isColumnHidden(1));  // dd/mm/yy
  window.Listview_PABX_DblClick();
  auto* form = Open_Dialog<FrmForm>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(state.run.str_Form_Setting_Mode, "Main");
  EXPECT_FALSE(form->Text1()->isVisible());
  Tick(form->ChkShow(4));  // the date hidden
  QTest::mouseClick(form->CmdOK(), Qt::LeftButton);
  EXPECT_EQ(state.run.str_Form_Setting_Mode, "Save");
  EXPECT_EQ(app.Read("Setting/Form.ini").substr(0, 28), "[Show]\r\n 1 \r\n 0 \r\n 1 \r\n 0 \r\n");
  EXPECT_TRUE(window.Listview_PABX()->isColumnHidden(1));
  ASSERT_TRUE(test::Pump_Until([&] { return Numbers(window).size() == 3; }));
}

}  // namespace
}  // namespace ovira
