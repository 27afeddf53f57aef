#include "main/startup/main_program.h"

#include <QProcess>
#include <cstdio>
#include <exception>
#include <system_error>

#include "main/startup/program_log.h"
#include "main/store/database.h"
#include "main/store/directory_database.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "platform/instance_registry.h"
#include "platform/socket_owner.h"
#include "shared/appearance_settings.h"
#include "shared/file_helpers.h"
#include "shared/secrets.h"
#include "shared/sites.h"
#include "shared/status_keys.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr const char* kRateFiles[] = {"Code-Incoming.txt",      "Code-Internal.txt", "Code-International.txt",
                                      "Code-Local.txt",         "Code-Longdx.txt",   "Code-Mobile.txt",
                                      "Code-Telnet.txt",        "Code-Tieline.txt",  "Rate-LongDx.txt"};
constexpr const char* kManuals[] = {"Catalog.pdf", "Manual.pdf", "Web.pdf"};

// Copies over the target (replacing it), then deletes the delivered copy.
bool Move_Delivered(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(to.parent_path(), ec);
  const auto content = Read_File(from);
  if (!content || !Replace_File(to, *content)) {
    if (error) *error = "cannot copy " + from.string() + " to " + to.string();
    return false;
  }
  Delete_File(from);
  return true;
}

}  // namespace

void Load_Grandstream_Current(CurrentSite& current) {
  Load_Settings_Group(Current_Site_Group(), current, Configuration_Ini(),
                      {"Grandstream_IP_PABX_UCM_6xxx", "Grandstream_IP_PABX_UCM_6xxx_Prefix",
                       "Grandstream_IP_PABX_UCM_6xxx_Digits"});
}

bool Place_Delivered_Rate_Files(std::string* error) {
  for (const char* name : kRateFiles) {
    const auto delivered = App_File(name);
    if (File_Exist(delivered) == "NO") continue;
    if (!Move_Delivered(delivered, App_File(std::string("Rate/") + name), error)) return false;
  }
  return true;
}

bool Place_Delivered_Manuals(std::string* error) {
  const bool installed = File_Exist(App_File("zManual/Manual.pdf")) == "OK";
  for (const char* name : kManuals) {
    const auto delivered = App_File(name);
    if (File_Exist(delivered) == "NO") continue;
    if (installed) {
      if (!Move_Delivered(delivered, App_File(std::string("zManual/") + name), error)) return false;
    } else {
      Delete_File(delivered);
    }
  }
  return true;
}

void MainProgram::Form_Load() {
  MainRunState& run = state_.run;
  Log_Program_Preparing(clock_);
  run.int_Start_Tick_Count = 0;
  run.int_Start_Wait_Ticks = static_cast<int16_t>(std::min(timings_.StartWaitTicks, 32767));
  if (hooks_.Show_Wait_Window) hooks_.Show_Wait_Window();
  Arm_Timer(TimerOpenAppStep, timings_.TimerOpenAppStep);
  Arm_Timer(TimerLogOff, timings_.TimerLogOff);
  Arm_Timer(TimerSaveDBase, timings_.TimerSaveDBase);
  Arm_Timer(Timer_AutoSlip, timings_.Timer_AutoSlip);
}

void MainProgram::Wait_Label_Click() { state_.run.int_Start_Wait_Ticks = 0; }

void MainProgram::TimerOpenAppStep_Timer() {
  TimerOpenAppStep.stop();
  if (state_.run.int_Start_Tick_Count < 32767) ++state_.run.int_Start_Tick_Count;
  Start_Up_Sequence();
}

void MainProgram::Start_Up_Sequence() {
  if (state_.run.int_Start_Tick_Count < state_.run.int_Start_Wait_Ticks) {
    Arm_Timer(TimerOpenAppStep, timings_.TimerOpenAppStep);
    return;
  }
  Phase_One_Start();
}

