/*
 * Exercises the number lists from their text files through the loaders to the questions asked of
 * them for a call. Tests write a file into a temporary application folder, load it into the shared
 * NumberLists object and ask about an extension or a dialled number; others fill the lists
 * directly to reach states the loaders would not leave. The writers are checked in the opposite
 * direction, by exact bytes and by reading back. Loading replaces what a list held, so several
 * tests change a file or a switch and load again to see the old entries go.
 */
#include "shared/number_lists.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/app_path.h"
#include "shared/settings_file.h"
#include "shared/trunk_dial_rates.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// Each test starts with empty lists and its own application folder. Both subfolders must exist
// beforehand, because the writers fail when their folder is missing. The trailing underscore keeps
// the fixture's name apart from the NumberLists type it holds.
class NumberLists_ : public ::testing::Test {
 protected:
  test::TempApp app;
  NumberLists lists;
  void SetUp() override {
    app.Make_Folder("Setting");
    app.Make_Folder("Rate");
  }
};

TEST_F(NumberLists_, CutOutEntriesMatchWholeExtensionsOrPrefixesBeforeX) {
  // Blank lines are dropped and blanks around an entry trimmed, but the letter case of the x stays
  // as written.
  app.Write("Setting/Cutout.ini", "201\r\n\r\n  30X  \r\n4x\r\n");
  Load_Cut_Out_File(lists);
  EXPECT_EQ(lists.str_Cut_Out_List.slot_list(), (std::vector<std::string>{"201", "30X", "4x"}));
  // An entry without X needs the whole extension, so "201" does not cut "2011". "30X" covers "30"
  // itself and whatever follows it, but not the shorter "3". The extension asked about is not
  // trimmed, so " 201" misses.
  struct Case {
    const char* extension;
    const char* expected;
  } cases[] = {
      {"201", "YES"}, {"2011", ""}, {"20", ""},  {"301", "YES"}, {"30", "YES"},
      {"3", ""},      {"4", "YES"}, {"45", "YES"}, {"", ""},      {" 201", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Is_Cut_Out_Number(lists, c.extension), c.expected) << c.extension;
}

TEST_F(NumberLists_, ALoneXCutsEveryExtensionButTheEmptyOne) {
  // With nothing before the X the prefix is empty and fits every extension, so the empty one has
  // to be turned away separately.
  app.Write("Setting/Cutout.ini", "X\n");
  Load_Cut_Out_File(lists);
  for (const char* ext : {"1", "2001", "abc"}) EXPECT_EQ(Is_Cut_Out_Number(lists, ext), "YES") << ext;
  EXPECT_EQ(Is_Cut_Out_Number(lists, ""), "");
}

TEST_F(NumberLists_, ListTestsStopAtTheFirstEmptySlot) {
  // Assign can leave a hole, which the file loaders avoid by dropping blank lines. An empty slot
  // marks the end of the used part, so "2", "3X", "1800" and "2=1" behind it are not seen.
  lists.str_Cut_Out_List.Assign({"1", "", "2", "3X"});
  EXPECT_EQ(Is_Cut_Out_Number(lists, "1"), "YES");
  EXPECT_EQ(Is_Cut_Out_Number(lists, "2"), "");
  EXPECT_EQ(Is_Cut_Out_Number(lists, "35"), "");
  lists.str_Free_Call_List.Assign({"02", "", "1800"});
  EXPECT_TRUE(Free_Or_Operator_Marks(lists, "0299", "3", "", "").free_call);
  EXPECT_FALSE(Free_Or_Operator_Marks(lists, "18001", "3", "", "").free_call);
  lists.str_Slip_List.Assign({"1=1", "", "2=1"});
  EXPECT_EQ(Is_Slip_Extension(lists, "1"), "1");
  EXPECT_EQ(Is_Slip_Extension(lists, "2"), "0");
}

TEST_F(NumberLists_, FullListsOverwriteTheirLastSlot) {
  // The loaders keep as many entries as the list windows: 999 cut-out and
  // 9,999 free-call entries, every one of them tested.
  std::string cut, free;
  for (int i = 1; i <= 1001; ++i) cut += "C" + std::to_string(i) + "\n";
  // Free-call entries match as prefixes, so the closing "#" keeps them distinct: without it the
  // entry "71" would already make "710000" free.
  for (int i = 1; i <= 10001; ++i) free += "7" + std::to_string(i) + "#\n";
  app.Write("Setting/Cutout.ini", cut);
  app.Write("Setting/Freecall.ini", free);
  Load_Cut_Out_File(lists);
  Load_Free_Call_File(lists);
  EXPECT_EQ(lists.str_Cut_Out_List.slot_list().size(), 999u);
  // Entries 1 to 998 keep their slots. C999 takes slot 999, then C1000 and C1001 each overwrite
  // it, so only the last of the three can still be found.
  EXPECT_EQ(Is_Cut_Out_Number(lists, "C998"), "YES");
  EXPECT_EQ(Is_Cut_Out_Number(lists, "C999"), "");
  EXPECT_EQ(Is_Cut_Out_Number(lists, "C1000"), "");
  EXPECT_EQ(Is_Cut_Out_Number(lists, "C1001"), "YES");
  EXPECT_EQ(lists.str_Free_Call_List.slot_list().size(), 9999u);
  EXPECT_EQ(lists.str_Free_Call_List.slot_list().back(), "710001#");
  EXPECT_TRUE(Free_Or_Operator_Marks(lists, "79998#", "3", "", "").free_call);
  EXPECT_TRUE(Free_Or_Operator_Marks(lists, "710001#", "3", "", "").free_call);
  EXPECT_FALSE(Free_Or_Operator_Marks(lists, "79999#", "3", "", "").free_call);
  EXPECT_FALSE(Free_Or_Operator_Marks(lists, "710000#", "3", "", "").free_call);
}

TEST_F(NumberLists_, WhatTheSlotsLeaveOut) {
  using V = std::vector<std::string>;
  // left_out names the values that were overwritten, in their original order. With room for 3, "a"
  // to "e" end up as a, b, e, leaving out c and d.
  struct Case {
    V values;
    size_t capacity;
    V left_out;
  } cases[] = {
      {{"a", "b"}, 3, {}},
      {{"a", "b", "c"}, 3, {}},
      {{"a", "b", "c", "d"}, 3, {"c"}},  // "d" took the last slot
      {{"a", "b", "c", "d", "e"}, 3, {"c", "d"}},
      {{"a", "b"}, 0, {"a", "b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Left_Out_Of_Slots(c.values, c.capacity), c.left_out) << c.values.size() << "/" << c.capacity;
    V filled;
    for (const std::string& v : c.values) Put_In_Slots(filled, c.capacity, v);
    // No value may vanish unreported: those in slots and those left out must add up to the input,
    // even with a capacity of 0, where nothing is stored.
    EXPECT_EQ(filled.size() + c.left_out.size(), c.values.size());
  }
}

TEST_F(NumberLists_, ListFilesAreWrittenWholeAndReadBackByTheirLoaders) {
  ASSERT_TRUE(Write_Free_Call_File({"02", "1800", "9#"}));
  EXPECT_EQ(app.Read("Setting/Freecall.ini"), "02\r\n1800\r\n9#\r\n");
  Load_Free_Call_File(lists);
  EXPECT_EQ(lists.str_Free_Call_List.slot_list(), (std::vector<std::string>{"02", "1800", "9#"}));

  ASSERT_TRUE(Write_Cut_Out_File({"201", "30X"}));
  EXPECT_EQ(app.Read("Setting/Cutout.ini"), "201\r\n30X\r\n");
  Load_Cut_Out_File(lists);
  EXPECT_EQ(lists.str_Cut_Out_List.slot_list(), (std::vector<std::string>{"201", "30X"}));

  // Covers a repeated prefix, which is kept twice, a pair without a prefix, which is not written,
  // and a name containing "=", which survives because reading splits at the first "=".
  const std::vector<AutoMapPair> pairs{{"2", "[ PABX ]\\[ ขาย ]"}, {"2", "Other"}, {"", "skipped"}, {"30", "A=B"}};
  ASSERT_TRUE(Write_Auto_Map_File(pairs));
  EXPECT_EQ(app.Read("Setting/Automap.ini"), "[DATA]\r\n2=[ PABX ]\\[ ขาย ]\r\n2=Other\r\n30=A=B\r\n");
  Load_Auto_Map_File(lists);
  EXPECT_EQ(lists.AutoMapTable, (std::vector<AutoMapPair>{pairs[0], pairs[1], pairs[3]}));

  // An empty list still replaces the file. Plain lists become an empty file, while the auto-map
  // file keeps its header line.
  ASSERT_TRUE(Write_Free_Call_File({}));
  EXPECT_EQ(app.Read("Setting/Freecall.ini"), "");
  ASSERT_TRUE(Write_Auto_Map_File({}));
  EXPECT_EQ(app.Read("Setting/Automap.ini"), "[DATA]\r\n");

  // The writers do not recreate a missing folder; they return false and leave a diagnostic.
  std::filesystem::remove_all(app / "Setting");
  EXPECT_FALSE(Write_Cut_Out_File({"1"}));
  EXPECT_TRUE(app.Diag_Has("settings", "cannot write"));
}

// A byte-order mark means something only at a file's start. One that begins a
// later line (two list files joined end to end) is taken off with it, in
// every list kind, so the entry matches its number and what is read is
// written and read again the same.
TEST_F(NumberLists_, AMarkBeginningAnyLineIsNotPartOfTheEntry) {
  const std::string bom = "\xEF\xBB\xBF";
  // The third line has blanks on both sides of the mark, so trimming and removing the mark must
  // work together. The last line holds nothing but marks and counts as blank.
  app.Write("Setting/Cutout.ini", bom + "201\r\n" + bom + "30X\r\n " + bom + " 4x \r\n" + bom + bom + "\r\n");
  // In "-", mark, "1800" the mark reaches the front only once the dash has been cleaned away, so
  // it has to be removed at that point too.
  app.Write("Setting/Freecall.ini", "\r\n" + bom + "\r\n" + bom + "02\r\n-" + bom + "1800\r\n");
  app.Write("Setting/Automap.ini", "[DATA]\r\n" + bom + "2=Sales\r\n");
  app.Write("Setting/Slip.ini", "[DATA]\r\n" + bom + "7=1\r\n");
  app.Write("Rate/OwnerCall.ini", "[Data]\r\n" + bom + "0812=Boss\r\n");

  EXPECT_EQ(Read_Cut_Out_Entries(), (std::vector<std::string>{"201", "30X", "4x"}));
  EXPECT_EQ(Read_Free_Call_Entries(), (std::vector<std::string>{"02", "1800"}));
  EXPECT_EQ(Read_Auto_Map_Pairs(), (std::vector<AutoMapPair>{{"2", "Sales"}}));
  EXPECT_EQ(Read_Owner_Pairs(Owner_Call_File()), (std::vector<OwnerPair>{{"0812", "Boss"}}));
  Load_Cut_Out_File(lists);
  Load_Free_Call_File(lists);
  Load_Auto_Map_File(lists);
  Load_Slip_List(lists);
  EXPECT_EQ(Is_Cut_Out_Number(lists, "201"), "YES");
  EXPECT_EQ(Is_Cut_Out_Number(lists, "305"), "YES");
  EXPECT_TRUE(Free_Or_Operator_Marks(lists, "1800123", "3", "", "").free_call);
  EXPECT_EQ(Find_Auto_Map_Department(lists, "21"), "Sales");
  EXPECT_EQ(Is_Slip_Extension(lists, "7"), "1");

  // These copies are taken before writing, so the comparison covers a full read, write and read
  // cycle.
  const auto cut = Read_Cut_Out_Entries();
  const auto free = Read_Free_Call_Entries();
  const auto pairs = Read_Auto_Map_Pairs();
  ASSERT_TRUE(Write_Cut_Out_File(cut) && Write_Free_Call_File(free) && Write_Auto_Map_File(pairs));
  EXPECT_EQ(Read_Cut_Out_Entries(), cut);
  EXPECT_EQ(Read_Free_Call_Entries(), free);
  EXPECT_EQ(Read_Auto_Map_Pairs(), pairs);
}

// An entry holding a line break would be read back as two: every list writer
// refuses the whole list and leaves its file as it was.
TEST_F(NumberLists_, ListWritersRefuseALineBreakAndLeaveTheFile) {
  struct Case {
    const char* file;
    // The write is held back in a function so that it runs after the loop has put the old content
    // in place.
    std::function<bool()> write;
  } cases[] = {
      {"Setting/Freecall.ini", [] { return Write_Free_Call_File({"1800", "0212\n66"}); }},
      {"Setting/Cutout.ini", [] { return Write_Cut_Out_File({"201\r"}); }},
      {"Setting/Automap.ini", [] { return Write_Auto_Map_File({{"2", "Sales"}, {"3\n4", "Shop"}}); }},
      {"Setting/Automap.ini", [] { return Write_Auto_Map_File({{"2", "Sa\r\nles"}}); }},
      {"Rate/OwnerCall.ini", [] { return Write_Owner_Call_File({{"0212\n66", "Office"}}); }},
      {"Rate/OwnerCode.ini", [] { return Write_Owner_Code_File({{"4711", "Som\nchai"}}); }},
      {"Setting/DialRate.ini", [] { return Write_Dial_Rate_File(true, "C3M1", {"0212\n66>-|4|C3M1"}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string before = "kept\r\n";
    app.Write(c.file, before);
    EXPECT_FALSE(c.write());
    EXPECT_EQ(app.Read(c.file), before);
  }
  EXPECT_TRUE(app.Diag_Has("settings", "line break"));
}

TEST_F(NumberLists_, FreeCallLinesAreCleanedAndOnlyClassesThreeToSixAreFree) {
  // The loader strips blanks, dashes, brackets, plus signs, underscores, dots and commas, so
  // "+66_8.1" becomes "6681". A line with nothing left, such as " - ", gives no entry.
  app.Write("Setting/Freecall.ini", "02-123 (4)\n+66_8.1\n[0]{9}, \n - \n");
  Load_Free_Call_File(lists);
  EXPECT_EQ(lists.str_Free_Call_List.slot_list(), (std::vector<std::string>{"021234", "6681", "09"}));
  // The whole entry must open the dialled number: "0212" is shorter than "021234" and "1021234"
  // has it in the wrong place. A blank before the class is tolerated, but "6.5" lies outside 3 to
  // 6.
  struct Case {
    const char* number;
    const char* destype;
    bool free;
  } cases[] = {
      {"0212345", "3", true}, {"021234", "6", true}, {"66812", "4", true},  {"09", "5", true},
      {"021234", "1", false}, {"021234", "2", false}, {"021234", "7", false}, {"021234", "8", false},
      {"021234", "9", false}, {"021234", "", false},  {"0212", "3", false},   {"1021234", "3", false},
      {"021234", " 5", true}, {"021234", "6.5", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Free_Or_Operator_Marks(lists, c.number, c.destype, "", "").free_call, c.free)
        << c.number << " class " << c.destype;
}

// Carries the members that marking a call reads or changes. Mark_Free_Or_Operator_Call accepts
// this local type, so a member renamed here no longer fits it.
struct TestCall {
  std::string str_Call_DialNumber, str_Call_Destype;
  std::string str_Call_Charge = "12.00", str_Call_Rate = "3.00", str_Call_Total = "12.00";
  std::string str_Call_DestinationThai = "กรุงเทพ", str_Call_DestinationEnglish = "Bangkok";
};

TEST_F(NumberLists_, OperatorCallsNeedAnOprExtensionAndTheOperatorChoice) {
  struct Case {
    const char* choice;
    const char* type_ext;
    bool marked;
  } cases[] = {
      {"2", "Opr", true}, {"2.0", "Opr", true}, {"1", "Opr", false}, {"3", "Opr", false}, {"4", "Opr", false},
      {"", "Opr", false}, {"2", "opr", false},  {"2", "Ext", false}, {"2", "Opr ", false},
  };
  for (const Case& c : cases) {
    // The free-call list is empty here, so the operator rule alone can change this call. The
    // choice "2.0" counts as 2, whereas "Opr" must match exactly, in letter case and without
    // blanks.
    TestCall call{"021234", "2"};
    Mark_Free_Or_Operator_Call(call, lists, c.choice, c.type_ext);
    EXPECT_EQ(call.str_Call_Charge == "-", c.marked) << c.choice << "/" << c.type_ext;
    EXPECT_EQ(call.str_Call_DestinationEnglish, c.marked ? "Opr call - Bangkok" : "Bangkok");
  }
}

TEST_F(NumberLists_, ACallCanBeBothFreeAndAnOperatorCall) {
  lists.str_Free_Call_List.Assign({"02"});
  TestCall call{"021234", "3"};
  Mark_Free_Or_Operator_Call(call, lists, "2", "Opr");
  EXPECT_EQ(call.str_Call_Charge, "-");
  EXPECT_EQ(call.str_Call_Rate, "-");
  EXPECT_EQ(call.str_Call_Total, "-");
  // The free-call text is put in front first and the operator text before that, which fixes the
  // order of the two. The amounts become "-" once, whichever rule applies.
  EXPECT_EQ(call.str_Call_DestinationEnglish, "Opr call - Free call - Bangkok");
  EXPECT_EQ(call.str_Call_DestinationThai, "Opr call - Free call - กรุงเทพ");
  TestCall only_free{"021234", "4"};
  Mark_Free_Or_Operator_Call(only_free, lists, "1", "Opr");
  EXPECT_EQ(only_free.str_Call_DestinationEnglish, "Free call - Bangkok");
}

TEST_F(NumberLists_, AutoMapLoaderAndTheLastMatchingPairWins) {
  // Pairs lacking a prefix, a name or a separator are dropped. Blanks around both halves go, while
  // the one inside "Team A" stays.
  app.Write("Setting/Automap.ini", "[DATA]\n 2 = Sales\\Team A \n=x\nx=\nno separator\n20=A=B\n");
  Load_Auto_Map_File(lists);
  EXPECT_EQ(lists.AutoMapTable, (std::vector<AutoMapPair>{{"2", "Sales\\Team A"}, {"20", "A=B"}}));
  struct Case {
    const char* extension;
    const char* expected;
  } cases[] = {{"201", "A=B"}, {"20", "A=B"}, {"210", "Sales\\Team A"}, {"2", "Sales\\Team A"}, {"3", ""}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(Find_Auto_Map_Department(lists, c.extension), c.expected) << c.extension;
  // Position decides, not prefix length. "201" fits both "2" and "20"; once "2" stands last, it
  // wins although "20" is the closer match.
  std::swap(lists.AutoMapTable[0], lists.AutoMapTable[1]);
  EXPECT_EQ(Find_Auto_Map_Department(lists, "201"), "Sales\\Team A");
  // An empty first prefix answers nothing, whatever follows.
  lists.AutoMapTable[0].prefix.clear();
  EXPECT_EQ(Find_Auto_Map_Department(lists, "201"), "");
}

TEST_F(NumberLists_, AutoMapKeepsAHundredPairs) {
  std::string text = "[DATA]\n";
  // With 101 pairs for 100 places the last place is overwritten, as in the slot lists: P100 is
  // lost and P101 stays.
  for (int i = 1; i <= 101; ++i) text += "P" + std::to_string(i) + "=D" + std::to_string(i) + "\n";
  app.Write("Setting/Automap.ini", text);
  Load_Auto_Map_File(lists);
  ASSERT_EQ(lists.AutoMapTable.size(), 100u);
  EXPECT_EQ(lists.AutoMapTable.back(), (AutoMapPair{"P101", "D101"}));
}

TEST_F(NumberLists_, SlipListKeepsLinesEndingInOne) {
  // The loader looks at the last character, so "2041" is kept although it has no "=". The line
  // "[x]1" is dropped even though it also ends in 1.
  app.Write("Setting/Slip.ini", "[Slip]\r\n201=1\r\n202=0\r\n203 = 1\r\n2041\r\n\r\n[x]1\r\n");
  Load_Slip_List(lists);
  EXPECT_EQ(lists.str_Slip_List.slot_list(), (std::vector<std::string>{"201=1", "203 = 1", "2041"}));
  // The question looks for the extension followed directly by "=1". The kept line "203 = 1" has
  // blanks in between and "2041" has no "=", so 203 and 204 both answer "0".
  struct Case {
    const char* extension;
    const char* expected;
  } cases[] = {{"201", "1"}, {"202", "0"}, {"203", "0"}, {"204", "0"}, {"20", "0"}};
  for (const Case& c : cases) EXPECT_EQ(Is_Slip_Extension(lists, c.extension), c.expected) << c.extension;
  std::filesystem::remove(app / "Setting/Slip.ini");
  // Loading with the file gone must also empty the list, or 201 would still answer "1".
  Load_Slip_List(lists);
  EXPECT_EQ(Is_Slip_Extension(lists, "201"), "0");
}

TEST_F(NumberLists_, AutoSlipSettingsFallBackTogether) {
  const std::string default_file = App_File("TEL-BILL.TXT").string();
  // The two settings hold only as a pair. When either is missing or empty both return to their
  // defaults, so an enable of 1 with no file name ends up as "0". A value such as "2" still counts
  // as on.
  struct Case {
    const char* config;
    std::string enable, file;
    bool on;
  } cases[] = {
      {"", "0", default_file, false},
      {"[Systems]\nAutoSlip_Enable=1\nAutoSlip_File=\n", "0", default_file, false},
      {"[Systems]\nAutoSlip_File=/x/slip.txt\n", "0", default_file, false},
      {"[Systems]\nAutoSlip_Enable= 2 \nAutoSlip_File=/x/slip.txt\n", "2", "/x/slip.txt", true},
      {"[Systems]\nAutoSlip_Enable=0\nAutoSlip_File=/x/slip.txt\n", "0", "/x/slip.txt", false},
  };
  for (const Case& c : cases) {
    app.Write("Setting/Configuration.ini", c.config);
    Load_Auto_Slip_Settings(lists);
    EXPECT_EQ(lists.AutoSlip_Enable, c.enable) << c.config;
    EXPECT_EQ(lists.AutoSlip_File, c.file) << c.config;
    EXPECT_EQ(Auto_Slip_On(lists), c.on) << c.config;
    // The values in force are also stored in the configuration file. The "?" fallback would show
    // up if a key had not been written.
    EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Systems", "AutoSlip_Enable", "?"), c.enable);
    EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Systems", "AutoSlip_File", "?"), c.file);
  }
  // Loading the settings also loads the slip list, and does so even here, where the last case left
  // the feature switched off.
  app.Write("Setting/Slip.ini", "[Slip]\n7=1\n");
  Load_Auto_Slip_Settings(lists);
  EXPECT_EQ(Is_Slip_Extension(lists, "7"), "1");
}

TEST_F(NumberLists_, OwnerNamesLoadOnlyWhenSwitchedOn) {
  // Lines without a key or a separator are dropped, and so is "[x]=y". Unlike the auto-map, an
  // empty name is kept, as "0899=" shows, and the name in "0812=A=B" starts after the first "=".
  const std::string owner_text = "\n[Data]\n021234=Office\n=skip\n0899=\nno separator\n[x]=y\n0812=A=B\n";
  app.Write("Rate/OwnerCall.ini", owner_text);
  app.Write("Rate/OwnerCode.ini", owner_text);
  Load_Owner_Names(lists);
  // Both files exist, yet nothing is loaded: a missing switch counts as "0", and that value is
  // written to the configuration.
  EXPECT_EQ(lists.MapCall, "0");
  EXPECT_EQ(lists.MapCode, "0");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "OwnerCall", "MapCall", "?"), "0");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "OwnerCall", "MapCode", "?"), "0");
  EXPECT_TRUE(lists.OwnerNameTables.call.empty());

  // Each table has its own switch, so turning on the calls must leave the codes empty although
  // their file has the same content.
  Write_Ini_String("OwnerCall", "MapCall", "1", Configuration_Ini());
  Load_Owner_Names(lists);
  const std::vector<OwnerPair> expected{{"021234", "Office"}, {"0899", ""}, {"0812", "A=B"}};
  EXPECT_EQ(lists.OwnerNameTables.call, expected);
  EXPECT_TRUE(lists.OwnerNameTables.code.empty());

  Write_Ini_String("OwnerCall", "MapCode", "1", Configuration_Ini());
  // The switch for calls stays on while its file disappears, so the table must be emptied instead
  // of keeping the names from the previous load.
  std::filesystem::remove(app / "Rate/OwnerCall.ini");
  Load_Owner_Names(lists);
  EXPECT_TRUE(lists.OwnerNameTables.call.empty());
  EXPECT_EQ(lists.OwnerNameTables.code, expected);
}

TEST_F(NumberLists_, OwnerFilesAreWrittenWholeAndReadBackByTheLoader) {
  // Blanks around keys and names go; a key repeated in another letter case
  // keeps its first place and takes the later name; a pair without a key is
  // not written.
  const std::vector<OwnerPair> pairs{{" 0812xx ", " Sales "}, {"021234", "Office"}, {"  ", "nobody"},
                                     {"0812XX", "Shop"},      {"7001", ""},         {"a=b", "cut"}};
  const std::string expected_text = "\r\n[Data]\r\n0812xx=Shop\r\n021234=Office\r\n7001=\r\na=b=cut\r\n";
  // The earlier content shows that the writer replaces the whole file and does not merge into an
  // existing section.
  app.Write("Rate/OwnerCall.ini", "old content that must go\r\n[Data]\r\nold=gone\r\n");
  ASSERT_TRUE(Write_Owner_Call_File(pairs));
  ASSERT_TRUE(Write_Owner_Code_File(pairs));
  EXPECT_EQ(app.Read("Rate/OwnerCall.ini"), expected_text);
  EXPECT_EQ(app.Read("Rate/OwnerCode.ini"), expected_text);

  // A key typed with "=" inside is cut there when read again.
  const std::vector<OwnerPair> read_back{{"0812xx", "Shop"}, {"021234", "Office"}, {"7001", ""}, {"a", "b=cut"}};
  // Load_Owner_Lists goes by the switches in memory, whereas Load_Owner_Names takes them from the
  // configuration file, so setting the members is enough here.
  lists.MapCall = lists.MapCode = "1";
  Load_Owner_Lists(lists);
  EXPECT_EQ(lists.OwnerNameTables.call, read_back);
  EXPECT_EQ(lists.OwnerNameTables.code, read_back);

  ASSERT_TRUE(Write_Owner_Call_File({}));
  EXPECT_EQ(app.Read("Rate/OwnerCall.ini"), "\r\n[Data]\r\n");
  Load_Owner_Lists(lists);
  EXPECT_TRUE(lists.OwnerNameTables.call.empty());
}

TEST_F(NumberLists_, OwnerFileBeyondTheLimitKeepsTheFirstPairsAndReadsAllForTheWindow) {
  std::string text = "\r\n[Data]\r\n";
  // The loop includes its upper bound and so writes one pair too many, k0 up to the key numbered
  // kOwnerPairs.
  for (size_t i = 0; i <= kOwnerPairs; ++i) text += "k" + std::to_string(i) + "=n\r\n";
  app.Write("Rate/OwnerCode.ini", text);
  lists.MapCode = "1";
  Load_Owner_Lists(lists);
  ASSERT_EQ(lists.OwnerNameTables.code.size(), kOwnerPairs);
  // Here the surplus pair is left out and the last place is not overwritten, unlike in the number
  // lists and the auto-map.
  EXPECT_EQ(lists.OwnerNameTables.code.back().key, "k" + std::to_string(kOwnerPairs - 1));
  // Reading the pairs directly does not apply the limit, so the surplus pair is still there.
  const std::vector<OwnerPair> all = Read_Owner_Pairs(Owner_Code_File());
  ASSERT_EQ(all.size(), kOwnerPairs + 1);
  EXPECT_EQ(all.back().key, "k" + std::to_string(kOwnerPairs));
}

// These rows hold just the columns the directory questions look at. A blank Type marks the end of
// the used rows, as an empty slot does in the lists.
struct ExtRow {
  std::string Type, ExtNumber, NameThai, NameEng;
};
struct TrunkRow {
  std::string Type, PortNumber;
};

TEST_F(NumberLists_, DirectoryQuestions) {
  // Numbers are stored between angle brackets with blanks around them, and the question gives the
  // bare number. The third row's Type is a single blank, which already counts as empty and hides
  // 204 behind it.
  const std::vector<ExtRow> extensions{{"EXT", " < 201 > ", " สมชาย ", " Somchai "},
                                       {"EXT", "< 202 >", "สมศรี", "Somsri"},
                                       {" ", "< 203 >", "x", "x"},
                                       {"EXT", "< 204 >", "y", "y"}};
  std::span<const ExtRow> ext_table(extensions);
  EXPECT_EQ(Get_Extension_Name(ext_table, "201", "Thai"), "สมชาย");
  EXPECT_EQ(Get_Extension_Name(ext_table, "201", "English"), "Somchai");
  EXPECT_EQ(Get_Extension_Name(ext_table, "202", "Thai"), "สมศรี");
  EXPECT_EQ(Get_Extension_Name(ext_table, "204", "English"), "");  // behind the empty row
  EXPECT_EQ(Get_Extension_Name(ext_table, "20", "English"), "");

  const std::vector<TrunkRow> trunks{{"TRK", " 801 "}, {"TRK", "802"}, {"", ""}, {"TRK", "803"}};
  std::span<const TrunkRow> trunk_table(trunks);
  EXPECT_TRUE(Is_Trunk_Column_Listed(trunk_table, "801"));
  EXPECT_TRUE(Is_Trunk_Column_Listed(trunk_table, "802"));
  EXPECT_FALSE(Is_Trunk_Column_Listed(trunk_table, "803"));
  EXPECT_FALSE(Is_Trunk_Column_Listed(trunk_table, "80"));

  // A department path must match exactly, including letter case, and comes back as the answer when
  // listed. The empty third entry ends the search, so "Late" is not found, and an empty path gives
  // an empty answer.
  const std::vector<std::string> departments{"[ PABX ]", "[ PABX ]\\Sales", "", "[ PABX ]\\Late"};
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {{"[ PABX ]\\Sales", "[ PABX ]\\Sales"}, {"[ PABX ]\\sales", ""}, {"[ PABX ]\\Late", ""}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(Check_Department_Listed(departments, c.path), c.expected) << c.path;
  const std::vector<std::string> first_empty{"", "[ PABX ]"};
  EXPECT_EQ(Check_Department_Listed(first_empty, "[ PABX ]"), "");
}

TEST_F(NumberLists_, MissingFilesLeaveEveryListEmpty) {
  // The lists are filled beforehand so that each question below would find "1" if a loader
  // returned early on a missing file without clearing its list.
  lists.str_Cut_Out_List.Assign({"1"});
  lists.str_Free_Call_List.Assign({"1"});
  lists.AutoMapTable = {{"1", "D"}};
  lists.str_Slip_List.Assign({"1=1"});
  Load_Cut_Out_File(lists);
  Load_Free_Call_File(lists);
  Load_Auto_Map_File(lists);
  Load_Slip_List(lists);
  EXPECT_EQ(Is_Cut_Out_Number(lists, "1"), "");
  EXPECT_FALSE(Free_Or_Operator_Marks(lists, "1", "3", "", "").free_call);
  EXPECT_EQ(Find_Auto_Map_Department(lists, "1"), "");
  EXPECT_EQ(Is_Slip_Extension(lists, "1"), "0");
}

}  // namespace
}  // namespace ovira
