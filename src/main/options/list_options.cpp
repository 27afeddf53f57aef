/*
 * Moves values between the option windows' boxes and the stored settings. Find criteria are read
 * and stored through pointer arrays over the numbered fields, in memory only. The layout save
 * corrects the call-type width, checks the boxes, and only then touches memory and the settings
 * file. A colour choice changes memory first and the file second, so a failed write is logged and
 * returned as false while the new colour stays in use.
 */
#include "main/options/list_options.h"

#include "platform/diag_log.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {
namespace {

// The pointers reach into the caller's f and are usable only while it lives. Texts are matched to
// patterns by index alone, so the order here decides which box feeds which pattern.
std::array<std::string*, kFindPatterns> Patterns(FindCriteria& f) {
  return {&f.str_Find_Pattern_1, &f.str_Find_Pattern_2, &f.str_Find_Pattern_3, &f.str_Find_Pattern_4,
          &f.str_Find_Pattern_5, &f.str_Find_Pattern_6, &f.str_Find_Pattern_7, &f.str_Find_Pattern_8};
}
// Index 0 has to stay the dialled-number flag, because Store_Find_Criteria takes ticks[0] for its
// pattern rule.
std::array<std::string*, kFindFields> Flags(FindCriteria& f) {
  return {&f.str_Find_In_DialNumber, &f.str_Find_In_Extension, &f.str_Find_In_Trunk, &f.str_Find_In_DestinationGroup};
}

// Stored numbers of the 41 background fields: five rows of eight tints,
// then the system's button face.
constexpr std::array<const char*, kBackgroundColourFields> kBackgroundNumbers = {
    "16777215", "14737663", "14741759", "14745599", "14745568", "16777184", "16769248", "16769279",
    "14737632", "12632319", "12640511", "12648447", "12648384", "16777152", "16761024", "16761087",
    "12632256", "8421631",  "8438015",  "8454143",  "8454016",  "16777088", "16744576", "16744703",
    "8421504",  "5263615",  "33023",    "65535",    "65280",    "16776960", "16728128", "16711935",
    "4210752",  "2105599",  "16576",    "49344",    "49152",    "12632064", "12582912", "12583104",
    "-2147483633"};

// The name is both the text written to the settings file and the key Chart_Bar_Rgb compares, so a
// respelled name no longer matches a value stored earlier.
struct ChartColour {
  const char* name;
  uint32_t swatch;
  uint32_t bar;
};
// Index 0 is the current-colour box, which chooses Blue like swatch 8.
constexpr std::array<ChartColour, kChartSwatches + 1> kChart = {{
    {"Blue", 0x8080FF, 0x7092BE},
    {"Yellow", 0xFFC90E, 0xFFC90E},
    {"Red", 0xED1C24, 0xED1C24},
    {"Orange", 0xFF7F27, 0xFF7F27},
    {"Magita", 0xA349A4, 0xA349A4},
    {"Green", 0x22B14C, 0x22B14C},
    {"Glay", 0x7F7F7F, 0x7F7F7F},
    {"Brown", 0xB97A57, 0xB97A57},
    {"Blue", 0x8080FF, 0x7092BE},
}};

}  // namespace

// Flags needs a non-const reference, so the pointers are set on a local copy and the caller's
// criteria stay untouched.
FindTicks Find_Ticks_Of(const FindCriteria& find) {
  FindCriteria f = find;
  FindTicks ticks{};
  const auto flags = Flags(f);
  for (int i = 0; i < kFindFields; ++i) ticks[i] = Val_Number(*flags[i]) == 1;
  return ticks;
}

FindTexts Find_Texts_Of(const FindCriteria& find) {
  FindCriteria f = find;
  FindTexts texts;
  const auto patterns = Patterns(f);
  for (int i = 0; i < kFindPatterns; ++i) texts[i] = Trim_Blanks(*patterns[i]);
  return texts;
}

// The first tick governs the normalising of all eight patterns, whichever other boxes are ticked
// with it.
void Store_Find_Criteria(FindCriteria& find, const FindTicks& ticks, const FindTexts& texts) {
  const auto flags = Flags(find);
  for (int i = 0; i < kFindFields; ++i) *flags[i] = ticks[i] ? "1" : "0";
  const bool dial_number = ticks[0];
  const auto patterns = Patterns(find);
  for (int i = 0; i < kFindPatterns; ++i) *patterns[i] = Normalise_Find_Pattern(texts[i], dial_number);
}

