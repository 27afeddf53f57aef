// The main window's buttons, menus, log-on and log-off, the language switch
// and the e-mail button, driven headless through MainCommands with a window
// stand-in that records which window was asked for and closes it on demand.
#include "main/startup/main_commands.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/intake/trunk_lookup.h"
#include "main/startup/main_parser_services.h"
#include "main/startup/main_texts.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "platform/ini_file.h"
#include "shared/settings_file.h"
#include "shared/user_levels.h"
#include "support/core_app.h"
#include "support/event_pump.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

using Window = MainCommands::Window;

class MainCommandsTest : public test::SettingsTest {
 protected:
  void SetUp() override {
    test::SettingsTest::SetUp();
    test::Core_App();
    timings.TimerPoolingSource = 0;  // no intake in these tests
    // A value of 1 lets these timers fire almost at once when a test pumps events, so the scan
    // after a window closes ends quickly.
    timings.TimerReload = 1;
    timings.TimerAfterTrk = 1;
    Make();
    state.run.str_Work_State = "Make_Ready";
    // Level 99 means that nobody is logged on, and with the level switch at 1 the handlers under
    // rule R refuse. Tests that need the rights call Log_On_As_Administrator.
    state.log_on.str_Log_On_Level = "99";
    state.user_levels.str_Level_Login_Action_Status = "1";
  }
  // The program and its commands, afresh with the timings as they are now.
  void Make() {
    commands.reset();
    program = std::make_unique<MainProgram>(state, host, clock, timings, MainWindowHooks{});
    commands = std::make_unique<MainCommands>(*program);
    commands->open_window = [this](Window w, MainCommands::WindowDone done) {
      opened.push_back(w);
      open_windows.push_back({w, std::move(done)});
      return true;
    };
  }
  void Log_On_As_Administrator() {
    // The administrator is held in two places, this mark and level 0. Some handlers go by the mark
    // and others by the level, so a test that sets just one gets a mixed state.
    state.run.str_Admin_Log_On = "YES";
    state.log_on.str_Log_On_Level = "0";
  }
  // The last window the stand-in holds (of that kind, when given) closes
  // with this result.
  void Close_Window(const std::string& result = "", std::optional<Window> kind = std::nullopt) {
    // Looks from the newest window back to the oldest, so without a kind the innermost one closes.
    // A kind reaches past a newer window, as when the log-on box closes while the options window
    // has already opened on top of it.
    auto it = open_windows.end();
    while (it != open_windows.begin()) {
      --it;
      if (!kind || it->first == *kind) {
        // The callback is moved out and its entry erased before it runs, because it may open
        // another window. That would add to open_windows and could leave the iterator pointing at
        // nothing.
        auto done = std::move(it->second);
        open_windows.erase(it);
        if (done) done(result);
        return;
      }
    }
    FAIL() << "no such window is open";
  }
  bool Pump_Until(const std::function<bool()>& condition) { return test::Pump_Until(condition); }
  // The text of the last message window, empty when none is open.
  std::string Last_Message() { return host.open().empty() ? "" : host.open().back().model->message(); }

  // The program and its commands are declared after the clock, timings, state and host, and so are
  // destroyed before them.
  FixedClock clock{LocalDateTime{2026, 3, 4, 9, 0, 0}};
  MainTimings timings;
  MainState state;
  HeadlessAnnounceHost host;
  std::unique_ptr<MainProgram> program;
  std::unique_ptr<MainCommands> commands;
  std::vector<Window> opened;
  std::vector<std::pair<Window, MainCommands::WindowDone>> open_windows;
};

// ---- Ready guard, log-on rules and the SET/REC round trip ---------------------

enum class Rule { None, R, A_Button, A_Menu, L };

// One row describes one handler, and three tests run over the same table: one for the window and
// the mode, one for the busy program and one for the refusals. A new handler added to the table is
// covered by all three.
struct HandlerCase {
  const char* name;
  std::function<void(MainCommands&)> click;
  Window window;
  Rule rule;
  bool pauses;      // intake paused ("SET") while the window is open
  // Independent of pauses: MnuQEmail leaves intake running while its window is open and still
  // scans after the close.
  bool scan_after;  // back to "REC" once the window has closed
  bool guarded = true;     // refused while the program is busy
  // False in one row, CmdSetTools, which leaves the idle count at 7. That row has to spell out
  // guarded as well, since the values are given in the order of the members.
  bool idle_reset = true;  // the log-off idle count starts again
};

std::vector<HandlerCase> Handler_Cases() {
  using C = MainCommands;
  // The multi-site entry stands here three times because the site decides what it does: it pauses
  // intake and scans afterwards for sites 1 and 4, but does neither for site 5.
  return {
      {"CmdDetail", &C::CmdDetail_Click, Window::Billing, Rule::R, true, true},
      {"CmdAnarize", &C::CmdAnarize_Click, Window::Billing, Rule::R, true, true},
      {"CmdSummary", &C::CmdSummary_Click, Window::Billing, Rule::R, true, true},
      {"CmdTraffic", &C::CmdTraffic_Click, Window::Billing, Rule::R, true, true},
      {"CmdDepartment", &C::CmdDepartment_Click, Window::GroupSet, Rule::A_Button, true, true},
      {"CmdExtension", &C::CmdExtension_Click, Window::ExtSet, Rule::A_Button, true, true},
      {"CmdTrunk", &C::CmdTrunk_Click, Window::TrunkSet, Rule::A_Button, true, true},
      {"CmdSearch", &C::CmdSearch_Click, Window::SearchSet, Rule::None, true, true},
      {"CmdSetTools", &C::CmdSetTools_Click, Window::SpeedReload, Rule::None, true, true, true, false},
      {"MnuLogon", &C::MnuLogon_Click, Window::LogOn, Rule::None, true, true},
      {"MnuChangePassword", &C::MnuChangePassword_Click, Window::ChangePassword, Rule::L, false, false},
      {"MnuUserAccount", &C::MnuUserAccount_Click, Window::UserAccount, Rule::A_Menu, false, false},
      {"MnuAutoSlip", &C::MnuAutoSlip_Click, Window::AutoSlip, Rule::A_Menu, false, false},
      {"MnuChangeRate", &C::MnuChangeRate_Click, Window::ChangeRate, Rule::A_Menu, true, true},
      {"MnuFontOnPrint", &C::MnuFontOnPrint_Click, Window::FontOnPrint, Rule::R, false, false},
      {"MnuFontOnScreen", &C::MnuFontOnScreen_Click, Window::FontOnScreen, Rule::R, false, false},
      {"MnuPrintingSetting", &C::MnuPrintingSetting_Click, Window::PrinterSetting, Rule::R, false, false},
      {"MnuQEmail", &C::MnuQEmail_Click, Window::EmailReport, Rule::A_Menu, false, true},
      {"MnuMultiSite1", [](C& c) { c.MnuMultiSite_Click(1); }, Window::ParameterMultiChannel, Rule::A_Menu, true, true},
      {"MnuMultiSite4", [](C& c) { c.MnuMultiSite_Click(4); }, Window::ParameterMultiChannel, Rule::A_Menu, true, true},
      {"MnuMultiSite5", [](C& c) { c.MnuMultiSite_Click(5); }, Window::ParameterMultiChannel, Rule::A_Menu, false, false},
      {"MnuCallShowAll", &C::MnuCallShowAll_Click, Window::ShowAllCall, Rule::R, true, true},
      {"MnuConfigPort", &C::MnuConfigPort_Click, Window::FormatPabx, Rule::A_Menu, false, false},
      {"MnuChangeExchange", &C::MnuChangeExchange_Click, Window::ZoneSet, Rule::A_Menu, true, true},
      {"MnuPabxName", &C::MnuPabxName_Click, Window::SetPbxName, Rule::A_Menu, false, false},
      {"MnuChangeTimer", &C::MnuChangeTimer_Click, Window::TimeSet, Rule::A_Menu, true, true},
  };
}

