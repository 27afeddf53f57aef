// The main window's menu bar and buttons driven as a user would: log on
// through the log-on box, switch the language, open and close a window by
// its button, log off; the keys written and the captions shown.
#include <QAction>
#include <QDate>
#include <QListWidget>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "main/config/frm_menu_speed_reload.h"
#include "main/email/frm_email_report.h"
#include "main/config/frm_reload.h"
#include "main/sites/frm_parameter_multi_channel.h"
#include "main/sites/frm_time_set.h"
#include "main/startup/main_texts.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "main/users/frm_change_password.h"
#include "main/users/frm_log_on.h"
#include "main/window/frm_department_to_text.h"
#include "main/window/frm_main.h"
#include "shared/frm_announce.h"
#include "platform/ini_file.h"
#include "shared/list_column_layout.h"
#include "shared/user_levels.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"
#include "window/ring_lines.h"

namespace ovira {
namespace {

// The visible top-level dialog of that class, none while it is not open.
template <typename Dialog>
Dialog* Menus_Open_Dialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = dynamic_cast<Dialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

class FrmMainMenusTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    std::string d = "[Defaults]\n";
    for (int n = 1; n <= 8; ++n) d += "User" + std::to_string(n) + "_Password=pw-" + std::to_string(n) + "\n";
    app.Write("Setting/Defaults.ini", d);
    Load_Log_On_Settings(state.user_levels);
    state.user_levels.str_Level_Login_Action_Status = "1";
    state.log_on.str_Log_On_Level = "99";
    Ini_Put(Configuration_Ini(), "Password", "Status", "OFF");
    app.Write("Setting/Form.ini", Default_Form_Ini());
    Load_Form_Layout(state.list_layout);
    state.calling_show.str_Calling_Show_Type_3 = "1";
    state.system_keys.str_Language = "English";
    state.appearance.nMain_Height_Margin = 2100;
    state.appearance.int_Main_Width_Margin = 240;
    state.sites.str_Site_MultiAction[1] = "1";
    state.sites.str_Site_Pabx[1] = "Panasonic TDA";
    state.run.LblStatusCom = "PABX : Panasonic TDA";
    state.run.bSingle_Site_Menus_Enabled = false;
    state.run.str_Work_State = "Make_Ready";
    Store_Display_Line(state.display_ring, test::Call_Line("021111111", 3, "1", ""));
    Store_Display_Line(state.display_ring, test::Call_Line("053333333", 3, "1", ""));
    const auto file = app.Make_Folder("Data") / "DataPhone.db";
    ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
    state.directory_database.DataPhone_Connection = Open_Database(file, DbAccess::ReadWrite);
  }
  bool Settled() { return state.run.str_Rec_Set_Mode == "REC" && !state.run.bBusy; }
  // The program and its main window, shown, with intake polling off.
  FrmMain& Open_Main_Window() {
    timings.TimerPoolingSource = 0;
    program = std::make_unique<MainProgram>(state, clock, timings);
    window = std::make_unique<FrmMain>(*program);
    window->show();
    return *window;
  }
  void Log_On_As_Administrator() {
    state.run.str_Admin_Log_On = "YES";
    state.log_on.str_Log_On_Level = "0";
  }

  FixedClock clock{LocalDateTime{2026, 12, 15, 10, 20, 0}};
  MainState state;
  MainTimings timings;
  std::unique_ptr<MainProgram> program;
  std::unique_ptr<FrmMain> window;
};

