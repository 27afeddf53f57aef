/*
 * Checks the editing of rate sets from the typed text to the price of a call. A RateSetEditor
 * works on one rate class of a shared CalculationTable: the test takes a view of the set shown,
 * changes it and hands it back, and moving to another set or closing stores it in the table.
 * Closing also writes the calculation file, which must read back equal to the table. The fixture
 * fills the table from the default text, so a test sees just its own changes.
 */
#include "main/rates/rate_sets.h"

#include <gtest/gtest.h>

#include <string>

#include "main/rating/call_completion.h"
#include "main/rating/charge_calculation.h"
#include "platform/file_io.h"
#include "shared/text.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

class RateSets : public ::testing::Test {
 protected:
  test::TempApp app;
  CalculationTable table;
  void SetUp() override {
    app.Make_Folder("Setting");
    Read_Calculation_Text(Default_Calculation_Text(), table);
  }
};

TEST(RateSetTexts, TitlesCaptionsAndInputRules) {
  struct Title {
    int call_class;
    const char* title;
  } titles[] = {{1, " Internal Rate"}, {2, " Incoming  Rate"}, {3, " Local  Rate"},   {4, " Mobile  Rate"},
                {5, " Long Dx  Rate"}, {6, " International  Rate"}, {7, " Tie Line  Rate"}, {8, " Telnet  Rate"},
                {0, " Telnet  Rate"}};
  for (const Title& t : titles) EXPECT_EQ(Rate_Class_Title(t.call_class), t.title) << t.call_class;
  EXPECT_EQ(Rate_Set_Caption(1), "Data set :  1");
  EXPECT_EQ(Rate_Set_Caption(kOptionsSet), "Data set for calculation");

  struct Rule {
    int line;
    const char* typed;
    const char* while_typing;
    const char* after_leaving;
  } rules[] = {
      {10, "1 5", "15", "15"},     {10, "", "", "0"},         {10, ".25", ".25", "0.25"},
      {9, "", "", "0"},            {9, ".5", ".5", ".5"},     {12, " . 5", ".5", "0.5"},
      {14, "abc", "abc", "abc"},   {16, "2.50", "2.50", "2.50"}, {17, ".1", ".1", ".1"},
  };
  for (const Rule& r : rules) {
    SCOPED_TRACE(std::to_string(r.line) + " '" + r.typed + "'");
    const std::string typed = Parameter_Typed(r.typed);
    EXPECT_EQ(typed, r.while_typing);
    EXPECT_EQ(Parameter_Left(typed, Is_Amount_Line(r.line)), r.after_leaving);
  }
}

TEST_F(RateSets, AnEditedSetPricesTheNextCallAndTheFileReadsBackEqual) {
  RateSetEditor editor(table, 3);
  EXPECT_EQ(editor.current_set(), 1);
  EXPECT_EQ(editor.set_view().texts[10 - 8], "3");  // the Local default per-call amount

  // Set 2 of Local: 7 baht a call, Saturday off, band 1 start emptied.
  editor.Choose(2);
  RateSetView view = editor.set_view();
  view.texts[10 - 8] = " 7 ";
  view.days[6] = kBoxClear;
  view.texts[19 - 8] = "";  // band 1 start emptied: stored empty
  editor.Edit_Set(view);
  // Options: minute up.
  editor.Choose(kOptionsSet);
  RateOptionsView options = editor.options_view();
  options.chosen[3 - 2] = 2;
  editor.Edit_Options(options);
  ASSERT_TRUE(editor.Close());

  EXPECT_EQ(table.Cell(3, 2, 10), "7");
  EXPECT_EQ(table.Cell(3, 2, 7), "0");
  EXPECT_EQ(table.Cell(3, 2, 19), "");
  EXPECT_EQ(table.Cell(3, kOptionsSet, 3), "2");
  EXPECT_EQ(table.Cell(3, 1, 10), "3") << "set 1 was left alone";

  const std::string written = app.Read("Setting/Calculation.ini");
  EXPECT_EQ(written, Calculation_Text(table));
  EXPECT_EQ(Split_Lines(written).size(), 2752u);
  CalculationTable read_back;
  Read_Calculation_Text(written, read_back);
  // The last set holds the options and has fewer lines than the others, so the inner bound changes
  // with the set.
  for (int c = 1; c <= 8; ++c)
    for (int s = 1; s <= kOptionsSet; ++s)
      for (int l = 1; l <= (s == kOptionsSet ? kCalculationOptionLines : kCalculationSetLines); ++l)
        ASSERT_EQ(read_back.Cell(c, s, l), table.Cell(c, s, l)) << c << "/" << s << "/" << l;

  // The next Local call of an extension on Local set 2 costs the edited
  // amount.
  ChargeSettings settings;
  LongDxMatrix matrix;
  Set_Default_LongDx_Matrix(matrix);
  // One entry a rate class, counted from 1: the third puts this extension on set 2 of Local, the
  // set edited above.
  const std::array<std::string, 8> sets{"1", "1", "2", "1", "1", "1", "1", "1"};
  const std::array<std::string, 8> seconds{"0", "0", "0", "0", "0", "0", "0", "0"};
  SpecialRateMatch special;
  const std::string in_force = "NO";
  CodeRecord code;
  code.row.Cell(1) = "Somewhere";
  code.row_selected = true;
  CurrentCall call;
  Clear_Current_Call(call);
  call.str_Call_Destype = "5";
  call.str_Call_DestinationGroup = "3005";
  call.str_Call_DialNumber = "053123456";
  call.int_Call_Duration_Min = 1;
  call.int_Call_Duration_Sec = 0;
  call.str_Call_LongMin = "1:00";
  call.str_Call_LongTime = "10:00:00";
  call.str_Call_Trunk_Zone = "3005";
  call.int_Call_Show = 1;
  const ChargeInputs in{settings, table, matrix, sets, seconds, special, in_force, code};
  Calculate_Charge(call, in);
  EXPECT_EQ(call.str_Call_Destype, "3");
  EXPECT_EQ(call.str_Call_Charge, "7.00");
  EXPECT_EQ(call.str_Call_Total, "7.00");
}

