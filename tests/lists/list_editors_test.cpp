/*
 * Tests the editors behind the list windows directly, with no widgets involved. An editor is
 * opened on a running list, takes entries in two presses, keeps its lines sorted, and passes them
 * on to the file and the running list at Close; the auto-map editor does so on Store only. The
 * dial-rate editor wraps such a list and adds a switch and a proposed rate code, both of which act
 * on the running rates at once. Several tests load the file again to show that it and the running
 * list agree.
 */
#include "main/lists/list_editors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_app.h"

namespace ovira {
namespace {

class ListEditors : public ::testing::Test {
 protected:
  test::TempApp app;
  NumberLists lists;
  SpecialRateLists rates;
  // The files are named relative to the temporary application folder, and the Setting folder must
  // exist before a test writes or closes an editor there.
  void SetUp() override { app.Make_Folder("Setting"); }

  // The first press opens the entry and the second hands over the text of each entry box: one
  // string for most editors, a prefix and a department for the auto map. The second result is not
  // checked, so refused input can pass through here too. The ASSERT also proves that the previous
  // entry was closed, even when its text was refused.
  static void Type(SortedListEditor& e, const std::vector<std::string>& typed) {
    ASSERT_EQ(e.Press_Entry(), SortedListEditor::Press::Opened);
    e.Press_Entry(typed);
  }
};

TEST_F(ListEditors, FreeCallNumbersReachTheRunningListAndTheFileAtClose) {
  lists.str_Free_Call_List.Assign({"1800", "02"});
  auto e = Open_Free_Call_Editor(lists);
  EXPECT_EQ(e->lines(), (std::vector<std::string>{"02", "1800"}));
  // The bracketed area code is joined to the range, giving 05312 to 05315. The 1800 typed next is
  // already in the list and is not added again.
  Type(*e, {"(053) 12-15"});
  Type(*e, {"1800"});
  EXPECT_FALSE(Free_Or_Operator_Marks(lists, "05314", "3", "", "").free_call);  // not before the close
  ASSERT_TRUE(e->Close());
  EXPECT_EQ(app.Read("Setting/Freecall.ini"), "02\r\n05312\r\n05313\r\n05314\r\n05315\r\n1800\r\n");
  EXPECT_TRUE(Free_Or_Operator_Marks(lists, "053149", "3", "", "").free_call);
  NumberLists reloaded;
  Load_Free_Call_File(reloaded);
  // Compares slot by slot, so a file that reloads in a different order would fail as well.
  EXPECT_EQ(reloaded.str_Free_Call_List.slot_list(), lists.str_Free_Call_List.slot_list());
}

TEST_F(ListEditors, CutOutPrefixesAreCleanedToOneEntry) {
  auto e = Open_Cut_Out_Editor(lists);
  // The first four all clean to 12X: blanks go, a plus counts as an X, and repeated trailing marks
  // shrink to one. 5 + + becomes 5X by the same steps, so five entries give two lines.
  for (const char* typed : {"12xx", "12 x x", "12+", "12X", "5 + +"}) Type(*e, {typed});
  EXPECT_EQ(e->lines(), (std::vector<std::string>{"12X", "5X"}));
  ASSERT_TRUE(e->Close());
  EXPECT_EQ(app.Read("Setting/Cutout.ini"), "12X\r\n5X\r\n");
  EXPECT_EQ(Is_Cut_Out_Number(lists, "1234"), "YES");
  EXPECT_EQ(Is_Cut_Out_Number(lists, "13"), "");
}

TEST_F(ListEditors, ClosingWithAnEmptyListEmptiesTheFileAndTheRunningList) {
  lists.str_Cut_Out_List.Assign({"201"});
  auto e = Open_Cut_Out_Editor(lists);
  e->Click(0);
  e->Delete({0});
  // An empty list is a valid result, not a failure: the close succeeds and the old entry stops
  // matching.
  ASSERT_TRUE(e->Close());
  EXPECT_EQ(app.Read("Setting/Cutout.ini"), "");
  EXPECT_EQ(Is_Cut_Out_Number(lists, "201"), "");
}

TEST_F(ListEditors, AFileOverTheLimitWarnsAndItsExcessIsLoggedBeforeTheRewrite) {
  struct Case {
    const char* file;
    const char* name;
    size_t limit;
  } cases[] = {{"Setting/Cutout.ini", "Cutout.ini", kCutOutSlots},
               {"Setting/Freecall.ini", "Freecall.ini", kFreeCallSlots}};
  for (const Case& c : cases) {
    std::string text;
    // Two lines more than fit. With the cut-out limit of 999 these are 8100001 to 8101001; the
    // last takes slot 999, so 8100999 and 8101000 are left out.
    for (size_t i = 1; i <= c.limit + 2; ++i) text += "8" + std::to_string(100000 + i) + "\n";
    app.Write(c.file, text);
    // The editors open on the running lists, so the file just written has to be loaded first.
    Load_Cut_Out_File(lists);
    Load_Free_Call_File(lists);
    auto e = std::string(c.name) == "Cutout.ini" ? Open_Cut_Out_Editor(lists) : Open_Free_Call_Editor(lists);
    EXPECT_EQ(e->Count(), c.limit) << c.name;
    const std::string first_out = "8" + std::to_string(100000 + c.limit);
    const std::string second_out = "8" + std::to_string(100000 + c.limit + 1);
    EXPECT_EQ(e->Left_Out(), (std::vector<std::string>{first_out, second_out})) << c.name;
    // The warning counts the lines in the file, not the entries that were kept.
    EXPECT_NE(e->Left_Out_Warning().find(std::string(c.name) + " holds " + std::to_string(c.limit + 2)),
              std::string::npos);
    ASSERT_TRUE(e->Close());
    EXPECT_TRUE(app.Diag_Has("settings", std::string(c.name) + " rewritten without the 2 lines beyond its " +
                                             std::to_string(c.limit) + " entries: " + first_out + ", " + second_out))
        << c.name;
    const std::string written = app.Read(c.file);
    EXPECT_EQ(written.find(first_out + "\r\n"), std::string::npos) << c.name;
    // The last line took the last slot, as the loader put it there.
    EXPECT_NE(written.find("8" + std::to_string(100000 + c.limit + 2) + "\r\n"), std::string::npos);
  }
}

TEST_F(ListEditors, AutoMapPairsAreStoredOnSaveOnly) {
  lists.AutoMapTable = {{"2", "Sales"}};
  auto e = Open_Auto_Map_Editor(lists);
  // A line is a tab, the prefix, a tab and the department.
  EXPECT_EQ(e->lines(), (std::vector<std::string>{"\t2\tSales"}));
  Type(*e, {"  ", "Sales"});   // a prefix of blanks only
  Type(*e, {"3", ""});         // no department
  Type(*e, {"3=4", "Sales"});  // could not be read back from the file
  EXPECT_EQ(e->Count(), 1u);
  // The prefix is trimmed to 2. The same prefix with another department is a pair of its own, not
  // a duplicate.
  Type(*e, {" 2 ", "Support"});
  Type(*e, {"20", "Sales"});
  // The tab sorts before any digit, so both lines for 2 come ahead of the one for 20.
  EXPECT_EQ(e->lines(), (std::vector<std::string>{"\t2\tSales", "\t2\tSupport", "\t20\tSales"}));
  EXPECT_EQ(lists.AutoMapTable.size(), 1u);  // nothing until Save
  ASSERT_TRUE(e->Store());
  EXPECT_EQ(app.Read("Setting/Automap.ini"), "[DATA]\r\n2=Sales\r\n2=Support\r\n20=Sales\r\n");
  EXPECT_EQ(Find_Auto_Map_Department(lists, "201"), "Sales");  // the later pair wins
  EXPECT_EQ(Find_Auto_Map_Department(lists, "301"), "");
  Type(*e, {"3", "Sales"});
  // Close reports success but drops the pair for 3, which was never stored: the file is unchanged
  // and 301 finds no department.
  EXPECT_TRUE(e->Close());
  EXPECT_EQ(app.Read("Setting/Automap.ini"), "[DATA]\r\n2=Sales\r\n2=Support\r\n20=Sales\r\n");
  EXPECT_EQ(Find_Auto_Map_Department(lists, "301"), "");
}

TEST_F(ListEditors, AutoMapLinesAndDepartmentChoices) {
  struct Case {
    const char* line;
    AutoMapPair pair;
  } cases[] = {
      {"\t2\tSales", {"2", "Sales"}},
      {"\t2 0\t[ PABX ]\\[ ขาย ]", {"2 0", "[ PABX ]\\[ ขาย ]"}},
      {"\t2\tA\tB", {"2", "A\tB"}},
      {"\t2", {"", "2"}},
  };
  // The prefix ends at the second tab, so later tabs stay in the department. A line without a
  // second tab gives an empty prefix and leaves its text as the department.
  for (const Case& c : cases) EXPECT_EQ(Auto_Map_Pair_Of_Line(c.line), c.pair) << c.line;
  // The blank choice is put in front once; the empty name in the input does not add another. The
  // rest are sorted.
  EXPECT_EQ(Auto_Map_Department_Choices({"[ PABX ]\\b", "", "[ PABX ]\\A"}),
            (std::vector<std::string>{"", "[ PABX ]\\A", "[ PABX ]\\b"}));
}

TEST_F(ListEditors, AutoMapHoldsAHundredPairs) {
  auto e = Open_Auto_Map_Editor(lists);
  // Even with 100 pairs the entry still opens, as Type asserts; the 101st pair is turned away on
  // the second press. The dial-rate list, when full, ignores the first press already.
  for (int i = 1; i <= 101; ++i) Type(*e, {"P" + std::to_string(i), "D"});
  EXPECT_EQ(e->Count(), 100u);
  ASSERT_TRUE(e->Store());
  EXPECT_EQ(lists.AutoMapTable.size(), 100u);
}

TEST_F(ListEditors, DialRateRulesTakeTheRateCodeOfTheirMoment) {
  rates.SpecialRate_Rate_Enable_TGI = true;
  rates.strSpecialRate_Rate_Last_TGI_Setting = "00300, 10500, 10300";
  // The constructor strips the blanks from the stored code and writes the result back to rates, so
  // the running setting changes before anything is typed.
  DialRateEditor d(rates);
  EXPECT_EQ(d.proposal(), "00300,10500,10300");
  EXPECT_EQ(rates.strSpecialRate_Rate_Last_TGI_Setting, "00300,10500,10300");
  EXPECT_TRUE(d.Proposal_Well_Formed());
  Type(d.editor(), {"1 2 3"});
  Type(d.editor(), {"(02)123"});
  // A dash is plain text in this list and not a range, so 02-123 stays one rule. It sorts before
  // 02123 because the dash comes before the digits.
  Type(d.editor(), {"02-123"});
  // A new proposal applies to later rules only. The earlier 123 keeps the code it was entered
  // with, so both 123 lines stand side by side.
  d.Set_Proposal("00100,10100,10100");
  Type(d.editor(), {"123"});
  EXPECT_EQ(d.editor().lines(), (std::vector<std::string>{"02-123>-|4|00300,10500,10300", "02123>-|4|00300,10500,10300",
                                                          "123>-|4|00100,10100,10100", "123>-|4|00300,10500,10300"}));
  d.Set_Enabled(false);  // at once
  SpecialRateMatch match;
  Match_Dial_Special_Rate(rates, "02123", std::nullopt, match);
  EXPECT_EQ(match.str_Dial_Special_Rate_Found, "");
  ASSERT_TRUE(d.editor().Close());
  EXPECT_EQ(app.Read("Setting/DialRate.ini"),
            "[Enable]\r\nSpecialRate_Rate_Enable_TGI=0\r\nstrSpecialRate_Rate_Last_TGI_Setting=00100,10100,10100\r\n"
            "[DATA]\r\n02-123>-|4|00300,10500,10300\r\n02123>-|4|00300,10500,10300\r\n123>-|4|00100,10100,10100\r\n"
            "123>-|4|00300,10500,10300\r\n");
  SpecialRateLists reloaded;
  Load_Dial_Rate_File(reloaded);
  EXPECT_EQ(reloaded.str_Dial_Rate_List(), rates.str_Dial_Rate_List());
  EXPECT_EQ(reloaded.strSpecialRate_Rate_Last_TGI_Setting, "00100,10100,10100");
  // The rules reached rates at Close, so turning the switch back on is enough for 02123 to match
  // again; no reload is needed.
  d.Set_Enabled(true);
  Match_Dial_Special_Rate(rates, "02123", std::nullopt, match);
  EXPECT_EQ(match.str_Dial_Special_Rate_Found, "YES");
}

TEST_F(ListEditors, DialRateRefusesNewRulesWhileTheRateCodeIsMalformed) {
  DialRateEditor d(rates);
  struct Case {
    const char* typed;
    const char* kept;
    bool allowed;
  } cases[] = {
      {"00300, 10300, 10500", "00300,10300,10500", true},
      {"0300,0500,0500", "0300,0500,0500", false},
      {"00300,10500,10300@00:00-23:59", "00300,10500,10300@00:00-23:59", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(d.Set_Proposal(c.typed), c.kept);
    EXPECT_EQ(d.editor().Entry_Button_Enabled(), c.allowed) << c.typed;
    EXPECT_EQ(d.editor().Press_Entry(), c.allowed ? SortedListEditor::Press::Opened : SortedListEditor::Press::Ignored)
        << c.typed;
    // An allowed case has opened an entry. Without this, the next case's press would count as the
    // second press of that entry.
    d.editor().End_Entry();
  }
  d.Set_Proposal("00300,10300,10500");
  ASSERT_EQ(d.editor().Press_Entry(), SortedListEditor::Press::Opened);
  d.Set_Proposal("0300,0500,0500");
  // A code that turns malformed while the entry is open blocks the save but leaves the entry open.
  // That is why the same text is Taken, not Opened, once the code is good again.
  EXPECT_EQ(d.editor().Press_Entry({"77"}), SortedListEditor::Press::Ignored);
  EXPECT_EQ(d.editor().Count(), 0u);
  d.Set_Proposal("00300,10300,10500");
  EXPECT_EQ(d.editor().Press_Entry({"77"}), SortedListEditor::Press::Taken);
  EXPECT_EQ(d.editor().lines(), (std::vector<std::string>{"77>-|4|00300,10300,10500"}));
}

TEST_F(ListEditors, DialRateListOfThirtyThousandRoundTripsAndBlocksNew) {
  std::string text = "[Enable]\nSpecialRate_Rate_Enable_TGI=1\nstrSpecialRate_Rate_Last_TGI_Setting=00300,10500,10300\n[DATA]\n";
  // Numbers 100000 to 129999 have equal length, so the order in the file is already the sorted
  // order.
  for (int i = 0; i < 30000; ++i) text += std::to_string(100000 + i) + ">-|4|00300,10500,10300\n";
  app.Write("Setting/DialRate.ini", text);
  Load_Dial_Rate_File(rates);
  DialRateEditor d(rates);
  EXPECT_EQ(d.editor().Count(), 30000u);
  EXPECT_TRUE(d.editor().Left_Out().empty());
  // A full list ignores even the first press, while closing it still writes all 30000 rules back.
  EXPECT_EQ(d.editor().Press_Entry(), SortedListEditor::Press::Ignored);
  ASSERT_TRUE(d.editor().Close());
  SpecialRateLists reloaded;
  Load_Dial_Rate_File(reloaded);
  EXPECT_EQ(reloaded.str_Dial_Rate_List(), rates.str_Dial_Rate_List());
  EXPECT_EQ(reloaded.str_Dial_Rate_List().size(), 30000u);
}

}  // namespace
}  // namespace ovira
