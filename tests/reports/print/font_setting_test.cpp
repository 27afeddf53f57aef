// The font windows' rules: the starting style of a stored printer style,
// the sizes a font can take, and how a size is written.
#include <gtest/gtest.h>

#include "main/reports/print/font_setting.h"

namespace ovira {
namespace {

// The match is case-sensitive and the longer style must win: "Bold Italicised" also begins with
// "Bold", so testing "Bold" first would lose the italic. Text that begins with no known style
// falls back to "Regular".
TEST(FontSetting, PrinterStyleOpensByItsBeginning) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  for (const Case& c : {Case{"Regular", "Regular"}, Case{"Bold", "Bold"}, Case{"Bold Italic", "Bold Italic"},
                        Case{"Bold Italicised", "Bold Italic"}, Case{"Boldface", "Bold"}, Case{"Italic Bold", "Italic"},
                        Case{"bold", "Regular"}, Case{"", "Regular"}})
    EXPECT_EQ(Printer_Start_Style(c.stored), c.shown) << c.stored;
}

TEST(FontSetting, SizesAFontCanTake) {
  struct Case {
    const char* typed;
    bool accepted;
  };
  // Both limits are inclusive, with 0 and 1639 just outside them. Spaces around the number are
  // tolerated, but a unit, a decimal comma or empty text is refused.
  for (const Case& c : {Case{"12", true}, Case{" 10.5 ", true}, Case{"1", true}, Case{"1638", true},
                        Case{"0", false}, Case{"1639", false}, Case{"-8", false}, Case{"12,5", false},
                        Case{"abc", false}, Case{"12pt", false}, Case{"", false}})
    EXPECT_EQ(Font_Size_Accepted(c.typed), c.accepted) << c.typed;
}

TEST(FontSetting, SizesAndFlagsAsTheWindowShowsThem) {
  // A whole size is written without a decimal point.
  EXPECT_EQ(Font_Size_Text(10), "10");
  EXPECT_EQ(Font_Size_Text(10.5), "10.5");
  EXPECT_EQ(Font_Size_Text(8.25), "8.25");
  EXPECT_EQ(Style_Of_Flags(false, false), "Regular");
  EXPECT_EQ(Style_Of_Flags(true, false), "Bold");
  EXPECT_EQ(Style_Of_Flags(false, true), "Italic");
  // The word order matters: "Italic Bold" would be read back by Printer_Start_Style as "Italic".
  EXPECT_EQ(Style_Of_Flags(true, true), "Bold Italic");
}

}  // namespace
}  // namespace ovira
