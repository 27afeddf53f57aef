/*
 * Checks the ring of recent call lines: 2000 slots numbered from 1, with an index that names the
 * next slot to write. Lines go in through Store_Display_Line, are saved oldest first to
 * Temp/x-Serial.Tmp and read back in that order, and are walked newest first for the web monitor.
 * Each test has its own ring and folder, so the slots and file contents it expects depend only on
 * its own calls.
 */
#include "main/startup/display_ring.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_app.h"

namespace ovira {
namespace {

std::string Line(int n) { return "1||" + std::to_string(n) + "|"; }

class DisplayRingTest : public ::testing::Test {
 protected:
  void SetUp() override { app.Make_Folder("Temp"); }
  test::TempApp app;
  DisplayRing ring;
};

TEST_F(DisplayRingTest, The2001stCallOverwritesSlotOne) {
  for (int n = 1; n <= 2001; ++n) Store_Display_Line(ring, Line(n));
  EXPECT_EQ(ring.entries[1], Line(2001));
  EXPECT_EQ(ring.entries[2], Line(2));
  EXPECT_EQ(ring.int_Display_Ring_Index, 2);
  EXPECT_EQ(Newest_Display_Slot(ring), 1);
  EXPECT_TRUE(ring.entries[2001].empty());
}

TEST_F(DisplayRingTest, AWrappedRingIsSavedOldestFirstAndReadBackInTheSameOrder) {
  for (int n = 1; n <= 2005; ++n) Store_Display_Line(ring, Line(n));
  ASSERT_TRUE(Save_Display_Ring_File(ring));
  EXPECT_EQ(ring.int_Display_Ring_Index, 6);  // the index is given back
  const std::string saved = app.Read("Temp/x-Serial.Tmp");
  EXPECT_EQ(saved.substr(0, Line(6).size() + 1), Line(6) + "\n");
  EXPECT_EQ(saved.substr(saved.size() - Line(2005).size() - 1), Line(2005) + "\n");

  DisplayRing restored;
  std::vector<std::string> legs;
  ASSERT_TRUE(Read_Temp_PABX_Second(restored, [&](const std::string& l) { legs.push_back(l); }));
  EXPECT_EQ(restored.entries[1], Line(6));
  EXPECT_EQ(restored.entries[2000], Line(2005));
  EXPECT_EQ(restored.int_Display_Ring_Index, 1);  // after 2000 lines the index wraps to 1
  EXPECT_EQ(legs.size(), 2000u);
  EXPECT_EQ(Web_Monitor_Lines(restored, 3), (std::vector<std::string>{Line(2005), Line(2004), Line(2003)}));
}

TEST_F(DisplayRingTest, AnEmptyRingLeavesTheSavedFileAlone) {
  app.Write("Temp/x-Serial.Tmp", "old\n");
  // An empty ring counts as success without a write, so the calls saved earlier are not wiped.
  ASSERT_TRUE(Save_Display_Ring_File(ring));
  EXPECT_EQ(app.Read("Temp/x-Serial.Tmp"), "old\n");
}

TEST_F(DisplayRingTest, LineBreaksInsideALineAreRemovedOnSave) {
  ring.entries[1] = "1|a\r\nb|";
  ring.int_Display_Ring_Index = 2;
  ASSERT_TRUE(Save_Display_Ring_File(ring));
  EXPECT_EQ(app.Read("Temp/x-Serial.Tmp"), "1|ab|\n");
  // The ring's own entry loses the break too, so memory and file agree.
  EXPECT_EQ(ring.entries[1], "1|ab|");
}

TEST_F(DisplayRingTest, AMissingSavedFileIsCreatedEmptyAndBlankLinesAreSkipped) {
  ASSERT_TRUE(Read_Temp_PABX_Second(ring));
  EXPECT_TRUE(std::filesystem::exists(app / "Temp/x-Serial.Tmp"));
  EXPECT_EQ(ring.int_Display_Ring_Index, 1);
  app.Write("Temp/x-Serial.Tmp", "a|\r\n   \r\n\r\nb|\r\n");
  ASSERT_TRUE(Read_Temp_PABX_Second(ring));
  EXPECT_EQ(ring.entries[1], "a|");
  EXPECT_EQ(ring.entries[2], "b|");
  EXPECT_EQ(ring.int_Display_Ring_Index, 3);
}

// A failure to create or write the saved ring names the system's reason:
// a folder has taken the file's name.
TEST_F(DisplayRingTest, TheFailureLinesNameTheSystemsReason) {
  app.Write("Temp/x-Serial.Tmp/in the way", "");
  const std::string file = (app / "Temp/x-Serial.Tmp").string();
  EXPECT_FALSE(Read_Temp_PABX_Second(ring));
  // Needed because saving an empty ring succeeds without touching the file, and the second failure
  // line would not come.
  Store_Display_Line(ring, Line(1));
  EXPECT_FALSE(Save_Display_Ring_File(ring));
  EXPECT_EQ(app.Diag_Texts("startup"), (std::vector<std::string>{"cannot create " + file + ": Is a directory",
                                                                 "cannot write " + file + ": Is a directory"}))
      << app.Read_Diag_Log();
}

TEST_F(DisplayRingTest, WebMonitorFileOnlyWhileTheServerRunsAndOnlyWhenDue) {
  app.Write("WebMonitor.txt", "old\n");
  struct {
    bool due;
    bool running;
    std::vector<std::string> lines;
    const char* file_after;
  } cases[] = {
      {true, false, {"x|"}, "old\n"},       // server stopped: the old file stays, the mark clears
      {false, true, {"x|"}, "old\n"},       // not due
      {true, true, {"b|", "a|"}, "b|\na|\n"},
      {true, true, {}, ""},                 // a walk that took no line writes an empty file
  };
  // The file is carried from case to case: "old" has to survive the first two before the third
  // replaces it.
  for (const auto& c : cases) {
    // Set again for each case, because the call clears the mark even when it writes nothing.
    ring.bWeb_Monitor_Due = c.due;
    EXPECT_TRUE(Write_Web_Monitor_File(ring, c.lines, c.running));
    EXPECT_FALSE(ring.bWeb_Monitor_Due);
    EXPECT_EQ(app.Read("WebMonitor.txt"), c.file_after);
  }
}

TEST_F(DisplayRingTest, TheWalkTakesHiddenLinesUntilEnoughShownOnes) {
  for (const char* l : {"s1|", "h1|", "s2|", "h2|", "s3|"}) Store_Display_Line(ring, l);
  auto shown = [](const std::string& l) { return l[0] == 's'; };
  // The walk goes from newest to oldest and counts only shown lines: s3 is one, h2 is taken
  // uncounted, s2 is two and ends it, so h1 and s1 are not reached.
  EXPECT_EQ(Web_Monitor_Lines(ring, 2, shown), (std::vector<std::string>{"s3|", "h2|", "s2|"}));
  EXPECT_TRUE(Web_Monitor_Lines(ring, 0).empty());
}

TEST_F(DisplayRingTest, LineValuesAreSplitAtBars) {
  const auto values = Display_Line_Values(" 1 |2|x|tail");
  EXPECT_EQ(values[0], "1");
  EXPECT_EQ(values[2], "x");
  EXPECT_EQ(values[3], "");  // text after the last "|" is ignored
}

}  // namespace
}  // namespace ovira
