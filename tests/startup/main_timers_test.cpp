// The main program's clock-driven jobs and watchers, driven by a fixed clock
// and a fresh program state.
#include "main/startup/main_timers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/startup/main_state.h"
#include "main/startup/monthly_mail_guard.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

LocalDateTime At(int year, int month, int day, int hour, int minute) {
  LocalDateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  return t;
}

// What the hooks of a tick were asked to do.
struct HookLog {
  int backups = 0, mails = 0, pauses = 0, resumes = 0, log_offs = 0, starts = 0;
  bool email_enabled = true;
  bool start_works = true;
  std::vector<std::string> closed_titles, closed_windows;
  MidnightHooks Hooks() {
    MidnightHooks h;
    h.run_backup = [this] { ++backups; };
    h.email_button_enabled = [this] { return email_enabled; };
    h.send_mail = [this] { ++mails; };
    h.switch_to_set_mode = [this] { ++pauses; };
    h.scan_data_click = [this] { ++resumes; };
    h.log_off = [this] { ++log_offs; };
    h.ask_window_close = [this](std::string_view code) { closed_windows.emplace_back(code); };
    h.start_web_server = [this] {
      ++starts;
      return start_works;
    };
    h.close_windows = [this](std::string_view t) { closed_titles.emplace_back(t); };
    return h;
  }
};

class MainTimersTest : public test::SettingsTest {
 protected:
  std::unique_ptr<MainState> owned = std::make_unique<MainState>();
  MainState& s = *owned;
  HookLog log;
  void SetUp() override {
    test::SettingsTest::SetUp();
    s.system.nMaxTimer_Open_Now_UnLoad = 30;
    s.system.backup.str_Backup_Ovira_Status = "1";
    s.email_send_time = {"1", "2"};
    s.run.str_Work_State = "Make_Ready";
  }
  MidnightCase Tick(LocalDateTime at) {
    FixedClock clock(at);
    return Midnight_Timer_Tick(s, clock, log.Hooks());
  }
};

