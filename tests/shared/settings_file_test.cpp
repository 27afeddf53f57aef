/*
 * Checks the plain INI read and write calls and the grouped load and save beside them, each
 * against a settings file in a temporary installation of its own. The fixture makes no Setting
 * folder, so a test creates it or writes a file into it first, unless the missing folder is the
 * case under test. Some results are compared with the raw file text, because a read value alone
 * does not show what was stored.
 */
#include "shared/settings_file.h"

#include <gtest/gtest.h>

#include "support/temp_app.h"

namespace ovira {
namespace {

class SettingsFile : public ::testing::Test {
 protected:
  test::TempApp app;
  std::filesystem::path config() const { return Configuration_Ini(); }
};

TEST_F(SettingsFile, ConfigurationLivesUnderTheInstallationFolder) {
  EXPECT_EQ(config(), app.path() / "Setting" / "Configuration.ini");
}

TEST_F(SettingsFile, WriteTrimsBlanksAndSingleBlankStoresEmpty) {
  app.Make_Folder("Setting");
  ASSERT_TRUE(Write_Ini_String("Systems", "Pabx", "  NEC  ", config()));
  EXPECT_EQ(Read_Ini_String(config(), "Systems", "Pabx", ""), "NEC");
  ASSERT_TRUE(Write_Ini_String("Systems", "Zone", " ", config()));
  // An empty key still counts as present, so the caller's default is not used; only a missing key,
  // as below, gives "dflt".
  EXPECT_EQ(Read_Ini_String(config(), "Systems", "Zone", "dflt"), "");  // the key exists, empty
  EXPECT_EQ(Read_Ini_String(config(), "Systems", "Absent", "dflt"), "dflt");
}

TEST_F(SettingsFile, MissingSettingFolderGivesDefaultsAndWritesFail) {
  EXPECT_EQ(Read_Ini_String(config(), "Systems", "Lang", "Thai"), "Thai");
  EXPECT_FALSE(Write_Ini_String("Systems", "Lang", "Thai", config()));
  // The default is returned even though it cannot be stored.
  EXPECT_EQ(Load_Ini_Key(config(), "Systems", "Lang", "Thai"), "Thai");
  EXPECT_FALSE(std::filesystem::exists(app / "Setting"));
}

TEST_F(SettingsFile, GroupWithEmptyPresenceKeyWritesAllDefaults) {
  app.Make_Folder("Setting");
  const IniKeyDefault group[] = {{"ShowColor", "Back", "16777215"}, {"ShowColor", "Fore", "0"}};
  EXPECT_EQ(Load_Ini_Group(config(), group), (std::vector<std::string>{"16777215", "0"}));
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), "[ShowColor]\nBack=16777215\nFore=0\n");
}

TEST_F(SettingsFile, GroupWithPresenceKeyTakesKeysAsStoredAndWritesNothing) {
  app.Write("Setting/Configuration.ini", "[ShowColor]\nBack= 255 \n");
  const IniKeyDefault group[] = {{"ShowColor", "Back", "16777215"}, {"ShowColor", "Fore", "0"}};
  // Back is stored, so the group counts as present: the missing Fore comes back empty, not as its
  // default "0".
  EXPECT_EQ(Load_Ini_Group(config(), group), (std::vector<std::string>{"255", ""}));
  // The value is trimmed in memory only; the blanks in the file stay.
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), "[ShowColor]\nBack= 255 \n");
}

TEST_F(SettingsFile, SaveSystemSettingsWritesElevenKeysAndLeavesOtherSections) {
  app.Write("Setting/Configuration.ini", "[Corvex1]\nPort=1\n[Systems]\nLang=Thai\nOther=keep\n");
  SystemKeysInMemory v;
  v.str_Language = "English";
  v.str_Current_Pabx = "NEC SMDR sv8100";
  v.str_Paper_Orientation = "1";
  ASSERT_TRUE(Save_System_Settings(v));
  EXPECT_EQ(Read_Ini_String(config(), "Systems", "Lang", ""), "English");
  EXPECT_EQ(Read_Ini_String(config(), "Systems", "Pabx", ""), "NEC SMDR sv8100");
  EXPECT_EQ(Read_Ini_String(config(), "Systems", "TSS-Printer", ""), "1");
  // This member was left empty. Reading with "absent" as the default tells a key written empty
  // from one not written.
  EXPECT_EQ(Read_Ini_String(config(), "Systems", "FS-Screen", "absent"), "");
  EXPECT_EQ(Read_Ini_String(config(), "Systems", "Other", ""), "keep");
  EXPECT_EQ(Read_Ini_String(config(), "Corvex1", "Port", ""), "1");
}

TEST(SystemInfo, ComputerNameAndKernelVersion) {
  EXPECT_FALSE(Get_Computer_Name().empty());
  // Starting at -1 makes the checks fail if the call leaves its outputs untouched.
  int16_t major = -1, minor = -1;
  Get_Windows_Version(major, minor);
  EXPECT_GT(major, 0);
  EXPECT_GE(minor, 0);
}

}  // namespace
}  // namespace ovira
