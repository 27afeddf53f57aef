#include "main/startup/main_program.h"
#include "main/startup/main_texts.h"

#include <QCoreApplication>
#include <QStringList>

#include "main/rating/calculation_file.h"
#include "main/rating/rate_code_files.h"
#include "main/startup/autostart.h"
#include "main/startup/main_commands.h"
#include "main/startup/program_log.h"
#include "platform/app_path.h"
#include "main/store/call_store.h"
#include "platform/diag_log.h"
#include "shared/appearance_settings.h"
#include "shared/option_loader_chain.h"
#include "shared/sites.h"
#include "shared/status_keys.h"
#include "shared/text.h"

namespace ovira {

namespace {

std::filesystem::path Program_File() {
  std::string name = "Ovira";
  if (QCoreApplication::instance()) {
    const QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) {
      const std::string first = std::filesystem::path(args.first().toStdString()).filename().string();
      if (!first.empty()) name = first;
    }
  }
  return App_Path() / name;
}

}  // namespace

// The second phase: settings, lists and tables loaded step by step. Each step
// runs guarded: a failure is logged with its name and the next step runs.
void MainProgram::Phase_Two() {
  Phase_Two_Settings();
  Phase_Two_Sites_And_Lists();
  Phase_Two_Tables_And_Files();
  Guarded(DiagEvent::Store, "month index pass", [&] {
    const LocalDateTime now = clock_.Now();
    month_index_pass_.Begin(now.year * 100LL + now.month);
  });
  phase_two_done_ = true;
  Refresh();
}

// The log-on state, system and view settings, the caption and the first
// deferred action; the main window is shown at the end.
void MainProgram::Phase_Two_Settings() {
  MainState& s = state_;
  MainRunState& run = s.run;
  auto step = [this](std::string_view name, const std::function<void()>& body) {
    Guarded(DiagEvent::Startup, name, body);
  };

  step("web service menu", [&] {
    run.bWeb_Start_Done.clear();
    run.bMnuWebService_Visible = true;
    run.MnuWebService_Caption = " Web Service  < Stop >";
  });
  step("logged-off state", [&] {
    run.str_Admin_Log_On = "NO";
    Set_Password_Status_Off();
    run.LblLogOn = "Admin Log Off";
    Load_Log_On_Settings(s.user_levels);
    s.log_on = LogOnState{};
    s.log_on.str_Log_On_Level = "99";
  });
  step("Load_System_Settings", [&] { Load_System_Settings(s.system); });
  step("live list and reload state", [&] {
    s.reload.Max_Papx_View = 300;
    Clear_Display_Ring(s.display_ring);
    s.reload.str_Reload_Speed = "100";
    run.str_Print_Source = "Connection";
  });
  step("Load_Language_And_Fonts", [&] {
    Load_Language_And_Fonts(s.system_keys, s.first_run);
    Set_Main_Texts(run, s.system_keys.str_Language);
  });
  step("caption", [&] {
    if (auto caption = Show_Main_Caption_PABX_Name(run.str_Main_Title)) run.str_Main_Caption = *caption;
  });
  step("Load_Counters_And_View_Settings", [&] {
    Restore_Day_Counters(clock_, s.day_counters);
    OptionLoaderHooks option_hooks;
    option_hooks.Apply_Background_Colour = hooks_.Apply_Background_Colour;
    if (!option_hooks.Apply_Background_Colour) option_hooks.Apply_Background_Colour = [this] { Refresh(); };
    option_hooks.calculation = seams_.calculation.Read_Calculation_File ? seams_.calculation
                                                                       : Calculation_File_Access(s.calculation);
    option_hooks.Load_Rate_Tables = seams_.Load_Rate_Tables;
    if (!option_hooks.Load_Rate_Tables) {
      option_hooks.Load_Rate_Tables = [this, &s] {
        const RateLoadReport report = Load_Rate_Tables(s.rate_tables, s.longdx);
        const std::string message = report.Start_Up_Message();
        if (!message.empty()) Show_Announce_Msg(state_.announce, *host_, "", message, "", "", 2);
      };
    }
    option_hooks.Load_Email_Config = [&s] { Load_Email_Config(s.email); };
    option_hooks.Load_Email_Send_Time = [&s] { Load_Email_Send_Time(s.email_send_time); };
    option_hooks.Calculation_Probed = [this](const CalculationProbe& probe) {
      if (!probe.message.empty()) Show_Announce_Msg(state_.announce, *host_, "", probe.message, "", "", 2);
    };
    // Each loader on its own: one that fails leaves the others to run.
    for (const auto& loader : Option_Loader_Steps(s, option_hooks, clock_))
      Guarded(DiagEvent::Startup, loader.name, loader.run);
  });
  step("e-mail schedule label", [&] {
    run.LblEmail = Email_Schedule_Label(s.email_send_time, Count_Email_Schedules());
    run.str_Email_Send_Mode = "Auto";
  });
  step("Read_Show_Anarize", [&] { run.str_Show_Anarize = Read_Show_Anarize(); });
  step("Load_Form_Layout", [&] { Load_Form_Layout(s.list_layout); });
  step("deferred first action", [&] {
    run.str_Deferred_Action = "First";
    Arm_Timer(TimerReload, timings_.TimerReload);
  });
  step("printer", [&] {
    run.CmdPrintMain_ToolTip = hooks_.Default_Printer_Name ? hooks_.Default_Printer_Name() : std::string();
    run.str_Current_Printer = run.CmdPrintMain_ToolTip;
    run.int_Paper_Size_Code = s.system_keys.str_Paper_Size == "Letter" ? 1 : 9;
    run.int_Orientation_Code = s.system_keys.str_Paper_Orientation == "Land" ? 2 : 1;
  });
  step("recording mode", [&] {
    run.str_Rec_Set_Mode = "REC";
    if (hooks_.Show_Main_Window) hooks_.Show_Main_Window();
  });
}

