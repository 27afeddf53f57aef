#include "shared/system_settings.h"

#include "shared/install_defaults.h"
#include "shared/secrets.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

namespace {

std::string Read_Key(std::string_view section, std::string_view key) {
  return Trim_Blanks(Read_Ini_String(Configuration_Ini(), section, key, ""));
}
void Write_Key(std::string_view section, std::string_view key, std::string_view value) {
  Write_Ini_String(section, key, value, Configuration_Ini());
}
// An empty key takes the default, written back at once.
std::string Key_Or_Default(std::string_view key, std::string_view default_value) {
  return Load_Ini_Key(Configuration_Ini(), "Systems", key, default_value);
}

}  // namespace

std::string Idle_Close_Tool_Tip(int minutes) {
  return "Ovira Systems will back to Main Menu in : " + std::to_string(minutes) + " Minutes";
}

void Load_Process_And_Idle_Close_Settings(SystemSettings& s) {
  s.bAutoShowProcess_Action = Key_Or_Default("bAutoShowProcess_Action", "1") == "1";
  // The range is checked on the number as written (90.4 is above 90), then
  // the number is rounded.
  const std::string text = Read_Key("Systems", "nMaxTimer_Open_Now_UnLoad");
  const double minutes = Val_Number(text);
  if (!text.empty() && minutes >= 30 && minutes <= 90) {
    s.nMaxTimer_Open_Now_UnLoad = Val_Int16(text);
  } else {
    s.nMaxTimer_Open_Now_UnLoad = 30;
    Write_Key("Systems", "nMaxTimer_Open_Now_UnLoad", "30");
  }
}

void Load_Extension_Space_Replace(SystemSettings& s) {
  s.strExtension_Space_Replace = Key_Or_Default("strExtension_Space_Replace", "#Space");
}

void Load_Write_DBase_Limits(SystemSettings& s) {
  s.intMaxTimeCount_Write_DBase = Val_Int16(Key_Or_Default("intMaxTimeCount_Write_DBase", "5"));
  s.intMaxDataCount_Write_DBase = Val_Int16(Key_Or_Default("intMaxDataCount_Write_DBase", "999"));
}

void Load_NEC_Abandon_Wording(SystemSettings& s) {
  s.strNEC_Abandon_Show_Report_Wording = Key_Or_Default("strNEC_Abandon_Show_Report_Wording", "Abandon");
}

void Load_Step_To_Get_Data(SystemSettings& s) {
  const long long step = Val_Whole(Key_Or_Default("intStepToGetData", "10"));
  if (step < 3) {
    s.intStepToGetData = 3;
    Write_Key("Systems", "intStepToGetData", "3");
  } else if (step > 60) {
    s.intStepToGetData = 60;
    Write_Key("Systems", "intStepToGetData", "60");
  } else {
    s.intStepToGetData = static_cast<int16_t>(step);
  }
}

void Load_Transfer_Find_Options(SystemSettings& s) {
  s.str_bTransferFindData = Key_Or_Default("str_bTransferFindData", "1") == "1";
  s.str_bAutoAddZeroFrontOfData = Key_Or_Default("str_bAutoAddZeroFrontOfData", "1") == "1";
}