// The mail day and hour are whole numbers; a day the month lacks runs
// on its last day.
TEST(MonthlyMailDue, NumbersComparedAsNumbersAndShortMonthsRunOnTheirLastDay) {
  struct Case {
    const char* day;
    const char* hour;
    LocalDateTime now;
    bool due;
  } cases[] = {
      {"1", "2", At(2026, 3, 1, 2, 0), true},
      {"01", "02", At(2026, 3, 1, 2, 30), true},      // leading zeros no longer hide the day
      {" 1 ", "2", At(2026, 3, 1, 2, 0), true},
      {"1", "2", At(2026, 3, 1, 3, 0), false},
      {"31", "9", At(2026, 2, 28, 9, 0), true},       // February's last day stands for the 31st
      {"30", "9", At(2024, 2, 29, 9, 0), true},       // in a leap year too
      {"29", "9", At(2024, 2, 28, 9, 0), false},      // 29 exists in a leap February
      {"31", "9", At(2026, 4, 30, 9, 0), true},
      {"31", "9", At(2026, 5, 30, 9, 0), false},      // May has its 31st
      {"", "2", At(2026, 3, 1, 2, 0), false},
      {"x", "2", At(2026, 3, 1, 2, 0), false},
      {"32", "2", At(2026, 3, 31, 2, 0), false},
      {"1", "24", At(2026, 3, 1, 0, 0), false},
      {"-1", "2", At(2026, 3, 1, 2, 0), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Monthly_Mail_Due(c.day, c.hour, c.now), c.due) << c.day << " " << c.hour << " " << c.now.day;
}

TEST_F(MainTimersTest, EachTickRunsExactlyOneJobOfTheTimeOfDay) {
  struct Case {
    LocalDateTime at;
    const char* send_day;
    const char* send_hour;
    MidnightCase expected;
    int backups, mails;
  } cases[] = {
      {At(2026, 3, 5, 0, 0), "1", "2", MidnightCase::Daily_Reset, 0, 0},
      {At(2026, 3, 5, 22, 0), "1", "2", MidnightCase::Backup, 1, 0},
      {At(2026, 3, 5, 23, 0), "1", "2", MidnightCase::Quiet, 0, 0},
      {At(2026, 3, 1, 2, 10), "1", "2", MidnightCase::Monthly_Mail, 0, 1},
      {At(2026, 3, 5, 14, 7), "1", "2", MidnightCase::Idle_Close, 0, 0},
      // The backup minute wins over a mail hour of 22; the mail starts at 22:01.
      {At(2026, 3, 1, 22, 0), "1", "22", MidnightCase::Backup, 1, 0},
      {At(2026, 3, 1, 22, 1), "1", "22", MidnightCase::Monthly_Mail, 0, 1},
  };
  for (const Case& c : cases) {
    s.main_timers = {};
    log = {};
    s.email_send_time = {c.send_day, c.send_hour};
    EXPECT_EQ(Tick(c.at), c.expected) << c.at.hour << ":" << c.at.minute;
    EXPECT_EQ(log.backups, c.backups) << c.at.hour << ":" << c.at.minute;
    EXPECT_EQ(log.mails, c.mails) << c.at.hour << ":" << c.at.minute;
    EXPECT_FALSE(s.main_timers.bReload_Save_Error_Records);
    EXPECT_TRUE(s.display_ring.bWeb_Monitor_Due);
  }
}

TEST_F(MainTimersTest, OnceGuardsHoldForTheMinuteAndTheHourAndOpenAgainAfter) {
  Tick(At(2026, 3, 5, 22, 0));
  Tick(At(2026, 3, 5, 22, 0));
  EXPECT_EQ(log.backups, 1);
  Tick(At(2026, 3, 1, 2, 0));
  Tick(At(2026, 3, 1, 2, 59));
  EXPECT_EQ(log.mails, 1);
  EXPECT_EQ(s.run.int_Idle_Minutes, 0);  // no idle count in those minutes
  Tick(At(2026, 3, 5, 22, 1));           // an ordinary tick opens both guards
  EXPECT_TRUE(s.main_timers.str_Backup_Done.empty());
  EXPECT_TRUE(s.main_timers.str_Email_Run_Done.empty());
  Tick(At(2026, 3, 6, 22, 0));
  EXPECT_EQ(log.backups, 2);

  // Backup switched off: nothing at 22:00.
  s.main_timers = {};
  s.system.backup.str_Backup_Ovira_Status = "0";
  Tick(At(2026, 3, 7, 22, 0));
  EXPECT_EQ(log.backups, 2);

  // A mail run still going: this month's run is dropped (and logged), not
  // tried again within the hour.
  log.email_enabled = false;
  Tick(At(2026, 4, 1, 2, 0));
  log.email_enabled = true;
  Tick(At(2026, 4, 1, 2, 1));
  EXPECT_EQ(log.mails, 1);
}

// The monthly run's guard lives on disk: after a restart (fresh memory)
// within the hour, a run that began and did not end runs again with the
// mails it sent still noted; once it has ended it does not run again; the
// next month starts with nothing noted.
TEST_F(MainTimersTest, TheMonthlyRunsGuardOnDiskOutlivesARestart) {
  app.Make_Folder("Temp");
  Tick(At(2026, 3, 1, 2, 0));
  EXPECT_EQ(log.mails, 1);
  EXPECT_EQ(s.run.str_Email_Monthly_Run, "202603");
  ASSERT_TRUE(Note_Monthly_Mail_Sent("202603", Summary_Mail_Name(4)));

  s.main_timers = {};
  Tick(At(2026, 3, 1, 2, 30));
  EXPECT_EQ(log.mails, 2) << "a run that did not end runs again";
  EXPECT_TRUE(Load_Monthly_Mail_Guard().Sent_In("202603", "Schedule-4"));

  ASSERT_TRUE(End_Monthly_Mail_Run("202603"));
  s.main_timers = {};
  Tick(At(2026, 3, 1, 2, 45));
  EXPECT_EQ(log.mails, 2) << "a run that ended does not";
  EXPECT_TRUE(app.Diag_Has("mail", "the monthly mail run of 202603 has already gone out"));

  Tick(At(2026, 3, 5, 14, 7));  // an ordinary tick opens the hour's guard
  Tick(At(2026, 4, 1, 2, 0));
  EXPECT_EQ(log.mails, 3);
  EXPECT_FALSE(Load_Monthly_Mail_Guard().Sent_In("202604", "Schedule-4"));
}

TEST_F(MainTimersTest, TheDailyResetClearsTheDayAndLogsOffOnlyWhenReady) {
  s.current_site.str_Current_Carry_Date = "05/03";
  s.sites.str_Site_Carry_Date[4] = "05/03";
  s.sites.str_Site_Reload_Carry_Date[9] = "01/03";
  s.day_counters.LblCountAll = "812";
  s.day_counters.LblErrShow = "3";
  s.leg_rings.nec_live[0].Write(LegSlot{"101", "021234567", "T1", "LOC", "05/03/2026", "23:58:00", "1:00"});
  s.leg_rings.nec_reload[0].Write(LegSlot{"101", "021234567", "R1", "LOC", "05/03/2026", "23:58:00", "1:00"});
  s.run.int_Idle_Minutes = 12;
  // Like the program's own pause: "REC" becomes "SET".
  MidnightHooks hooks = log.Hooks();
  hooks.switch_to_set_mode = [this] {
    ++log.pauses;
    s.run.str_Rec_Set_Mode = "SET";
  };
  FixedClock clock(At(2026, 3, 6, 0, 0));
  EXPECT_EQ(Midnight_Timer_Tick(s, clock, hooks), MidnightCase::Daily_Reset);
  EXPECT_TRUE(s.current_site.str_Current_Carry_Date.empty());
  EXPECT_TRUE(s.sites.str_Site_Carry_Date[4].empty());
  EXPECT_TRUE(s.sites.str_Site_Reload_Carry_Date[9].empty());
  EXPECT_EQ(s.day_counters.LblCountAll, "0");
  EXPECT_EQ(s.day_counters.LblErrShow, "0");
  EXPECT_TRUE(s.leg_rings.nec_live[0].Slot(1).Trunk.empty());
  EXPECT_EQ(s.leg_rings.nec_live[0].Write_Index(), 1);
  EXPECT_EQ(s.leg_rings.nec_reload[0].Slot(1).Trunk, "R1");  // a reload's ring is its own  // a reload's ring is its own
  EXPECT_EQ(log.pauses, 1);
  EXPECT_EQ(log.resumes, 1);
  EXPECT_EQ(log.log_offs, 1);
  EXPECT_EQ(s.run.int_Idle_Minutes, 12);
  EXPECT_TRUE(std::filesystem::exists(app / "Setting" / "Dialcode.ini"));

  // Busy with a batch: the day's counters and the log-on stay.
  s.run.bBusy = true;
  s.day_counters.LblCountAll = "5";
  log = {};
  Tick(At(2026, 3, 7, 0, 0));
  EXPECT_EQ(s.day_counters.LblCountAll, "5");
  EXPECT_EQ(log.log_offs, 0);
}

TEST_F(MainTimersTest, IdleWindowsAreAskedToCloseAtTheLimit) {
  s.run.str_Open_Report_Window = "engbil";
  s.run.str_Open_Trunk_Window = "THATRK";
  s.run.str_Open_Criteria_Window = "OTHER";
  for (int i = 1; i < 30; ++i) Tick(At(2026, 3, 5, 10, i));
  EXPECT_EQ(s.main_timers.LblTimerUnLoad, "29");
  EXPECT_TRUE(log.closed_windows.empty());
  Tick(At(2026, 3, 5, 10, 30));
  EXPECT_EQ(s.main_timers.LblTimerUnLoad, "0");
  EXPECT_EQ(log.closed_windows, (std::vector<std::string>{"ENGBIL", "THATRK"}));
}

TEST_F(MainTimersTest, TheWebWatchdogRestartsASilentServer) {
  s.run.bWeb_Server_Running = true;
  struct Case {
    const char* reboot;
    const char* beat;  // nullptr: key absent
    const char* beat_after;
    int starts;
    int closes;
  } cases[] = {
      {"0", "0", "1", 0, 0},
      {"0", "5", "6", 0, 2},   // six silent ticks: its windows are closed
      {"0", "6", "0", 1, 0},   // the seventh starts it again
      {"0", nullptr, "99", 0, 0},  // an empty heartbeat counts from the start
      {"0", "99", "99", 0, 0},     // and keeps the watchdog off until the server writes "0"
      {"0", "88", "89", 0, 0},
      {"0", "89", "89", 0, 0},
      {"1", "3", "3", 1, 0},   // the server ended itself: started, heartbeat untouched
      {"x", "2", "3", 0, 0},
  };
  for (const Case& c : cases) {
    log = {};
    Write_Ini_String("Systems", "OviraWSReboot", c.reboot, Configuration_Ini());
    Write_Ini_String("Systems", "OviraWSServerOnChk", c.beat ? c.beat : "", Configuration_Ini());
    Tick(At(2026, 3, 5, 10, 0));
    EXPECT_EQ(Get("Systems", "OviraWSServerOnChk"), c.beat_after) << c.reboot << "/" << (c.beat ? c.beat : "");
    EXPECT_EQ(log.starts, c.starts) << c.beat_after;
    EXPECT_EQ(log.closed_titles.size(), static_cast<size_t>(c.closes)) << c.beat_after;
    if (std::string(c.reboot) == "1") {
      EXPECT_EQ(Get("Systems", "OviraWSReboot"), "0");
    }
  }
  // A start that fails does not stop the ticks.
  log.start_works = false;
  Write_Ini_String("Systems", "OviraWSServerOnChk", "6", Configuration_Ini());
  Tick(At(2026, 3, 5, 10, 1));
  EXPECT_EQ(Get("Systems", "OviraWSServerOnChk"), "0");
  // Not started by this program: no watchdog.
  s.run.bWeb_Server_Running = false;
  Tick(At(2026, 3, 5, 10, 2));
  EXPECT_EQ(Get("Systems", "OviraWSServerOnChk"), "0");
}

TEST_F(MainTimersTest, LogOffAfterTwentyIdleMinutesOfALoggedOnOperator) {
  int log_offs = 0;
  auto off = [&] { ++log_offs; };
  // Nobody logged on.
  s.log_on.str_Log_On_Level = "99";
  s.run.LblLogOn = "Admin Log Off";
  s.run.int_Log_Off_Idle_Minutes = 4;
  EXPECT_FALSE(Log_Off_Timer_Tick(s, off));
  EXPECT_EQ(s.run.int_Log_Off_Idle_Minutes, 0);
  EXPECT_EQ(s.run.LblLogOn, "Admin Log Off");

  // A user of level 3; a dialog open holds the count.
  s.log_on.str_Log_On_Level = "3";
  Log_Off_Timer_Tick(s, off);
  EXPECT_EQ(s.run.LblLogOn, "User Log On  1");
  s.run.str_Rec_Set_Mode = "SET";
  Log_Off_Timer_Tick(s, off);
  EXPECT_EQ(s.run.int_Log_Off_Idle_Minutes, 0);
  EXPECT_EQ(s.run.LblLogOn, "User Log On");
  s.run.str_Rec_Set_Mode = "REC";

  // The administrator, idle for 20 ticks.
  s.run.str_Admin_Log_On = "YES";
  s.log_on.str_Log_On_Level = "0";
  for (int i = 1; i < 20; ++i) EXPECT_FALSE(Log_Off_Timer_Tick(s, off));
  EXPECT_EQ(s.run.LblLogOn, "Admin Log On  19");
  EXPECT_TRUE(Log_Off_Timer_Tick(s, off));
  EXPECT_EQ(log_offs, 1);
  EXPECT_EQ(s.run.int_Log_Off_Idle_Minutes, 0);
  EXPECT_FALSE(s.main_timers.bTextShowRamCount_Visible);
}

TEST_F(MainTimersTest, LinkLampReadsTheShownSitesPortStatusExactly) {
  struct Case {
    const char* show_site;
    const char* section;
    const char* value;
    bool green;
  } cases[] = {
      {"0", "Corvex1", "OK", true}, {"1", "Corvex1", "OK", true},   {"4", "Corvex4", "OK", true},
      {"4", "Corvex4", "ok", false}, {"4", "Corvex4", "ERR", false}, {"0", "Corvex1", "", false},
  };
  for (const Case& c : cases) {
    Write_Ini_String(c.section, "StatusPort", c.value, Configuration_Ini());
    s.run.str_Show_Site = c.show_site;
    s.main_timers.bShapeComport_Green = !c.green;
    Status_Port_Timer_Tick(s);
    EXPECT_EQ(s.main_timers.bShapeComport_Green, c.green) << c.show_site << " " << c.value;
    Write_Ini_String(c.section, "StatusPort", "", Configuration_Ini());
  }
}

TEST_F(MainTimersTest, HidingTheCollectorWindows) {
  s.sites.str_Site_MultiAction[1] = "1";
  s.sites.str_Site_MultiAction[3] = "1";
  s.appearance.bShow_Com_On = true;
  // PortShow missing: written "0", and the timer stops at once.
  EXPECT_TRUE(Hide_Serial_Timer_Tick(s));
  EXPECT_EQ(Get("ShowCom", "PortShow"), "0");
  EXPECT_EQ(Get("ShowCom", "Status"), "Communication - OFF");
  EXPECT_FALSE(s.appearance.bShow_Com_On);
  EXPECT_EQ(Get("Corvex3", "Status"), "Communication - OFF");
  EXPECT_EQ(Get("Corvex3", "PortShow"), "0");
  EXPECT_EQ(Get("Corvex2", "Status"), "<absent>");
  Write_Ini_String("ShowCom", "PortShow", "1", Configuration_Ini());
  EXPECT_FALSE(Hide_Serial_Timer_Tick(s));
}

class CollectorWatchdog : public MainTimersTest {
 protected:
  std::vector<int> started;
  int Watch() {
    return Collector_Watchdog_Tick(s, [this](int site) {
      started.push_back(site);
      return true;
    });
  }
  void Report(int site, const char* word) { s.site_link.SiteLinkTable[site][0] = word; }
};

TEST_F(CollectorWatchdog, TheLowestSilentSiteIsRestartedFirstOnePerTick) {
  for (int n : {1, 2, 5}) {
    s.sites.str_Site_MultiAction[n] = "1";
    app.Write("Corvex" + std::to_string(n), "");
  }
  // Site 1 reports every tick, OFF as much as ON; sites 2 and 5 fall silent.
  for (int tick = 1; tick <= 2; ++tick) {
    Report(1, tick == 1 ? "ON" : "OFF");
    EXPECT_EQ(Watch(), 0);
  }
  EXPECT_EQ(s.main_timers.int_Site_Silent_Ticks[2], 2);
  Report(1, "ON");
  EXPECT_EQ(Watch(), 2);
  EXPECT_EQ(s.main_timers.int_Site_Silent_Ticks[2], 0);
  EXPECT_EQ(s.main_timers.int_Site_Silent_Ticks[5], 2);  // not looked at on that tick
  EXPECT_FALSE(s.main_timers.bShapeComport_Green);
  Report(1, "ON");
  EXPECT_EQ(Watch(), 5);
  EXPECT_EQ(started, (std::vector<int>{2, 5}));
  EXPECT_EQ(s.main_timers.int_Site_Silent_Ticks[1], 0);
}

TEST_F(CollectorWatchdog, PausesNeedReportsInactiveSitesAndMissingFiles) {
  s.sites.str_Site_MultiAction[3] = "1";
  s.sites.str_Site_MultiAction[4] = "0";
  app.Write("Corvex4", "");
  // Paused by a dialog, busy, or in a reload: nothing is counted.
  s.run.str_Rec_Set_Mode = "SET";
  for (int i = 0; i < 5; ++i) Watch();
  s.run.str_Rec_Set_Mode = "REC";
  s.run.bBusy = true;
  Watch();
  s.run.bBusy = false;
  s.run.str_Work_State = "Reload";
  Watch();
  s.run.str_Work_State = "Make_Ready";
  EXPECT_EQ(s.main_timers.int_Site_Silent_Ticks[3], 0);

  // A site that only sends NEED messages is silent (they leave column 1
  // alone); its file is missing, so the count starts again without a start.
  Apply_Status_Token(s.site_link, "3NEED=OFF", 1);
  s.site_link.str_Site_Port_Status[3] = "ON";
  Watch();
  EXPECT_TRUE(s.site_link.str_Site_Port_Status[3].empty());
  Watch();
  EXPECT_EQ(Watch(), 3);
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(s.main_timers.int_Site_Silent_Ticks[3], 0);
  EXPECT_EQ(s.main_timers.int_Site_Silent_Ticks[4], 0);  // inactive: never counted
}

TEST_F(MainTimersTest, TheLinkListShowsEveryChannelAndClosesSwitchedOffOnes) {
  s.sites.str_Site_MultiAction[1] = "1";
  s.sites.str_Site_MultiAction[5] = "0";
  s.main_timers.int_Site_Silent_Ticks[1] = 2;
  s.site_link.str_Site_Port_Status[1] = "ON";
  s.site_link.SiteLinkTable[1][1] = "1";
  s.site_link.str_Site_Port_Status[5] = "OFF";  // switched off, still reporting
  s.site_link.SiteLinkTable[5][1] = "2";
  std::vector<std::string> closed;
  const auto rows = Show_IP_Link_Status(s, [&](std::string_view t) { closed.emplace_back(t); });
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[2], "   Loss\tChn.\tStatus\tIndex\tReg.");
  EXPECT_EQ(rows[4], "     2\t1\tON\t1\t1");
  EXPECT_EQ(rows[5], "     .\t2\t\t\t");
  EXPECT_EQ(rows[8], "     .\t5\tOFF\t2\t");
  EXPECT_EQ(closed, std::vector<std::string>{"Corvex5"});
  EXPECT_TRUE(s.site_link.str_Site_Port_Status[5].empty());
  EXPECT_TRUE(s.site_link.SiteLinkTable[5][1].empty());
  // Channel 1 is never closed by the list, even when switched off.
  s.sites.str_Site_MultiAction[1] = "0";
  closed.clear();
  Show_IP_Link_Status(s, [&](std::string_view t) { closed.emplace_back(t); });
  EXPECT_TRUE(closed.empty());
}

