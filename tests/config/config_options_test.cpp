// The configuration window's options through its model: each option shows
// the program's value, a typed value is checked against the row the loaders
// use, and what Save writes is what the loaders read back.
#include "main/config/config_options.h"

#include <gtest/gtest.h>

#include <string>

#include "shared/reload_find_settings.h"
#include "shared/system_settings.h"
#include "shared/user_levels.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

class ConfigOptionsTest : public test::SettingsTest {
 protected:
  // The program's values as the start-up loads them.
  void Load(MainSettings& s) {
    Load_Speed_Reload(s.reload);
    Load_System_Settings(s.system);
    Load_Settings_Group(Log_On_Group(), s.user_levels, Configuration_Ini(), {"str_Level_Login_Action_Status"});
  }
  MainSettings settings;
};

TEST_F(ConfigOptionsTest, EveryOptionIsARowTheLoadersDeclare) {
  for (const ConfigOption& o : Config_Options()) {
    SCOPED_TRACE(o.control);
    ASSERT_NE(o.row, nullptr);
    EXPECT_FALSE(o.row->default_value.empty());
  }
}

TEST_F(ConfigOptionsTest, ANewInstallationShowsTheLoadersDefaults) {
  Load(settings);
  ConfigOptionsModel model(settings);
  struct Case {
    const char* control;
    const char* text;
  };
  const Case cases[] = {{"TxtSpeed", "500"},      {"TxtMaxShow", "300"},        {"Check1", "1"},
                        {"TxtMaxShowTempPage", "300000"}, {"TxtNewStep", "1"},  {"TxtAddCode", "+"},
                        {"TxtTimeOver", "555"},   {"Check3", "0"},             {"Check6", "1"},
                        {"TxtMaxDisplay", "350000"}, {"Check9", "1"},          {"Check10", "1"},
                        {"TxtMaxTimeDbase", "5"}, {"TxtMaxDataDbase", "999"},  {"TxtMaxLenOtherPABX", "9"},
                        {"Check17", "0"},         {"TxtGetData", "10"},        {"TxtExtSpace", "#Space"}};
  for (const Case& c : cases) EXPECT_EQ(model.Text(c.control), c.text) << c.control;
}

// A typed value outside its row's range: refused, refused and put back,
// held at the nearer limit, or replaced by the default.
struct TypedCase {
  const char* name;
  const char* control;
  const char* typed;
  bool saved;
  const char* section;
  const char* key;
  const char* stored;     // the key after Save ("<absent>": nothing written)
  const char* box_after;  // the box's text after Save
};

class TypedValue : public ConfigOptionsTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedValue, IsCheckedByItsRowAndTheLoadersReadWhatWasWritten) {
  const TypedCase& c = GetParam();
  Load(settings);
  ConfigOptionsModel model(settings);
  model.Set_Text(c.control, c.typed);
  EXPECT_EQ(model.Save(), c.saved) << model.refusal();
  EXPECT_EQ(model.Text(c.control), c.box_after);
  EXPECT_EQ(Get(c.section, c.key), c.stored);
  if (!c.saved) {
    EXPECT_FALSE(model.refusal().empty());
    EXPECT_EQ(Get("SpeedReload", "ReloadShow"), "1");  // nothing else was written either
    return;
  }
  // The loaders of the next start read what the window wrote.
  MainSettings next;
  Load(next);
  ConfigOptionsModel reread(next);
  EXPECT_EQ(reread.Text(c.control), c.box_after);
}