// The refusal each rule shows; rule L refuses without a message.
std::string Refusal_Code(Rule rule) {
  // Rules None and L both end in the default. A caller that gets an empty code must expect no
  // message at all, and cannot tell from it whether the handler was refused.
  switch (rule) {
    case Rule::R: return "5030NO";
    case Rule::A_Button:
    case Rule::A_Menu: return "39NO";
    default: return "";
  }
}

TEST_F(MainCommandsTest, EveryHandlerOpensItsWindowInSetModeAndReturnsToRec) {
  state.run.bSingle_Site_Menus_Enabled = true;  // the single-site entries as if enabled
  for (const HandlerCase& c : Handler_Cases()) {
    SCOPED_TRACE(c.name);
    Log_On_As_Administrator();
    opened.clear();
    // The mode, the pause mark and the idle count are put back for each row, since the handlers
    // share one state and the row before may have changed them.
    state.run.str_Rec_Set_Mode = "REC";
    state.run.bIntake_Paused_Mark = false;
    state.run.int_Log_Off_Idle_Minutes = 7;
    c.click(*commands);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], c.window);
    EXPECT_EQ(state.run.str_Rec_Set_Mode, c.pauses ? "SET" : "REC");
    EXPECT_EQ(state.run.int_Log_Off_Idle_Minutes, c.idle_reset ? 0 : 7);
    Close_Window();
    // Waits just for the rows that scan. If the scan were still running, the program would be busy
    // and the next handler would be ignored.
    if (c.scan_after) {
      ASSERT_TRUE(Pump_Until([&] { return state.run.str_Rec_Set_Mode == "REC" && !state.run.bBusy; }));
    }
    EXPECT_TRUE(host.open().empty());
  }
}

TEST_F(MainCommandsTest, ABusyOrUnreadyProgramIgnoresEveryGuardedHandler) {
  state.run.bSingle_Site_Menus_Enabled = true;
  Log_On_As_Administrator();
  for (const char* work_state : {"Make_Ready", "Start"}) {
    for (const HandlerCase& c : Handler_Cases()) {
      SCOPED_TRACE(std::string(c.name) + " " + work_state);
      opened.clear();
      state.run.str_Work_State = work_state;
      // Each round gives a single reason to refuse: a ready program that is busy, then one that is
      // not busy but still in Start. If both held at once, a handler that checks just one of them
      // would still pass.
      state.run.bBusy = std::string(work_state) == "Make_Ready";
      state.run.str_Rec_Set_Mode = "REC";
      c.click(*commands);
      // Written with the guarded mark so that a handler without the guard is expected to open its
      // window; the next line then closes it.
      EXPECT_EQ(opened.empty(), c.guarded);
      if (!opened.empty()) Close_Window();
      EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC");
      // The guard refuses in silence, even where the handler's own rule would have shown a code.
      EXPECT_TRUE(host.open().empty());
    }
  }
}

TEST_F(MainCommandsTest, ARefusedRuleShowsItsCodeOpensNothingAndLeavesIntakeRunning) {
  state.run.bSingle_Site_Menus_Enabled = true;
  for (const HandlerCase& c : Handler_Cases()) {
    // Handlers without a rule would open their window here, so they are left out.
    if (c.rule == Rule::None) continue;
    SCOPED_TRACE(c.name);
    // Nobody logged on while log-on by levels is in force.
    state.run.str_Admin_Log_On = "NO";
    state.log_on.str_Log_On_Level = "99";
    state.announce.str_Announce_Code.clear();
    opened.clear();
    c.click(*commands);
    EXPECT_TRUE(opened.empty());
    const std::string code = Refusal_Code(c.rule);
    if (code.empty()) {
      EXPECT_TRUE(host.open().empty());
    } else {
      ASSERT_EQ(host.open().size(), 1u);
      EXPECT_EQ(state.announce.str_Announce_Code, code);
      // Each refusal is answered before the next handler runs, because the count above expects
      // exactly one open message.
      host.open().back().model->Ok();
      host.Settle();
    }
    // Still REC, so the rule is checked before intake is paused and a refusal has nothing to undo.
    EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC");
  }
}

