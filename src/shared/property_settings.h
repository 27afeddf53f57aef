#pragma once
#include <array>
#include <string>

#include "shared/settings_table.h"

namespace ovira {

// The column widths of the extension property list, [FormProperty] Para-1 to
// Para-14, in units of 180 twips, kept as the trimmed texts of their keys.
// Element n holds key Para-n; element 0 is unused.
inline constexpr int kPropertyColumnCount = 14;
inline constexpr double kPropertyWidthUnitTwips = 180.0;

struct PropertyWidths {
  std::array<std::string, kPropertyColumnCount + 1> Para{};
};

// One block behind Para-1: with Para-1 empty all 14 keys take their defaults
// and are written, also those that held values; otherwise every key is taken
// as stored and a missing one stays empty.
const SettingsGroup<PropertyWidths>& Property_Widths_Group();
void Load_Property_Widths(PropertyWidths& widths);
// Stores the 14 texts as they are (trimmed); nothing is refused.
bool Save_Property_Widths(const PropertyWidths& widths);

// The width in twips of data column n (1..14): the number at the start of the
// text times 180; 0 when the text does not begin with a number.
double Property_Column_Twips(const PropertyWidths& widths, int n);

// The company names that head the department list, [Systems] OviraWSEnglish
// and OviraWSThai; the one of the interface language, trimmed.
std::string Company_Name_For_Language(const std::string& str_Language);
// The row of one of them (the Thai one with thai), as the web-service window
// writes it.
const SettingKey& Company_Name_Row(bool thai);

}  // namespace ovira
