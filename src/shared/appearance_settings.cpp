#include "shared/appearance_settings.h"

#include <algorithm>
#include <vector>

#include "shared/text.h"

namespace ovira {
namespace {

constexpr const char* kSystems = "Systems";

std::string Read_Trimmed(std::string_view section, std::string_view key) {
  return Trim_Blanks(Read_Ini_String(Configuration_Ini(), section, key, ""));
}

}  // namespace

void Load_Language_And_Fonts(SystemKeysInMemory& keys, const FirstRunChoices& first_run) {
  const std::string pabx = Trim_Blanks(first_run.str_First_Run_Pabx);
  const std::string zone_entry = Trim_Blanks(first_run.str_First_Run_Zone);
  // "( 3001 ) area": the zone code is the four characters from the third on.
  const std::string zone = zone_entry.empty() ? "3001" : Mid_Chars(zone_entry, 3, 4);
  const IniKeyDefault group[] = {
      {kSystems, "Lang", "Thai"},           {kSystems, "Pabx", pabx},
      {kSystems, "Zone", zone},             {kSystems, "FS-Screen", "System"},
      {kSystems, "TFS-Screen", "Regular"},  {kSystems, "SFS-Screen", "10"},
      {kSystems, "FS-Printer", "System"},   {kSystems, "TFS-Printer", "Regular"},
      {kSystems, "SFS-Printer", "10"},
  };
  const auto v = Load_Ini_Group(Configuration_Ini(), group);
  keys.str_Language = Upper_Ascii(v[0]) == "THAI" ? "Thai" : "English";
  keys.str_Current_Pabx = v[1];
  keys.str_Current_Zone = v[2];
  keys.str_Screen_Font = v[3];
  keys.str_Screen_Font_Style = v[4];
  keys.str_Screen_Font_Size = v[5];
  keys.str_Print_Font = v[6];
  keys.str_Print_Font_Style = v[7];
  keys.str_Print_Font_Size = v[8];
  keys.str_Paper_Size = Load_Ini_Key(Configuration_Ini(), kSystems, "TPS-Printer", "A4");
  keys.str_Paper_Orientation = Load_Ini_Key(Configuration_Ini(), kSystems, "TSS-Printer", "Port");
}

FontChoice Screen_Font_Of(const SystemKeysInMemory& keys) {
  FontChoice f;
  f.family = keys.str_Screen_Font;
  // Exact, case-sensitive words; "Regular" and anything else is plain.
  const std::string& style = keys.str_Screen_Font_Style;
  f.bold = style == "Bold" || style == "Bold Italic";
  f.italic = style == "Italic" || style == "Bold Italic";
  f.point_size = std::max(0.0, Val_Number(keys.str_Screen_Font_Size));
  return f;
}

void Load_Background_Colour(AppearanceSettings& look) {
  look.int_Back_Color = Load_Ini_Key(Configuration_Ini(), "ShowColor", "Status", "16761024");
}

void Load_Graphic_Colour(AppearanceSettings& look) {
  const std::string stored = Load_Ini_Key(Configuration_Ini(), "ShowColor", "Graphic", "Blue");
  static const char* const kWords[] = {"Yellow", "Red", "Orange", "Magita", "Green", "Glay", "Brown"};
  look.str_Graphic_Colour = "Blue";
  for (const char* w : kWords)
    if (stored == w) look.str_Graphic_Colour = w;
}

void Load_Size_Margins(AppearanceSettings& look) {
  const auto file = Configuration_Ini();
  constexpr const char* kSection = "ValueWidhtDelete";
  if (Read_Trimmed(kSection, "AutoNewVersion").empty()) {
    // The margin rows were chosen by the Windows release the program ran
    // on; that number means nothing for a Linux desktop, so the row for any
    // other version applies.
    const IniKeyDefault fill[] = {{kSection, "Main", "2100"},
                                  {kSection, "Report", "2630"},
                                  {kSection, "W-Main", "240"},
                                  {kSection, "W-Report", "240"},
                                  {kSection, "AutoNewVersion", "Yes"}};
    Write_Ini_Strings(file, fill);
  }
  const IniKeyDefault margins[] = {{kSection, "Main", "2160"},
                                   {kSection, "Report", "2690"},
                                   {kSection, "W-Main", "240"},
                                   {kSection, "W-Report", "240"}};
  const auto v = Load_Ini_Group(file, margins);
  look.nMain_Height_Margin = Val_Number(v[0]);
  look.int_Main_Width_Margin = static_cast<int16_t>(std::clamp<long long>(Val_Whole(v[2]), -32768, 32767));
}

void Load_Show_Com_Status(AppearanceSettings& look) {
  look.bShow_Com_On =
      Load_Ini_Key(Configuration_Ini(), "ShowCom", "Status", "Communication - ON") == "Communication - ON";
}

std::string Show_Com_Caption(bool on) { return on ? " Communication - ON" : " Communication - OFF"; }

void Load_Print_Pages(AppearanceSettings& look) {
  std::string* fields[] = {&look.PrintTest1, &look.PrintTest2, &look.PrintTest3, &look.PrintTest4};
  for (int i = 0; i < 4; ++i)
    *fields[i] = Load_Ini_Key(Configuration_Ini(), "PrintPages", "PrintTest" + std::to_string(i + 1), "0");
}

ScreenColour Colour_From_Number(const std::string& colour_text) {
  const auto n = static_cast<uint32_t>(static_cast<uint64_t>(Val_Whole(colour_text)));
  ScreenColour c;
  // The top bit marks a system colour (stored as &H8000000F, which reads
  // back negative or above 2^31 depending on who wrote it).
  if (n & 0x80000000u) {
    c.system_button_face = true;
    return c;
  }
  c.red = static_cast<uint8_t>(n & 0xFF);
  c.green = static_cast<uint8_t>((n >> 8) & 0xFF);
  c.blue = static_cast<uint8_t>((n >> 16) & 0xFF);
  return c;
}

}  // namespace ovira
