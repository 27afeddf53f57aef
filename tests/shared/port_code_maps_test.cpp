/*
 * Checks two port-to-code tables of 500 slots each and a list of dial codes, together with the
 * files they are loaded from and saved to. A slot with an empty port is free, so the tests look at
 * slot positions as well as at lookups. Free functions work on one PortCodeMaps object, and the
 * results are read back from memory or from the temporary Setting folder. The tables and the list
 * follow different rules for overflow, duplicates and empty content, which the tests pin down one
 * by one.
 */
#include "shared/port_code_maps.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_app.h"

namespace ovira {
namespace {

using Slot = PortCodeMap::Slot;

// Drops the free slots and keeps the order of the others, so a table of 500 can be compared with a
// short list. Positions are lost on the way, which is why tests about positions index slot_list()
// themselves.
std::vector<Slot> Used_Slots(const PortCodeMap& map) {
  std::vector<Slot> out;
  for (const Slot& s : map.slot_list())
    if (!s.port.empty()) out.push_back(s);
  return out;
}

class PortCodeMaps_ : public ::testing::Test {
 protected:
  test::TempApp app;
  PortCodeMaps maps;
  void SetUp() override { app.Make_Folder("Setting"); }
};

TEST_F(PortCodeMaps_, LoaderAcceptsLinesByTheFileRules) {
  struct Case {
    const char* line;
    Slot expected;  // empty port: the line is skipped
  } cases[] = {
      {"101=9", {"101", "9"}},
      {"  1 0 2 = 0 2  ", {"102", "02"}},  // every blank removed
      {"[DATA]", {}},
      {"", {}},
      {"=12", {}},
      {"12=", {}},
      {"12 = ", {}},  // ends with "=" once the blanks are gone
      {"no separator", {}},
      {"103==4", {"103", "=4"}},  // the code keeps what follows the first "="
      {"104=a=b", {"104", "a=b"}},
      {"[data]", {}},  // not a header in this letter case, and no "="
  };
  // The same maps object serves every case, so a skipped line gives an empty list only because
  // loading also clears what the previous case left.
  for (const Case& c : cases) {
    // The line ends with a carriage return as well, which must not end up in the code: "101=9" has
    // to give "9".
    app.Write("Setting/AddDial.ini", std::string(c.line) + "\r\n");
    Load_Add_Dial_File(maps);
    std::vector<Slot> want;
    if (!c.expected.port.empty()) want.push_back(c.expected);
    EXPECT_EQ(Used_Slots(maps.AddDialMap), want) << c.line;
  }
}

TEST_F(PortCodeMaps_, LinesBeyondTheLastSlotOverwriteIt) {
  std::string text = "[DATA]\n";
  // One line more than there are slots. P500 lands at index 499, then P501 finds no further slot
  // and takes the same one, so P500 can no longer be looked up.
  for (int i = 1; i <= 501; ++i) text += "P" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  app.Write("Setting/NECTRK.ini", text);
  Load_NEC_Trunk_File(maps);
  const auto& slot_list = maps.NECTrunkMap.slot_list();
  EXPECT_EQ(slot_list[498], (Slot{"P499", "499"}));
  EXPECT_EQ(slot_list[499], (Slot{"P501", "501"}));
  EXPECT_EQ(Get_NEC_Trunk_Code(maps, "P500"), "");
  EXPECT_EQ(Get_NEC_Trunk_Code(maps, "P501"), "501");
}

TEST_F(PortCodeMaps_, DuplicatePortsAnswerWithTheLastAndSetKeepsTheFirst) {
  std::string text = "[DATA]\n";
  for (int i = 1; i <= 7; ++i) text += (i == 3 || i == 7 ? std::string("T5") : "X" + std::to_string(i)) +
                                       "=" + std::to_string(i) + "\n";
  app.Write("Setting/AddDial.ini", text);
  Load_Add_Dial_File(maps);
  EXPECT_EQ(Get_Add_Dial_Code(maps, "T5"), "7");
  // Setting writes the new code to the first copy and frees the later one. If index 6 kept its 7,
  // the lookup, which answers with the last copy, would still return the old code.
  Set_Add_Dial_Code(maps, "T5", "55");
  EXPECT_EQ(maps.AddDialMap.slot_list()[2], (Slot{"T5", "55"}));
  EXPECT_EQ(maps.AddDialMap.slot_list()[6], Slot{});
  EXPECT_EQ(Get_Add_Dial_Code(maps, "T5"), "55");
  // A new port takes the first free slot, which is now slot 7.
  Set_Add_Dial_Code(maps, "T9", "9");
  EXPECT_EQ(maps.AddDialMap.slot_list()[6], (Slot{"T9", "9"}));
}

// Were only one copy removed, the other would go on answering for the port.
TEST_F(PortCodeMaps_, DeleteFreesEveryCopyOfThePort) {
  app.Write("Setting/AddDial.ini", "[DATA]\nA=1\nB=2\nA=3\n");
  Load_Add_Dial_File(maps);
  Delete_Add_Dial_Code(maps, "A");
  EXPECT_EQ(Used_Slots(maps.AddDialMap), (std::vector<Slot>{{"B", "2"}}));
  EXPECT_EQ(Get_Add_Dial_Code(maps, "A"), "");
}

TEST_F(PortCodeMaps_, PortsCompareExactlyAndAnEmptyPortDoesNothing) {
  Set_NEC_Trunk_Code(maps, "T1", "8");
  // Lookups take the port as given, without trimming or changing letter case. The blanks are
  // removed only when a file is loaded.
  EXPECT_EQ(Get_NEC_Trunk_Code(maps, "t1"), "");
  EXPECT_EQ(Get_NEC_Trunk_Code(maps, " T1"), "");
  EXPECT_EQ(Get_NEC_Trunk_Code(maps, "T1"), "8");
  // An empty port is the mark of a free slot, so it cannot serve as a key: setting or deleting it
  // must leave T1 as the only entry.
  Set_NEC_Trunk_Code(maps, "", "9");
  Delete_NEC_Trunk_Code(maps, "");
  EXPECT_EQ(Get_NEC_Trunk_Code(maps, ""), "");
  EXPECT_EQ(Used_Slots(maps.NECTrunkMap), (std::vector<Slot>{{"T1", "8"}}));
  // The two maps are apart.
  EXPECT_EQ(Get_Add_Dial_Code(maps, "T1"), "");
}

TEST_F(PortCodeMaps_, AFullMapDropsANewPortButStillChangesAKnownOne) {
  // Fills every slot. Unlike a surplus line in a file, which overwrites the last slot, a new port
  // set now is dropped, and P500 keeps its place and can still be changed.
  for (int i = 1; i <= 500; ++i) Set_Add_Dial_Code(maps, "P" + std::to_string(i), "c");
  Set_Add_Dial_Code(maps, "NEW", "1");
  EXPECT_EQ(Get_Add_Dial_Code(maps, "NEW"), "");
  Set_Add_Dial_Code(maps, "P500", "d");
  EXPECT_EQ(Get_Add_Dial_Code(maps, "P500"), "d");
}

TEST_F(PortCodeMaps_, SaveWritesFilledSlotsInSlotOrderAndLoadsBack) {
  // A, B and C take indexes 0, 1 and 2. Deleting A frees index 0 for D, so the file lists D before
  // C, and B is left out for its empty code.
  Set_Add_Dial_Code(maps, "A", "1");
  Set_Add_Dial_Code(maps, "B", "");  // a port without code is not written
  Set_Add_Dial_Code(maps, "C", "3");
  Delete_Add_Dial_Code(maps, "A");
  Set_Add_Dial_Code(maps, "D", "4");  // takes the first free slot, before C
  ASSERT_TRUE(Save_Add_Dial_File(maps));
  EXPECT_EQ(app.Read("Setting/AddDial.ini"), "[DATA]\nD=4\nC=3\n");
  PortCodeMaps again;
  Load_Add_Dial_File(again);
  EXPECT_EQ(Get_Add_Dial_Code(again, "D"), "4");
  EXPECT_EQ(Get_Add_Dial_Code(again, "C"), "3");

  // A table without entries still writes its header line, whereas an empty dial code list saves an
  // empty file.
  ASSERT_TRUE(Save_NEC_Trunk_File(maps));
  EXPECT_EQ(app.Read("Setting/NECTRK.ini"), "[DATA]\n");
}

TEST_F(PortCodeMaps_, MissingFilesLeaveEmptyMapsAndAFailedSaveIsReported) {
  Set_Add_Dial_Code(maps, "A", "1");
  Load_Add_Dial_File(maps);  // no file: the old content goes too
  EXPECT_EQ(Used_Slots(maps.AddDialMap), std::vector<Slot>{});
  // Without the folder the file cannot be created, and the save has to say so by returning false.
  std::filesystem::remove_all(app / "Setting");
  EXPECT_FALSE(Save_Add_Dial_File(maps));
}

TEST_F(PortCodeMaps_, DialCodesAreKeptOnceInTheOrderMet) {
  // Codes are trimmed before they are compared, so " 34" and "34 " count as one. Blank codes are
  // refused, and so is one with a line break, which would not fit on a single line of the file.
  for (const char* code : {"12", "", "  ", "12", " 34", "34 ", "56", "bad\ncode"}) Add_Dial_Code(maps, code);
  EXPECT_EQ(maps.str_Dial_Code_List.codes(), (std::vector<std::string>{"12", "34", "56"}));
  ASSERT_TRUE(Save_Dial_Code_File(maps));
  EXPECT_EQ(app.Read("Setting/Dialcode.ini"), "[Code]\n1=12\n2=34\n3=56\n");
  PortCodeMaps again;
  Load_Dial_Code_File(again);
  EXPECT_EQ(again.str_Dial_Code_List.codes(), maps.str_Dial_Code_List.codes());
  // A code that came from the file counts as known, so adding it again does not lengthen the list.
  Add_Dial_Code(again, "12");
  EXPECT_EQ(again.str_Dial_Code_List.codes().size(), 3u);
}

TEST_F(PortCodeMaps_, AFullDialCodeListDropsNewCodes) {
  // The codes 0 to 9999 are all different and fill the list to its limit of 10000. The next one is
  // dropped and does not replace the last, so 9999 stays at the end.
  for (int i = 0; i < 10000; ++i) Add_Dial_Code(maps, std::to_string(i));
  Add_Dial_Code(maps, "new");
  EXPECT_EQ(maps.str_Dial_Code_List.codes().size(), 10000u);
  EXPECT_EQ(maps.str_Dial_Code_List.codes().back(), "9999");
}

// Keys are numbered from 1 without gaps. In the first case key 3 is missing, so key 4 is never
// reached, and in the third an empty value for key 2 ends the reading just as a missing key does.
TEST_F(PortCodeMaps_, DialCodeLoadingStopsAtTheFirstMissingKey) {
  struct Case {
    const char* file;
    std::vector<std::string> expected;
  } cases[] = {
      {"[Code]\n1=A\n2=B\n4=D\n", {"A", "B"}},
      {"[Code]\n2=B\n", {}},
      {"[Code]\n1= A \n2=\n3=C\n", {"A"}},
      {"[Other]\n1=A\n", {}},
      {"[code]\r\n1=A\r\n", {"A"}},
  };
  for (const Case& c : cases) {
    app.Write("Setting/Dialcode.ini", c.file);
    // Put in before each load to show that loading replaces the list and does not add to it.
    Add_Dial_Code(maps, "stale");
    Load_Dial_Code_File(maps);
    EXPECT_EQ(maps.str_Dial_Code_List.codes(), c.expected) << c.file;
  }
  std::filesystem::remove(app / "Setting/Dialcode.ini");
  Load_Dial_Code_File(maps);
  EXPECT_TRUE(maps.str_Dial_Code_List.codes().empty());
}

// A reader that opened a list file before a save keeps reading the whole old
// content: the new file replaces the old one instead of being written over it.
TEST_F(PortCodeMaps_, SavesReplaceListFilesInsteadOfRewritingThem) {
  // The three save functions share one signature, so a table of function pointers can put each
  // through the same check.
  struct Case {
    const char* file;
    bool (*save)(const PortCodeMaps&);
  } cases[] = {{"Setting/Dialcode.ini", Save_Dial_Code_File},
               {"Setting/AddDial.ini", Save_Add_Dial_File},
               {"Setting/NECTRK.ini", Save_NEC_Trunk_File}};
  Add_Dial_Code(maps, "77");
  Set_Add_Dial_Code(maps, "P", "1");
  Set_NEC_Trunk_Code(maps, "P", "2");
  for (const Case& c : cases) {
    const std::string old_text = "[old]\n1=kept while read\n";
    app.Write(c.file, old_text);
    // Must be opened before the save. Its content is read only afterwards, so it shows whether the
    // file it holds was altered.
    std::ifstream reader(app / c.file);
    ASSERT_TRUE(c.save(maps));
    std::stringstream seen;
    seen << reader.rdbuf();
    EXPECT_EQ(seen.str(), old_text) << c.file;
    EXPECT_NE(app.Read(c.file), old_text) << c.file;
  }
}

TEST_F(PortCodeMaps_, AnEmptyDialCodeListSavesAnEmptyFile) {
  app.Write("Setting/Dialcode.ini", "[Code]\n1=old\n");
  ASSERT_TRUE(Save_Dial_Code_File(maps));
  EXPECT_EQ(app.Read("Setting/Dialcode.ini"), "");
}

}  // namespace
}  // namespace ovira
