#pragma once
// What the live list's option windows store, without a screen: the find
// criteria, the column layout with the Billing list's call-type width, and
// the background and chart colours.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/appearance_settings.h"
#include "shared/list_column_layout.h"
#include "shared/reload_find_settings.h"
#include "shared/report_view_settings.h"

namespace ovira {

// ---- Find criteria ----

// The four search-in boxes in order: dialled number, extension, trunk,
// destination group.
inline constexpr int kFindFields = 4;
inline constexpr int kFindPatterns = 8;
using FindTicks = std::array<bool, kFindFields>;
using FindTexts = std::array<std::string, kFindPatterns>;

// The boxes as the window shows them: each flag ticked when it reads 1, each
// pattern trimmed as stored.
FindTicks Find_Ticks_Of(const FindCriteria& find);
FindTexts Find_Texts_Of(const FindCriteria& find);

// OK of the find window: the flags as "1"/"0", then every pattern normalised
// (with the dialled-number rule when that box is ticked).
void Store_Find_Criteria(FindCriteria& find, const FindTicks& ticks, const FindTexts& texts);

// ---- Column layout ----

inline constexpr int kWidthMin = 1, kWidthMax = 50;      // a field's width, in list units
inline constexpr int kColumnFieldMin = 1, kColumnFieldMax = 20;
inline constexpr int kCallTypeWidthMin = 5, kCallTypeWidthMax = 20;

// A width or column box is acceptable when its trimmed text is not empty and
// its leading number lies in [low, high] ("5x" counts as 5 and is kept as
// typed).
bool Layout_Box_Valid(std::string_view text, int low, int high);

// The Billing list's call-type width held in 5..20: above 20 gives "20",
// below 5 (a text without a number too) gives "5"; otherwise the text as
// typed.
std::string Call_Type_Width_Corrected(std::string_view text);

enum class LayoutSave { Saved, Refused, NotWritten };

// Save of the layout window: the call-type width is corrected first (into
// call_type_width, so the box can show it even when the save is refused);
// any width or column box that is not acceptable refuses the whole save
// with nothing written. Otherwise [Form-Billing] Thai_Billing_View_Space and
// Form.ini are written and the layout in memory takes the new values.
LayoutSave Save_Layout_Window(const ListColumnLayout& edited, std::string& call_type_width, ListColumnLayout& layout,
                              ReportViewWidths& views);

// ---- Colours ----

inline constexpr int kBackgroundColourFields = 41;
inline constexpr int kChartSwatches = 8;

// The colour number stored for background field 1..41 (field 41 the
// system's button-face colour); empty outside 1..41.
std::string Background_Colour_Number(int field);
// The chart colour name of swatch 0..8: 1..7 Yellow, Red, Orange, Magita,
// Green, Glay, Brown; 8 and the current-colour box 0 are Blue.
std::string Chart_Colour_Name(int swatch);
// The colour a swatch shows and the colour the chart bars take, as
// red-green-blue numbers (0xRRGGBB). Blue's swatch differs from its bars.
uint32_t Chart_Swatch_Rgb(int swatch);
uint32_t Chart_Bar_Rgb(std::string_view name);

// A click on background field 1..41 or on a chart swatch: the choice in
// memory and stored in [ShowColor] at once. False when the settings file
// could not be written (memory keeps the choice for this run).
bool Store_Background_Colour(AppearanceSettings& look, int field);
bool Store_Graphic_Colour(AppearanceSettings& look, int swatch);

}  // namespace ovira
