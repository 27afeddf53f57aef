/*
 * Writes small rate files into a temporary app folder, loads them through the real loader and
 * compares the rows, the rewritten files and the reported problems with what is expected. Old
 * fixed-width files are built by Old_Row, and the loader must turn them into bar-separated lines
 * before the rows are read. The fixture holds the tables and one report, and Load writes a file
 * and reads it straight back into the matching table. Later tests go through Load_Rate_Tables
 * instead, which returns a report of its own covering all the rate files.
 */
#include "main/rating/rate_code_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shared/text.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// The first seven widths add up to 121 and the nine amounts of 8 to 72, which gives the 193
// characters of an old row.
constexpr int kWidths[16] = {25, 25, 20, 20, 20, 5, 6, 8, 8, 8, 8, 8, 8, 8, 8, 8};

// An old fixed-width row: names and codes left-aligned, amounts (fields 8
// to 16) right-aligned, each padded to its width.
std::string Old_Row(const std::vector<std::string>& fields) {
  // Fields left out at the end of the list become blanks, so a short list still yields a full row.
  // Each value must fit its width, as the pad length is an unsigned difference.
  std::string row;
  for (int f = 0; f < 16; ++f) {
    const std::string value = f < static_cast<int>(fields.size()) ? fields[static_cast<std::size_t>(f)] : "";
    // Thai characters take three bytes each in UTF-8, so padding by size() would leave a Thai name
    // too short and shift the columns behind it.
    const std::string pad(static_cast<std::size_t>(kWidths[f]) - Char_Count(value), ' ');
    row += f >= 7 ? pad + value : value + pad;
  }
  return row;
}