// ---- Reload batch --------------------------------------------------------

class ReloadBatch : public MainTimersTest {
 protected:
  std::vector<std::string> dispatched;
  std::vector<std::string> sites_selected;
  int refills = 0;
  std::string speed = "100";
  ReloadBatchEnd Batch() {
    ReloadBatchScene scene{s, s.run, speed, {}, {}, {}, {}};
    scene.select_site = [this](std::string_view m) { sites_selected.emplace_back(m); };
    scene.dispatch_line = [this](const std::string& line) {
      dispatched.push_back(line);
      if (line.rfind("BAD", 0) == 0) ++s.counters.LblErrShow;
    };
    scene.refill_live_list = [this] { ++refills; };
    return Reload_Process_Batch(scene);
  }
  void Archive(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    app.Write("Record/DATA-032026.TXT", text);
    ASSERT_EQ(Load_Reload_Archive(app / "Record" / "DATA-032026.TXT", s.pooling), static_cast<long>(lines.size()));
  }
};

TEST_F(ReloadBatch, RejectedLinesCostNoPlaceAndAMarkerSwitchesTheSite) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 120; ++i)
    lines.push_back(i == 10 || i == 20 || i == 30 ? "BAD " + std::to_string(i) : "  line " + std::to_string(i));
  lines[49] = std::string(kChannelMarkerText) + "4";
  Archive(lines);
  EXPECT_EQ(s.pooling.Get(1), "line 1");  // trimmed
  EXPECT_EQ(s.pooling.Get(121), "END");
  s.run.str_Reload_Cursor = "END";  // left by an earlier reload: this one starts at entry 1
  s.counters = {7, 9};
  EXPECT_EQ(Batch(), ReloadBatchEnd::Batch_Full);
  EXPECT_EQ(s.run.str_Reload_Cursor, "103");
  EXPECT_EQ(s.counters.LblErrShow, 3);
  EXPECT_EQ(s.counters.LblCountAll, 102);  // the marker is not a record
  EXPECT_EQ(sites_selected, std::vector<std::string>{std::string(kChannelMarkerText) + "4"});
  EXPECT_EQ(refills, 1);
}

