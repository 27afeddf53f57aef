// The small units of start-up: program log, autostart entry, timer
// intervals, work modes and the status-channel tokens.
#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "main/intake/hand_off_intake.h"
#include "main/startup/autostart.h"
#include "main/startup/main_timings.h"
#include "main/startup/program_log.h"
#include "main/startup/site_link.h"
#include "main/startup/work_modes.h"
#include "support/core_app.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// Month, day and time parts are padded to two digits, so 5 January 09:03:07 becomes
// 20260105-090307 and lines sort by time as text. The file gets CRLF line ends, and the closing
// entry adds a rule of 42 dashes that sets one run apart from the next.
TEST(ProgramLog, LinesCarryTheStampWithLeadingZeros) {
  EXPECT_EQ(Program_Log_Line({2026, 1, 5, 9, 3, 7}, kLogRunning), "20260105-090307= Ovira is Running ... Completed");
  test::TempApp app;
  const FixedClock clock({2026, 12, 31, 23, 59, 58});
  Log_Program_Preparing(clock);
  Log_Program_Closed(clock);
  EXPECT_EQ(app.Read("OviraLog.txt"), "20261231-235958= Ovira is Preparing ... Start\r\n"
                                      "20261231-235958= Ovira is Closed ...\r\n" +
                                          std::string(42, '-') + "\r\n");
}

class Autostart : public test::SettingsTest {
 protected:
  // Points the autostart folder into the test's own folder, so that no test writes into the real
  // user's configuration. The xdg folder is not created here; one test relies on its absence.
  void SetUp() override {
    test::SettingsTest::SetUp();
    ::setenv("XDG_CONFIG_HOME", (app / "xdg").c_str(), 1);
  }
};

// The check compares the program's path with the one stored in str_Registry_PathFocus and writes
// the entry when they differ. That is how a user's choice to remove the entry survives later
// starts from the same place.
TEST_F(Autostart, FirstStartWritesTheEntryAndAnUntickedEntryStaysRemoved) {
  const fs::path program = app / "Ovira";
  RunKeyCheck check = Start_Up_Run_Key_Check(program);
  EXPECT_TRUE(check.enabled);
  EXPECT_TRUE(check.ticked);
  EXPECT_EQ(Get("Systems", "str_Registry_PathFocus"), program.string());
  const std::string entry = app.Read("xdg/autostart/Ovira.desktop");
  EXPECT_NE(entry.find("Exec=\"" + program.string() + "\"\n"), std::string::npos) << entry;

  // Plays the user unticking autostart: the entry file goes, the remembered path stays.
  ASSERT_TRUE(Set_Run_Key_Value("Ovira", app.path(), false));
  check = Start_Up_Run_Key_Check(program);  // same path as last time: nothing written
  EXPECT_FALSE(check.ticked);
  EXPECT_FALSE(fs::exists(app / "xdg/autostart/Ovira.desktop"));

  // A moved folder registers the new path.
  const fs::path moved = app / "moved" / "Ovira";
  // The path now differs from the remembered one, so the entry is written again although it had
  // been unticked.
  check = Start_Up_Run_Key_Check(moved);
  EXPECT_TRUE(check.ticked);
  EXPECT_NE(app.Read("xdg/autostart/Ovira.desktop").find(moved.string()), std::string::npos);
}

// The file name decides: "ovira-dev" is not "Ovira", so neither the entry nor the remembered path
// is written.
TEST_F(Autostart, AProgramUnderAnotherNameRegistersNothing) {
  const RunKeyCheck check = Start_Up_Run_Key_Check(app / "ovira-dev");
  EXPECT_FALSE(check.enabled);
  EXPECT_FALSE(check.ticked);
  EXPECT_EQ(Get("Systems", "str_Registry_PathFocus"), "<absent>");
  EXPECT_FALSE(fs::exists(app / "xdg"));
}

TEST_F(Autostart, EntryFolderFollowsXdgConfigHomeOrHome) {
  EXPECT_EQ(Autostart_Entry_File("Ovira"), app / "xdg/autostart/Ovira.desktop");
  ::setenv("XDG_CONFIG_HOME", "", 1);
  // An empty XDG_CONFIG_HOME counts as unset, as the XDG base directory rules ask, and the path
  // falls back to .config under HOME.
  const char* home = std::getenv("HOME");
  EXPECT_EQ(Autostart_Entry_File("Ovira"), fs::path(home ? home : ".") / ".config/autostart/Ovira.desktop");
}

