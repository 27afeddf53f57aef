/*
 * Checks the loaders of the system settings, each of which reads its keys from the configuration
 * file, corrects or defaults them, and holds the result in SystemSettings.
 * Load_Export_And_NEC_Options also fills site 1 and the current site. The first-run test compares
 * complete sections after all the loaders have run, and the KeyRule table then takes single keys
 * through one loader at a time. What is held and what the file keeps can differ, so both are
 * checked. The last tests cover the backup group with its sealed password and the account codes
 * shared with site 1.
 */
#include "shared/system_settings.h"

#include <gtest/gtest.h>

#include "shared/secrets.h"
#include "shared/text_scramble.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

// Runs the loaders whose keys the first-run test expects, and that test lists the keys in this
// same order. A loader added here needs its keys added there.
void Load_All(SystemSettings& s, SiteSettings& sites, CurrentSite& cur) {
  Load_Process_And_Idle_Close_Settings(s);
  Load_Extension_Space_Replace(s);
  Load_Write_DBase_Limits(s);
  Load_NEC_Abandon_Wording(s);
  Load_Step_To_Get_Data(s);
  Load_Transfer_Find_Options(s);
  Load_Backup_Settings(s);
  Load_Web_Port_And_Dial_Limit(s);
  Load_Delete_Cover_Name(s);
  Load_Head_Company_Size_Add(s);
  Load_Date_Company_Size_Add(s);
  Load_Name_Company_Size_Add(s);
  Load_Export_XLS_Only(s);
  Load_AutoSet_Authorize_Code(s);
  Load_Export_And_NEC_Options(s, sites, cur);
  Load_Save_After_Analyze(s);
  Load_VAT_Setting(s);
  Load_Show_Name_In_Report(s);
  Load_Max_Record_Billing(s);
  Load_Time_Not_Over(s);
  Load_Int_Count(s);
}

class SystemKeys : public test::SettingsTest {};

TEST_F(SystemKeys, FirstRunWritesEveryKeyWithItsDefault) {
  // The share password has no built-in default; it comes from this file. The other defaults
  // checked below need no entry here.
  app.Write("Setting/Defaults.ini", "[Defaults]\nstr_Backup_Server_Password=Share-7f3a\n");
  SystemSettings s;
  SiteSettings sites;
  CurrentSite cur;
  Load_All(s, sites, cur);

  Keys systems = Section("Systems");
  std::string sealed;
  // Takes the sealed text out and leaves a marker in its place, so the section can be compared as
  // a whole while the password is checked separately by opening it.
  for (auto& [k, v] : systems)
    if (k == "str_Backup_Server_Password") sealed = std::exchange(v, "<sealed>");
  EXPECT_EQ(systems, (Keys{{"bAutoShowProcess_Action", "1"},
                           {"nMaxTimer_Open_Now_UnLoad", "30"},
                           {"strExtension_Space_Replace", "#Space"},
                           {"intMaxTimeCount_Write_DBase", "5"},
                           {"intMaxDataCount_Write_DBase", "999"},
                           {"strNEC_Abandon_Show_Report_Wording", "Abandon"},
                           {"intStepToGetData", "10"},
                           {"str_bTransferFindData", "1"},
                           {"str_bAutoAddZeroFrontOfData", "1"},
                           {"str_Backup_Ovira_Status", "0"},
                           {"str_Backup_ThisPC_Status", "0"},
                           {"str_Backup_ThisPC_Path", "D:\\Ovira_Backup"},
                           {"str_Backup_Map_Drive", "Z"},
                           {"str_Backup_Server_Share", "\\\\ServerName\\FolderShare"},
                           {"str_Backup_Server_User", "User"},
                           {"str_Backup_Server_Password", "<sealed>"},
                           {"str_OviraWS_Port_Number", "80"},
                           {"str_DialNumber_Ovira_UnLimit", "0"},
                           {"str_Delete_Cover_Name_For_Print", "0"},
                           {"int_Head_Company_Size_Add", "1"},
                           {"int_Date_Company_Size_Add", "2"},
                           {"int_Name_Company_Size_Add", "2"},
                           {"str_Export_Data_To_XLS_Only", "0"},
                           {"str_Special_AutoSet_AuthorizeCode_Same_Extension", "0"},
                           {"str_Export_Data_To_CSV_Only", "0"},
                           {"str_Ext_Other_PABX_More_Lenght_99999", "0"},
                           {"str_Ext_Other_PABX_More_Lenght_Max_Number", "9"},
                           {"str_NEC_Add_CodeSite_And_Extension_Number", "1"},
                           {"str_NEC_Add_MultiCodeSite_And_Extension_Number", ""},
                           {"str_Save_Database_After_Analyze_Suddenly", "1"},
                           {"VAT_AddInReport", "7.00"},
                           {"status_ShowNameInReport", "0"},
                           {"str_Max_Record_To_Display_Billing", "350000"}}));
  EXPECT_EQ(Section("TrigTime"),
            (Keys{{"TimeNotOver", "555"}, {"RejectTimeNotOver", "0"}, {"IntCount", "1"}}));
  // The account code settings are written twice, under [Systems] and for site 1.
  EXPECT_EQ(Section("Corvex1"),
            (Keys{{"Add_CodeSite_Number", "1"}, {"Add_MultiCodeSite_Number", ""}}));

  // The share password comes from the installation and is never stored in
  // the clear.
  EXPECT_TRUE(Is_Sealed(sealed));
  EXPECT_EQ(Open_Secret(sealed), "Share-7f3a");
  // Memory holds the password sealed as well, so users of the field have to open it first.
  EXPECT_EQ(Open_Secret(s.backup.str_Backup_Server_Password), "Share-7f3a");

  EXPECT_TRUE(s.bAutoShowProcess_Action);
  EXPECT_EQ(s.nMaxTimer_Open_Now_UnLoad, 30);
  EXPECT_EQ(s.intStepToGetData, 10);
  EXPECT_EQ(s.intMaxDataCount_Write_DBase, 999);
  EXPECT_DOUBLE_EQ(s.int_Date_Company_Size_Add, 2.0);
  EXPECT_FALSE(s.status_ShowNameInReport);
  EXPECT_EQ(s.TimeNotOver, 555);
  EXPECT_EQ(s.IntCount, 1);
  EXPECT_EQ(cur.str_NEC_Add_CodeSite_And_Extension_Number, "1");
  // An empty list is held as one blank in memory, while the file keeps it empty.
  EXPECT_EQ(cur.str_NEC_Add_MultiCodeSite_And_Extension_Number, " ");
  EXPECT_EQ(sites.str_Site_Add_CodeSite_Number[1], "1");
  EXPECT_EQ(sites.str_Site_Add_MultiCodeSite_Number[1], " ");
}

