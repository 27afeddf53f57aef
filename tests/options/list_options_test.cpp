/*
 * Checks how list options are stored and then put to use. Typed find patterns and ticked boxes are
 * stored as criteria, a caption is derived from the ticks, and the filter decides from caption and
 * criteria together whether a call passes. The layout tests take the range rules of the boxes
 * alone, then a whole save, where a refusal must leave the stored settings as they were. The
 * colour tests follow a click into memory and into the settings.
 */
#include "main/options/list_options.h"

#include <gtest/gtest.h>

#include <tuple>

#include "main/reports/engine/call_filters.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

// What the find window stores, then what the filter does with a call.
TEST(FindWindowStore, TypedPatternsFilterEachField) {
  const FindFields call{"0212345678", "201", "T05", "LD3"};
  struct Case {
    int field;           // 0 dialled number, 1 extension, 2 trunk, 3 destination group
    const char* typed;
    const char* stored;
    bool passes;
  };
  // Without a leading wildcard the match starts at the first character: 5678 fails on 0212345678,
  // while XXX5678 passes as +++5678. In the number a small x becomes + as well, but in the
  // extension x01 is stored unchanged and so fails on 201.
  const Case cases[] = {
      {0, "02-123", "02+123", true},     // begins with 02123
      {0, "0 2 1", "021", true},
      {0, "XXX5678", "+++5678", true},   // ends with
      {0, "x234x", "+234+", true},       // contains (upper-cased, then wild)
      {0, "X999X", "+999+", false},
      {0, "5678", "5678", false},        // begins: not at the start
      {1, "20", "20", true},
      {1, "x01", "x01", false},          // lower-case x stays a letter for the extension
      {1, "X01", "+01", true},
      {2, "T0", "T0", true},
      {2, "t0", "t0", false},            // letter case counts
      {2, "?05", "+05", true},
      {3, "-D-", "+D+", true},
      {3, "LD4", "LD4", false},
  };
  for (const Case& c : cases) {
    FindCriteria find;
    Clear_Find_Criteria(find);
    FindTicks ticks{};
    // One tick at a time, so the verdict rests on a single field of the call.
    ticks[static_cast<size_t>(c.field)] = true;
    FindTexts texts;
    // Texts count from 0 and stored patterns from 1, so text 3 lands in str_Find_Pattern_4.
    texts[3] = c.typed;
    Store_Find_Criteria(find, ticks, texts);
    EXPECT_EQ(find.str_Find_Pattern_4, c.stored) << c.typed;
    const std::string caption = Find_Label_Caption(find);
    EXPECT_EQ(caption, "Find") << c.typed;
    EXPECT_EQ(Do_Find_Pattern_Filter(caption, find, call), c.passes) << c.typed << " in field " << c.field;
    // The filter switched off passes every call, the patterns kept.
    EXPECT_TRUE(Do_Find_Pattern_Filter("", find, call)) << c.typed;
  }
}

TEST(FindWindowStore, FlagsAreDigitsAndTheWindowShowsWhatWasStored) {
  FindCriteria find;
  Clear_Find_Criteria(find);
  FindTexts texts;
  texts[0] = "  02XXX ";
  texts[7] = "   ";
  // The ticks follow the field order number, extension, trunk, destination group, so the third one
  // sets the trunk flag to "1".
  Store_Find_Criteria(find, {false, false, true, false}, texts);
  EXPECT_EQ(find.str_Find_In_DialNumber, "0");
  EXPECT_EQ(find.str_Find_In_Trunk, "1");
  EXPECT_EQ(find.str_Find_Pattern_1, "02+++");
  EXPECT_EQ(find.str_Find_Pattern_8, "");
  EXPECT_EQ(Find_Ticks_Of(find), (FindTicks{false, false, true, false}));
  // The window gets back the stored form, trimmed and with + for X, not the text as typed.
  EXPECT_EQ(Find_Texts_Of(find)[0], "02+++");

  // No box ticked: patterns kept, label empty, nothing filtered.
  Store_Find_Criteria(find, {}, texts);
  EXPECT_EQ(Find_Label_Caption(find), "");
  EXPECT_EQ(find.str_Find_Pattern_1, "02+++");
}

TEST(ColumnLayoutBoxes, RangesAndTheCallTypeWidth) {
  struct Box {
    const char* text;
    int low, high;
    bool valid;
  };
  // Both limits are inclusive. The text 5x is accepted but x5 is not, so digits must come first
  // and what trails them does not matter.
  const Box boxes[] = {
      {"1", 1, 50, true}, {"50", 1, 50, true}, {"0", 1, 50, false}, {"51", 1, 50, false}, {"", 1, 50, false},
      {"  ", 1, 50, false}, {"5x", 1, 50, true}, {"x5", 1, 50, false}, {"20", 1, 20, true}, {"21", 1, 20, false},
  };
  for (const Box& b : boxes) EXPECT_EQ(Layout_Box_Valid(b.text, b.low, b.high), b.valid) << b.text;

  // Numbers below 5, and texts without a number, become 5; numbers above 20 become 20. A width
  // already in range keeps its text, so 7x stays 7x.
  const std::pair<const char*, const char*> widths[] = {
      {"3", "5"}, {"25", "20"}, {"abc", "5"}, {"", "5"}, {"12", "12"}, {"7x", "7x"}, {"20", "20"}, {"5", "5"},
  };
  for (const auto& [typed, kept] : widths) EXPECT_EQ(Call_Type_Width_Corrected(typed), kept) << typed;
}

