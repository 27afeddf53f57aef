// The main window's Trunk button opens the trunk window; closing it hands
// the edited directory back to call rating.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <string>

#include "main/intake/directory_tables.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "main/trunks/frm_trunk_set.h"
#include "main/window/frm_main.h"
#include "shared/list_column_layout.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

// Renames a trunk through the user interface: a click on the main window opens the trunk window, a
// name is typed and saved there, and the close must bring the new name into the directory held in
// memory. The fixture fills the shared state, the layout and a database with one trunk row before
// the program and the main window are built on that state. The trunk window is found by its type
// among the top-level widgets, so a hidden one counts as closed and gives null.
FrmTrunkSet* Open_Trunk_Window() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = dynamic_cast<FrmTrunkSet*>(w); d && d->isVisible()) return d;
  return nullptr;
}

class FrmMainTrunkTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    app.Write("Setting/Form.ini", Default_Form_Ini());
    Load_Form_Layout(state.list_layout);
    state.system_keys.str_Language = "English";
    state.run.str_Work_State = "Make_Ready";
    state.run.str_Admin_Log_On = "YES";
    state.log_on.str_Log_On_Level = "0";
    const auto file = app.Make_Folder("Data") / "DataPhone.db";
    ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
    state.directory_database.DataPhone_Connection = Open_Database(file, DbAccess::ReadWrite);
    // Each doubled backslash is one in the stored address, which is also the key that finds the
    // node later.
    SQLite::Statement ins(*state.directory_database.DataPhone_Connection,
                          "INSERT INTO DataTrunk (Type, Inner, PortNumber, Address) VALUES "
                          "('Trk', '[ PABX ]', '05', '[ PABX ]\\< 05 >')");
    ins.exec();
  }
  // Waited for together with the window's disappearance, so the directory is read only when both
  // hold.
  bool Settled() { return state.run.str_Rec_Set_Mode == "REC" && !state.run.bBusy; }

  FixedClock clock{LocalDateTime{2026, 12, 15, 10, 20, 0}};
  MainState state;
};

TEST_F(FrmMainTrunkTest, TheTrunkButtonOpensTheWindowAndItsCloseReloadsTheTrunks) {
  MainTimings timings;
  timings.TimerPoolingSource = 0;
  MainProgram program(state, clock, timings);
  FrmMain window(program);
  window.show();
  QTest::mouseClick(window.Command_Button("CmdTrunk"), Qt::LeftButton);
  FrmTrunkSet* trunks = nullptr;
  // The lambda keeps the pointer it finds, as the later steps work on that same window.
  ASSERT_TRUE(test::Pump_Until([&] { return (trunks = Open_Trunk_Window()) != nullptr; }));
  EXPECT_EQ(state.run.str_Open_Trunk_Window, "ENGTRK");
  EXPECT_EQ(state.run.str_Open_Setting_Window, "Trunk");
  EXPECT_TRUE(state.run.bSetting_Window_Open);
  EXPECT_NE(trunks->Node_At("[ PABX ]\\< 05 >"), nullptr);
  trunks->Show_Node(trunks->Node_At("[ PABX ]\\< 05 >"));
  trunks->TxtName()->setText("CO-05");
  QTest::mouseClick(trunks->CmdSave(), Qt::LeftButton);

  // The idle close asks the window to close by its code.
  EXPECT_TRUE(state.windows.Ask_Close("ENGTRK"));
  ASSERT_TRUE(test::Pump_Until([&] { return Open_Trunk_Window() == nullptr && Settled(); }));
  EXPECT_EQ(state.run.str_Open_Trunk_Window, "");
  EXPECT_FALSE(state.run.bSetting_Window_Open);
  const int row = Find_Trunk_Row_Number(state.directory.trunks, "05");
  // Row numbers count from 1, so row 1 is rows[0] on the next line.
  ASSERT_EQ(row, 1);
  EXPECT_EQ(state.directory.trunks.rows[0][2], "CO-05");
}

}  // namespace
}  // namespace ovira
