/*
 * Checks how the appearance settings are read from Setting/Configuration.ini and when defaults are
 * written back to it. Each loader reads its own keys into one of two shared structures, the system
 * keys or the look, and the tests compare both the loaded value and the text left in the file. The
 * two can differ: an unusable stored value is replaced in memory while the file keeps what the
 * user wrote. The conversions of font style and colour number are checked on their own, without
 * the file.
 */
#include "shared/appearance_settings.h"

#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The loaders find the file through the current installation, which is the temporary one in app,
// so tests pass no path to them.
class AppearanceTest : public ::testing::Test {
 protected:
  // The folder has to exist for defaults to be written: without it the loaders work from built-in
  // values, as the last test shows.
  void SetUp() override { app.Make_Folder("Setting"); }
  // Returns the keys in file order, so a comparison with a list also checks the order in which
  // they were written.
  Pairs Section(const std::string& name) const { return Ini_Section(Configuration_Ini(), name); }
  std::string Config() const { return app.Read("Setting/Configuration.ini"); }
  // Background and chart colour share the section ShowColor, so their order here decides the order
  // of Status and Graphic in a new file.
  void Load_All() {
    Load_Language_And_Fonts(keys, first_run);
    Load_Background_Colour(look);
    Load_Graphic_Colour(look);
    Load_Size_Margins(look);
    Load_Show_Com_Status(look);
    Load_Print_Pages(look);
  }
  test::TempApp app;
  SystemKeysInMemory keys;
  FirstRunChoices first_run;
  AppearanceSettings look;
};

TEST_F(AppearanceTest, FirstRunWritesEveryKeyWithItsDefault) {
  Load_All();
  // Pabx is written although it is empty, because no format was chosen on the first run. The zone
  // still gets its default, 3001.
  const Pairs systems = {{"Lang", "Thai"},          {"Pabx", ""},           {"Zone", "3001"},
                         {"FS-Screen", "System"},   {"TFS-Screen", "Regular"}, {"SFS-Screen", "10"},
                         {"FS-Printer", "System"},  {"TFS-Printer", "Regular"}, {"SFS-Printer", "10"},
                         {"TPS-Printer", "A4"},     {"TSS-Printer", "Port"}};
  EXPECT_EQ(Section("Systems"), systems);
  EXPECT_EQ(Section("ShowColor"), (Pairs{{"Status", "16761024"}, {"Graphic", "Blue"}}));
  // Margins of the row for any other version, whatever kernel runs.
  EXPECT_EQ(Section("ValueWidhtDelete"), (Pairs{{"Main", "2100"},
                                                {"Report", "2630"},
                                                {"W-Main", "240"},
                                                {"W-Report", "240"},
                                                {"AutoNewVersion", "Yes"}}));
  EXPECT_EQ(Section("ShowCom"), (Pairs{{"Status", "Communication - ON"}}));
  EXPECT_EQ(Section("PrintPages"),
            (Pairs{{"PrintTest1", "0"}, {"PrintTest2", "0"}, {"PrintTest3", "0"}, {"PrintTest4", "0"}}));

  // The same run that writes the defaults must also load them, so that the first start needs no
  // second read.
  EXPECT_EQ(keys.str_Language, "Thai");
  EXPECT_EQ(keys.str_Current_Zone, "3001");
  EXPECT_EQ(keys.str_Paper_Orientation, "Port");
  EXPECT_EQ(look.int_Back_Color, "16761024");
  EXPECT_EQ(look.str_Graphic_Colour, "Blue");
  EXPECT_EQ(look.nMain_Height_Margin, 2100);
  EXPECT_EQ(look.int_Main_Width_Margin, 240);
  EXPECT_TRUE(look.bShow_Com_On);
  EXPECT_EQ(look.PrintTest4, "0");
}

TEST_F(AppearanceTest, FirstRunChoicesGiveFormatAndZoneCode) {
  // The format is taken as the whole text, but of the zone just the code between the brackets is
  // kept: "( 5001 ) ..." becomes 5001, in memory and in the file.
  first_run.str_First_Run_Pabx = "NEC SMDR sv8100";
  first_run.str_First_Run_Zone = "( 5001 ) เชียงใหม่";
  Load_Language_And_Fonts(keys, first_run);
  EXPECT_EQ(keys.str_Current_Pabx, "NEC SMDR sv8100");
  EXPECT_EQ(keys.str_Current_Zone, "5001");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Systems", "Zone", ""), "5001");
}