constexpr auto SR = "SpeedReload";
constexpr auto SY = "Systems";
constexpr auto TT = "TrigTime";
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedValue,
    ::testing::Values(
        TypedCase{"SpeedLowest", "TxtSpeed", "20", true, SR, "Speed", "20", "20"},
        TypedCase{"SpeedHighest", "TxtSpeed", " 1500 ", true, SR, "Speed", "1500", "1500"},
        TypedCase{"SpeedBelow", "TxtSpeed", "19", false, SR, "Speed", "500", "500"},
        TypedCase{"SpeedAbove", "TxtSpeed", "1501", false, SR, "Speed", "500", "500"},
        TypedCase{"SpeedEmpty", "TxtSpeed", "", false, SR, "Speed", "500", "500"},
        TypedCase{"SpeedWithLetters", "TxtSpeed", "100abc", false, SR, "Speed", "500", "500"},
        TypedCase{"ListSizeBelow", "TxtMaxShow", "99", false, SR, "Max_Papx_View", "300", "300"},
        TypedCase{"ListSizeAbove", "TxtMaxShow", "2001", false, SR, "Max_Papx_View", "300", "300"},
        TypedCase{"ListSizeInRange", "TxtMaxShow", "2000", true, SR, "Max_Papx_View", "2000", "2000"},
        TypedCase{"TempPageBelow", "TxtMaxShowTempPage", "99999", false, SR, "Max_ReloadShow_Display", "300000",
                  "300000"},
        TypedCase{"TempPageInRange", "TxtMaxShowTempPage", "999999", true, SR, "Max_ReloadShow_Display", "999999",
                  "999999"},
        TypedCase{"StepNotANumber", "TxtNewStep", "x", false, TT, "IntCount", "1", "1"},
        TypedCase{"TimeOverBeyond32Bits", "TxtTimeOver", "9999999999", false, TT, "TimeNotOver", "555", "555"},
        TypedCase{"DataCountBeyond16Bits", "TxtMaxDataDbase", "40000", false, SY, "intMaxDataCount_Write_DBase",
                  "999", "999"},
        TypedCase{"DataCountBlanksRemoved", "TxtMaxDataDbase", "1 000", true, SY, "intMaxDataCount_Write_DBase",
                  "1000", "1000"},
        TypedCase{"GetDataBelowHeld", "TxtGetData", "2", true, SY, "intStepToGetData", "3", "3"},
        TypedCase{"GetDataAboveHeld", "TxtGetData", "75", true, SY, "intStepToGetData", "60", "60"},
        TypedCase{"GetDataEmptyHeld", "TxtGetData", "", true, SY, "intStepToGetData", "3", "3"},
        TypedCase{"OtherLengthOutOfRange", "TxtMaxLenOtherPABX", "20", true, SY,
                  "str_Ext_Other_PABX_More_Lenght_Max_Number", "9", "9"},
        TypedCase{"OtherLengthInRange", "TxtMaxLenOtherPABX", "19", true, SY,
                  "str_Ext_Other_PABX_More_Lenght_Max_Number", "19", "19"},
        TypedCase{"SpaceWordBlanks", "TxtExtSpace", "  no one  ", true, SY, "strExtension_Space_Replace", "no_one",
                  "no_one"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigOptionsTest, ARefusedHiddenBoxHoldingAnOutOfRangeValueGetsItsDefault) {
  app.Write("Setting/Configuration.ini", "[SpeedReload]\nSpeed=500\nMax_Papx_View=300\nMax_ReloadShow_Display=50000\n");
  Load(settings);
  ConfigOptionsModel model(settings);
  model.Set_Ticked("Check1", false);
  EXPECT_FALSE(model.Shown("TxtMaxShowTempPage"));
  EXPECT_FALSE(model.Save());
  EXPECT_EQ(model.Text("TxtMaxShowTempPage"), "300000");
  EXPECT_EQ(Get("SpeedReload", "Max_ReloadShow_Display"), "50000");
}

TEST_F(ConfigOptionsTest, SwitchesStoreTheirWordsIntoMemoryAndKeys) {
  Load(settings);
  ConfigOptionsModel model(settings);
  struct Case {
    const char* control;
    bool ticked;
    const char* section;
    const char* key;
    const char* stored;
  };
  const Case cases[] = {{"Check12", true, SY, "str_Ext_Other_PABX_More_Lenght_99999", "99999"},
                        {"Check8", true, SY, "status_ShowNameInReport", "1"},
                        {"Check9", false, SY, "str_Level_Login_Action_Status", "0"},
                        {"Check17", true, SY, "str_Backup_Ovira_Status", "1"},
                        {"Check1", false, SR, "ReloadShow", "0"},
                        {"Check3", true, TT, "RejectTimeNotOver", "1"}};
  for (const Case& c : cases) model.Set_Ticked(c.control, c.ticked);
  ASSERT_TRUE(model.Save()) << model.refusal();
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key), c.stored) << c.control;
  EXPECT_EQ(settings.system.str_Ext_Other_PABX_More_Lenght_99999, "99999");
  EXPECT_TRUE(settings.system.status_ShowNameInReport);
  EXPECT_EQ(settings.user_levels.str_Level_Login_Action_Status, "0");
  EXPECT_EQ(settings.system.backup.str_Backup_Ovira_Status, "1");
  EXPECT_EQ(settings.reload.ReloadShow, "0");
}

TEST_F(ConfigOptionsTest, CompanionBoxesAndCaptionsFollowTheirSwitch) {
  Load(settings);
  ConfigOptionsModel model(settings);
  struct Case {
    const char* check;
    const char* companion;
    bool shown_when_ticked;
  };
  const Case cases[] = {{"Check1", "TxtMaxShowTempPage", true},
                        {"Check12", "TxtMaxLenOtherPABX", true},
                        {"Check10", "TxtMaxDataDbase", false},
                        {"Check10", "TxtMaxTimeDbase", false}};
  for (const Case& c : cases) {
    model.Set_Ticked(c.check, true);
    EXPECT_EQ(model.Shown(c.companion), c.shown_when_ticked) << c.companion;
    model.Set_Ticked(c.check, false);
    EXPECT_EQ(model.Shown(c.companion), !c.shown_when_ticked) << c.companion;
  }
  model.Set_Ticked("Check17", true);
  EXPECT_EQ(model.Caption("Check17"), " Backup   >>>");
  model.Set_Ticked("Check17", false);
  EXPECT_EQ(model.Caption("Check17"), " Backup");
}

}  // namespace
}  // namespace ovira
