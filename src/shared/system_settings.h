#pragma once
#include <cstdint>
#include <string>

#include "shared/backup.h"
#include "shared/settings_table.h"
#include "shared/sites.h"

namespace ovira {

// Single switches, limits and words of the main program's behaviour, kept in
// [Systems] and [TrigTime] of Configuration.ini. An empty key takes its
// default, which is written back at once; a key with a value is taken after
// its own check.
struct SystemSettings {
  bool bAutoShowProcess_Action = false;
  int16_t nMaxTimer_Open_Now_UnLoad = 0;  // minutes, 30..90
  std::string strExtension_Space_Replace;
  int16_t intMaxTimeCount_Write_DBase = 0;
  int16_t intMaxDataCount_Write_DBase = 0;
  std::string strNEC_Abandon_Show_Report_Wording;
  int16_t intStepToGetData = 0;  // 3..60
  bool str_bTransferFindData = false;
  bool str_bAutoAddZeroFrontOfData = false;

  // The share password is held as stored (sealed); the backup opens it
  // only when it runs.
  BackupSettings backup;

  std::string str_OviraWS_Port_Number;
  std::string str_DialNumber_Ovira_UnLimit;
  std::string str_Delete_Cover_Name_For_Print;
  int16_t int_Head_Company_Size_Add = 0;
  double int_Date_Company_Size_Add = 0;
  double int_Name_Company_Size_Add = 0;
  std::string str_Export_Data_To_XLS_Only;
  std::string str_Special_AutoSet_AuthorizeCode_Same_Extension;
  std::string str_Export_Data_To_CSV_Only;
  std::string str_Ext_Other_PABX_More_Lenght_99999;
  std::string str_Ext_Other_PABX_More_Lenght_Max_Number;
  std::string str_Save_Database_After_Analyze_Suddenly;
  std::string VAT_AddInReport;
  bool status_ShowNameInReport = false;
  std::string str_Max_Record_To_Display_Billing;
  int32_t TimeNotOver = 0;
  std::string RejectTimeNotOver;
  int32_t IntCount = 0;
  bool bPanasonic_TEB_ddmm = true;  // Panasonic KX-TEB dates print the day first
};

// The [Systems] and [TrigTime] keys of SystemSettings, one row each, in the
// order a first start writes them.
const SettingsGroup<SystemSettings>& System_Settings_Group();
// Loads every key of the group (one read, one write of the defaults).
SettingsLoadResult Load_System_Settings(SystemSettings& s);

// Loaders of parts of the group, each reading its keys in order. The site account-code keys
// (str_NEC_Add_CodeSite_And_Extension_Number and the multi-code list) are
// current-site values; site 1's entries of them live in SiteSettings.
void Load_Process_And_Idle_Close_Settings(SystemSettings& s);
void Load_Extension_Space_Replace(SystemSettings& s);
void Load_Write_DBase_Limits(SystemSettings& s);
void Load_NEC_Abandon_Wording(SystemSettings& s);
void Load_Step_To_Get_Data(SystemSettings& s);
void Load_Transfer_Find_Options(SystemSettings& s);
void Load_Backup_Settings(SystemSettings& s);
void Load_Web_Port_And_Dial_Limit(SystemSettings& s);
void Load_Delete_Cover_Name(SystemSettings& s);
void Load_Head_Company_Size_Add(SystemSettings& s);
void Load_Date_Company_Size_Add(SystemSettings& s);
void Load_Name_Company_Size_Add(SystemSettings& s);
void Load_Export_XLS_Only(SystemSettings& s);
void Load_AutoSet_Authorize_Code(SystemSettings& s);
void Load_Export_And_NEC_Options(SystemSettings& s, SiteSettings& sites, CurrentSite& current);
void Load_Save_After_Analyze(SystemSettings& s);
void Load_VAT_Setting(SystemSettings& s);
void Load_Show_Name_In_Report(SystemSettings& s);
void Load_Max_Record_Billing(SystemSettings& s);
void Load_Time_Not_Over(SystemSettings& s);
void Load_Int_Count(SystemSettings& s);
// [Systems] Panasonic_TEB_ddmm: on when the value reads as 1; an empty key
// is written back as "1".
void Load_Panasonic_TEB_ddmm(SystemSettings& s);

// The tool tip of the idle-close label for a number of minutes.
std::string Idle_Close_Tool_Tip(int minutes);

}  // namespace ovira