// Case and outer blanks of the language do not matter, but the whole word must match: "Thai
// language" falls to English, as does any other word tried here.
TEST_F(AppearanceTest, LanguageWordAndMissingKeysAreNotWrittenBack) {
  struct Case {
    const char* lang;
    const char* language;
  };
  const Case cases[] = {{"Thai", "Thai"}, {"  thai ", "Thai"}, {"THAI", "Thai"},      {"English", "English"},
                        {"ENGLISH", "English"}, {"Lao", "English"}, {"Thai language", "English"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    app.Write("Setting/Configuration.ini",
              std::string("[Systems]\nLang=") + c.lang + "\nFS-Screen=Tahoma\nTPS-Printer=Letter\nTSS-Printer=Land\n");
    // Taken before the load and compared after it, byte for byte: reading a file that already
    // names a language must not add the missing font keys or tidy the spelling of Lang.
    const std::string before = Config();
    Load_Language_And_Fonts(keys, first_run);
    EXPECT_EQ(keys.str_Language, c.language);
    EXPECT_EQ(keys.str_Screen_Font_Size, "");  // missing, stays missing
    EXPECT_EQ(keys.str_Paper_Size, "Letter");
    EXPECT_EQ(Config(), before);
  }
}

// Unlike the language word, a style is compared by exact case, so "bold" gives a plain font. A
// size that is empty or not a number gives 0 points and not a default, which the user of the
// result has to expect.
TEST_F(AppearanceTest, ScreenFontStyleWordsAreExact) {
  struct Case {
    const char* style;
    const char* size;
    bool bold, italic;
    double points;
  };
  const Case cases[] = {{"Regular", "10", false, false, 10}, {"Bold", "12", true, false, 12},
                        {"Italic", "9.5", false, true, 9.5}, {"Bold Italic", "14", true, true, 14},
                        {"bold", "", false, false, 0},       {"Heavy", "x", false, false, 0}};
  for (const auto& c : cases) {
    keys.str_Screen_Font = "Tahoma";
    keys.str_Screen_Font_Style = c.style;
    keys.str_Screen_Font_Size = c.size;
    const FontChoice f = Screen_Font_Of(keys);
    EXPECT_EQ(f.family, "Tahoma");
    EXPECT_EQ(f.bold, c.bold) << c.style;
    EXPECT_EQ(f.italic, c.italic) << c.style;
    EXPECT_EQ(f.point_size, c.points) << c.style;
  }
}

// The first two texts are what must stand in the file after loading, the two numbers what must be
// in memory.
TEST_F(AppearanceTest, MarginKeys) {
  struct Case {
    const char* name;
    const char* file;
    const char* main;
    const char* w_main;
    double height;
    int16_t width;
  };
  // AutoNewVersion decides whether stored margins count. Without it, Main=3000 is overwritten by
  // 2100. With it, stored values stay, and a missing Main becomes 2160, not the 2100 of a first
  // run. Height keeps its fraction, 1800.5, while a width that is no number counts as 0.
  const Case cases[] = {
      {"AutoNewVersion present, Main missing", "[ValueWidhtDelete]\nAutoNewVersion=Yes\n", "2160", "240", 2160, 240},
      {"AutoNewVersion empty overrides hand values", "[ValueWidhtDelete]\nMain=3000\nW-Main=10\n", "2100", "240",
       2100, 240},
      {"both present, taken as stored", "[ValueWidhtDelete]\nAutoNewVersion=Yes\nMain=1800.5\nW-Main=abc\n",
       "1800.5", "abc", 1800.5, 0},
      {"width beyond 16 bits held at the limit", "[ValueWidhtDelete]\nAutoNewVersion=Yes\nMain=1\nW-Main=99999\n",
       "1", "99999", 1, 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app.Write("Setting/Configuration.ini", c.file);
    Load_Size_Margins(look);
    EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "ValueWidhtDelete", "Main", ""), c.main);
    EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "ValueWidhtDelete", "W-Main", ""), c.w_main);
    EXPECT_EQ(look.nMain_Height_Margin, c.height);
    EXPECT_EQ(look.int_Main_Width_Margin, c.width);
  }
}

