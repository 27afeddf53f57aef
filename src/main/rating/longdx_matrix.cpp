/*
 * Keeps the long-distance rate matrix, text lines of 73 characters, and reads bands and prices out
 * of it by character position. Load_LongDx_Matrix fills it from Rate-LongDx.txt or, when that
 * cannot be read, from built-in lines, so loading must come before any lookup. LongDx_Band and
 * Mobile_Band turn an origin and a destination into band 1, 2 or 3, and Matrix_Rate takes a band
 * and gives the price text. The lookups only read the matrix and share its layout: prices first,
 * then regions, mobile bands and one line per origin province.
 */
#include "main/rating/longdx_matrix.h"

#include <utility>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr int kLineLength = 73;
constexpr int kProvinces = 73;
constexpr int kBuiltInProvinceRows = 75;  // lines 7 to 81
constexpr long kLastOriginProvince = LongDxMatrix::kLines - 1 - 6;  // line 99

constexpr std::string_view kBuiltInHead[6] = {
    "9.00   ,4.50   ,3.00   ,6.00   ,3.00   ,2.00   ,3.00   ,1.50   ,1.00   ,#",
    "1.50   ,1.50   ,1.50   ,1.50   ,1.50   ,1.50   ,1.50   ,1.00   ,0.50   ,#",
    "6.00   ,6.00   ,6.00   ,6.00   ,6.00   ,6.00   ,3.00   ,3.00   ,3.00   ,#",
    "1.50   ,1.50   ,1.50   ,1.50   ,1.50   ,1.50   ,1.50   ,1.50   ,1.50   ,#",
    "1111111111111111111111222222222223333333344444444555555555577777766666666",
    "1111111 ,3222222 ,2322222 ,2232222 ,2223222 ,2222322 ,2222232 ,2222223 ,#",
};

// Province pairs that are nearer than band 1, both ways.
constexpr std::pair<int, int> kBand3Pairs[] = {
    {1, 5},   {1, 6},   {2, 3},   {2, 7},   {3, 5},   {3, 6},   {3, 7},   {5, 6},   {5, 7},   {6, 7},   {9, 10},
    {9, 11},  {9, 12},  {9, 13},  {10, 11}, {11, 12}, {11, 13}, {11, 14}, {12, 13}, {12, 17}, {13, 14}, {14, 57},
    {15, 17}, {18, 20}, {23, 24}, {31, 32}, {31, 33}, {32, 33}, {36, 37}, {42, 43}, {50, 59}, {55, 56}, {56, 57},
    {60, 61}};
constexpr std::pair<int, int> kBand2Pairs[] = {
    {1, 2},   {1, 3},   {1, 7},   {1, 9},   {1, 10},  {1, 11},  {1, 12},  {1, 15},  {1, 17},  {1, 18},  {1, 20},
    {2, 5},   {2, 6},   {3, 8},   {5, 8},   {5, 9},   {5, 10},  {5, 11},  {6, 8},   {6, 9},   {6, 18},  {6, 20},
    {7, 8},   {8, 10},  {9, 14},  {9, 15},  {9, 17},  {9, 20},  {10, 12}, {10, 13}, {10, 14}, {10, 56}, {10, 57},
    {11, 17}, {11, 56}, {11, 57}, {12, 14}, {12, 15}, {12, 20}, {13, 17}, {13, 56}, {13, 57}, {14, 55}, {14, 56},
    {15, 16}, {15, 18}, {15, 20}, {17, 18}, {18, 19}, {21, 22}, {23, 25}, {24, 25}, {24, 29}, {24, 30}, {26, 27},
    {26, 28}, {27, 28}, {27, 39}, {30, 31}, {30, 32}, {30, 33}, {31, 40}, {32, 40}, {33, 40}, {34, 35}, {37, 41},
    {38, 39}, {38, 40}, {38, 41}, {39, 40}, {39, 41}, {40, 41}, {42, 46}, {43, 46}, {45, 49}, {46, 47}, {46, 51},
    {47, 48}, {47, 51}, {50, 51}, {50, 52}, {50, 53}, {51, 52}, {52, 53}, {52, 54}, {52, 59}, {53, 54}, {53, 59},
    {55, 57}, {58, 59}, {60, 62}, {61, 62}, {61, 63}, {63, 64}, {63, 65}, {65, 66}, {65, 67}, {66, 67}, {67, 68},
    {68, 69}, {68, 70}, {69, 70}, {72, 73}};
// Band 2 from province 41 to 42 only; the way back stays band 1.
constexpr std::pair<int, int> kOneSidedBand2 = {41, 42};

// The character at a 1-based position of a trimmed line, 0 beyond its end.
char Char_At(std::string_view line, long position) {
  line = Trim_Blanks_View(line);
  if (position < 1) return 0;
  // Matrix lines are ASCII; a line that is not is read by code points.
  for (unsigned char ch : line)
    if (ch >= 0x80) {
      std::string c = Mid_Chars(line, position, 1);
      return c.size() == 1 ? c[0] : '?';
    }
  return static_cast<std::size_t>(position) <= line.size() ? line[static_cast<std::size_t>(position - 1)] : 0;
}

