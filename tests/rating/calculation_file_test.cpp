/*
 * Pins down the calculation file, which stores a table of eight classes with nine sets each as
 * plain lines whose meaning comes from their position under a class and a set header. Text goes
 * through the reader into a CalculationTable and back out through the writer, and the default text
 * serves as the reference for both directions. The start-up tests run the load as a whole: a
 * missing or broken file is replaced by the default, while a readable one is left as it is. Class,
 * set and line numbers count from 1.
 */
#include "main/rating/calculation_file.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/clock.h"
#include "shared/text.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// The default file written out by hand, block by block, as the operator's
// first run must find it.
std::string Expected_Default_File() {
  const std::string week = "1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n";
  const std::string amounts = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
  const std::string local_amounts = "0\r\n0\r\n3\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
  std::string bands;
  for (int i = 0; i < 8; ++i) bands += "1\r\n00:00:00\r\n23:59:59\r\n";
  // The ninth set has a layout of its own with six lines and no days, amounts or bands.
  const std::string options = "[Set-9]\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n";
  std::string out;
  for (const char* header : {"[Internal]", "[Incoming]", "[Local]", "[Mobile]", "[Longdx]", "[International]",
                             "[TieLine]", "[TelNet]"}) {
    out += std::string(header) + "\r\n";
    for (int set = 1; set <= 8; ++set)
      out += "[Set-" + std::to_string(set) + "]\r\n" + week +
             (std::string(header) == "[Local]" ? local_amounts : amounts) + bands;
    out += options;
  }
  return out;
}