// One key as stored, the value the loader holds and the key afterwards.
struct KeyCase {
  // Goes into the generated test name, so it must be unique and contain only letters and digits.
  const char* name;
  const char* section;
  const char* key;
  const char* stored;  // nullptr: the key is absent
  // A plain function pointer, so only loaders that need nothing but SystemSettings fit in this
  // table.
  void (*load)(SystemSettings&);
  // Turns the held field into text, which lets one test body compare switches, whole numbers and
  // fractions.
  std::string (*held)(const SystemSettings&);
  const char* value;
  // May differ from value, because some rules correct only what is held: a stored 7.5 is held as 8
  // but stays 7.5 in the file.
  const char* after;
};

// Words instead of digits keep a held switch distinct from the stored 1 or 0 in the same row.
std::string B(bool b) { return b ? "true" : "false"; }
// Range 3 to 60, and a value outside goes to the nearer limit, which is also written back: 2
// becomes 3 and 61 becomes 60. Text that is not a number ends at 3, not at the default of 10,
// which is for an absent key.
std::string Step(const SystemSettings& s) { return std::to_string(s.intStepToGetData); }
// Range 30 to 90, but unlike the step a value on either side falls back to 30, so 91 gives 30 and
// not 90. The check comes before rounding: 90.4 would round to 90 but is already too high.
std::string Idle(const SystemSettings& s) { return std::to_string(s.nMaxTimer_Open_Now_UnLoad); }
// Only the exact text 1 means true. Other text such as true, Y or -1 means false and stays in the
// file, while an empty value gets the default 1.
std::string Transfer(const SystemSettings& s) { return B(s.str_bTransferFindData); }
std::string AutoShow(const SystemSettings& s) { return B(s.bAutoShowProcess_Action); }
// Compared as a number, so 1.0 counts as true here. 2 is false, and an empty value becomes 0.
std::string ShowName(const SystemSettings& s) { return B(s.status_ShowNameInReport); }
// A stored 0 is raised to 1 in memory and in the file.
std::string Count(const SystemSettings& s) { return std::to_string(s.IntCount); }
// Outer blanks are removed first, so a value of blanks alone counts as empty and gets the default.
std::string Space(const SystemSettings& s) { return s.strExtension_Space_Replace; }
// std::to_string prints six decimals for a double, hence 1.500000 in the table. This size keeps
// its fraction.
std::string DateAdd(const SystemSettings& s) { return std::to_string(s.int_Date_Company_Size_Add); }
// Held as a whole number, unlike the date size: 2.5 rounds to the even 2, and the file keeps 2.5.
std::string HeadAdd(const SystemSettings& s) { return std::to_string(s.int_Head_Company_Size_Add); }
// Wrong values are corrected in memory only. Text gives 0 and 40000 is held as 32767, the largest
// signed 16-bit number, while the file stays as it was.
std::string DataCount(const SystemSettings& s) { return std::to_string(s.intMaxDataCount_Write_DBase); }
std::string NotOver(const SystemSettings& s) { return std::to_string(s.TimeNotOver); }