TEST_F(ReloadBatch, ABatchMeetingEndAtOnceDoesNotRefillAndLowerCaseEndEnds) {
  Archive({"a", "b"});
  s.pooling.Put(3, "end");
  s.run.str_Reload_Cursor = "2";
  EXPECT_EQ(Batch(), ReloadBatchEnd::End_Met);
  EXPECT_EQ(s.run.str_Reload_Cursor, "END");
  EXPECT_EQ(refills, 0);
  EXPECT_TRUE(dispatched.empty());
}

// A speed below 1 would let no line count and the reload would never
// move on; it is held to 20..1500.
TEST_F(ReloadBatch, TheSpeedIsHeldToItsRange) {
  struct Case {
    const char* speed;
    long size;
  } cases[] = {{"0", 20}, {"-5", 20}, {"", 20}, {"abc", 20}, {"100", 100}, {"99999", 1500}, {" 250 ", 250}};
  for (const Case& c : cases) EXPECT_EQ(Reload_Batch_Size(c.speed), c.size) << c.speed;
  std::vector<std::string> lines(30, "x");
  Archive(lines);
  speed = "0";
  EXPECT_EQ(Batch(), ReloadBatchEnd::Batch_Full);
  EXPECT_EQ(s.run.str_Reload_Cursor, "20");
}

}  // namespace
}  // namespace ovira
