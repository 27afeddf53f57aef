// The live call list without a screen: ring lines read back, the row
// filter, the column texts, the head rows and the model's redraw.
#include "main/window/live_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/window/live_list_model.h"
#include "window/ring_lines.h"

namespace ovira {
namespace {

using test::Call_Line;
using test::Ring_Line;

// Follows a call from its stored ring line to the finished list: the line is mapped to a call, the
// call is filtered by kind and site, its fields become column texts, and the model puts call rows
// between head rows and blank tail rows. The first tests check these steps one at a time, the
// later ones run them together through a model that shares the fixture's settings. Both rely on
// the same starting switches, which list kinds 3 to 6 and hide 1, 2, 7 and 8, and each test
// changes only what it is about.
CallingShowFlags Default_Show() {
  CallingShowFlags f;
  f.str_Calling_Show_Type_1 = "0";
  f.str_Calling_Show_Type_2 = "0";
  f.str_Calling_Show_Type_3 = "1";
  f.str_Calling_Show_Type_4 = "1";
  f.str_Calling_Show_Type_5 = "1";
  f.str_Calling_Show_Type_6 = "1";
  f.str_Calling_Show_Type_7 = "0";
  f.str_Calling_Show_Type_8 = "0";
  f.str_Calling_Show_Mistake = "1";
  f.str_Calling_Show_AllMistake = "0";
  f.str_Calling_Show_DialCode = "0";
  return f;
}

ListColumnLayout Default_Layout() {
  ListColumnLayout layout;
  Read_Form_Layout_Text(Default_Form_Ini(), layout);
  return layout;
}

// Placed or not, for each call kind, counted or not, and the two switches
// for uncounted calls.
TEST(LiveListFilter, CallKindsAndUncountedCalls) {
  // The show value goes into the ring line and says whether the call is counted, "1", or
  // uncounted, "0". It is not one of the list's switches, which are the two mistake values.
  struct Case {
    int kind;
    const char* show;
    const char* mistake;
    const char* all_mistake;
    bool placed;
    bool counted_after;
  } cases[] = {
      // Internal, incoming, tie-line and tel-net calls are hidden by default.
      {1, "1", "1", "0", false, true},
      {2, "1", "1", "0", false, true},
      {7, "1", "1", "0", false, true},
      {8, "1", "1", "0", false, true},
      {3, "1", "1", "0", true, true},
      {4, "1", "1", "0", true, true},
      {5, "1", "1", "0", true, true},
      {6, "1", "1", "0", true, true},
      // Uncounted calls of listed classes are listed (red) ...
      {3, "0", "1", "0", true, false},
      // ... unless uncounted calls are not listed at all.
      {3, "0", "0", "0", false, false},
      // Unclassified calls are listed as uncounted, also a counted one.
      {9, "1", "1", "0", true, false},
      {9, "1", "0", "0", false, false},
      // Every uncounted call, also of a hidden class.
      {1, "0", "1", "1", true, false},
      {1, "0", "0", "1", false, false},
      {1, "1", "1", "1", false, true},
      // A line with no class is shown as unclassified.
      {0, "1", "1", "0", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " show " << c.show << " mistake " << c.mistake
                                    << " all " << c.all_mistake);
    CallingShowFlags show = Default_Show();
    show.str_Calling_Show_Mistake = c.mistake;
    show.str_Calling_Show_AllMistake = c.all_mistake;
    auto call = Map_Ring_Line(Call_Line("0812345678", c.kind, c.show), "English", true);
    ASSERT_TRUE(call);
    const bool shown = Filter_Call_Kind_And_Site(*call, show, "0");
    // The filter's answer alone does not decide the row. An uncounted call of kind 1 belongs to a
    // hidden class, yet it is placed when both mistake switches are "1"; the same call counted is
    // not.
    EXPECT_EQ(Call_Row_Placed(shown, *call, show), c.placed);
    // Read after the two calls above, because the mark can change on the way: a call of kind 9
    // stored as counted ends as uncounted.
    EXPECT_EQ(call->counted, c.counted_after);
  }
}

// Site "0" takes calls from every site tried here. A call with a blank site value belongs to site
// 1, so it shows under "1" and not under "3", while a call marked "3" shows under "3" and not
// under "1".
TEST(LiveListFilter, TheChosenSite) {
  struct Case {
    const char* space;
    const char* site;
    bool shown;
  } cases[] = {
      {"", "0", true},  {"3", "0", true},  {"", "1", true},   {"3", "1", false},
      {"3", "3", true}, {"", "3", false},  {"2", "3", false},
  };
  const CallingShowFlags show = Default_Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("space '") + c.space + "' site " + c.site);
    auto call = Map_Ring_Line(Call_Line("021", 3, "1", c.space), "English", true);
    EXPECT_EQ(Filter_Call_Kind_And_Site(*call, show, c.site), c.shown);
  }
}