// The sites and their collectors, the appearance, the number lists and the
// pending queue.
void MainProgram::Phase_Two_Sites_And_Lists() {
  MainState& s = state_;
  MainRunState& run = s.run;
  auto step = [this](std::string_view name, const std::function<void()>& body) {
    Guarded(DiagEvent::Startup, name, body);
  };

  step("site menus", [&] { run.bSingle_Site_Menus_Enabled = false; });
  step("Load_Site_Settings", [&] { Load_Site_Settings(s.sites, s.current_site, s.status_link); });
  step("collectors", [&] {
    for (int n = 1; n <= kSiteCount; ++n) {
      if (s.sites.str_Site_MultiAction[n] != "1") continue;
      run.bMnuMultiSite_Ticked[n] = true;
      Start_Collector(n);
    }
  });
  step("status caption", [&] { run.LblStatusCom = "PABX : " + s.sites.str_Site_Pabx[1]; });
  step("Load_Appearance", [&] {
    Load_Appearance(s.appearance);
    // Collector windows shown by the setting are hidden again a minute later.
    if (s.appearance.bShow_Com_On) Arm_Timer(TimerHideSerial, timings_.TimerHideSerial);
  });
  step("Load_Number_List_Settings", [&] {
    Load_Number_List_Settings(s.number_lists);
    Load_Owner_Lists(s.number_lists);
  });
  step("Load_TrunkSetting", [&] { Load_TrunkSetting(s.special_rates); });
  step("Load_Dial_Code_File", [&] { Load_Dial_Code_File(s.port_codes); });
  step("Reset_Recent_Ring_100", [&] { Reset_Recent_Ring_100(s.recent_rings); });
  s.record_loop.str_Last_Taken_Line.clear();
  // The charge reads the no-length rule and the status language.
  s.charge.TimeNotOver = s.system.TimeNotOver;
  s.charge.RejectTimeNotOver = s.system.RejectTimeNotOver;
  s.charge.str_Language = s.system_keys.str_Language;
  run.str_Special_Report = "0";
  run.str_Find_Label_Before_Report.clear();
  step("pending queue", [&] {
    s.pending_schedule.int_Queue_Last_Pending = 0;
    s.pending_schedule.int_Queue_Minutes = 0;
    s.pending_schedule.int_Queue_Unchanged_Ticks = 0;
    // A transaction cut short by the end of the last run (an extension
    // deletion spans a month and its summaries) is rolled back before any
    // report reads the files read-only.
    Settle_Hot_Journals(Record_File("x").parent_path());
    // A rebuild cut short by the end of the last run is settled before any
    // call is stored: its month is the whole original or the whole rebuild.
    Settle_Month_Rebuilds();
    // A stop between a month's commit and its summaries' catch-up leaves
    // them short of those calls; they are brought level now, before any new
    // line is taken, for a later call of that month may never come.
    Catch_Up_Month_Summaries(s.summary_switches);
    if (seams_.Load_Pending_Queue) seams_.Load_Pending_Queue();
  });
  step("Load_Report_Show", [&] { Load_Report_Show(s.report_show); });
}