class LayoutSaveTest : public test::SettingsTest {
 protected:
  ListColumnLayout Default() {
    ListColumnLayout l;
    Load_Form_Layout(l);
    return l;
  }
};

TEST_F(LayoutSaveTest, RefusedRowWritesNothingButCorrectsTheWidth) {
  ListColumnLayout layout = Default();
  const std::string before = app.Read("Setting/Form.ini");
  const std::pair<int, const char*> bad_boxes[] = {{0, "0"}, {0, "51"}, {0, ""}, {1, "0"}, {1, "21"}, {1, " "}};
  for (const auto& [column_box, text] : bad_boxes) {
    // Each round starts from a fresh copy, so exactly one box is bad and the refusal can be put
    // down to it.
    ListColumnLayout edited = layout;
    (column_box ? edited.int_List_Column_Field : edited.int_List_Column_Size)[12] = text;
    ReportViewWidths views;
    std::string width = "3";
    EXPECT_EQ(Save_Layout_Window(edited, width, layout, views), LayoutSave::Refused) << text;
    // The width is corrected in the caller's string even on a refusal, yet the key below must stay
    // absent.
    EXPECT_EQ(width, "5");
    EXPECT_EQ(app.Read("Setting/Form.ini"), before);
    EXPECT_EQ(Get("Form-Billing", "Thai_Billing_View_Space"), "<absent>");
  }
}

TEST_F(LayoutSaveTest, SaveWritesTheWidthAndTheLayout) {
  ListColumnLayout layout = Default();
  ListColumnLayout edited = layout;
  edited.int_List_Column_Show[2] = "1";
  ReportViewWidths views;
  std::string width = "25";
  EXPECT_EQ(Save_Layout_Window(edited, width, layout, views), LayoutSave::Saved);
  EXPECT_EQ(views.Thai_Billing_View_Space, "20");
  EXPECT_EQ(Get("Form-Billing", "Thai_Billing_View_Space"), "20");
  // A successful save also brings the caller's current layout up to date, not just the file.
  EXPECT_EQ(layout.int_List_Column_Show[2], "1");
  EXPECT_EQ(app.Read("Setting/Form.ini"), Form_Layout_File_Text(edited));
}

TEST_F(LayoutSaveTest, ColourClicksAreStoredAtOnce) {
  AppearanceSettings look;
  // Colours are kept as decimal text, and a system colour is a negative number, so the sign has to
  // survive storing and loading.
  const std::tuple<int, const char*> fields[] = {{15, "16761024"}, {1, "16777215"}, {27, "33023"},
                                                 {41, "-2147483633"}};
  for (const auto& [field, number] : fields) {
    ASSERT_TRUE(Store_Background_Colour(look, field));
    EXPECT_EQ(look.int_Back_Color, number);
    EXPECT_EQ(Get("ShowColor", "Status"), number);
  }
  // A later start reads the system colour back.
  AppearanceSettings later;
  Load_Background_Colour(later);
  EXPECT_EQ(later.int_Back_Color, "-2147483633");
  // Field 41 is accepted above and 42 is not; a refused click returns false and leaves the colour
  // as it was.
  EXPECT_FALSE(Store_Background_Colour(look, 42));
  EXPECT_EQ(look.int_Back_Color, "-2147483633");

  // Swatches 8 and 0 share one name, so the stored name does not tell which of them was clicked.
  const std::pair<int, const char*> swatches[] = {{1, "Yellow"}, {7, "Brown"}, {8, "Blue"}, {6, "Glay"}, {0, "Blue"},
                                                  {4, "Magita"}};
  for (const auto& [index, name] : swatches) {
    ASSERT_TRUE(Store_Graphic_Colour(look, index));
    EXPECT_EQ(look.str_Graphic_Colour, name);
    EXPECT_EQ(Get("ShowColor", "Graphic"), name);
  }
  EXPECT_EQ(Chart_Swatch_Rgb(8), 0x8080FFu);
  EXPECT_EQ(Chart_Bar_Rgb("Blue"), 0x7092BEu);  // the bars differ from the Blue swatch
  EXPECT_EQ(Chart_Bar_Rgb("Red"), 0xED1C24u);
}

}  // namespace
}  // namespace ovira