TEST_F(FrmMainMenusTest, LogOnSwitchLanguageOpenAWindowAndLogOff) {
  FrmMain& window = Open_Main_Window();
  window.resize(1200, 650);
  window.Show_List_From_Ring();

  // English captions; the single-site entries shut.
  EXPECT_EQ(window.Menu_Action("MnuLogon")->text(), " Admin Login");
  EXPECT_EQ(window.Menu_Action("MnuChangeLaunguage")->text(), QString::fromUtf8(" ภาษาไทย"));
  EXPECT_FALSE(window.Menu_Action("MnuPabxName")->isEnabled());
  EXPECT_EQ(window.Menu_Action("MnuLogon")->shortcut(), QKeySequence("Ctrl+I"));
  EXPECT_FALSE(window.Command_Button("CmdSizeUp")->isVisible());

  // Log on as the administrator through the log-on box.
  window.Menu_Action("MnuLogon")->trigger();
  FrmLogOn* box = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (box = Menus_Open_Dialog<FrmLogOn>()) != nullptr; }));
  EXPECT_EQ(box->windowTitle(), "Admin Login");
  QTest::keyClicks(box->TextPassword(), "pw-3");
  QTest::mouseClick(box->CmdOk(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return state.run.str_Admin_Log_On == "YES" && Settled(); }));
  EXPECT_EQ(Get("Password", "Status"), "ON");
  EXPECT_EQ(window.LblLogOn()->text(), "Admin Log On");
  EXPECT_EQ(window.LblLogOn()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_TRUE(window.Command_Button("CmdSizeUp")->isVisible());
  EXPECT_EQ(window.Command_Button("CmdDetail")->toolTip(), "Billing report");
  EXPECT_FALSE(test::Save_Screenshot(&window, "frm_main_english").empty());

  // The language switch: captions, tool tips, list titles and the key.
  window.Menu_Action("MnuChangeLaunguage")->trigger();
  ASSERT_TRUE(test::Pump_Until([&] { return Settled(); }));
  EXPECT_EQ(Get("Systems", "Lang"), "Thai");
  EXPECT_EQ(window.Menu_Action("MnuLogon")->text(), QString::fromUtf8(" เข้ารหัสผู้ควบคุมระบบ"));
  EXPECT_EQ(window.Menu_Action("MnuHelp")->text(), QString::fromUtf8(" กำหนดภาษา"));
  EXPECT_EQ(window.Menu_Action("MnuChangeLaunguage")->text(), " English");
  EXPECT_EQ(window.Command_Button("CmdDetail")->toolTip(), QString::fromUtf8("รายงานค่าโทรรายครั้ง"));
  // The list's title row names its fields in Thai.
  const QAbstractItemModel& list = *window.Listview_PABX()->model();
  bool thai_title = false;
  for (int c = 0; c < list.columnCount(); ++c) {
    const auto cells = test::Model_Column(list, c);
    thai_title = thai_title || std::find(cells.begin(), cells.end(), "เบอร์โทร") != cells.end();
    EXPECT_EQ(std::find(cells.begin(), cells.end(), "Phone Number"), cells.end());
  }
  EXPECT_TRUE(thai_title);
  EXPECT_FALSE(test::Save_Screenshot(&window, "frm_main_thai").empty());

  // The property button shows the property list, in the screen font of the
  // live list, whose export button opens its window; closing it goes back
  // to the live list.
  state.system_keys.str_Screen_Font = "DejaVu Sans";
  state.system_keys.str_Screen_Font_Style = "Bold";
  state.system_keys.str_Screen_Font_Size = "13";
  window.Show_List_From_Ring();
  QTest::mouseClick(window.Command_Button("CmdProperty"), Qt::LeftButton);
  ASSERT_NE(window.Property_List_View(), nullptr);
  EXPECT_EQ(window.Property_List_View()->font().pointSizeF(), 13);
  EXPECT_TRUE(window.Property_List_View()->font().bold());
  EXPECT_EQ(window.Property_List_View()->font(), window.Listview_PABX()->font());
  EXPECT_TRUE(window.Property_List_View()->isVisible());
  EXPECT_FALSE(window.Listview_PABX()->isVisible());
  EXPECT_FALSE(window.Menu_Action("MnuSystem")->isEnabled());
  EXPECT_FALSE(window.Command_Button("CmdTrunk")->isEnabled());
  ASSERT_TRUE(window.Command_Button("CmdText")->isVisible());
  QTest::mouseClick(window.Command_Button("CmdText"), Qt::LeftButton);
  FrmDepartmentToText* choice = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (choice = Menus_Open_Dialog<FrmDepartmentToText>()) != nullptr; }));
  choice->reject();
  ASSERT_TRUE(test::Pump_Until([&] { return Menus_Open_Dialog<FrmDepartmentToText>() == nullptr && Settled(); }));
  EXPECT_EQ(window.Property_List_View(), nullptr);
  EXPECT_TRUE(window.Listview_PABX()->isVisible());
  EXPECT_TRUE(window.Menu_Action("MnuSystem")->isEnabled());

  // A menu window: the password change opens and is cancelled.
  window.Menu_Action("MnuChangePassword")->trigger();
  FrmChangePassword* password = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (password = Menus_Open_Dialog<FrmChangePassword>()) != nullptr; }));
  QTest::mouseClick(password->CmdCancel(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return Menus_Open_Dialog<FrmChangePassword>() == nullptr; }));

  // Log off.
  window.Menu_Action("MnuLogoff")->trigger();
  ASSERT_TRUE(test::Pump_Until([&] { return state.run.str_Admin_Log_On == "NO" && Settled(); }));
  EXPECT_EQ(Get("Password", "Status"), "OFF");
  EXPECT_EQ(window.LblLogOn()->text(), "Admin Log Off");
  EXPECT_EQ(window.LblLogOn()->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  EXPECT_FALSE(window.Command_Button("CmdSizeUp")->isVisible());
}

