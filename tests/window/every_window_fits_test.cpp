// Every window the main window's menus and buttons open, in both languages,
// and the windows those open in turn (the backup settings of the Config
// window, the report lists' option windows): each fits a 1280 x 800 screen,
// no label shows less than its text (cut or elided), and every button shows
// whole, scrolled to where its window scrolls. A picture of each window is
// left for a person to look at.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTextDocument>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "main/config/frm_menu_speed_reload.h"
#include "main/report_windows/frm_report_anarize_form.h"
#include "main/report_windows/frm_report_summary_form.h"
#include "main/report_windows/frm_report_traffic_form.h"
#include "main/startup/main_texts.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "main/window/frm_main.h"
#include "platform/ini_file.h"
#include "shared/frm_announce.h"
#include "shared/list_column_layout.h"
#include "shared/user_levels.h"
#include "support/event_pump.h"
#include "support/window_fit.h"
#include "support/window_fixture.h"
#include "window/ring_lines.h"

namespace ovira {
namespace {


// Entries that open no window of their own or that end the session: exit,
// log-off, the language switch (the walk does it between the rounds), the
// desktop autostart, the collectors' windows and the web server process.
const std::set<std::string> kNotWalked = {"MnuExit",      "MnuLogoff",     "MnuChangeLaunguage", "MnuStartupPC",
                                          "MnuShowComport", "MnuWebService", "CmdSizeUp",          "CmdSizeDown",
                                          "CmdSizeLeft",  "CmdSizeRight",  "CmdDoSendEmail",     "CmdScanData",
                                          "CmdProperty",  "CmdText"};

// Runs the event loop until the condition holds or the events have run for
// a short while (an entry that opens nothing is passed over).
bool Pump_Briefly(const std::function<bool()>& condition) {
  for (int i = 0; i < 30; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (condition()) return true;
    QThread::msleep(5);
  }
  return condition();
}

std::set<QWidget*> Shown_Windows() {
  std::set<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) out.insert(w);
  return out;
}


// A call of the longest texts a list shows: a mobile destination, a
// department deep in the tree, a large charge, no answer status (the
// column between the charge and the destination then shows nothing).
std::string Long_Call_Line() {
  return test::Ring_Line({{1, "1"},
                          {4, "0812345678901"},
                          {5, "15/12/2026"},
                          {6, "10:16:00"},
                          {10, "201"},
                          {12, "T05"},
                          {15, "12,345.75"},
                          {17, "12,345.75"},
                          {22, "3"},
                          {25, "โทรศัพท์เคลื่อนที่ - กรุงเทพมหานครและปริมณฑล"},
                          {26, "Mobile - Bangkok and Metropolitan Region"},
                          {27, "[ PABX ]\\[ ฝ่ายขายและการตลาดต่างประเทศ ]\\< 201 >"},
                          {28, "[ PABX ]\\[ International Sales and Marketing ]\\< 201 >"}});
}

class EveryWindowFits : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    std::string d = "[Defaults]\n";
    for (int n = 1; n <= 8; ++n) d += "User" + std::to_string(n) + "_Password=pw-" + std::to_string(n) + "\n";
    app.Write("Setting/Defaults.ini", d);
    Load_Log_On_Settings(state.user_levels);
    state.user_levels.str_Level_Login_Action_Status = "1";
    app.Write("Setting/Form.ini", Default_Form_Ini());
    Load_Form_Layout(state.list_layout);
    state.calling_show.str_Calling_Show_Type_3 = "1";
    state.system_keys.str_Language = "English";
    state.sites.str_Site_MultiAction[1] = "1";
    state.sites.str_Site_Pabx[1] = "Panasonic TDA";
    state.run.LblStatusCom = "PABX : Panasonic TDA";
    state.run.str_Work_State = "Make_Ready";
    state.run.str_Admin_Log_On = "YES";
    state.log_on.str_Log_On_Level = "0";
    state.run.bMnuQEmail_Enabled = true;
    state.run.bMnuUserAccount_Visible = true;
    Store_Display_Line(state.display_ring, test::Call_Line("021111111", 3, "1", ""));
    Store_Display_Line(state.display_ring, Long_Call_Line());
    const auto file = app.Make_Folder("Data") / "DataPhone.db";
    ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
    state.directory_database.DataPhone_Connection = Open_Database(file, DbAccess::ReadWrite);
    app.Make_Folder("Record");
    timings.TimerPoolingSource = 0;
    program = std::make_unique<MainProgram>(state, clock, timings);
    window = std::make_unique<FrmMain>(*program);
    window->resize(1200, 700);
    window->show();
    window->Show_List_From_Ring();
  }
  void TearDown() override {
    Close_New_Windows();
    window.reset();
    program.reset();
  }
  bool Settled() { return state.run.str_Rec_Set_Mode == "REC" && !state.run.bBusy; }

  // Closes every window the walk opened (and what their closing opens).
  void Close_New_Windows() {
    for (int round = 0; round < 8; ++round) {
      bool any = false;
      for (QWidget* w : Shown_Windows()) {
        if (before_.count(w)) continue;
        any = true;
        // A message window closes only through its buttons: Cancel where it
        // asks, else OK.
        if (auto* message = dynamic_cast<FrmAnnounceMsg*>(w))
          (message->Command2()->isVisible() ? message->Command2() : message->Command1())->click();
        else if (auto* dialog = qobject_cast<QDialog*>(w))
          dialog->reject();
        else
          w->close();
      }
      if (!any) break;
      Pump_Briefly([&] {
        for (QWidget* w : Shown_Windows())
          if (!before_.count(w)) return false;
        return true;
      });
    }
  }

  // Opens the entry's window, checks it and closes it again.
  void Walk(const std::string& entry, const std::string& language, const std::function<void()>& open) {
    before_ = Shown_Windows();
    open();
    QWidget* opened = nullptr;
    auto find = [&] {
      for (QWidget* w : Shown_Windows())
        if (!before_.count(w)) opened = w;
      return opened != nullptr;
    };
    // An entry that opens nothing (a refusal goes through a message window,
    // which is a window too) is passed over after a short look.
    Pump_Briefly(find);
    if (opened) {
      test::Pump_Until([&] { return opened->isVisible(); });
      QCoreApplication::processEvents();
      opened_[language].insert(entry);
      Check(opened, language, entry);
      if (auto* config = dynamic_cast<FrmMenuSpeedReload*>(opened)) Walk_Config(config, language, entry);
    }
    Close_New_Windows();
    test::Pump_Until([&] { return Settled(); });
  }

  void Check(QWidget* opened, const std::string& language, const std::string& name) {
    test::Save_Screenshot(opened, "every_window_" + language + "_" + name);
    for (const std::string& p : test::Fit_Problems(opened)) problems_.push_back(language + " " + name + ": " + p);
  }

  // The window `open` shows over those shown before, once it shows.
  QWidget* Open_Over(const std::function<void()>& open) {
    const std::set<QWidget*> before = Shown_Windows();
    open();
    QWidget* opened = nullptr;
    Pump_Briefly([&] {
      for (QWidget* w : Shown_Windows())
        if (!before.count(w)) opened = w;
      return opened != nullptr;
    });
    if (opened) test::Pump_Until([&] { return opened->isVisible(); });
    QCoreApplication::processEvents();
    return opened;
  }

  // The Config window with "Backup" ticked shows the button to the backup
  // settings, and that button opens them.
  void Walk_Config(FrmMenuSpeedReload* config, const std::string& language, const std::string& entry) {
    auto* backup = config->findChild<QCheckBox*>(QStringLiteral("Check17"));
    ASSERT_NE(backup, nullptr);
    backup->setChecked(true);
    QCoreApplication::processEvents();
    Check(config, language, entry + "_backup_ticked");
    auto* button = config->findChild<QPushButton*>(QStringLiteral("Command1"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    QWidget* settings = Open_Over([&] { button->click(); });
    ASSERT_NE(settings, nullptr) << "the backup settings open";
    opened_[language].insert(entry + "_backup");
    Check(settings, language, entry + "_backup");
  }

  // The report lists' option windows, opened over the main window as the
  // report windows open them over theirs.
  void Walk_Report_Options(const std::string& language) {
    const std::pair<const char*, std::function<void()>> forms[] = {
        {"SummaryForm", [&] { Open_Summary_Form(state, window.get()); }},
        {"AnarizeForm", [&] { Open_Anarize_Form(state, window.get()); }},
        {"TrafficForm", [&] { Open_Traffic_Form(state, window.get()); }},
    };
    for (const auto& [name, open] : forms) {
      SCOPED_TRACE(name);
      before_ = Shown_Windows();
      QWidget* form = Open_Over(open);
      EXPECT_NE(form, nullptr);
      if (form) {
        opened_[language].insert(name);
        Check(form, language, name);
      }
      Close_New_Windows();
    }
  }

  void Walk_All(const std::string& language) {
    // The main window itself: its live list with the long call.
    for (const std::string& p : test::Column_Problems(window.get())) problems_.push_back(language + " main window: " + p);
    for (const MainMenuEntry& e : Main_Menu_Tree()) {
      const std::string name(e.name);
      if (e.parent.empty() || name == "-" || kNotWalked.count(name)) continue;
      QAction* action = window->Menu_Action(name);
      if (!action || !action->isEnabled() || !action->isVisible()) continue;
      SCOPED_TRACE(name);
      Walk(name, language, [&] { action->trigger(); });
      state.run.str_Admin_Log_On = "YES";  // an entry may log off (the idle rules)
      state.log_on.str_Log_On_Level = "0";
    }
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
      const std::string name = button->objectName().toStdString();
      if (name.rfind("Cmd", 0) != 0 || kNotWalked.count(name) || !button->isVisible() || !button->isEnabled()) continue;
      SCOPED_TRACE(name);
      Walk(name, language, [&] { button->click(); });
    }
    Walk_Report_Options(language);
  }

  FixedClock clock{LocalDateTime{2026, 12, 15, 10, 20, 0}};
  MainState state;
  MainTimings timings;
  std::unique_ptr<MainProgram> program;
  std::unique_ptr<FrmMain> window;
  std::set<QWidget*> before_;
  std::vector<std::string> problems_;
  std::map<std::string, std::set<std::string>> opened_;  // entries that opened a window, by language
};