// Rule R gives way when log-on by levels is off; rule A of the buttons
// takes anything but "NO", that of the menus only "YES"; rule L refuses a
// user of any level.
TEST_F(MainCommandsTest, TheRulesDifferAsTheirCallersTest) {
  struct Case {
    const char* what;
    std::string level_switch, level, admin;
    std::function<void(MainCommands&)> click;
    bool opens;
  };
  // The rows are built so that one value decides. The first and third differ only in the level
  // switch, the second and third only in the level. The two rows for rule A share the switch, the
  // level and an empty mark, and differ only in the handler.
  const std::vector<Case> cases = {
      {"rule R with levels off", "0", "99", "NO", &MainCommands::CmdSummary_Click, true},
      {"rule R with a user", "1", "3", "NO", &MainCommands::CmdSummary_Click, true},
      {"rule R with nobody", "1", "99", "NO", &MainCommands::CmdSummary_Click, false},
      {"button rule A, neither YES nor NO", "1", "0", "", &MainCommands::CmdExtension_Click, true},
      {"menu rule A, neither YES nor NO", "1", "0", "", &MainCommands::MnuUserAccount_Click, false},
      {"rule L, a user of level 1", "1", "1", "NO", &MainCommands::MnuChangePassword_Click, false},
      {"rule L, the administrator", "1", "0", "YES", &MainCommands::MnuChangePassword_Click, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state.user_levels.str_Level_Login_Action_Status = c.level_switch;
    state.log_on.str_Log_On_Level = c.level;
    state.run.str_Admin_Log_On = c.admin;
    opened.clear();
    c.click(*commands);
    EXPECT_EQ(!opened.empty(), c.opens);
    if (!opened.empty()) Close_Window();
    // Answers the refusals; a case that opened its window has no message here and the loop does
    // nothing.
    for (auto& open : host.open()) open.model->Ok();
    host.Settle();
    // The handlers that opened may still be scanning, and a busy program would ignore the next
    // click.
    ASSERT_TRUE(Pump_Until([&] { return !state.run.bBusy; }));
  }
}

// The single-site entries stay shut while the nine sites carry their own
// format, zone, name and timing (start-up shuts them).
TEST_F(MainCommandsTest, SingleSiteEntriesDoNothingWhileDisabled) {
  Log_On_As_Administrator();
  state.run.bSingle_Site_Menus_Enabled = false;
  // An administrator is logged on and the program is ready, so the disabled mark alone can be what
  // stops these four.
  for (auto click : {&MainCommands::MnuConfigPort_Click, &MainCommands::MnuChangeExchange_Click,
                     &MainCommands::MnuPabxName_Click, &MainCommands::MnuChangeTimer_Click})
    ((*commands).*click)();
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC");
}

// The format window stores the first site's own format; its close shows
// that format, not the one of the site the intake made current meanwhile.
TEST_F(MainCommandsTest, TheFormatWindowsCloseShowsTheFirstSitesFormat) {
  Log_On_As_Administrator();
  state.run.bSingle_Site_Menus_Enabled = true;
  // The two formats differ on purpose: the caption after the close shows which of the two was
  // used.
  state.system_keys.str_Current_Pabx = "Panasonic KX-TDA";
  state.sites.str_Site_Pabx[1] = "NEC SMDS";
  commands->MnuConfigPort_Click();
  ASSERT_EQ(opened, std::vector<Window>{Window::FormatPabx});
  Close_Window("Closed");
  EXPECT_EQ(state.run.LblStatusCom, "PABX : NEC SMDS");
  // The current site's format must not reach the general key either, or it would replace the first
  // site's format in the settings.
  EXPECT_NE(Get("Systems", "Pabx"), "Panasonic KX-TDA");
}

// A site's parameter window shows or hides its collector: the key always,
// the status channel only for a collector that reported on it.
TEST_F(MainCommandsTest, ASitesCollectorIsShownAndHidden) {
  state.site_link.SiteLinkTable[3][1].clear();
  // The return value is the site's entry in the link table: empty here, "5" below. The key and the
  // show status change in both cases, so a caller learns from the result whether there is a
  // collector to be told.
  EXPECT_EQ(commands->Show_Site_Collector(3, true), "");
  EXPECT_EQ(Get("Corvex3", "Status"), "Communication - ON");
  EXPECT_EQ(state.site_link.str_Site_Show_Status[3], "ON");
  state.site_link.SiteLinkTable[3][1] = "5";
  EXPECT_EQ(commands->Show_Site_Collector(3, false), "5");
  EXPECT_EQ(Get("Corvex3", "Status"), "Communication - OFF");
  EXPECT_EQ(state.site_link.str_Site_Show_Status[3], "OFF");
  // Site 2 has no key at all, so the call wrote to the section of its own site and no neighbour's.
  EXPECT_EQ(Get("Corvex2", "Status"), "<absent>");
}

// ---- Report buttons -------------------------------------------------------------------

// The processing window closes here without storing anything, as when the
// program has none: the calls are stored in one go before the counters of
// the save timer start again, and the report then reads them.
TEST_F(MainCommandsTest, AReportButtonStoresWaitingCallsBeforeTheCriteriaOpen) {
  Log_On_As_Administrator();
  std::vector<int> counters_when_stored;
  // Copies the three counters at the moment of the store. After the handler has ended they are 0
  // either way, and the order of storing and resetting could no longer be seen.
  program->seams().Store_Pending_Calls = [&] {
    const PendingStoreSchedule& q = state.pending_schedule;
    counters_when_stored = {q.int_Queue_Minutes, q.int_Queue_Unchanged_Ticks, q.int_Queue_Last_Pending};
    state.pending_queue.entries.clear();
  };
  state.pending_queue.entries = {"a", "b"};
  state.pending_schedule.int_Queue_Minutes = 9;
  state.pending_schedule.int_Queue_Unchanged_Ticks = 4;
  state.pending_schedule.int_Queue_Last_Pending = 2;
  // With calls waiting, one click opens the processing window alone. The criteria window follows
  // from that window's close, so the report cannot start on calls that are not stored yet.
  commands->CmdSummary_Click();
  ASSERT_EQ(opened, std::vector<Window>{Window::Processing});
  EXPECT_EQ(state.report_criteria.str_Report_Kind, "Summary");
  Close_Window();
  EXPECT_EQ(counters_when_stored, (std::vector<int>{9, 4, 2})) << "stored first, the counters reset after";
  EXPECT_TRUE(state.pending_queue.entries.empty());
  EXPECT_EQ(state.pending_schedule.LabelType0, "0");
  EXPECT_EQ(opened, (std::vector<Window>{Window::Processing, Window::Billing}));
  EXPECT_EQ(state.pending_schedule.int_Queue_Minutes, 0);
  EXPECT_EQ(state.pending_schedule.int_Queue_Unchanged_Ticks, 0);
  EXPECT_EQ(state.pending_schedule.int_Queue_Last_Pending, 0);
  Close_Window();
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC");
}

// Nobody is logged on here, so rule R refuses the button, yet the form mode and the dial code file
// have changed. Both are written before the rule is checked, and a refusal does not take them
// back.
TEST_F(MainCommandsTest, ARefusedReportButtonHasStillWrittenTheDialCodesAndTheDetailMark) {
  state.port_codes.str_Dial_Code_List.Add("0277");
  commands->CmdDetail_Click();
  EXPECT_EQ(state.announce.str_Announce_Code, "5030NO");
  EXPECT_EQ(state.run.str_Form_Setting_Mode, "Detail");
  EXPECT_NE(app.Read("Setting/Dialcode.ini").find("0277"), std::string::npos);
}

TEST_F(MainCommandsTest, AFindSwitchedOnInsideAReportGoesOffWhenTheCriteriaClose) {
  Log_On_As_Administrator();
  commands->CmdTraffic_Click();
  // Set between the click and the close, while the criteria window is open, so what clears it can
  // only be the second half of the handler.
  state.day_counters.LblFind = "Find";  // switched on from inside the report
  state.find.str_Find_Pattern_1 = "02";
  state.find.str_Find_In_DialNumber = "1";
  Close_Window();
  EXPECT_EQ(state.day_counters.LblFind, "");
  EXPECT_EQ(state.find.str_Find_Pattern_1, "");
  EXPECT_EQ(state.find.str_Find_In_DialNumber, "0");
}

// ---- Find, print, property list --------------------------------------------------------

TEST_F(MainCommandsTest, FindSetsItsLabelOnlyForATickedFieldWithAPattern) {
  struct Case {
    const char* what;
    std::string result, field, pattern;
    std::string label;
    bool redrawn;
  };
  // The label needs a ticked field and a pattern together. The redraw depends on the result alone:
  // "Search" asks for it even when the label stays empty, and a cancelled window does not,
  // although its field and pattern are filled in.
  const std::vector<Case> cases = {
      {"ticked with a pattern", "Search", "1", "02", "Find", true},
      {"patterns without a ticked field", "Search", "0", "02", "", true},
      {"ticked without patterns", "Search", "1", "", "", true},
      {"cancelled", "", "1", "02", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state.day_counters.LblFind.clear();
    state.run.str_Deferred_Action.clear();
    commands->CmdSearch_Click();
    EXPECT_EQ(state.run.str_Rec_Set_Mode, "SET");
    // Field and pattern are filled in while the window is open, as the real window would do, and
    // read when it closes.
    state.find.str_Find_In_Extension = c.field;
    state.find.str_Find_Pattern_8 = c.pattern;
    Close_Window(c.result);
    EXPECT_EQ(state.day_counters.LblFind, c.label);
    EXPECT_EQ(state.run.str_Deferred_Action, c.redrawn ? "Search" : "");
    ASSERT_TRUE(Pump_Until([&] { return state.run.str_Rec_Set_Mode == "REC" && !state.run.bBusy; }));
  }
}

TEST_F(MainCommandsTest, PrintingTheLiveListReturnsToRecWhileThePropertyListStaysPaused) {
  Log_On_As_Administrator();
  std::vector<std::string> printed;
  // Replaces the print question with one that notes the source and reports itself done at once, so
  // the mode can be checked straight after the click.
  commands->confirm_print = [&](const std::string& source, std::function<void()> done) {
    printed.push_back(source);
    done();
  };
  for (auto click : {&MainCommands::CmdPrintMain_Click, &MainCommands::MnuPrinting_Click}) {
    state.run.str_Print_Source = "Connection";
    ((*commands).*click)();
    EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC");
    state.run.str_Print_Source = "Property";
    ((*commands).*click)();
    // The property list is itself shown with intake paused, so printing it must not start intake
    // again. The live list has no such reason to stay in SET.
    EXPECT_EQ(state.run.str_Rec_Set_Mode, "SET");
    // Put back by hand, since the print of the property list has left SET and the second handler
    // should start from REC.
    state.run.str_Rec_Set_Mode = "REC";
  }
  EXPECT_EQ(printed, (std::vector<std::string>{"Connection", "Property", "Connection", "Property"}));
}

TEST_F(MainCommandsTest, ThePropertyButtonShowsTheListPausedAndItsTimerEndsItAfterTenMinutes) {
  // Changed before Make, which builds the program and its commands from the timings as they are at
  // that moment.
  timings.Timer_Close_Proprety = 1;
  Make();
  Log_On_As_Administrator();
  commands->CmdProperty_Click();
  EXPECT_TRUE(state.run.bProperty_View);
  EXPECT_EQ(state.run.str_Print_Source, "Property");
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "SET");
  ASSERT_TRUE(Pump_Until([&] { return !state.run.bProperty_View; }));
  // The timer counts its ticks and closes the list at the tenth. With a timing of 1 the ten ticks
  // pass quickly here.
  EXPECT_EQ(state.run.int_Property_Close_Ticks, 10);
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC");
  EXPECT_EQ(state.run.str_Print_Source, "Connection");
  EXPECT_FALSE(commands->Timer_Close_Proprety.isActive());
}

// ---- Size buttons -----------------------------------------------------------------------

TEST_F(MainCommandsTest, SizeButtonsMoveBothMarginsByTwentyTwips) {
  struct Case {
    const char* what;
    std::function<void(MainCommands&)> click;
    int clicks;
    std::string main_before, report_before;
    std::string main_after, report_after;
    const char* main_key;
    const char* report_key;
  };
  // Up and left add 20 to both margins, down and right take 20 away. Three clicks on down bring
  // 2160 to 2100. Blanks around a number are ignored, and an empty key or "wide" counts as 0 and
  // ends at -20. 10.5 and 11.5 end at 30 and 32, both even. 32760 + 20 would be 32780 and is held
  // at 32767.
  const std::vector<Case> cases = {
      {"v three times", &MainCommands::CmdSizeDown_Click, 3, "2160", "2690", "2100", "2630", "Main", "Report"},
      {"^ once", &MainCommands::CmdSizeUp_Click, 1, "2160", " 2690 ", "2180", "2710", "Main", "Report"},
      {"< once", &MainCommands::CmdSizeLeft_Click, 1, "240", "240", "260", "260", "W-Main", "W-Report"},
      {"> on empty and non-numeric keys", &MainCommands::CmdSizeRight_Click, 1, "", "wide", "-20", "-20", "W-Main",
       "W-Report"},
      {"< rounds a half to the even neighbour", &MainCommands::CmdSizeLeft_Click, 1, "10.5", "11.5", "30", "32",
       "W-Main", "W-Report"},
      {"< stays in the 16-bit range", &MainCommands::CmdSizeLeft_Click, 1, "32760", "0", "32767", "20", "W-Main",
       "W-Report"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ini_Put(Configuration_Ini(), "ValueWidhtDelete", c.main_key, c.main_before);
    Ini_Put(Configuration_Ini(), "ValueWidhtDelete", c.report_key, c.report_before);
    int layouts = 0;
    // Counts the layouts, which must match the clicks: each click redraws the window once, for
    // both margins together.
    commands->relayout = [&] { ++layouts; };
    // No guard: they work while the program is busy.
    state.run.bBusy = true;
    // Each click goes on from the value the one before has stored, so three clicks on down pass
    // through 2140 and 2120.
    for (int i = 0; i < c.clicks; ++i) c.click(*commands);
    state.run.bBusy = false;
    EXPECT_EQ(Get("ValueWidhtDelete", c.main_key), c.main_after);
    EXPECT_EQ(Get("ValueWidhtDelete", c.report_key), c.report_after);
    EXPECT_EQ(layouts, c.clicks);
    // The height margin is compared as a floating-point number and the width margin as a whole
    // number, after the type each one is kept in.
    if (std::string(c.main_key) == "Main")
      EXPECT_EQ(state.appearance.nMain_Height_Margin, std::stod(c.main_after));
    else
      EXPECT_EQ(state.appearance.int_Main_Width_Margin, std::stoi(c.main_after));
  }
}

// ---- The trunk names in the leg rings --------------------------------------------------------

TrunkRow Trunk_Row(const std::string& number, const std::string& name) {
  TrunkRow row{};
  row[0] = "Trk";
  // The column constants count from 1 and the row's array from 0, hence the - 1.
  row[kTrunkColPortName - 1] = name;
  row[kTrunkColPortNumber - 1] = number;
  return row;
}

TEST_F(MainCommandsTest, RenameLegRingTrunksMapsEachSlotByTheTrunkTable) {
  TrunkTable& t = state.directory.trunks;
  // Trunk 01 appears again further down as LATER-01. The first row found wins, so the slot must
  // become CO-01.
  Append_Trunk_Row(t, Trunk_Row("01", "CO-01"));
  Append_Trunk_Row(t, Trunk_Row("02", ""));
  Append_Trunk_Row(t, Trunk_Row("01", "LATER-01"));
  Append_Trunk_Row(t, Trunk_Row("", ""));  // the walk ends here
  Append_Trunk_Row(t, Trunk_Row("03", "CO-03"));
  struct Case {
    const char* what;
    std::string before, after;
  };
  // The number is compared without its blanks, so " 01 " finds trunk 01. Where the row has no name
  // the slot keeps its text exactly, blanks included. Trunk 03 has a name, but stands behind the
  // row without a number and is not reached.
  const std::vector<Case> cases = {
      {"blanks around the number", " 01 ", "CO-01"},
      {"a row without a name", " 02 ", " 02 "},
      {"behind a row without a number", "03", "03"},
      {"no such trunk", "77", "77"},
  };
  LegRings& rings = state.leg_rings;
  for (size_t i = 0; i < cases.size(); ++i) {
    // Fills a live ring from slot 1 upwards and a reload ring from slot 5000 downwards. A rename
    // that skipped one kind of ring, or stopped before the high slots, would leave one of the two
    // unchanged.
    rings.nec_live[0].Put(static_cast<int>(i) + 1, LegSlot{"201", "02", cases[i].before, "2", "", "", ""});
    rings.mv1_reload[2].Put(5000 - static_cast<int>(i), LegSlot{"201", "02", cases[i].before, "2", "", "", ""});
  }
  commands->Rename_Leg_Ring_Trunks();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(rings.nec_live[0].Slot(static_cast<int>(i) + 1).Trunk, cases[i].after);
    EXPECT_EQ(rings.mv1_reload[2].Slot(5000 - static_cast<int>(i)).Trunk, cases[i].after);
  }
}

TEST_F(MainCommandsTest, RenameLegRingTrunksNeverReadsRowTwentyThousand) {
  TrunkTable& t = state.directory.trunks;
  // Adds 19,999 rows, each with a number so that the walk does not end early at a blank one. LAST
  // thereby becomes row 20,000. If that row were read the slot would change to CO-LAST, so the
  // unchanged text below shows that the walk stops before it.
  for (int r = 1; r < 20000; ++r) Append_Trunk_Row(t, Trunk_Row("P" + std::to_string(r), ""));
  Append_Trunk_Row(t, Trunk_Row("LAST", "CO-LAST"));
  Append_Trunk_Row(t, Trunk_Row("P19999-named", "CO-19999"));
  state.leg_rings.nec_live[0].Put(1, LegSlot{"201", "02", "LAST", "2", "", "", ""});
  commands->Rename_Leg_Ring_Trunks();
  EXPECT_EQ(state.leg_rings.nec_live[0].Slot(1).Trunk, "LAST");
}

// The trunk window's close reads the trunk table again and maps the rings.
TEST_F(MainCommandsTest, TheTrunkButtonReloadsTheTrunksAndRenamesTheLegsAfterItsWindow) {
  // Uses a real database file, because the trunk window's close reads the table again through this
  // connection and not from memory.
  const auto file = app.Make_Folder("Data") / "DataPhone.db";
  ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
  state.directory_database.DataPhone_Connection = Open_Database(file, DbAccess::ReadWrite);
  Log_On_As_Administrator();
  // No trunk 05 is known yet, so the slot can get its name only from the table as it is read after
  // the window.
  state.leg_rings.nec_live[0].Put(1, LegSlot{"201", "02", "05", "2", "", "", ""});
  commands->CmdTrunk_Click();
  EXPECT_TRUE(state.run.bBusy);
  EXPECT_EQ(state.run.str_Open_Setting_Window, "Trunk");
  // The window adds trunk 05.
  SQLite::Statement ins(*state.directory_database.DataPhone_Connection,
                        "INSERT INTO DataTrunk (Type, PortName, PortNumber) VALUES ('Trk', 'CO-05', '05')");
  ins.exec();
  Close_Window();
  // The reading and the renaming are not finished when Close_Window returns; they are done by the
  // time the program is no longer busy.
  ASSERT_TRUE(Pump_Until([&] { return !state.run.bBusy; }));
  // Rows are counted from 1, and the trunk just inserted is the only one in the table.
  EXPECT_EQ(Find_Trunk_Row_Number(state.directory.trunks, "05"), 1);
  EXPECT_EQ(state.leg_rings.nec_live[0].Slot(1).Trunk, "CO-05");
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC");
}

// The automatic log-off does not count while the service rate window is open.
TEST_F(MainCommandsTest, TheServiceRateWindowMarksItselfOpenUntilItCloses) {
  Log_On_As_Administrator();
  commands->MnuChangeRate_Click();
  EXPECT_EQ(state.run.str_Open_Setting_Window, "ChangeRate");
  Close_Window();
  // The open mark is checked after the scan has ended and not straight after the close.
  ASSERT_TRUE(Pump_Until([&] { return state.run.str_Rec_Set_Mode == "REC" && !state.run.bBusy; }));
  EXPECT_EQ(state.run.str_Open_Setting_Window, "");
}

// ---- Log-on and log-off -----------------------------------------------------------------------

class LogOnCommandsTest : public MainCommandsTest {
 protected:
  // Builds on the base fixture: writes the defaults file, loads the log-on settings and the level
  // table from it, and opens an empty directory for the words that delete from it. The file has to
  // be there before the two loads.
  void SetUp() override {
    MainCommandsTest::SetUp();
    std::string d = "[Defaults]\n";
    for (int n = 1; n <= 8; ++n) d += "User" + std::to_string(n) + "_Password=pw-" + std::to_string(n) + "\n";
    d += "Level1_Word=first-word\n";
    app.Write("Setting/Defaults.ini", d);
    Load_Log_On_Settings(state.user_levels);
    Load_User_Level_Table(state.user_levels.UserLevelTable);
    // Starts from OFF, so that a later ON can come only from a log-on that wrote the key.
    Ini_Put(Configuration_Ini(), "Password", "Status", "OFF");
    const auto file = app.Make_Folder("Data") / "DataPhone.db";
    ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
    state.directory_database.DataPhone_Connection = Open_Database(file, DbAccess::ReadWrite);
  }
  // The log-on box takes the text and closes as it would.
  void Log_On_Box(const std::string& typed) {
    // Goes through the real check, Log_On_Ok, and not just the window's close, so whatever the
    // typed text sets off happens before the second half of the handler runs.
    commands->MnuLogon_Click();
    ASSERT_EQ(opened.back(), Window::LogOn);
    LogOnContext ctx = commands->Log_On_Context();
    const LogOnOutcome out = Log_On_Ok(ctx, typed);
    ASSERT_TRUE(out.close) << typed;
    // Names the kind because a word may already have opened another window, and the newest one
    // would then be the wrong one to close. The result is empty when the text was accepted without
    // being a log-on.
    Close_Window(out.logged_on ? "LogOn" : "", Window::LogOn);
  }
  // Both are needed: a scan still running keeps the program busy, and a click in that time would
  // be ignored.
  bool Settled() { return state.run.str_Rec_Set_Mode == "REC" && !state.run.bBusy; }
};

TEST_F(LogOnCommandsTest, TheAdministratorsLogOnSetsTheStatusKeyTheLabelAndRedraws) {
  Log_On_Box("pw-2");
  EXPECT_EQ(state.run.str_Admin_Log_On, "YES");
  EXPECT_EQ(Get("Password", "Status"), "ON");
  EXPECT_EQ(state.run.LblLogOn, "Admin Log On");
  EXPECT_TRUE(state.run.bLblLogOn_Blue);
  EXPECT_TRUE(state.run.bSize_Buttons_Visible);
  // The log-on leaves its redraw as a deferred action. The pump below then waits for the program
  // to come back to REC.
  EXPECT_EQ(state.run.str_Deferred_Action, "Log");
  ASSERT_TRUE(Pump_Until([&] { return Settled(); }));
}

TEST_F(LogOnCommandsTest, AUsersLogOnKeepsTheStatusKey) {
  // Set again after SetUp has loaded the log-on settings into the same structure, so the test does
  // not depend on what the loading left in this field.
  state.user_levels.str_Level_Login_Action_Status = "1";
  Log_On_Box("@first-word");
  EXPECT_EQ(state.log_on.str_Log_On_Level, "1");
  // The key tells of the administrator alone. A user's log-on changes the level and the label but
  // leaves the key at OFF.
  EXPECT_EQ(Get("Password", "Status"), "OFF");
  EXPECT_EQ(state.run.LblLogOn, "User Log On");
  EXPECT_EQ(state.run.str_Deferred_Action, "Log");
  ASSERT_TRUE(Pump_Until([&] { return Settled(); }));
}

TEST_F(LogOnCommandsTest, ABoxClosedWithoutALogOnReturnsToRecWithoutARedraw) {
  commands->MnuLogon_Click();
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "SET");
  Close_Window("");
  // The mode is REC straight after the close, without pumping events: when nobody has logged on
  // there is nothing to redraw and no scan to wait for.
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC");
  EXPECT_EQ(state.run.str_Deferred_Action, "");
  EXPECT_EQ(state.run.LblLogOn, "Admin Log Off");
}

