/*
 * Describes the property list's column widths as one settings group, which loading and saving both
 * pass to the shared settings table code. The widths stay texts until a column is asked for in
 * twips. The company name takes a separate path: a language picks a key row, and the stored value
 * is read anew on each call.
 */
#include "shared/property_settings.h"

#include "shared/text.h"

namespace ovira {

const SettingsGroup<PropertyWidths>& Property_Widths_Group() {
  using P = PropertyWidths;
  static const SettingsGroup<P> group = [] {
    SettingsGroup<P> g{"property list widths", {}};
    const char* defaults[kPropertyColumnCount] = {"2", "28", "8", "6", "6", "6", "0",
                                                  "0", "6", "6", "7", "7", "0", "0"};
    // Keys count from 1 and the defaults array from 0, so Para-2 takes defaults[1], "28". Para-1
    // is the presence key of every row, its own included.
    for (int n = 1; n <= kPropertyColumnCount; ++n)
      g.rows.push_back(Row<P>("FormProperty", "Para-" + std::to_string(n), defaults[n - 1], Text_Rule(),
                              Bind_Element(&P::Para, static_cast<size_t>(n)))
                           .Filled(Fill::Block, "Para-1"));
    return g;
  }();
  return group;
}

void Load_Property_Widths(PropertyWidths& widths) { Load_Settings_Group(Property_Widths_Group(), widths); }

bool Save_Property_Widths(const PropertyWidths& widths) {
  return Save_Settings_Group(Property_Widths_Group(), widths);
}

double Property_Column_Twips(const PropertyWidths& widths, int n) {
  // This check guards the array access below. With "28" in Para-2, column 2 is 28 * 180 = 5040
  // twips.
  if (n < 1 || n > kPropertyColumnCount) return 0;
  return Val_Number(Trim_Blanks(widths.Para[static_cast<size_t>(n)])) * kPropertyWidthUnitTwips;
}

const SettingKey& Company_Name_Row(bool thai) {
  static const SettingKey english = [] {
    SettingKey k;
    k.section = "Systems";
    k.key = "OviraWSEnglish";
    k.fill = Fill::Never;
    return k;
  }();
  static const SettingKey thai_row = [] {
    SettingKey k;
    k.section = "Systems";
    k.key = "OviraWSThai";
    k.fill = Fill::Never;
    return k;
  }();
  return thai ? thai_row : english;
}

// Only the exact text "Thai" picks the Thai row; any other text, an empty one included, gets the
// English name.
std::string Company_Name_For_Language(const std::string& str_Language) {
  return Trim_Blanks(Stored_Setting(Company_Name_Row(str_Language == "Thai")));
}

}  // namespace ovira