void Load_Backup_Settings(SystemSettings& s) {
  BackupSettings& b = s.backup;
  const auto cfg = Configuration_Ini();
  const std::string status = Read_Key("Systems", "str_Backup_Ovira_Status");
  if (!status.empty()) {
    // The other six keys are taken as they stand; an empty one stays empty.
    b.str_Backup_Ovira_Status = status;
    b.str_Backup_ThisPC_Status = Read_Key("Systems", "str_Backup_ThisPC_Status");
    b.str_Backup_ThisPC_Path = Read_Key("Systems", "str_Backup_ThisPC_Path");
    b.str_Backup_Map_Drive = Read_Key("Systems", "str_Backup_Map_Drive");
    b.str_Backup_Server_Share = Read_Key("Systems", "str_Backup_Server_Share");
    b.str_Backup_Server_User = Read_Key("Systems", "str_Backup_Server_User");
    // Seals a password still stored in an older form, then holds the
    // stored value; one that cannot be opened stays as it is and the
    // backup refuses it.
    Read_Secret_Setting(cfg, "Systems", "str_Backup_Server_Password", DiagEvent::Backup);
    b.str_Backup_Server_Password = Read_Key("Systems", "str_Backup_Server_Password");
    return;
  }
  b.str_Backup_Ovira_Status = "0";
  b.str_Backup_ThisPC_Status = "0";
  b.str_Backup_ThisPC_Path = "D:\\Ovira_Backup";
  b.str_Backup_Map_Drive = "Z";
  b.str_Backup_Server_Share = "\\\\ServerName\\FolderShare";
  b.str_Backup_Server_User = "User";
  // The share password of a new installation comes from its own defaults
  // file and is stored sealed; nothing is stored when it cannot be sealed.
  const std::string sealed = Seal_Secret(Installation_Default("str_Backup_Server_Password")).value_or("");
  b.str_Backup_Server_Password = sealed;
  const IniKeyDefault group[] = {{"Systems", "str_Backup_Ovira_Status", b.str_Backup_Ovira_Status},
                                 {"Systems", "str_Backup_ThisPC_Status", b.str_Backup_ThisPC_Status},
                                 {"Systems", "str_Backup_ThisPC_Path", b.str_Backup_ThisPC_Path},
                                 {"Systems", "str_Backup_Map_Drive", b.str_Backup_Map_Drive},
                                 {"Systems", "str_Backup_Server_Share", b.str_Backup_Server_Share},
                                 {"Systems", "str_Backup_Server_User", b.str_Backup_Server_User},
                                 {"Systems", "str_Backup_Server_Password", sealed}};
  Write_Ini_Strings(cfg, group);
}

void Load_Web_Port_And_Dial_Limit(SystemSettings& s) {
  s.str_OviraWS_Port_Number = Key_Or_Default("str_OviraWS_Port_Number", "80");
  s.str_DialNumber_Ovira_UnLimit = Key_Or_Default("str_DialNumber_Ovira_UnLimit", "0");
}

void Load_Delete_Cover_Name(SystemSettings& s) {
  s.str_Delete_Cover_Name_For_Print = Key_Or_Default("str_Delete_Cover_Name_For_Print", "0");
}

void Load_Head_Company_Size_Add(SystemSettings& s) {
  s.int_Head_Company_Size_Add = Val_Int16(Key_Or_Default("int_Head_Company_Size_Add", "1"));
}

void Load_Date_Company_Size_Add(SystemSettings& s) {
  s.int_Date_Company_Size_Add = Val_Number(Key_Or_Default("int_Date_Company_Size_Add", "2"));
}

void Load_Name_Company_Size_Add(SystemSettings& s) {
  s.int_Name_Company_Size_Add = Val_Number(Key_Or_Default("int_Name_Company_Size_Add", "2"));
}

void Load_Export_XLS_Only(SystemSettings& s) {
  s.str_Export_Data_To_XLS_Only = Key_Or_Default("str_Export_Data_To_XLS_Only", "0");
}

void Load_AutoSet_Authorize_Code(SystemSettings& s) {
  s.str_Special_AutoSet_AuthorizeCode_Same_Extension =
      Key_Or_Default("str_Special_AutoSet_AuthorizeCode_Same_Extension", "0");
}