// Both limits are inclusive: for a width, 1 and 50 pass while 0 and 51 do not.
bool Layout_Box_Valid(std::string_view text, int low, int high) {
  if (Trim_Blanks_View(text).empty()) return false;
  const double v = Val_Number(text);
  return v >= low && v <= high;
}

// At most one limit applies: "25" becomes "20", which then passes the lower test, and "3" becomes
// "5". "12x" is returned unchanged.
std::string Call_Type_Width_Corrected(std::string_view text) {
  std::string out(text);
  if (Val_Number(out) > kCallTypeWidthMax) out = std::to_string(kCallTypeWidthMax);
  if (Val_Number(out) < kCallTypeWidthMin) out = std::to_string(kCallTypeWidthMin);
  return out;
}

LayoutSave Save_Layout_Window(const ListColumnLayout& edited, std::string& call_type_width, ListColumnLayout& layout,
                              ReportViewWidths& views) {
  call_type_width = Call_Type_Width_Corrected(call_type_width);
  // The whole check runs before the first write, so a bad box in field 20 cannot leave fields 1 to
  // 19 half saved. Index 0 is not looked at, since fields count from 1.
  for (int n = 1; n <= kListFieldCount; ++n) {
    if (!Layout_Box_Valid(edited.int_List_Column_Size[n], kWidthMin, kWidthMax)) return LayoutSave::Refused;
    if (!Layout_Box_Valid(edited.int_List_Column_Field[n], kColumnFieldMin, kColumnFieldMax))
      return LayoutSave::Refused;
  }
  views.Thai_Billing_View_Space = Trim_Blanks(call_type_width);
  bool written = Write_Ini_String("Form-Billing", "Thai_Billing_View_Space", views.Thai_Billing_View_Space,
                                  Configuration_Ini());
  if (!written) Diag_Log(DiagEvent::Settings, "call-type width not stored: the settings file could not be written");
  // Save_Form_Layout stands on the left of && so that it still runs when the width could not be
  // written; the other way round, short-circuiting would skip the layout.
  written = Save_Form_Layout(edited, layout) && written;
  return written ? LayoutSave::Saved : LayoutSave::NotWritten;
}

std::string Background_Colour_Number(int field) {
  if (field < 1 || field > kBackgroundColourFields) return {};
  return kBackgroundNumbers[static_cast<size_t>(field - 1)];
}

std::string Chart_Colour_Name(int swatch) {
  // An index outside 1..8 is not refused but falls to entry 0, so 12 gives Blue.
  if (swatch < 1 || swatch > kChartSwatches) swatch = 0;
  return kChart[static_cast<size_t>(swatch)].name;
}

uint32_t Chart_Swatch_Rgb(int swatch) {
  if (swatch < 1 || swatch > kChartSwatches) swatch = 0;
  return kChart[static_cast<size_t>(swatch)].swatch;
}

// The match is exact, including case. Blue stands in the table twice with the same bar, so
// stopping at the first hit is harmless, and an unknown name also gets Blue's bar.
uint32_t Chart_Bar_Rgb(std::string_view name) {
  for (const ChartColour& c : kChart)
    if (name == c.name) return c.bar;
  return kChart[0].bar;
}

// A field outside 1..41 also returns false, but with memory unchanged and nothing logged.
bool Store_Background_Colour(AppearanceSettings& look, int field) {
  const std::string number = Background_Colour_Number(field);
  if (number.empty()) return false;
  look.int_Back_Color = number;
  if (Write_Ini_String("ShowColor", "Status", number, Configuration_Ini())) return true;
  Diag_Log(DiagEvent::Settings, "background colour not stored: the settings file could not be written");
  return false;
}

bool Store_Graphic_Colour(AppearanceSettings& look, int swatch) {
  look.str_Graphic_Colour = Chart_Colour_Name(swatch);
  if (Write_Ini_String("ShowColor", "Graphic", look.str_Graphic_Colour, Configuration_Ini())) return true;
  Diag_Log(DiagEvent::Settings, "chart colour not stored: the settings file could not be written");
  return false;
}

}  // namespace ovira