// A maintenance word's confirmation comes in the program's message window,
// which answers itself after its 60 seconds.
TEST_F(FrmMainMenusTest, AMaintenanceNoticeComesInTheMessageWindow) {
  FrmMain& window = Open_Main_Window();
  Log_On_As_Administrator();
  program->Refresh();
  window.Menu_Action("MnuLogon")->trigger();
  FrmLogOn* box = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (box = Menus_Open_Dialog<FrmLogOn>()) != nullptr; }));
  QTest::keyClicks(box->TextPassword(), "errlog");
  QTest::mouseClick(box->CmdOk(), Qt::LeftButton);
  FrmAnnounceMsg* notice = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (notice = Menus_Open_Dialog<FrmAnnounceMsg>()) != nullptr; }));
  EXPECT_EQ(state.announce.str_Announce_Line2, "Now, Reload save Error records in File = True");
  EXPECT_EQ(state.announce.str_Announce_Line4, "Click OK to continue ...");
  ASSERT_TRUE(notice->Timer1()->isActive());
  EXPECT_EQ(notice->Timer1()->interval(), 60000);
  notice->Timer1()->start(1);  // the 60 seconds, shortened
  ASSERT_TRUE(test::Pump_Until([&] { return Menus_Open_Dialog<FrmAnnounceMsg>() == nullptr; }));
  ASSERT_TRUE(test::Pump_Until([&] { return Settled(); }));
}

// The configuration word opens the config window over the main window.
TEST_F(FrmMainMenusTest, TheConfigurationWordOpensTheConfigWindow) {
  FrmMain& window = Open_Main_Window();
  Log_On_As_Administrator();
  program->Refresh();
  window.Menu_Action("MnuLogon")->trigger();
  FrmLogOn* box = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (box = Menus_Open_Dialog<FrmLogOn>()) != nullptr; }));
  QTest::keyClicks(box->TextPassword(), "config");
  QTest::keyClick(box->TextPassword(), Qt::Key_Return);
  FrmMenuSpeedReload* config = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (config = Menus_Open_Dialog<FrmMenuSpeedReload>()) != nullptr; }));
  EXPECT_EQ(config->windowTitle(), " Config ...");
  config->close();
  ASSERT_TRUE(test::Pump_Until([&] { return Menus_Open_Dialog<FrmMenuSpeedReload>() == nullptr && Settled(); }));
}

// A per-site entry opens that site's parameter window, whose timer button
// opens the site's timing table; intake goes on once they have closed.
TEST_F(FrmMainMenusTest, ASiteEntryOpensThatSitesParameterWindow) {
  FrmMain& window = Open_Main_Window();
  Log_On_As_Administrator();
  window.Menu_Action("MnuMultiSite3")->trigger();
  FrmParameterMultiChannel* site = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (site = Menus_Open_Dialog<FrmParameterMultiChannel>()) != nullptr; }));
  EXPECT_EQ(site->windowTitle(), " Parameter Serial - [ 3 ]");
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "SET");
  QTest::mouseClick(site->Command3(), Qt::LeftButton);
  FrmTimeSet* timing = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (timing = Menus_Open_Dialog<FrmTimeSet>()) != nullptr; }));
  EXPECT_EQ(timing->windowTitle(), " Timer Setting ... - [ 3 ]");
  timing->close();
  site->close();
  ASSERT_TRUE(test::Pump_Until([&] { return Menus_Open_Dialog<FrmParameterMultiChannel>() == nullptr && Settled(); }));
  EXPECT_EQ(Get("Corvex3", "Status"), "Communication - OFF");
}