void MainProgram::End_Start(std::string_view code, std::string_view step, std::string_view error) {
  start_failed_ = true;
  TimerOpenAppStep.stop();
  Diag_Log(DiagEvent::Startup, "start-up ends with " + std::string(code) + " at step \"" + std::string(step) +
                       "\": " + std::string(error));
  if (hooks_.Hide_Main_Window) hooks_.Hide_Main_Window();
  Show_Announce_Code(state_.announce, *host_, code, [this] {
    Close_DataPhone_Connection(state_.directory_database);
    if (hooks_.End_Program) hooks_.End_Program(kStartFailedExit);
  });
  if (hooks_.After_Announce_Shown) hooks_.After_Announce_Shown();
}

void MainProgram::End_Start_Port_Held(uint16_t port, const PortListener& listener, std::string_view error) {
  start_failed_ = true;
  TimerOpenAppStep.stop();
  const std::string holder = listener.pid == 0 ? "a program of user " + std::to_string(listener.uid)
                                               : "\"" + listener.program + "\" (process " +
                                                     std::to_string(listener.pid) + ")";
  const std::string line1 = "The status port " + std::to_string(port) + " is in use by " + holder + ".";
  const std::string line3 = "Stop that program, or set another port: [FixSerial] IPServerPort in Setting/Configuration.ini";
  Diag_Log(DiagEvent::Startup, "start-up ends: " + line1 + " (" + std::string(error) + ")");
  // Said where the program was started from too, for a start from a terminal.
  std::fprintf(stderr, "Ovira cannot start: %s\n%s\n", line1.c_str(), line3.c_str());
  if (hooks_.Hide_Main_Window) hooks_.Hide_Main_Window();
  Show_Announce_Msg(state_.announce, *host_, line1, "", line3, "Click OK to close the program ...", 2, [this](bool) {
    Close_DataPhone_Connection(state_.directory_database);
    if (hooks_.End_Program) hooks_.End_Program(kStartFailedExit);
  });
  if (hooks_.After_Announce_Shown) hooks_.After_Announce_Shown();
}

// The values every start begins with, before anything is loaded.
void MainProgram::Set_Start_Values() {
  MainState& s = state_;
  MainRunState& run = s.run;
  // The summary-build switches keep their fixed values.
  s.summary_switches = SummaryBuildSwitches{};
  run.bShow_Inserted_Calls = true;

  // The printer. Without a printer the program prints to PDF files,
  // so there is nothing to stop for; A4 portrait until the paper settings
  // are loaded.
  run.CmdPrintMain_ToolTip = hooks_.Default_Printer_Name ? hooks_.Default_Printer_Name() : std::string();
  run.int_Paper_Size_Code = 9;
  run.int_Orientation_Code = 1;

  // Start values: no site shows a link, no date is carried, no window is open.
  for (int n = 1; n <= kSiteCount; ++n) {
    s.site_link.str_Site_Show_Status[n] = "OFF";
    s.sites.str_Site_Carry_Date[n].clear();
    s.sites.str_Site_Reload_Carry_Date[n].clear();
  }
  s.current_site.str_Current_Carry_Date.clear();
  s.current_site.str_Reload_Carry_Date.clear();
  run.str_Open_Department_Window.clear();
  run.str_Open_Extension_Window.clear();
  run.str_Open_Trunk_Window.clear();
  run.str_Open_Criteria_Window.clear();
  run.str_Open_Report_Window.clear();
  run.int_Idle_Minutes = 0;
  run.bSetting_Window_Open = false;
  run.bWeb_Server_Running = false;
  s.site_link.int_Accepted_Connections = 0;
  s.system.str_bTransferFindData = true;
}