// The directory tables, the held lines, the per-site files and lists, and
// the current site.
void MainProgram::Phase_Two_Tables_And_Files() {
  MainState& s = state_;
  MainRunState& run = s.run;
  auto step = [this](std::string_view name, const std::function<void()>& body) {
    Guarded(DiagEvent::Startup, name, body);
  };

  step("directory tables", [&] {
    if (!s.directory_database.DataPhone_Connection) throw std::runtime_error("DataPhone is not open");
    SQLite::Database& db = *s.directory_database.DataPhone_Connection;
    for (const DirectoryLoadResult& result :
         {Load_Trunk_Table(db, s.directory.trunks), Load_Extension_Table(db, s.directory.extensions),
          Load_Department_Table(db, s.directory.departments)}) {
      if (result.ok) continue;
      Diag_Log(DiagEvent::Startup, result.message + ": " + result.error);
      Show_Announce_Msg(s.announce, *host_, std::string(kDirectoryReadErrorTitle), result.message, "", "", 2);
    }
  });
  step("Log_Program_Running", [&] { Log_Program_Running(clock_); });
  step("layout", [&] {
    if (hooks_.Show_Main_Window) hooks_.Show_Main_Window();
    run.int_Log_Off_Idle_Minutes = 0;
    state_.record_loop.str_Alcatel_First_Line = {};
  });
  // Lines that waited for their second line when the program last stopped.
  step("held lines", [&] {
    Load_Held_Lines(s.record_loop);
    s.intake.held_through = s.record_loop.held_through;
  });
  // Before any store run can cut the journal and before anything is taken.
  step("intake file", [&] { Settle_Intake_File(s.intake, s.pending_queue); });
  step("Load_Site_Account_Codes", [&] { Load_Site_Account_Codes(s.sites, s.current_site); });
  step("Load_Slip_List", [&] {
    if (List_File_Exists(Slip_File())) Load_Slip_List(s.number_lists);
  });
  run.SlipLineBuffer.clear();
  run.bSlip_Lines_Waiting = 0;
  step("current site", [&] {
    for (int n = 1; n <= kSiteCount; ++n) {
      s.sites.str_Site_Data_Prefix[n] = "DATA-";
      s.sites.str_Site_Temp_Name[n] = "Temp" + std::to_string(n);
    }
    s.current_site.str_Current_ExtAdd.clear();
    s.current_site.str_Current_TrkAdd.clear();
    s.intake.str_Pending_Site_Marker.clear();
    s.current_site.str_Current_Site = "1";
    Select_Site(s.sites, s.current_site, s.system_keys, s.timers, "1");
  });
  run.str_Default_Trunk_Range = "A100200-A100209";
  for (int n = 1; n <= kSiteCount; ++n) {
    s.site_link.SiteLinkTable[n] = {};
    s.site_link.str_Site_Port_Status[n].clear();
  }
  step("Load_Free_Call_File", [&] { Load_Free_Call_File(s.number_lists); });
  step("Hide_Call_Type_Labels", [&] { MainCommands(*this).Hide_Call_Type_Labels(); });
  step("Load_Calling_Show_All_Mistake", [&] { Load_Calling_Show_All_Mistake(s.calling_show); });
  step("Load_User_Level_Table", [&] {
    Load_User_Level_Table(s.user_levels.UserLevelTable);
    run.bMnuUserAccount_Visible = Val_Number(s.user_levels.str_Level_Login_Action_Status) == 1;
    run.str_Open_Setting_Window.clear();
  });
  step("Grandstream values", [&] { Load_Grandstream_Current(s.current_site); });
  step("Load_NEC_Trunk_File", [&] { Load_NEC_Trunk_File(s.port_codes); });
  step("Load_Cut_Out_File", [&] { Load_Cut_Out_File(s.number_lists); });
  step("Load_Auto_Map_File", [&] { Load_Auto_Map_File(s.number_lists); });
  step("Load_Add_Dial_File", [&] { Load_Add_Dial_File(s.port_codes); });
  step("Load_Dial_Rate_File", [&] { Load_Dial_Rate_File(s.special_rates); });
  step("start with the session", [&] {
    const RunKeyCheck check = Start_Up_Run_Key_Check(Program_File());
    run.bMnuStartupPC_Ticked = check.ticked;
    run.bMnuStartupPC_Enabled = check.enabled;
  });
}

}  // namespace ovira