// A site that does not pause intake still shows its new tick once its
// window has closed.
TEST_F(FrmMainMenusTest, ASiteWindowsCloseShowsTheSitesTick) {
  FrmMain& window = Open_Main_Window();
  Log_On_As_Administrator();
  state.run.bMnuMultiSite_Ticked[6] = false;
  program->Refresh();
  ASSERT_FALSE(window.Menu_Action("MnuMultiSite6")->isChecked());
  window.Menu_Action("MnuMultiSite6")->trigger();
  FrmParameterMultiChannel* site = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (site = Menus_Open_Dialog<FrmParameterMultiChannel>()) != nullptr; }));
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC") << "sites 5 to 9 do not pause intake";
  state.run.bMnuMultiSite_Ticked[6] = true;  // as the window's save leaves it
  site->close();
  ASSERT_TRUE(test::Pump_Until([&] { return Menus_Open_Dialog<FrmParameterMultiChannel>() == nullptr; }));
  EXPECT_TRUE(window.Menu_Action("MnuMultiSite6")->isChecked());
}

// Buttons whose windows come later do nothing beyond their guard and
// return to the live mode; a refused one shows its code.
TEST_F(FrmMainMenusTest, AButtonWithoutItsWindowReturnsToTheLiveMode) {
  FrmMain& window = Open_Main_Window();
  std::vector<MainCommands::Window> asked;
  window.open_more_windows = [&](MainCommands::Window w, const MainCommands::WindowDone&) {
    asked.push_back(w);
    return false;
  };
  QTest::mouseClick(window.Command_Button("CmdTrunk"), Qt::LeftButton);  // nobody logged on
  EXPECT_EQ(state.announce.str_Announce_Code, "39NO");
  EXPECT_TRUE(Settled());
}

TEST_F(FrmMainMenusTest, TheQEmailEntryOpensTheScheduleEditor) {
  FrmMain& window = Open_Main_Window();
  Log_On_As_Administrator();
  state.run.bMnuQEmail_Enabled = true;
  program->Refresh();
  window.Menu_Action("MnuQEmail")->trigger();
  FrmEmailReport* editor = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (editor = Menus_Open_Dialog<FrmEmailReport>()) != nullptr; }));
  editor->reject();
  ASSERT_TRUE(test::Pump_Until([&] { return Settled(); }));
  EXPECT_TRUE(state.run.bCmdDoSendEmail_Enabled) << "closed without a manual pick: no run";
}

// The administrator's reload entry opens the reload window on <app>/Record;
// its hidden button opens the deletion window over it, and closing the
// reload window without a choice returns to the live mode.
TEST_F(FrmMainMenusTest, TheReloadEntryOpensTheReloadWindowAndItsDeletionWindow) {
  FrmMain& window = Open_Main_Window();
  app.Write("Record/DATA-122026.TXT", "");
  state.run.str_Admin_Log_On = "YES";
  window.Menu_Action("MnuReload")->trigger();
  FrmReLoad* reload = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (reload = Menus_Open_Dialog<FrmReLoad>()) != nullptr; }));
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "SET");
  ASSERT_EQ(reload->File1()->count(), 1);
  QTest::mouseClick(reload->Label1(), Qt::LeftButton);
  QTest::mouseClick(reload->CmdDeleteData(), Qt::LeftButton);
  FrmDeleteDataSpecial* deletion = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (deletion = Menus_Open_Dialog<FrmDeleteDataSpecial>()) != nullptr; }));
  EXPECT_EQ(deletion->Text(2)->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  deletion->close();
  ASSERT_TRUE(test::Pump_Until([&] { return Menus_Open_Dialog<FrmDeleteDataSpecial>() == nullptr; }));
  EXPECT_TRUE(reload->isVisible());
  reload->close();
  ASSERT_TRUE(test::Pump_Until([&] { return Settled(); }));
  EXPECT_FALSE(state.month_rebuild.Active());
}

}  // namespace
}  // namespace ovira