// Anything but '1' or '2' counts as band 3, including the 0 that Char_At gives beyond a line's
// end.
int Band_Of(char digit) { return digit == '1' ? 1 : digit == '2' ? 2 : 3; }

}  // namespace

// Lines count from 1. Any other number gives a static empty text, so the returned reference stays
// valid and lookups find no character.
const std::string& LongDxMatrix::Line(int n) const {
  static const std::string kEmpty;
  return n >= 1 && n <= kLines ? str_LongDx_Matrix[static_cast<std::size_t>(n - 1)] : kEmpty;
}

void Set_Default_LongDx_Matrix(LongDxMatrix& matrix) {
  auto& lines = matrix.str_LongDx_Matrix;
  for (int i = 0; i < 6; ++i) lines[static_cast<std::size_t>(i)] = kBuiltInHead[i];
  std::array<std::string, kBuiltInProvinceRows> rows;
  // Band 1 is the default for each pair; the steps below overwrite only the exceptions. The two
  // rows after province 73 stay all '1'.
  for (auto& row : rows) row.assign(kLineLength, '1');
  for (int p = 1; p <= kProvinces; ++p) rows[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(p - 1)] = '3';
  auto set_pair = [&rows](std::pair<int, int> pair, char digit) {
    rows[static_cast<std::size_t>(pair.first - 1)][static_cast<std::size_t>(pair.second - 1)] = digit;
    rows[static_cast<std::size_t>(pair.second - 1)][static_cast<std::size_t>(pair.first - 1)] = digit;
  };
  for (auto pair : kBand3Pairs) set_pair(pair, '3');
  for (auto pair : kBand2Pairs) set_pair(pair, '2');
  rows[kOneSidedBand2.first - 1][kOneSidedBand2.second - 1] = '2';
  rows[kOneSidedBand2.second - 1][kOneSidedBand2.first - 1] = '1';
  for (std::size_t i = 0; i < rows.size(); ++i) lines[6 + i] = std::move(rows[i]);
}

// Accepted lines are numbered in the order they come, so a skipped line takes no number. Lines the
// text does not supply keep their earlier content. Returns how many accepted lines found no room.
int Load_LongDx_Text(std::string_view text, LongDxMatrix& matrix) {
  int next = 1;
  int beyond = 0;
  for (const std::string& raw : Split_Lines(text)) {
    std::string line = Trim_Blanks(raw);
    if (Char_Count(line) != kLineLength) continue;
    // The length test above guarantees a non-empty line, which front() and back() need.
    if (line.front() == '[' || line.back() == ']') continue;
    if (next > LongDxMatrix::kLines) {
      ++beyond;
      continue;
    }
    matrix.str_LongDx_Matrix[static_cast<std::size_t>(next - 1)] = std::move(line);
    ++next;
  }
  return beyond;
}

// Returns empty text when there is nothing to report, otherwise the problem it also logged.
std::string Load_LongDx_Matrix(LongDxMatrix& matrix) {
  const auto file = App_File("Rate/Rate-LongDx.txt");
  const auto content = Read_File(file);
  if (!content) {
    Set_Default_LongDx_Matrix(matrix);
    std::string problem = "Rate-LongDx.txt cannot be read; the built-in long-distance rates are in use";
    Diag_Log(DiagEvent::Rating, problem);
    return problem;
  }
  const int beyond = Load_LongDx_Text(*content, matrix);
  if (beyond == 0) return {};
  std::string problem = "Rate-LongDx.txt: " + std::to_string(beyond) + " lines beyond the first 100 were left out";
  Diag_Log(DiagEvent::Rating, problem);
  return problem;
}

std::optional<int> LongDx_Band(const LongDxMatrix& matrix, long origin, long destination) {
  if (origin < 1 || origin > kLastOriginProvince || destination < 1 || destination > kProvinces) return std::nullopt;
  return Band_Of(Char_At(matrix.Line(static_cast<int>(origin) + 6), destination));
}

int Mobile_Band(const LongDxMatrix& matrix, long origin, char region_char) {
  if (origin < 1) origin = 1;
  const char region = Char_At(matrix.Line(5), origin);
  // Region '1' starts at character 10, '2' at 19 and '6' at 55; any other region uses the last
  // cell, at 64. Region '2' with region_char '3' reads character 21.
  const long start = region >= '1' && region <= '6' ? 10 + 9 * (region - '1') : 64;
  const long destination = region_char >= '0' && region_char <= '9' ? region_char - '0' : 0;
  return Band_Of(Char_At(matrix.Line(6), start + destination - 1));
}

std::string Matrix_Rate(const LongDxMatrix& matrix, int list, int band, int column) {
  if (column < 1 || column > 3) column = 1;
  // Each band spans 24 characters. Band 2, column 3 starts at 25 + 16 = 41, which is "2.00" in
  // built-in list 1.
  const long start = band == 1 ? 1 : band == 2 ? 25 : 49;
  return Trim_Blanks(Mid_Chars(matrix.Line(list), start + 8L * (column - 1), 7));
}

}  // namespace ovira