TEST_F(AppearanceTest, ChartColourAndCommunicationDisplay) {
  struct Case {
    const char* stored;
    const char* colour;
    const char* in_file;
  };
  // Only an empty value is filled in on disk. "brown" in the wrong case and the unlisted "Purple"
  // show as Blue, but the file keeps the user's word.
  const Case colours[] = {{"", "Blue", "Blue"},         {"Brown", "Brown", "Brown"}, {"brown", "Blue", "brown"},
                          {"Magita", "Magita", "Magita"}, {"Purple", "Blue", "Purple"}};
  for (const auto& c : colours) {
    app.Write("Setting/Configuration.ini", std::string("[ShowColor]\nGraphic=") + c.stored + "\n");
    Load_Graphic_Colour(look);
    EXPECT_EQ(look.str_Graphic_Colour, c.colour) << c.stored;
    EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "ShowColor", "Graphic", ""), c.in_file) << c.stored;
  }
  struct Com {
    const char* stored;
    bool on;
  };
  // An empty status means on. Any other text must be the full wording to count as on, so the plain
  // word "on" switches the display off.
  const Com coms[] = {{"", true}, {"Communication - ON ", true}, {"Communication - OFF", false}, {"on", false}};
  for (const auto& c : coms) {
    app.Write("Setting/Configuration.ini", std::string("[ShowCom]\nStatus=") + c.stored + "\n");
    Load_Show_Com_Status(look);
    EXPECT_EQ(look.bShow_Com_On, c.on) << c.stored;
  }
  // The caption has a leading blank that the stored default does not have.
  EXPECT_EQ(Show_Com_Caption(true), " Communication - ON");
  EXPECT_EQ(Show_Com_Caption(false), " Communication - OFF");
}

TEST(ColourNumber, BlueGreenRedAndTheSystemColour) {
  struct Case {
    const char* text;
    bool system;
    int r, g, b;
  };
  // Red is the lowest byte: 16761024 is hexadecimal FFC0C0, so blue is 255 and green and red are
  // 192 each. The two system colour rows are the same 32 bits, 8000000F, written once signed and
  // once unsigned, and both must be recognised. Text that is no number gives black.
  const Case cases[] = {{"16761024", false, 192, 192, 255}, {"255", false, 255, 0, 0},
                        {"65280", false, 0, 255, 0},        {"-2147483633", true, 0, 0, 0},
                        {"2147483663", true, 0, 0, 0},      {"", false, 0, 0, 0},
                        {"abc", false, 0, 0, 0}};
  for (const auto& c : cases) {
    const ScreenColour s = Colour_From_Number(c.text);
    EXPECT_EQ(s.system_button_face, c.system) << c.text;
    EXPECT_EQ(s.red, c.r) << c.text;
    EXPECT_EQ(s.green, c.g) << c.text;
    EXPECT_EQ(s.blue, c.b) << c.text;
  }
}

// An installation without its Setting folder must still come up with usable values, and loading
// must not create the folder as a side effect.
TEST(AppearanceNoSettingFolder, BuiltInValuesAndNothingCreated) {
  test::TempApp app;
  SystemKeysInMemory keys;
  AppearanceSettings look;
  Load_Language_And_Fonts(keys, {});
  Load_Background_Colour(look);
  Load_Size_Margins(look);
  EXPECT_EQ(keys.str_Language, "Thai");
  EXPECT_EQ(keys.str_Screen_Font_Size, "10");
  EXPECT_EQ(look.int_Back_Color, "16761024");
  // Only a usable height is asked for here; the exact margins are pinned in the tests that have a
  // file.
  EXPECT_GT(look.nMain_Height_Margin, 0);
  EXPECT_FALSE(std::filesystem::exists(app / "Setting"));
}

}  // namespace
}  // namespace ovira
