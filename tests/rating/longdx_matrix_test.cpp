#include "main/rating/longdx_matrix.h"

#include <gtest/gtest.h>

#include <string>

#include "main/rating/rate_code_files.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

LongDxMatrix Built_In() {
  LongDxMatrix m;
  Set_Default_LongDx_Matrix(m);
  return m;
}

// Writes the first lines of a matrix in file form with CRLF ends, so that a matrix can be sent
// through the loader and compared with itself.
std::string Matrix_File_Text(const LongDxMatrix& m, int lines) {
  std::string text;
  for (int n = 1; n <= lines; ++n) text += m.Line(n) + "\r\n";
  return text;
}

TEST(LongDxMatrix, BuiltInContentFollowsItsRule) {
  LongDxMatrix m;
  // Marks every line beforehand to show which ones the defaults write: lines up to 81 are replaced
  // and the lines after them keep the mark.
  for (auto& line : m.str_LongDx_Matrix) line = "untouched";
  Set_Default_LongDx_Matrix(m);
  EXPECT_EQ(m.Line(1), "9.00   ,4.50   ,3.00   ,6.00   ,3.00   ,2.00   ,3.00   ,1.50   ,1.00   ,#");
  EXPECT_EQ(m.Line(5), "1111111111111111111111222222222223333333344444444555555555577777766666666");
  EXPECT_EQ(m.Line(6), "1111111 ,3222222 ,2322222 ,2232222 ,2223222 ,2222322 ,2222232 ,2222223 ,#");
  EXPECT_EQ(m.Line(7), "3221332122221121221211111111111111111111111111111111111111111111111111111");
  EXPECT_EQ(m.Line(80), std::string(73, '1'));
  EXPECT_EQ(m.Line(81), std::string(73, '1'));
  EXPECT_EQ(m.Line(9), m.Line(13));
  EXPECT_EQ(m.Line(37), m.Line(38));
  EXPECT_EQ(m.Line(38), m.Line(39));
  EXPECT_EQ(m.Line(48), m.Line(49));
  EXPECT_EQ(m.Line(82), "untouched");
  EXPECT_EQ(m.Line(100), "untouched");
  int twos = 0, threes = 0, asymmetric = 0;
  for (int p = 1; p <= 73; ++p)
    for (int q = 1; q <= 73; ++q) {
      const char here = m.Line(p + 6)[static_cast<std::size_t>(q - 1)];
      if (p == q) {
        EXPECT_EQ(here, '3');
        continue;
      }
      twos += here == '2';
      threes += here == '3';
      asymmetric += here != m.Line(q + 6)[static_cast<std::size_t>(p - 1)];
    }
  // Outside the diagonal, band 3 joins 34 pairs of provinces, each met once from either side.
  EXPECT_EQ(threes, 2 * 34);
  EXPECT_EQ(twos, 2 * 103 + 1);  // the pair 41-42 counts one way only
  // From 41 to 42 the band is 2 but back it is 1. The loop meets this pair from both sides, hence
  // two.
  EXPECT_EQ(asymmetric, 2);
}

TEST(LongDxMatrix, WorkedExamplesOnTheBuiltInContent) {
  const LongDxMatrix m = Built_In();
  struct Case {
    const char* name;
    int band;
    // Lists 1 and 2 are fixed-line rates without and with the access prefix, lists 3 and 4 the
    // same for mobile.
    int list, column;
    const char* rate;
  };
  // A missing band becomes 0, and Matrix_Rate reads 0 like band 3. The rate alone would therefore
  // not reveal a missing band, which is why some bands are also checked directly after the loop.
  const auto ld = [&](long from, long to) { return LongDx_Band(m, from, to).value_or(0); };
  const Case cases[] = {
      {"3001 to province 5", ld(1, 5), 1, 1, "3.00"},
      {"3001 to province 30", ld(1, 30), 1, 1, "9.00"},
      {"3001 to province 30, time column 2", ld(1, 30), 1, 2, "4.50"},
      {"3001 to province 30, time column 3", ld(1, 30), 1, 3, "3.00"},
      {"3001 to province 30 with the access prefix", ld(1, 30), 2, 1, "1.50"},
      {"3001 to province 2", ld(1, 2), 1, 1, "6.00"},
      {"province 41 to 42", ld(41, 42), 1, 1, "6.00"},
      {"province 42 to 41", ld(42, 41), 1, 1, "9.00"},
      {"mobile 3001 to 3511", Mobile_Band(m, 1, '1'), 3, 1, "3.00"},
      {"mobile 3001 to 3512", Mobile_Band(m, 1, '2'), 3, 1, "6.00"},
      {"mobile 3001 to 3517", Mobile_Band(m, 1, '7'), 3, 1, "6.00"},
      {"mobile 3001 to 3511 with the access prefix", Mobile_Band(m, 1, '1'), 4, 1, "1.50"},
      {"mobile from province 60 to 3517", Mobile_Band(m, 60, '7'), 3, 1, "3.00"},
      {"mobile from province 60 to 3500", Mobile_Band(m, 60, '0'), 3, 1, "3.00"},
      {"mobile from zone 3000 counts as province 1", Mobile_Band(m, 0, '1'), 3, 1, "3.00"},
      {"mobile from beyond line 5 takes the last group", Mobile_Band(m, 80, '7'), 3, 1, "3.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Matrix_Rate(m, c.list, c.band, c.column), c.rate);
  }
  EXPECT_EQ(ld(1, 5), 3);
  EXPECT_EQ(ld(1, 30), 1);
  EXPECT_EQ(Mobile_Band(m, 1, '2'), 2);
}

TEST(LongDxMatrix, RatePositionsOfBandsAndTimeColumns) {
  LongDxMatrix m;
  // Each rate takes seven characters and a comma, three time columns make a band of 24. Band 2,
  // column 2 starts at 24 + 8 + 1 = 33.
  m.str_LongDx_Matrix[0] = "a1     ,a2     ,a3     ,b1     ,b2     ,b3     ,c1     ,c2     ,c3     ,#";
  EXPECT_EQ(Matrix_Rate(m, 1, 1, 2), "a2");  // positions 9 to 15
  EXPECT_EQ(Matrix_Rate(m, 1, 2, 2), "b2");  // 33 to 39
  EXPECT_EQ(Matrix_Rate(m, 1, 0, 2), "c2");  // any other band: 57 to 63
  EXPECT_EQ(Matrix_Rate(m, 1, 3, 4), "c1");  // a time column outside 1..3 counts as 1
  EXPECT_EQ(Matrix_Rate(m, 2, 1, 1), "");    // an empty list has no rate
}

TEST(LongDxMatrix, PlacesOutsideTheMatrixHaveNoBand) {
  LongDxMatrix m = Built_In();
  struct Case {
    // Both are offsets from zone or group 3000, so 3001 is passed as 1 and anything at or below
    // 3000 as zero or less.
    long origin, destination;
    // No band is different from band 3: the first means the place lies outside the matrix, the
    // second is also the answer for a row that exists but has no character there.
    std::optional<int> band;
  } cases[] = {
      {0, 5, std::nullopt},   // a trunk zone of 3000 or below
      {1, 0, std::nullopt},   // destination group 3000
      {1, -2, std::nullopt},  // a code-table group below 3000
      {1, 74, std::nullopt},  // beyond the provinces
      {94, 1, std::nullopt},  // its row would lie past line 99
      {93, 1, 3},             // line 99 exists but is empty: band 3
      {75, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.origin) + " to " + std::to_string(c.destination));
    EXPECT_EQ(LongDx_Band(m, c.origin, c.destination), c.band);
  }
}

