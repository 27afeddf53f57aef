// The department button end to end: the window opens through MainCommands
// and the registry, the user changes the directory, and once it has closed
// the program's directory, its slip list and the next call's lookup use the
// change.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "main/intake/extension_lookup.h"
#include "main/directory/frm_extension_panel.h"
#include "main/directory/frm_ext_set.h"
#include "main/directory/frm_group_set.h"
#include "main/startup/main_commands.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "main/startup/ui/registered_window.h"
#include "shared/ui/modal_window.h"
#include "support/event_pump.h"
#include "support/settings_fixture.h"
#include "support/widget_app.h"

namespace ovira {
namespace {

using Window = MainCommands::Window;

class DirectoryCloseTest : public test::SettingsTest {
 protected:
  void SetUp() override {
    test::SettingsTest::SetUp();
    test::Widget_App();
    timings.TimerPoolingSource = 0;
    timings.TimerReload = 1;
    timings.TimerAfterTrk = 1;
    const auto file = app.Make_Folder("Data") / "DataPhone.db";
    ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
    state.directory_database.DataPhone_Connection = Open_Database(file, DbAccess::ReadWrite);
    state.run.str_Work_State = "Make_Ready";
    state.user_levels.str_Level_Login_Action_Status = "1";
    state.run.str_Admin_Log_On = "YES";
    state.log_on.str_Log_On_Level = "0";
    program = std::make_unique<MainProgram>(state, host, clock, timings, MainWindowHooks{});
    commands = std::make_unique<MainCommands>(*program);
    // What the main window does for these two windows.
    commands->open_window = [this](Window w, MainCommands::WindowDone done) {
      DirectoryWindowContext context{state.directory_database.DataPhone_Connection.get(), &state.number_lists,
                                     [this] { state.windows.Activity(); }};
      QDialog* d = nullptr;
      if (w == Window::GroupSet) {
        group = new FrmGroupSet(context, "English");
        d = group;
        Register_Window(state.windows, d, &MainRunState::str_Open_Department_Window, "EngDep", "Department");
      } else if (w == Window::ExtSet) {
        ext = new FrmExtSet(context, "Thai");
        d = ext;
        Register_Window(state.windows, d, &MainRunState::str_Open_Extension_Window, "ThaExt", "Extension");
      } else {
        return false;
      }
      Open_Modal(d, std::move(done));
      return true;
    };
  }

  FixedClock clock{LocalDateTime{2026, 3, 4, 9, 0, 0}};
  MainTimings timings;
  MainState state;
  HeadlessAnnounceHost host;
  std::unique_ptr<MainProgram> program;
  std::unique_ptr<MainCommands> commands;
  FrmGroupSet* group = nullptr;
  FrmExtSet* ext = nullptr;
};

TEST_F(DirectoryCloseTest, AfterTheDepartmentWindowClosesTheNextCallSeesTheChange) {
  commands->CmdDepartment_Click();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(state.run.str_Open_Department_Window, "EngDep");
  EXPECT_TRUE(state.run.bSetting_Window_Open);
  EXPECT_EQ(state.run.str_Open_Setting_Window, "Department");

  state.run.int_Idle_Minutes = 7;
  QTest::keyClicks(group->TextDepartmentThai(), "Sales");
  QTest::keyClicks(group->TextDepartmentEng(), "Sales");
  QTest::mouseClick(group->CmdAddDepartment(), Qt::LeftButton);
  EXPECT_EQ(state.run.int_Idle_Minutes, 0);  // a use of the window counts
  FrmExtensionPanel* ed = group->Editor();
  ed->ComboDepartment()->setCurrentIndex(ed->ComboDepartment()->findText("[ PABX ]\\[ Sales ]"));
  QTest::keyClicks(ed->TextNumber(), "2101");
  QTest::keyClicks(ed->TextNameEng(), "Somchai");
  ed->CheckSlip()->setChecked(true);
  QTest::mouseClick(group->CmdSaveExtension(), Qt::LeftButton);
  // Not in memory while the window is open.
  EXPECT_EQ(Find_Extension_Row_Number(state.directory.extensions, "< 2101 >"), 0);

  QTest::mouseClick(group->CmdClose(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return state.run.str_Open_Department_Window.empty() && !state.run.bBusy; }));
  EXPECT_FALSE(state.run.bSetting_Window_Open);
  EXPECT_EQ(state.run.str_Open_Setting_Window, "");
  EXPECT_EQ(state.directory.departments.paths, (std::vector<std::string>{"[ PABX ]\\[ Sales ]"}));
  EXPECT_EQ(Is_Slip_Extension(state.number_lists, "2101"), "1");

  // The next call of 2101 finds the row the window stored, adding none.
  ExtensionLookup lookup{state.directory.extensions, state.directory.departments, state.directory_database,
                         state.current_site, state.system, state.number_lists, state.directory_lookup};
  Clear_Current_Call(state.current_call);
  state.current_call.str_Call_Extension = "2101";
  state.current_call.str_Call_User = "2101";
  Find_Current_Extension(state.current_call, lookup);
  EXPECT_EQ(state.current_call.CurrentExtensionRecord[kExtColNameEng - 1], "Somchai");
  EXPECT_EQ(state.current_call.CurrentExtensionRecord[kExtColInnerFullPathEng - 1], "[ PABX ]\\[ Sales ]\\< 2101 >");
  EXPECT_EQ(state.directory.extensions.rows.size(), 1u);
}

// The idle close reaches both windows by their codes, and their ends clear
// the open flags.
TEST_F(DirectoryCloseTest, TheIdleCloseClosesEitherWindowByItsCode) {
  struct Case {
    const char* name;
    std::function<void()> click;
    std::string MainRunState::*variable;
    const char* shown_code;
    const char* close_code;
  } cases[] = {
      {"department", [&] { commands->CmdDepartment_Click(); }, &MainRunState::str_Open_Department_Window, "EngDep",
       "ENGDEP"},
      {"extension", [&] { commands->CmdExtension_Click(); }, &MainRunState::str_Open_Extension_Window, "ThaExt",
       "THAEXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.click();
    EXPECT_EQ(state.run.*c.variable, c.shown_code);
    EXPECT_TRUE(state.run.bSetting_Window_Open);
    EXPECT_FALSE(state.windows.Ask_Close(c.name == std::string("department") ? "THADEP" : "ENGEXT"));
    ASSERT_TRUE(state.windows.Ask_Close(c.close_code));
    ASSERT_TRUE(test::Pump_Until([&] { return (state.run.*c.variable).empty() && !state.run.bBusy; }));
    EXPECT_FALSE(state.run.bSetting_Window_Open);
    EXPECT_EQ(state.run.str_Open_Setting_Window, "");
  }
}

}  // namespace
}  // namespace ovira
