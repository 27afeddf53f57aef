#include "main/rating/short_number_plan.h"

#include <array>

#include "shared/text.h"

namespace ovira {

namespace {

constexpr std::array<AreaCodeOnlyRow, 24> kAreaRows{{
    {"032", "0132", 3002, 3004}, {"034", "0134", 3005, 3008}, {"035", "0135", 3009, 3011},
    {"036", "0136", 3012, 3014}, {"037", "0137", 3015, 3017}, {"038", "0138", 3018, 3020},
    {"039", "0139", 3021, 3022}, {"042", "0142", 3023, 3029}, {"043", "0143", 3030, 3033},
    {"044", "0144", 3034, 3037}, {"045", "0145", 3038, 3041}, {"053", "0153", 3042, 3045},
    {"054", "0154", 3046, 3049}, {"055", "0155", 3050, 3054}, {"056", "0156", 3055, 3059},
    {"073", "0173", 3060, 3062}, {"074", "0174", 3063, 3065}, {"075", "0175", 3066, 3068},
    {"076", "0176", 3069, 3070}, {"077", "0177", 3071, 3073},
    {"03", "013", 3002, 3022}, {"04", "014", 3023, 3041}, {"05", "015", 3042, 3059},
    {"07", "017", 3060, 3073},
}};

// The area code of another area is a long-distance call to it; one of the
// exchange's own area is a call within the own zone.
void Apply(const AreaCodeOnlyRow& row, const std::string& own_zone, std::string& group) {
  group = "3000";
  double zone = Val_Number(own_zone);
  if (row.zone_low <= zone && zone <= row.zone_high) group = own_zone;
}

// Compares the text with the forms of the given length only; true when a row
// applied.
bool Apply_Matching(std::string_view text, bool form01, std::size_t form_length, const std::string& own_zone,
                    std::string& group) {
  for (const AreaCodeOnlyRow& row : kAreaRows) {
    std::string_view form = form01 ? row.form01 : row.plain;
    if (form.size() == form_length && form == text) {
      Apply(row, own_zone, group);
      return true;
    }
  }
  return false;
}

}  // namespace

std::span<const AreaCodeOnlyRow> AreaCodeOnlyTable() { return kAreaRows; }

void Find_Short_Number_Group(std::string_view working_number, const std::string& own_zone, std::string& group) {
  const long length = static_cast<long>(Char_Count(working_number));
  const std::string first_two = Trim_Blanks(Left_Chars(working_number, 2));

  if (Left_Chars(working_number, 2) == "01") {
    if (length >= 4)
      Apply_Matching(Trim_Blanks(Left_Chars(working_number, 4)), true, 4, own_zone, group);
    else if (length == 3)
      Apply_Matching(working_number, true, 3, own_zone, group);
    else
      group = own_zone;  // "01" alone
    return;
  }

  if (first_two == "06" || first_two == "08" || first_two == "09") {
    group = "3500";
    return;
  }
  if (length >= 2) {
    bool applied = length >= 3
                       ? Apply_Matching(Trim_Blanks(Left_Chars(working_number, 3)), false, 3, own_zone, group)
                       : Apply_Matching(working_number, false, 2, own_zone, group);
    if (applied) return;
    if (Left_Chars(working_number, 1) == "1") group = own_zone;
    return;
  }
  group = own_zone;  // fewer than two characters, the empty number included
}

}  // namespace ovira
