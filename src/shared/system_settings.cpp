/*
 * Describes each switch, limit and word of SystemSettings as a table row: section, key, default,
 * check and the field it fills. Make_System_Group builds the table once, and System_Settings_Group
 * hands the same table to every loader, so defaults and checks are the same whichever loader runs.
 * Load_System_Settings goes through the whole group, while the named loaders pass a few key names
 * to Load_Keys, which runs the shared routine on just those rows. A new setting therefore needs a
 * field in the struct and a row here, plus its name in a partial loader if it is to be reloaded
 * separately.
 */
#include "shared/system_settings.h"

#include "shared/install_defaults.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

namespace {

using S = SystemSettings;
constexpr const char* kSystems = "Systems";
// The bounds of int16_t, used for rows whose field has that type, so that a number within them
// fits the field without being cut.
constexpr long long kInt16Min = -32768;
constexpr long long kInt16Max = 32767;
constexpr long long kInt32Min = -2147483647LL - 1;
constexpr long long kInt32Max = 2147483647LL;

// Fixes the section to [Systems]; rows of [TrigTime] call Row<S> directly instead. The arguments
// are taken by value and moved on, as the row keeps them.
SettingRow<S> Systems(std::string key, std::string default_value, SettingRule rule, SettingMember<S> member) {
  return Row<S>(kSystems, std::move(key), std::move(default_value), std::move(rule), std::move(member));
}

// BackupSettings sits one level down, in s.backup, where a plain &S:: member pointer cannot reach.
// The two lambdas bridge that step, one storing the text and one reading it back. They capture m
// by value because they live on in the row after this call has returned.
SettingRow<S> Backup(std::string key, std::string default_value, SettingRule rule, std::string BackupSettings::*m) {
  auto row = Systems(std::move(key), std::move(default_value), std::move(rule),
                     Bind<S>([m](S& s, const std::string& t) { s.backup.*m = t; },
                             [m](const S& s) { return s.backup.*m; }));
  // The status tells whether the group was ever written; once it has a
  // value the other keys are taken as they stand, an empty one stays empty.
  row.Filled(Fill::Block, "str_Backup_Ovira_Status");
  return row;
}

// The order of the push_back calls is the order in which a first start writes the keys, so moving
// a row changes the layout of a new file.
SettingsGroup<S> Make_System_Group() {
  SettingsGroup<S> g{"system settings", {}};
  auto& r = g.rows;
  r.push_back(Systems("bAutoShowProcess_Action", "1", Flag_Rule(), Bind(&S::bAutoShowProcess_Action)));
  // The range is checked on the number as written (90.4 is above 90); the
  // number is rounded afterwards.
  r.push_back(Systems("nMaxTimer_Open_Now_UnLoad", "30", Whole_Rule(30, 90, OutOfRange::Default),
                      Bind(&S::nMaxTimer_Open_Now_UnLoad)));
  r.push_back(Systems("strExtension_Space_Replace", "#Space", Text_Rule(), Bind(&S::strExtension_Space_Replace)));
  r.push_back(Systems("intMaxTimeCount_Write_DBase", "5", Whole_Rule(kInt16Min, kInt16Max, OutOfRange::LimitInMemory),
                      Bind(&S::intMaxTimeCount_Write_DBase)));
  r.push_back(Systems("intMaxDataCount_Write_DBase", "999",
                      Whole_Rule(kInt16Min, kInt16Max, OutOfRange::LimitInMemory),
                      Bind(&S::intMaxDataCount_Write_DBase)));
  r.push_back(Systems("strNEC_Abandon_Show_Report_Wording", "Abandon", Text_Rule(),
                      Bind(&S::strNEC_Abandon_Show_Report_Wording)));
  r.push_back(Systems("intStepToGetData", "10", Whole_Rule(3, 60, OutOfRange::Limit), Bind(&S::intStepToGetData)));
  r.push_back(Systems("str_bTransferFindData", "1", Flag_Rule(), Bind(&S::str_bTransferFindData)));
  r.push_back(Systems("str_bAutoAddZeroFrontOfData", "1", Flag_Rule(), Bind(&S::str_bAutoAddZeroFrontOfData)));
  r.push_back(Backup("str_Backup_Ovira_Status", "0", Flag_Rule(), &BackupSettings::str_Backup_Ovira_Status));
  r.push_back(Backup("str_Backup_ThisPC_Status", "0", Flag_Rule(), &BackupSettings::str_Backup_ThisPC_Status));
  // With the C++ escapes resolved, the default is D:\Ovira_Backup.
  r.push_back(Backup("str_Backup_ThisPC_Path", "D:\\Ovira_Backup", Text_Rule(), &BackupSettings::str_Backup_ThisPC_Path));
  r.push_back(Backup("str_Backup_Map_Drive", "Z", Text_Rule(), &BackupSettings::str_Backup_Map_Drive));
  // The doubled backslashes are C++ escapes: the default reads \\ServerName\FolderShare, the form
  // of a network share path.
  r.push_back(Backup("str_Backup_Server_Share", "\\\\ServerName\\FolderShare", Text_Rule(),
                     &BackupSettings::str_Backup_Server_Share));
  r.push_back(Backup("str_Backup_Server_User", "User", Text_Rule(), &BackupSettings::str_Backup_Server_User));
  // Held as stored (sealed); the backup opens it only when it runs. The
  // password of a new installation comes from its own defaults file.
  r.push_back(Backup("str_Backup_Server_Password", "", Sealed_Rule(), &BackupSettings::str_Backup_Server_Password)
                  .Default_From([](const IniSnapshot&) { return Installation_Default("str_Backup_Server_Password"); }));
  // 1 to 65535 are the usable TCP port numbers. The field is a string, so users of the port get
  // text and not a number.
  r.push_back(Systems("str_OviraWS_Port_Number", "80", Whole_Rule(1, 65535, OutOfRange::Keep),
                      Bind(&S::str_OviraWS_Port_Number)));
  r.push_back(Systems("str_DialNumber_Ovira_UnLimit", "0", Flag_Rule(), Bind(&S::str_DialNumber_Ovira_UnLimit)));
  r.push_back(Systems("str_Delete_Cover_Name_For_Print", "0", Flag_Rule(), Bind(&S::str_Delete_Cover_Name_For_Print)));
  r.push_back(Systems("int_Head_Company_Size_Add", "1", Whole_Rule(kInt16Min, kInt16Max, OutOfRange::Keep),
                      Bind(&S::int_Head_Company_Size_Add)));
  // This field and the next are doubles, unlike the int16_t head size. Whole_Rule rounds, so it
  // would turn 1.7 into 2; the text rule leaves the fraction in place.
  r.push_back(Systems("int_Date_Company_Size_Add", "2", Text_Rule(), Bind(&S::int_Date_Company_Size_Add)));
  r.push_back(Systems("int_Name_Company_Size_Add", "2", Text_Rule(), Bind(&S::int_Name_Company_Size_Add)));
  r.push_back(Systems("str_Export_Data_To_XLS_Only", "0", Flag_Rule(), Bind(&S::str_Export_Data_To_XLS_Only)));
  r.push_back(Systems("str_Special_AutoSet_AuthorizeCode_Same_Extension", "0", Flag_Rule(),
                      Bind(&S::str_Special_AutoSet_AuthorizeCode_Same_Extension)));
  r.push_back(Systems("str_Export_Data_To_CSV_Only", "0", Flag_Rule(), Bind(&S::str_Export_Data_To_CSV_Only)));
  r.push_back(Systems("str_Ext_Other_PABX_More_Lenght_99999", "0", Flag_Rule(),
                      Bind(&S::str_Ext_Other_PABX_More_Lenght_99999)));
  r.push_back(Systems("str_Ext_Other_PABX_More_Lenght_Max_Number", "9", Whole_Rule(1, 19, OutOfRange::Keep),
                      Bind(&S::str_Ext_Other_PABX_More_Lenght_Max_Number)));
  r.push_back(Systems("str_Save_Database_After_Analyze_Suddenly", "1", Flag_Rule(),
                      Bind(&S::str_Save_Database_After_Analyze_Suddenly)));
  // Kept as text, so the two decimals of "7.00" are not lost as they would be in a number.
  r.push_back(Systems("VAT_AddInReport", "7.00", Text_Rule(), Bind(&S::VAT_AddInReport)));
  r.push_back(Systems("status_ShowNameInReport", "0", Flag_Rule(), Bind_Number_Flag(&S::status_ShowNameInReport)));
  r.push_back(Systems("str_Max_Record_To_Display_Billing", "350000", Whole_Rule(1, kInt32Max, OutOfRange::Keep),
                      Bind(&S::str_Max_Record_To_Display_Billing)));
  // From here most rows belong to [TrigTime], hence Row<S> with the section spelled out. The full
  // int32_t range is allowed, negative numbers included.
  r.push_back(Row<S>("TrigTime", "TimeNotOver", "555", Whole_Rule(kInt32Min, kInt32Max, OutOfRange::Keep),
                     Bind(&S::TimeNotOver)));
  r.push_back(Row<S>("TrigTime", "RejectTimeNotOver", "0", Flag_Rule(), Bind(&S::RejectTimeNotOver)));
  // Fewer than one line per tick would stop record intake for good.
  r.push_back(Row<S>("TrigTime", "IntCount", "1", Whole_Rule(1, kInt32Max, OutOfRange::Limit), Bind(&S::IntCount)));
  // Panasonic KX-TEB dates print the day first unless this reads as 0.
  r.push_back(Systems("Panasonic_TEB_ddmm", "1", Flag_Rule(), Bind_Number_Flag(&S::bPanasonic_TEB_ddmm)));
  return g;
}

// Rows are picked by key name alone, without the section, so a name must stay unique across
// [Systems] and [TrigTime]. The names are plain text that the compiler does not compare with the
// table: renaming a row means changing its loader below as well.
void Load_Keys(SystemSettings& s, std::initializer_list<std::string_view> keys) {
  Load_Settings_Group(System_Settings_Group(), s, Configuration_Ini(), keys);
}

}  // namespace