// The live list, the screen a user watches most, in both languages, with a
// call of long texts: each column shows its title and its longest entry
// whole (the destination uncut), and the column between the charge and the
// destination, which shows nothing for these calls, takes no room.
TEST_F(EveryWindowFits, TheLiveListFitsItsTitlesAndLongestEntriesInBothLanguages) {
  state.display_ring = DisplayRing{};
  Store_Display_Line(state.display_ring, Long_Call_Line());
  for (const char* language : {"English", "Thai"}) {
    state.system_keys.str_Language = language;
    window->Show_List_From_Ring();
    QCoreApplication::processEvents();
    QTableView* list = window->Listview_PABX();
    EXPECT_EQ(test::Column_Problems(list), std::vector<std::string>{}) << language;
    // Field 17 (the answer status) is column 17 of the default layout.
    EXPECT_TRUE(list->isColumnHidden(16)) << language << ": the empty column takes " << list->columnWidth(16) << " px";
    const QString destination = QString::fromUtf8(language == std::string("Thai") ? "โทรศัพท์เคลื่อนที่ - กรุงเทพมหานครและปริมณฑล"
                                                                                  : "Mobile - Bangkok and Metropolitan Region");
    const QModelIndex cell = list->model()->index(5, 17);
    EXPECT_EQ(cell.data().toString(), destination) << language;
    EXPECT_LE(list->sizeHintForIndex(cell).width(), list->columnWidth(17) - 1) << language << ": the destination is cut";
    EXPECT_FALSE(test::Save_Screenshot(window.get(), std::string("every_window_live_list_") + language).empty());
  }
}

TEST_F(EveryWindowFits, EveryWindowOfTheMenusAndButtonsInBothLanguages) {
  Walk_All("english");
  EXPECT_GE(opened_["english"].size(), 30u);
  window->Menu_Action("MnuChangeLaunguage")->trigger();
  ASSERT_TRUE(test::Pump_Until([&] { return Settled() && state.system_keys.str_Language == "Thai"; }));
  Walk_All("thai");
  std::string differ;
  for (const auto& [one, other] : {std::pair{"english", "thai"}, std::pair{"thai", "english"}})
    for (const std::string& entry : opened_[one])
      if (!opened_[other].count(entry)) differ += entry + " opens a window in " + one + " only\n";
  EXPECT_EQ(differ, "");
  std::string all;
  for (const std::string& p : problems_) all += p + "\n";
  EXPECT_TRUE(problems_.empty()) << problems_.size() << " problems:\n" << all;
}

}  // namespace
}  // namespace ovira