class KeyRule : public SystemKeys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyRule, ValueIsCheckedAndWrittenBackOnlyAsTheRuleSays) {
  const KeyCase& c = GetParam();
  // An absent key means that no file is written at all, so the value read back afterwards comes
  // from the loader alone.
  if (c.stored)
    app.Write("Setting/Configuration.ini", "[" + std::string(c.section) + "]\n" + c.key + "=" + c.stored + "\n");
  SystemSettings s;
  c.load(s);
  EXPECT_EQ(c.held(s), c.value);
  EXPECT_EQ(Get(c.section, c.key), c.after);
}

constexpr auto S = "Systems";
// The rows for a key sit on and around its limits, because the rules differ in what they do there:
// go to the nearer limit, fall back to a default, or leave the file alone. A changed rule shows up
// as a row whose held value or file text no longer matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyRule,
    ::testing::Values(
        KeyCase{"StepEmpty", S, "intStepToGetData", nullptr, Load_Step_To_Get_Data, Step, "10", "10"},
        KeyCase{"StepBelow", S, "intStepToGetData", "2", Load_Step_To_Get_Data, Step, "3", "3"},
        KeyCase{"StepAbove", S, "intStepToGetData", "61", Load_Step_To_Get_Data, Step, "60", "60"},
        KeyCase{"StepHalfDown", S, "intStepToGetData", "2.5", Load_Step_To_Get_Data, Step, "3", "3"},
        KeyCase{"StepHalfUp", S, "intStepToGetData", "7.5", Load_Step_To_Get_Data, Step, "8", "7.5"},
        KeyCase{"StepHuge", S, "intStepToGetData", "99999", Load_Step_To_Get_Data, Step, "60", "60"},
        KeyCase{"StepHugeNegative", S, "intStepToGetData", "-99999", Load_Step_To_Get_Data, Step, "3", "3"},
        KeyCase{"StepText", S, "intStepToGetData", "fast", Load_Step_To_Get_Data, Step, "3", "3"},
        KeyCase{"IdleInRange", S, "nMaxTimer_Open_Now_UnLoad", "45", Load_Process_And_Idle_Close_Settings, Idle,
                "45", "45"},
        KeyCase{"IdleBelow", S, "nMaxTimer_Open_Now_UnLoad", "29", Load_Process_And_Idle_Close_Settings, Idle,
                "30", "30"},
        KeyCase{"IdleAbove", S, "nMaxTimer_Open_Now_UnLoad", "91", Load_Process_And_Idle_Close_Settings, Idle,
                "30", "30"},
        KeyCase{"IdleRounded", S, "nMaxTimer_Open_Now_UnLoad", "30.4", Load_Process_And_Idle_Close_Settings,
                Idle, "30", "30.4"},
        KeyCase{"IdleJustAbove", S, "nMaxTimer_Open_Now_UnLoad", "90.4", Load_Process_And_Idle_Close_Settings,
                Idle, "30", "30"},
        KeyCase{"IdleText", S, "nMaxTimer_Open_Now_UnLoad", "x", Load_Process_And_Idle_Close_Settings, Idle,
                "30", "30"},
        KeyCase{"AutoShowOther", S, "bAutoShowProcess_Action", "0", Load_Process_And_Idle_Close_Settings,
                AutoShow, "false", "0"},
        KeyCase{"TransferOne", S, "str_bTransferFindData", "1", Load_Transfer_Find_Options, Transfer, "true",
                "1"},
        KeyCase{"TransferTrue", S, "str_bTransferFindData", "true", Load_Transfer_Find_Options, Transfer,
                "false", "true"},
        KeyCase{"TransferY", S, "str_bTransferFindData", "Y", Load_Transfer_Find_Options, Transfer, "false",
                "Y"},
        KeyCase{"TransferMinusOne", S, "str_bTransferFindData", "-1", Load_Transfer_Find_Options, Transfer,
                "false", "-1"},
        KeyCase{"TransferEmpty", S, "str_bTransferFindData", "", Load_Transfer_Find_Options, Transfer, "true",
                "1"},
        KeyCase{"ShowNameOnePointZero", S, "status_ShowNameInReport", "1.0", Load_Show_Name_In_Report, ShowName,
                "true", "1.0"},
        KeyCase{"ShowNameTwo", S, "status_ShowNameInReport", "2", Load_Show_Name_In_Report, ShowName, "false",
                "2"},
        KeyCase{"ShowNameEmpty", S, "status_ShowNameInReport", "", Load_Show_Name_In_Report, ShowName, "false",
                "0"},
        KeyCase{"SpaceBlanks", S, "strExtension_Space_Replace", "   ", Load_Extension_Space_Replace, Space,
                "#Space", "#Space"},
        KeyCase{"SpaceKept", S, "strExtension_Space_Replace", " _ ", Load_Extension_Space_Replace, Space, "_",
                "_"},
        KeyCase{"DateAddFraction", S, "int_Date_Company_Size_Add", "1.5", Load_Date_Company_Size_Add, DateAdd,
                "1.500000", "1.5"},
        KeyCase{"HeadAddRounded", S, "int_Head_Company_Size_Add", "2.5", Load_Head_Company_Size_Add, HeadAdd,
                "2", "2.5"},
        KeyCase{"DataCountText", S, "intMaxDataCount_Write_DBase", "many", Load_Write_DBase_Limits, DataCount,
                "0", "many"},
        KeyCase{"DataCountTooWide", S, "intMaxDataCount_Write_DBase", "40000", Load_Write_DBase_Limits,
                DataCount, "32767", "40000"},
        KeyCase{"TimeNotOverKept", "TrigTime", "TimeNotOver", "120", Load_Time_Not_Over, NotOver, "120", "120"},
        KeyCase{"CountKept", "TrigTime", "IntCount", "25", Load_Int_Count, Count, "25", "25"},
        KeyCase{"CountZeroStallsIntake", "TrigTime", "IntCount", "0", Load_Int_Count, Count, "1", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemKeys, IdleToolTipNamesTheMinutes) {
  EXPECT_EQ(Idle_Close_Tool_Tip(75), "Ovira Systems will back to Main Menu in : 75 Minutes");
}

// Stands outside the fixture because it needs an application folder without a Setting folder. The
// loaders must neither fail nor create that folder; the defaults then live in memory only.
TEST(SystemKeysWithoutFolder, DefaultsHoldWhenTheFileCannotBeWritten) {
  test::TempApp app;  // no Setting folder
  SystemSettings s;
  Load_Int_Count(s);
  Load_Step_To_Get_Data(s);
  EXPECT_EQ(s.IntCount, 1);
  EXPECT_EQ(s.intStepToGetData, 10);
  EXPECT_FALSE(std::filesystem::exists(app / "Setting"));
}

// The status decides for the whole backup group: once it has a value, missing keys are held as
// empty and no defaults are written. The file comparison at the end proves that nothing was added.
TEST_F(SystemKeys, BackupKeysAreTakenAsTheyStandOnceTheStatusHasAValue) {
  app.Write("Setting/Configuration.ini", "[Systems]\nstr_Backup_Ovira_Status=1\n");
  SystemSettings s;
  Load_Backup_Settings(s);
  EXPECT_EQ(s.backup.str_Backup_Ovira_Status, "1");
  EXPECT_EQ(s.backup.str_Backup_ThisPC_Path, "");
  EXPECT_EQ(s.backup.str_Backup_Server_User, "");
  EXPECT_EQ(s.backup.str_Backup_Server_Password, "");
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), "[Systems]\nstr_Backup_Ovira_Status=1\n");
}

