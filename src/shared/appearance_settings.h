#pragma once
#include <cstdint>
#include <string>

#include "shared/settings_file.h"
#include "shared/settings_table.h"

namespace ovira {

// Choices the first-run setting window leaves for the first start; both
// empty on every later start. The zone entry reads "( 3001 ) <area name>".
struct FirstRunChoices {
  std::string str_First_Run_Pabx;
  std::string str_First_Run_Zone;
};

// [Systems] Lang, Pabx, Zone, the six font keys (one block behind Lang) and
// the paper size and orientation. A first start takes the record format and
// zone the first-run window left.
SettingsGroup<SystemKeysInMemory> Language_And_Fonts_Group(const FirstRunChoices& first_run = {});

// Fills language, PABX format, zone, the screen and printer fonts and the
// paper from [Systems]. The language, PABX, zone and six font keys are one
// group behind Lang; the paper size and orientation are filled on their own.
// Any language word other than Thai (in any case) gives "English".
void Load_Language_And_Fonts(SystemKeysInMemory& keys, const FirstRunChoices& first_run);

// The live list's font as values. An empty family or a size of 0 (keys
// missing while Lang is present) means: keep the font the list has.
struct FontChoice {
  std::string family;
  bool bold = false;
  bool italic = false;
  double point_size = 0;
};
FontChoice Screen_Font_Of(const SystemKeysInMemory& keys);

// Appearance values of the main window and the windows that copy its look.
struct AppearanceSettings {
  std::string int_Back_Color;          // [ShowColor] Status, the text as read
  std::string str_Graphic_Colour;      // chart bar colour word
  double nMain_Height_Margin = 0;      // twips off the window height for the live list
  int16_t int_Main_Width_Margin = 0;   // twips off the window width for the live list
  bool bShow_Com_On = false;           // communication display menu ticked
  std::string PrintTest1;              // "Test Print" of Summary, Billing, Analysis, Traffic
  std::string PrintTest2;
  std::string PrintTest3;
  std::string PrintTest4;
};

// [ShowColor], [ValueWidhtDelete], [ShowCom] Status and [PrintPages].
const SettingsGroup<AppearanceSettings>& Appearance_Group();
SettingsLoadResult Load_Appearance(AppearanceSettings& look);

// [ShowColor] Status, "16761024" when empty.
void Load_Background_Colour(AppearanceSettings& look);
// [ShowColor] Graphic, "Blue" when empty; an unknown word gives "Blue" in
// memory and is left in the file as it stands.
void Load_Graphic_Colour(AppearanceSettings& look);
// [ValueWidhtDelete]: fills the four margins when AutoNewVersion or Main is
// empty, then loads the main window's two margins.
void Load_Size_Margins(AppearanceSettings& look);
// [ShowCom] Status, "Communication - ON" when empty.
void Load_Show_Com_Status(AppearanceSettings& look);
// [PrintPages] PrintTest1..4, "0" each when empty.
void Load_Print_Pages(AppearanceSettings& look);

// A colour number (blue x 65536 + green x 256 + red, as text) as a screen
// colour; the system button-face number stands for the desktop's own colour.
struct ScreenColour {
  bool system_button_face = false;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};
ScreenColour Colour_From_Number(const std::string& colour_text);

// Caption of the communication display menu entry.
std::string Show_Com_Caption(bool on);

}  // namespace ovira