const std::vector<std::string> kExampleFields = {"A",    "B",    "",     "",     "02",   "1",    "3001", "3.00",
                                                 "1.50", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"};
// kExampleFields after conversion: padding gone, and empty fields kept as empty cells so that 3001
// stays in column 7.
const char* kExampleLine = "A|B|||02|1|3001|3.00|1.50|0.00|0.00|0.00|0.00|0.00|0.00|0.00";

class RateCodeFiles : public ::testing::Test {
 protected:
  test::TempApp app;
  RateCodeTables tables;
  RateLoadReport report;
  void SetUp() override { app.Make_Folder("Rate"); }
  // Any file name other than the international one fills Local. Problems land in the shared
  // report, so a test that counts them over several loads has to clear it first.
  RateCodeTable& Load(const std::string& content, const std::string& file = "Code-Local.txt") {
    app.Write("Rate/" + file, content);
    RateCodeTable& table = file == "Code-International.txt" ? tables.International : tables.Local;
    Load_Rate_Code_File(file, table, report);
    return table;
  }
};

TEST_F(RateCodeFiles, OldFormIsConvertedOnceAndLoadedInTheSameRun) {
  // The second row leaves amounts 10 to 15 blank. They must stay empty rather than become 0.00,
  // and 9.99 must still arrive in column 16.
  const std::string old_file = "[Local Code]\r\n" + Old_Row(kExampleFields) + "\r\n" +
                               Old_Row({"กรุงเทพ", "Bangkok", "", "", "02", "1", "3001", "3.00", "1.50", "", "", "", "", "", "", "9.99"}) + "\r\n";
  const RateCodeTable& table = Load(old_file);
  const std::string expected = std::string(kExampleLine) + "\r\n" + "กรุงเทพ|Bangkok|||02|1|3001|3.00|1.50|||||||9.99\r\n";
  EXPECT_EQ(app.Read("Rate/Code-Local.txt"), expected);
  // The backup holds the old file byte for byte, header included.
  EXPECT_EQ(app.Read("Rate/Code-Local.txt.old"), old_file);
  ASSERT_EQ(table.Rows_In_Use(), 2u);
  EXPECT_EQ(table.rows[0].Cell(7), "3001");
  EXPECT_EQ(table.rows[0].Cell(16), "0.00");
  EXPECT_EQ(table.rows[1].Cell(1), "กรุงเทพ");
  EXPECT_EQ(table.rows[1].Cell(15), "");
  EXPECT_EQ(table.rows[1].Cell(16), "9.99");
  // The next start finds the current form and leaves the file alone.
  std::filesystem::remove(app / "Rate/Code-Local.txt.old");
  // The backup was deleted just before, so a second conversion would give itself away by creating
  // it again.
  Load_Rate_Code_File("Code-Local.txt", tables.Local, report);
  EXPECT_FALSE(std::filesystem::exists(app / "Rate/Code-Local.txt.old"));
  EXPECT_EQ(app.Read("Rate/Code-Local.txt"), expected);
}

TEST_F(RateCodeFiles, OldRowsAreExactly193CharactersOnceTrimmed) {
  const std::string row = Old_Row(kExampleFields);
  std::string ends_in_bracket = row;
  // The length stays 193, so the closing bracket alone is what keeps this line from counting as a
  // row.
  ends_in_bracket.back() = ']';
  // With all amounts blank, trimming cuts the row after 3002, at 115 + 4 = 119 characters, so it
  // no longer has the full length.
  const std::string blank_last = Old_Row({"C", "D", "", "", "", "", "3002"});
  struct Case {
    const char* name;
    std::string line;
    bool kept;
  } cases[] = {
      {"one space in front", " " + row, true},
      {"193 characters ending in blanks", blank_last, false},
      {"192 characters", row.substr(0, 192), false},
      {"194 characters", row + "0", false},
      {"193 characters ending with ]", ends_in_bracket, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at a value no case expects, so a count of 0 must really have been written by the
    // conversion.
    std::size_t rows = 99;
    const std::string converted = Convert_Old_Rate_Code_Text("[H]\n" + c.line + "\n", rows);
    EXPECT_EQ(rows, c.kept ? 1u : 0u);
    EXPECT_EQ(converted, c.kept ? std::string(kExampleLine) + "\r\n" : "");
  }
}

TEST_F(RateCodeFiles, BarInsideAnOldFieldCannotShiftTheColumns) {
  std::vector<std::string> fields = kExampleFields;
  // Copied unchanged, the bar would split this name in two and push 3001 from column 7 to column
  // 8. The conversion writes a slash in its place.
  fields[1] = "B|C";
  const RateCodeTable& table = Load("[H]\n" + Old_Row(fields) + "\n");
  ASSERT_EQ(table.Rows_In_Use(), 1u);
  EXPECT_EQ(table.rows[0].Cell(2), "B/C");
  EXPECT_EQ(table.rows[0].Cell(7), "3001");
}

TEST_F(RateCodeFiles, FormTestLooksAtTheFirstNonEmptyLineOnly) {
  // In file_after, "\n" stands for a file that ends up empty, since an empty string already means
  // unchanged. A lone header is therefore converted away, while a header above bar-separated rows
  // stays in the file and is merely not loaded as a row.
  struct Case {
    const char* name;
    std::string content;
    std::string file_after;  // empty: unchanged
    std::vector<std::string> column1;
  } cases[] = {
      {"only a header", "[Header]\r\n", "\n", {}},
      {"first line begins with [ only", "[Area|1\r\nB|2\r\n", "", {"[Area", "B"}},
      {"a bracket line later is a row", "A|1\r\n[B]\r\n", "", {"A", "[B]"}},
      {"empty file", "", "", {}},
      {"header over current rows", "[Header]\r\nA|B\r\nC|D\r\n", "", {"A", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RateCodeTable& table = Load(c.content);
    const std::string after = app.Read("Rate/Code-Local.txt");
    EXPECT_EQ(after, c.file_after == "\n" ? "" : c.file_after.empty() ? c.content : c.file_after);
    // Stops the test on a wrong row count, as the loop below indexes the rows by the expected
    // list.
    ASSERT_EQ(table.rows.size(), c.column1.size());
    for (std::size_t i = 0; i < c.column1.size(); ++i) EXPECT_EQ(table.rows[i].Cell(1), c.column1[i]);
  }
}

TEST_F(RateCodeFiles, CellsAreSplitAtBarsAndTrimmed) {
  // Eight lines give six rows: the empty line and the one of blanks leave none.
  const RateCodeTable& table = Load("A | B\r\n\r\n   \r\nA||C\r\nA|\r\n\t|x\r\n|B\r\nafter\r\n");
  ASSERT_EQ(table.rows.size(), 6u);
  EXPECT_EQ(table.rows[0].Cell(1), "A");
  EXPECT_EQ(table.rows[0].Cell(2), "B");
  EXPECT_EQ(table.rows[1].Cell(2), "");
  EXPECT_EQ(table.rows[1].Cell(3), "C");
  EXPECT_EQ(table.rows[2].Cell(2), "");
  EXPECT_EQ(table.rows[3].Cell(1), "\t");  // a tab is not a blank
  EXPECT_EQ(table.rows[4].Cell(1), "");
  // The row without a name ends the table, and that is reported.
  EXPECT_EQ(table.Rows_In_Use(), 4u);
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].find("row 5"), std::string::npos);
}

TEST_F(RateCodeFiles, LimitsLeaveRowsAndCellsOutAndSayHowMany) {
  auto lines = [](int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "r" + std::to_string(i) + "|x\r\n";
    return text;
  };
  // Builds "1|2|...|20", so each cell holds its own column number and a lost or shifted cell
  // shows.
  std::string twenty = "1";
  for (int i = 2; i <= 20; ++i) twenty += "|" + std::to_string(i);
  struct Case {
    const char* name;
    std::string content;
    const char* file;
    std::size_t rows;
    std::size_t problems;
  } cases[] = {
      {"1000 rows", lines(1000), "Code-Local.txt", 1000, 0},
      {"1001 rows", lines(1001), "Code-Local.txt", 1000, 1},
      {"3000 international rows", lines(3000), "Code-International.txt", 3000, 0},
      {"3001 international rows", lines(3001), "Code-International.txt", 3000, 1},
      {"20 cells", twenty + "\r\n", "Code-Local.txt", 1, 0},
      {"21 cells", twenty + "|21\r\n", "Code-Local.txt", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the problems of earlier cases would be counted again.
    report = {};
    const RateCodeTable& table = Load(c.content, c.file);
    EXPECT_EQ(table.rows.size(), c.rows);
    EXPECT_EQ(report.problems.size(), c.problems);
    // Only the one-row cases fill column 20. With 21 cells the extra one is dropped and column 20
    // still reads 20.
    EXPECT_EQ(table.rows.back().Cell(20), c.rows == 1 ? "20" : "");
  }
}

TEST_F(RateCodeFiles, EveryTableLoadsOnItsOwn) {
  app.Write("Rate/Code-Internal.txt", "In|Internal|||||1000\r\n");
  app.Write("Rate/Code-Telnet.txt", "Tn|Telnet||||0|6001|5.00\r\n");
  LongDxMatrix matrix;
  const RateLoadReport result = Load_Rate_Tables(tables, matrix);
  EXPECT_EQ(tables.Internal.Rows_In_Use(), 1u);
  EXPECT_EQ(tables.Telnet.Rows_In_Use(), 1u);
  EXPECT_EQ(tables.Local.Rows_In_Use(), 0u);
  // Six missing code files and the missing matrix file, all in one message.
  EXPECT_EQ(result.problems.size(), 7u);
  const std::string message = result.Start_Up_Message();
  for (const char* name : {"Code-Incoming.txt", "Code-Local.txt", "Code-Mobile.txt", "Code-Longdx.txt",
                           "Code-International.txt", "Code-Tieline.txt", "Rate-LongDx.txt"})
    EXPECT_NE(message.find(name), std::string::npos) << name;
  // The matrix has content to work with even though its file is missing.
  EXPECT_FALSE(matrix.Line(7).empty());
  EXPECT_EQ(RateLoadReport{}.Start_Up_Message(), "");
}

// An international table whose every amount and rate reads 0 is named once
// at start-up, in both languages; one price set anywhere in it ends that,
// and an empty or missing table is not called unpriced.
TEST_F(RateCodeFiles, InternationalTableWithoutPricesIsNamedOnce) {
  struct Case {
    const char* content;
    bool named;
  };
  // In the first case empty cells count as unpriced just like 0 and 0.00. In the second the only
  // price, 7.50, sits in column 16 of the second row, so the check has to reach the last amount of
  // every row in use.
  const Case cases[] = {
      {"UK|UK|||00144||4044|0.00|0.00|0.00\r\nJP|JP|||00181||4081|0|||0.00\r\n", true},
      {"UK|UK|||00144||4044|0.00|0.00|0.00\r\nJP|JP|||00181||4081|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|7.50\r\n",
       false},
      {"UK|UK|||00144||4044|1.00\r\n", false},
      // Rows after one without a name are not in use, nor are their prices.
      {"UK|UK|||00144||4044\r\n|x|||00181||4081|9.00\r\n", true},
      {"", false},
  };
  for (const Case& c : cases) {
    // Only this file is written, so the message also names the missing ones. That is why the test
    // counts one phrase instead of comparing the whole text.
    app.Write("Rate/Code-International.txt", c.content);
    LongDxMatrix matrix;
    const std::string message = Load_Rate_Tables(tables, matrix).Start_Up_Message();
    std::size_t count = 0;
    // The search resumes one character after each hit, so a phrase given twice would count as 2.
    for (std::size_t at = message.find(kRatesNotSet); at != std::string::npos;
         at = message.find(kRatesNotSet, at + 1))
      ++count;
    EXPECT_EQ(count, c.named ? 1u : 0u) << c.content;
  }
  EXPECT_NE(kRatesNotSet.find("rates not set"), std::string_view::npos);
  EXPECT_NE(kRatesNotSet.find("ยังไม่ได้กำหนดอัตรา"), std::string_view::npos);
}

TEST_F(RateCodeFiles, LoadingAgainGivesTheSameTable) {
  Load("A|1\r\nB|2\r\nC|3\r\n");
  Load("D|4\r\n");
  // Three rows were loaded before, so a loader that appended would leave four here.
  ASSERT_EQ(tables.Local.rows.size(), 1u);
  EXPECT_EQ(tables.Local.rows[0].Cell(1), "D");
}

}  // namespace
}  // namespace ovira