std::size_t Line_Count(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

class CalculationFileTest : public ::testing::Test {
 protected:
  test::TempApp app;
  CalculationTable table;
  // The time is fixed because the name of a file set aside is built from it.
  const FixedClock clock{LocalDateTime{2026, 12, 16, 22, 30, 5}};
  void SetUp() override { app.Make_Folder("Setting"); }
};

TEST_F(CalculationFileTest, DefaultFileIsByteForByteTheDocumentedLayout) {
  const std::string expected = Expected_Default_File();
  // A set is 1 header and 41 values, 42 lines. A class is 1 header, 8 sets and 7 lines of options:
  // 1 + 336 + 7 = 344, and eight classes make 2752.
  EXPECT_EQ(Line_Count(expected), 2752u);
  EXPECT_EQ(Default_Calculation_Text(), expected);
  ASSERT_TRUE(Write_Default_Calculation_File());
  EXPECT_EQ(app.Read("Setting/Calculation.ini"), expected);
}

TEST_F(CalculationFileTest, StartUpWithoutAFileWritesAndReadsTheDefault) {
  const CalculationProbe probe = Load_Calculation_File(Calculation_File_Access(table), clock);
  EXPECT_TRUE(probe.default_written);
  EXPECT_EQ(Line_Count(app.Read("Setting/Calculation.ini")), 2752u);
  EXPECT_EQ(table.Cell(1, 1, 8), "0");
  for (int cls = 1; cls <= 8; ++cls)
    for (int set = 1; set <= 8; ++set) {
      SCOPED_TRACE(std::to_string(cls) + "/" + std::to_string(set));
      EXPECT_EQ(table.Cell(cls, set, 10), cls == 3 ? "3" : "0");
      for (int band = 0; band < 8; ++band) {
        EXPECT_EQ(table.Cell(cls, set, 18 + 3 * band), "1");
        EXPECT_EQ(table.Cell(cls, set, 19 + 3 * band), "00:00:00");
        EXPECT_EQ(table.Cell(cls, set, 20 + 3 * band), "23:59:59");
      }
      EXPECT_EQ(table.Cell(cls, set, 42), "");
    }
  for (int cls = 1; cls <= 8; ++cls)
    for (int line = 1; line <= 6; ++line) EXPECT_EQ(table.Cell(cls, 9, line), "1");
  // Class 9 and set 10 do not exist, and reading them gives an empty text instead of an error.
  EXPECT_EQ(table.Cell(9, 1, 1), "");
  EXPECT_EQ(table.Cell(1, 10, 1), "");
  // Written back unchanged, the table gives the default file again.
  EXPECT_EQ(Calculation_Text(table), Expected_Default_File());
}

TEST_F(CalculationFileTest, ReaderPlacesValuesByHeadersAndPosition) {
  struct Cell {
    int cls, set, line;
    const char* value;
  };
  struct Case {
    const char* name;
    const char* text;
    std::vector<Cell> cells;
  } cases[] = {
      {"headers in lower case and with spaces", "  [local]  \n[set-2]\n 7 \n", {{3, 2, 1, "7"}}},
      {"values right after a class header fill set 1", "[Mobile]\na\nb\n", {{4, 1, 1, "a"}, {4, 1, 2, "b"}}},
      {"a set number outside 1..9 is a value", "[TelNet]\n[Set-10]\n[Set-0]\nx\n",
       {{8, 1, 1, "[Set-10]"}, {8, 1, 2, "[Set-0]"}, {8, 1, 3, "x"}}},
      {"a header with more on its line is a value", "[Local]\n[Local] x\n", {{3, 1, 1, "[Local] x"}}},
      {"a header inside tabs is a value", "[Local]\n\t[Mobile]\n", {{3, 1, 1, "\t[Mobile]"}}},
      {"an empty line takes its place", "[Internal]\n[Set-1]\n1\n\n3\n", {{1, 1, 2, ""}, {1, 1, 3, "3"}}},
      {"case is kept in values", "[Internal]\n[Set-1]\nAbc\n", {{1, 1, 1, "Abc"}}},
      {"a section twice overwrites by position", "[Local]\n[Set-1]\na\nb\n[Local]\n[Set-1]\nc\n",
       {{3, 1, 1, "c"}, {3, 1, 2, "b"}}},
      {"a byte-order mark and blank lines before the first header", "\xEF\xBB\xBF\n  \r\n[Longdx]\r\n5\r\n",
       {{5, 1, 1, "5"}}},
      {"lines beyond a set's layout are stored", "[Local]\n[Set-1]\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n"
                                                 "15\n16\n17\n18\n19\n20\n21\n22\n23\n24\n25\n26\n27\n28\n29\n30\n"
                                                 "31\n32\n33\n34\n35\n36\n37\n38\n39\n40\n41\n42\n43\n44\n45\n",
       {{3, 1, 41, "41"}, {3, 1, 45, "45"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new table for each case, since the reader overwrites by position and leaves other cells as
    // they were.
    CalculationTable t;
    Read_Calculation_Text(c.text, t);
    for (const Cell& cell : c.cells) EXPECT_EQ(t.Cell(cell.cls, cell.set, cell.line), cell.value);
  }
}

TEST_F(CalculationFileTest, ShortSetLeavesTheRestEmptyAndDropsItOnRewrite) {
  std::string text = "[Local]\n[Set-1]\n";
  for (int i = 1; i <= 40; ++i) text += std::to_string(i) + "\n";
  Read_Calculation_Text(text, table);
  EXPECT_EQ(table.Cell(3, 1, 40), "40");
  EXPECT_EQ(table.Cell(3, 1, 41), "");
  table.Set_Cell(3, 1, 45, "kept in memory only");
  const std::string written = Calculation_Text(table);
  EXPECT_EQ(Line_Count(written), 2752u);
  EXPECT_EQ(written.find("kept in memory only"), std::string::npos);
}

TEST_F(CalculationFileTest, ReaderRefusesValuesOutsideASection) {
  // A value needs a class header before it, and a set header alone does not provide one. The last
  // case goes one past the 1000 values allowed after a header; the full set below shows that
  // exactly 1000 still pass.
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"value before any header", "1\n[Local]\n"},
      {"set header before any class header", "[Set-3]\n1\n[Local]\n"},
      {"a 1001st value after one header", [] {
         std::string t = "[Local]\n[Set-1]\n";
         for (int i = 0; i < 1001; ++i) t += "0\n";
         return t;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalculationTable t;
    EXPECT_THROW(Read_Calculation_Text(c.text, t), std::runtime_error);
  }
  std::string full = "[Local]\n[Set-1]\n";
  for (int i = 0; i < 1000; ++i) full += "0\n";
  CalculationTable t;
  EXPECT_NO_THROW(Read_Calculation_Text(full, t));
  EXPECT_EQ(t.Cell(3, 1, 1000), "0");
}

TEST_F(CalculationFileTest, BrokenOperatorFileIsKeptAsideNotLost) {
  // The set header comes before any class header, so the reader throws. The load must then save
  // the old bytes under a name made from the clock, 2026-12-16 22:30:05 giving 20261216-223005,
  // and write the default in their place.
  const std::string broken = "[Set-3]\n7\n[Local]\n[Set-1]\n9\n";
  app.Write("Setting/Calculation.ini", broken);
  const CalculationProbe probe = Load_Calculation_File(Calculation_File_Access(table), clock);
  EXPECT_EQ(probe.kept_as, "Calculation.ini.bad-20261216-223005");
  EXPECT_EQ(app.Read("Setting/Calculation.ini.bad-20261216-223005"), broken);
  EXPECT_EQ(app.Read("Setting/Calculation.ini"), Expected_Default_File());
  // Shows that the table was filled from the new default and does not hold a part of the broken
  // file.
  EXPECT_EQ(table.Cell(3, 1, 10), "3");
}

TEST_F(CalculationFileTest, FileWithLeadingBlankLinesIsTheOperatorsAndStays) {
  // Blank lines at the top must not make the file pass for an empty one, which would replace the
  // operator's values with the default. One value is enough for a valid file, and the load does
  // not fill it up.
  const std::string file = "\r\n\r\n[Local]\r\n[Set-1]\r\n0\r\n";
  app.Write("Setting/Calculation.ini", file);
  const CalculationProbe probe = Load_Calculation_File(Calculation_File_Access(table), clock);
  EXPECT_FALSE(probe.default_written);
  EXPECT_EQ(app.Read("Setting/Calculation.ini"), file);
  EXPECT_EQ(table.Cell(3, 1, 1), "0");
}

TEST_F(CalculationFileTest, SavedTableReadsBackTheSame) {
  Read_Calculation_Text(Default_Calculation_Text(), table);
  table.Set_Cell(6, 4, 19, "  08:00:00 ");
  table.Set_Cell(2, 9, 3, "4");
  ASSERT_TRUE(Save_Calculation_File(table));
  CalculationTable again;
  Read_Calculation_File(again);
  EXPECT_EQ(again.Cell(6, 4, 19), "08:00:00");
  EXPECT_EQ(again.Cell(2, 9, 3), "4");
  // One table was given "  08:00:00 " and the other holds "08:00:00", yet both produce the same
  // text, so the blanks never reach the file.
  EXPECT_EQ(Calculation_Text(again), Calculation_Text(table));
}

}  // namespace
}  // namespace ovira
