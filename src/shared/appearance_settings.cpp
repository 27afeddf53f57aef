/*
 * Ties the look-related INI keys to struct members through tables of rows, each with a default, a
 * rule and a member, and passes those tables to the shared load and save routines. The language
 * and font table is built anew per call because two of its defaults depend on the first-run
 * choices. The appearance table is built once, and the smaller loaders run the same table with a
 * list of the keys they want. The functions that turn stored text into a font or a colour work on
 * values already loaded and read no file.
 */
#include "shared/appearance_settings.h"

#include <algorithm>
#include <vector>

#include "shared/text.h"

namespace ovira {
namespace {

constexpr const char* kSystems = "Systems";

}  // namespace

SettingsGroup<SystemKeysInMemory> Language_And_Fonts_Group(const FirstRunChoices& first_run) {
  using K = SystemKeysInMemory;
  const std::string pabx = Trim_Blanks(first_run.str_First_Run_Pabx);
  // The blanks must go before the cut, since the position counts from the opening bracket: "( 3001
  // ) X" gives "3001", but with one blank in front the same cut would give " 300".
  const std::string zone_entry = Trim_Blanks(first_run.str_First_Run_Zone);
  // "( 3001 ) area": the zone code is the four characters from the third on.
  const std::string zone = zone_entry.empty() ? "3001" : Mid_Chars(zone_entry, 3, 4);
  SettingsGroup<K> g{"language and fonts", {}};
  // Rows added here are filled together, depending on Lang alone. A file that has Lang but lacks a
  // font key therefore leaves that member empty, which Screen_Font_Of passes on as "keep the
  // list's font".
  auto block = [&](std::string key, std::string default_value, SettingRule rule, SettingMember<K> member) {
    g.rows.push_back(
        Row<K>(kSystems, std::move(key), std::move(default_value), std::move(rule), std::move(member))
            .Filled(Fill::Block, "Lang"));
  };
  // Any word other than Thai (in any case) gives English.
  block("Lang", "Thai", One_Of_Rule({"Thai", "English"}, OutOfRange::Keep),
        Bind<K>([](K& k, const std::string& t) { k.str_Language = Upper_Ascii(t) == "THAI" ? "Thai" : "English"; },
                [](const K& k) { return k.str_Language; }));
  block("Pabx", pabx, Text_Rule(), Bind(&K::str_Current_Pabx));
  block("Zone", zone, Text_Rule(), Bind(&K::str_Current_Zone));
  block("FS-Screen", "System", Text_Rule(), Bind(&K::str_Screen_Font));
  block("TFS-Screen", "Regular", Text_Rule(), Bind(&K::str_Screen_Font_Style));
  block("SFS-Screen", "10", Text_Rule(), Bind(&K::str_Screen_Font_Size));
  block("FS-Printer", "System", Text_Rule(), Bind(&K::str_Print_Font));
  block("TFS-Printer", "Regular", Text_Rule(), Bind(&K::str_Print_Font_Style));
  block("SFS-Printer", "10", Text_Rule(), Bind(&K::str_Print_Font_Size));
  g.rows.push_back(Row<K>(kSystems, "TPS-Printer", "A4", One_Of_Rule({"A4", "Letter"}, OutOfRange::Keep),
                          Bind(&K::str_Paper_Size)));
  g.rows.push_back(Row<K>(kSystems, "TSS-Printer", "Port", One_Of_Rule({"Port", "Land"}, OutOfRange::Keep),
                          Bind(&K::str_Paper_Orientation)));
  return g;
}

void Load_Language_And_Fonts(SystemKeysInMemory& keys, const FirstRunChoices& first_run) {
  Load_Settings_Group(Language_And_Fonts_Group(first_run), keys);
}

// Builds the table without first-run choices, so the Pabx default is empty and the Zone default is
// "3001" here; sections, keys and members are the same as when loading.
bool Save_System_Settings(const SystemKeysInMemory& values) {
  return Save_Settings_Group(Language_And_Fonts_Group(), values);
}

FontChoice Screen_Font_Of(const SystemKeysInMemory& keys) {
  FontChoice f;
  f.family = keys.str_Screen_Font;
  // Exact, case-sensitive words; "Regular" and anything else is plain.
  const std::string& style = keys.str_Screen_Font_Style;
  f.bold = style == "Bold" || style == "Bold Italic";
  f.italic = style == "Italic" || style == "Bold Italic";
  // A negative size is raised to 0, so a caller has only one value to test for "no size given".
  f.point_size = std::max(0.0, Val_Number(keys.str_Screen_Font_Size));
  return f;
}

const SettingsGroup<AppearanceSettings>& Appearance_Group() {
  using A = AppearanceSettings;
  // Built on the first call and kept until the program ends. The functions stored in the rows
  // outlive this builder, so they may capture copies but no reference to its locals.
  static const SettingsGroup<A> group = [] {
    SettingsGroup<A> g{"appearance", {}};
    g.rows.push_back(Row<A>("ShowColor", "Status", "16761024", Text_Rule(), Bind(&A::int_Back_Color)));
    // An unknown word is used as Blue and left in the file as it stands.
    g.rows.push_back(Row<A>("ShowColor", "Graphic", "Blue",
                            One_Of_Rule({"Blue", "Yellow", "Red", "Orange", "Magita", "Green", "Glay", "Brown"}),
                            Bind(&A::str_Graphic_Colour)));
    // The margin rows were chosen by the Windows release the program ran on;
    // that number means nothing for a Linux desktop, so the row for any
    // other version applies. With AutoNewVersion empty the four margins are
    // written afresh; with it set, they are written with the later
    // defaults only when Main is empty.
    static constexpr const char* kMargins = "ValueWidhtDelete";
    // Either key being blank is enough. With AutoNewVersion blank, a Main of "2000" does not
    // prevent the fill.
    auto unset = [](const IniSnapshot& f) {
      return Trim_Blanks(f.Get(kMargins, "AutoNewVersion", "")).empty() || Trim_Blanks(f.Get(kMargins, "Main", "")).empty();
    };
    auto margin = [&](std::string key, std::string first, std::string later, SettingMember<A> member) {
      g.rows.push_back(Row<A>(kMargins, std::move(key), first, Whole_Rule(-32768, 32767, OutOfRange::Keep),
                              std::move(member))
                           .Filled(Fill::Block)
                           .Unset_When(unset)
                           .Default_From([first, later](const IniSnapshot& f) {
                             // Blank AutoNewVersion gives Main 2100; AutoNewVersion "Yes" with a
                             // blank Main gives 2160. The two width margins have the same number
                             // in both cases.
                             return Trim_Blanks(f.Get(kMargins, "AutoNewVersion", "")).empty() ? first : later;
                           }));
    };
    margin("Main", "2100", "2160", Bind(&A::nMain_Height_Margin));
    // With no member bound, the value is kept in the file only and reaches no field of
    // AppearanceSettings; the same holds for W-Report and AutoNewVersion.
    margin("Report", "2630", "2690", {});
    margin("W-Main", "240", "240", Bind(&A::int_Main_Width_Margin));
    margin("W-Report", "240", "240", {});
    // Once "Yes" is stored the marker is no longer blank, so a later fill takes the second set of
    // margins.
    g.rows.push_back(Row<A>(kMargins, "AutoNewVersion", "Yes", Text_Rule(), {}));
    // Only the exact text "Communication - ON" sets the flag; another word that the rule keeps
    // reads as off.
    g.rows.push_back(Row<A>("ShowCom", "Status", "Communication - ON",
                            One_Of_Rule({"Communication - ON", "Communication - OFF"}, OutOfRange::Keep),
                            Bind<A>([](A& a, const std::string& t) { a.bShow_Com_On = t == "Communication - ON"; },
                                    [](const A& a) {
                                      return std::string(a.bShow_Com_On ? "Communication - ON"
                                                                        : "Communication - OFF");
                                    })));
    int n = 0;
    // The key number follows the order of this list, so moving a member would tie it to another
    // PrintTest key.
    for (auto m : {&A::PrintTest1, &A::PrintTest2, &A::PrintTest3, &A::PrintTest4}) {
      ++n;
      g.rows.push_back(Row<A>("PrintPages", "PrintTest" + std::to_string(n), "0", Flag_Rule(), Bind(m)));
    }
    return g;
  }();
  return group;
}

SettingsLoadResult Load_Appearance(AppearanceSettings& look) { return Load_Settings_Group(Appearance_Group(), look); }

void Load_Background_Colour(AppearanceSettings& look) {
  // The section is named because [ShowCom] has a Status key too; the bare key would not tell the
  // two rows apart.
  Load_Settings_Group(Appearance_Group(), look, Configuration_Ini(), {"ShowColor/Status"});
}
void Load_Graphic_Colour(AppearanceSettings& look) {
  Load_Settings_Group(Appearance_Group(), look, Configuration_Ini(), {"Graphic"});
}
// AutoNewVersion is loaded along with the margins because it decides which defaults they get and
// has to be filled in the same pass.
void Load_Size_Margins(AppearanceSettings& look) {
  Load_Settings_Group(Appearance_Group(), look, Configuration_Ini(),
                      {"Main", "Report", "W-Main", "W-Report", "AutoNewVersion"});
}
void Load_Show_Com_Status(AppearanceSettings& look) {
  Load_Settings_Group(Appearance_Group(), look, Configuration_Ini(), {"ShowCom/Status"});
}
void Load_Print_Pages(AppearanceSettings& look) {
  Load_Settings_Group(Appearance_Group(), look, Configuration_Ini(),
                      {"PrintTest1", "PrintTest2", "PrintTest3", "PrintTest4"});
}

// The captions begin with a blank and the stored words do not, so a caption must not be compared
// with or saved as [ShowCom] Status.
std::string Show_Com_Caption(bool on) { return on ? " Communication - ON" : " Communication - OFF"; }

ScreenColour Colour_From_Number(const std::string& colour_text) {
  // Keeping the low 32 bits makes both spellings of a system colour equal: -2147483633 and
  // 2147483663 each become 0x8000000F.
  const auto n = static_cast<uint32_t>(static_cast<uint64_t>(Val_Whole(colour_text)));
  ScreenColour c;
  // The top bit marks a system colour (stored as &H8000000F, which reads
  // back negative or above 2^31 depending on who wrote it).
  if (n & 0x80000000u) {
    // Red, green and blue stay 0 on this path, so a caller has to test this flag before using
    // them, or it would paint black.
    c.system_button_face = true;
    return c;
  }
  // Red is the lowest byte. The default 16761024 is 0xFFC0C0 and gives red 192, green 192, blue
  // 255; bits 24 to 30 are ignored.
  c.red = static_cast<uint8_t>(n & 0xFF);
  c.green = static_cast<uint8_t>((n >> 8) & 0xFF);
  c.blue = static_cast<uint8_t>((n >> 16) & 0xFF);
  return c;
}

}  // namespace ovira