TEST_F(LogOnCommandsTest, MaintenanceWordsReloadTheirTableOrRedrawInTheirLanguage) {
  struct Case {
    const char* word;
    std::string message;  // second line of the message shown, empty for none
    std::string redraw;
  };
  // The deletion words answer with a message and ask for no redraw. CONFIG does the reverse: it
  // shows no message, opens the options window and asks for the redraw under "Lang", not "Log".
  const std::vector<Case> cases = {
      {"SSRRPEJGNIIML", "Clear data all Trunks / Routes ... OK", ""},
      {"MPWYWL 4", "Clear - Some Trunks / Routes ... OK", ""},
      {"JPZZGJOEIVINYJYSE", "Clear data all Extension / Users ... OK", ""},
      {"BXAGDJBUKCWV", "Clear data all Extension / Users ... OK", ""},
      {"UYRMEQ 101,102", "Clear - Extension number / Users ... OK", ""},
      {"CONFIG", "", "Lang"},
  };
  // The words are typed by an administrator who is already logged on, and the last check of each
  // round makes sure that the word has not changed that.
  Log_On_Box("pw-1");
  ASSERT_TRUE(Pump_Until([&] { return Settled(); }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // A trunk and an extension the tables held before the word.
    Append_Trunk_Row(state.directory.trunks, Trunk_Row("9999", "OLD"));
    // These rows are put into memory and not into the database. A table found empty later must
    // therefore have been read again, as it would still hold its row if just the database had been
    // changed.
    state.directory.extensions.rows.push_back(ExtensionRow{});
    // The log-on before the loop left "Log" here, and each round must show what its own word asks
    // for.
    state.run.str_Deferred_Action.clear();
    Log_On_Box(c.word);
    if (std::string(c.word) == "CONFIG") {
      // The options window is open: nothing follows the box until it closes.
      EXPECT_EQ(opened.back(), Window::SpeedReload);
      EXPECT_EQ(state.run.str_Deferred_Action, "");
      EXPECT_EQ(state.run.str_Rec_Set_Mode, "SET");
      Close_Window("", Window::SpeedReload);
    }
    if (c.message.empty()) {
      EXPECT_TRUE(host.open().empty());
    } else {
      ASSERT_EQ(host.open().size(), 1u);
      EXPECT_NE(Last_Message().find(c.message), std::string::npos) << Last_Message();
      host.open().back().model->Ok();
      host.Settle();
      // The table was read again from the emptied directory.
      const bool trunks = c.message.find("Trunks") != std::string::npos;
      // Looks at the one table the message speaks of; the test makes no claim about the other.
      if (trunks)
        EXPECT_TRUE(state.directory.trunks.rows.empty());
      else
        EXPECT_TRUE(state.directory.extensions.rows.empty());
    }
    EXPECT_EQ(state.run.str_Deferred_Action, c.redraw);
    ASSERT_TRUE(Pump_Until([&] { return Settled(); }));
    EXPECT_EQ(state.run.str_Admin_Log_On, "YES");
    // Clears both tables, so that rows added for this word do not reach the next round.
    state.directory.trunks = {};
    state.directory.extensions = {};
  }
}

// A deletion word is followed by one message: its failure alone when the
// directory refused it, its confirmation when it went through. A later
// log-on carries no word out again.
TEST_F(LogOnCommandsTest, ADeletionWordShowsOneMessageItsFailureOrItsConfirmation) {
  SQLite::Database& db = *state.directory_database.DataPhone_Connection;
  db.exec("INSERT INTO DataTrunk (Type, Inner, PortNumber) VALUES ('TRK', '[ PABX ]', '1001')");
  // The trigger makes SQLite abort each DELETE on the trunk table, which plays a directory that
  // refuses the change while the connection itself still works.
  db.exec("CREATE TRIGGER KeepTrunks BEFORE DELETE ON DataTrunk BEGIN SELECT RAISE(ABORT, 'refused'); END");
  Log_On_Box("pw-1");
  ASSERT_TRUE(Pump_Until([&] { return Settled(); }));
  struct Case {
    bool refused;
    std::string message;
    int trunks;  // the trunk left in the directory
  };
  // The refused case comes first because the second needs the same trunk to be there still. The
  // count goes from 1, with the trigger in place, to 0 once it has been dropped.
  const Case cases[] = {
      {true, "Nothing was deleted: the directory could not be changed.", 1},
      {false, "Clear data all Trunks / Routes ... OK", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    if (!c.refused) db.exec("DROP TRIGGER KeepTrunks");
    Log_On_Box("SSRRPEJGNIIML");
    ASSERT_EQ(host.open().size(), 1u);
    EXPECT_NE(Last_Message().find(c.message), std::string::npos) << Last_Message();
    if (c.refused) {
      // The confirmation starts with "Clear", so this finds a message that joins the failure and
      // the confirmation.
      EXPECT_EQ(Last_Message().find("Clear"), std::string::npos) << Last_Message();
    }
    host.open().back().model->Ok();
    host.Settle();
    // After the answer no second message may follow; the count of one above was taken before it.
    EXPECT_TRUE(host.open().empty());
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM DataTrunk WHERE PortNumber = '1001'").getInt(), c.trunks);
    ASSERT_TRUE(Pump_Until([&] { return Settled(); }));
  }
  // Logs off and on again with a plain password. A word remembered from the loop would show its
  // message a second time here.
  commands->MnuLogoff_Click();
  ASSERT_TRUE(Pump_Until([&] { return Settled(); }));
  Log_On_Box("pw-1");
  EXPECT_TRUE(host.open().empty()) << Last_Message();
  ASSERT_TRUE(Pump_Until([&] { return Settled(); }));
}

// The error-records word switches the one flag the reload's parser reads.
TEST_F(LogOnCommandsTest, TheErrorRecordsWordSwitchesWhatTheReloadParserReads) {
  Log_On_Box("pw-1");
  ASSERT_TRUE(Pump_Until([&] { return Settled(); }));
  MainParserWiring wiring;
  // The same word is typed twice: the first time it switches the flag on, the second time off.
  for (bool expected : {true, false}) {
    LogOnContext ctx = commands->Log_On_Context();
    Log_On_Ok(ctx, "errlog");
    // Reads the flag through the run data made for the reload edition of the parser, not from the
    // state, so it also covers the way from the switch to the parser.
    EXPECT_EQ(Main_Parser_Run(wiring, state, clock, ParserEdition::Reload).bReload_Save_Error_Records, expected);
  }
}

TEST_F(LogOnCommandsTest, TheResizeWordShowsTheSizeButtonsUntilTheirTimerHidesThem) {
  timings.TimerDoReSize = 1;
  Make();
  Log_On_As_Administrator();
  // Gives the margin a value of its own, so the 1500 found below must have been read from the
  // settings when the word was typed.
  Ini_Put(Configuration_Ini(), "ValueWidhtDelete", "Main", "1500");
  Ini_Put(Configuration_Ini(), "ValueWidhtDelete", "AutoNewVersion", "Yes");
  LogOnContext ctx = commands->Log_On_Context();
  Log_On_Ok(ctx, "resize");
  EXPECT_TRUE(state.run.bSize_Buttons_Visible);
  EXPECT_EQ(state.appearance.nMain_Height_Margin, 1500);
  ASSERT_TRUE(Pump_Until([&] { return !state.run.bSize_Buttons_Visible; }));
}

// What a log-off leaves, whoever asks for it.
struct LoggedOff {
  std::string admin, level, label, status_key, deferred;
  bool blue, size_buttons, email_button;
  // Compares member by member, so the test can hold each of the three log-offs against one
  // expected value.
  bool operator==(const LoggedOff&) const = default;
};

// Runs one log-off by each route from the same starting point. A step added for one route and
// forgotten in another shows up here as a difference.
TEST_F(LogOnCommandsTest, MenuIdleAndMidnightLogOffsLeaveTheSameState) {
  timings.TimerMidnight = 1;
  std::vector<LoggedOff> after;
  for (const char* who : {"menu", "idle", "midnight"}) {
    SCOPED_TRACE(who);
    Log_On_Box("pw-1");
    ASSERT_TRUE(Pump_Until([&] { return Settled(); }));
    // Shown by hand before each log-off, so that finding it hidden afterwards tells something.
    state.run.bCmdDoSendEmail_Visible = true;
    ASSERT_EQ(Get("Password", "Status"), "ON");
    if (std::string(who) == "menu") {
      commands->MnuLogoff_Click();
    } else if (std::string(who) == "idle") {
      // One tick from 19 idle minutes is enough for the log-off. The tick gets the Log_Off hook
      // that the commands have put into the program's seams.
      state.run.int_Log_Off_Idle_Minutes = 19;
      state.run.bIntake_Paused_Mark = false;  // the polling tick's picture is back
      ASSERT_TRUE(Log_Off_Timer_Tick(state, program->seams().Log_Off));
    } else {
      // Ten seconds past midnight on the next day. The timer is armed by hand and the log-off
      // comes from its tick, so the test has to wait for it.
      clock.Set(LocalDateTime{2026, 3, 5, 0, 0, 10});
      Arm_Timer(program->TimerMidnight, 1);
      ASSERT_TRUE(Pump_Until([&] { return state.run.str_Admin_Log_On == "NO"; }));
      // Stops the timer so that no further midnight tick can change the state while the result is
      // collected.
      program->TimerMidnight.stop();
    }
    // Collected before events are pumped, while the redraw asked for by the log-off can still be
    // read as the deferred action.
    after.push_back({state.run.str_Admin_Log_On, state.log_on.str_Log_On_Level, state.run.LblLogOn,
                     Get("Password", "Status"), state.run.str_Deferred_Action, state.run.bLblLogOn_Blue,
                     state.run.bSize_Buttons_Visible, state.run.bCmdDoSendEmail_Visible});
    ASSERT_TRUE(Pump_Until([&] { return Settled(); }));
  }
  const LoggedOff expected{"NO", "99", "Admin Log Off", "OFF", "Log", false, false, false};
  for (const LoggedOff& a : after) EXPECT_EQ(a, expected);
}

TEST_F(LogOnCommandsTest, AUsersLogOffReturnsToRecWithoutARedrawAndSizeButtonsGoEvenWhenBusy) {
  state.user_levels.str_Level_Login_Action_Status = "1";
  Log_On_Box("@first-word");
  ASSERT_TRUE(Pump_Until([&] { return Settled(); }));
  // Removes the "Log" left by the log-on, so that an empty value below shows that a user's log-off
  // asks for no redraw.
  state.run.str_Deferred_Action.clear();
  commands->MnuLogoff_Click();
  EXPECT_EQ(state.log_on.str_Log_On_Level, "99");
  EXPECT_EQ(state.run.str_Deferred_Action, "");
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC");
  state.run.bSize_Buttons_Visible = true;
  // A busy program ignores the guarded handlers, but the log-off hides the size buttons all the
  // same, so they must be hidden before the guard is tested.
  state.run.bBusy = true;
  commands->MnuLogoff_Click();
  EXPECT_FALSE(state.run.bSize_Buttons_Visible);
}

// ---- Exit -------------------------------------------------------------------------------------------

TEST_F(MainCommandsTest, ExitReachesTheCloseGateOnlyOutsideThePropertyList) {
  // While the property list is shown, exit does nothing at all, even for an administrator: neither
  // the question nor a refusal appears.
  state.run.bProperty_View = true;
  Log_On_As_Administrator();
  commands->MnuExit_Click();
  EXPECT_TRUE(host.open().empty());

  state.run.bProperty_View = false;
  // The administrator mark is still YES here, yet the answer is the refusal 29NO. For the exit the
  // level decides.
  state.log_on.str_Log_On_Level = "3";  // a user
  commands->MnuExit_Click();
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_EQ(state.announce.str_Announce_Code, "29NO");
  host.open().back().model->Ok();
  host.Settle();

  Log_On_As_Administrator();
  commands->MnuExit_Click();
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_NE(Last_Message().find("Are you sure to close ...  Ovira Systems   !!!"), std::string::npos);
  // Cancel ends the matter and the program runs on; the shutdown must not begin before the
  // question has been confirmed.
  host.open().back().model->Cancel();
  host.Settle();
  EXPECT_FALSE(program->shutdown_done());
}

// ---- The language switch ------------------------------------------------------------------------------

TEST_F(MainCommandsTest, TheLanguageSwitchSetsCaptionsAndTipsSavesTheKeyAndRedraws) {
  state.system_keys.str_Language = "English";
  Set_Main_Texts(state.run, "English");
  // The switch turns to the other language, so starting from English the first click gives Thai
  // and the second brings English back.
  for (const std::string language : {"Thai", "English"}) {
    SCOPED_TRACE(language);
    commands->MnuChangeLaunguage_Click();
    // The language is kept in three places, two in the state and one in the settings, and one
    // click has to change all of them together.
    EXPECT_EQ(state.system_keys.str_Language, language);
    EXPECT_EQ(state.charge.str_Language, language);
    EXPECT_EQ(Get("Systems", "Lang"), language);
    // Checks the menu and the button tips against their own tables, so a new entry is covered
    // without a change here. Entries named "-" are separators and have no text to compare.
    for (std::span<const MainMenuEntry> table : {Main_Menu_Tree(), Main_Button_Tips()})
      for (const MainMenuEntry& e : table)
        if (e.name != "-") {
          EXPECT_EQ(Main_Text(state.run, e.name), language == "Thai" ? e.thai : e.english) << e.name;
        }
    EXPECT_EQ(state.run.str_Deferred_Action, "Lang");
    EXPECT_TRUE(state.run.bBusy);
    // The redraw keeps the program busy, and a second click before it ends would be ignored, as
    // the next test shows.
    ASSERT_TRUE(Pump_Until([&] { return state.run.str_Rec_Set_Mode == "REC" && !state.run.bBusy; }));
  }
  // The window is back in English, but this entry reads Thai: it names the language that a click
  // would switch to.
  EXPECT_EQ(Main_Text(state.run, "MnuChangeLaunguage"), " ภาษาไทย");
  // In a Qt menu text a single ampersand marks the shortcut letter, so it takes two to show one.
  EXPECT_EQ(Main_Text(state.run, "MnuManagement"), " Screen && Print");
}

TEST_F(MainCommandsTest, TheLanguageSwitchDoesNothingWhileBusy) {
  state.system_keys.str_Language = "English";
  state.run.bBusy = true;
  commands->MnuChangeLaunguage_Click();
  EXPECT_EQ(state.system_keys.str_Language, "English");
  EXPECT_EQ(Get("Systems", "Lang"), "<absent>");
}

// ---- The e-mail button ------------------------------------------------------------------------------------

TEST_F(MainCommandsTest, TheEmailButtonArmsTheQueueRunOnlyWhileTheMenuEntryIsEnabled) {
  int runs = 0;
  commands->run_email_queue = [&] { ++runs; };
  // While the menu entry is disabled a click on the button has no effect: it stays enabled and its
  // timer is not started.
  state.run.bMnuQEmail_Enabled = false;
  commands->CmdDoSendEmail_Click();
  EXPECT_TRUE(state.run.bCmdDoSendEmail_Enabled);
  EXPECT_FALSE(commands->TimerDoSendQEmail.isActive());

  state.run.bMnuQEmail_Enabled = true;
  commands->CmdDoSendEmail_Click();
  EXPECT_FALSE(state.run.bCmdDoSendEmail_Enabled);
  EXPECT_TRUE(commands->TimerDoSendQEmail.isActive());
  // The run starts 1650 ms after the click. The button is disabled for that time already, so a
  // second click cannot start a second run.
  EXPECT_EQ(commands->TimerDoSendQEmail.interval(), 1650);
  // The midnight mail trigger sees the button as it is.
  EXPECT_FALSE(program->seams().midnight.email_button_enabled());
  commands->TimerDoSendQEmail.setInterval(1);
  ASSERT_TRUE(Pump_Until([&] { return runs == 1; }));
  // The timer stops after one tick, so one click gives one run.
  EXPECT_FALSE(commands->TimerDoSendQEmail.isActive());
  // The run holds the other jobs back; an automatic run starts before schedule 1.
  EXPECT_EQ(state.run.str_Work_State, "QMail");
  EXPECT_TRUE(state.run.bBusy);
  EXPECT_EQ(state.run.str_Email_Schedule_Number, "0");
  // The run ends when this is called, not when run_email_queue returns. Until then the program
  // stays in QMail and busy, and the guarded handlers stay shut.
  commands->Email_Queue_Done();
  EXPECT_EQ(state.run.str_Work_State, "Make_Ready");
  EXPECT_FALSE(state.run.bBusy);
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC");
  EXPECT_TRUE(program->seams().midnight.email_button_enabled());
  // The midnight trigger goes the same way as a click: it disables the button and starts the
  // timer, so the run that follows can be tested below without clicking again.
  program->seams().midnight.send_mail();
  EXPECT_FALSE(state.run.bCmdDoSendEmail_Enabled);

  // A manual run starts at the schedule picked.
  state.run.str_Email_Queue_Mode = "Manual";
  state.run.str_Email_Manual_Schedule = "7";
  // Shortened again, because the new start from the midnight trigger does not keep the interval
  // set for the first run.
  commands->TimerDoSendQEmail.setInterval(1);
  ASSERT_TRUE(Pump_Until([&] { return runs == 2; }));
  EXPECT_EQ(state.run.str_Email_Schedule_Number, "7");
  commands->Email_Queue_Done();
}

TEST_F(MainCommandsTest, TheScheduleEditorsCloseRecountsTheSchedulesAndAManualPickStartsTheQueue) {
  Log_On_As_Administrator();
  state.email_send_time.str_Email_Send_Day = "5";
  state.email_send_time.str_Email_Send_Hour = "9";
  commands->MnuQEmail_Click();
  // Written while the editor is open, as the editor would do it. The numbers 2 and 9 leave gaps,
  // yet the label shows < 2 >: the schedules that exist are counted, not the highest number.
  app.Write("Setting/Schedule.ini", "[Schedule-2]\nType=Summary\n[Schedule-9]\nType=Detail\n");
  // The result "Manual" is what starts the queue, which is checked by the disabled button and the
  // running timer below.
  Close_Window("Manual", Window::EmailReport);
  EXPECT_EQ(state.run.LblEmail, "E-Mail < 2 > : Every : 5 of month at : 9:00");
  EXPECT_FALSE(state.run.bCmdDoSendEmail_Enabled);
  EXPECT_TRUE(commands->TimerDoSendQEmail.isActive());
}

TEST_F(MainCommandsTest, TheMonthlyMailRunsTheEmailButton) {
  state.email_send_time.str_Email_Send_Day = "5";
  state.email_send_time.str_Email_Send_Hour = "9";
  // The fifth at 9:30 matches the day and lies within the hour set above. The tick gets this clock
  // directly, since the fixture's own stands on the fourth.
  FixedClock mail_day{LocalDateTime{2026, 3, 5, 9, 30, 0}};
  Midnight_Timer_Tick(state, mail_day, program->seams().midnight);
  EXPECT_FALSE(state.run.bCmdDoSendEmail_Enabled);
  EXPECT_TRUE(commands->TimerDoSendQEmail.isActive());
}

// The program outlives the window's commands: their hooks go with them.
TEST_F(MainCommandsTest, TheCommandsTakeTheirHooksAlongWhenTheyEnd) {
  EXPECT_TRUE(program->seams().Log_Off);
  // Ends the commands alone. Their hooks refer to them, so a program that kept them would call
  // into an object that no longer exists.
  commands.reset();
  EXPECT_FALSE(program->seams().Log_Off);
  EXPECT_FALSE(program->seams().midnight.send_mail);
  state.log_on.str_Log_On_Level = "0";
  state.run.str_Admin_Log_On = "YES";
  state.run.int_Log_Off_Idle_Minutes = 19;
  // The hook is empty by now, and the idle log-off must still go through and report true without
  // it.
  EXPECT_TRUE(Log_Off_Timer_Tick(state, program->seams().Log_Off));
}

}  // namespace
}  // namespace ovira