void MainProgram::Phase_One_Start() {
  Set_Start_Values();
  MainState& s = state_;

  std::string step = "Load_Listen_Port";
  try {
    // The status port the collectors report to.
    Load_Listen_Port(s.status_link);

    // Listen. A second copy of the program fails here, before it
    // has touched anything of the first copy.
    step = "listen on the status port";
    std::string error;
    if (!status_server_.Listen(s.status_link.int_Collector_Link_Port, &error)) {
      const auto port = static_cast<uint16_t>(s.status_link.int_Collector_Link_Port);
      const std::optional<PortListener> holder = Tcp_Port_Listener(port);
      if (holder && holder->program != "Ovira") {
        End_Start_Port_Held(port, *holder, error);
        return;
      }
      End_Start("5033NO", step + " 127.0.0.1:" + std::to_string(s.status_link.int_Collector_Link_Port), error);
      return;
    }
    instance_ = std::make_unique<ProgramInstance>("Ovira", "Ovira", [this](const std::string&) {
      Form_Unload_Request();
    });
    if (!instance_->Listen()) Diag_Log(DiagEvent::Registry, "the program is not reachable for close requests");

    // The main window stays hidden until the start is done.
    if (hooks_.Hide_Main_Window) hooks_.Hide_Main_Window();

    // The installation's folders, for a folder that is still empty.
    step = "installation folders";
    for (const char* folder : {"Setting", "Data", "Rate", "Record", "Temp"}) {
      std::error_code ec;
      std::filesystem::create_directories(App_File(folder), ec);
      if (ec) throw std::runtime_error("cannot create " + App_File(folder).string() + ": " + ec.message());
    }
    // A folder made in this start (the diagnostic log may have made Temp
    // before this step) outlives a power cut only once the installation's
    // folder is synced, and every file a later step relies on lives in one.
    if (!Sync_Folder(App_Path()))
      Diag_Log(DiagEvent::Startup, "cannot sync the installation folder: " + System_Reason(errno));
    // The settings hold password hashes and sealed passwords: only this
    // program's user may read them. A damaged installation key is put aside
    // (never silently replaced) and the operator is told.
    step = "settings folder";
    if (std::string why; !Make_Private_Folder(App_File("Setting"), &why)) Diag_Log(DiagEvent::Startup, why);
    if (auto report = Put_Aside_Damaged_Key()) Show_Announce_Msg(s.announce, *host_, *report, "", "", "", 2);

    // A journal the last run left beside the directory database is settled
    // before anything opens it, as the month files' are: one SQLite passes
    // by (empty, say) would otherwise stay for good, and stop the upgrade.
    step = "directory database journal";
    Settle_Hot_Journals(DataPhone_File().parent_path());

    // The directory database is upgraded before anything opens it.
    step = "directory database upgrade";
    const UpgradeResult upgrade = Upgrade_Directory_Database();
    if (upgrade.outcome == UpgradeOutcome::Failed) {
      End_Start("5033NO", step + " (" + upgrade.step + ")", upgrade.error);
      return;
    }

    // The one connection to the directory database.
    step = "open DataPhone";
    if (!Open_DataPhone_Connection(s.directory_database, &error)) {
      End_Start("5033NO", step, error);
      return;
    }

    // A trunk or extension key stored twice keeps only its first row.
    step = "duplicate directory rows";
    Delete_Trunk_Duplicates(*s.directory_database.DataPhone_Connection);
    Delete_Extension_Duplicates(*s.directory_database.DataPhone_Connection);

    // The collectors' window state starts as off.
    step = "communication display state";
    const auto config = Configuration_Ini();
    const SettingKey* show_rows[] = {Appearance_Group().Find("ShowCom", "Status"), &Site_Row(1, "Status")};
    for (const SettingKey* row : show_rows) {
      if (!Stored_Setting(*row, config).empty()) Save_Setting(*row, "Communication - OFF", config);
    }

    // Programs left running by an earlier run.
    step = "close programs left running";
    for (int n = 1; n <= kSiteCount; ++n) Close_Windows_By_Title("Corvex" + std::to_string(n));
    Save_Setting(Run_State_Row("Systems", "OviraWSReboot"), "0", config);
    Close_Windows_By_Title("OviraWS");
  } catch (const std::exception& e) {
    End_Start("5033NO", step, e.what());
    return;
  }

  // Give the closed programs time to end, without holding the
  // event loop.
  if (timings_.CloseSettle > 0)
    QTimer::singleShot(timings_.CloseSettle, this, [this] { Phase_One_Rest(); });
  else
    Phase_One_Rest();
}