TEST(LiveListFilter, SiteKeysChooseOnlyActiveSites) {
  SiteSettings sites;
  // The index is the site number itself. Digit and function keys both lead to it, but only while
  // the entry is "1"; key A gives "0", the choice of no single site, and key 0 gives no choice at
  // all.
  sites.str_Site_MultiAction[1] = "1";
  sites.str_Site_MultiAction[2] = "0";
  sites.str_Site_MultiAction[3] = "1";
  EXPECT_EQ(Site_Key_Choice(Qt::Key_A, sites), "0");
  EXPECT_EQ(Site_Key_Choice(Qt::Key_1, sites), "1");
  EXPECT_EQ(Site_Key_Choice(Qt::Key_F3, sites), "3");
  EXPECT_EQ(Site_Key_Choice(Qt::Key_2, sites), std::nullopt);  // inactive
  EXPECT_EQ(Site_Key_Choice(Qt::Key_F2, sites), std::nullopt);
  EXPECT_EQ(Site_Key_Choice(Qt::Key_B, sites), std::nullopt);
  EXPECT_EQ(Site_Key_Choice(Qt::Key_0, sites), std::nullopt);
}

TEST(LiveListText, ARingLineInTheInterfaceLanguage) {
  // One line is mapped twice because the language is settled at mapping: the stored line holds the
  // texts for both, and the call keeps only those of the language asked for.
  const std::string line = Call_Line("021234567");
  auto english = Map_Ring_Line(line, "English", true);
  auto thai = Map_Ring_Line(line, "Thai", true);
  ASSERT_TRUE(english && thai);
  EXPECT_EQ(english->field[17], "Answer");
  EXPECT_EQ(english->field[kFieldDestination], "Bangkok");
  EXPECT_EQ(thai->field[17], "ติด");
  EXPECT_EQ(thai->field[kFieldDepartment], "[ PABX ]\\[ ขาย ]\\< 201 >");
  EXPECT_EQ(english->field[kFieldExtension], "201");
  EXPECT_FALSE(Map_Ring_Line("   ", "English", true));
  // A short line leaves the missing values empty.
  auto short_line = Map_Ring_Line("1|||0299|", "English", true);
  ASSERT_TRUE(short_line);
  // Values are split at the bars, so in "1|||0299|" the second and third are empty and the fourth
  // is the number. The class is missing and reads as 0, which the filter treats as unclassified.
  EXPECT_EQ(short_line->field[kFieldDialNumber], "0299");
  EXPECT_EQ(short_line->destype, 0);
}

// Account codes are shown to the administrator only; everyone else sees
// the caller's name in the brackets.
TEST(LiveListText, AccountCodesForTheAdministratorOnly) {
  struct Case {
    const char* authorize;
    bool administrator;
    const char* language;
    const char* shown;
  } cases[] = {
      {"< 1234 >", true, "English", "< 1234 >"},
      {"< 1234 >", false, "English", "< Somchai >"},
      {"< 1234 >", false, "Thai", "< สมชาย >"},
      {"1234", false, "English", "1234"},  // not in brackets: unchanged
      {"", false, "English", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.authorize) + (c.administrator ? " admin" : " user"));
    std::string line = Call_Line("021");
    auto values = Display_Line_Values(line);
    // The split values count from 0 but Ring_Line takes keys from 1, so values[7] is the eighth
    // value and goes back under key 8. The loop below shifts all 31 values by one in this way.
    values[7] = c.authorize;
    std::map<int, std::string> named;
    for (int i = 0; i < 31; ++i) named[i + 1] = values[static_cast<size_t>(i)];
    auto call = Map_Ring_Line(Ring_Line(named), c.language, c.administrator);
    EXPECT_EQ(call->field[kFieldAuthorize], c.shown);
  }
}