void Load_Export_And_NEC_Options(SystemSettings& s, SiteSettings& sites, CurrentSite& current) {
  s.str_Export_Data_To_CSV_Only = Key_Or_Default("str_Export_Data_To_CSV_Only", "0");
  s.str_Ext_Other_PABX_More_Lenght_99999 = Key_Or_Default("str_Ext_Other_PABX_More_Lenght_99999", "0");
  s.str_Ext_Other_PABX_More_Lenght_Max_Number = Key_Or_Default("str_Ext_Other_PABX_More_Lenght_Max_Number", "9");

  // The site account-code switch once had another key name; an installation
  // that still has only the older key keeps its value.
  std::string code_site = Read_Key("Systems", "str_NEC_Add_CodeSite_And_Extension_Number");
  if (code_site.empty()) {
    code_site = Read_Key("Systems", "str_NEC_Add_CodeLink_And_Extension_Number");
    if (code_site.empty()) code_site = "1";
    Write_Key("Systems", "str_NEC_Add_CodeSite_And_Extension_Number", code_site);
  }
  current.str_NEC_Add_CodeSite_And_Extension_Number = code_site;

  const std::string site1_code = Read_Key("Corvex1", "Add_CodeSite_Number");
  if (!site1_code.empty()) {
    sites.str_Site_Add_CodeSite_Number[1] = site1_code;
  } else {
    sites.str_Site_Add_CodeSite_Number[1] = code_site;
    Write_Key("Corvex1", "Add_CodeSite_Number", code_site);
  }

  // An empty list is held as one blank and stored empty, so it is found
  // empty again at every start.
  const std::string multi = Read_Key("Systems", "str_NEC_Add_MultiCodeSite_And_Extension_Number");
  if (!multi.empty()) {
    current.str_NEC_Add_MultiCodeSite_And_Extension_Number = multi;
  } else {
    current.str_NEC_Add_MultiCodeSite_And_Extension_Number = " ";
    Write_Key("Systems", "str_NEC_Add_MultiCodeSite_And_Extension_Number", "");
  }
  const std::string site1_multi = Read_Key("Corvex1", "Add_MultiCodeSite_Number");
  if (!site1_multi.empty()) {
    sites.str_Site_Add_MultiCodeSite_Number[1] = site1_multi;
  } else {
    sites.str_Site_Add_MultiCodeSite_Number[1] = " ";
    Write_Key("Corvex1", "Add_MultiCodeSite_Number", "");
  }
}

void Load_Save_After_Analyze(SystemSettings& s) {
  s.str_Save_Database_After_Analyze_Suddenly = Key_Or_Default("str_Save_Database_After_Analyze_Suddenly", "1");
}

void Load_VAT_Setting(SystemSettings& s) { s.VAT_AddInReport = Key_Or_Default("VAT_AddInReport", "7.00"); }

void Load_Show_Name_In_Report(SystemSettings& s) {
  s.status_ShowNameInReport = false;
  const std::string text = Key_Or_Default("status_ShowNameInReport", "0");
  s.status_ShowNameInReport = Val_Number(text) == 1.0;
}

void Load_Max_Record_Billing(SystemSettings& s) {
  s.str_Max_Record_To_Display_Billing = Key_Or_Default("str_Max_Record_To_Display_Billing", "350000");
}

void Load_Time_Not_Over(SystemSettings& s) {
  const auto cfg = Configuration_Ini();
  s.TimeNotOver = Val_Int32(Load_Ini_Key(cfg, "TrigTime", "TimeNotOver", "555"));
  s.RejectTimeNotOver = Load_Ini_Key(cfg, "TrigTime", "RejectTimeNotOver", "0");
}

void Load_Int_Count(SystemSettings& s) {
  s.IntCount = Val_Int32(Load_Ini_Key(Configuration_Ini(), "TrigTime", "IntCount", "1"));
  // Fewer than one line per tick would stop record intake for good.
  if (s.IntCount < 1) {
    s.IntCount = 1;
    Write_Key("TrigTime", "IntCount", "1");
  }
}

void Load_Panasonic_TEB_ddmm(SystemSettings& s) {
  s.bPanasonic_TEB_ddmm = Val_Number(Key_Or_Default("Panasonic_TEB_ddmm", "1")) == 1.0;
}

}  // namespace ovira
