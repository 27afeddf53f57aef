/*
 * Exercises the owner lists, which pair a number or code with a name, from the tabbed list line
 * through the editor, the INI files and the switches to the running classifier. A pair typed in
 * the editor reaches the in-memory table and the file when the editor closes, and storing a switch
 * as on refills its table from the file. Fixture tests each get a fresh application folder and
 * NumberLists, and set up the tables or files they need first.
 */
#include "main/rates/owner_lists.h"

#include <gtest/gtest.h>

#include "main/startup/main_parser_services.h"
#include "main/startup/main_state.h"
#include "shared/settings_file.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

class OwnerLists : public ::testing::Test {
 protected:
  test::TempApp app;
  NumberLists lists;
  void SetUp() override {
    app.Make_Folder("Setting");
    app.Make_Folder("Rate");
  }
};

TEST(OwnerLines, KeysAndNamesSurviveTheListLine) {
  // The tabs after the key depend on its length: keys of up to seven characters take two and the
  // eight-character key takes one, which lines the names up at tab stops of eight.
  struct Case {
    const char* key;
    const char* name;
    const char* line;
  } cases[] = {
      {"1234567", "Seven", "\t1234567\t\tSeven"},
      {"12345678", "Eight", "\t12345678\tEight"},
      {"4711", "Somchai Jaidee", "\t4711\t\tSomchai Jaidee"},
      {"02 12XX", "A=B", "\t02 12XX\t\tA=B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Owner_Line({c.key, c.name}), c.line);
    EXPECT_EQ(Owner_Pair_Of_Line(c.line), (OwnerPair{c.key, c.name}));
  }
}

TEST_F(OwnerLists, TheEditorTakesPairsAndStoresTableAndFileAtClose) {
  // The pair with an empty key ends the table, so "0899" behind it does not become a list line.
  lists.OwnerNameTables.call = {{"021234", "Office"}, {"", "after the end"}, {"0899", "never listed"}};
  auto editor = Open_Owner_Editor(lists, OwnerKind::Call);
  EXPECT_EQ(editor->lines(), (std::vector<std::string>{"\t021234\t\tOffice"}));

  // The first two entries add no line, since key and name must both be present. Blanks around "
  // 0812 " and "  Shop  " are cut, and a key already listed is accepted again, with Depot sorted
  // before Shop.
  struct Typed {
    const char* key;
    const char* name;
  } typed[] = {{"", "no key"}, {"0811", ""}, {" 0812 ", "  Shop  "}, {"0812", "Depot"}, {"12345678", "Long"}};
  for (const Typed& t : typed) {
    // An entry takes two presses: the first opens the input, the second hands over what was typed.
    ASSERT_EQ(editor->Press_Entry(), SortedListEditor::Press::Opened);
    editor->Press_Entry({t.key, t.name});
  }
  EXPECT_EQ(editor->lines(), (std::vector<std::string>{"\t021234\t\tOffice", "\t0812\t\tDepot", "\t0812\t\tShop",
                                                        "\t12345678\tLong"}));
  ASSERT_TRUE(editor->Close());
  // The table holds every line, duplicates too; the file one line a key,
  // with the later name in list order.
  const std::vector<OwnerPair> table{{"021234", "Office"}, {"0812", "Depot"}, {"0812", "Shop"}, {"12345678", "Long"}};
  EXPECT_EQ(lists.OwnerNameTables.call, table);
  EXPECT_EQ(app.Read("Rate/OwnerCall.ini"), "\r\n[Data]\r\n021234=Office\r\n0812=Shop\r\n12345678=Long\r\n");
  EXPECT_FALSE(std::filesystem::exists(app / "Rate/OwnerCode.ini"));

  // With the switch on, the service-rate window's close reads the file
  // again: one entry a key.
  Store_Owner_Switches(lists, {true, false});
  const std::vector<OwnerPair> reread{{"021234", "Office"}, {"0812", "Shop"}, {"12345678", "Long"}};
  EXPECT_EQ(lists.OwnerNameTables.call, reread);
}

TEST_F(OwnerLists, AFileBeyondTheLimitIsNamedBeforeTheRewrite) {
  std::string text = "\r\n[Data]\r\n";
  // Keys are numbered from 0, so with a limit of 10000 the two surplus entries are k10000 and
  // k10001.
  for (size_t i = 0; i < kOwnerPairs + 2; ++i) text += "k" + std::to_string(i) + "=n\r\n";
  app.Write("Rate/OwnerCode.ini", text);
  lists.MapCode = "1";
  Load_Owner_Lists(lists);
  auto editor = Open_Owner_Editor(lists, OwnerKind::Code);
  EXPECT_EQ(editor->Count(), kOwnerPairs);
  EXPECT_EQ(editor->Left_Out(), (std::vector<std::string>{"k10000=n", "k10001=n"}));
  EXPECT_FALSE(editor->Left_Out_Warning().empty());
  EXPECT_FALSE(editor->Entry_Button_Enabled()) << "a full list takes no more";
  ASSERT_TRUE(editor->Close());
  EXPECT_TRUE(app.Diag_Has("settings", "k10001=n"));
  EXPECT_EQ(Read_Owner_Pairs(Owner_Code_File()).size(), kOwnerPairs);
}

TEST_F(OwnerLists, SwitchesAreStoredAndReloadOnlyTheTablesSwitchedOn) {
  struct Case {
    const char* in_memory;
    // Of these texts just "0" reads as off; an empty or unknown one counts as on.
    bool shown_on;
  } shown[] = {{"0", false}, {"1", true}, {"", true}, {"yes", true}};
  for (const Case& c : shown) {
    lists.MapCall = c.in_memory;
    EXPECT_EQ(Owner_Switches_Of(lists).call, c.shown_on) << "'" << c.in_memory << "'";
  }
  app.Write("Rate/OwnerCall.ini", "\r\n[Data]\r\n021234=Office\r\n");
  // The stale entry must give way to the file's content. The code entry has no file behind it, so
  // a reload of that table would lose it.
  lists.OwnerNameTables.call = {{"stale", "entry"}};
  lists.OwnerNameTables.code = {{"4711", "kept"}};
  Store_Owner_Switches(lists, {true, false});
  EXPECT_EQ(lists.MapCall, "1");
  EXPECT_EQ(lists.MapCode, "0");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "OwnerCall", "MapCall", "?"), "1");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "OwnerCall", "MapCode", "?"), "0");
  EXPECT_EQ(lists.OwnerNameTables.call, (std::vector<OwnerPair>{{"021234", "Office"}}));
  EXPECT_EQ(lists.OwnerNameTables.code, (std::vector<OwnerPair>{{"4711", "kept"}})) << "a switch off keeps its table";
  // No code file: the switch on leaves an empty table.
  Store_Owner_Switches(lists, {true, true});
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "OwnerCall", "MapCode", "?"), "1");
  EXPECT_TRUE(lists.OwnerNameTables.code.empty());
}

TEST_F(OwnerLists, TheRunningClassifierShowsAnOwnerWhileItsSwitchIsOn) {
  MainState state;
  app.Write("Rate/OwnerCall.ini", "\r\n[Data]\r\n021234567=Head office\r\n");
  FixedClock clock{LocalDateTime{2026, 12, 15, 10, 0, 0, 3}};
  MainParserWiring wiring;
  Fill_Main_Parser_Services(wiring, state, clock);
  // The services are wired once before the loop, so the classifier has to follow the switch at run
  // time. The off pass comes second because a table stays filled when its switch goes off: the
  // name then disappears through the switch, not through an empty table.
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    Store_Owner_Switches(state.number_lists, {on, false});
    CurrentCall call;
    Clear_Current_Call(call);
    call.str_Call_DialNumber = "021234567";
    call.str_Call_Trunk_Zone = "3005";
    wiring.services.classify(call);
    EXPECT_EQ(call.str_Call_DestinationEnglish.find("Head office") != std::string::npos, on)
        << call.str_Call_DestinationEnglish;
  }
}

}  // namespace
}  // namespace ovira