TEST(LiveListText, ColumnTexts) {
  const ListColumnLayout layout = Default_Layout();
  // Department texts lose the root, the brackets and the extension: "[ PABX ]\[ Sales ]\[ Desk ]\<
  // 201 >" becomes "Sales\Desk". With nothing below the root, the root's own name is kept, and a
  // path that does not end in an extension stays as stored.
  struct Case {
    const char* what;
    std::map<int, std::string> values;
    const char* dial_code_shown;
    const char* tie_code_add;
    bool names;
    int column;
    const char* text;
  } cases[] = {
      {"number as stored", {{4, "01"}, {31, "9"}}, "0", "0", false, 3, "01"},
      {"dial code with the sign", {{4, "01"}, {31, "9"}}, "1", "0", false, 3, "9+01"},
      {"blank dial code", {{4, "01"}, {31, "  "}}, "1", "0", false, 3, "01"},
      {"tie line without the sign", {{4, "01"}, {31, "9"}, {26, "Tie Chiangmai"}}, "1", "1", false, 3, "901"},
      {"tie line while the switch is off", {{4, "01"}, {31, "9"}, {26, "Tie Chiangmai"}}, "1", "0", false, 3,
       "9+01"},
      {"department below the root", {{28, "[ PABX ]\\[ Sales ]\\[ Desk ]\\< 201 >"}}, "0", "0", false, 20,
       "Sales\\Desk"},
      {"extension at the root", {{28, "[ PABX ]\\< 201 >"}}, "0", "0", false, 20, "PABX"},
      {"department without an extension", {{28, "[ PABX ]\\[ Sales ]"}}, "0", "0", false, 20, "[ PABX ]\\[ Sales ]"},
      {"account code", {{8, "< 12\t34 >"}, {10, "201"}}, "0", "0", false, 7, "< 12 34 >"},
      {"name in place of the code", {{8, "< 1234 >"}, {10, "201"}}, "0", "0", true, 7, "Somchai"},
      {"unknown extension's name", {{8, "< 1234 >"}, {10, "999"}}, "0", "0", true, 7, ""},
      {"charge as stored", {{15, "3.00"}}, "0", "0", false, 14, "3.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The sign joins dial code and number: code 9, sign + and number 01 give "9+01". For a call
    // with a tie line the sign is left out when the tie-line switch is "1", giving "901". A blank
    // code adds neither code nor sign.
    CallingShowFlags show = Default_Show();
    show.str_Calling_Show_DialCode = c.dial_code_shown;
    ReloadSettings reload;
    reload.str_SignAddCodeDial = "+";
    reload.Status_Do_Tieline_CodeAddCall = c.tie_code_add;
    std::map<int, std::string> values = c.values;
    values[1] = "1";
    values[22] = "3";
    auto call = Map_Ring_Line(Ring_Line(values), "English", true);
    // Only extension 201 has a name here. With names on, an unknown extension leaves the cell
    // empty and does not fall back to the account code.
    const ListTextSettings settings{layout, show, reload, c.names,
                                    [](const std::string& ext) { return ext == "201" ? "Somchai" : ""; }};
    EXPECT_EQ(List_Row_Text(*call, settings)[static_cast<size_t>(c.column)], c.text);
  }
}

TEST(LiveListText, TitlesAndAlignmentsFollowTheFieldOfEachColumn) {
  ListColumnLayout layout = Default_Layout();
  // The layout maps a column to a field number kept as text. Titles are looked up by column,
  // alignments directly by field number.
  layout.int_List_Column_Field[1] = "3";
  layout.int_List_Column_Field[2] = "77";  // any other number is the department
  const auto english = List_Title_Row(layout, "English");
  const auto thai = List_Title_Row(layout, "Thai");
  EXPECT_EQ(english[1], "Phone Number");
  EXPECT_EQ(thai[1], "เบอร์โทร");
  EXPECT_EQ(english[2], "Department");
  EXPECT_EQ(thai[2], "กลุ่มหน่วยงาน  ");
  EXPECT_EQ(english[16], "Total");
  EXPECT_EQ(List_Field_Alignment(2), ColumnAlignment::Right);
  EXPECT_EQ(List_Field_Alignment(4), ColumnAlignment::Centre);
  EXPECT_EQ(List_Field_Alignment(77), ColumnAlignment::Left);

  SiteSettings sites;
  sites.str_Site_Name[2] = "Branch";
  // Column 1 carries the site's caption here, after field 3 was put on it; with the default layout
  // the model shows it in the third column, the phone number's. Site "0" has no caption.
  EXPECT_EQ(List_Site_Row(layout, "2", sites)[1], "PABX-2 (Branch)");
  EXPECT_EQ(List_Site_Row(layout, "0", sites)[1], "");
}

// The model over a ring: head rows, call rows newest first, colours, and
// the rules that place no row.
class LiveListModelTest : public ::testing::Test {
 protected:
  // The model is built before this body fills the settings. That works because it refers to the
  // fixture's members and reads them at Rebuild, so a test can change a setting and rebuild
  // without a new model.
  LiveListModelTest() : model(Sources()) {
    layout = Default_Layout();
    show = Default_Show();
    keys.str_Language = "English";
    run.str_Admin_Log_On = "NO";
    sites.str_Site_Name[3] = "Branch";
  }
  LiveListSources Sources() {
    return {ring, layout, show, reload, system, keys, sites, run, extensions};
  }
  std::vector<std::string> Column(int column) {
    std::vector<std::string> out;
    // Columns count from 1 in the layout and from 0 in the model, so Column(3) reads cell 2 of
    // each row, head and tail rows included.
    for (int r = 0; r < model.rowCount(); ++r) out.push_back(model.Cell(r, column - 1));
    return out;
  }
  DisplayRing ring;
  ListColumnLayout layout;
  CallingShowFlags show;
  ReloadSettings reload;
  SystemSettings system;
  SystemKeysInMemory keys;
  SiteSettings sites;
  MainRunState run;
  ExtensionTable extensions;
  // Must stay the last member: members are constructed in the order they are declared, and the
  // model is handed references to the ones above.
  LiveListModel model;
};

TEST_F(LiveListModelTest, AnEmptyRingGivesTheHeadRowsAndThreeBlankRows) {
  model.Rebuild();
  EXPECT_EQ(model.rowCount(), kListHeadRows + kListTailRows);
  EXPECT_EQ(model.call_rows(), 0);
  // The titles stand in the fourth row, index 3, even when there are no calls.
  EXPECT_EQ(model.Cell(3, 2), "Phone Number");
}

TEST_F(LiveListModelTest, CallRowsNewestFirstInTheirColours) {
  Store_Display_Line(ring, Call_Line("0811", 3, "1"));
  Store_Display_Line(ring, Call_Line("0822", 1, "1"));  // internal: hidden
  Store_Display_Line(ring, Call_Line("0833", 4, "0"));  // uncounted: red
  Store_Display_Line(ring, Call_Line("0844", 5, "1"));
  model.Rebuild();
  ASSERT_EQ(model.call_rows(), 3);
  EXPECT_EQ(model.rowCount(), kListHeadRows + 3 + kListTailRows);
  const auto numbers = Column(3);
  EXPECT_EQ(std::vector<std::string>(numbers.begin() + kListHeadRows, numbers.begin() + kListHeadRows + 3),
            (std::vector<std::string>{"0844", "0833", "0811"}));
  EXPECT_EQ(model.rows()[kListHeadRows].fore_colour, kListBlue);
  EXPECT_EQ(model.rows()[kListHeadRows + 1].fore_colour, kListRed);
  EXPECT_FALSE(model.rows()[3].fore_colour);  // the title row keeps the list's colour
  // The web monitor file takes every line walked, hidden ones too.
  EXPECT_EQ(model.Redraw().size(), 4u);
}

TEST_F(LiveListModelTest, RowsArePlacedOnlyWithinTheirLimits) {
  for (int n = 0; n < 10; ++n) Store_Display_Line(ring, Call_Line("08" + std::to_string(n)));
  struct Case {
    const char* what;
    int max_rows;
    bool display_on;
    const char* deferred;
    const char* reload_show;
    int rows;
  } cases[] = {
      {"all", 300, true, "", "1", 10},
      {"the list's size", 4, true, "", "1", 4},
      {"no call rows at all", 0, true, "", "1", 0},
      {"display switched off", 300, false, "", "1", 0},
      {"a reload that is not shown", 300, true, "Reload-2", "0", 0},
      {"a reload that is shown", 300, true, "RELOAD-2", "1", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The ring and the model are shared by the cases, so each one sets all four values anew;
    // otherwise the limit of 4 would carry over. A limit of 0 means no call rows, not an unlimited
    // list.
    reload.Max_Papx_View = static_cast<int16_t>(c.max_rows);
    reload.ReloadShow = c.reload_show;
    run.str_Deferred_Action = c.deferred;
    model.bList_Display_On = c.display_on;
    model.Rebuild();
    EXPECT_EQ(model.call_rows(), c.rows);
    // The head and tail rows stay in place even when no call may be listed.
    EXPECT_EQ(model.rowCount(), kListHeadRows + c.rows + kListTailRows);
  }
}

TEST_F(LiveListModelTest, TheChosenSiteNamesItselfAndFiltersTheRows) {
  Store_Display_Line(ring, Call_Line("0811", 3, "1", ""));
  Store_Display_Line(ring, Call_Line("0833", 3, "1", "3"));
  run.str_Show_Site = "3";
  model.Rebuild();
  // The second row, index 1, names the chosen site, taking the number from the run state and the
  // name from the site settings.
  EXPECT_EQ(model.Cell(1, 2), "PABX-3 (Branch)");
  ASSERT_EQ(model.call_rows(), 1);
  EXPECT_EQ(model.Cell(kListHeadRows, 2), "0833");
}

TEST_F(LiveListModelTest, TheFindFilterHidesRows) {
  Store_Display_Line(ring, Call_Line("0811"));
  Store_Display_Line(ring, Call_Line("0299"));
  // True keeps a row. The search is tied to position 0, so it tests for a leading "02": 0299 stays
  // and 0811 goes.
  model.find_filter = [](const ListCall& call, const auto&) { return call.field[kFieldDialNumber].rfind("02", 0) == 0; };
  model.Rebuild();
  ASSERT_EQ(model.call_rows(), 1);
  EXPECT_EQ(model.Cell(kListHeadRows, 2), "0299");
}

TEST_F(LiveListModelTest, AccountCodesReturnOnceTheAdministratorIsLoggedOn) {
  layout.int_List_Column_Show[7] = "1";
  auto values = Display_Line_Values(Call_Line("0811"));
  std::map<int, std::string> named;
  for (int i = 0; i < 31; ++i) named[i + 1] = values[static_cast<size_t>(i)];
  named[8] = "< 1234 >";
  Store_Display_Line(ring, Ring_Line(named));
  model.Rebuild();
  EXPECT_EQ(model.Cell(kListHeadRows, 6), "< Somchai >");
  run.str_Admin_Log_On = "YES";
  // The ring still holds the code, as the name replaces it only while rows are built. A log-on
  // therefore needs a rebuild, but not a new line, to bring the code back.
  model.Rebuild();
  EXPECT_EQ(model.Cell(kListHeadRows, 6), "< 1234 >");
}

}  // namespace
}  // namespace ovira