// There is no installation file here, so the password key is written empty, while the user name
// still gets its built-in default.
TEST_F(SystemKeys, BackupPasswordWithoutInstallationDefaultStaysEmpty) {
  SystemSettings s;
  Load_Backup_Settings(s);
  EXPECT_EQ(s.backup.str_Backup_Server_Password, "");
  EXPECT_EQ(Get("Systems", "str_Backup_Server_Password"), "");
  EXPECT_EQ(Get("Systems", "str_Backup_Server_User"), "User");
}

TEST_F(SystemKeys, BackupPasswordInAnOlderFormIsSealedOnFirstRead) {
  struct Case {
    const char* name;
    std::string stored;
    std::string held;
    // False covers two outcomes, told apart below by the stored text: the old marker is emptied in
    // the file, and a sealed value that does not open here is left in place.
    bool sealed_after;  // false: the stored value stays as it was
  };
  const Case cases[] = {
      {"scrambled", Encode_Text("Sh@re pass"), "Sh@re pass", true},
      {"clear", "plain-text", "plain-text", true},
      {"old empty marker", "ERROR", "", false},
      {"sealed elsewhere", "SB1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A status with a value keeps the defaults out, so the password is read as stored.
    app.Write("Setting/Configuration.ini",
              "[Systems]\nstr_Backup_Ovira_Status=1\nstr_Backup_Server_Password=" + c.stored + "\n");
    SystemSettings s;
    Load_Backup_Settings(s);
    // Compares the clear text, so the check does not depend on the form in which the field holds
    // it. For a value that cannot be opened this is empty.
    EXPECT_EQ(Open_Stored_Secret(s.backup.str_Backup_Server_Password).clear, c.held);
    const std::string after = Get("Systems", "str_Backup_Server_Password");
    if (c.sealed_after) {
      EXPECT_TRUE(Is_Sealed(after));
      EXPECT_EQ(Open_Secret(after), c.held);
    } else if (c.stored == "ERROR") {
      EXPECT_EQ(after, "");  // never kept as a password
    } else {
      EXPECT_EQ(after, c.stored);  // a value that cannot be opened is left for the operator
    }
  }
}

TEST_F(SystemKeys, SiteAccountCodeFollowsTheOlderKey) {
  struct Case {
    const char* name;
    std::string stored;
    const char* value;
    const char* site1;
    const char* written_new;
  };
  // The older key is used only when the new one is absent, and its value then goes to the new key
  // and to site 1. A site 1 value of its own wins for the site alone: with 5 stored there, the
  // current value is still the default 1.
  const Case cases[] = {
      {"older key zero", "[Systems]\nstr_NEC_Add_CodeLink_And_Extension_Number=0\n", "0", "0", "0"},
      {"new key wins", "[Systems]\nstr_NEC_Add_CodeSite_And_Extension_Number=2\n"
                       "str_NEC_Add_CodeLink_And_Extension_Number=0\n", "2", "2", "2"},
      {"site 1 kept", "[Corvex1]\nAdd_CodeSite_Number=5\n", "1", "5", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.Write("Setting/Configuration.ini", c.stored);
    SystemSettings s;
    SiteSettings sites;
    CurrentSite cur;
    Load_Export_And_NEC_Options(s, sites, cur);
    EXPECT_EQ(cur.str_NEC_Add_CodeSite_And_Extension_Number, c.value);
    EXPECT_EQ(sites.str_Site_Add_CodeSite_Number[1], c.site1);
    EXPECT_EQ(Get("Systems", "str_NEC_Add_CodeSite_And_Extension_Number"), c.written_new);
    EXPECT_EQ(Get("Corvex1", "Add_CodeSite_Number"), c.site1);
  }
  // Each case replaced the file and the last one had no older key, so this shows that the loader
  // does not create it.
  EXPECT_EQ(Get("Systems", "str_NEC_Add_CodeLink_And_Extension_Number"), "<absent>");
}

// The [Systems] list is not passed on to a site 1 whose own list is stored empty. That one is held
// as a blank and stays empty in the file.
TEST_F(SystemKeys, MultiCodeListsAreKeptOrHeldAsOneBlank) {
  app.Write("Setting/Configuration.ini",
            "[Systems]\nstr_NEC_Add_MultiCodeSite_And_Extension_Number=11=5/6\n[Corvex1]\nAdd_MultiCodeSite_Number=\n");
  SystemSettings s;
  SiteSettings sites;
  CurrentSite cur;
  Load_Export_And_NEC_Options(s, sites, cur);
  EXPECT_EQ(cur.str_NEC_Add_MultiCodeSite_And_Extension_Number, "11=5/6");
  EXPECT_EQ(sites.str_Site_Add_MultiCodeSite_Number[1], " ");
  EXPECT_EQ(Get("Corvex1", "Add_MultiCodeSite_Number"), "");
}

}  // namespace
}  // namespace ovira