TEST_F(Autostart, SpecialCharactersOfThePathAreEscapedInTheExecLine) {
  // The desktop entry format escapes twice: once for the quoted Exec argument and once for the
  // string value. A quote or dollar sign in the path therefore ends up with two backslashes before
  // it in the file. The program's name is appended to the folder given.
  ASSERT_TRUE(Set_Run_Key_Value("Ovira", "/opt/a \"b\" $c", true));
  EXPECT_NE(app.Read("xdg/autostart/Ovira.desktop").find("Exec=\"/opt/a \\\\\"b\\\\\" \\\\$c/Ovira\"\n"),
            std::string::npos);
}

// An interval of 0 never ticks.
TEST(TimerIntervals, ZeroMeansStopped) {
  // Qt timers need the application object's event handling, so it has to exist before the first
  // one starts.
  test::Core_App();
  QTimer timer;
  // A plain QTimer with interval 0 fires at every turn of the event loop; the helper must stop it
  // instead.
  Arm_Timer(timer, 0);
  EXPECT_FALSE(timer.isActive());
  Arm_Timer(timer, 50);
  EXPECT_TRUE(timer.isActive());
  Set_Timer_Interval(timer, 0);
  EXPECT_FALSE(timer.isActive());
  // The new interval is still kept, ready for the next start.
  Set_Timer_Interval(timer, 70);  // a stopped timer stays stopped
  EXPECT_FALSE(timer.isActive());
  EXPECT_EQ(timer.interval(), 70);
}

TEST(TimerIntervals, InjectedTimingsTakeOnlyKnownNamesAndWholeNumbers) {
  MainTimings t;
  // Spaces around names and values and the trailing comma are accepted, and so is 0. The unknown
  // name is skipped, while -1 and "x" leave their timers at the defaults of 59000 and 10000.
  Apply_Timings_Text(t, " StartWaitTicks = 1 ,TimerOpenAppStep=20,Bogus=5,TimerMidnight=-1,TimerTCP1=x,CloseSettle=0,");
  EXPECT_EQ(t.StartWaitTicks, 1);
  EXPECT_EQ(t.TimerOpenAppStep, 20);
  EXPECT_EQ(t.CloseSettle, 0);
  EXPECT_EQ(t.TimerMidnight, 59000);
  EXPECT_EQ(t.TimerTCP1, 10000);
}

// The busy mark and the counters are plain values.
TEST(WorkModes, ReadyGuardAndLogOnRules) {
  struct {
    const char* state;
    bool busy;
    bool ready;
  } guard[] = {{"Make_Ready", false, true}, {"Make_Ready", true, false}, {"Continues", false, false}, {"", false, false}};
  // Entry is granted only in Make_Ready with the busy mark off. The idle minutes start at 7 to
  // show that a refused entry resets them too.
  for (const auto& c : guard) {
    MainRunState run;
    run.str_Work_State = c.state;
    run.bBusy = c.busy;
    run.int_Log_Off_Idle_Minutes = 7;
    EXPECT_EQ(Common_Entry(run), c.ready) << c.state << c.busy;
    EXPECT_EQ(run.int_Log_Off_Idle_Minutes, 0);
  }
  // Status "1" is the one that looks at the level: 3 passes, 9 and 99 are refused. Under "0" and
  // "2" the levels tried here pass.
  struct {
    const char* status;
    const char* level;
    bool allowed;
  } rule_r[] = {{"0", "99", true}, {"1", "99", false}, {"1", "9", false}, {"1", "3", true}, {"2", "0", true}};
  for (const auto& c : rule_r) EXPECT_EQ(Rule_R_Allows(c.status, c.level), c.allowed) << c.status << "/" << c.level;
  // The two forms differ on an empty log-on value: the button accepts it, the menu refuses it.
  EXPECT_TRUE(Rule_A_Allows_Button(""));
  EXPECT_FALSE(Rule_A_Allows_Menu(""));
  EXPECT_FALSE(Rule_A_Allows_Button("NO"));
  EXPECT_TRUE(Rule_A_Allows_Menu("YES"));
}