TEST(LongDxMatrix, FileLinesAreTakenByLengthAndBrackets) {
  // Only trimmed lines of exactly 73 characters without a bracket at either end count. The two
  // bracketed lines are 73 characters long as well, so it is the bracket that excludes them.
  const std::string row(73, '2');
  const std::string text = "[LongDx]\n" + std::string("   ") + row + "  \n" + std::string(72, '1') + "\n" +
                           std::string(74, '1') + "\n" + "[" + std::string(72, '1') + "\n" + std::string(72, '1') +
                           "]\n\n; comment\n" + std::string(73, '3') + "\r\n";
  LongDxMatrix m;
  m.str_LongDx_Matrix[2] = "kept";
  EXPECT_EQ(Load_LongDx_Text(text, m), 0);
  EXPECT_EQ(m.Line(1), row);
  // Accepted lines are numbered among themselves; skipped ones leave no gap in the matrix.
  EXPECT_EQ(m.Line(2), std::string(73, '3'));
  EXPECT_EQ(m.Line(3), "kept");
}

TEST(LongDxMatrix, FileOfTheBuiltInContentReproducesIt) {
  const LongDxMatrix built_in = Built_In();
  // The round trip works because even the rate lines fill 73 characters: nine cells of eight make
  // 72, and the closing "#" is the last.
  LongDxMatrix m;
  Load_LongDx_Text(Matrix_File_Text(built_in, 81), m);
  EXPECT_EQ(m.str_LongDx_Matrix, built_in.str_LongDx_Matrix);
  LongDxMatrix partial;
  // A file that ends early must leave the remaining lines as they were.
  partial.str_LongDx_Matrix[6] = "seven";
  Load_LongDx_Text(Matrix_File_Text(built_in, 6), partial);
  EXPECT_EQ(partial.Line(6), built_in.Line(6));
  EXPECT_EQ(partial.Line(7), "seven");
}

TEST(LongDxMatrix, NeverWritesBeyondItsHundredLines) {
  std::string text;
  // The last character tells the lines apart: the hundredth ends in '9' and the surplus one in
  // '0'. The return value counts the line that found no room.
  for (int i = 0; i < 101; ++i) text += std::string(72, '1') + static_cast<char>('0' + i % 10) + "\n";
  LongDxMatrix m;
  EXPECT_EQ(Load_LongDx_Text(text, m), 1);
  EXPECT_EQ(m.Line(100).back(), '9');
}

TEST(LongDxMatrix, MissingFileGivesTheBuiltInContentAndSaysSo) {
  test::TempApp app;
  LongDxMatrix m;
  const std::string problem = Load_LongDx_Matrix(m);
  EXPECT_NE(problem.find("Rate-LongDx.txt"), std::string::npos);
  EXPECT_EQ(m.str_LongDx_Matrix, Built_In().str_LongDx_Matrix);

  app.Make_Folder("Rate");
  app.Write("Rate/Rate-LongDx.txt", std::string(73, '5') + "\r\n");
  LongDxMatrix from_file;
  EXPECT_EQ(Load_LongDx_Matrix(from_file), "");
  EXPECT_EQ(from_file.Line(1), std::string(73, '5'));
  EXPECT_EQ(from_file.Line(2), "");
}

TEST(LongDxMatrix, SwitchOffFillsTheBuiltInContentWithoutTheFile) {
  test::TempApp app;
  app.Make_Folder("Rate");
  // The file holds a line unlike the built-in one, so equality with the defaults proves that it
  // was not read.
  app.Write("Rate/Rate-LongDx.txt", std::string(73, '5') + "\r\n");
  RateCodeTables tables;
  LongDxMatrix m;
  Load_Rate_Tables(tables, m, false);
  EXPECT_EQ(m.str_LongDx_Matrix, Built_In().str_LongDx_Matrix);
}

}  // namespace
}  // namespace ovira