void MainProgram::Phase_One_Rest() {
  MainState& s = state_;
  MainRunState& run = s.run;
  std::string step = "Write_Format_File";
  try {
    // The list of record formats, written anew so that it matches this program.
    if (!Write_Format_File()) {
      End_Start("5033NO", step, "cannot write " + App_File("Rate/Format.txt").string());
      return;
    }
    s.first_run = FirstRunChoices{};

    // The status-port, midnight and collector-watchdog timers.
    Arm_Timer(TimerStatusPort, timings_.TimerStatusPort);
    Arm_Timer(TimerMidnight, timings_.TimerMidnight);
    Arm_Timer(TimerTCP1, timings_.TimerTCP1);
    run.str_Show_Site = "0";

    // The month and summary database templates are schema code
    // here, so there is no template file to put in place.

    // Delivered rate files and manuals.
    std::string error;
    step = "delivered rate files";
    if (!Place_Delivered_Rate_Files(&error)) {
      End_Start("5033NO", step, error);
      return;
    }
    step = "delivered manuals";
    if (!Place_Delivered_Manuals(&error)) {
      End_Start("5033NO", step, error);
      return;
    }

    // The collector programs. Sites 1 to 4 must have theirs.
    for (int n = 1; n <= kSiteCount; ++n) {
      const std::string name = "Corvex" + std::to_string(n);
      if (CheckFileExist(App_File(name)) != "NO") continue;
      if (n <= 4) {
        End_Start("4010NO|" + name, "collector programs", name + " is missing");
        return;
      }
      run.bMnuMultiSite_Visible[n] = false;
    }
  } catch (const std::exception& e) {
    End_Start("5033NO", step, e.what());
    return;
  }

  // The export folder, and the program folder as current folder.
  Guarded(DiagEvent::Startup, "export folder", [] {
    std::error_code ec;
    std::filesystem::create_directories(App_File("Export"), ec);
    if (ec) Diag_Log(DiagEvent::Startup, "cannot create " + App_File("Export").string() + ": " + ec.message());
    std::filesystem::current_path(App_Path(), ec);
  });

  Phase_Two();
}

void MainProgram::TimerRunTempInFirst_Timer() {
  MainRunState& run = state_.run;
  run.bStart_Up_Done = true;
  TimerRunTempInFirst.stop();
  Start_Web_Server_At_Start_Up();
  if (run.str_Rec_Set_Mode == "REC") {
    state_.intake.int_Intake_Ticks = 0;
    // A backlog that waits in the hand-off files is read at once.
    Switch_Polling_On(state_.intake, TimerPoolingSource, timings_.TimerPoolingSource);
    run.str_Work_State = "Make_Ready";
    Diag_Log(DiagEvent::Startup, "ready (Make_Ready), status port " + std::to_string(status_server_.port()));
  } else {
    TimerPoolingSource.stop();
  }
  Refresh();
}

void MainProgram::Start_Web_Server_At_Start_Up() {
  MainRunState& run = state_.run;
  if (!run.bWeb_Start_Done.empty()) return;
  const auto config = Configuration_Ini();
  if (Upper_Ascii(Trim_Blanks(Load_Setting(Run_State_Row("Systems", "OviraWSAction"), config))) == "ON" &&
      run.bMnuWebService_Visible && run.MnuWebService_Caption.find("Stop") != std::string::npos) {
    // A failed start is logged by the start itself and leaves "< Stop >".
    if (Start_Web_Server()) run.MnuWebService_Caption = " Web Service  < Running >";
  }
  run.bWeb_Start_Done = "Ready";
}

bool MainProgram::Start_Collector(int site) {
  if (site < 1 || site > kSiteCount) return false;
  const auto program = App_File("Corvex" + std::to_string(site));
  if (CheckFileExist(program) == "NO") return false;
  qint64 pid = 0;
  if (!QProcess::startDetached(QString::fromStdString(program.string()), {}, QString::fromStdString(App_Path().string()),
                               &pid)) {
    Diag_Log(DiagEvent::Collector, "cannot start " + program.string());
    return false;
  }
  return true;
}

}  // namespace ovira