TEST_F(RateSets, BoxesKeepWhatTheyCannotShowUntilChanged) {
  table.Set_Cell(1, 1, 1, "3");  // Sunday: no box state for it
  table.Set_Cell(1, 1, 2, "");   // Monday: empty counts as clear
  table.Set_Cell(1, 1, 3, "2");  // Tuesday: greyed
  table.Set_Cell(1, kOptionsSet, 2, "7");  // transfer mode no option has
  table.Set_Cell(1, kOptionsSet, 4, " 3 ");
  RateSetEditor editor(table, 1);
  EXPECT_EQ(editor.set_view().days[0], kBoxClear);
  EXPECT_EQ(editor.set_view().days[2], kBoxGreyed);
  editor.Choose(1);  // the set button of the set shown saves it and shows it again
  // Sunday's "3" and Monday's empty text both show as clear, but saving an untouched box keeps the
  // "3" and turns the empty text into "0". Sunday changes to "1" below, once its box is ticked.
  EXPECT_EQ(table.Cell(1, 1, 1), "3");
  EXPECT_EQ(table.Cell(1, 1, 2), "0");
  EXPECT_EQ(table.Cell(1, 1, 3), "2");
  RateSetView view = editor.set_view();
  view.days[0] = kBoxTicked;
  editor.Edit_Set(view);
  editor.Choose(kOptionsSet);
  EXPECT_EQ(table.Cell(1, 1, 1), "1");
  EXPECT_EQ(editor.options_view().chosen[0], 1) << "an unknown value leaves the first option chosen";
  EXPECT_EQ(editor.options_view().chosen[2], 3);
  editor.Choose(4);
  // Unlike the day boxes, an option value that cannot be shown is lost: "7" shows as the first
  // option and is saved as "1", even with nothing edited.
  EXPECT_EQ(table.Cell(1, kOptionsSet, 2), "1") << "leaving the options stores the chosen option";
  EXPECT_EQ(table.Cell(1, kOptionsSet, 4), "3");
}

TEST_F(RateSets, AnUnwritableFileKeepsTheEditsInTheTable) {
  // Without its folder the file cannot be written. Close must then report false and log the file
  // name, yet leave the new "12" in the table.
  std::filesystem::remove_all(app / "Setting");
  RateSetEditor editor(table, 4);
  RateSetView view = editor.set_view();
  view.texts[8 - 8] = "12";
  editor.Edit_Set(view);
  EXPECT_FALSE(editor.Close());
  EXPECT_EQ(table.Cell(4, 1, 8), "12");
  EXPECT_TRUE(app.Diag_Has("settings", "Calculation.ini"));
}

TEST(RateBoxes, ALeadingHeadingMarkIsDropped) {
  // Blanks and marks go together up to the first other character, so " [ [08:00:00" becomes
  // "08:00:00", but without a mark the blanks of " 2 " stay. The mark matters at the front because
  // the calculation file's headers, such as [Local], begin with it.
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {{"[1", "1"}, {" [ [08:00:00", "08:00:00"}, {"1[", "1["}, {"", ""}, {"[", ""}, {" 2 ", " 2 "}};
  for (const Case& c : cases) EXPECT_EQ(Without_Heading_Mark(c.typed), c.kept) << c.typed;
}

}  // namespace
}  // namespace ovira