TEST(WorkModes, SetModePausesOnlyWhenReadyAndScanDataResumes) {
  test::Core_App();
  QTimer polling;
  MainRunState run;
  IntakeState intake;
  // Outside Make_Ready the switch must change nothing: mode, pause mark and polling timer stay as
  // they were.
  run.str_Work_State = "Continues";
  polling.start(1000);
  Switch_To_Set_Mode(run, polling);
  EXPECT_EQ(run.str_Rec_Set_Mode, "REC");
  EXPECT_FALSE(run.bIntake_Paused_Mark);
  EXPECT_TRUE(polling.isActive());

  run.str_Work_State = "Make_Ready";
  Switch_To_Set_Mode(run, polling);
  EXPECT_EQ(run.str_Rec_Set_Mode, "SET");
  EXPECT_TRUE(run.bIntake_Paused_Mark);
  EXPECT_FALSE(polling.isActive());

  // A busy program refuses the way back, and the mode remains SET.
  run.bBusy = true;
  EXPECT_FALSE(Scan_Data_Click(run, intake, polling, 1000));
  EXPECT_EQ(run.str_Rec_Set_Mode, "SET");
  run.bBusy = false;
  // Set beforehand so that the reset to normal intake is visible: returning also leaves the
  // property view and puts the print source back to "Connection".
  run.bProperty_View = true;
  run.str_Print_Source = "Property";
  EXPECT_TRUE(Scan_Data_Click(run, intake, polling, 1000));
  EXPECT_TRUE(intake.bRead_At_Once) << "the first poll back from SET reads at once";
  EXPECT_EQ(run.str_Rec_Set_Mode, "REC");
  EXPECT_EQ(run.str_Print_Source, "Connection");
  EXPECT_FALSE(run.bProperty_View);
  EXPECT_TRUE(polling.isActive());
}

// Tokens are cut from the front of the buffer, and what remains is kept for the next read.
// "1PORT=O" stays because it may still become ON or OFF; text that cannot begin a token, such as
// "xx" or "junk", is dropped. A token without a site digit is still returned.
TEST(StatusTokens, TakenInOrderAcrossReads) {
  struct {
    const char* read;
    std::vector<std::string> tokens;
    const char* kept;
  } cases[] = {
      {"1PORT=ON", {"1PORT=ON"}, ""},
      {"1PORT=ON2PORT=OFF", {"1PORT=ON", "2PORT=OFF"}, ""},
      {"xx3NEED=OFF\r\n", {"3NEED=OFF"}, ""},
      {"1PORT=O", {}, "1PORT=O"},
      {"PORT=OFF", {"PORT=OFF"}, ""},
      {"0PORT=ON", {"0PORT=ON"}, ""},
      {"junk", {}, ""},
  };
  for (const auto& c : cases) {
    std::string buffer = c.read;
    EXPECT_EQ(Take_Status_Tokens(buffer), c.tokens) << c.read;
    EXPECT_EQ(buffer, c.kept) << c.read;
  }
  // The same buffer must be passed again with the new bytes appended: "4PORT=O" plus "FF"
  // completes one token.
  std::string split = "4PORT=O";
  EXPECT_TRUE(Take_Status_Tokens(split).empty());
  split += "FF";
  EXPECT_EQ(Take_Status_Tokens(split), std::vector<std::string>{"4PORT=OFF"});
}

class StatusTokenEffects : public test::SettingsTest {};

TEST_F(StatusTokenEffects, EachTokenSetsTheSiteRowAndKeys) {
  SiteLinkState link;
  Clear_Site_Link_State(link);
  // The leading digit picks the site's row, and the last argument is stored in its column 1. The
  // StatusPort key is shared by all sites, so the latest port token decides it.
  EXPECT_EQ(Apply_Status_Token(link, "3PORT=ON", 2), StatusTokenEffect::PortOn);
  EXPECT_EQ(link.SiteLinkTable[3][0], "ON");
  EXPECT_EQ(link.SiteLinkTable[3][1], "2");
  EXPECT_EQ(link.str_Site_Port_Status[3], "ON");
  EXPECT_EQ(Get("ShowCom", "StatusPort"), "OK");
  EXPECT_EQ(Apply_Status_Token(link, "3PORT=OFF", 4), StatusTokenEffect::PortOff);
  EXPECT_EQ(link.SiteLinkTable[3][1], "4");
  EXPECT_EQ(Get("ShowCom", "StatusPort"), "ERR");
  // Starts as ON so that the change made by the token can be seen.
  link.str_Site_Show_Status[5] = "ON";
  EXPECT_EQ(Apply_Status_Token(link, "5NEED=OFF", 1), StatusTokenEffect::NeedOff);
  EXPECT_EQ(link.str_Site_Show_Status[5], "OFF");
  EXPECT_EQ(Get("Corvex5", "Status"), "Communication - OFF");
  // Without a site digit the token is reported as a message of its own kind. Digit 0 names no
  // site, so it has no effect and row 0 stays empty.
  EXPECT_EQ(Apply_Status_Token(link, "PORT=ON", 1), StatusTokenEffect::BarePortMessage);
  EXPECT_EQ(Apply_Status_Token(link, "0PORT=ON", 1), StatusTokenEffect::None);
  EXPECT_TRUE(link.SiteLinkTable[0][1].empty());
}

}  // namespace
}  // namespace ovira