const SettingsGroup<SystemSettings>& System_Settings_Group() {
  // A local static is built on the first call, once even if several threads arrive together, and
  // lives until the program ends. References to the group can therefore be kept, and static
  // initialisers elsewhere may call this without depending on file order.
  static const SettingsGroup<SystemSettings> group = Make_System_Group();
  return group;
}

// The partial loaders return nothing; a caller that needs the SettingsLoadResult has to load the
// whole group.
SettingsLoadResult Load_System_Settings(SystemSettings& s) {
  return Load_Settings_Group(System_Settings_Group(), s);
}

// The number is put in as given, with no range check: 30 yields "Ovira Systems will back to Main
// Menu in : 30 Minutes".
std::string Idle_Close_Tool_Tip(int minutes) {
  return "Ovira Systems will back to Main Menu in : " + std::to_string(minutes) + " Minutes";
}

void Load_Process_And_Idle_Close_Settings(SystemSettings& s) {
  Load_Keys(s, {"bAutoShowProcess_Action", "nMaxTimer_Open_Now_UnLoad"});
}
void Load_Extension_Space_Replace(SystemSettings& s) { Load_Keys(s, {"strExtension_Space_Replace"}); }
void Load_Write_DBase_Limits(SystemSettings& s) {
  Load_Keys(s, {"intMaxTimeCount_Write_DBase", "intMaxDataCount_Write_DBase"});
}
void Load_NEC_Abandon_Wording(SystemSettings& s) { Load_Keys(s, {"strNEC_Abandon_Show_Report_Wording"}); }
void Load_Step_To_Get_Data(SystemSettings& s) { Load_Keys(s, {"intStepToGetData"}); }
void Load_Transfer_Find_Options(SystemSettings& s) {
  Load_Keys(s, {"str_bTransferFindData", "str_bAutoAddZeroFrontOfData"});
}
// Names all seven rows made by Backup(), the status first, since the filling of the others hangs
// on it. A backup row added to the table but not here would be loaded only by
// Load_System_Settings.
void Load_Backup_Settings(SystemSettings& s) {
  Load_Keys(s, {"str_Backup_Ovira_Status", "str_Backup_ThisPC_Status", "str_Backup_ThisPC_Path", "str_Backup_Map_Drive",
                "str_Backup_Server_Share", "str_Backup_Server_User", "str_Backup_Server_Password"});
}
void Load_Web_Port_And_Dial_Limit(SystemSettings& s) {
  Load_Keys(s, {"str_OviraWS_Port_Number", "str_DialNumber_Ovira_UnLimit"});
}
void Load_Delete_Cover_Name(SystemSettings& s) { Load_Keys(s, {"str_Delete_Cover_Name_For_Print"}); }
void Load_Head_Company_Size_Add(SystemSettings& s) { Load_Keys(s, {"int_Head_Company_Size_Add"}); }
void Load_Date_Company_Size_Add(SystemSettings& s) { Load_Keys(s, {"int_Date_Company_Size_Add"}); }
void Load_Name_Company_Size_Add(SystemSettings& s) { Load_Keys(s, {"int_Name_Company_Size_Add"}); }
void Load_Export_XLS_Only(SystemSettings& s) { Load_Keys(s, {"str_Export_Data_To_XLS_Only"}); }
void Load_AutoSet_Authorize_Code(SystemSettings& s) {
  Load_Keys(s, {"str_Special_AutoSet_AuthorizeCode_Same_Extension"});
}
// Reaches beyond this group: after the three [Systems] keys it also loads the account codes into
// sites and current. Load_System_Settings receives neither object, so it is no substitute for this
// call.
void Load_Export_And_NEC_Options(SystemSettings& s, SiteSettings& sites, CurrentSite& current) {
  Load_Keys(s, {"str_Export_Data_To_CSV_Only", "str_Ext_Other_PABX_More_Lenght_99999",
                "str_Ext_Other_PABX_More_Lenght_Max_Number"});
  Load_Site_Account_Codes(sites, current);
}
void Load_Save_After_Analyze(SystemSettings& s) { Load_Keys(s, {"str_Save_Database_After_Analyze_Suddenly"}); }
void Load_VAT_Setting(SystemSettings& s) { Load_Keys(s, {"VAT_AddInReport"}); }
void Load_Show_Name_In_Report(SystemSettings& s) { Load_Keys(s, {"status_ShowNameInReport"}); }
void Load_Max_Record_Billing(SystemSettings& s) { Load_Keys(s, {"str_Max_Record_To_Display_Billing"}); }
// Both keys are in [TrigTime]; the section comes from their rows, so the call looks the same as
// for [Systems] keys.
void Load_Time_Not_Over(SystemSettings& s) { Load_Keys(s, {"TimeNotOver", "RejectTimeNotOver"}); }
// Uses the same row as the full load, so the lower limit of 1 applies on a separate reload too.
void Load_Int_Count(SystemSettings& s) { Load_Keys(s, {"IntCount"}); }
void Load_Panasonic_TEB_ddmm(SystemSettings& s) { Load_Keys(s, {"Panasonic_TEB_ddmm"}); }

}  // namespace ovira
